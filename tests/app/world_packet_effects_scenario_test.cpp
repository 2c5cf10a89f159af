// What the server's world packets do to the windows and the state the player
// meets, in the running program against the test server's stage: the stage
// sends each packet while the player is in the world, and the step reads the
// real window or state it acts on. The update range becomes the player's,
// the desired one staying as it was; damage numbers rise over the player
// and the woman in their hues; the race change opens and the server closes
// it; the weapon ability the player armed with his key goes back to none;
// the vendor's shop shows the player's own gold whatever other records say;
// the woman, her status bar open, is asked for her status when she comes
// again, and her bar shows the hits of her next record and, with her
// target bar, those of her vital values; the player's changed strength is
// told in the journal; the server closes her status bar by its kind and
// her serial, leaving the player's own; a thing of the land clicked is
// named in the journal as what the player sees; the bank box closes when
// the server moves the player; an edit server's patches change nothing
// outside edit-server mode; a death closes the windows of world objects. In
// a second session the player opens his spellbook and drags it to a place
// of its own; the forced log-out writes the layout before the world goes,
// and when he logs in again the book comes back where he left it.

#include "app/main_window.h"
#include "data/view_range.h"
#include "fixtures/sample_reading_art.h"
#include "fixtures/sample_scene.h"
#include "fixtures/sample_window_art.h"
#include "fixtures/server_packet.h"
#include "fixtures/zlib_payload.h"
#include "gump/desktop_file.h"
#include "gump/gump.h"
#include "gump/gump_manager.h"
#include "gump/waiting_gump.h"
#include "net/buffered_connection.h"
#include "platform/clock.h"
#include "protocol/login_state.h"
#include "support/stage_reading.h"
#include "support/stage_spells.h"
#include "support/stage_trade.h"
#include "support/test_shard_server.h"
#include "support/window_events.h"
#include "support/window_input.h"
#include "support/world_packets.h"
#include "support/world_player.h"
#include "support/world_point.h"
#include "windows/container_gump.h"
#include "windows/damage_numbers.h"
#include "windows/paperdoll_gump.h"
#include "windows/race_change_gump.h"
#include "windows/shop_gump.h"
#include "windows/spellbook_gump.h"
#include "windows/status_gump.h"
#include "windows/target_gump.h"
#include "windows/weapon_abilities.h"
#include "world/cell_picking.h"
#include "world/item.h"
#include "world/mobile.h"
#include "world/object_manager.h"
#include "world/static_object.h"

