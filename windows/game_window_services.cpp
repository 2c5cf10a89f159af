#include "windows/game_window_services.h"

#include "core/wide_text.h"
#include "data/client_services.h"
#include "gump/button.h"
#include "gump/gump_factory.h"
#include "gump/gump_manager.h"
#include "gump/gump_services.h"
#include "gump/waiting_gump.h"
#include "protocol/world_packet_windows.h"
#include "windows/container_gump.h"
#include "windows/drag_gump.h"
#include "windows/equipment_layers.h"
#include "windows/gump_world_objects.h"
#include "windows/macro_files.h"
#include "windows/name_plate_gump.h"
#include "windows/options_gump.h"
#include "windows/overhead_text.h"
#include "windows/paperdoll_gump.h"
#include "windows/program_services.h"
#include "windows/speech_line_gump.h"
#include "windows/speech_services.h"
#include "windows/status_gump.h"
#include "windows/system_text.h"
#include "windows/world_view_gump.h"
#include "world/container_item.h"
#include "world/mobile.h"
#include "world/multi_preview.h"
#include "world/object_interaction.h"
#include "world/object_manager.h"
#include "world/walking.h"
#include "world/world_services.h"

#include <memory>
#include <string>

// The views below have names of their own rather than an anonymous namespace:
// GameWindowServices::Objects holds them as members.

class WindowContainerViews final : public ContainerViews {
public:
    void itemEntered(ContainerItem& container, Item& item) override
    {
        ContainerGump* window = findContainerGump(container);
        if (window && !window->isClosing())
            window->redrawItem(item);
    }
    void itemLeft(Item& parent, Item& item) override
    {
        if (parent.isContainer() && !isContainerBulkAdd()) {
            ContainerGump* window = findContainerGump(static_cast<ContainerItem&>(parent));
            if (window && !window->isClosing())
                window->redraw(window->itemRect(item));
        }
        if (parent.isMobile()) {
            if (PaperdollGump* doll = findPaperdoll(static_cast<Mobile&>(parent)))
                doll->markDirty();
        }
    }
    void containerDestroyed(ContainerItem& container) override
    {
        if (ContainerGump* window = findContainerGump(container); window && !window->isClosing()) {
            window->containerGoing();
            closeGump(window);
        }
    }
    void contentsArrived(ContainerItem& container) override
    {
        if (ContainerGump* window = findContainerGump(container); window && !window->isClosing())
            window->redrawWhole();
    }
};

class WindowPaperdollViews final : public PaperdollViews {
public:
    void layersChanged(Mobile& mobile) override
    {
        if (PaperdollGump* doll = findPaperdoll(mobile))
            doll->markDirty();
    }
};

class WindowObjectViews final : public ObjectViews {
public:
    void objectLeftWorld(Item& item) override
    {
        if (WorldViewGump* view = worldViewGump())
            view->forgetObject(&item);
    }
    void objectDestroyed(Item& item) override
    {
        if (WorldViewGump* view = worldViewGump())
            view->forgetObject(&item);
        closeGump(allNamesFind(item.serial));
        if (item.isMobile()) {
            if (PaperdollGump* doll = findPaperdoll(static_cast<Mobile&>(item)))
                closeGump(doll);
        }
    }
    // A mobile that becomes hidden takes away its paperdoll, its name plate
    // (which would show where it walks unseen) and every text over it, kept
    // ones too; the other families close their own windows of it (its
    // status bars stay).
    void mobileHidden(Mobile& mobile) override
    {
        while (PaperdollGump* doll = findPaperdoll(mobile))
            closeGump(doll);
        closeGump(allNamesFind(mobile.serial));
        deleteOwnerTexts(&mobile);
    }
    void mobileMoved(Mobile& mobile, bool) override
    {
        followOwnerTexts(mobile);
        if (CGump* plate = allNamesFind(mobile.serial); plate && plate->is(GumpKind::NamePlate))
            static_cast<NamePlateGump*>(plate)->followMobile();
    }
};

