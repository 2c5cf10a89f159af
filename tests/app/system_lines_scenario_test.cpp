// Every call of the program that puts a line into the system-message area
// (the texts without owner at the lower left of the game area), met as a
// player meets it: the real program runs headless against the test server's
// stage, each row of the table below brings its line the program's own way
// (a packet of the stage, a key, a typed line, a click), and the line's window
// is read as it was drawn: an 8-bit text window in its byte font, whose hue 0
// keeps the glyphs' own colours and any other hue colours their grey ink, or
// a UTF-16 one, outlined, in its hue's colour; and the line the journal keeps
// (8-bit or UTF-16, with its hue). A guard reads the program's sources: every
// call of the system-line services has its row here (or is one of the few
// steps that only pass a line on), so a new call fails until it is given one.

#include "fixtures/sample_front_end.h"
#include "fixtures/sample_macros.h"
#include "fixtures/sample_scene.h"
#include "fixtures/server_packet.h"
#include "gfx/hue_table.h"
#include "gump/button.h"
#include "gump/gump.h"
#include "gump/gump_manager.h"
#include "platform/clock.h"
#include "platform/program_sources.h"
#include "support/reading_window_packets.h"
#include "support/stage_reading.h"
#include "support/window_events.h"
#include "support/world_packets.h"
#include "text/ascii_font.h"
#include "text/text_surface.h"
#include "windows/journal.h"
#include "windows/overhead_text.h"
#include "windows/party_gump.h"
#include "windows/speech_services.h"
#include "world/mobile.h"
#include "world/object_manager.h"

