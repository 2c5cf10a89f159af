/*
 * Checks MainWindow against a headless platform window: the client size rule, clipboard pastes,
 * key routing to war mode, macros, gumps and the speech line, accelerators, full screen switches,
 * and each window message kind. Each test fills a WindowServices with lambdas that record what the
 * window asks of the game, builds a MainWindow over a HeadlessWindow, and then either calls
 * handleMessage and translateAccelerator directly or drains the window's queue as a main loop
 * does, translating before handling. The recorded calls, the pointer capture, queued Quit messages
 * and the window's size or full screen flag are then compared with each case's expected values.
 * Services are always filled before the MainWindow is built.
 */
#include "app/main_window.h"
#include "gump/entry_core.h"
#include "platform/headless/headless_window.h"
#include "platform/virtual_keys.h"
#include "windows/macro_files.h"

#include "support/sdl_chords.h"

#include <gtest/gtest.h>
#include <cstdio>
#include <string>
#include <vector>

namespace vk = platform::vk;
using platform::MessageKind;

namespace {

// One row of the client size rule: the requested size, whether resizing is allowed, and the size
// expected back for a 640x480 game size.
struct SizeCase {
    const char* name;
    bool allowResize;
    int32_t width, height;
    int32_t expectedWidth, expectedHeight;
};

class ClientSizeRule : public ::testing::TestWithParam<SizeCase> { };

// Width and height are passed in and out. For example, 901x611 rises to the next multiples of
// four, 904x612. 300x200 is raised to the 640x480 game size. With resizing off, any request gives
// back the game size.
TEST_P(ClientSizeRule, KeepsAtLeastTheGameSizeInMultiplesOfFour)
{
    const SizeCase& c = GetParam();
    int32_t width = c.width;
    int32_t height = c.height;
    applyClientSizeRule(c.allowResize, 640, 480, width, height);
    EXPECT_EQ(width, c.expectedWidth);
    EXPECT_EQ(height, c.expectedHeight);
}

// The name generator gives each instance its row's name, so a failure reads as
// Cases/ClientSizeRule.RoundedUp rather than an index.
INSTANTIATE_TEST_SUITE_P(Cases, ClientSizeRule,
    ::testing::Values(SizeCase { "RoundedUp", true, 901, 611, 904, 612 },
        SizeCase { "BelowGameSize", true, 300, 200, 640, 480 },
        SizeCase { "ExactMultiple", true, 1024, 768, 1024, 768 },
        SizeCase { "FixedSizeIgnoresRequest", false, 901, 611, 640, 480 }),
    [](const ::testing::TestParamInfo<SizeCase>& param) { return std::string(param.param.name); });

TEST(FixedSizeScreens, SmallScreensForbidResizing)
{
    // In these four rows the answer is true only where the screen's width and height equal the
    // named resolution.
    EXPECT_TRUE(screenForcesFixedSize(640, 480, "640x480"));
    EXPECT_TRUE(screenForcesFixedSize(800, 600, "800x600"));
    EXPECT_FALSE(screenForcesFixedSize(800, 600, "640x480"));
    EXPECT_FALSE(screenForcesFixedSize(1024, 768, "800x600"));
}

// expectedCount is how many UTF-16 units the target should receive once isPastedControl has
// removed the controls and the target's limit has cut the rest.
struct PasteCase {
    const char* name;
    bool focusedGump;
    bool singleLine;
    std::u16string clipboard;
    size_t expectedCount;
};

class Paste : public ::testing::TestWithParam<PasteCase> { };

TEST_P(Paste, GivesTheTargetAtMostItsLimit)
{
    // The expected text is the clipboard with every unit isPastedControl accepts erased, then cut
    // to expectedCount. So what arrives must be that prefix, in order, with nothing added.
    const PasteCase& c = GetParam();
    platform::HeadlessWindow window;
    std::u16string received;
    WindowServices services;
    services.hasFocusedGump = [&] { return c.focusedGump; };
    services.isFocusedGumpSingleLineEntry = [&] { return c.singleLine; };
    // Gump keys and speech characters both land in one string, so a row checks what arrived and
    // how much of it, not which of the two routes carried it.
    services.sendKeyToFocusedGump = [&](uint32_t code) { received.push_back(char16_t(code)); };
    services.speechChar = [&](uint32_t code) { received.push_back(char16_t(code)); };
    MainWindow main(window, services, {});
    window.setClipboardText(c.clipboard);
    main.pasteClipboardText();
    std::u16string text = c.clipboard;
    std::erase_if(text, isPastedControl);
    EXPECT_EQ(received.size(), c.expectedCount);
    EXPECT_EQ(received, text.substr(0, c.expectedCount));
}

// For the speech line, the cut falls at 240 units or at the first CR or LF. For a single-line
// entry, it falls at 80 or at CR. OtherGumpKeepsLines has 600 'c' + CR + 600 'd' = 1201 units, cut
// to 1000: 600 'c', the CR, then 399 'd'. The editor row shows that CR passes the filter: "line",
// CR, "next" gives 9 units after BS and ESC are removed. In the speech line row, a, ESC, b, BS, c,
// TAB, d, DEL, e leaves the five letters.
INSTANTIATE_TEST_SUITE_P(Cases, Paste,
    ::testing::Values(PasteCase { "SpeechLine300", false, false, std::u16string(300, u'a'), 240 },
        PasteCase { "SpeechLineStopsAtReturn", false, false, u"first\r\nsecond", 5 },
        PasteCase { "SpeechLineStopsAtLineFeed", false, false, u"first\nsecond", 5 },
        PasteCase { "SingleLineEntry", true, true, std::u16string(100, u'b'), 80 },
        PasteCase { "SingleLineEntryStopsAtReturn", true, true, u"name\rmore", 4 },
        PasteCase { "OtherGumpKeepsLines", true, false, std::u16string(600, u'c') + u"\r" + std::u16string(600, u'd'),
            1000 },
        PasteCase { "HighUnitPassedAsIs", false, false, u"\u00ff\u4e2d", 2 },
        // Escape, Backspace, Tab and the other controls would act as keys:
        // a paste leaves them out and only inserts.
        PasteCase { "ControlsLeftOutOfTheSpeechLine", false, false, u"a\x1b" u"b\x08" u"c\x09" u"d\x7f" u"e", 5 },
        PasteCase { "ControlsLeftOutOfAnEntry", true, true, u"\x1b" u"name\x09" u"pass", 8 },
        PasteCase { "ControlsLeftOutOfAnEditor", true, false, u"line\x08\r\x1b" u"next", 9 }),
    [](const ::testing::TestParamInfo<PasteCase>& param) { return std::string(param.param.name); });

TEST(Paste, NothingWhenTheClipboardHasNoText)
{
    // No clipboard text is set on this window, so a paste must reach no target at all.
    platform::HeadlessWindow window;
    int received = 0;
    WindowServices services;
    services.speechChar = [&](uint32_t) { ++received; };
    MainWindow main(window, services, {});
    main.pasteClipboardText();
    EXPECT_EQ(received, 0);
}

// Every KeyRouting test runs in the game. War mode is read from warOn, and setWarMode both records
// each request and applies it: -1 toggles, 1 turns it on, and anything else turns it off. A test
// sets its own services, then calls makeWindow, and only then calls key().
class KeyRouting : public ::testing::Test {
protected:
    KeyRouting()
    {
        services.isInGame = [] { return true; };
        services.isWarModeOnOrRequested = [this] { return warOn; };
        services.setWarMode = [this](int32_t mode) {
            warRequests.push_back(mode);
            warOn = mode == -1 ? !warOn : mode == 1;
        };
    }
    // Hands the message straight to handleMessage without translateAccelerator. The key data
    // defaults to 1 and the position is zero. Repeats are marked by OR-ing in kKeyDataWasDown.
    void key(MessageKind kind, uint16_t code, uint32_t data = 1)
    {
        main->handleMessage({ kind, code, data, 0, 0 });
    }
    void makeWindow(WindowSettings settings)
    {
        main = std::make_unique<MainWindow>(window, services, settings);
    }

