// The splash, the main menu with its login window, and the patch number.

#include "front_end_test_support.h"

#include "frontend/front_end_state.h"
#include "frontend/login_sequence.h"
#include "frontend/main_menu.h"
#include "frontend/splash_gump.h"
#include "gfx/gump_art.h"
#include "gump/button.h"
#include "gump/gump_manager.h"
#include "gump/input_control.h"
#include "gump/waiting_gump.h"
#include "net/game_connection.h"
#include "data/player_lists.h"
#include "protocol/login_state.h"
#include "support/png_writer.h"
#include "support/scoped_environment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>
#include <string>

namespace {

using front_end_test::Screens;

// Splash -------------------------------------------------------------------------

class Splash : public Screens { };

// A zero duration does not show the splash until time passes: the first update ends it and hands
// its picture number to the callback.
TEST_F(Splash, WithDurationZeroItEndsAtTheFirstUpdateAndPassesItsPicture)
{
    int32_t shown = -1;
    SplashGump* splash = showSplashGump(271, 0, [&shown](int32_t picture) { shown = picture; });
    ASSERT_NE(splash, nullptr);
    // While shown, the splash is the modal gump, so clicks and keys go nowhere else.
    EXPECT_EQ(gumpModal(), splash) << "nothing else takes the pointer";
    gumpManagerUpdate();
    EXPECT_EQ(shown, 271);
    // Ending removes the gump and gives up the modal slot.
    EXPECT_EQ(findGump("Splash gump"), nullptr);
    EXPECT_EQ(gumpModal(), nullptr);
}

TEST_F(Splash, ASecondSplashIsIgnored)
{
    int32_t calls = 0;
    ASSERT_NE(showSplashGump(271, 5000, [&calls](int32_t) { ++calls; }), nullptr);
    // While one splash is up, a second show returns null and its callback is never kept.
    EXPECT_EQ(showSplashGump(272, 5000, [&calls](int32_t) { ++calls; }), nullptr);
    clock.advance(5000);
    gumpManagerUpdate();
    // A second update checks that the first callback does not fire twice.
    gumpManagerUpdate();
    EXPECT_EQ(calls, 1);
}

TEST_F(Splash, ItsTimeRunsAcrossTheTickWrap)
{
    // The tick is 4096 ms short of wrapping. After 4999 ms it reads 0x387, yet the splash must
    // hold until the 5000th ms.
    clock.setTick(0xFFFFF000u);
    bool ended = false;
    showSplashGump(271, 5000, [&ended](int32_t) { ended = true; });
    clock.advance(4999);
    gumpManagerUpdate();
    EXPECT_FALSE(ended);
    clock.advance(1);
    gumpManagerUpdate();
    EXPECT_TRUE(ended);
}

TEST_F(Splash, ShowsItsPictureOnTheFrontEndScreenAndCannotBeClickedAway)
{
    SplashGump* splash = showSplashGump(271, 5000, nullptr);
    // Showing the splash set one game size, 640 by 480, a matching window rect, and no resizing.
    ASSERT_EQ(shell.gameSizes.size(), 1u);
    EXPECT_EQ(shell.gameSizes[0].width, 640);
    EXPECT_EQ(shell.gameSizes[0].height, 480);
    ASSERT_FALSE(shell.windowRects.empty());
    EXPECT_EQ(shell.windowRects.back(), (ScreenRect { 0, 0, 640, 480 }));
    EXPECT_FALSE(shell.allowResize);
    composeAll(false);
    // The picture itself, pixel by pixel.
    for (int32_t y = 0; y < 480; y += 7) {
        for (int32_t x = 0; x < 640; x += 5) {
            const uint16_t expected = getGumpArtPixel(271, x, y);
            // Only pixels where the art is non-zero are compared, sampled every 5 columns and
            // every 7 rows.
            if (expected != 0) {
                ASSERT_EQ(screenPixel(x, y), expected) << x << "," << y;
            }
        }
    }
    // Neither a press nor key 13 closes the splash; only its time does.
    splash->onLeftDown(10, 10);
    splash->onKey(13);
    EXPECT_EQ(findGump("Splash gump"), splash);
}

// Main menu ----------------------------------------------------------------------

class MainMenu : public Screens {
protected:
    MainMenuGump* open()
    {
        auto* menu = new MainMenuGump();
        gumpLink(menu, nullptr);
        return menu;
    }
    // The login window is reached through the front-end state, not through the menu gump.
    AcctLoginGump* login() { return rememberedWindow<AcctLoginGump>(frontEnd().loginWindow); }

