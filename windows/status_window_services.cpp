/*
 * Connects status packets, world object news, party messages and the general information packet to
 * the windows that show them. Each route is a small class that forwards its calls to status gumps,
 * target bars, the party table, the race change window or the equipment popup. `Objects` holds one
 * installed instance of each as a member, and `partyState` is bound to `partyTable()`. The
 * constructor builds `Objects` first, then initialises the party table and registers the profile
 * handler. `installStatusWindowServices` and `uninstallStatusWindowServices` run this through
 * `installProgramServices` and `uninstallProgramServices`.
 */
#include "windows/status_window_services.h"

#include "gump/gump_manager.h"
#include "gump/gump_services.h"
#include "protocol/world_packet_windows.h"
#include "windows/equip_info_gump.h"
#include "windows/menubar.h"
#include "windows/party_table.h"
#include "windows/profile_gump.h"
#include "windows/program_services.h"
#include "windows/race_change_gump.h"
#include "windows/status_gump.h"
#include "windows/target_gump.h"
#include "world/mobile.h"
#include "world/object_manager.h"
#include "world/world_services.h"

namespace {

// Null both for an unknown serial and for a serial that names a non-mobile object, so callers can
// test the result directly.
Mobile* mobileBySerial(uint32_t serial)
{
    WorldObject* object = findObjectBySerial(serial);
    return object && object->isMobile() ? static_cast<Mobile*>(object) : nullptr;
}

} // namespace

// The services below have names of their own rather than an anonymous
// namespace: StatusWindowServices::Objects holds them as members.

class StatusBarWindows final : public StatusWindows {
public:
    void statusRecordArrived(uint32_t serial, const StatusRecord& record, bool rename, bool) override
    {
        // A closed gump leaves a handle whose `get()` is null; such handles are skipped.
        for (const GumpHandle& handle : statusGumpsOf(serial)) {
            auto* gump = static_cast<StatusGump*>(handle.get());
            if (!gump)
                continue;
            // The record it shows, sent again, costs no new picture.
            if (!rename && gump->record() == record && gump->owner())
                continue;
            // With `rename` the record is stored and redrawn even when unchanged, and the name
            // entry opens over it.
            gump->setRecord(record);
            if (rename)
                gump->openNameEntry();
            gump->update();
        }
    }
    void targetBarHits(uint32_t serial, int32_t hits, int32_t maxHits) override
    {
        // Bars of both kinds that show the serial take the hits; `setFill` itself skips the redraw
        // when the values are unchanged.
        forEachTargetGump([&](TargetGump* bar) {
            if (bar->mobileSerial() == serial)
                bar->setFill(hits, maxHits);
        });
    }
    void closeTargetBars() override
    {
        // `forEachTargetGump` visits a copy of the list, so closing bars during the visit is
        // allowed.
        forEachTargetGump([](TargetGump* bar) { closeGump(bar); });
    }
    void closeTargetBarsShowing(uint32_t serial) override
    {
        forEachTargetGump([serial](TargetGump* bar) {
            if (bar->mobileSerial() == serial)
                closeGump(bar);
        });
    }
    void vitalValuesChanged(uint32_t serial, const std::array<int32_t, 6>& values) override
    {
        // Only the gump `findStatusGumpOf` returns is updated, and only when its six values
        // differ.
        if (StatusGump* gump = findStatusGumpOf(serial)) {
            if (gump->showsVitals(values))
                return;
            gump->setVitals(values);
            gump->update();
        }
    }
    void statLocksChanged(uint32_t serial, uint8_t strength, uint8_t dexterity, uint8_t intelligence) override
    {
        if (StatusGump* gump = findStatusGumpOf(serial)) {
            // The locks it shows, sent again, cost no new picture.
            if (gump->showsStatLocks(strength, dexterity, intelligence))
                return;
            gump->setStatLocks(strength, dexterity, intelligence);
            gump->update();
        }
    }
    void showCombatant(uint32_t serial) override
    {
        // An unknown or non-mobile serial shows nothing.
        if (Mobile* mobile = mobileBySerial(serial))
            TargetGump::showCombatant(*mobile);
    }
    void showLastTarget(uint32_t serial) override
    {
        // When a last-target bar already shows this serial, nothing is called, so neither the bar
        // nor the noted last target changes.
        bool shown = false;
        forEachTargetGump([&](TargetGump* bar) {
            shown = shown || (bar->kind() == TargetGump::kLastTarget && bar->mobileSerial() == serial);
        });
        if (Mobile* mobile = mobileBySerial(serial); mobile && !shown)
            TargetGump::showLastTarget(*mobile);
    }
};

