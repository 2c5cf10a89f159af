// The tables that name windows, walked in the whole program headless against
// the test server's stage, each window opened as the program opens it (the
// Open macro's keys, a double click on the vendor, the server's own packets)
// and the table's action taken as the program takes it:
// - the server's closing by kind (0xBF sub-command 0x16): every row of the
//   program's table, each with the window the protocol names for it; all
//   twelve open at once, each number closes the window of its row and
//   leaves the others, and numbers outside the table close nothing;
// - the Open and Close macros' window names: every name of the program's
//   table opened by its Open key and closed by its Close key;
// - the factory's journal: two opens give two journals at the origin (kept
//   clear of the menubar, as every journal the factory makes), each at the
//   newest line; the server's open-window packet for it raises the
//   open one and makes no other; the server's closing of the journal closes
//   both;
// - the death screen's close-all: the windows it spares stay, the
//   backpack's window beside them closes. The screen's action 1 runs the
//   close-all alone; a death (any other action) also closes every window of
//   a world object, the paperdoll among them.

#include "fixtures/sample_scene.h"
#include "fixtures/server_packet.h"
#include "gump/gump.h"
#include "gump/gump_factory.h"
#include "gump/gump_manager.h"
#include "platform/clock.h"
#include "platform/headless/headless_window.h"
#include "platform/virtual_keys.h"
#include "protocol/window_walks.h"
#include "support/stage_part.h"
#include "support/stage_trade.h"
#include "support/stage_world.h"
#include "support/world_packets.h"
#include "windows/journal.h"
#include "windows/journal_gump.h"
#include "windows/macro_files.h"
#include "world/object_manager.h"

#include "headless_client_fixture.h"
#include "stage_scenario.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace window_kind_tables {
namespace {

using platform::MessageKind;
using fixture::ServerPacket;

// What the player says for the server to act: "close N" closes windows of
// kind N (0xBF 0x16), "close N S" those of them that show serial S,
// "profile" shows his profile (0xB8), "journal" asks the client to open the
// journal (0x24, no owner), "die" shows the death
// screen with action 1 (0x2C), which closes what the close-all closes and
// nothing else.
class ServerActions final : public test::StagePart {
public:
    bool answer(test::StageWorld& stage, const test::WirePacket& packet, std::vector<test::WirePacket>& out) override
    {
        const std::u16string said = test::spokenText(packet);
        const std::u16string close = u"close ";
        if (said.rfind(close, 0) == 0) {
            // "close N" or "close N S": the kind, then the serial shown.
            uint32_t numbers[2] = { 0, 0 };
            size_t at = 0;
            for (char16_t unit : said.substr(close.size())) {
                if (unit == u' ')
                    at = 1;
                else
                    numbers[at] = numbers[at] * 10 + uint32_t(unit - u'0');
            }
            out.push_back(ServerPacket(0xBF).u16(0x16).u32(numbers[0]).u32(numbers[1]).bytes());
        } else if (said == u"profile") {
            out.push_back(ServerPacket(0xB8)
                              .u32(stage.playerSerial())
                              .text("A title", 8)
                              .unicode(u"Fixed text")
                              .unicode(u"The player's own words")
                              .bytes());
        } else if (said == u"die") {
            out.push_back(test::deathScreenPacket(1));
        } else if (said == u"journal") {
            out.push_back(test::openContainerPacket(0xFFFFFFFF, uint16_t(gump_kind::kTextWindow)));
        }
        return false;
    }
    std::vector<std::u16string> cueWords() const override { return { u"close", u"profile", u"journal", u"die" }; }
};

// The macro keys: the Open macro of window i on key i, its Close macro on
// the same key with Ctrl; F2 to F12, then the same with Shift.
constexpr int32_t kPlainKeys = 11;
constexpr const char* kKeyNames[] = { "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12" };
static_assert(macro::kWindowNameCount <= 2 * kPlainKeys);

std::string macrosText()
{
    std::string text;
    for (int32_t index = 0; index < macro::kWindowNameCount; ++index) {
        const std::string shift = index >= kPlainKeys ? "1" : "0";
        for (const char* action : { "Open", "Close" }) {
            const std::string control = std::string(action) == "Close" ? "1" : "0";
            text += std::string(kKeyNames[index % kPlainKeys]) + " " + control + " 0 " + shift + "\r\n";
            text += std::string(action) + " " + std::string(macro::windowName(index)) + "\r\n########\r\n";
        }
    }
    return text;
}

// A gump that is a window of its own, not a text over the world, a name or
// an icon that follows the pointer.
bool isWindow(CGump* gump)
{
    return !gump->is(GumpKind::OverheadText) && !gump->is(GumpKind::NamePlate)
        && !gump->is(GumpKind::ItemPropertiesIcon) && !gump->is(GumpKind::Tooltip)
        && !gump->is(GumpKind::DamageNumbers);
}

std::vector<GumpHandle> topLevelWindows()
{
    std::vector<GumpHandle> windows;
    for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next())
        if (isWindow(gump))
            windows.emplace_back(gump);
    return windows;
}

