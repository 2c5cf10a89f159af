#include "app/game_windows_wiring.h"

#include "app/frame_render.h"
#include "app/gump_desktop.h"
#include "app/hardware_survey.h"
#include "app/lifecycle_services.h"
#include "app/main_window.h"
#include "data/client_services.h"
#include "data/config_file.h"
#include "data/targeting.h"
#include "frontend/front_end_dialogs.h"
#include "gump/desktop_file.h"
#include "gump/gump_manager.h"
#include "protocol/protocol_services.h"
#include "text/cliloc_table.h"
#include "windows/context_menu.h"
#include "windows/damage_and_name_windows.h"
#include "windows/game_area_edges.h"
#include "windows/game_window_services.h"
#include "windows/help_text_popup.h"
#include "windows/item_property_gump.h"
#include "windows/macro_files.h"
#include "windows/own_character_actions.h"
#include "windows/paperdoll_gump.h"
#include "windows/program_services.h"
#include "windows/skill_window_services.h"
#include "windows/speech_entry.h"
#include "windows/spell_table.h"
#include "windows/spell_window_services.h"
#include "windows/weapon_abilities.h"
#include "windows/quest_pointer.h"
#include "windows/radar_gump.h"
#include "windows/reading_window_services.h"
#include "windows/speech_line_gump.h"
#include "windows/status_gump.h"
#include "windows/status_window_services.h"
#include "windows/trade_window_services.h"
#include "windows/text_window_services.h"
#include "windows/window_services.h"
#include "windows/world_view_gump.h"
#include "world/cell_grid.h"
#include "world/container_item.h"
#include "world/world_screen.h"
#include "world/world_services.h"

namespace {

// The world under the pointer, the help-text popup and the context menu for
// the mouse-button code.
class WorldUnderPointer final : public PointerWorld {
public:
    CGump* helpPopup() override { return helpTextPopup(); }
    void helpPopupRect(int32_t& left, int32_t& top, int32_t& width, int32_t& height) override
    {
        left = top = width = height = 0;
        if (HelpTextPopup* popup = helpTextPopup()) {
            const ScreenRect rect = popup->screenRect();
            left = rect.left;
            top = rect.top;
            width = rect.width();
            height = rect.height();
        }
    }
    void closeHelpPopup() override { closeHelpTextPopup(); }
    void closeContextPopupUnlessOn(int32_t x, int32_t y) override { closeContextMenuUnlessOn(x, y); }
    uint32_t pickDynamicObjectAt(int32_t x, int32_t y) override
    {
        Item* item = itemAt(x, y);
        return item ? item->serial : 0;
    }
    WorldObject* pickHoverItem(int32_t x, int32_t y) override
    {
        Item* item = itemAt(x, y);
        return item && !item->isMobile() ? item : nullptr;
    }
    bool isValidObject(WorldObject* object) override { return isValidWorldObject(object); }
    uint32_t serialOf(WorldObject* object) override
    {
        return isValidWorldObject(object) && object->isDynamic() && object->hasItemTile()
            ? static_cast<Item*>(object)->serial
            : 0;
    }
    CGump* highlightedWindow() override { return highlightingStatusGump(); }
    void clearHighlight() override
    {
        if (highlightingStatusGump())
            clearStatusHighlight();
    }

private:
    // The dynamic object under a client point of the shown world.
    static Item* itemAt(int32_t x, int32_t y)
    {
        WorldViewGump* view = worldViewGump();
        if (!view || !view->isVisible())
            return nullptr;
        view->screenToLocal(x, y);
        if (!view->containsPoint(x, y))
            return nullptr;
        WorldObject* object = worldCellGrid().pickAt(x, y, true);
        return object && object->isDynamic() && object->hasItemTile() ? static_cast<Item*>(object) : nullptr;
    }
};

// The game area moved inside the client area: the main window (and with it
// the pointer) and the back buffer's picture follow.
class MainWindowPlacement final : public GameViewPlacement {
public:
    explicit MainWindowPlacement(MainWindow& window)
        : m_window(window)
    {
    }
    void setGameViewOffset(int32_t x, int32_t y) override { m_window.setGameViewOffset(x, y); }

private:
    MainWindow& m_window;
};

// Entering and leaving the world, step by step: the macros, the world view,
// the speech line, the desktop's layout, the main window and the game area.
class ProgramEntrySteps final : public WorldEntrySteps {
public:
    explicit ProgramEntrySteps(MainWindow& window)
        : m_window(window)
    {
    }
    // The character's own macros.
    void loadMacros() override { service<MacroRunner>().loadMacros(); }
    void showWorldView() override
    {
        if (WorldViewGump* view = worldViewGump())
            view->setVisible(true);
    }
    void hideWorldView() override
    {
        if (WorldViewGump* view = worldViewGump())
            view->setVisible(false);
        hidePointerGump();
    }
    void refreshSpeechEntry() override { speechEntry().refresh(); }
    void openDesktop() override { desktopOpen(); }
    void allowWindowResize() override { m_window.settings().allowWindowResize = true; }
    void layOutGameArea() override
    {
        if (m_window.fullScreenActive()) {
            // Out of full screen and back with the settings read again in
            // between: the mode becomes the character's resolution.
            m_window.setDisplayMode(false);
            readConfigFile("vo.cfg", true);
            m_window.setDisplayMode(true);
            relayoutGameAreaEdges();
        } else {
            relayoutGameAreaEdges();
            m_window.recreateBackBuffer();
            // A layout without the window's own record starts with the
            // window as large as the game area.
            if (desktopWindowRecordMissing())
                m_window.setMainWindowRect(0, 0, m_window.gameWidth(), m_window.gameHeight());
        }
    }
    void dockDesktopWindows() override { desktopDockRestoredWindows(); }
    // An installation without its map in the first data folder is told so;
    // the notice's button only closes it.
    void showInstallNotice() override
    {
        if (hardwareSurvey().installFlags & kMapFileMissing) {
            WString text;
            getClilocString(text, kInstallNoticeCliloc, 0);
            gumpLink(new YesNoHtmlGump(text.c_str(), nullptr, nullptr), nullptr);
        }
    }
    void ensureItemPropertyWindow() override { ::ensureItemPropertyWindow(); }
    void invalidateWholeScreen() override { ::invalidateWholeScreen(); }
    void writeDesktop() override { desktopWrite(); }

private:
    static constexpr int32_t kInstallNoticeCliloc = 1062552;

