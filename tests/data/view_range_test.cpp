/*
 * Tests update-range throttling, range colouring, war-mode requests, targeted text commands, URL
 * opening and two small utilities against one recording fake. Recorder implements all four service
 * interfaces and turns each outgoing request, notice and world call into a string in `calls`, so a
 * test can compare the exact order of effects. The fixture builds a fake clock at 1,000,000 ms,
 * registers the recorder for every service, then resets the global update-range, war-mode and
 * targeting state. Time moves only through m_clock.advance, so interval behaviour is fixed from
 * run to run.
 */
#include "data/client_services.h"
#include "data/targeting.h"
#include "data/view_range.h"
#include "platform/clock.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Every request, notice and world call, in order.
class Recorder final : public ServerRequests, public GameStateService, public WindowNotices, public PointerService {
public:
    // Always true, so the connection check never blocks a send; being in game is controlled
    // separately through the inGame field.
    bool hasGameConnection() override { return true; }
    // Each send override logs a text form and returns log's true, so every request counts as
    // accepted.
    bool sendUpdateRange(uint8_t range) override { return log("range " + std::to_string(range)); }
    bool sendWarMode(uint8_t mode, const std::array<uint8_t, 3>& t) override
    {
        // The war entry gives the mode and then the three stored bytes, e.g. "war 0 0 32 7" after
        // the server stored 0, 32 and 7.
        return log("war " + std::to_string(mode) + " " + std::to_string(t[0]) + " " + std::to_string(t[1]) + " "
            + std::to_string(t[2]));
    }
    bool sendResurrectionChoice(uint8_t choice) override { return log("resurrect " + std::to_string(choice)); }
    bool sendTextCommand(uint8_t type, std::string_view text) override
    {
        return log("command " + std::to_string(type) + " " + std::string(text));
    }
    // Config-file and logout sends are accepted but not logged, so they never show up in `calls`.
    bool sendConfigFile(uint8_t, std::span<const uint8_t>) override { return true; }
    bool sendLogoutConfirm() override { return true; }

    // These getters read the public fields below, so a test can change the game state between
    // calls.
    bool isInGame() override { return inGame; }
    void setPlayerInGame(bool value) override { inGame = value; }
    bool hasPlayer() override { return player; }
    int32_t playerUpdateRange() override { return playerRange; }
    bool isPlayerDead() override { return dead; }
    bool playerWarFlag() override { return war; }
    // Stores the flag and also logs it, so tests can check both the value and where the flag
    // change falls in the order.
    void setPlayerWarFlag(bool on) override
    {
        war = on;
        log(on ? "flag war" : "flag peace");
    }
    void redrawRangeColouring() override { log("recolour"); }
    void clearWorldViewHighlight() override { log("unhighlight"); }
    void resetWorldForConnect() override { log("reset world"); }
    void requestStopAllIgrSessions() override { log("stop sessions"); }

    // Only the text is logged; the two numeric arguments are dropped.
    void addSystemMessage(uint16_t, uint16_t, std::string_view text) override { log(std::string(text)); }
    void showWaitingBox(std::string_view text) override { log("box " + std::string(text)); }
    void clearAbilityIcons() override { log("icons"); }
    void showPlayerWarMode(bool on) override { log(on ? "shown war" : "shown peace"); }
    void clearPlacementPreview() override { log("preview"); }
    // Reloads are not logged and cannot appear in any expected sequence.
    void reloadSkillGroups() override { }
    void reloadMacros() override { }

    void setCursorKind(int32_t kind) override { log("cursor " + std::to_string(kind)); }
    void setCursorForGumpType(int32_t type) override { log("gump cursor " + std::to_string(type)); }

    // Takes the entry by value and moves it in; returns true so the send overrides can return its
    // result directly.
    bool log(std::string entry)
    {
        calls.push_back(std::move(entry));
        return true;
    }

    // Defaults: in game, a player present, the player's range 18, alive and in peace.
    bool inGame = true;
    bool player = true;
    int32_t playerRange = 18;
    bool dead = false;
    bool war = false;
    std::vector<std::string> calls;
};