    // A set, so the comparisons ignore the order of the buttons and any repeats.
    static std::set<int32_t> buttonTooltips(CGump* gump)
    {
        std::set<int32_t> tooltips;
        for (CGump* child = gump->firstChild(); child; child = child->next()) {
            if (child->is(GumpKind::Button))
                tooltips.insert(child->tooltipId());
        }
        return tooltips;
    }
};

TEST_F(MainMenu, TheMenuNeverHasTheIntroOrRatingsButtonTheLoginWindowHasTheIntro)
{
    // Under the C locale the desktop is not English, so the ratings button, which has no tooltip,
    // is absent from both.
    test::ScopedEnvironment language("LC_ALL", "C");
    MainMenuGump* menu = open();
    EXPECT_EQ(buttonTooltips(menu), (std::set<int32_t> { 100000, 100011, 100001, 100002, 100006 }));
    // The login window adds 100005 and 100008 to the menu's buttons.
    EXPECT_EQ(buttonTooltips(login()), (std::set<int32_t> { 100000, 100011, 100001, 100002, 100005, 100006, 100008 }));
}

// The button set row by row, in the table's order: each button's tooltip,
// place and art, on the login window of an English desktop (where every row's
// condition holds); the menu itself leaves out the rows its condition keeps
// for the login window.
TEST_F(MainMenu, EveryButtonOfTheSetStandsWhereItsRowSays)
{
    test::ScopedEnvironment language("LC_ALL", "en_US.UTF-8");
    struct Row {
        int32_t tooltip;
        int32_t x, y;
        int32_t up, down, hover;
        bool onTheMenu;
    };
    // The rows are in the order the buttons were added. onTheMenu marks the rows the menu itself
    // shows too.
    const Row rows[] = {
        { 100000, 14, 146, 5519, 5521, 5520, true },
        { 100011, 555, 4, 5513, 5515, 5514, true },
        { 100001, 14, 205, 5522, 5524, 5523, true },
        { 100002, 14, 354, 5525, 5527, 5526, true },
        { 100005, 14, 306, 5510, 5512, 5511, false },
        { 100006, 14, 330, 5507, 5509, 5508, true },
        { kNoTooltip, 50, 383, 9013, 9013, 9013, false },
    };
    MainMenuGump* menu = open();
    // The set's buttons of a window, in the order they were added.
    const auto setButtons = [](CGump* window) {
        std::vector<Button*> buttons;
        for (CGump* child = window->firstChild(); child; child = child->next()) {
            // 100008 is outside the table, so it is skipped.
            if (child->is(GumpKind::Button) && child->tooltipId() != 100008)
                buttons.push_back(static_cast<Button*>(child));
        }
        // The child list runs newest first, so reversing it gives the order in which the buttons
        // were added.
        std::reverse(buttons.begin(), buttons.end());
        return buttons;
    };
    const std::vector<Button*> onLogin = setButtons(login());
    // On an English desktop the login window has a button for every row.
    ASSERT_EQ(onLogin.size(), std::size(rows));
    std::vector<int32_t> menuTooltips;
    for (Button* button : setButtons(menu))
        menuTooltips.push_back(button->tooltipId());
    std::vector<int32_t> expectedOnMenu;
    for (size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        const Button& button = *onLogin[i];
        SCOPED_TRACE(row.tooltip);
        EXPECT_EQ(button.tooltipId(), row.tooltip);
        EXPECT_EQ(button.x(), row.x);
        EXPECT_EQ(button.y(), row.y);
        EXPECT_EQ(button.upArt(), row.up);
        EXPECT_EQ(button.downArt(), row.down);
        EXPECT_EQ(button.hoverArt(), row.hover);
        if (row.onTheMenu)
            expectedOnMenu.push_back(row.tooltip);
    }
    // The menu keeps the marked rows, in the same order.
    EXPECT_EQ(menuTooltips, expectedOnMenu);
}

TEST_F(MainMenu, TheRatingsButtonStandsOnlyOnAnEnglishDesktop)
{
    test::ScopedEnvironment language("LC_ALL", "en_US.UTF-8");
    open();
    // The ratings button carries no tooltip.
    EXPECT_TRUE(buttonTooltips(login()).count(kNoTooltip));
    // The first menu is closed so the next open builds a new login window under the German locale.
    closeGump(frontEnd().mainMenu.get());
    test::ScopedEnvironment german("LC_ALL", "de_DE.UTF-8");
    open();
    EXPECT_FALSE(buttonTooltips(login()).count(kNoTooltip));
}

TEST_F(MainMenu, TheArrowFlashesOnlyWhileBothEntriesHoldText)
{
    open();
    AcctLoginGump* window = login();
    ASSERT_NE(window, nullptr);
    // The arrow's flash art is updated only on a tick, so each change of text is followed by one.
    window->tick();
    EXPECT_EQ(window->arrow()->flashArt(), 0);
    window->setAccountText("tester");
    window->tick();
    EXPECT_EQ(window->arrow()->flashArt(), 0) << "the password is still empty";
    window->setPasswordText("secret");
    window->tick();
    EXPECT_EQ(window->arrow()->flashArt(), AcctLoginGump::kArrowFlashArt);
}

TEST_F(MainMenu, TheFocusStartsOnThePasswordAndTabTakesItAcross)
{
    open();
    AcctLoginGump* window = login();
    // Focus lands on the password with its text selected. Tab moves the focus and the selection
    // together, and a second Tab comes back.
    EXPECT_EQ(gumpFocus(), window->passwordEntry());
    EXPECT_TRUE(window->passwordEntry()->options.selected);
    window->onTab();
    EXPECT_EQ(gumpFocus(), window->accountEntry());
    EXPECT_TRUE(window->accountEntry()->options.selected);
    EXPECT_FALSE(window->passwordEntry()->options.selected);
    window->onTab();
    EXPECT_EQ(gumpFocus(), window->passwordEntry());
}

TEST_F(MainMenu, TheAccountNameComesBackButAForgottenPasswordDoesNot)
{
    // The session holds both values, but without the remember mark only the account name is shown
    // again.
    loginSession().accountName = "tester";
    loginSession().password = "secret";
    open();
    EXPECT_EQ(login()->accountText(), "tester");
    EXPECT_EQ(login()->passwordText(), "");
    // Without the remember mark nothing of a password stays in the file: the
    // account lines are left out altogether.
    const std::string settings = client.read("vo.cfg");
    EXPECT_EQ(settings.find("RememberAcctPW"), std::string::npos) << settings;
    EXPECT_EQ(settings.find("NumPassTries"), std::string::npos) << settings;
    EXPECT_EQ(settings.find("AcctPassword"), std::string::npos) << settings;
    EXPECT_EQ(settings.find("secret"), std::string::npos);
}

TEST_F(MainMenu, ARememberedPasswordIsOfferedOnceAndStoredOnlyScrambled)
{
    frontEnd().rememberPassword = true;
    loginSession().password = "secret";
    open();
    EXPECT_EQ(login()->passwordText(), "secret");
    // The test scrambles the same text with shiftScrambleText to find the line the file must hold.
    storeRememberedPassword(true, "secret");
    const std::string settings = client.read("vo.cfg");
    EXPECT_EQ(settings.find("secret"), std::string::npos) << settings;
    std::string stored = "secret";
    shiftScrambleText(stored);
    EXPECT_NE(settings.find("AcctPassword=" + stored), std::string::npos) << settings;
    EXPECT_NE(settings.find("RememberAcctPW=yes"), std::string::npos);
}

TEST_F(MainMenu, EscapeInTheLoginWindowBuildsAFreshMenuWithTheAccountName)
{
    MainMenuGump* first = open();
    // The handle goes false once the first menu gump is destroyed.
    GumpHandle firstHandle(first);
    login()->setAccountText("tester");
    loginSession().accountName = "tester";
    login()->onEscape();
    EXPECT_FALSE(firstHandle);
    ASSERT_NE(findGump("MainMenu gump"), nullptr);
    EXPECT_EQ(login()->accountText(), "tester");
}

TEST_F(MainMenu, WithoutALoginServerTheLoginEndsAtTheConnectMessage)
{
    open();
    login()->setAccountText("tester");
    login()->setPasswordText("secret");
    // Nothing in this fixture sets a login server, so the login ends at the connect message.
    login()->onEnter();
    EXPECT_EQ(messageText(), kConnectFailedText);
    EXPECT_FALSE(login()->isVisible()) << "hidden under the message";
    EXPECT_FALSE(loginSession().loginInProgress) << "the road ended at the message";
    // Cancelling the message shows the login window again.
    findMessage()->onCancel();
    EXPECT_TRUE(login()->isVisible());
}

TEST_F(MainMenu, TheScreenShowsItsArtAndTheLoginWindowsFrame)
{
    test::ScopedEnvironment language("LC_ALL", "C");
    open();
    composeAll(false);
    // The background where nothing covers it, and the frame's top-left piece.
    for (int32_t x = 150; x < 280; x += 3)
        ASSERT_EQ(screenPixel(x, 200), getGumpArtPixel(MainMenuGump::kBackgroundArt, x, 200)) << x;
    // The frame's top-left 16 by 16 piece sits at 128, 288 on the screen.
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 16; ++x)
            ASSERT_EQ(screenPixel(128 + x, 288 + y), getGumpArtPixel(AcctLoginGump::kFrameArt, x, y)) << x << "," << y;
    const std::vector<uint16_t> picture = screenPicture();
    test::writeSurfacePng(test::picturePath("front_end_main_menu.png"), picture.data(), 640, 480, 640);
    // The picture is written out for viewing, and its hash pins the whole screen.
    EXPECT_EQ(test::surfaceHash(picture.data(), 640, 480, 640), 0x4365da2b2bf16b94ull);
}