#include "headless_client_fixture.h"
#include "stage_scenario.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace system_lines {
namespace {

using fixture::ServerPacket;
using test::WirePacket;

enum class Face : uint8_t { Ascii, Unicode };

class SystemLinesSession;

// One call of the program that shows a system line: where it is, the form
// its notice takes (the byte font of an 8-bit line; a UTF-16 line is drawn
// in the speech font), and the line a player meets when the row brings it.
struct LineCaller {
    const char* name;
    const char* file;
    Face face;
    uint16_t hue;
    uint16_t font;
    const char* text;
    // What brings the line (null: it comes as the player enters the world).
    void (SystemLinesSession::*bring)();
    // Why the program cannot bring it, for the few it has no way to reach.
    const char* unreachable = nullptr;
};

// Lines the stage's own words make.
constexpr uint32_t kNobody = 0x00000999;
constexpr uint32_t kUnknownThing = 0x40000997;
constexpr uint16_t kUnknownBody = 0x0190;
constexpr int32_t kSystemLineMessage = 3000265;
constexpr int32_t kPropertyMessage = 1099001;
constexpr uint8_t kMapEditDenied = 8;
constexpr uint16_t kMapArt = 5021;

// The macros the rows press: Shift with F4, F5 and F6 (the sample set keeps
// the plain function keys; F10 opens the party's window).
constexpr const char* kRowMacros = "F4 0 0 1\r\nSaveDesktop\r\n########\r\n"
                                   "F5 0 0 1\r\nAlwaysRun\r\n########\r\n"
                                   "F6 0 0 1\r\nUpdateRangeInfo\r\n########\r\n";

// How long a row waits for its line (game time) before it is read as not shown.
constexpr uint32_t kRowWaitMs = 6000;

// A line as the table writes it down, from the window and the journal line
// seen for it.
struct Reading {
    std::string window;
    std::string journal;
};

std::string narrowed(std::u16string_view text)
{
    std::string out;
    for (char16_t unit : text)
        out.push_back(unit < 0x100 ? char(unit) : '?');
    return out;
}

std::string barkText(BarkGump& bark)
{
    return bark.isAsciiBark() ? bark.text() : narrowed(static_cast<UnicodeBarkGump&>(bark).wideText());
}

std::set<uint16_t> pageColours(BarkGump& bark)
{
    std::set<uint16_t> colours;
    GumpPage* face = bark.page(0);
    if (face && face->isAllocated()) {
        for (uint16_t pixel : face->pixels) {
            if (pixel != 0)
                colours.insert(pixel);
        }
    }
    return colours;
}

// The colours the glyphs of `text` hold in the byte font, as a page shows them.
std::set<uint16_t> glyphColours(uint16_t font, const std::string& text)
{
    std::set<uint16_t> colours;
    const AsciiFont* loaded = asciiFont(font);
    for (unsigned char code : text) {
        if (!loaded || code < kAsciiFirstCode)
            continue;
        for (uint16_t pixel : loaded->glyphs[code - kAsciiFirstCode].pixels) {
            if (pixel != 0)
                colours.insert(colourInPixelFormat(pixel));
        }
    }
    return colours;
}

// The colours of a hue's ramp (hue h is entry h - 1 of the table), as a page
// shows them.
std::set<uint16_t> rampColours(uint16_t hue)
{
    std::set<uint16_t> colours;
    if (hue == 0)
        return colours;
    for (uint16_t colour : hueTable().entry(hue - 1).colours)
        colours.insert(colourInPixelFormat(colour));
    return colours;
}

bool within(const std::set<uint16_t>& some, const std::set<uint16_t>& all)
{
    for (uint16_t colour : some) {
        if (!all.contains(colour))
            return false;
    }
    return true;
}

// What a player sees of the window: its face, its font, its colours against
// the hue the row's notice names.
std::string readWindow(BarkGump& bark, const LineCaller& row)
{
    const std::set<uint16_t> colours = pageColours(bark);
    if (colours.empty())
        return "nothing drawn";
    if (bark.isAsciiBark()) {
        std::string read = "8-bit window, font " + std::to_string(bark.font()) + ", ";
        std::set<uint16_t> glyphs = glyphColours(bark.font(), bark.text());
        if (within(colours, glyphs))
            return read + "the glyphs' own colours";
        for (uint16_t colour : rampColours(row.hue))
            glyphs.insert(colour);
        if (row.hue != 0 && within(colours, glyphs))
            return read + "hue " + std::to_string(row.hue);
        return read + "other colours";
    }
    // Its text in one colour of the hue, and an outline round it.
    const uint16_t colour = row.hue == 0
        ? uint16_t(0xFFFF)
        : colourInPixelFormat(hueTable().entry(row.hue - 1).colours[UnicodeBarkGump::kTextColourIndex]);
    if (colours.size() == 2 && colours.contains(colour))
        return "UTF-16 window, outlined, hue " + std::to_string(row.hue);
    return "UTF-16 window, " + std::to_string(colours.size()) + " colours not of hue " + std::to_string(row.hue);
}

std::string readJournal(const JournalEntry& entry)
{
    return std::string(entry.wide ? "UTF-16" : "8-bit") + " line, hue " + std::to_string(entry.hue);
}

// The reading a row's notice names.
std::string expectedReading(const LineCaller& row)
{
    if (row.face == Face::Unicode)
        return "UTF-16 window, outlined, hue " + std::to_string(row.hue) + "; journal: UTF-16 line, hue "
            + std::to_string(row.hue);
    return "8-bit window, font " + std::to_string(row.font) + ", "
        + (row.hue == 0 ? std::string("the glyphs' own colours") : "hue " + std::to_string(row.hue))
        + "; journal: 8-bit line, hue " + std::to_string(row.hue);
}

std::span<const LineCaller> lineCallers();

// The program's text windows, watched: each system line's window is read as
// soon as it is made, since some close before a frame shows them (entering
// the world closes every window but the persistent ones, the login's lines
// among them). Everything is done by the program's own service.
class WatchedTextWindows final : public TextWindows {
public:
    WatchedTextWindows(TextWindows& windows, std::function<void()> made)
        : m_windows(windows)
        , m_made(std::move(made))
    {
    }
    void showSystemText(std::string_view text, uint16_t hue, uint16_t font) override
    {
        m_windows.showSystemText(text, hue, font);
        m_made();
    }
    void showUnicodeText(StaticObject* owner, std::u16string_view text, uint16_t hue, uint16_t font,
        std::string_view language, CGump* extra) override
    {
        m_windows.showUnicodeText(owner, text, hue, font, language, extra);
        if (!owner)
            m_made();
    }
    void showSpeechLine(std::u16string_view text, uint16_t hue, uint16_t font, bool unicode) override
    {
        m_windows.showSpeechLine(text, hue, font, unicode);
    }

private:
    TextWindows& m_windows;
    std::function<void()> m_made;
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

