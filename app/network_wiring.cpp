/*
 * Connects the client's network side to the running program. wireNetwork fills the login session
 * from the settings read at start-up, hands the protocol code an adapter that forwards its window,
 * frame, shard-menu, death-fade and clock requests to the main window's pieces, installs the
 * session routing, protocol host, shard world state and handlers, and adds network polling and
 * keep-alive sending to the main loop and game tick. shutDownNetwork tears down the ping monitor
 * and then every session.
 */
#include "app/network_wiring.h"

#include "app/game_tick.h"
#include "app/main_loop.h"
#include "app/main_window.h"
#include "app/survey_report.h"
#include "core/wide_text.h"
#include "data/config_file.h"
#include "data/config_key_rules.h"
#include "data/server_features.h"
#include "gump/pointer_menu.h"
#include "net/buffered_connection.h"
#include "net/network_pump.h"
#include "net/ping_monitor.h"
#include "net/shard_sessions.h"
#include "protocol/login_state.h"
#include "protocol/protocol_handlers.h"
#include "protocol/protocol_services.h"
#include "protocol/session_host.h"
#include "protocol/shard_world_state.h"

namespace {

// The main window's part of the shell. The platform has no pop-up menu of
// its own, so the shard menu is the client's own, drawn at the pointer.
class AppClientShell final : public ClientShell {
public:
    void setShell(const NetworkShell& shell) { m_shell = shell; }

    void setWindowTitle(const std::u16string& title) override
    {
        if (!m_shell.mainWindow)
            return;
        // The titles are narrow text widened byte by byte.
        std::string narrow;
        // Only the low byte of each unit is kept, so u'A' (0x41) gives 'A' and a unit of 0x0141
        // also gives 'A'.
        for (char16_t unit : title)
            narrow.push_back(char(unit & 0xFF));
        // An empty title is passed as null rather than as an empty string.
        m_shell.mainWindow->setWindowTitle(narrow.empty() ? nullptr : narrow.c_str());
    }
    void renderFrame() override
    {
        if (m_shell.renderFrame)
            m_shell.renderFrame();
    }
    void sendMetricsHourly() override { ::sendMetricsHourly(); }
    void chooseShard(const std::vector<ShardMenuEntry>& entries, std::function<void(int32_t)> chosen) override
    {
        std::vector<PointerMenuItem> items;
        for (const ShardMenuEntry& entry : entries)
            items.push_back({ bytesToWideString(entry.label), entry.menuId, entry.greyed });
        openPointerMenu(std::move(items), std::move(chosen));
    }
    uint16_t mapFileMask() override { return m_shell.mapFileMask; }
    void startDeathFade() override
    {
        if (m_shell.startDeathFade)
            m_shell.startDeathFade();
    }
    void setGameTime(int32_t hour, int32_t minute, int32_t second) override
    {
        GameClock& clock = gameTick().gameClock();
        clock.hour = hour;
        clock.minute = minute;
        // The server's seconds go into the clock's sub-minute field.
        clock.subMinute = second;
    }

private:
    NetworkShell m_shell;
};

AppClientShell& appClientShell()
{
    // A single instance for the program's life; installClientShell keeps its address.
    static AppClientShell shell;
    return shell;
}

} // namespace

void wireNetwork(MainLoop& loop, GameTick& tick, const NetworkShell& shell)
{
    // The login servers, the edit server and its mode came with the settings
    // read at start-up; the road takes the account from them.
    LoginSession& session = loginSession();
    session.accountName = configFiles().accountName();
    session.accountLastName = configValues().accountLastName;
    session.nextLoginKey = configValues().nextLoginKey;
    setServerFeatures(readEntitledFile());

    // The shell is copied in before the adapter is installed, so its first forwarded call already
    // sees the window and callbacks.
    appClientShell().setShell(shell);
    installClientShell(&appClientShell());
    installSessionRouting();
    installProtocolSessionHost();
    installShardWorldState(worldShardState());
    registerProtocolHandlers();

    MainWindow* mainWindow = shell.mainWindow;
    // Each pump call first turns a quit request from the window into the app's quitting flag, then
    // polls the connections for up to maxWaitMs along with the window's descriptors.
    loop.setNetworkPump([mainWindow](uint32_t maxWaitMs, std::span<const int32_t> windowDescriptors) {
        if (mainWindow && mainWindow->quitRequested())
            setAppQuitting(true);
        return pollConnections(maxWaitMs, windowDescriptors);
    });
    tick.setStep(TickStep::SendKeepAlive, sendKeepAlive);
}

void shutDownNetwork()
{
    destroyPingMonitor();
    destroyAllSessions();
}