#include "headless_client_fixture.h"
#include "journal_lines.h"
#include "stage_scenario.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace world_packet_effects {
namespace {

using app_test::StageLog;
using app_test::StageScenario;
using fixture::ServerPacket;
using test::WirePacket;

// F5 arms the weapon's first ability.
constexpr const char* kAbilityMacro = "F5 0 0 0\r\nPrimaryAbility\r\n########\r\n";
// Property lists on: the weapon abilities are the server's to switch.
constexpr uint32_t kPropertyListsFlag = 0x20;
constexpr uint8_t kServerRange = 16;
constexpr uint16_t kPlayerHit = 17;
constexpr uint16_t kWomanHit = 3;
constexpr uint32_t kPlayerGold = 4321;
constexpr uint32_t kVendorGold = 777;
constexpr uint16_t kStrength = 40;
constexpr uint16_t kWomansHits = 30;
constexpr uint16_t kWomansLaterHits = 20;
constexpr uint16_t kWomansLaterMaxHits = 45;
// The status bars' number in the server's table of window kinds.
constexpr uint32_t kStatusBarKind = 2;
constexpr uint32_t kBankSerial = 0x40000990;
constexpr uint8_t kBankLayer = 29;
constexpr uint8_t kForcedLogout = 9;
constexpr uint8_t kStatusRequest = 0x34;
// The server keeps the settings files.
constexpr uint32_t kServerStoredSettingsFlag = 0x2;

// A status record (level 1): its hits, strength and gold.
WirePacket statusRecord(
    uint32_t serial, const std::string& name, uint16_t hits, uint16_t maxHits, uint16_t strength, uint32_t gold)
{
    ServerPacket packet(0x11);
    packet.u32(serial).text(name, 30).u16(hits).u16(maxHits).u8(0).u8(1);
    packet.u8(0).u16(strength).u16(10).u16(10).u16(50).u16(50).u16(20).u16(20).u32(gold).u16(0).u16(0);
    return packet.bytes();
}

WirePacket statusWithGold(uint32_t serial, const std::string& name, uint32_t gold)
{
    return statusRecord(serial, name, 50, 50, kStrength, gold);
}

// The server's close of the windows of a kind (0xBF 0x16) that show `serial`.
WirePacket closeByKind(uint32_t kind, uint32_t serial)
{
    return test::generalInfoPacket(0x16,
        { uint8_t(kind >> 24), uint8_t(kind >> 16), uint8_t(kind >> 8), uint8_t(kind), uint8_t(serial >> 24),
            uint8_t(serial >> 16), uint8_t(serial >> 8), uint8_t(serial) });
}

// The damage number over the mobile, or null.
DamageNumbersGump* damageOver(uint32_t serial)
{
    for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next()) {
        if (gump->is(GumpKind::DamageNumbers) && static_cast<DamageNumbersGump*>(gump)->serial() == serial)
            return static_cast<DamageNumbersGump*>(gump);
    }
    return nullptr;
}

Mobile* woman() { return static_cast<Mobile*>(findObjectBySerial(fixture::kSceneWomanSerial)); }

PaperdollGump* womansPaperdoll() { return woman() ? findPaperdoll(*woman()) : nullptr; }

// Every desktop layout file under the client's folder, with its bytes.
std::vector<std::pair<std::string, std::string>> layoutFiles(const std::string& directory)
{
    std::vector<std::pair<std::string, std::string>> files;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(directory, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (it->path().filename() != kDesktopFileName)
            continue;
        std::ifstream in(it->path(), std::ios::binary);
        files.emplace_back(it->path().string(), std::string(std::istreambuf_iterator<char>(in), {}));
    }
    return files;
}

// A session that sends the client packets while it plays.
class SendingSession : public StageScenario {
public:
    using StageScenario::StageScenario;

protected:
    void send(std::vector<WirePacket> packets) { m_server->sendToWorldSoon(std::move(packets)); }
    // The packets, then a hit on the horse whose number tells that the
    // packets before it were handled.
    void sendMarked(std::vector<WirePacket> packets)
    {
        packets.push_back(test::damagePacket(fixture::kSceneHorseSerial, ++m_mark));
        send(std::move(packets));
    }
    // True once the mark has shown for a few updates: what the packets
    // before it did is done.
    bool markedAndSettled()
    {
        DamageNumbersGump* number = damageOver(fixture::kSceneHorseSerial);
        return settled(number && number->text() == std::to_string(m_mark));
    }