    // The rows' ways of bringing their lines.
    void weather() { send({ test::weatherPacket(0, 10) }); }
    void statReport()
    {
        // The first record sets the strength the second changes.
        send({ test::statusPacket(fixture::kScenePlayerSerial, "Brenna", 50, 50, 40),
            test::statusPacket(fixture::kScenePlayerSerial, "Brenna", 50, 50, 45) });
    }
    void skillReport()
    {
        send({ ServerPacket(0x3A).u8(0xDF).u16(0).u16(123).u16(100).u8(0).u16(1000).bytes() });
    }
    void pickUpRefused() { send({ test::pickUpRejectPacket(1) }); }
    void speechOfNobody()
    {
        send({ test::asciiSpeechPacket(kNobody, kUnknownBody, 0, 52, 3, "Nobody", "a voice from nowhere") });
    }
    void systemSpeech()
    {
        send({ test::asciiSpeechPacket(0xFFFFFFFF, 0xFFFF, 1, 53, 3, "System", "the shard restarts") });
    }
    void heraldSpeech()
    {
        send({ test::asciiSpeechPacket(kNobody, kUnknownBody, 1, 54, 3, "Herald", "hear ye") });
    }
    void labelOfNothing()
    {
        send({ test::asciiSpeechPacket(kUnknownThing, 0, 6, 56, 3, "", "a label of nothing") });
    }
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
    void saveDesktopKey() { pressWithShift(test::sdl::function(4)); }
    void alwaysRunKey() { pressWithShift(test::sdl::function(5)); }
    void rangeInfoKey() { pressWithShift(test::sdl::function(6)); }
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
    void death() { send({ test::deathScreenPacket(0) }); }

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
            const std::string text = barkText(*bark);
            if (getenv("DEBUGLINES") && !m_debugSeen.contains(text)) { m_debugSeen.insert(text); fprintf(stderr, "DBG bark %u %s\n", platform::clock().tickMs(), text.c_str()); }
            for (size_t index = 0; index < rows.size(); ++index) {
                if (m_readings[index].window.empty() && text == rows[index].text)
                    m_readings[index].window = readWindow(*bark, rows[index]);
            }
        }
        for (const JournalEntry& entry : journal().entries()) {
            if (entry.sequence <= m_journalRead)
                continue;
            m_journalRead = entry.sequence;
            if (getenv("DEBUGLINES")) fprintf(stderr, "DBG journal %u %s\n", platform::clock().tickMs(), (entry.wide ? narrowed(entry.text) : entry.narrow).c_str());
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
    void pressWithShift(test::sdl::Key key)
    {
        keys().keyDown(test::sdl::kLeftShift);
        keys().keyDown(key);
        m_release.push_back(key);
        m_release.push_back(test::sdl::kLeftShift);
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

    std::set<std::string> m_debugSeen;
    std::vector<Reading> m_readings;
    uint64_t m_journalRead = 0;
    uint32_t m_rowStart = 0;
    size_t m_row = 0;
    std::function<bool()> m_follow;
    std::unique_ptr<test::SdlInputMirror> m_keys;
    std::vector<test::sdl::Key> m_release;
    std::unique_ptr<WatchedTextWindows> m_textWindows;
};

using S = SystemLinesSession;

// Every call of the program that shows a line in the system area, in the
// order the session brings them. The hue and font are what each notice names
// for its line; a line of the system in a hue of its own keeps it.
const LineCaller kLineCallers[] = {
    { "login confirmed", "protocol/world_object_packets.cpp", Face::Ascii, 55, 3, "Login confirm on Test Shard",
        nullptr },
    { "welcome", "protocol/world_object_packets.cpp", Face::Ascii, 0, 3, "Welcome to Vardun Online!", nullptr },
    { "a runtime debug message", "data/client_services.cpp", Face::Ascii, 33, 3, "Using Windowed Mode...",
        nullptr },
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
    { "an escalated call", "windows/gm_page_queue.cpp", Face::Unicode, 33, 3, "ENU: please hurry",
        &S::escalatedCall },
    { "a property line with debug messages on", "gump/property_cache.cpp", Face::Ascii, 33, 3,
        "Property Line Seen", &S::propertyLine },
    { "a party message", "windows/party_table.cpp", Face::Unicode, 144, 3, "[]: shall we go", &S::partyMessage },
    { "a map's edit refused", "windows/server_window_packets.cpp", Face::Ascii, 0, 3, "Request to edit denied.",
        &S::mapEditDenied },
    { "a macro's notice", "windows/macro_runner.cpp", Face::Ascii, 0, 3, "Done saving desktop.",
        &S::saveDesktopKey },
    { "the always-run macro", "windows/macro_runner.cpp", Face::Ascii, 0, 3, "Always Run is now on.",
        &S::alwaysRunKey },
    { "the update range's info", "data/view_range.cpp", Face::Ascii, 0, 3, "Current update range is 18",
        &S::rangeInfoKey },
    { "a party word's notice", "windows/party_words.cpp", Face::Ascii, 0, 3,
        "No one has invited you to be in a party.", &S::partyAccept },
    { "a note to self", "windows/party_words.cpp", Face::Ascii, 0, 3, "Note to self: remember the milk",
        &S::noteToSelf },
    { "the party window's empty row", "windows/party_gump.cpp", Face::Ascii, 0, 3,
        "There is no one in that party slot.", &S::partyWindowTell },
    { "a follow that finds no way", "world/path_walk.cpp", Face::Ascii, 0, 3, "Can't get there (follow)",
        &S::followLost },
    { "the death's notice", "app/client_entry.cpp", Face::Ascii, 0, 3, "You are dead.", &S::death },
};

std::span<const LineCaller> lineCallers() { return kLineCallers; }

class HeadlessSystemLines : public app_test::HeadlessClientTest {
protected:
    HeadlessSystemLines()
        : HeadlessClientTest("600000")
    {
        fixture::writeFrontEndFiles(client.path(),
            { { kSystemLineMessage, "Notice: ~1_MESSAGE~" }, { kPropertyMessage, "Property Line ~1_WORD~" } });
        client.write("vo.cfg", "MouseThread=off\nRuntimeDebugMsg=on\n");
        client.write("macros.txt", fixture::sampleWindowMacros() + kRowMacros);
    }
};

[[noreturn]] void playRows(const std::string& directory)
{
    test::StageWorld stage;
    app_test::StageLog log;
    SystemLinesSession session(stage);
    app_test::playStageScenario(directory, stage, log, session);
}

TEST_F(HeadlessSystemLines, EachCallerShowsItsLineInTheFormItsNoticeNames)
{
    std::string expected;
    for (const LineCaller& row : kLineCallers) {
        expected += std::string(row.name) + ": "
            + (row.unreachable ? std::string("not reachable, ") + row.unreachable : expectedReading(row)) + "\n";
    }
    EXPECT_EXIT(playRows(client.path()), ::testing::ExitedWithCode(0), ::testing::HasSubstr(expected));
}

// The steps through which every system line passes on its way, and the calls
// of them that only hand a line on (each caller's own call is a row above).
struct PassingCall {
    const char* file;
    int32_t calls;
};
constexpr PassingCall kPassingCalls[] = {
    { "data/client_services.h", 1 }, // every family's listener told of a notice
    { "windows/system_text.cpp", 4 }, // the notices' answer, and the three steps to the windows
    { "windows/game_window_services.cpp", 1 }, // the 8-bit window of a system line
    { "protocol/session_host.cpp", 1 }, // the shard sessions' notices
    { "app/messenger_wiring.cpp", 1 }, // the messenger's notices
};

// Whether the line calls a system-line service (not declares or defines it).
bool callsService(const std::string& text)
{
    static const char* const kServices[] = { "addSystemMessage(", "addSystemText(", "showSystemBark(",
        "showSystemText(", "showUnicodeBark(nullptr", "showUnicodeText(nullptr", "makeBarkGump(nullptr",
        "makeUnicodeBarkGump(nullptr" };
    for (const char* service : kServices) {
        const size_t at = text.find(service);
        if (at == std::string::npos)
            continue;
        std::string before = text.substr(0, at);
        while (!before.empty() && (before.back() == ' ' || before.back() == ':'))
            before.pop_back();
        const bool declared = before.ends_with("void") || before.ends_with("bool") || before.ends_with("*");
        if (!declared)
            return true;
    }
    return false;
}

TEST(SystemLineCallers, EveryCallOfTheServicesHasItsRow)
{
    const std::vector<program_sources::SourceLine> lines = program_sources::programLines();
    ASSERT_FALSE(lines.empty()) << "the build names no sources";
    std::map<std::string, int32_t> found;
    std::string where;
    for (const program_sources::SourceLine& line : lines) {
        if (!line.file.starts_with("platform/") && callsService(line.text)) {
            ++found[line.file];
            where += line.file + ":" + std::to_string(line.number) + "\n";
        }
    }
    std::map<std::string, int32_t> listed;
    for (const LineCaller& row : kLineCallers)
        ++listed[row.file];
    for (const PassingCall& passing : kPassingCalls)
        listed[passing.file] += passing.calls;
    EXPECT_EQ(found, listed) << "a call without its row, or a row without its call; the calls:\n" << where;
}

} // namespace
} // namespace system_lines