class ClientActions : public ::testing::Test {
protected:
    // Members are built in declaration order. The clock exists before ScopedClock installs it, and
    // the recorder exists before the scoped services register it. Destruction runs in reverse, so
    // the services are unregistered before the recorder goes away.
    ClientActions()
        : m_clock(1000000)
        , m_scoped(m_clock)
        , m_requests(m_recorder)
        , m_game(m_recorder)
        , m_notices(m_recorder)
        , m_pointer(m_recorder)
    {
        resetUpdateRange();
        // Colouring starts on. Because of this, enableRangeColor in
        // RangeColouringRedrawsWhenItChanges changes nothing and logs no recolour.
        updateRangeState().rangeColoring = true;
        warModeState() = WarModeState {};
        targetingState() = TargetingState {};
    }

    platform::FakeClock m_clock;
    platform::ScopedClock m_scoped;
    Recorder m_recorder;
    ScopedService<ServerRequests> m_requests;
    ScopedService<GameStateService> m_game;
    ScopedListener<WindowNotices> m_notices;
    ScopedService<PointerService> m_pointer;
};

// ---- Update range ----------------------------------------------------------------------

TEST_F(ClientActions, AtTheTopIncreaseDoesNothingAndDecreaseAsksFor17)
{
    // At the top, an increase sends nothing and autoUpdateRange is still false afterwards; the
    // first decrease from 18 is sent at once as 17.
    increaseUpdateRange();
    EXPECT_TRUE(m_recorder.calls.empty());
    EXPECT_FALSE(updateRangeState().autoUpdateRange);
    decreaseUpdateRange();
    EXPECT_EQ(m_recorder.calls, (std::vector<std::string> { "range 17" }));
}

TEST_F(ClientActions, TwoChangesApartSendOneNowAndOneAfterTheInterval)
{
    // The first decrease is sent immediately. The second, 100 ms later, only lowers the current
    // range to 16 and is held back.
    decreaseUpdateRange();
    m_clock.advance(100);
    decreaseUpdateRange();
    EXPECT_EQ(m_recorder.calls, (std::vector<std::string> { "range 17" }));
    EXPECT_EQ(currentUpdateRange(), 16);
    // Steps in 50 ms frames for at most 20 frames, stopping in the frame where the second send
    // appears; 640 is the game width passed to the step.
    for (int frame = 0; frame < 20 && m_recorder.calls.size() == 1; ++frame) {
        m_clock.advance(50);
        viewRangeStep(640);
    }
    EXPECT_EQ(m_recorder.calls, (std::vector<std::string> { "range 17", "range 16" }));
    // The total is 100 ms before the second change plus 14 frames of 50 ms, giving 800 ms after
    // the fixture's start tick.
    EXPECT_EQ(m_clock.tickMs() - 1000000, 800u) << "about 650 ms after the second change";
}

TEST_F(ClientActions, AutomaticRangeIs18ForBothGameWidths)
{
    // The player reports 12. The first step sends the automatic range of 18 for width 640.
    m_recorder.playerRange = 12;
    viewRangeStep(640);
    EXPECT_EQ(m_recorder.calls, (std::vector<std::string> { "range 18" }));
    m_recorder.calls.clear();
    m_recorder.playerRange = 12;
    // Clearing lastSentUpdateRange and advancing 1000 ms let the 800-wide step send again, so its
    // 18 is checked on its own.
    updateRangeState().lastSentUpdateRange = -1;
    m_clock.advance(1000);
    viewRangeStep(800);
    EXPECT_EQ(m_recorder.calls, (std::vector<std::string> { "range 18" }));
}

TEST_F(ClientActions, OutOfTheGameNothingIsSent)
{
    // Out of the game, neither the decrease nor the step sends anything, but the change stays
    // marked pending.
    m_recorder.inGame = false;
    decreaseUpdateRange();
    viewRangeStep(640);
    EXPECT_TRUE(m_recorder.calls.empty());
    EXPECT_TRUE(updateRangeState().updateRangePending);
}

TEST_F(ClientActions, RangeInfoSaysDesiredAndCurrent)
{
    // When the desired range equals the player's range, only the current range is reported; when
    // they differ, both are reported.
    updateRangeInfo();
    m_recorder.playerRange = 9;
    updateRangeInfo();
    EXPECT_EQ(m_recorder.calls,
        (std::vector<std::string> { "Current update range is 18", "Desired update range is 18, current is 9" }));
}