std::vector<JournalGump*> journals()
{
    std::vector<JournalGump*> found;
    for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next())
        if (std::string(gump->typeName()) == "text gump" && gump->is(GumpKind::TextWindow))
            found.push_back(static_cast<JournalGump*>(gump));
    return found;
}

// Following the journal: the oldest line shows first while every line
// fits, else the newest one ends on the text area's last usable row.
bool showsTheNewestLine(JournalGump& window)
{
    const auto& entries = journal().entries();
    if (window.isScrollLocked() || entries.empty() || !window.firstVisible())
        return false;
    int32_t rows = -window.offset();
    bool counting = false;
    for (const JournalEntry& entry : entries) {
        counting = counting || &entry == window.firstVisible();
        if (counting)
            rows += window.entryHeight(entry);
    }
    const JournalLogGump::TextArea& area = window.textArea();
    const int32_t usable = area.bottom - area.top - 4 + 1;
    return rows == usable || (window.firstVisible() == &entries.front() && window.offset() == 0 && rows <= usable);
}

// The windows one way of opening made: those on the desktop now that were
// not there before.
struct Opened {
    std::string name;
    std::vector<GumpHandle> windows;
    std::string typeName;
    bool anyOpen() const
    {
        for (const GumpHandle& window : windows)
            if (window.get())
                return true;
        return false;
    }
};

// The rows of the server's closing table as the protocol gives them: the
// window each number names, and how the player (or the server) opens it.
enum class Opener : uint8_t { Macro, Vendor, Profile };
struct ClosingRow {
    uint32_t number;
    const char* window;
    Opener opener;
    // The Open macro's window name, for the rows it opens.
    const char* macroName;
};
const ClosingRow kClosingRows[] = {
    { 1, "paperdoll", Opener::Macro, "Paperdoll" },
    { 2, "status bar", Opener::Macro, "Status" },
    { 3, "journal", Opener::Macro, "Journal" },
    { 4, "skills", Opener::Macro, "Skills" },
    { 5, "spellbook", Opener::Macro, "MageSpellbook" },
    { 6, "options", Opener::Macro, "Configuration" },
    { 7, "radar", Opener::Macro, "Overview" },
    { 8, "profile", Opener::Profile, nullptr },
    { 9, "party", Opener::Macro, "PartyManifest" },
    { 10, "conference chat", Opener::Macro, "Chat" },
    { 11, "shop", Opener::Vendor, nullptr },
    { 12, "container", Opener::Macro, "Backpack" },
};

int32_t macroIndexOf(const char* name)
{
    for (int32_t index = 0; index < macro::kWindowNameCount; ++index)
        if (macro::windowName(index) == name)
            return index;
    return -1;
}

class KindTablesSession final : public app_test::StageScenario {
public:
    KindTablesSession(test::StageWorld& stage, app_test::StageLog&)
        : StageScenario(stage)
    {
    }

private:
    // How long a way of opening or closing may take before it counts as
    // having done nothing (client milliseconds).
    static constexpr uint32_t kQuietMs = 4000;