    // The edit server's patches on the chronicle lying near the player: its
    // tile record made a light source, and its art deleted.
    static std::vector<WirePacket> chroniclePatches()
    {
        return { test::lightSourceTilePatch(fixture::kSampleBookGraphic),
            ServerPacket(0x42).u32(kStaticArtBase + fixture::kSampleBookGraphic).u32(0).u32(kDeleteFlag).bytes() };
    }
    std::string chronicleReport()
    {
        Item* chronicle = findItemBySerial(test::kStageChronicle);
        int32_t x = 0, y = 0;
        findOnScreen(test::kStageChronicle, x, y);
        return std::string("the chronicle ") + (chronicle && LightSourceList::isLinked(chronicle) ? "a light" : "no light")
            + ", " + (x >= 0 ? "shown" : "gone");
    }
    // A client point over the thing of the land (a static with an item
    // tile, no server object) nearest the middle of the game area, clear of
    // the windows at its edges; false when none shows.
    bool staticOnScreen(int32_t& x, int32_t& y)
    {
        // The grid it is looked for on, and the finer one its point is.
        constexpr int32_t kSearchStep = 8;
        constexpr int32_t kPointStep = 3;
        const int32_t width = m_session->mainWindow.gameWidth();
        const int32_t height = m_session->mainWindow.gameHeight();
        const WorldObject* nearest = nullptr;
        int64_t nearestDistance = 0;
        for (int32_t py = 0; py < height; py += kSearchStep) {
            for (int32_t px = 0; px < width; px += kSearchStep) {
                const WorldObject* object = pickWorldObjectAt(px, py);
                if (!object || object->isDynamic() || !object->hasItemTile())
                    continue;
                const int64_t dx = px - width / 2;
                const int64_t dy = py - height / 2;
                if (!nearest || dx * dx + dy * dy < nearestDistance) {
                    nearest = object;
                    nearestDistance = dx * dx + dy * dy;
                }
            }
        }
        return test::worldObjectPoint(nearest, width, height, kPointStep, x, y);
    }
    // The journal's lines that tell what the player sees.
    static size_t journalYouSeeLines()
    {
        const std::u16string wideStart = u"You see: ";
        size_t lines = 0;
        for (const JournalEntry& entry : journal().entries())
            lines += entry.wide ? entry.text.rfind(wideStart, 0) == 0 : entry.narrow.rfind("You see: ", 0) == 0;
        return lines;
    }
    // A key as the keyboard gives it: down now, up on the next update.
    void pressKey(test::sdl::Key key)
    {
        if (!m_keys)
            m_keys = std::make_unique<test::SdlInputMirror>(window());
        m_keys->keyDown(key);
        m_release = key;
    }

public:
    void updated() override
    {
        if (m_release) {
            m_keys->keyUp(*m_release);
            m_release.reset();
        }
        StageScenario::updated();
    }

private:
    static constexpr uint32_t kStaticArtBase = 0x4000;
    static constexpr uint32_t kDeleteFlag = 0xFFFFFFFF;
    std::unique_ptr<test::SdlInputMirror> m_keys;
    std::optional<test::sdl::Key> m_release;
    uint16_t m_mark = 60;
};

class PacketEffectsSession final : public SendingSession {
public:
    PacketEffectsSession(test::StageWorld& stage, StageLog& log)
        : SendingSession(stage)
        , m_log(log)
    {
    }

private:
    size_t statusRequestsFor(uint32_t serial) const
    {
        size_t count = 0;
        for (const WirePacket& packet : m_log.all(kStatusRequest))
            count += packet.size() >= 10 && test::be32At(packet, 6) == serial ? 1 : 0;
        return count;
    }

    void addRangeAndDamageSteps()
    {
        step(
            "the server's update range",
            [this] {
                sendMarked({ ServerPacket(0xC8, ServerPacket::Length::Fixed).u8(kServerRange).bytes() });
            },
            [this] {
                if (!markedAndSettled())
                    return false;
                say("update range: the player's " + std::to_string(player()->getUpdateRange()) + ", the desired one "
                    + std::to_string(updateRangeState().desiredUpdateRange));
                return true;
            });
        step(
            "the damage numbers",
            [this] {
                send({ test::damagePacket(fixture::kScenePlayerSerial, kPlayerHit),
                    test::damagePacket(fixture::kSceneWomanSerial, kWomanHit) });
            },
            [] {
                DamageNumbersGump* own = damageOver(fixture::kScenePlayerSerial);
                DamageNumbersGump* hers = damageOver(fixture::kSceneWomanSerial);
                if (!own || !hers)
                    return false;
                say("damage: " + own->text() + " over the player in hue " + std::to_string(own->hue()) + ", "
                    + hers->text() + " over the woman in hue " + std::to_string(hers->hue()));
                return true;
            });
    }

