// Every call of the program that puts a line into the system-message area
// (the texts without owner at the lower left of the game area), met as a
// player meets it: the real program runs headless against the test server's
// stage, each row of the table below brings its line the program's own way
// (a packet of the stage, a key, a typed line, a click), and the line's window
// is read as it was drawn: an 8-bit text window in its byte font, whose hue 0
// keeps the glyphs' own colours and any other hue colours their grey ink, or
// a UTF-16 one, outlined, in its hue's colour; and the line the journal keeps
// (8-bit or UTF-16, with its hue). A guard (system_line_callers_test.cpp)
// reads the program's sources: every call of the system-line services has
// its row here.

#include "app/main_window.h"
#include "fixtures/facet_writer.h"
#include "fixtures/sample_front_end.h"
#include "fixtures/sample_macros.h"
#include "fixtures/sample_scene.h"
#include "fixtures/server_packet.h"
#include "gump/button.h"
#include "gump/desktop_file.h"
#include "gump/gump.h"
#include "gump/gump_manager.h"
#include "gump/popup_list.h"
#include "gump/text_list.h"
#include "housing/house_design_gump.h"
#include "housing/house_designer.h"
#include "platform/clock.h"
#include "support/reading_window_packets.h"
#include "support/stage_house.h"
#include "support/stage_reading.h"
#include "support/stage_trade.h"
#include "support/test_server_peer.h"
#include "support/test_shard_server.h"
#include "support/window_events.h"
#include "support/window_input.h"
#include "support/world_packets.h"
#include "windows/journal.h"
#include "windows/overhead_text.h"
#include "windows/party_gump.h"
#include "windows/shop_gump.h"
#include "windows/skill_gump.h"
#include "windows/status_gump.h"
#include "world/cell_grid.h"
#include "world/mobile.h"
#include "world/multi_components.h"
#include "world/multi_preview.h"
#include "world/object_manager.h"

#include "headless_client_fixture.h"
#include "stage_scenario.h"
#include "system_lines.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace system_lines {
namespace {

using fixture::ServerPacket;
using test::WirePacket;

// Speakers and things the client does not know, the messages of the
// language files the test adds, the map's refusal of an edit.
constexpr uint32_t kNobody = 0x00000999;
constexpr uint32_t kUnknownThing = 0x40000997;
constexpr uint16_t kUnknownBody = 0x0190;
constexpr int32_t kSystemLineMessage = 3000265;
constexpr int32_t kPropertyMessage = 1099001;
constexpr uint8_t kMapEditDenied = 8;
constexpr uint16_t kMapArt = 5021;

// The actions of the macros the rows press, each on a function key with
// Shift. The sample set's macros come first in the file and a key starts the
// first macro bound to it, so the rows take the keys the sample set leaves
// free (it keeps the plain function keys and a few with Shift; F10 opens the
// party's window).
enum RowMacro : int32_t { kSaveDesktopMacro, kAlwaysRunMacro, kRangeInfoMacro, kRowMacroCount };
constexpr const char* kRowMacroActions[kRowMacroCount] = { "SaveDesktop", "AlwaysRun", "UpdateRangeInfo" };

// The function key (1 to 12) of a row's macro, or 0 when the sample set
// leaves too few free.
int32_t rowMacroKey(RowMacro macro)
{
    int32_t free = 0;
    for (int32_t number = 1; number <= 12; ++number) {
        const std::string name = "F" + std::to_string(number);
        bool taken = false;
        for (const fixture::SampleWindowKey& bound : fixture::kSampleWindowKeys)
            taken = taken || (bound.shift && name == bound.key);
        if (!taken && free++ == macro)
            return number;
    }
    return 0;
}

std::string rowMacros()
{
    std::string text;
    for (int32_t macro = 0; macro < kRowMacroCount; ++macro) {
        text += "F" + std::to_string(rowMacroKey(RowMacro(macro))) + " 0 0 1\r\n" + kRowMacroActions[macro]
            + "\r\n########\r\n";
    }
    return text;
}

// The figures the status bars are dragged from: one more than the slots
// kept for bars of others.
constexpr uint32_t kCrowdFirst = 0x00000A01;
constexpr int32_t kCrowd = 11;

// The skill groups file: Miscellaneous, and "Crafts" with the first two
// skills.
std::string skillGroupsFile()
{
    std::string bytes;
    const auto le32 = [&bytes](int32_t value) {
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(char(uint32_t(value) >> shift & 0xFF));
    };
    le32(2);
    std::string name = "Crafts";
    name.resize(17, '\0');
    bytes += name;
    for (int32_t skill = 0; skill < 55; ++skill)
        le32(skill < 2 ? 1 : 0);
    return bytes;
}

// The design window's local points: its floors and actions buttons, the
// floors page's floor piece, Commit. Floor 2 of a house at z 0 lies at z 27,
// drawn 4 pixels a unit higher. The cell inside the house east of its sign,
// where floor 2 has no floor and no wall below holds one up.
constexpr int32_t kFloorsButtonX = 70 + 8;
constexpr int32_t kFloorsButtonY = 40 + 8;
constexpr int32_t kActionsButtonX = 69 + 8;
constexpr int32_t kActionsButtonY = 100 + 8;
constexpr int32_t kFloorCellX = 132 + 20;
constexpr int32_t kFloorCellY = 36 + 20;
constexpr int32_t kCommitX = 390 + 30;
constexpr int32_t kCommitY = 50 + 10;
constexpr int32_t kSecondFloorZ = 27;
constexpr int32_t kPixelsPerZ = 4;
constexpr int32_t kLoneFloorX = 1;
constexpr int32_t kLoneFloorY = 0;

// The body whose speech line takes the shard commands.
constexpr uint16_t kCommandBody = 987;
// A spoken line long enough that the next one waits (the speech budget is
// 30 characters a second), and more lines than the waiting queue holds.
constexpr const char* kLongLine = "la la la la la la la la la la la la la la\r";
constexpr int32_t kSpokenLines = 70;

// How long a row waits for its line (game time) before it is read as not shown.
constexpr uint32_t kRowWaitMs = 20000;

} // namespace