    void pressMacro(int32_t index, bool close)
    {
        window().setKeyHeld(platform::vk::kShift, index >= kPlainKeys);
        window().setKeyHeld(platform::vk::kControl, close);
        const uint16_t key = platform::vk::function(2 + index % kPlainKeys);
        post({ MessageKind::KeyDown, key, 1, 0, 0 });
        post({ MessageKind::KeyUp, key, platform::kKeyDataReleased | platform::kKeyDataWasDown | 1, 0, 0 });
    }
    void releaseModifiers()
    {
        window().setKeyHeld(platform::vk::kShift, false);
        window().setKeyHeld(platform::vk::kControl, false);
    }

    void snapshot()
    {
        m_before = topLevelWindows();
        m_actedAt = platform::clock().tickMs();
    }
    // The windows that came since the snapshot, once they stay for a few
    // updates; or none once the quiet time is over.
    bool newWindows(Opened& opened)
    {
        opened.windows.clear();
        for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next()) {
            bool seen = !isWindow(gump);
            for (const GumpHandle& before : m_before)
                seen = seen || before.get() == gump;
            if (!seen)
                opened.windows.emplace_back(gump);
        }
        if (!opened.windows.empty())
            opened.typeName = opened.windows.front().get()->typeName();
        const bool quiet = platform::clock().tickMs() - m_actedAt > kQuietMs;
        return settled(!opened.windows.empty()) || quiet;
    }
    bool quietOver() const { return platform::clock().tickMs() - m_actedAt > kQuietMs; }

    void open(const ClosingRow& row)
    {
        snapshot();
        switch (row.opener) {
        case Opener::Macro:
            pressMacro(macroIndexOf(row.macroName), false);
            break;
        case Opener::Vendor: {
            int32_t x = 0, y = 0;
            findOnScreen(test::kStageVendorSerial, x, y);
            doubleClick(x, y);
            break;
        }
        case Opener::Profile:
            type("profile\r");
            break;
        }
    }

    std::string closingLine(const ClosingRow& row, size_t index)
    {
        std::string line = std::to_string(row.number) + " " + row.window + ": ";
        line += m_closing[index].anyOpen() ? "left open" : "closed";
        std::string others;
        for (size_t other = index + 1; other < m_closing.size(); ++other)
            if (!m_closing[other].anyOpen())
                others += " " + m_closing[other].name;
        return line + (others.empty() ? "" : ", and closed" + others);
    }

    void addClosingSteps()
    {
        // The program's table has the protocol's twelve rows and no other.
        step("the program's closing table", nullptr, [] {
            uint32_t rows = 0;
            GumpKind kind {};
            while (serverWindowKind(rows + 1, kind))
                ++rows;
            say("the program's closing table has " + std::to_string(rows) + " rows"
                + (serverWindowKind(0, kind) ? " and a row 0" : ""));
            return true;
        });
        // The shop first: its vendor is found on the screen before other
        // windows lie over him. The backpack next: the server's list of
        // what it holds shows the spellbook in it anew, which takes the
        // book's window down.
        std::vector<size_t> order;
        auto comesFirst = [](const ClosingRow& row) {
            return row.opener == Opener::Vendor || std::string(row.window) == "container";
        };
        for (size_t index = 0; index < std::size(kClosingRows); ++index)
            if (comesFirst(kClosingRows[index]))
                order.push_back(index);
        for (size_t index = 0; index < std::size(kClosingRows); ++index)
            if (!comesFirst(kClosingRows[index]))
                order.push_back(index);
        m_closing.resize(std::size(kClosingRows));
        for (size_t index : order) {
            const ClosingRow& row = kClosingRows[index];
            m_closing[index].name = row.window;
            step(
                row.window, [this, &row] { open(row); },
                [this, index] {
                    if (!newWindows(m_closing[index]))
                        return false;
                    releaseModifiers();
                    if (m_closing[index].windows.empty())
                        say(m_closing[index].name + ": not opened");
                    return true;
                });
        }
        step(
            "numbers outside the table", [this] {
                type("close 0\r");
                type("close 13\r");
                type("close 4294967295\r");
                // The player's profile is no one else's.
                type("close 8 " + std::to_string(fixture::kSceneWomanSerial) + "\r");
                m_actedAt = platform::clock().tickMs();
            },
            [this] {
                if (!quietOver())
                    return false;
                std::string closed;
                for (const Opened& opened : m_closing)
                    if (!opened.anyOpen())
                        closed += " " + opened.name;
                say("numbers outside the table, and the profile's for another, closed"
                    + (closed.empty() ? std::string(" nothing") : closed));
                return true;
            });
        for (size_t index = 0; index < std::size(kClosingRows); ++index) {
            const ClosingRow& row = kClosingRows[index];
            step(
                row.window,
                [this, &row] {
                    type("close " + std::to_string(row.number) + "\r");
                    m_actedAt = platform::clock().tickMs();
                },
                [this, &row, index] {
                    if (!settled(!m_closing[index].anyOpen()) && !quietOver())
                        return false;
                    say(closingLine(row, index));
                    return true;
                });
        }
    }

    void addMacroNameSteps()
    {
        m_names.resize(size_t(macro::kWindowNameCount));
        for (int32_t index = 0; index < macro::kWindowNameCount; ++index) {
            Opened& opened = m_names[size_t(index)];
            opened.name = std::string(macro::windowName(index));
            step(
                "Open", [this, index] {
                    snapshot();
                    pressMacro(index, false);
                },
                [this, &opened] {
                    if (!newWindows(opened))
                        return false;
                    releaseModifiers();
                    return true;
                });
            step(
                "Close",
                [this, index, &opened] {
                    m_actedAt = platform::clock().tickMs();
                    if (!opened.windows.empty())
                        pressMacro(index, true);
                },
                [this, &opened] {
                    if (opened.windows.empty()) {
                        say("Open " + opened.name + " opened nothing on the stage");
                        return true;
                    }
                    if (!settled(!opened.anyOpen()) && !quietOver())
                        return false;
                    releaseModifiers();
                    say("Close " + opened.name + " (" + opened.typeName + "): "
                        + (opened.anyOpen() ? "left open" : "closed"));
                    // What a Close left stays out of the next rows' way.
                    for (const GumpHandle& window : opened.windows)
                        closeGump(window.get());
                    return true;
                });
        }
    }

    void addJournalSteps()
    {
        const int32_t journal = macroIndexOf("Journal");
        for (int32_t time = 1; time <= 2; ++time) {
            step(
                "the journal opened again", [this, journal] { pressMacro(journal, false); },
                [this, time] { return settled(int32_t(journals().size()) == time); });
        }
        step("two journals", nullptr, [] {
            std::vector<JournalGump*> open = journals();
            std::string line = std::to_string(open.size()) + " journals at";
            for (JournalGump* window : open)
                line += " " + std::to_string(window->x()) + "," + std::to_string(window->y())
                    + (showsTheNewestLine(*window) ? " at the newest line" : " elsewhere");
            say(line);
            return true;
        });
        step(
            "the server opens the journal", [this] {
                type("journal\r");
                m_actedAt = platform::clock().tickMs();
            },
            [this] {
                if (!quietOver())
                    return false;
                say("after the server's open, " + std::to_string(journals().size()) + " journals");
                return true;
            });
        step(
            "the server closes the journals", [this] {
                type("close 3\r");
                m_actedAt = platform::clock().tickMs();
            },
            [this] {
                if (!settled(journals().empty()) && !quietOver())
                    return false;
                say("after the server's closing, " + std::to_string(journals().size()) + " journals");
                return true;
            });
    }

    // The death's close-all spares the journal, the skills, the radar and
    // the paperdoll (and the party chat and the property window, which this
    // stage does not show); the backpack's window beside them closes.
    void addDeathSteps()
    {
        m_dying.resize(std::size(kClosingRows));
        for (size_t index = 0; index < std::size(kClosingRows); ++index) {
            const ClosingRow& row = kClosingRows[index];
            if (!isSparedByTheDeath(row) && std::string(row.window) != "container")
                continue;
            m_dying[index].name = row.window;
            step(
                row.window, [this, &row] { open(row); },
                [this, index] {
                    if (!newWindows(m_dying[index]))
                        return false;
                    releaseModifiers();
                    return true;
                });
        }
        step(
            "the death", [this] {
                type("die\r");
                m_actedAt = platform::clock().tickMs();
            },
            [this] {
                if (!quietOver())
                    return false;
                std::string line = "after the death:";
                for (size_t index = 0; index < std::size(kClosingRows); ++index) {
                    const Opened& opened = m_dying[index];
                    if (opened.name.empty())
                        continue;
                    if (opened.windows.empty())
                        line += " " + opened.name + " not opened";
                    else
                        line += " " + opened.name + (opened.anyOpen() ? " stays" : " closed");
                }
                say(line);
                return true;
            });
    }
    static bool isSparedByTheDeath(const ClosingRow& row)
    {
        for (const char* spared : { "journal", "skills", "radar", "paperdoll" })
            if (std::string(row.window) == spared)
                return true;
        return false;
    }

    void addSteps() override
    {
        step("the stage in the world", nullptr, [this] {
            return settled(player() && findObjectBySerial(test::kStageVendorSerial)
                && findObjectBySerial(fixture::kSceneWomanSerial));
        });
        addClosingSteps();
        addMacroNameSteps();
        addJournalSteps();
        addDeathSteps();
        addQuitStep();
    }

    std::vector<GumpHandle> m_before;
    uint32_t m_actedAt = 0;
    std::vector<Opened> m_closing;
    std::deque<Opened> m_names;
    std::vector<Opened> m_dying;
};