    void addRaceAndAbilitySteps()
    {
        step(
            "the race change the server opens", [this] { sendMarked({ test::generalInfoPacket(0x2A, { 2, 1 }) }); },
            [this] {
                if (!markedAndSettled())
                    return false;
                m_raceOpened = findRaceChangeGump() != nullptr;
                return true;
            });
        step(
            "the race change the server closes",
            [this] { sendMarked({ test::generalInfoPacket(0x2A, { 2, 0xFF }) }); },
            [this] {
                if (!markedAndSettled())
                    return false;
                say(std::string("race change: ") + (m_raceOpened ? "opened" : "not opened") + " and "
                    + (findRaceChangeGump() ? "left open" : "closed") + " by the server");
                return true;
            });
        step(
            "the weapon ability armed by its key", [this] { pressKey(test::sdl::function(5)); },
            [] { return activeWeaponAbility() != 0; });
        step(
            "the ability reset by the server", [this] { sendMarked({ test::generalInfoPacket(0x21, {}) }); },
            [this] {
                if (!markedAndSettled())
                    return false;
                say(std::string("weapon ability: ") + (activeWeaponAbility() == 0 ? "none" : "still") + " armed after the reset");
                return true;
            });
    }

    void addShopAndStatusSteps()
    {
        step(
            "the vendor's shop", [this] { doubleClickOnScreen(test::kStageVendorSerial); },
            [this] { return settled(findShopGump(test::kStageVendorSerial) != nullptr); });
        step(
            "gold in the records",
            [this] {
                sendMarked({ statusWithGold(test::kStageVendorSerial, "Vendor", kVendorGold),
                    statusWithGold(fixture::kScenePlayerSerial, "Me", kPlayerGold),
                    statusWithGold(test::kStageVendorSerial, "Vendor", kVendorGold + 1) });
            },
            [this] {
                ShopGump* shop = findShopGump(test::kStageVendorSerial);
                if (!markedAndSettled() || !shop)
                    return false;
                say("the shop's gold: " + std::to_string(shop->gold()));
                return true;
            });
        step(
            "the shop closed",
            [this] {
                int32_t x = 0, y = 0;
                ShopGump* shop = findShopGump(test::kStageVendorSerial);
                pointOf(shop, shop->width() / 2, shop->height() / 2, x, y);
                rightClick(x, y);
            },
            [this] { return settled(findShopGump(test::kStageVendorSerial) == nullptr); });
        step(
            "the woman's status bar dragged out of the world",
            [this] {
                int32_t x = 0, y = 0;
                findOnScreen(fixture::kSceneWomanSerial, x, y);
                test::dragAt(window(), x, y, x + 10, y + 10, kBarX, kBarY);
            },
            [this] { return settled(findStatusGumpOf(fixture::kSceneWomanSerial) != nullptr); });
        step(
            "the woman comes again",
            [this] {
                m_asked = statusRequestsFor(fixture::kSceneWomanSerial);
                const Mobile* her = woman();
                sendMarked({ test::mobileIncomingPacket(her->serial, her->graphic, uint16_t(her->x),
                    uint16_t(her->y), int8_t(her->z), her->direction, her->notoriety, {}) });
                m_markedAt = 0;
            },
            [this] {
                // The request crosses to the server: it is given a while
                // after the mark.
                const bool asked = statusRequestsFor(fixture::kSceneWomanSerial) > m_asked;
                // The mark's number lives a moment only: its settling is
                // kept.
                if (!m_markedAt && !markedAndSettled())
                    return false;
                const uint32_t now = platform::clock().tickMs();
                m_markedAt = m_markedAt ? m_markedAt : now;
                if (!asked && now - m_markedAt < kRequestWaitMs)
                    return false;
                say(std::string("the woman shown in her status bar is ") + (asked ? "" : "not ") + "asked for her status");
                return true;
            });
        step(
            "her next record",
            [this] {
                sendMarked({ statusRecord(fixture::kSceneWomanSerial, "Woman", kWomansHits, 50, kStrength, 0) });
            },
            [this] {
                StatusGump* bar = findStatusGumpOf(fixture::kSceneWomanSerial);
                if (!markedAndSettled() || !bar)
                    return false;
                say("her bar shows " + std::to_string(bar->record().hits) + " of "
                    + std::to_string(bar->record().maxHits) + " hits");
                return true;
            });
        // Her target bar opened first, as the combatant's; the status it
        // asks for answered before her vital values come.
        step(
            "her target bar",
            [this] {
                m_asked = statusRequestsFor(fixture::kSceneWomanSerial);
                sendMarked({ test::combatantPacket(fixture::kSceneWomanSerial) });
            },
            [this] {
                return markedAndSettled() && findTargetGump(fixture::kSceneWomanSerial)
                    && statusRequestsFor(fixture::kSceneWomanSerial) > m_asked;
            });
        step(
            "her vital values",
            [this] {
                sendMarked({ test::mobileAttributesPacket(
                    fixture::kSceneWomanSerial, kWomansLaterHits, kWomansLaterMaxHits, 10, 12, 8, 9) });
            },
            [this] {
                StatusGump* bar = findStatusGumpOf(fixture::kSceneWomanSerial);
                TargetGump* target = findTargetGump(fixture::kSceneWomanSerial);
                if (!markedAndSettled() || !bar || !target)
                    return false;
                say("then " + std::to_string(bar->record().hits) + " of " + std::to_string(bar->record().maxHits)
                    + " by her vital values, her target bar " + std::to_string(target->current()) + " of "
                    + std::to_string(target->maximum()));
                return true;
            });
        step(
            "the player's strength changes",
            [this] {
                sendMarked({ statusRecord(fixture::kScenePlayerSerial, "Me", 50, 50, kStrength + 5, kPlayerGold) });
            },
            [this] {
                if (!markedAndSettled())
                    return false;
                const bool told = app_test::journalHolds("Your strength has changed by 5.  It is now 45.");
                say(std::string("the journal ") + (told ? "tells" : "does not tell") + " the change");
                return true;
            });
        step(
            "the player's own status bar dragged out of the world",
            [this] {
                int32_t x = 0, y = 0;
                findOnScreen(fixture::kScenePlayerSerial, x, y);
                test::dragAt(window(), x, y, x + 10, y + 10, kOwnBarX, kOwnBarY);
            },
            [this] { return settled(findStatusGumpOf(fixture::kScenePlayerSerial) != nullptr); });
        step(
            "her bar closed by its kind",
            [this] { sendMarked({ closeByKind(kStatusBarKind, fixture::kSceneWomanSerial) }); },
            [this] {
                if (!markedAndSettled())
                    return false;
                say(std::string("closed by kind: her bar ")
                    + (findStatusGumpOf(fixture::kSceneWomanSerial) ? "open" : "closed") + ", the player's "
                    + (findStatusGumpOf(fixture::kScenePlayerSerial) ? "open" : "closed"));
                return true;
            });
        step(
            "a thing of the land clicked",
            [this] {
                m_seenBefore = journalYouSeeLines();
                int32_t x = 0, y = 0;
                if (staticOnScreen(x, y))
                    click(x, y);
            },
            [this] {
                if (!settled(journalYouSeeLines() > m_seenBefore))
                    return false;
                say("a thing of the land clicked: the journal says what the player sees");
                return true;
            });
        step(
            "the woman's paperdoll", [this] { doubleClickOnScreen(fixture::kSceneWomanSerial); },
            [this] { return settled(womansPaperdoll() != nullptr); });
    }