TEST_F(ClientActions, RangeColouringRedrawsWhenItChanges)
{
    // enable finds colouring already on and logs nothing. disable turns it off (recolour), and
    // toggle turns it back on (recolour), giving two entries.
    enableRangeColor();
    disableRangeColor();
    toggleRangeColor();
    EXPECT_TRUE(isRangeColorOn());
    EXPECT_EQ(m_recorder.calls, (std::vector<std::string> { "recolour", "recolour" }));
}

// ---- War mode ------------------------------------------------------------------------

TEST_F(ClientActions, ToggleWhileDeadAsksForResurrectionChoiceFirst)
{
    // A toggle (-1) while dead first sends resurrection choice 0, then the war request with its
    // stored bytes, then clears ability icons and the highlight. The flag is not yet set, but the
    // pending request makes isWarModeOnOrRequested true.
    m_recorder.dead = true;
    setWarMode(-1);
    EXPECT_EQ(m_recorder.calls, (std::vector<std::string> { "resurrect 0", "war 1 4 0 0", "icons", "unhighlight" }));
    EXPECT_TRUE(isWarModeOnOrRequested());
}

TEST_F(ClientActions, ServerBytesReplaceTheStoredOnes)
{
    // The server's confirmation clears the request to -1, sets the flag and stores its three
    // bytes, which the next request carries.
    setWarMode(1);
    onWarModeChanged(1, { 0, 32, 7 });
    EXPECT_EQ(warModeState().warModeRequested, -1);
    EXPECT_TRUE(m_recorder.war);
    setWarMode(0);
    // setWarMode logs the request and then two notices ending with "unhighlight", so the request
    // is third from the end.
    EXPECT_EQ(m_recorder.calls.back(), "unhighlight");
    EXPECT_EQ(m_recorder.calls[m_recorder.calls.size() - 3], "war 0 0 32 7");
    onWarModeChanged(1, { 0, 32, 7 });
    EXPECT_EQ(warModeState().warModeRequested, 0) << "a confirmation of another state leaves the request";
    // False even though the flag was left on, so a pending request of 0 takes precedence over the
    // flag here.
    EXPECT_FALSE(isWarModeOnOrRequested());
}

// ---- Targeting -----------------------------------------------------------------------

struct CommandCase {
    const char* label;
    TargetedCommand command;
    std::optional<TargetChoice> target;
    uint8_t type;
    const char* text;
};

class TargetedCommandText : public ::testing::TestWithParam<CommandCase> { };

TEST_P(TargetedCommandText, ByTypeAndId)
{
    // type is an out parameter that targetedCommandText fills in.
    uint8_t type = 0;
    EXPECT_EQ(targetedCommandText(GetParam().command, GetParam().target, type), GetParam().text);
    EXPECT_EQ(type, GetParam().type);
}

// kMobile's id 0x1234 appears in command text as its decimal 4660. kItem differs from kMobile in
// its second field and its id.
const TargetChoice kSpot { TargetKind::Land, false, false, 0, 100, 200, -5 };
const TargetChoice kMobile { TargetKind::Object, true, false, 0x1234, 1, 2, 3 };
const TargetChoice kItem { TargetKind::Object, false, false, 0x40000001, 1, 2, 3 };

// A nonzero id gives type 0x2F and text starting with the id; id 0 gives 0x27 and text starting
// with the name. For example, "x" with mode 1 and id 7 on kSpot gives "7 100 200 -5". A missing
// target or kItem in mode 2 gives empty text.
INSTANTIATE_TEST_SUITE_P(Cases, TargetedCommandText,
    ::testing::Values(CommandCase { "NoTargetById", { "x", 0, 12 }, std::nullopt, 0x2F, "12" },
        CommandCase { "NoTargetByName", { "where", 0, 0 }, std::nullopt, 0x27, "where" },
        CommandCase { "LocationById", { "x", 1, 7 }, kSpot, 0x2F, "7 100 200 -5" },
        CommandCase { "LocationByName", { "tele", 1, 0 }, kSpot, 0x27, "tele 100 200 -5" },
        CommandCase { "LocationCancelled", { "tele", 1, 0 }, std::nullopt, 0x27, "" },
        CommandCase { "MobileById", { "x", 2, 3 }, kMobile, 0x2F, "3 4660" },
        CommandCase { "MobileByName", { "kill", 2, 0 }, kMobile, 0x27, "kill 4660" },
        CommandCase { "ItemIsNoMobile", { "kill", 2, 0 }, kItem, 0x27, "" }),
    [](const ::testing::TestParamInfo<CommandCase>& entry) { return std::string(entry.param.label); });