    MainWindow& m_window;
};

// A scroll's text command waits for its target through the targeting state.
class ScrollCommands final : public TargetedCommands {
public:
    void beginTargetedCommand(std::string_view name, int32_t type, uint32_t serial) override
    {
        ::beginTargetedCommand(name, type, int32_t(serial));
    }
};

// The spell table is built once, at its place in start-up.
class ProgramSpellTables final : public SpellTables {
public:
    void initSpellTables() override { ::initSpellTables(); }
};

// The names the macro files read and write CastSpell with.
class ProgramSpellNames final : public macro::SpellNames {
public:
    int32_t spellCount() override { return ::spellCount(); }
    int32_t spellIdByIndex(int32_t index) override { return ::spellIdByIndex(index); }
    std::string spellName(int32_t spell) override { return std::string(::spellName(spell)); }
};

// The weapon abilities start with empty hands; every tick looks at the
// weapon in hand.
class ProgramWeaponAbilities final : public WeaponAbilities {
public:
    void initWeaponAbilities() override { resetWeaponAbilities(); }
    void updateWeaponAbilities() override { ::updateWeaponAbilities(); }
};

} // namespace

void installSpellAndAbilityTables()
{
    static ProgramSpellTables tables;
    installService<SpellTables>(&tables);
    static ProgramWeaponAbilities abilities;
    installService<WeaponAbilities>(&abilities);
    static ProgramSpellNames names;
    installService<macro::SpellNames>(&names);
}

namespace {

// The damage numbers and the name plates' names the world packets show.
struct DamageAndNameWindows {
    ScopedService<DamageWindows> damage { damageNumberWindows() };
    ScopedService<NamePlateNames> names { namePlateNameWindows() };
};

} // namespace

void startGameWindows(MainWindow& mainWindow, bool allowWindowResize)
{
    installProgramServices<DamageAndNameWindows>();
    installGameWindowServices();
    installStatusWindowServices();
    installReadingWindowServices();
    installSkillWindowServices();
    installTradeWindowServices();
    installSpellWindowServices();
    installTextWindowServices();
    installRadarServices();
    installService<ResizeFrames>(&resizeOutlineFrames());
    static WorldUnderPointer pointerWorld;
    installService<PointerWorld>(&pointerWorld);
    static MainWindowPlacement placement(mainWindow);
    installService<GameViewPlacement>(&placement);
    static ProgramEntrySteps entrySteps(mainWindow);
    installWorldEntrySteps(&entrySteps);
    static ScrollCommands scrollCommands;
    installWorldService<TargetedCommands>(&scrollCommands);
    if (!worldViewGump())
        new WorldViewGump(allowWindowResize);
}

void wireGameWindows(FrameServices& frame) { frame.refreshSpeechLine = refreshFrameCounterLine; }

bool runGameWindowCommand(uint16_t id)
{
    if (id == command::kOpenRadar) {
        if (gameState().isInGame())
            own_actions::openMap();
        return true;
    }
    if (id == command::kOpenSpellbook) {
        // The server opens the book of the first kind.
        if (gameState().isInGame())
            openSpellbookByKind(1);
        return true;
    }
    return false;
}

void stopGameWindows()
{
    uninstallRadarServices();
    uninstallTextWindowServices();
    uninstallSpellWindowServices();
    uninstallTradeWindowServices();
    uninstallSkillWindowServices();
    uninstallStatusWindowServices();
    uninstallReadingWindowServices();
    uninstallGameWindowServices();
    uninstallProgramServices<DamageAndNameWindows>();
}