    void addBankAndDeathSteps()
    {
        step(
            "the bank box",
            [this] {
                send({ test::wornItemPacket(
                           kBankSerial, fixture::kSampleBackpackGraphic, kBankLayer, fixture::kScenePlayerSerial, 0),
                    test::openContainerPacket(kBankSerial, fixture::kSceneContainerGump) });
            },
            [this] { return settled(bankBoxGump() != nullptr); });
        step(
            "the server moves the player",
            [this] {
                const Mobile& self = *player();
                sendMarked({ test::playerUpdatePacket(self.serial, self.graphic, self.baseHue, uint8_t(self.flags),
                    uint16_t(self.x), uint16_t(self.y), self.direction, int8_t(self.z)) });
            },
            [this] {
                if (!markedAndSettled())
                    return false;
                say(std::string("the bank box ") + (bankBoxGump() ? "left open" : "closed") + " by the move");
                return true;
            });
        step(
            "the edit patches outside edit-server mode", [this] { sendMarked(chroniclePatches()); },
            [this] {
                if (!markedAndSettled())
                    return false;
                say("the edit patches outside edit-server mode: " + chronicleReport());
                return true;
            });
        step(
            "the player dies", [this] { sendMarked({ test::deathScreenPacket(0) }); },
            [this] {
                if (!markedAndSettled())
                    return false;
                say(std::string("death: the woman's paperdoll ") + (womansPaperdoll() ? "left open" : "closed"));
                return true;
            });
    }

