// The Open macro's table of windows row by row, each run through the macro
// runner as a key starts it: what it opens, asks for or sends; and the
// window each name finds again for Close, Minimize and Maximize.

#include "windows/windows_test_support.h"

#include "protocol/protocol_test_state.h"
#include "windows/macro_files.h"
#include "windows/container_gump.h"
#include "windows/macro_runner.h"
#include "windows/paperdoll_gump.h"
#include "windows/radar_gump.h"
#include "windows/skill_gump.h"
#include "windows/skill_window_services.h"
#include "windows/spell_window_services.h"
#include "windows/text_window_services.h"
#include "windows/window_services.h"
#include "world/container_item.h"
#include "world/mobile.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using windows_test::Bytes;
using windows_test::hexOf;
using namespace macro;

// The macro's windows that live in other folders, recorded.
class RecordedMacroWindows final : public MacroWindows {
public:
    void openSpellbook(int32_t bookKind) override { calls.push_back("spellbook " + std::to_string(bookKind)); }
    // A spellbook is found only when the asked kind equals `shownBook`, so a row's window answers
    // for its own book kind and for no other.
    CGump* findSpellbook(int32_t bookKind) override { return bookKind == shownBook ? shown : nullptr; }
    void showMessageList() override { calls.push_back("message list"); }
    // Like the party finders below, it answers whatever `shown` holds, whatever the name. The
    // Close test therefore sets `shown` before each row that relies on it and clears it
    // afterwards.
    CGump* findMessageList() override { return shown; }
    void showPartyWindow() override { calls.push_back("party window"); }
    CGump* findPartyWindow() override { return shown; }
    void showPartyChat() override { calls.push_back("party chat"); }
    CGump* findPartyChat() override { return shown; }
    // Each open request appends one entry. The Open test clears this before every row and expects
    // either nothing or exactly the row's one call.
    std::vector<std::string> calls;
    CGump* shown = nullptr;
    // The book kind whose window `shown` is.
    int32_t shownBook = 0;
};

class RecordedChat final : public ConferenceChat {
public:
    // Counts requests rather than opening anything, so a row can check that the chat was asked
    // exactly once.
    void openOrRaiseChat() override { ++asked; }
    int32_t asked = 0;
};

class MacroWindowNames : public windows_test::WindowDesktop {
protected:
    // Each service installed here saves the one it replaces, so the destructor can put it back.
    // The run state is reset so that no macro left running by an earlier test takes the first
    // step.
    MacroWindowNames()
    {
        // The radar services are installed before anything else; the destructor removes them last.
        installRadarServices();
        // The macro runner is put in game before the recorded state is installed.
        m_inGame.inGame = true;
        m_previousGameState = installGameState(&m_inGame);
        m_previousWindows = installService<MacroWindows>(&macroWindows);
        m_previousChat = installService<ConferenceChat>(&chat);
        // A fresh run state means `startMacro` below begins from step zero with nothing pending.
        macroRunState() = MacroRunState {};
    }
    ~MacroWindowNames() override
    {
        // The list is emptied first, so no macro record outlives the fixture. Installations are
        // undone in the reverse order of the constructor's.
        macroList().replace({});
        macroRunState() = MacroRunState {};
        installService<ConferenceChat>(m_previousChat);
        installService<MacroWindows>(m_previousWindows);
        installGameState(m_previousGameState);
        uninstallRadarServices();
    }
    // One Open (or Close) of `window`, as its key starts it and the next
    // frame runs it.
    void run(int32_t action, int32_t window)
    {
        // The macro is a single record bound to virtual key 0x70, holding one action whose
        // argument is the window index.
        MacroRecord record;
        record.virtualKey = 0x70;
        record.actions[0].action = action;
        record.actions[0].argument = window;
        record.count = 1;
        std::vector<MacroRecord> macros;
        macros.push_back(std::move(record));
        // Replacing the whole list makes index 0 always this record, which `startMacro(0)` then
        // starts as its key would.
        macroList().replace(std::move(macros));
        startMacro(0);
        // One frame runs the single action. The assertion below requires that it finished within
        // that one step and left nothing queued.
        runMacroStep();
        ASSERT_FALSE(macroRunState().running);
    }
    // Walks the gump list from its head and returns the first gump of `kind`, or nullptr when none
    // is open.
    static CGump* topLevelOf(GumpKind kind)
    {
        for (CGump* gump = gumpListHead(); gump; gump = gump->next())
            if (gump->is(kind))
                return gump;
        return nullptr;
    }

