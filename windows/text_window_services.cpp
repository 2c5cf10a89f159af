#include "windows/text_window_services.h"

#include "windows/program_services.h"

#include "data/settings_services.h"
#include "gump/desktop_services.h"
#include "gump/gump_services.h"
#include "gump/property_cache.h"
#include "windows/item_property_gump.h"
#include "windows/journal_gump.h"
#include "windows/resize_gump.h"
#include "windows/tips_gump.h"
#include "windows/window_services.h"

namespace {

// The text window the factory opens is the journal.
class JournalWindows final : public TextWindowFactory {
public:
    CGump* createTextWindow(int32_t x, int32_t y) override { return new JournalGump(x, y); }
};

class OutlineResizing final : public WindowResizing {
public:
    void startResize(CGump* window) override
    {
        if (window)
            startWindowResize(*window);
    }
};

class TipWindows final : public TipsWindows {
public:
    void openTips(const std::vector<std::string>& lines, int32_t x, int32_t y, bool dockOutside) override
    {
        openTipWindow(lines, x, y, dockOutside);
    }
};

class PropertyWindow final : public ItemProperties {
public:
    void hideItemProperties() override { ::hideItemProperties(); }
    void tickItemProperties() override { ::tickItemProperties(); }
    void showItemProperties(uint32_t serial, bool onClick, bool keepAmount) override
    {
        ::showItemProperties(serial, onClick, keepAmount);
    }
};

class PropertyWindowLists final : public PropertyListWindows {
public:
    explicit PropertyWindowLists(PropertyListWindows& next)
        : m_next(next)
    {
    }
    bool isPointerHeld() override { return m_next.isPointerHeld(); }
    bool isListedByShop(uint32_t serial) override { return m_next.isListedByShop(serial); }
    void propertyListArrived(uint32_t serial) override
    {
        if (serial != 0 && serial == itemPropertyState().currentSerial)
            rebuildItemPropertyWindow(true);
        m_next.propertyListArrived(serial);
    }
    int32_t playerStrength() override { return m_next.playerStrength(); }

private:
    PropertyListWindows& m_next;
};

class PropertyWindowDesktop final : public DesktopPropertyWindow {
public:
    bool restoreItemPropertyAnchor(int32_t x, int32_t y) override
    {
        restoreItemPropertyPosition(x, y);
        return true;
    }
};

class PropertyModeSettings final : public WindowSettingsService {
public:
    explicit PropertyModeSettings(WindowSettingsService& next)
        : m_next(next)
    {
    }
    void switchHelpPopupsOff() override { m_next.switchHelpPopupsOff(); }
    void setHelpPopupSticky(bool on) override { m_next.setHelpPopupSticky(on); }
    void setHelpPopupPersistent(bool on) override { m_next.setHelpPopupPersistent(on); }
    void setHelpPopupTextColour(int32_t colour) override { m_next.setHelpPopupTextColour(colour); }
    void setHelpPopupDelay(int32_t milliseconds) override { m_next.setHelpPopupDelay(milliseconds); }
    void setHelpPopupFont(int32_t font) override { m_next.setHelpPopupFont(font); }
    void setToolTipFont(int32_t font) override { m_next.setToolTipFont(font); }
    void setItemPropsMode(int32_t mode) override
    {
        ::setItemPropsMode(mode, false);
        m_next.setItemPropsMode(mode);
    }
    void setPartySpeechHue(int32_t hue) override { m_next.setPartySpeechHue(hue); }
    void relayoutGameArea() override { m_next.relayoutGameArea(); }

private:
    WindowSettingsService& m_next;
};

} // namespace

struct TextWindowServices::Objects {
    InstalledService<TextWindowFactory, JournalWindows> journals;
    InstalledService<WindowResizing, OutlineResizing> resizing;
    InstalledService<TipsWindows, TipWindows> tips;
    InstalledService<ItemProperties, PropertyWindow> properties;
    InstalledService<PropertyListWindows, PropertyWindowLists> lists { service<PropertyListWindows>() };
    InstalledService<DesktopPropertyWindow, PropertyWindowDesktop> desktop;
    InstalledService<WindowSettingsService, PropertyModeSettings> modeSettings { windowSettings() };
};

TextWindowServices::TextWindowServices()
    : m_objects(std::make_unique<Objects>())
{
}

TextWindowServices::~TextWindowServices() = default;

void installTextWindowServices() { installProgramServices<TextWindowServices>(); }

void uninstallTextWindowServices() { uninstallProgramServices<TextWindowServices>(); }