// Patch number -------------------------------------------------------------------

struct PatchCase {
    const char* name;
    const char* file; // null: no file
    int32_t patch;
};

class PatchNumber : public ::testing::TestWithParam<PatchCase> {
protected:
    // Each case gets its own client directory, so a file written by one case never reaches
    // another.
    fixture::ClientDirectory client;
};

TEST_P(PatchNumber, TheFirstKnownEditionLineGivesIt)
{
    // A null file leaves the directory without a "verinfo" file.
    if (GetParam().file)
        client.write("verinfo", GetParam().file);
    // readPatchNumber gives -1 when it finds no usable line.
    EXPECT_EQ(readPatchNumber(), GetParam().patch);
}

// Every edition prefix of the table, in its order, alone on the file's line
// with a number of its own.
INSTANTIATE_TEST_SUITE_P(EveryPrefix, PatchNumber,
    ::testing::Values(PatchCase { "WrBeta", "Win32_WR_BETA 101\n", 101 }, PatchCase { "Wr", "Win32_WR 102\n", 102 },
        PatchCase { "Jd", "Win32_JD 103\n", 103 }, PatchCase { "Dsk3d", "Win32_DSK3D 104\n", 104 },
        PatchCase { "Dsk2d", "Win32_DSK2D 105\n", 105 },
        PatchCase { "Rmn3dFanEvent", "Win32_RMN3D_FanEvent 106\n", 106 },
        PatchCase { "Rmn3d", "Win32_RMN3D 107\n", 107 },
        PatchCase { "Rmn2dFanEvent", "Win32_RMN2D_FanEvent 108\n", 108 },
        PatchCase { "Rmn2d", "Win32_RMN2D 109\n", 109 }, PatchCase { "Vogw", "Win32_VOGW 110\n", 110 },
        PatchCase { "Cobalt", "Win32_VO_Cobalt 111\n", 111 },
        PatchCase { "Client555", "Win32_client_555 112\n", 112 }),
    [](const ::testing::TestParamInfo<PatchCase>& param) { return std::string(param.param.name); });