// A line as the table writes it down, from the window and the journal line
// seen for it.
struct Reading {
    std::string window;
    std::string journal;
};

class SystemLinesSession final : public app_test::StageScenario {
public:
    using StageScenario::StageScenario;

    void started(ClientSession& session) override
    {
        m_textWindows = std::make_unique<WatchedTextWindows>(service<TextWindows>(), [this] { watch(); });
        installService<TextWindows>(m_textWindows.get());
        StageScenario::started(session);
    }

    void updated() override
    {
        for (test::sdl::Key key : m_release)
            keys().keyUp(key);
        m_release.clear();
        watch();
        StageScenario::updated();
    }

    // The rows' ways of bringing their lines. A row whose line needs more
    // than one act leaves the rest to m_follow, asked at every update until
    // it is done.
    void weather() { send({ test::weatherPacket(0, 10) }); }
    void statReport()
    {
        // The first record sets the strength the second changes.
        send({ test::statusPacket(fixture::kScenePlayerSerial, "Brenna", 50, 50, 40),
            test::statusPacket(fixture::kScenePlayerSerial, "Brenna", 50, 50, 45) });
    }
    void skillReport() { send({ ServerPacket(0x3A).u8(0xDF).u16(0).u16(123).u16(100).u8(0).u16(1000).bytes() }); }
    void pickUpRefused() { send({ test::pickUpRejectPacket(1) }); }
    void speechOfNobody()
    {
        send({ test::asciiSpeechPacket(kNobody, kUnknownBody, 0, 52, 3, "Nobody", "a voice from nowhere") });
    }
    void systemSpeech()
    {
        send({ test::asciiSpeechPacket(0xFFFFFFFF, 0xFFFF, 1, 53, 3, "System", "the shard restarts") });
    }
    void heraldSpeech() { send({ test::asciiSpeechPacket(kNobody, kUnknownBody, 1, 54, 3, "Herald", "hear ye") }); }
    void labelOfNothing() { send({ test::asciiSpeechPacket(kUnknownThing, 0, 6, 56, 3, "", "a label of nothing") }); }
    void wideSpeechOfNobody()
    {
        send({ test::unicodeSpeechPacket(kNobody, kUnknownBody, 0, 90, 3, "Nobody", u"a wide voice") });
    }
    void guildSpeech()
    {
        send({ test::unicodeSpeechPacket(kNobody, kUnknownBody, 13, 90, 3, "Guildmate", u"to arms") });
    }
    void gmQueueCount() { send({ ServerPacket(0xCB, ServerPacket::Length::Fixed).u16(0).u32(3).bytes() }); }
    void escalatedCall() { send({ escalatedCallPacket() }); }
    void propertyLine()
    {
        ServerPacket packet(0xD6);
        packet.u16(1).u32(fixture::kSceneHorseSerial).u8(0).u8(0).u32(7);
        packet.u32(kPropertyMessage).u16(8).u8('S').u8(0).u8('e').u8(0).u8('e').u8(0).u8('n').u8(0);
        packet.u32(0);
        send({ packet.bytes() });
    }
    void partyMessage()
    {
        send({ ServerPacket(0xBF).u16(6).u8(4).u32(fixture::kSceneWomanSerial).unicode(u"shall we go").bytes() });
    }
    void mapEditDenied()
    {
        send({ test::courseMapPacket(test::kStageMap, kMapArt, test::kStageMapArea),
            test::mapPlotPacket(test::kStageMap, kMapEditDenied, 0, 0, 0) });
    }
    void saveDesktopKey() { pressRowMacro(kSaveDesktopMacro); }
    void alwaysRunKey() { pressRowMacro(kAlwaysRunMacro); }
    void rangeInfoKey() { pressRowMacro(kRangeInfoMacro); }
    // Enter on the empty line after each party line takes the line back to
    // plain speech.
    void partyAccept() { type("/accept\r\r"); }
    void noteToSelf() { type("/remember the milk\r\r"); }
    void partyWindowTell()
    {
        press(test::sdl::function(10));
        bool clicked = false;
        m_follow = [this, clicked]() mutable {
            CGump* party = findPartyWindow();
            if (!clicked) {
                if (party)
                    clickMiddleOf(buttonWithId(party, PartyGump::kTellFirst));
                clicked = party != nullptr;
                return false;
            }
            // The window goes once its line is read, to leave the world
            // view free for the rows after it.
            if (!rowRead())
                return false;
            if (party)
                rightClick(party->x() + 5, party->y() + 5);
            return true;
        };
    }
    void followLost()
    {
        bool clicked = false;
        m_follow = [this, clicked]() mutable {
            const PlayerMobile* self = player();
            if (!clicked) {
                int32_t x = 0, y = 0;
                findOnScreen(fixture::kSceneHorseSerial, x, y);
                if (x < 0 || findPartyWindow())
                    return false;
                // A click with Alt held follows the mobile clicked.
                keys().keyDown(test::sdl::kLeftAlt);
                click(x, y);
                clicked = true;
                return false;
            }
            if (!self || !self->following)
                return false;
            keys().keyUp(test::sdl::kLeftAlt);
            // Far past what a follow's search may walk.
            const Item* horse = findItemBySerial(fixture::kSceneHorseSerial);
            send({ test::mobileMovingPacket(fixture::kSceneHorseSerial, horse ? horse->graphic : 0,
                uint16_t(self->x + 150), uint16_t(self->y), 0, 2, 0) });
            return true;
        };
    }
    // The vendor's goods: a row of them into the bill, then the good taken
    // out of the vendor's stock; the shop goes once the line is read.
    void goodWithdrawn()
    {
        int32_t x = 0, y = 0;
        findOnScreen(test::kStageVendorSerial, x, y);
        doubleClick(x, y);
        int32_t phase = 0;
        m_follow = [this, phase]() mutable {
            ShopGump* shop = findShopGump(test::kStageVendorSerial);
            if (phase == 0) {
                if (!shop || !shop->rowView(0) || !shop->rowView(0)->isVisible())
                    return false;
                int32_t rowX = ShopGump::kListLeft + 80, rowY = ShopGump::kListTop + 20;
                shop->localToScreen(rowX, rowY);
                doubleClick(rowX, rowY);
                phase = 1;
                return false;
            }
            if (phase == 1) {
                if (!shop || shop->shoppingList().nodes().size() != 1)
                    return false;
                const uint32_t good = shop->shoppingList().nodes().front().serial;
                const Item* item = findItemBySerial(good);
                if (!item)
                    return false;
                send({ test::containerItemPacket(
                    fixture::kSceneBackpackSerial, { good, item->graphic, item->amount, 40, 40 }, 0) });
                phase = 2;
                return false;
            }
            if (!rowRead())
                return false;
            if (shop)
                rightClick(shop->x() + 20, shop->y() + 20);
            return true;
        };
    }
    // The translation service answers a request nobody made.
    void translationOfNothing()
    {
        if (!m_translator || !m_translator->accept(2000))
            return;
        std::vector<uint8_t> reply { 99, 0, 0, 0 };
        reply.resize(12, 0);
        for (char16_t unit : std::u16string_view(u"a translation nobody asked for")) {
            reply.push_back(uint8_t(unit));
            reply.push_back(uint8_t(unit >> 8));
        }
        reply.push_back(0);
        reply.push_back(0);
        m_translator->sendRaw(reply);
    }
    // A game master's body, whose speech line takes the shard commands, and
    // the shown shard's name in another case.
    void connectShownShard()
    {
        if (const PlayerMobile* self = player())
            send({ test::playerUpdatePacket(
                self->serial, kCommandBody, 0, 0, uint16_t(self->x), uint16_t(self->y), self->direction, self->z) });
        m_follow = [this] {
            if (!player() || player()->graphic != kCommandBody)
                return false;
            type("=con test SHARD\r");
            return true;
        };
    }
    void connectUnlistedShard() { type("=con Nowhere\r"); }
    void connectClosedShard() { type("=con Closed Shard\r"); }
    void connectEmptyShard() { type("=con Empty Shard\r"); }
    void connectSecondShard() { type("=con Second Shard\r"); }
    // The switch menu, and the shard behind chosen in it.
    void switchShard()
    {
        type("=sw\r");
        m_follow = [this] {
            CGump* menu = shardMenu();
            if (!menu || !menu->firstChild())
                return false;
            TextList* list = static_cast<PopupList*>(menu->firstChild())->list();
            int32_t top = -list->scrollPos();
            for (const TextListLine& line : list->lines()) {
                if (line.text == u"Second Shard") {
                    int32_t x = 0, y = 0;
                    pointOf(list, list->width() / 2, top + line.height / 2, x, y);
                    click(x, y);
                    return true;
                }
                top += line.height;
            }
            return false;
        };
    }
    // A file in the way of the layout's file: a folder of that name.
    void desktopNotSaved()
    {
        std::error_code error;
        for (auto it = std::filesystem::recursive_directory_iterator(m_directory, error);
             !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
            if (it->path().filename() == kDesktopFileName && it->is_regular_file()) {
                const std::filesystem::path file = it->path();
                std::filesystem::remove(file, error);
                std::filesystem::create_directory(file, error);
                break;
            }
        }
        pressRowMacro(kSaveDesktopMacro);
    }
    void spokenTwice()
    {
        // Enter on an empty line: plain speech again after the commands.
        type("\r");
        type(kLongLine);
        type(kLongLine);
    }
    void spokenPastTheQueue()
    {
        for (int32_t line = 0; line < kSpokenLines; ++line)
            type(kLongLine);
    }
    // The messages window (the sample macros' F9) asks for the mail list;
    // it goes once the line is read.
    void mailWindow()
    {
        press(test::sdl::function(9));
        m_follow = [this] {
            if (!rowRead())
                return false;
            for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next()) {
                if (gump->is(GumpKind::MessengerList) && gump->isVisible()) {
                    rightClick(gump->x() + 20, gump->y() + 20);
                    break;
                }
            }
            return true;
        };
    }
    // The skills window (the sample macros' F5), the group of the skill
    // groups file selected by a click on its header, and Delete; the window
    // goes once the line is read.
    void skillGroupDeleted()
    {
        press(test::sdl::function(5));
        bool clicked = false;
        m_follow = [this, clicked]() mutable {
            SkillGump* skills = playerSkillGump();
            if (!clicked) {
                if (!skills || !skills->isVisible())
                    return false;
                int32_t x = SkillGump::kListLeft + 60, y = SkillGump::kListTop + SkillGump::kRowHeight + 8;
                skills->localToScreen(x, y);
                click(x, y);
                clicked = true;
                return false;
            }
            if (!skills || skills->selectedGroup() != 1)
                return false;
            press(test::sdl::kDelete);
            m_follow = [this] {
                if (!rowRead())
                    return false;
                if (SkillGump* open = playerSkillGump())
                    rightClick(open->x() + 20, open->y() + 20);
                return true;
            };
            return false;
        };
    }
    // Mobiles enough for every slot of the status bars kept for others, and
    // one more; each is dragged out of the world as a bar.
    void statusBarsPastTheSlots()
    {
        const PlayerMobile* self = player();
        if (!self)
            return;
        std::vector<WirePacket> mobiles;
        for (int32_t index = 0; index < kCrowd; ++index) {
            mobiles.push_back(test::mobileIncomingPacket(kCrowdFirst + uint32_t(index), kUnknownBody,
                uint16_t(self->x - 3 + index % 6), uint16_t(self->y + 2 + index / 6), 0, 2, 1, {}));
        }
        send(std::move(mobiles));
        int32_t dragged = 0;
        uint32_t releasedAt = 0;
        m_follow = [this, dragged, releasedAt]() mutable {
            if (dragged > 0 && !findStatusGumpOf(kCrowdFirst + uint32_t(dragged - 1)))
                return false;
            if (dragged == kCrowd)
                return true;
            if (releasedAt && int32_t(platform::clock().tickMs() - releasedAt) < 0)
                return false;
            int32_t x = 0, y = 0;
            findOnScreen(kCrowdFirst + uint32_t(dragged), x, y);
            if (x < 0)
                return false;
            const int32_t toX = 560 + (dragged % 2) * 20, toY = 40 + dragged * 36;
            releasedAt = test::dragAt(window(), x, y, x + 10, y + 10, toX, toY) + 100;
            ++dragged;
            return false;
        };
    }
    // Design mode ("design"), floor 2, a floor piece of the floors page put
    // where nothing holds it up, and Commit: the designer refuses.
    void houseCommitRefused()
    {
        type("design\r");
        m_phases = {
            { [] {}, [] { return housing::houseDesignGump() && housing::houseDesigner().isPlayerInDesign(); } },
            { [this] { clickDesignButton(housing::houseDesignGump()->floorButton(2)); },
                [] { return housing::houseDesigner().floorOfPlayer() == 2; } },
            { [this] { clickDesignWindow(kFloorsButtonX, kFloorsButtonY); },
                [] { return housing::houseDesignGump()->panel() == housing::HouseDesignGump::kFloorPanel; } },
            { [this] { clickDesignWindow(kFloorCellX, kFloorCellY); },
                [] { return housing::houseDesigner().currentComponent() == fixture::kSampleFloor; } },
            { [this] {
                 // Floor 2 draws the cell above its land.
                 int32_t px = 0, py = 0;
                 if (landPoint(house()->x + kLoneFloorX, house()->y + kLoneFloorY, px, py))
                     m_floorPoint = { px, py - kSecondFloorZ * kPixelsPerZ };
                 post({ platform::MessageKind::MouseMove, 0, 0, m_floorPoint.first, m_floorPoint.second });
             },
                [] {
                    const MultiPreview* preview = multiPreview();
                    return preview && preview->lastX() == house()->x + kLoneFloorX
                        && preview->lastY() == house()->y + kLoneFloorY;
                } },
            { [this] { click(m_floorPoint.first, m_floorPoint.second); },
                [] {
                    return house()->multi()
                        && house()->multi()->find(kLoneFloorX, kLoneFloorY, kSecondFloorZ, fixture::kSampleFloor);
                } },
            { [this] { clickDesignWindow(kActionsButtonX, kActionsButtonY); },
                [] { return housing::houseDesignGump()->panel() == housing::HouseDesignGump::kActionPanel; } },
            { [this] { clickDesignWindow(kCommitX, kCommitY); }, [] { return true; } },
        };
        m_follow = [this] { return runPhases(); };
    }
    // The design window closed, which leaves design mode.
    void leaveDesign()
    {
        if (housing::HouseDesignGump* window = housing::houseDesignGump())
            rightClick(window->x() + 20, window->y() + 30);
        m_follow = [] { return !housing::houseDesignGump() && !housing::houseDesigner().isDesigning(); };
    }
    void death() { send({ test::deathScreenPacket(0) }); }

    void setDirectory(std::string directory) { m_directory = std::move(directory); }
    void setTranslator(test::TestServerPeer* translator) { m_translator = translator; }