    void addSteps() override
    {
        addRangeAndDamageSteps();
        addRaceAndAbilitySteps();
        addShopAndStatusSteps();
        addBankAndDeathSteps();
        addQuitStep();
    }

    static constexpr uint32_t kRequestWaitMs = 4000;
    // Where the woman's bar is let go, clear of the figures.
    static constexpr int32_t kBarX = 520;
    static constexpr int32_t kBarY = 420;
    static constexpr int32_t kOwnBarX = 520;
    static constexpr int32_t kOwnBarY = 300;
    StageLog& m_log;
    size_t m_asked = 0;
    size_t m_seenBefore = 0;
    uint32_t m_markedAt = 0;
    bool m_raceOpened = false;
};

// A point of the window's own face, where none of its controls takes a
// press; false when none shows.
bool grabPoint(CGump* window, int32_t& x, int32_t& y)
{
    const ScreenRect rect = window->screenRect();
    for (y = rect.top + 1; y < rect.bottom; y += 2) {
        for (x = rect.left + 1; x < rect.right; x += 2) {
            if (gumpHitTest(x, y, nullptr, false) == window)
                return true;
        }
    }
    return false;
}

SpellbookGump* stageBook() { return SpellbookGump::findFor(test::kStageSpellbookSerial); }

// The spellbook opened from the backpack and dragged to a place of its own;
// the server forces a log-out; the player logs in again and finds the book
// where he left it.
class ForcedLogoutSession final : public SendingSession {
public:
    ForcedLogoutSession(test::StageWorld& stage, StageLog&, std::string directory)
        : SendingSession(stage)
        , m_directory(std::move(directory))
    {
    }

private:
    void addSteps() override
    {
        addOpenBackpackSteps();
        step(
            "the spellbook",
            [this] {
                ContainerGump* pack = test::sceneBackpackWindow();
                Item* book = findItemBySerial(test::kStageSpellbookSerial);
                if (!pack || !book)
                    return;
                const ScreenRect area = pack->itemRect(*book);
                int32_t x = (area.left + area.right) / 2, y = (area.top + area.bottom) / 2;
                pack->localToScreen(x, y);
                doubleClick(x, y);
            },
            [this] { return settled(stageBook() != nullptr); });
        step(
            "the spellbook dragged",
            [this] {
                SpellbookGump* book = stageBook();
                m_opened = { book->x(), book->y() };
                int32_t x = 0, y = 0;
                if (grabPoint(book, x, y))
                    test::dragAt(window(), x, y, x + kBookDx / 2, y + kBookDy / 2, x + kBookDx, y + kBookDy);
            },
            [this] {
                SpellbookGump* book = stageBook();
                if (!book || !settled(std::pair { book->x(), book->y() } != m_opened))
                    return false;
                m_left = { book->x(), book->y() };
                return true;
            });
        step(
            "the forced log-out",
            [this] {
                for (const auto& [path, bytes] : layoutFiles(m_directory))
                    std::filesystem::remove(path);
                m_layout = desktopLayoutBytes();
                send({ ServerPacket(0x53, ServerPacket::Length::Fixed).u8(kForcedLogout).bytes() });
            },
            [this] {
                WaitingGump* box = test::findMessage();
                if (!box || box->isBusy())
                    return false;
                const auto files = layoutFiles(m_directory);
                const std::string layout(m_layout.begin(), m_layout.end());
                say("forced log-out: \"" + test::messageText(*box) + "\", " + std::to_string(files.size())
                    + " layout written" + (files.size() == 1 && files[0].second == layout ? ", the one shown" : ""));
                return true;
            });
        step(
            "Enter on the message", [this] { pressKey(test::sdl::kReturn); },
            [this] { return settled(!test::findMessage() && test::findGump("MainMenu gump")); });
        addLogInAgainSteps("\tsecret\r", 1);
        step("the spellbook back", nullptr, [this] {
            SpellbookGump* book = stageBook();
            if (!settled(book != nullptr))
                return false;
            say(std::pair { book->x(), book->y() } == m_left ? "the spellbook: back where it was"
                                                               : "the spellbook: elsewhere");
            return true;
        });
        addQuitStep();
    }