    platform::HeadlessWindow window;
    WindowServices services;
    std::unique_ptr<MainWindow> main;
    bool warOn = false;
    std::vector<int32_t> warRequests;
};

// With holdTabForCombat, the first press asks for 1 and the two repeats ask for nothing. The
// release asks for 0, giving {1, 0}.
TEST_F(KeyRouting, HeldTabTurnsWarModeOnOnceAndOffAtRelease)
{
    WindowSettings settings;
    settings.holdTabForCombat = true;
    makeWindow(settings);
    key(MessageKind::KeyDown, vk::kTab);
    key(MessageKind::KeyDown, vk::kTab, 1 | platform::kKeyDataWasDown);
    key(MessageKind::KeyDown, vk::kTab, 1 | platform::kKeyDataWasDown);
    key(MessageKind::KeyUp, vk::kTab);
    EXPECT_EQ(warRequests, (std::vector<int32_t> { 1, 0 }));
}

// Without holdTabForCombat, each fresh press asks for a toggle (-1). The repeat and the release
// ask for nothing, so two presses give {-1, -1}.
TEST_F(KeyRouting, TabTogglesWarModeButNotOnRepeats)
{
    WindowSettings settings;
    settings.holdTabForCombat = false;
    makeWindow(settings);
    key(MessageKind::KeyDown, vk::kTab);
    key(MessageKind::KeyDown, vk::kTab, 1 | platform::kKeyDataWasDown);
    key(MessageKind::KeyUp, vk::kTab);
    key(MessageKind::KeyDown, vk::kTab);
    EXPECT_EQ(warRequests, (std::vector<int32_t> { -1, -1 }));
}

// The keys come as the keyboard makes them, the player's next key already
// queued behind the chord: the chord's macro runs, and the next key is typed.
TEST_F(KeyRouting, MacroKeyWinsOverTheSpeechLineAndLeavesTheNextKeyTyped)
{
    std::vector<uint16_t> macroKeys;
    int speechKeys = 0;
    std::u16string typed;
    // The Alt key itself starts no macro. Every other key is recorded, and a macro starts only
    // when the chord has Alt.
    services.startMacroForKey = [&](uint16_t k, bool, bool alt, bool) {
        if (k == vk::kAlt)
            return false;
        macroKeys.push_back(k);
        return alt;
    };
    // The comma expression adds one for each non-Alt key and always returns false, so the speech
    // line never claims a key here.
    services.speechKeyDown = [&](uint16_t k, uint32_t) { return speechKeys += k != vk::kAlt, false; };
    services.speechChar = [&](uint32_t code) { typed.push_back(char16_t(code)); };
    makeWindow({});
    // An X display reports the letter with a left Alt chord too.
    test::deliverStrokes(window, test::sdlChord(vk::letter('X'), test::sdl_mod::kLeftAlt, "x"));
    test::deliverStrokes(window, test::sdlChord(vk::letter('Y'), 0, "y"));
    // The queue is drained as the main loop does, translating each message before handling it.
    platform::WindowMessage message;
    while (window.peekMessage(message)) {
        main->translateAccelerator(message);
        main->handleMessage(message);
    }
    // Both letters are offered as macro keys, but only X came with Alt. So speechKeys counts only
    // Y, X's "x" character is dropped with its chord, and only "y" is typed. Alt must read as
    // released at the end.
    EXPECT_EQ(macroKeys, (std::vector<uint16_t> { vk::letter('X'), vk::letter('Y') }));
    EXPECT_EQ(speechKeys, 1);
    EXPECT_EQ(typed, u"y");
    EXPECT_FALSE(main->altHeld());
}

// Alt+Enter in the world goes full screen at the mode the settings name, and
// at 640x480 when the screen cannot show that mode.
TEST_F(KeyRouting, AltEnterTakesTheSettingsModeOr640x480WhenTheScreenRefusesIt)
{
    // A named full screen mode and the client size expected after Alt+Enter on a 1024x768 screen.
    // 800x600 fits and is taken. 1280x1024 exceeds the screen, so 640x480 is used.
    struct Row {
        const char* fullScreenRes;
        int32_t width;
        int32_t height;
    };
    window.setScreen(1024, 768, 16);
    makeWindow({});
    // Empty account parts give the plain title. Creating the window is needed before switching to
    // full screen.
    ASSERT_TRUE(main->create("", ""));
    for (const Row& row : { Row { "800x600", 800, 600 }, Row { "1280x1024", 640, 480 } }) {
        main->setFullScreenRes(row.fullScreenRes);
        // Alt is held on the window only while the accelerator is translated. leaveFullScreen at
        // the end of each row makes the next row start windowed.
        window.setKeyHeld(vk::kAlt, true);
        main->translateAccelerator({ MessageKind::SysKeyDown, vk::kReturn, 1, 0, 0 });
        window.setKeyHeld(vk::kAlt, false);
        EXPECT_TRUE(window.fullScreen()) << row.fullScreenRes;
        int32_t width = 0;
        int32_t height = 0;
        window.clientSize(width, height);
        EXPECT_EQ(width, row.width) << row.fullScreenRes;
        EXPECT_EQ(height, row.height) << row.fullScreenRes;
        main->leaveFullScreen();
    }
}

// With a gump focused, the Left key-down reaches the gump as GumpKey::kLeft. The 'A' key-down
// sends nothing, and only its character 'a' does. Escape (27) cancels targeting once; since
// cancelTargeting returns true, Escape does not reach the gump.
TEST_F(KeyRouting, FocusedGumpGetsNavigationKeysOffsetAndEscapeCancelsTargetFirst)
{
    std::vector<uint32_t> gumpKeys;
    int cancels = 0;
    services.hasFocusedGump = [] { return true; };
    services.sendKeyToFocusedGump = [&](uint32_t code) { gumpKeys.push_back(code); };
    services.cancelTargeting = [&] { return ++cancels, true; };
    makeWindow({});
    key(MessageKind::KeyDown, vk::kLeft);
    key(MessageKind::KeyDown, vk::letter('A'));
    key(MessageKind::Char, 27);
    key(MessageKind::Char, 'a');
    EXPECT_EQ(gumpKeys, (std::vector<uint32_t> { GumpKey::kLeft, 'a' }));
    EXPECT_EQ(cancels, 1);
}

// A character message carries one UTF-16 unit: a larger code is no
// character, and cutting it would make Enter, Tab or Escape of it.
TEST_F(KeyRouting, ACharacterCodeBeyondAUnitIsDroppedNotCut)
{
    std::vector<uint32_t> typed;
    int prompts = 0;
    services.speechChar = [&](uint32_t code) { typed.push_back(code); };
    services.answerPendingPrompt = [&] { return ++prompts, true; };
    makeWindow({});
    // The low 16 bits of the first three codes are CR, Tab and Escape. All three are dropped
    // whole, so no prompt is answered. Only 0x010D, which fits one unit, is typed.
    for (uint32_t code : { 0x1000Du, 0x10009u, 0x1001Bu, uint32_t(u'\u010D') })
        main->handleMessage({ MessageKind::Char, code, 0, 0, 0 });
    EXPECT_EQ(typed, (std::vector<uint32_t> { 0x010D }));
    EXPECT_EQ(prompts, 0);
}

TEST_F(KeyRouting, AcceleratorRunsItsCommand)
{
    std::vector<uint16_t> commands;
    services.runCommand = [&](uint16_t id) { commands.push_back(id); };
    makeWindow({});
    // Alt+O runs the options command once, and its repeat runs nothing. Alt+Return runs no command
    // but switches to full screen, which both the window and MainWindow report.
    window.setKeyHeld(vk::kAlt, true);
    main->translateAccelerator({ MessageKind::SysKeyDown, vk::letter('O'), 1, 0, 0 });
    main->translateAccelerator({ MessageKind::SysKeyDown, vk::letter('O'), 1 | platform::kKeyDataWasDown, 0, 0 });
    main->translateAccelerator({ MessageKind::SysKeyDown, vk::kReturn, 1, 0, 0 });
    EXPECT_EQ(commands, (std::vector<uint16_t> { command::kOptions }));
    EXPECT_TRUE(main->fullScreenActive());
    EXPECT_TRUE(window.fullScreen());
}

TEST_F(KeyRouting, ControlQClosesTheWindowOutOfTheGameButPlainQIsJustAKey)
{
    // Out of the game, with every key accepted by the speech line. The first drain handles what
    // create queued, so the later checks see only what the Q presses cause.
    services.isInGame = [] { return false; };
    std::vector<uint16_t> speechKeys;
    services.speechKeyDown = [&](uint16_t key, uint32_t) {
        speechKeys.push_back(key);
        return true;
    };
    makeWindow({});
    ASSERT_TRUE(main->create("", ""));
    platform::WindowMessage queued;
    while (window.peekMessage(queued))
        main->handleMessage(queued);

    // Plain Q is only translated here, never handled, so it queues nothing and never reaches
    // speechKeyDown.
    main->translateAccelerator({ MessageKind::KeyDown, vk::letter('Q'), 1, 0, 0 });
    EXPECT_FALSE(window.peekMessage(queued)) << "Q alone runs no command";
    window.setKeyHeld(vk::kControl, true);
    platform::WindowMessage controlQ { MessageKind::KeyDown, vk::letter('Q'), 1, 0, 0 };
    // Ctrl+Q is both translated and handled. The follow-up messages it queues are handled in turn
    // until the window is gone and a Quit was seen. The single recorded Q comes from this
    // handleMessage.
    main->translateAccelerator(controlQ);
    main->handleMessage(controlQ);
    bool sawQuit = false;
    while (window.peekMessage(queued)) {
        sawQuit |= queued.kind == MessageKind::Quit;
        main->handleMessage(queued);
    }
    EXPECT_FALSE(window.exists());
    EXPECT_TRUE(sawQuit);
    EXPECT_EQ(speechKeys, (std::vector<uint16_t> { vk::letter('Q') })) << "the key still reaches the speech line";
}

// A size of 901x611 becomes 904x612 for the client and the back buffer. A close in the game only
// asks the game to quit and keeps the window. A close out of the game destroys it. Only the
// Destroy that follows is handed back, and it must set quitRequested and leave a Quit with code 0
// in the queue.
TEST(MainWindowMessages, SizeCloseAndDestroy)
{
    platform::HeadlessWindow window;
    std::vector<std::pair<int32_t, int32_t>> buffers;
    int quitGames = 0;
    bool inGame = true;
    WindowServices services;
    services.recreateBackBuffer = [&](int32_t w, int32_t h) { buffers.emplace_back(w, h); };
    services.isInGame = [&] { return inGame; };
    services.quitGame = [&] { ++quitGames; };
    MainWindow main(window, services, {});
    ASSERT_TRUE(main.create("", ""));
    EXPECT_EQ(window.title(), u"Vardun Online");
    main.setWindowTitle("account");
    // setWindowTitle appends " - " and the given name to the game's title.
    EXPECT_EQ(window.title(), u"Vardun Online - account");

    main.handleMessage({ MessageKind::Size, 0, 0, 901, 611 });
    EXPECT_EQ(main.clientWidth(), 904);
    EXPECT_EQ(main.clientHeight(), 612);
    EXPECT_EQ(buffers.back(), std::make_pair(904, 612));

    main.handleMessage({ MessageKind::Close, 0, 0, 0, 0 });
    EXPECT_EQ(quitGames, 1);
    EXPECT_TRUE(window.exists());

    inGame = false;
    main.handleMessage({ MessageKind::Close, 0, 0, 0, 0 });
    EXPECT_FALSE(window.exists());
    platform::WindowMessage message;
    bool sawQuit = false;
    while (window.peekMessage(message)) {
        if (message.kind == MessageKind::Destroy)
            main.handleMessage(message);
        sawQuit |= message.kind == MessageKind::Quit && message.code == 0;
    }
    EXPECT_TRUE(main.quitRequested());
    EXPECT_TRUE(sawQuit);
}

// A paint means the window lost its contents: the whole picture again. A
// timer (the pointer's) asks only for what changed.
TEST(MainWindowMessages, PaintRepaintsWholeAndTimerPresentsChanges)
{
    platform::HeadlessWindow window;
    int repaints = 0;
    int changes = 0;
    WindowServices services;
    services.repaint = [&] { ++repaints; };
    services.presentChanges = [&] { ++changes; };
    MainWindow main(window, services, {});
    // A timer with code 1 only presents changes. A paint only repaints the whole picture. Neither
    // calls the other.
    main.handleMessage({ MessageKind::Timer, 1, 0, 0, 0 });
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(repaints, 0);
    main.handleMessage({ MessageKind::Paint, 0, 0, 0, 0 });
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(repaints, 1);
}

TEST(MainWindowMessages, ButtonsCaptureThePointerAndPassSigned16BitPositions)
{
    platform::HeadlessWindow window;
    std::vector<std::string> calls;
    // Builds a button callback that logs its label and the position as "label x,y".
    auto recorder = [&calls](const char* what) {
        return [&calls, what](int32_t x, int32_t y) {
            calls.push_back(std::string(what) + " " + std::to_string(x) + "," + std::to_string(y));
        };
    };
    WindowServices services;
    services.leftButtonDown = recorder("leftDown");
    services.leftButtonUp = recorder("leftUp");
    services.rightButtonDown = recorder("rightDown");
    MainWindow main(window, services, {});
    ASSERT_TRUE(main.create("", ""));

    main.handleMessage({ MessageKind::LeftButtonDown, 0, 0, 10, 20 });
    EXPECT_TRUE(window.captured());
    // A pointer dragged off the window's left or top edge reads negative.
    main.handleMessage({ MessageKind::LeftButtonUp, 0, 0, 0xFFFD, 0x10005 });
    EXPECT_FALSE(window.captured());
    main.handleMessage({ MessageKind::RightButtonDown, 0, 0, 1, 2 });
    EXPECT_TRUE(window.captured());
    // A release nobody listens for still gives the pointer back.
    main.handleMessage({ MessageKind::RightButtonUp, 0, 0, 1, 2 });
    EXPECT_FALSE(window.captured());
    EXPECT_EQ(calls, (std::vector<std::string> { "leftDown 10,20", "leftUp -3,5", "rightDown 1,2" }));
}

// The title names the account and last name only when both are non-empty. With an empty last name,
// the plain title is kept.
TEST(MainWindowMessages, TitleNamesTheAccountOnlyWhenBothPartsAreGiven)
{
    platform::HeadlessWindow first;
    MainWindow withAccount(first, {}, {});
    ASSERT_TRUE(withAccount.create("acct", "Smith"));
    EXPECT_EQ(first.title(), u"Vardun Online - acct Smith");
    platform::HeadlessWindow second;
    MainWindow withoutLastName(second, {}, {});
    ASSERT_TRUE(withoutLastName.create("acct", ""));
    EXPECT_EQ(second.title(), u"Vardun Online");
}

TEST(MainWindowMessages, DisplayModeSwitchesKeepTheWindowedSizeAndTheSetting)
{
    platform::HeadlessWindow window;
    std::vector<bool> saved;
    int invalidations = 0;
    WindowServices services;
    services.saveFullScreenSetting = [&](bool on) { saved.push_back(on); };
    services.invalidateWholeScreen = [&] { ++invalidations; };
    MainWindow main(window, services, {});
    main.create("", "");
    // The window is 800x600 before the switch, and the game view is offset by (8, 4).
    main.handleMessage({ MessageKind::Size, 0, 0, 800, 600 });
    main.setGameViewOffset(8, 4);
    // Going full screen resets the game view's x offset to 0.
    main.setDisplayMode(true);
    EXPECT_TRUE(window.fullScreen());
    EXPECT_EQ(main.gameViewOffsetX(), 0);
    // A size message while in full screen must not replace the remembered windowed size.
    main.handleMessage({ MessageKind::Size, 0, 0, 1280, 1024 });
    main.setDisplayMode(true); // already full screen: nothing
    // Leaving full screen restores 800x600. Only the two real switches save the setting ({true,
    // false}) and invalidate the screen (2), so the repeated setDisplayMode(true) did neither.
    main.leaveFullScreen();
    EXPECT_FALSE(window.fullScreen());
    int32_t width = 0;
    int32_t height = 0;
    window.clientSize(width, height);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);
    EXPECT_EQ(saved, (std::vector<bool> { true, false }));
    EXPECT_EQ(invalidations, 2);
}