class HeadlessKindTables : public app_test::HeadlessClientTest {
protected:
    HeadlessKindTables()
        : HeadlessClientTest("6000000")
    {
        client.write("macros.txt", macrosText());
    }
};

[[noreturn]] void playKindTables(const std::string& directory)
{
    std::vector<std::unique_ptr<test::StagePart>> parts = test::stageParts();
    parts.push_back(std::make_unique<ServerActions>());
    test::StageWorld stage(std::move(parts));
    app_test::StageLog log;
    KindTablesSession session(stage, log);
    app_test::playStageScenario(directory, stage, log, session);
}

TEST_F(HeadlessKindTables, EveryRowOfTheTablesThatNameWindowsActsOnTheRealWindow)
{
    EXPECT_EXIT(playKindTables(client.path()), ::testing::ExitedWithCode(0),
        "the program's closing table has 12 rows\n"
        "numbers outside the table, and the profile's for another, closed nothing\n"
        "1 paperdoll: closed\n"
        "2 status bar: closed\n"
        "3 journal: closed\n"
        "4 skills: closed\n"
        "5 spellbook: closed\n"
        "6 options: closed\n"
        "7 radar: closed\n"
        "8 profile: closed\n"
        "9 party: closed\n"
        "10 conference chat: closed\n"
        "11 shop: closed\n"
        "12 container: closed\n"
        "Close Configuration \\(OptionsGump\\): closed\n"
        "Close Paperdoll \\(paperdoll gump\\): closed\n"
        "Close Status \\(status gump\\): closed\n"
        "Close Journal \\(text gump\\): closed\n"
        "Close Skills \\(skill gump\\): closed\n"
        "Close MageSpellbook \\(spellbook gump\\): closed\n"
        "Close Chat \\(normal gump\\): closed\n"
        "Close Backpack \\(container gump\\): closed\n"
        "Close Overview \\(radar gump\\): closed\n"
        "Close Mail \\(messages gump\\): closed\n"
        "Close PartyManifest \\(PartyGump\\): closed\n"
        "Open PartyChat opened nothing on the stage\n"
        "Open NecroSpellbook opened nothing on the stage\n"
        "Close PaladinSpellbook \\(spellbook gump\\): closed\n"
        "Close CombatBook \\(combat ability book gump\\): closed\n"
        "Open BushidoSpellbook opened nothing on the stage\n"
        "Open NinjitsuSpellbook opened nothing on the stage\n"
        "Open Guild opened nothing on the stage\n"
        "Open SpellWeavingSpellbook opened nothing on the stage\n"
        "Open QuestLog opened nothing on the stage\n"
        "2 journals at 0,27 at the newest line 0,27 at the newest line\n"
        "after the server's open, 2 journals\n"
        "after the server's closing, 0 journals\n"
        "after the death: paperdoll stays journal stays skills stays radar stays container closed\n");
}

} // namespace
} // namespace window_kind_tables