class WindowOverheadTexts final : public OverheadTextViews {
public:
    int32_t textCount(const StaticObject& object) override
    {
        int32_t count = 0;
        for (BarkGump* text = newestText(&object); text; text = text->olderText())
            ++count;
        return count;
    }
    bool deleteOldestUnkept(StaticObject& object) override
    {
        BarkGump* oldest = nullptr;
        for (BarkGump* text = newestText(&object); text; text = text->olderText()) {
            if (!text->isKept() && text->storedKind() == 0)
                oldest = text;
        }
        if (!oldest)
            return false;
        closeGump(oldest);
        return true;
    }
    void deleteUnkept(StaticObject& object) override
    {
        while (deleteOldestUnkept(object)) { }
    }
    void deleteAll(StaticObject& object) override { deleteOwnerTexts(&object); }
    void create(StaticObject& object, std::string_view text, uint16_t hue, uint16_t font, int32_t kind, bool kept) override
    {
        if (BarkGump* bark = makeBarkGump(&object, text, hue, font, nullptr, kind, isShowingYouSeeText()))
            bark->setKept(kept);
    }
    std::vector<OverheadTextRecord> texts(const StaticObject& object) override
    {
        std::vector<OverheadTextRecord> records;
        for (BarkGump* text = newestText(&object); text; text = text->olderText()) {
            OverheadTextRecord record;
            record.isAscii = text->isAsciiBark();
            if (record.isAscii)
                record.narrowText = text->text();
            else
                record.wideText = static_cast<UnicodeBarkGump*>(text)->wideText();
            record.hue = text->hue();
            record.font = text->font();
            record.startTime = int32_t(text->creationTime());
            record.lifetime = text->lifetime();
            records.push_back(std::move(record));
        }
        return records;
    }
    void restore(StaticObject& object, const OverheadTextRecord& record) override
    {
        // A text brought back over an object was journaled when it was first
        // said: its window is made without the journal step.
        BarkGump* text = record.isAscii ? makeBarkGump(&object, record.narrowText, record.hue, record.font)
                                        : makeUnicodeBarkGump(&object, record.wideText, record.hue, record.font);
        if (text)
            text->setTimes(uint32_t(record.startTime), record.lifetime);
    }
};

class WindowDragViews final : public DragViews {
public:
    void openAmountWindow(Item& item) override
    {
        gumpOpenByKind(&item, gump_kind::kStackChooser, nullptr, false, false);
    }
    void createDragWindow(const DragState& held) override
    {
        closeGump(dragGump());
        new DragGump(held);
    }
    void forgetObjectUnderPointer() override
    {
        if (WorldViewGump* view = worldViewGump())
            view->clearHighlights();
    }
};

// The windows of the texts the speech code and the journal show
// (windows/system_text.h writes the journal line before it calls these).
class WindowTexts final : public TextWindows {
public:
    void showSystemText(std::string_view text, uint16_t hue, uint16_t font) override
    {
        makeBarkGump(nullptr, text, hue, font);
    }
    void showUnicodeText(StaticObject* owner, std::u16string_view text, uint16_t hue, uint16_t font,
        std::string_view language, CGump* extra) override
    {
        makeUnicodeBarkGump(owner, text, hue, font, language, extra, isShowingYouSeeText());
    }
    void showSpeechLine(std::u16string_view text, uint16_t hue, uint16_t font, bool unicode) override
    {
        SpeechLineGump* line = speechLineGump();
        if (!line) {
            if (unicode)
                new SpeechLineGump(text, hue);
            else
                new SpeechLineGump(std::string_view(lowBytesOf(text)), hue, font);
        } else if (unicode) {
            line->setTextUnicode(text, hue);
        } else {
            line->setText(lowBytesOf(text), hue, font);
        }
    }
};

class WindowSystemNotices final : public WindowNotices {
public:
    // A notice the player answers with the box's button. A server can bring
    // one up with every packet: a notice already shown is not shown again.
    void showWaitingBox(std::string_view text) override
    {
        for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next()) {
            const auto* box = gump->is(GumpKind::WaitingGump) ? static_cast<const WaitingGump*>(gump) : nullptr;
            if (box && !box->isUnicode() && box->narrowText() == text)
                return;
        }
        gumpShowWaiting(std::string(text), nullptr, false, false, false);
    }
    void showPlayerWarMode(bool war) override
    {
        const PlayerMobile* self = player();
        // The player's status windows draw their bar in the war colours.
        if (self) {
            for (const GumpHandle& handle : statusGumpsOf(self->serial)) {
                if (CGump* gump = handle.get())
                    static_cast<StatusGump*>(gump)->update();
            }
        }
        PaperdollGump* doll = self ? findPaperdoll(*self) : nullptr;
        if (doll && doll->warButton()) {
            Button* button = doll->warButton();
            button->setArtId(war ? 2024 : 2021);
            button->setDownArt(war ? 2025 : 2022);
            button->setHoverArt(war ? 2026 : 2023);
        }
    }
    // A design the server asked to place goes with its pieces; one the house
    // designer set stays (its pieces come back at the next frame).
    void clearPlacementPreview() override
    {
        if (MultiPreview* preview = multiPreview()) {
            preview->clearIfTemporary();
            preview->deletePieces();
        }
    }
    void reloadSkillGroups() override
    {
        service<SkillGroups>().loadSkillGroups();
    }
    void reloadMacros() override
    {
        macro::loadMacros();
    }
};