private:
    void addSteps() override
    {
        const std::span<const LineCaller> rows = lineCallers();
        m_readings.resize(rows.size());
        // The map of the stage lies in the backpack: the client knows it once
        // the backpack was opened.
        addOpenBackpackSteps();
        for (size_t index = 0; index < rows.size(); ++index) {
            const LineCaller& row = rows[index];
            if (row.unreachable)
                continue;
            step(
                row.name,
                [this, index, row] {
                    m_rowStart = platform::clock().tickMs();
                    m_row = index;
                    m_follow = nullptr;
                    m_phases.clear();
                    m_phase = 0;
                    if (row.bring)
                        (this->*row.bring)();
                },
                [this] {
                    if (m_follow && m_follow())
                        m_follow = nullptr;
                    return (rowRead() && !m_follow) || platform::clock().tickMs() - m_rowStart > kRowWaitMs;
                });
        }
        step("the rows read", nullptr, [this, rows] {
            for (size_t index = 0; index < rows.size(); ++index) {
                const LineCaller& row = rows[index];
                if (row.unreachable) {
                    say(std::string(row.name) + ": not reachable, " + row.unreachable);
                    continue;
                }
                const Reading& reading = m_readings[index];
                say(std::string(row.name) + ": " + (reading.window.empty() ? "no window" : reading.window)
                    + "; journal: " + (reading.journal.empty() ? "no line" : reading.journal));
            }
            return true;
        });
        addQuitStep();
    }

    bool rowRead() const
    {
        const Reading& reading = m_readings[m_row];
        return !reading.window.empty() && !reading.journal.empty();
    }

    // Each line's window and journal line, read the first time they show.
    void watch()
    {
        const std::span<const LineCaller> rows = lineCallers();
        if (m_readings.size() != rows.size())
            return;
        for (BarkGump* bark = newestText(nullptr); bark; bark = bark->olderText()) {
            const std::string text = windowText(*bark);
            for (size_t index = 0; index < rows.size(); ++index) {
                if (m_readings[index].window.empty() && text == rows[index].text)
                    m_readings[index].window = readWindow(*bark, rows[index]);
            }
        }
        for (const JournalEntry& entry : journal().entries()) {
            if (entry.sequence <= m_journalRead)
                continue;
            m_journalRead = entry.sequence;
            const std::string text = entry.wide ? narrowed(entry.text) : entry.narrow;
            for (size_t index = 0; index < rows.size(); ++index) {
                if (m_readings[index].journal.empty() && text == rows[index].text)
                    m_readings[index].journal = readJournal(entry);
            }
        }
    }

    void send(std::vector<WirePacket> packets) { m_server->sendToWorldSoon(std::move(packets)); }

    test::SdlInputMirror& keys()
    {
        if (!m_keys)
            m_keys = std::make_unique<test::SdlInputMirror>(window());
        return *m_keys;
    }
    // A key as the keyboard gives it: down now, up on the next update.
    void press(test::sdl::Key key)
    {
        keys().keyDown(key);
        m_release.push_back(key);
    }
    void pressRowMacro(RowMacro macro) { pressWithShift(test::sdl::function(rowMacroKey(macro))); }
    void pressWithShift(test::sdl::Key key)
    {
        keys().keyDown(test::sdl::kLeftShift);
        keys().keyDown(key);
        m_release.push_back(key);
        m_release.push_back(test::sdl::kLeftShift);
    }

    // Steps of a row, each acting once the last click's button is up and
    // the step before it holds.
    struct Phase {
        std::function<void()> act;
        std::function<bool()> done;
    };
    bool runPhases()
    {
        if (m_phase > 0 && (!m_phases[m_phase - 1].done() || !clickReleased()))
            return false;
        if (m_phase == m_phases.size())
            return true;
        m_clickedAt = platform::clock().tickMs();
        m_phases[m_phase++].act();
        return false;
    }
    bool clickReleased() const { return platform::clock().tickMs() - m_clickedAt > 2 * test::kClickPressMs; }
    static Item* house() { return findItemBySerial(test::kStageHouseSerial); }
    void clickDesignWindow(int32_t x, int32_t y)
    {
        housing::houseDesignGump()->localToScreen(x, y);
        click(x, y);
    }
    void clickDesignButton(CGump* button) { clickDesignWindow(button->x() + 6, button->y() + 6); }
    // The middle of the game-area points, clear of the design window, where
    // the land of cell (x, y) is drawn; false when none is in sight.
    bool landPoint(int32_t x, int32_t y, int32_t& atX, int32_t& atY) const
    {
        const ScreenRect window = housing::houseDesignGump()->screenRect();
        std::vector<std::pair<int32_t, int32_t>> points;
        for (int32_t py = 0; py < m_session->mainWindow.gameHeight(); py += 2)
            for (int32_t px = 0; px < m_session->mainWindow.gameWidth(); px += 2)
                if (WorldObject* land = worldCellGrid().findLandAt(px, py);
                    land && land->x == x && land->y == y && !window.contains(px, py))
                    points.emplace_back(px, py);
        if (points.empty())
            return false;
        atX = points[points.size() / 2].first;
        atY = points[points.size() / 2].second;
        return true;
    }

    static CGump* shardMenu()
    {
        for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next()) {
            if (std::string_view(gump->typeName()) == "pointer menu")
                return gump;
        }
        return nullptr;
    }
    static CGump* findPartyWindow()
    {
        for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next()) {
            if (gump->is(GumpKind::PartyGump) && gump->isVisible())
                return gump;
        }
        return nullptr;
    }
    static Button* buttonWithId(CGump* window, int32_t id)
    {
        for (CGump* child = window ? window->firstChild() : nullptr; child; child = child->next()) {
            if (child->is(GumpKind::Button) && static_cast<Button*>(child)->id() == id)
                return static_cast<Button*>(child);
        }
        return nullptr;
    }

    // A call the queue escalated, which the game master is only told of.
    static WirePacket escalatedCallPacket()
    {
        const auto counted = [](ServerPacket& packet, std::string_view text) {
            packet.u8(uint8_t(text.size()));
            for (char c : text)
                packet.u8(uint8_t(c));
        };
        ServerPacket packet(0xC3);
        packet.u32(0).u32(0xFFFFFFF0).u32(1).u32(2).u32(fixture::kSceneWomanSerial);
        counted(packet, "GQ-9");
        packet.u8(0);
        counted(packet, "Stuck");
        counted(packet, "Mirela");
        packet.u16(0);
        counted(packet, "Test Shard");
        packet.u32(60).u16(0).u32(1000).u32(1000).u32(0).u32(1).u32(2).u32(0).u32(0).u8(1);
        packet.u8('E').u8('N').u8('U');
        const std::u16string_view text = u"please hurry";
        packet.u16(uint16_t(text.size()));
        for (char16_t unit : text)
            packet.u8(uint8_t(unit & 0xFF)).u8(uint8_t(unit >> 8));
        return packet.bytes();
    }

    std::vector<Reading> m_readings;
    uint64_t m_journalRead = 0;
    uint32_t m_rowStart = 0;
    size_t m_row = 0;
    std::function<bool()> m_follow;
    std::unique_ptr<test::SdlInputMirror> m_keys;
    std::vector<test::sdl::Key> m_release;
    std::unique_ptr<WatchedTextWindows> m_textWindows;
    std::vector<Phase> m_phases;
    size_t m_phase = 0;
    uint32_t m_clickedAt = 0;
    std::pair<int32_t, int32_t> m_floorPoint { 0, 0 };
    std::string m_directory;
    test::TestServerPeer* m_translator = nullptr;
};