TEST(MainWindowMessages, SystemCursorHiddenOnlyOverTheClientArea)
{
    platform::HeadlessWindow window;
    MainWindow main(window, {}, {});
    main.create("", "");
    main.handleMessage({ MessageKind::Size, 0, 0, 640, 480 });
    // At (10, 10), inside the 640x480 client area, the system cursor is hidden. At x = 700, past
    // the 640 width, it shows again.
    window.setCursor(10, 10);
    main.updateSystemCursor();
    EXPECT_FALSE(window.systemCursorShown());
    window.setCursor(700, 10);
    main.updateSystemCursor();
    EXPECT_TRUE(window.systemCursorShown());
}

// A key the options' key entry takes, or a left-Alt chord that starts a
// macro, is not typed: the characters it made go with it, and only those.
// Every key a macro file can name, taken both ways, with the player's next
// keys ("hi") already queued behind it as fast typing leaves them.
namespace key_taken {

// Which of the two ways takes the key: the options' key entry capturing it, or a left-Alt chord
// starting its macro.
enum class Taker : uint8_t { KeyEntry, AltMacro };

struct TakenKey {
    std::string name;
    Taker taker;
    uint16_t key;
};

// Walks every scan code from 1 up to kKeyNameCount and maps each to a virtual key. It skips 0,
// Shift, Control, Alt and keys sdlKeyFor cannot deliver. It skips a key already listed, since
// several scan codes can map to one key. Each remaining key yields two rows named after its code
// in at least two hex digits, for example key 0x41 gives KeyEntry_41 and AltMacro_41.
std::vector<TakenKey> takenKeys()
{
    std::vector<TakenKey> keys;
    for (int32_t scan = 1; scan < macro::kKeyNameCount; ++scan) {
        const uint16_t key = macro::virtualKeyForScanCode(scan);
        if (!key || key == vk::kShift || key == vk::kControl || key == vk::kAlt || test::sdlKeyFor(key) == 0)
            continue;
        bool seen = false;
        for (const TakenKey& taken : keys)
            seen = seen || taken.key == key;
        if (seen)
            continue;
        char code[8];
        std::snprintf(code, sizeof code, "%02X", unsigned(key));
        keys.push_back({ std::string("KeyEntry_") + code, Taker::KeyEntry, key });
        keys.push_back({ std::string("AltMacro_") + code, Taker::AltMacro, key });
    }
    return keys;
}

// Lets gtest print a row by its name rather than as raw bytes.
void PrintTo(const TakenKey& row, std::ostream* out) { *out << row.name; }

class KeyTakenWithTypingQueuedBehind : public ::testing::TestWithParam<TakenKey> { };

TEST_P(KeyTakenWithTypingQueuedBehind, DropsOnlyTheTakenKeysCharacters)
{
    const TakenKey& row = GetParam();
    platform::HeadlessWindow window;
    WindowServices services;
    // Capture starts on only for KeyEntry rows. notifyKeyCaptured turns it off, so only the first
    // key is taken and the queued h and i reach the speech line.
    bool capturing = row.taker == Taker::KeyEntry;
    int32_t taken = 0;
    std::u16string typed;
    services.isInGame = [] { return true; };
    services.isKeyCaptureEntryFocused = [&] { return capturing; };
    services.notifyKeyCaptured = [&] {
        capturing = false;
        ++taken;
    };
    // A macro starts only for the row's own key with Alt alone. A queued letter or any other
    // modifier mix starts nothing.
    services.startMacroForKey = [&](uint16_t key, bool control, bool alt, bool shift) {
        if (key != row.key || !alt || control || shift)
            return false;
        ++taken;
        return true;
    };
    services.speechChar = [&](uint32_t code) { typed.push_back(char16_t(code)); };
    MainWindow main(window, services, WindowSettings {});
    // The key's own character, as the display reports it (with a left Alt
    // too); none for the keys that type none.
    const int32_t own = test::sdlKeyFor(row.key);
    // Only printable ASCII, 0x20 to 0x7E, gets a one-character text. Other keys are delivered with
    // no text (nullptr).
    const std::string text = own >= 0x20 && own < 0x7F ? std::string(1, char(own)) : std::string();
    test::deliverStrokes(window,
        test::sdlChord(row.key, row.taker == Taker::AltMacro ? test::sdl_mod::kLeftAlt : 0,
            text.empty() ? nullptr : text.c_str()));
    test::deliverStrokes(window, test::sdlChord(vk::letter('H'), 0, "h"));
    test::deliverStrokes(window, test::sdlChord(vk::letter('I'), 0, "i"));
    platform::WindowMessage message;
    while (window.peekMessage(message)) {
        main.translateAccelerator(message);
        main.handleMessage(message);
    }
    // Exactly one taker must claim the key. Its own character must be dropped, while the queued
    // "hi" is still typed.
    EXPECT_EQ(taken, 1);
    if (row.taker == Taker::KeyEntry) {
        EXPECT_EQ(main.lastCapturedKey(), row.key);
    }
    EXPECT_EQ(typed, u"hi");
}

INSTANTIATE_TEST_SUITE_P(MacroFileKeys, KeyTakenWithTypingQueuedBehind, ::testing::ValuesIn(takenKeys()),
    [](const ::testing::TestParamInfo<TakenKey>& param) { return param.param.name; });

} // namespace key_taken

} // namespace

