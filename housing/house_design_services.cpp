/*
 * Installs the house designer's services once and removes them again. A packet-window adapter is
 * installed that passes the house packets' revisions, component edits and design-mode changes to
 * the shared designer, and the designer is registered as the view service. Installing also links
 * the design window, loads the designer's tables and registers the design handler. Uninstalling
 * unlinks the window and then destroys both services.
 */
#include "housing/house_design_services.h"

#include "housing/house_design_gump.h"
#include "housing/house_design_packets.h"
#include "housing/house_designer.h"
#include "protocol/world_packet_windows.h"
#include "world/world_services.h"

#include <memory>

namespace housing {

namespace {

// The house packets of 0xBF (revisions, edits, design mode) as the designer
// takes them.
class DesignerPacketWindows final : public HouseDesignWindows {
public:
    uint32_t designedHouse() override { return houseDesigner().houseSerial(); }
    void designRevised() override { houseDesigner().designRevised(); }
    // The offsets travel as 16-bit words; they are signed.
    void addComponent(uint32_t house, uint16_t graphic, int32_t x, int32_t y, int32_t z) override
    {
        houseDesigner().addComponent(house, { graphic, 0, int16_t(x), int16_t(y), int16_t(z) });
    }
    void removeComponent(uint32_t house, uint16_t graphic, int32_t x, int32_t y, int32_t z) override
    {
        houseDesigner().removeComponent(house, { graphic, 0, int16_t(x), int16_t(y), int16_t(z) });
    }
    void beginCustomizing(uint32_t house) override { houseDesigner().beginCustomizing(house); }
    // The serial is ignored, so any end-customizing packet ends whatever design is current.
    void endCustomizing(uint32_t) override { houseDesigner().endCustomizing(); }
};

struct Installed {
    InstalledService<HouseDesignWindows, DesignerPacketWindows> windows;
    // The scoped service holds the shared designer for as long as Installed lives.
    ScopedService<HouseDesignerView> view { houseDesigner() };
};

std::unique_ptr<Installed>& installed()
{
    static std::unique_ptr<Installed> services;
    return services;
}

} // namespace

void installHouseDesignServices()
{
    std::unique_ptr<Installed>& services = installed();
    // A second install does nothing while the first is still in place.
    if (services)
        return;
    services = std::make_unique<Installed>();
    houseDesigner().setWindowLink(&houseDesignWindowLink());
    houseDesigner().loadTables();
    registerHouseDesignHandler();
}

void uninstallHouseDesignServices()
{
    std::unique_ptr<Installed>& services = installed();
    if (!services)
        return;
    // The window link is cleared before the services it was installed alongside are destroyed.
    houseDesigner().setWindowLink(nullptr);
    services.reset();
}

void cancelHouseDesignTool()
{
    if (HouseDesignGump* window = houseDesignGump())
        window->cancelTool();
}

} // namespace housing