// A line starting with "Win32_RMN3D_FanEvent" gives 7 only if the longer prefix is tried before
// "Win32_RMN3D". The first known line wins, so "UnknownLinesSkipped" gives 12, not 4, and extra
// spaces before the number are allowed.
INSTANTIATE_TEST_SUITE_P(Cases, PatchNumber,
    ::testing::Values(PatchCase { "FanEventBeforeItsShorterName", "Win32_RMN3D_FanEvent 7\n", 7 },
        PatchCase { "BetaBeforeItsShorterName", "Win32_WR_BETA 3\n", 3 }, PatchCase { "Plain", "Win32_WR 5\n", 5 },
        PatchCase { "NoNumber", "Win32_DSK3D x\n", -1 }, PatchCase { "NoFile", nullptr, -1 },
        PatchCase { "UnknownLinesSkipped", "hello\r\nWin32_VOGW   12\r\nWin32_WR 4\r\n", 12 },
        PatchCase { "OnlyUnknownLines", "Win64_WR 5\n\n", -1 }, PatchCase { "Empty", "", -1 },
        // CR, LF and CR LF each end one line, whatever system wrote the file.
        PatchCase { "CarriageReturnsEndLines", "hello\rWin32_VOGW 12\r", 12 },
        PatchCase { "LineFeedsEndLines", "hello\nWin32_VOGW 12\n", 12 },
        PatchCase { "CarriageReturnLineFeedsEndLines", "hello\r\nWin32_VOGW 12\r\n", 12 }),
    [](const ::testing::TestParamInfo<PatchCase>& param) { return std::string(param.param.name); });

TEST(VersionLine, NamesThePatchOrSaysItIsUnknown)
{
    EXPECT_EQ(versionLine("5.0.1c", 7), "VO Version 5.0.1c (Patch 7)");
    // A patch of -1 is written as "Unknown".
    EXPECT_EQ(versionLine("5.0.1c", -1), "VO Version 5.0.1c (Patch Unknown)");
}

} // namespace