namespace {

using S = SystemLinesSession;

// Every call of the program that shows a line in the system area, in the
// order the session brings them. The hue and font are what each notice names
// for its line; a line of the system in a hue of its own keeps it.
const LineCaller kLineCallers[] = {
    { "login confirmed", "protocol/world_object_packets.cpp", Face::Ascii, 55, 3, "Login confirm on Test Shard",
        nullptr },
    { "welcome", "protocol/world_object_packets.cpp", Face::Ascii, 0, 3, "Welcome to Vardun Online!", nullptr },
    { "a runtime debug message", "data/client_services.cpp", Face::Ascii, 33, 3, "Using Windowed Mode...", nullptr },
    { "the messenger's notice", "messenger/messenger_protocol.cpp", Face::Unicode, 43, 3,
        "Welcome to the messenger of the stage.", nullptr },
    { "the weather's notice", "gump/weather.cpp", Face::Ascii, 0, 3, "It begins to rain.", &S::weather },
    { "a stat report", "protocol/mobile_status_packets.cpp", Face::Ascii, 368, 3,
        "Your strength has changed by 5.  It is now 45.", &S::statReport },
    { "a skill report", "windows/skill_packets.cpp", Face::Ascii, 88, 3,
        "Your skill in Alchemy has increased by 12.3%.  It is now 12.3%.", &S::skillReport },
    { "a refused pick-up", "protocol/container_packets.cpp", Face::Ascii, 0, 3, "That is too far away.",
        &S::pickUpRefused },
    { "8-bit speech of no one known", "windows/incoming_speech.cpp", Face::Ascii, 52, 3, "a voice from nowhere",
        &S::speechOfNobody },
    { "8-bit system speech", "windows/incoming_speech.cpp", Face::Unicode, 53, 3, "Notice: the shard restarts",
        &S::systemSpeech },
    { "8-bit broadcast of a named speaker", "windows/incoming_speech.cpp", Face::Ascii, 54, 3, "Herald: hear ye",
        &S::heraldSpeech },
    { "8-bit label of no one known", "windows/incoming_speech.cpp", Face::Ascii, 56, 3, "a label of nothing",
        &S::labelOfNothing },
    { "UTF-16 speech of no one known", "windows/incoming_speech.cpp", Face::Unicode, 90, 3, "a wide voice",
        &S::wideSpeechOfNobody },
    { "a guild line", "windows/incoming_speech.cpp", Face::Unicode, 63, 3, "[Guild][Guildmate]: to arms",
        &S::guildSpeech },
    { "the GM queue's count", "windows/gm_page_queue.cpp", Face::Ascii, 33, 3,
        "There are currently 3 calls in the global queue that you can answer.", &S::gmQueueCount },
    { "an escalated call", "windows/gm_page_queue.cpp", Face::Unicode, 33, 3, "ENU: please hurry", &S::escalatedCall },
    { "a property line with debug messages on", "gump/property_cache.cpp", Face::Ascii, 33, 3, "Property Line Seen",
        &S::propertyLine },
    { "a party message", "windows/party_table.cpp", Face::Unicode, 144, 3, "[]: shall we go", &S::partyMessage },
    { "a map's edit refused", "windows/server_window_packets.cpp", Face::Ascii, 0, 3, "Request to edit denied.",
        &S::mapEditDenied },
    { "a macro's notice", "windows/macro_runner.cpp", Face::Ascii, 0, 3, "Done saving desktop.", &S::saveDesktopKey },
    { "the always-run macro", "windows/macro_runner.cpp", Face::Ascii, 0, 3, "Always Run is now on.",
        &S::alwaysRunKey },
    { "the update range's info", "data/view_range.cpp", Face::Ascii, 0, 3, "Current update range is 18",
        &S::rangeInfoKey },
    { "a party word's notice", "windows/party_words.cpp", Face::Ascii, 0, 3, "No one has invited you to be in a party.",
        &S::partyAccept },
    { "a note to self", "windows/party_words.cpp", Face::Ascii, 0, 3, "Note to self: remember the milk",
        &S::noteToSelf },
    { "the party window's empty row", "windows/party_gump.cpp", Face::Ascii, 0, 3,
        "There is no one in that party slot.", &S::partyWindowTell },
    { "the messenger's new mail", "messenger/messenger_protocol.cpp", Face::Ascii, 0, 3, "You have a new message.",
        &S::mailWindow },
    { "a good of the bill withdrawn", "windows/shop_gump.cpp", Face::Ascii, 0, 0, "Item removed from shopping list.",
        &S::goodWithdrawn },
    { "a translation nobody asked for", "windows/translation_client.cpp", Face::Unicode, 946, 3,
        "a translation nobody asked for", &S::translationOfNothing },
    { "a layout that cannot be saved", "data/managed_files.cpp", Face::Ascii, 33, 3,
        "Could not save Desktop/tester/Test Shard/Brenna/desktop.vos; the file was left as it was.",
        &S::desktopNotSaved },
    { "a follow that finds no way", "world/path_walk.cpp", Face::Ascii, 0, 3, "Can't get there (follow)",
        &S::followLost },
    { "a house design's bad piece", "housing/house_designer.cpp", Face::Ascii, 946, 1, "Illegal Floor!",
        &S::houseCommitRefused },
    { "a house design not committed", "housing/house_designer.cpp", Face::Ascii, 946, 1,
        "House not legal, not committing!", &S::leaveDesign },
    { "a shard connected again", "net/shard_sessions.cpp", Face::Ascii, 0, 3,
        "You are already connected to that shard!", &S::connectShownShard },
    { "a shard not in the list", "protocol/shard_list_packets.cpp", Face::Ascii, 33, 3,
        "Nowhere is not in the server list!", &S::connectUnlistedShard },
    { "a login behind refused", "protocol/packet_session.cpp", Face::Ascii, 0, 3,
        "Closed Shard: That shard is full. Please choose another shard or try again later.", &S::connectClosedShard },
    { "a shard behind without characters", "protocol/character_list_packets.cpp", Face::Ascii, 0, 3,
        "You have no characters on Empty Shard!", &S::connectEmptyShard },
    { "a shard behind relayed", "protocol/login_road.cpp", Face::Ascii, 0, 3, "Logging into Second Shard.",
        &S::connectSecondShard },
    { "a shard behind logged in", "protocol/character_list_packets.cpp", Face::Ascii, 0, 3,
        "Connected to Second Shard with Aldric", nullptr },
    { "a shard switched to", "net/shard_sessions.cpp", Face::Ascii, 0, 3, "Switching server!", &S::switchShard },
    { "speech past its budget", "windows/speech_throttle.cpp", Face::Ascii, 0, 3,
        "[Spam detected, speech queued for 0 seconds]", &S::spokenTwice },
    { "speech past the waiting queue", "windows/speech_throttle.cpp", Face::Ascii, 0, 3,
        "[Spam detected, speech queue full, line not said]", &S::spokenPastTheQueue },
    { "a skill group deleted", "windows/skill_gump_input.cpp", Face::Ascii, 0, 3, "Skills moved to Miscellaneous.",
        &S::skillGroupDeleted },
    { "a status bar reused", "windows/status_gump.cpp", Face::Ascii, 0, 3,
        "You have too many non-party status bars open, reusing old status bar for new one.",
        &S::statusBarsPastTheSlots },
    { "the death's notice", "app/client_entry.cpp", Face::Ascii, 0, 3, "You are dead.", &S::death },
    { "a picking entry's prompt", "gump/input_control.cpp", Face::Ascii, 0, 3, "Select a player.", nullptr,
        "no window makes an entry that picks a mobile" },
    { "a picking entry's refusal", "gump/input_control.cpp", Face::Ascii, 0, 3, "Not a mobile.", nullptr,
        "no window makes an entry that picks a mobile" },
    { "a good of the bill sold down", "windows/shop_gump.cpp", Face::Ascii, 0, 0, "%s dropped to quantity (%d).",
        nullptr,
        "a good the server changes leaves the vendor's stock before it comes back, which takes it off the bill" },
};

} // namespace