    TextWindowServices textWindows;
    SkillWindowServices skillWindows;
    SpellWindowServices spellWindows;
    RecordedMacroWindows macroWindows;
    RecordedChat chat;

private:
    test::RecordingGameState m_inGame;
    GameStateService* m_previousGameState = nullptr;
    MacroWindows* m_previousWindows = nullptr;
    ConferenceChat* m_previousChat = nullptr;
};

// These are the action codes a macro record carries for Open and Close.
constexpr int32_t kOpenAction = 8;
constexpr int32_t kCloseAction = 9;

TEST_F(MacroWindowNames, EveryWindowOfTheOpenTableOpensAsItsRowSays)
{
    ContainerItem* backpack = playerBackpack();
    ASSERT_NE(backpack, nullptr);
    // Here the player's serial is written big-endian as hex, the form the expected packets compare
    // against.
    const std::string self = hexOf({ uint8_t(player()->serial >> 24), uint8_t(player()->serial >> 16),
        uint8_t(player()->serial >> 8), uint8_t(player()->serial) });
    // Identical to `self`, except that 0x80 is ORed into the high byte. For example, serial
    // 0x00001234 gives "80 00 12 34".
    const std::string ownPaperdoll = hexOf({ uint8_t(player()->serial >> 24 | 0x80), uint8_t(player()->serial >> 16),
        uint8_t(player()->serial >> 8), uint8_t(player()->serial) });
    const std::string pack = hexOf({ uint8_t(backpack->serial >> 24), uint8_t(backpack->serial >> 16),
        uint8_t(backpack->serial >> 8), uint8_t(backpack->serial) });
    struct OpenRow {
        int32_t index;
        const char* name;
        // The packets sent, in hex; the window opened (Count: none); the call
        // the other folders' windows got; whether the chat was asked.
        std::vector<std::string> packets;
        GumpKind opened;
        std::string call;
        bool chat = false;
    };
    const OpenRow rows[] = {
        { 0, "Configuration", {}, GumpKind::OptionsGump, "" },
        { 1, "Paperdoll", { "06 " + ownPaperdoll }, GumpKind::Count, "" },
        { 2, "Status", { "34 ED ED ED ED 04 " + self }, GumpKind::StatusGump, "" },
        { 3, "Journal", {}, GumpKind::TextWindow, "" },
        { 4, "Skills", { "34 ED ED ED ED 05 " + self }, GumpKind::Count, "" },
        { 5, "MageSpellbook", {}, GumpKind::Count, "spellbook 1" },
        { 6, "Chat", {}, GumpKind::Count, "", true },
        { 7, "Backpack", { "06 " + pack }, GumpKind::Count, "" },
        { 8, "Overview", {}, GumpKind::Radar, "" },
        { 9, "Mail", {}, GumpKind::Count, "message list" },
        { 10, "PartyManifest", {}, GumpKind::Count, "party window" },
        { 11, "PartyChat", {}, GumpKind::Count, "party chat" },
        { 12, "NecroSpellbook", {}, GumpKind::Count, "spellbook 2" },
        { 13, "PaladinSpellbook", {}, GumpKind::Count, "spellbook 3" },
        { 14, "CombatBook", {}, GumpKind::AbilityBook, "" },
        { 15, "BushidoSpellbook", {}, GumpKind::Count, "spellbook 5" },
        { 16, "NinjitsuSpellbook", {}, GumpKind::Count, "spellbook 6" },
        { 17, "Guild", { "D7 00 0A " + self + " 00 28 0A" }, GumpKind::Count, "" },
        { 18, "SpellWeavingSpellbook", {}, GumpKind::Count, "spellbook 7" },
        { 19, "QuestLog", { "D7 00 0A " + self + " 00 32 0A" }, GumpKind::Count, "" },
    };
    for (const OpenRow& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(std::string(macro::windowName(row.index)), row.name);
        // Earlier packets are drained first, so `sent` holds only what this row's run produced.
        takePackets();
        macroWindows.calls.clear();
        chat.asked = 0;
        // Rows whose kind is `Count` skip this check. For the others, a window of that kind left
        // open would make `topLevelOf` find a stale window instead of the one this row opened.
        const bool wasOpen = row.opened != GumpKind::Count && topLevelOf(row.opened);
        ASSERT_FALSE(wasOpen);
        run(kOpenAction, row.index);
        std::vector<std::string> sent;
        for (const Bytes& packet : takePackets())
            sent.push_back(hexOf(packet));
        EXPECT_EQ(sent, row.packets);
        if (row.opened != GumpKind::Count) {
            CGump* opened = topLevelOf(row.opened);
            ASSERT_NE(opened, nullptr);
            // The window is closed so that the next row's "was not open" check holds.
            closeGump(opened);
        }
        // An empty `call` means no call at all, not one empty entry.
        EXPECT_EQ(macroWindows.calls, row.call.empty() ? std::vector<std::string> {} : std::vector<std::string> { row.call });
        EXPECT_EQ(chat.asked, row.chat ? 1 : 0);
    }
}

