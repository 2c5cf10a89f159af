/*
 * Binds the program's service interfaces to the journal, the resize outline, the tips window and
 * the item-property window. Each class in the anonymous namespace overrides one interface and
 * forwards its calls to those windows' free functions. TextWindowServices holds one of each in
 * Objects, paired with its interface, so they last exactly as long as that object does. Installing
 * and uninstalling go through installProgramServices for this type.
 */
#include "windows/text_window_services.h"

#include "windows/program_services.h"

#include "data/settings_services.h"
#include "gump/desktop_services.h"
#include "gump/gump_services.h"
#include "gump/property_cache.h"
#include "windows/item_property_gump.h"
#include "windows/journal_gump.h"
#include "windows/menubar.h"
#include "windows/resize_gump.h"
#include "windows/tips_gump.h"
#include "windows/window_services.h"

namespace {

// The text window the factory opens is the journal.
class JournalWindows final : public TextWindowFactory {
public:
    CGump* createTextWindow(int32_t x, int32_t y) override
    {
        auto* journal = new JournalGump(x, y);
        moveBelowMenubar(*journal);
        return journal;
    }
};

class OutlineResizing final : public WindowResizing {
public:
    void startResize(CGump* window) override
    {
        // A null window is ignored, and no resize starts.
        if (window)
            startWindowResize(*window);
    }
};

class TipWindows final : public TipsWindows {
public:
    void openTips(const std::vector<std::string>& lines, int32_t x, int32_t y, bool dockOutside, bool isTip) override
    {
        openTipWindow(lines, x, y, dockOutside, isTip);
    }
};

class PropertyWindow final : public ItemProperties {
public:
    // The `::` names the global free function; without it the call would name this member and call
    // itself.
    void hideItemProperties() override { ::hideItemProperties(); }
    void tickItemProperties() override { ::tickItemProperties(); }
    void showItemProperties(uint32_t serial, bool onClick, bool keepAmount) override
    {
        ::showItemProperties(serial, onClick, keepAmount);
    }
};

class PropertyWindowLists final : public PropertyListViews {
public:
    void propertyListArrived(uint32_t serial) override
    {
        // Only the list for the item whose properties are shown now rebuilds the window; a serial
        // of 0 never does.
        if (serial != 0 && serial == itemPropertyState().currentSerial)
            rebuildItemPropertyWindow(true);
    }
};

class PropertyWindowDesktop final : public DesktopPropertyWindow {
public:
    bool restoreItemPropertyAnchor(int32_t x, int32_t y) override
    {
        restoreItemPropertyPosition(x, y);
        // Reports success every time, whatever the restore did.
        return true;
    }
};

class PropertyModeSettings final : public WindowSettingsService {
public:
    void setItemPropsMode(int32_t mode) override
    {
        ::setItemPropsMode(mode, false);
    }
};

} // namespace

// Defined here, not in the header, so the header needs none of these types.
struct TextWindowServices::Objects {
    InstalledService<TextWindowFactory, JournalWindows> journals;
    InstalledService<WindowResizing, OutlineResizing> resizing;
    InstalledService<TipsWindows, TipWindows> tips;
    InstalledService<ItemProperties, PropertyWindow> properties;
    InstalledListener<PropertyListViews, PropertyWindowLists> lists;
    InstalledService<DesktopPropertyWindow, PropertyWindowDesktop> desktop;
    InstalledListener<WindowSettingsService, PropertyModeSettings> modeSettings;
};

TextWindowServices::TextWindowServices()
    : m_objects(std::make_unique<Objects>())
{
}

// Defaulted here, where Objects is complete, because the unique_ptr must see the full type to
// delete it.
TextWindowServices::~TextWindowServices() = default;

void installTextWindowServices() { installProgramServices<TextWindowServices>(); }

void uninstallTextWindowServices() { uninstallProgramServices<TextWindowServices>(); }
