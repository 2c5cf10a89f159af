/*
 * Hands each higher-layer service out of the shared service registry, and the install calls let
 * app/ put the real ones in place. Window notices have no install call here and answer through
 * their listener family.
 */
#include "data/client_services.h"

#include "data/config_key_rules.h"

namespace {

constexpr uint16_t kDebugHue = 33;
constexpr uint16_t kDebugFont = 3;

} // namespace

ServerRequests& serverRequests() { return service<ServerRequests>(); }
ServerRequests* installServerRequests(ServerRequests* service)
{
    return installService<ServerRequests>(service);
}

GameStateService& gameState() { return service<GameStateService>(); }
GameStateService* installGameState(GameStateService* service)
{
    return installService<GameStateService>(service);
}

WindowNotices& windowNotices() { return service<WindowNotices>(); }

PointerService& pointerService() { return service<PointerService>(); }
PointerService* installPointerService(PointerService* service)
{
    return installService<PointerService>(service);
}

void addDebugSystemMessage(std::string_view text)
{
    // The setting is read again on every call, so debug messages start showing as soon as
    // RuntimeDebugMsg=on has been applied.
    if (configValues().runtimeDebugMessages)
        windowNotices().addSystemMessage(kDebugHue, kDebugFont, text);
}