// The paperdoll of a mobile.
class DollFactory final : public PaperdollFactory {
public:
    CGump* createPaperdoll(WorldObject* owner, int32_t x, int32_t y) override
    {
        if (!isValidWorldObject(owner) || !owner->isMobile())
            return nullptr;
        makeRoomForPaperdoll();
        const PlayerMobile* self = player();
        return new PaperdollGump(x, y, *static_cast<Mobile*>(owner), "", self && self->warMode != 0);
    }
};

class OptionsFactory final : public OptionsWindowFactory {
public:
    CGump* optionsWindow() override { return openOptionsWindow(); }
    bool hasOptionsRecord() override { return hasOptionsWindowRecord(); }
    CGump* createOptionsWindow() override { return openOptionsGump(); }
};

namespace {

// The window of the nearest container that holds `wanted`, or null.
CGump* nearestHolderWindow(const ContainerItem& wanted)
{
    for (const Item* holder = wanted.container(); holder; holder = holder->container()) {
        for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next()) {
            if (gump->is(GumpKind::ContainerGump) && static_cast<ContainerGump*>(gump)->container() == holder)
                return gump;
        }
    }
    return nullptr;
}

} // namespace

class ContainerFactory final : public ContainerWindowFactory {
public:
    CGump* createContainer(WorldObject* owner, int32_t art, int32_t x, int32_t y, int32_t width, int32_t height) override
    {
        if (!isValidWorldObject(owner) || !owner->isContainer())
            return nullptr;
        // A server may open ever new containers: past the bound the lowest
        // window closes, forgetting its contents as the player's close does.
        // A window of a container that holds this one is passed over, for
        // its contents are this one's object.
        const auto* wanted = static_cast<ContainerItem*>(owner);
        const uint32_t serial = wanted->serial;
        const bool madeRoom
            = gumpMakeRoomFor(WindowFamily::Containers, [wanted](CGump* window) {
                  const ContainerItem* shown = static_cast<ContainerGump*>(window)->container();
                  return shown && wanted->isInside(*shown);
              });
        // When every open window holds this one (a chain as deep as
        // containers nest, each open), the bound holds all the same: the
        // window of its nearest holder closes, forgetting the fewest
        // contents, this container among them.
        if (!madeRoom) {
            if (CGump* holder = nearestHolderWindow(*wanted))
                gumpCloseAnswering(holder);
        }
        Item* found = findItemBySerial(serial);
        if (!found || !found->isContainer())
            return nullptr;
        auto* container = static_cast<ContainerItem*>(found);
        return new ContainerGump(x, y, *container, art == ContainerGump::kMinimisableArt ? 2 : 1, width, height, art,
            false);
    }
};

class WindowNamePlates final : public NamePlates {
public:
    CGump* createNamePlate(uint32_t serial) override
    {
        WorldObject* object = findObjectBySerial(serial);
        return object ? new NamePlateGump(*object) : nullptr;
    }
};

// The player's step request closes the bank box, the one container window
// that asks to close on the next step.
class WindowStepClosing final : public StepClosedWindows {
public:
    void closeWindowsOnStep() override { closeBankBoxGump(); }
};

// The player moved outright (0x20): the bank box closes; the player died:
// the dead player's world goes, and every window of a world object closes.
class WindowWorldEvents final : public WorldEventWindows {
public:
    void playerDied() override { gumpCloseObjectGumps(); }
    void closeBankBox() override { closeBankBoxGump(); }
};

struct GameWindowServices::Objects {
    InstalledListener<ContainerViews, WindowContainerViews> containers;
    InstalledService<PaperdollViews, WindowPaperdollViews> paperdolls;
    InstalledListener<ObjectViews, WindowObjectViews> objects;
    InstalledService<OverheadTextViews, WindowOverheadTexts> texts;
    InstalledService<DragViews, WindowDragViews> drags;
    InstalledService<TextWindows, WindowTexts> textWindows;
    InstalledService<EquipmentRules, PaperdollEquipmentRules> rules;
    InstalledListener<WindowNotices, WindowSystemNotices> notices;
    InstalledService<PaperdollFactory, DollFactory> paperdollFactory;
    InstalledService<OptionsWindowFactory, OptionsFactory> optionsFactory;
    InstalledService<ContainerWindowFactory, ContainerFactory> containerFactory;
    InstalledService<NamePlates, WindowNamePlates> plates;
    InstalledService<GumpWorld, WorldObjectsForGumps> objectsForGumps;
    InstalledService<StepClosedWindows, WindowStepClosing> stepClosing;
    InstalledService<WorldEventWindows, WindowWorldEvents> worldEvents;
};

GameWindowServices::GameWindowServices()
    : m_objects(std::make_unique<Objects>())
{
    registerPaperdollHandlers();
}

GameWindowServices::~GameWindowServices() = default;

void installGameWindowServices() { installProgramServices<GameWindowServices>(); }

void uninstallGameWindowServices() { uninstallProgramServices<GameWindowServices>(); }