// The names Close finds a window by, row by row: each closes the window of
// its row and leaves the others; PartyChat, Guild and QuestLog find nothing.
TEST_F(MacroWindowNames, EveryNameClosesTheWindowItsRowFinds)
{
    struct FindRow {
        int32_t index;
        std::function<CGump*()> open;
    };
    // The window is built by running the Open macro itself, so Close is tested on the same window
    // Open creates.
    auto opened = [this](int32_t index, GumpKind kind) {
        return [this, index, kind]() -> CGump* {
            run(kOpenAction, index);
            return topLevelOf(kind);
        };
    };
    // This builds a bare gump, links it into the list and makes it `shown`, so the recorded
    // finders answer with it.
    auto recorded = [this]() -> CGump* {
        auto* window = new CGump(0, 0, nullptr, 1, 10, 10);
        gumpLink(window, nullptr);
        macroWindows.shown = window;
        return window;
    };
    // `shownBook` is set before the window is built, so that `findSpellbook` answers only for this
    // row's book kind.
    auto recordedBook = [this, recorded](int32_t book) {
        return [this, recorded, book]() -> CGump* {
            macroWindows.shownBook = book;
            return recorded();
        };
    };
    // A window of a kind this folder does not build (the conference chat).
    struct KindOnly final : CGump {
        explicit KindOnly(GumpKind kind)
            : CGump(0, 0, nullptr, 1, 10, 10)
        {
            // The kind is marked on an otherwise plain gump, so the Chat name can find it without
            // the conference chat's own window.
            addKind(kind);
        }
    };
    // Another mobile's paperdoll stands above the player's, so that the
    // owner decides.
    addMobile(0x00001240, player()->x + 1, player()->y);
    ContainerItem* backpack = playerBackpack();
    ASSERT_NE(backpack, nullptr);
    const FindRow rows[] = {
        { 0, opened(0, GumpKind::OptionsGump) },
        { 1,
            []() -> CGump* {
                // The player's paperdoll is returned even though the visitor's is opened after it,
                // so the Paperdoll name must pick the window by its owner.
                CGump* own = openPaperdoll(player()->serial, "Me", 0);
                openPaperdoll(0x00001240, "Visitor", 0);
                return own;
            } },
        { 2, opened(2, GumpKind::StatusGump) },
        { 3, opened(3, GumpKind::TextWindow) },
        { 4,
            []() -> CGump* {
                // Built directly, because the Skills row of Open sends a packet and opens no
                // window.
                auto* window = new SkillGump(60, 40, false);
                gumpLink(window, nullptr);
                return window;
            } },
        { 5, recordedBook(1) },
        { 6,
            []() -> CGump* {
                auto* window = new KindOnly(GumpKind::ChatWindow);
                gumpLink(window, nullptr);
                return window;
            } },
        { 7, [backpack]() { return openContainerGump(backpack->serial, 0x3C); } },
        { 8, opened(8, GumpKind::Radar) },
        { 9, recorded },
        { 10, recorded },
        { 12, recordedBook(2) },
        { 13, recordedBook(3) },
        { 14, opened(14, GumpKind::AbilityBook) },
        { 15, recordedBook(5) },
        { 16, recordedBook(6) },
        { 18, recordedBook(7) },
    };
    for (const FindRow& row : rows) {
        SCOPED_TRACE(macro::windowName(row.index));
        CGump* window = row.open();
        ASSERT_NE(window, nullptr);
        // The handle turns false once its window is destroyed, which shows that Close removed the
        // very window found.
        GumpHandle held(window);
        EXPECT_EQ(findGumpByName(row.index), window);
        run(kCloseAction, row.index);
        EXPECT_FALSE(held);
        // `shown` and `shownBook` are cleared so a later row never finds this row's destroyed
        // window.
        macroWindows.shown = nullptr;
        macroWindows.shownBook = 0;
    }
    // With `shown` set, any name answering through the recorded party chat finder would return
    // this window. A nullptr therefore shows that these three names find nothing.
    CGump* other = recorded();
    GumpHandle held(other);
    for (int32_t index : { 11, 17, 19 })
        EXPECT_EQ(findGumpByName(index), nullptr) << macro::windowName(index);
    // No macro closes this window, so the test closes it itself.
    closeGump(other);
}

} // namespace