class StatusObjectViews final : public ObjectViews {
public:
    // A hidden mobile's target bars and profile close with the other
    // windows it owns; its status bars stay, as they do for a mobile out of
    // view.
    void mobileHidden(Mobile& mobile) override
    {
        // Bars of both kinds close when they show this mobile.
        forEachTargetGump([&mobile](TargetGump* bar) {
            if (bar->mobileSerial() == mobile.serial)
                closeGump(bar);
        });
        // The search repeats until it finds no profile, so each profile window found for the
        // serial is closed.
        while (ProfileGump* profile = findProfileGump(mobile.serial))
            closeGump(profile);
    }
    void objectDestroyed(Item& item) override
    {
        // The bars stay, drawn as an unknown mobile, until it comes back.
        for (const GumpHandle& handle : statusGumpsOf(item.serial)) {
            if (CGump* gump = handle.get()) {
                // The owner is cleared so the gump no longer refers to the destroyed item.
                gump->setOwner(nullptr);
                static_cast<StatusGump*>(gump)->update();
            }
        }
    }
    void refreshStatusBars(Item& item, int32_t kind) override
    {
        // Any other kind leaves the bars untouched.
        if (kind == 1 || kind == 2) {
            for (const GumpHandle& handle : statusGumpsOf(item.serial)) {
                if (CGump* gump = handle.get())
                    static_cast<StatusGump*>(gump)->update();
            }
        }
    }
};

class StatusBars final : public StatusBarFactory {
public:
    CGump* createStatusBar(WorldObject* owner, bool fullPage) override
    {
        // An invalid or non-mobile owner gives null and creates no gump.
        if (!isValidWorldObject(owner) || !owner->isMobile())
            return nullptr;
        auto* mobile = static_cast<Mobile*>(owner);
        return new StatusGump(mobile, mobile->serial, !fullPage);
    }
    void reslotStatusBar(CGump* bar) override
    {
        // Anything other than a valid status gump is ignored.
        if (isValidGump(bar) && bar->is(GumpKind::StatusGump))
            static_cast<StatusGump*>(bar)->moveToPartySlot();
    }
};

class GameMenubar final : public MenubarWindow {
public:
    CGump* createMenubar() override { return new Menubar(); }
    // The `::` prefix calls the free function; without it the call would reach this member again.
    void moveBelowMenubar(CGump& window) override { ::moveBelowMenubar(window); }
};

// The party's messages and members' names reach its table, which keeps the
// party window and the party chat.
class PartyTableWindows final : public PartyWindows {
public:
    void partyMessage(std::span<const uint8_t> payload) override { partyTable().handleMessage(payload); }
    void partyEnded() override { partyTable().endSession(); }
    void partyMemberName(uint32_t serial, std::string_view name) override { partyTable().setMemberName(serial, name); }
};

class RaceChangeWindow final : public RaceChangeWindows {
public:
    void raceChange(bool open, uint8_t first, uint8_t second) override { openRaceChange(open, first, second); }
};

class EquipInfoPopup final : public EquipInfoWindows {
public:
    void showEquipInfo(const EquipInfo& info) override { EquipInfoGump::show(info); }
};

// Members are built in declaration order and destroyed in reverse.
struct StatusWindowServices::Objects {
    InstalledService<StatusWindows, StatusBarWindows> statusWindows;
    InstalledListener<ObjectViews, StatusObjectViews> objects;
    InstalledService<StatusBarFactory, StatusBars> statusBars;
    InstalledService<MenubarWindow, GameMenubar> menubar;
    InstalledService<PartyWindows, PartyTableWindows> party;
    InstalledService<RaceChangeWindows, RaceChangeWindow> raceChange;
    InstalledService<EquipInfoWindows, EquipInfoPopup> equipInfo;
    ScopedService<PartyState> partyState { partyTable() };
};

// `Objects` is complete before the party table is initialised and the profile handler registered.
StatusWindowServices::StatusWindowServices()
    : m_objects(std::make_unique<Objects>())
{
    partyTable().init();
    registerProfileHandler();
}

StatusWindowServices::~StatusWindowServices() = default;

void installStatusWindowServices() { installProgramServices<StatusWindowServices>(); }

void uninstallStatusWindowServices() { uninstallProgramServices<StatusWindowServices>(); }