namespace {

// The main window's messages row by row: each posted to the window's queue
// and handled as the main loop handles it, in the game, with every service
// recording what it was asked: the row's handling and nothing else.
struct WindowMessageRow {
    // handled lists the service calls expected from this one message. It may also contain
    // "captured" if the pointer stays captured and "quit posted" if a Quit is left queued.
    const char* name;
    platform::WindowMessage message;
    std::vector<std::string> handled;
};

void PrintTo(const WindowMessageRow& row, std::ostream* out) { *out << row.name; }

class WindowMessageRows : public testing::TestWithParam<WindowMessageRow> { };

TEST_P(WindowMessageRows, AreHandledAsTheirRowSays)
{
    const WindowMessageRow& row = GetParam();
    std::vector<std::string> log;
    auto note = [&log](std::string what) { log.push_back(std::move(what)); };
    auto at = [note](const char* what) {
        return [note, what](int32_t x, int32_t y) {
            note(std::string(what) + " " + std::to_string(x) + "," + std::to_string(y));
        };
    };
    // Every service appends to log. War mode reads as on and no gump is focused, so key-ups and
    // characters go to war mode, names and the speech line.
    WindowServices services;
    services.isInGame = [] { return true; };
    services.isWarModeOnOrRequested = [] { return true; };
    services.setWarMode = [note](int32_t mode) { note("setWarMode " + std::to_string(mode)); };
    services.showAllNames = [note](bool on) { note(on ? "showAllNames on" : "showAllNames off"); };
    services.hasFocusedGump = [] { return false; };
    services.speechKeyDown = [note](uint16_t key, uint32_t) {
        note("speechKey " + std::to_string(key));
        return true;
    };
    services.speechChar = [note](uint32_t code) { note("speechChar " + std::to_string(code)); };
    services.onActivatedWhileTargeting = [note] { note("activatedWhileTargeting"); };
    services.desktopWrite = [note] { note("desktopWrite"); };
    services.quitGame = [note] { note("quitGame"); };
    services.recreateBackBuffer = at("recreateBackBuffer");
    services.repaint = [note] { note("repaint"); };
    services.presentChanges = [note] { note("presentChanges"); };
    services.redrawWholePicture = [note] { note("redrawWholePicture"); };
    services.startPointerTimer = [note] { note("startPointerTimer"); };
    services.leftButtonDown = at("leftDown");
    services.leftButtonUp = at("leftUp");
    services.rightButtonDown = at("rightDown");
    services.rightButtonUp = at("rightUp");
    services.runCommand = [note](uint16_t command) { note("runCommand " + std::to_string(command)); };
    services.musicNotify = [note](uint32_t code) { note("musicNotify " + std::to_string(code)); };
    platform::HeadlessWindow window;
    MainWindow main(window, services, {});
    ASSERT_TRUE(main.create("", ""));
    // The messages create queued are handled first and the log is cleared, so only the row's own
    // message is judged.
    platform::WindowMessage queued;
    while (window.peekMessage(queued))
        main.handleMessage(queued);
    log.clear();

    window.postMessage(row.message);
    ASSERT_TRUE(window.peekMessage(queued));
    main.handleMessage(queued);
    // What the handling posted in its turn (a resize's own size message) is
    // not the row's.
    bool quit = false;
    // What the handling queued is not handled, only scanned for a Quit.
    while (window.peekMessage(queued))
        quit |= queued.kind == MessageKind::Quit;
    if (window.captured())
        log.push_back("captured");
    if (quit)
        log.push_back("quit posted");
    EXPECT_EQ(log, row.handled);
}

TEST(MainWindowShown, HiddenDrawsNothingAndShownAgainRedrawsTheWholePicture)
{
    int redraws = 0;
    WindowServices services;
    services.redrawWholePicture = [&redraws] { ++redraws; };
    platform::HeadlessWindow window;
    MainWindow main(window, services, {});
    ASSERT_TRUE(main.create("", ""));
    EXPECT_TRUE(main.isShown());
    // Show with code 0 hides the window. A second hide while hidden draws nothing. Show with code
    // 1 shows it again and redraws the whole picture exactly once.
    main.handleMessage({ MessageKind::Show, 0, 0, 0, 0 });
    EXPECT_FALSE(main.isShown());
    main.handleMessage({ MessageKind::Show, 0, 0, 0, 0 });
    EXPECT_EQ(redraws, 0);
    main.handleMessage({ MessageKind::Show, 1, 0, 0, 0 });
    EXPECT_TRUE(main.isShown());
    EXPECT_EQ(redraws, 1);
}

// Destroy writes the desktop and posts Quit. Size 901x611 recreates the back buffer at 904x612.
// Activate with code 1 reaches the targeting hook, while code 0 and a show while shown do nothing.
// With war mode on, the Tab key-up asks for 0, and the Shift or Control key-up turns all names
// off. 0x00F3 is typed as 243. A button press also leaves the pointer captured, and 0xFFFD is read
// as -3.
INSTANTIATE_TEST_SUITE_P(MainWindow, WindowMessageRows,
    testing::Values(WindowMessageRow { "Create", { MessageKind::Create, 0, 0, 0, 0 }, { "startPointerTimer" } },
        WindowMessageRow { "Destroy", { MessageKind::Destroy, 0, 0, 0, 0 }, { "desktopWrite", "quit posted" } },
        WindowMessageRow { "Size", { MessageKind::Size, 0, 0, 901, 611 }, { "recreateBackBuffer 904,612" } },
        WindowMessageRow {
            "ActivateWhileTargeting", { MessageKind::Activate, 1, 0, 0, 0 }, { "activatedWhileTargeting" } },
        WindowMessageRow { "Deactivate", { MessageKind::Activate, 0, 0, 0, 0 }, {} },
        WindowMessageRow { "Paint", { MessageKind::Paint, 0, 0, 0, 0 }, { "repaint" } },
        WindowMessageRow { "ShowWhileShown", { MessageKind::Show, 1, 0, 0, 0 }, {} },
        WindowMessageRow { "Hide", { MessageKind::Show, 0, 0, 0, 0 }, {} },
        WindowMessageRow { "CloseInTheGame", { MessageKind::Close, 0, 0, 0, 0 }, { "quitGame" } },
        WindowMessageRow { "KeyUpTabEndsWarMode", { MessageKind::KeyUp, vk::kTab, 0, 0, 0 }, { "setWarMode 0" } },
        WindowMessageRow {
            "KeyUpShiftEndsAllNames", { MessageKind::KeyUp, vk::kShift, 0, 0, 0 }, { "showAllNames off" } },
        WindowMessageRow {
            "KeyUpControlEndsAllNames", { MessageKind::KeyUp, vk::kControl, 0, 0, 0 }, { "showAllNames off" } },
        WindowMessageRow { "KeyUpOtherKey", { MessageKind::KeyUp, vk::letter('A'), 0, 0, 0 }, {} },
        WindowMessageRow { "Char", { MessageKind::Char, 0x00F3, 0, 0, 0 }, { "speechChar 243" } },
        WindowMessageRow {
            "LeftButtonDown", { MessageKind::LeftButtonDown, 0, 0, 10, 20 }, { "leftDown 10,20", "captured" } },
        WindowMessageRow { "LeftButtonUp", { MessageKind::LeftButtonUp, 0, 0, 0xFFFD, 5 }, { "leftUp -3,5" } },
        WindowMessageRow {
            "RightButtonDown", { MessageKind::RightButtonDown, 0, 0, 7, 8 }, { "rightDown 7,8", "captured" } },
        WindowMessageRow { "RightButtonUp", { MessageKind::RightButtonUp, 0, 0, 7, 8 }, { "rightUp 7,8" } },
        WindowMessageRow { "MusicNotify", { MessageKind::MusicNotify, 5, 0, 0, 0 }, { "musicNotify 5" } }),
    [](const testing::TestParamInfo<WindowMessageRow>& row) { return std::string(row.param.name); });

} // namespace