TEST_F(ClientActions, TargetedCommandWaitsForItsTargetThenEnds)
{
    // Starting a command logs the gump cursor and then cursor 19. Calling the callback ends
    // targeting, logs cursor 17 and the preview clear, and for kItem sends no command.
    beginTargetedCommand("kill", 2, 0);
    EXPECT_TRUE(targetingState().targetingActive);
    ASSERT_TRUE(targetingState().callback);
    targetingState().callback(kItem);
    EXPECT_FALSE(targetingState().targetingActive);
    EXPECT_FALSE(targetingState().callback);
    EXPECT_EQ(m_recorder.calls, (std::vector<std::string> { "gump cursor 39", "cursor 19", "cursor 17", "preview" }))
        << "an object that is not a mobile sends nothing";
}

TEST_F(ClientActions, CommandTextsAreBounded)
{
    // The 2000-character text is cut to kMaxCommandTextLength, so the entry is the "command 39 "
    // prefix plus exactly that many characters (39 is 0x27 in decimal).
    sendTextCommand(0x27, std::string(2000, 'a'));
    ASSERT_EQ(m_recorder.calls.size(), 1u);
    EXPECT_EQ(m_recorder.calls[0].size(), std::string("command 39 ").size() + kMaxCommandTextLength);
    m_recorder.calls.clear();
    beginTargetedCommand(std::string(2000, 'n'), 1, 0);
    targetingState().callback(kSpot);
    // Index 2 follows the two cursor entries logged when targeting began; LE allows the
    // name-plus-coordinates text to be cut shorter.
    EXPECT_LE(m_recorder.calls[2].size(), std::string("command 39 ").size() + kMaxCommandTextLength);
}

TEST_F(ClientActions, ResetsBeforeANewConnection)
{
    decreaseUpdateRange();
    // Resetting logs the world reset and then the session stop, after the earlier range send. It
    // puts the desired range back at kMaxUpdateRange and turns automatic range on.
    resetWorldSessionForConnect();
    EXPECT_EQ(m_recorder.calls, (std::vector<std::string> { "range 17", "reset world", "stop sessions" }));
    EXPECT_EQ(updateRangeState().desiredUpdateRange, kMaxUpdateRange);
    EXPECT_TRUE(updateRangeState().autoUpdateRange);
}

// ---- Web links -----------------------------------------------------------------------

TEST_F(ClientActions, OnlyWebLinksReachTheBrowserAsOneArgument)
{
    std::vector<std::string> opened;
    bool works = true;
    // installUrlOpener returns the opener it replaces, which is put back at the end; `works` sets
    // what this opener reports.
    UrlOpener previous = installUrlOpener([&](const std::string& url) {
        opened.push_back(url);
        return works;
    });
    // The https URL, including its space and quote, reaches the opener as one unchanged string. A
    // file scheme, text with a leading dash and a scheme with no host are refused before the
    // opener is called.
    EXPECT_TRUE(openUrlInBrowser("https://example.net/a b\"c"));
    EXPECT_FALSE(openUrlInBrowser("file:///etc/passwd"));
    EXPECT_FALSE(openUrlInBrowser("-x http://a"));
    EXPECT_FALSE(openUrlInBrowser("http://"));
    works = false;
    // The uppercase scheme is accepted and passed on, but the opener's failure makes the call
    // return false and shows the "Web browser not found!" box.
    EXPECT_FALSE(openUrlInBrowser("HTTP://example.net"));
    installUrlOpener(previous);
    EXPECT_EQ(opened, (std::vector<std::string> { "https://example.net/a b\"c", "HTTP://example.net" }));
    EXPECT_EQ(m_recorder.calls, (std::vector<std::string> { "box Web browser not found!" }));
}

TEST(ClientUtilities, VersionTextAndRandomBelow)
{
    EXPECT_STREQ(clientVersionString(), "5.0.1c");
    // With const char* arguments, EXPECT_EQ compares pointers, so every call must return the same
    // buffer.
    EXPECT_EQ(clientVersionString(), clientVersionString());
    for (int i = 0; i < 100; ++i) {
        int32_t value = randomBelow(7);
        EXPECT_GE(value, 0);
        EXPECT_LT(value, 7);
    }
    // A bound of 0 gives 0 rather than failing.
    EXPECT_EQ(randomBelow(0), 0);
}

} // namespace