    static constexpr int32_t kBookDx = 70;
    static constexpr int32_t kBookDy = 50;
    std::string m_directory;
    std::vector<uint8_t> m_layout;
    std::pair<int32_t, int32_t> m_opened;
    std::pair<int32_t, int32_t> m_left;
};

[[noreturn]] void playEffects(const fixture::ClientDirectory& client)
{
    client.write("macros.txt", kAbilityMacro);
    test::TestShardConfig config = test::stageShardConfig();
    config.characterListFlags |= kPropertyListsFlag;
    test::StageWorld stage;
    StageLog log;
    PacketEffectsSession session(stage, log);
    app_test::playStageScenario(client.path(), stage, log, session, config);
}

[[noreturn]] void playForcedLogout(const fixture::ClientDirectory& client)
{
    test::StageWorld stage;
    StageLog log;
    ForcedLogoutSession session(stage, log, client.path());
    app_test::playStageScenario(client.path(), stage, log, session);
}

class HeadlessWorldPacketEffects : public app_test::HeadlessClientTest {
protected:
    HeadlessWorldPacketEffects()
        : HeadlessClientTest("300000")
    {
    }
};

TEST_F(HeadlessWorldPacketEffects, EachPacketActsOnTheRealWindowOrStateItNames)
{
    EXPECT_EXIT(playEffects(client), ::testing::ExitedWithCode(0),
        "update range: the player's 16, the desired one 18\n"
        "damage: 17 over the player in hue 52, 3 over the woman in hue 33\n"
        "race change: opened and closed by the server\n"
        "weapon ability: none armed after the reset\n"
        "the shop's gold: 4321\n"
        "the woman shown in her status bar is asked for her status\n"
        "her bar shows 30 of 50 hits\n"
        "then 20 of 45 by her vital values, her target bar 20 of 45\n"
        "the journal tells the change\n"
        "closed by kind: her bar closed, the player's open\n"
        "a thing of the land clicked: the journal says what the player sees\n"
        "the bank box closed by the move\n"
        "the edit patches outside edit-server mode: the chronicle no light, shown\n"
        "death: the woman's paperdoll closed\n");
}

TEST_F(HeadlessWorldPacketEffects, TheForcedLogOutWritesTheLayoutAndTheSpellbookComesBackWhereItWas)
{
    EXPECT_EXIT(playForcedLogout(client), ::testing::ExitedWithCode(0),
        "forced log-out: \"[^\"]+\", 1 layout written, the one shown\n"
        "the spellbook: back where it was\n");
}

} // namespace
} // namespace world_packet_effects