std::span<const LineCaller> lineCallers() { return kLineCallers; }

namespace {

class HeadlessSystemLines : public app_test::HeadlessClientTest {
protected:
    HeadlessSystemLines()
        : HeadlessClientTest("600000")
    {
        fixture::writeFrontEndFiles(client.path(),
            { { kSystemLineMessage, "Notice: ~1_MESSAGE~" }, { kPropertyMessage, "Property Line ~1_WORD~" } });
        client.write("macros.txt", fixture::sampleWindowMacros() + rowMacros());
        client.write("skillgrp.mul", skillGroupsFile());
    }
};

// The shards' list names three further shards, sorted after the shown one by
// their zones: one the player logs into behind the shown one, one that is
// full, one that lists no characters. The settings turn the runtime debug
// messages on and name the translation service.
[[noreturn]] void playRows(const fixture::ClientDirectory& client)
{
    test::TestServerPeer translator;
    client.write("vo.cfg",
        "MouseThread=off\nRuntimeDebugMsg=on\nTranslationServer=on\nTranslationServerIPAddress=127.0.0.1,"
            + std::to_string(translator.port()) + "\n");
    test::TestShardConfig config = test::stageShardConfig();
    config.moreShards = { { "Second Shard", 2, 10, 20 }, { "Closed Shard", 3, 11, 20, true },
        { "Empty Shard", 4, 12, 20, false, true } };
    test::StageWorld stage;
    app_test::StageLog log;
    SystemLinesSession session(stage);
    session.setDirectory(client.path());
    session.setTranslator(&translator);
    app_test::playStageScenarioWithMessenger(client.path(), stage, log, session, config);
}

TEST_F(HeadlessSystemLines, EachCallerShowsItsLineInTheFormItsNoticeNames)
{
    for (int32_t macro = 0; macro < kRowMacroCount; ++macro)
        ASSERT_NE(rowMacroKey(RowMacro(macro)), 0) << "the sample macros leave no Shift function key for "
                                                   << kRowMacroActions[macro];
    std::string expected;
    for (const LineCaller& row : kLineCallers) {
        expected += std::string(row.name) + ": "
            + (row.unreachable ? std::string("not reachable, ") + row.unreachable : expectedReading(row)) + "\n";
    }
    EXPECT_EXIT(playRows(client), ::testing::ExitedWithCode(0), ::testing::HasSubstr(expected));
}

} // namespace
} // namespace system_lines
