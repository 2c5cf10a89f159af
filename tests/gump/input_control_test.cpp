// The text entries: key sequences against the caret, scroll, limits and
// notifications; the click state machine on a fake clock; the mobile pick;
// and the faces they draw.
#include "gump_test_support.h"

#include "data/client_services.h"
#include "data/targeting.h"
#include "gump/input_control.h"
#include "gump/unicode_input_control.h"
#include "text/ascii_font.h"
#include "fixtures/hue_writer.h"
#include "support/recording_notices.h"
#include "text/text_canvas.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

namespace {

using gump_test::Desktop;
using gump_test::PageGump;

// A window that counts what its entry tells it.
class EntryWindow : public PageGump {
public:
    // Sets the window at (50, 50), 400 by 200. Each entry a test links under it reports to the
    // overrides below.
    EntryWindow()
        : PageGump(50, 50, 400, 200, 0x0001)
    {
    }
    // Each override only counts its event. A test then reads how often the entry reported each
    // kind; the key table checks `changes` against expectedChanges.
    void onControlChanged(CGump*) override { ++changes; }
    void onControlPressed(CGump*) override { ++presses; }
    void onControlReleased(CGump*) override { ++releases; }
    void onControlActivated(CGump*) override { ++activations; }
    void onTab() override { ++tabs; }
    void onEnter() override { ++enters; }
    void onEscape() override { ++escapes; }

    // The counters start at zero in every test, because each fixture builds a fresh window.
    int32_t changes = 0;
    int32_t presses = 0;
    int32_t releases = 0;
    int32_t activations = 0;
    int32_t tabs = 0;
    int32_t enters = 0;
    int32_t escapes = 0;
};

// Gives every test a fresh top-level EntryWindow, linked with no parent, on the shared Desktop.
class Entries : public Desktop {
protected:
    Entries()
    {
        window = new EntryWindow;
        gumpLink(window, nullptr);
    }

    // Links the entry under the window and focuses it, then returns the same pointer. The focused
    // entry is the one that draws its caret, which LosingTheFocusRedrawsWithoutTheCaret depends
    // on.
    template <typename Entry>
    Entry* add(Entry* entry)
    {
        gumpLink(entry, window);
        gumpSetFocus(entry);
        return entry;
    }

    // A number entry that picks a mobile on a double click.
    InputControl* pickingEntry()
    {
        // Builds the same number mode (1) the key table uses, with a limit of 50. Unlike add, it
        // leaves the focus where it was.
        auto* entry = new InputControl(10, 10, EntrySize { 200, 20, false }, 1, 50, 0, 0, false, false);
        entry->options.pickMobile = true;
        gumpLink(entry, window);
        return entry;
    }

    EntryWindow* window;
};

// One key-sequence case: an entry (mode, limit, width, flags), its text, caret
// and first shown character before, the keys, and what must follow.
struct KeyCase {
    // The instantiation turns this into the test's name, so gtest needs it to be unique and made
    // only of letters, digits and underscores.
    const char* name;
    int32_t mode = 0;
    int32_t maxLength = 100;
    int32_t width = 300;
    // When empty, the test never calls it and the options stay as constructed.
    std::function<void(EntryOptions&)> flags {};
    std::string text {};
    int32_t value = 0;
    // The -1 means setCaret is skipped, so the caret stays wherever construction and setNarrowText
    // left it.
    int32_t caret = -1; // -1: as constructed
    int32_t firstShown = 0;
    std::vector<uint32_t> keys {};
    std::string expectedText {};
    int32_t expectedValue = 0;
    int32_t expectedCaret = 0;
    int32_t expectedFirstShown = 0;
    // Counts onControlChanged reports. A refused or ignored key adds nothing, so this is often
    // smaller than the number of keys.
    int32_t expectedChanges = 0;
};

class EntryKeys : public Entries, public testing::WithParamInterface<KeyCase> { };

// The setup order is text, value, caret, then first shown. All keys are fed to onKey, and then
// text, value, caret, scroll position and reports are compared at once.
TEST_P(EntryKeys, FollowTheKeyTable)
{
    const KeyCase& c = GetParam();
    // The entry is focused through add. The key cases rely on that, since the caret-based scroll
    // expectations assume a focused entry.
    auto* entry = add(new InputControl(10, 10, EntrySize { c.width, 20, false }, c.mode, c.maxLength, 0, 0, true, false));
    if (c.flags)
        c.flags(entry->options);
    entry->setNarrowText(c.text);
    entry->setValue(c.value);
    if (c.caret >= 0)
        entry->setCaret(c.caret);
    entry->setFirstShown(c.firstShown);
    for (uint32_t key : c.keys)
        entry->onKey(key);
    EXPECT_EQ(entry->narrowText(), c.expectedText);
    EXPECT_EQ(entry->value(), c.expectedValue);
    EXPECT_EQ(entry->caret(), c.expectedCaret);
    EXPECT_EQ(entry->firstShown(), c.expectedFirstShown);
    EXPECT_EQ(window->changes, c.expectedChanges);
}

// Each character of the string becomes one key code, in order.
std::vector<uint32_t> typedKeys(const std::string& text) { return std::vector<uint32_t>(text.begin(), text.end()); }

// Makes `count` copies of one key, such as four backspaces.
std::vector<uint32_t> times(uint32_t key, int count) { return std::vector<uint32_t>(size_t(count), key); }

// Takes `a` by value and appends `b` to it, so `typedKeys(...) + times(...)` builds a key list
// without changing either operand.
std::vector<uint32_t> operator+(std::vector<uint32_t> a, const std::vector<uint32_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

using namespace GumpKey;

// Reports follow only the keys that alter the content. In NumberTakesDigitsOnly, "4a-2" changes
// the value twice, giving 4 and then 42. In NumberLimitWithoutOverflow, nine 9s make 999999999
// with nine reports, and the tenth would pass 0x7FFFFFFF. MaxLength183Takes183 refuses the 184th
// 'a'. A limit of 500 still stops at 183 characters. LeftFrom20Shows12 shows that moving the caret
// left of the first shown character pulls the view back eight, from 20 to 12.
// LeftFrom5ShowsTheStart clamps that at 0.
const KeyCase kKeyCases[] = {
    { .name = "NumberUpToItsLimit",
        .mode = 1,
        .maxLength = 100,
        .keys = typedKeys("1000"),
        .expectedValue = 100,
        .expectedCaret = 4,
        .expectedChanges = 3 },
    { .name = "NumberBackspacesToZeroThenIgnored",
        .mode = 1,
        .maxLength = 100,
        .keys = typedKeys("100") + times(kBackspace, 4),
        .expectedValue = 0,
        .expectedCaret = 1,
        .expectedChanges = 6 },
    { .name = "NumberTakesDigitsOnly",
        .mode = 1,
        .maxLength = 1000,
        .keys = typedKeys("4a-2"),
        .expectedValue = 42,
        .expectedCaret = 3,
        .expectedChanges = 2 },
    // Computed in 64 bits: 9999999999 is past any int32 limit.
    { .name = "NumberLimitWithoutOverflow",
        .mode = 1,
        .maxLength = 0x7FFFFFFF,
        .keys = typedKeys("9999999999"),
        .expectedValue = 999999999,
        .expectedCaret = 10,
        .expectedChanges = 9 },
    { .name = "ShownNumberOnlyShortens",
        .mode = 3,
        .maxLength = 1000,
        .value = 123,
        .caret = 3,
        .keys = typedKeys("7") + std::vector<uint32_t> { kBackspace },
        .expectedValue = 12,
        .expectedCaret = 2,
        .expectedChanges = 1 },
    { .name = "TypeAtTheCaret",
        .text = "ac",
        .caret = 1,
        .keys = typedKeys("b"),
        .expectedText = "abc",
        .expectedCaret = 2,
        .expectedChanges = 1 },
    { .name = "MaxLength183Takes183",
        .maxLength = 183,
        .width = 2000,
        .keys = times('a', 184),
        .expectedText = std::string(183, 'a'),
        .expectedCaret = 183,
        .expectedChanges = 183 },
    { .name = "MaxLengthPastTheBufferIsCut",
        .maxLength = 500,
        .width = 2000,
        .keys = times('a', 190),
        .expectedText = std::string(183, 'a'),
        .expectedCaret = 183,
        .expectedChanges = 183 },
    { .name = "LimitOfThree",
        .maxLength = 3,
        .keys = typedKeys("abcd"),
        .expectedText = "abc",
        .expectedCaret = 3,
        .expectedChanges = 3 },
    { .name = "BackspaceRemovesBeforeTheCaret",
        .text = "abc",
        .caret = 2,
        .keys = { kBackspace },
        .expectedText = "ac",
        .expectedCaret = 1,
        .expectedChanges = 1 },
    // At the start there is nothing before the caret: nothing happens.
    { .name = "BackspaceAtCaretZero",
        .text = "abc",
        .caret = 3,
        .keys = { kHome, kBackspace, 'x' },
        .expectedText = "xabc",
        .expectedCaret = 1,
        .expectedChanges = 1 },
    { .name = "BackspaceOnEmptyText", .keys = { kBackspace, kDelete }, .expectedText = "", .expectedCaret = 0 },
    { .name = "DeleteRemovesAtTheCaret",
        .text = "abc",
        .caret = 0,
        .keys = { kDelete },
        .expectedText = "bc",
        .expectedCaret = 0,
        .expectedChanges = 1 },
    { .name = "DeleteAtTheEnd",
        .text = "abc",
        .caret = 3,
        .keys = { kDelete },
        .expectedText = "abc",
        .expectedCaret = 3 },
    { .name = "LeftFrom20Shows12",
        .text = std::string(30, 'a'),
        .caret = 20,
        .firstShown = 20,
        .keys = { kLeft },
        .expectedText = std::string(30, 'a'),
        .expectedCaret = 19,
        .expectedFirstShown = 12 },
    { .name = "LeftFrom5ShowsTheStart",
        .text = std::string(30, 'a'),
        .caret = 5,
        .firstShown = 5,
        .keys = { kLeft },
        .expectedText = std::string(30, 'a'),
        .expectedCaret = 4,
        .expectedFirstShown = 0 },
    { .name = "HomeAndEnd", .text = "abcd", .caret = 2, .keys = { kHome }, .expectedText = "abcd", .expectedCaret = 0 },
    // Width 40 shows four characters of 6 pixels before the view scrolls.
    { .name = "HomeShowsTheStartAgain",
        .width = 40,
        .text = "abcdefgh",
        .caret = 8,
        .firstShown = 4,
        .keys = { kHome },
        .expectedText = "abcdefgh",
        .expectedCaret = 0 },
    { .name = "EndScrollsToTheCaret",
        .width = 40,
        .text = "abcdefgh",
        .caret = 0,
        .keys = { kEnd },
        .expectedText = "abcdefgh",
        .expectedCaret = 8,
        .expectedFirstShown = 4 },
    { .name = "RightScrollsToTheCaret",
        .width = 40,
        .text = "abcdefgh",
        .caret = 5,
        .keys = { kRight },
        .expectedText = "abcdefgh",
        .expectedCaret = 6,
        .expectedFirstShown = 2 },
    { .name = "NumberEnd", .mode = 1, .value = 123, .caret = 1, .keys = { kEnd }, .expectedValue = 123, .expectedCaret = 3 },
    { .name = "RightStopsAtTheEnd",
        .text = "ab",
        .caret = 1,
        .keys = { kRight, kRight, kRight },
        .expectedText = "ab",
        .expectedCaret = 2 },
    { .name = "UpAndDownIgnored",
        .text = "ab",
        .caret = 1,
        .keys = { kUp, kDown },
        .expectedText = "ab",
        .expectedCaret = 1 },
    // In the combo mode only End moves the caret.
    { .name = "ComboModeMovesOnlyByEnd",
        .mode = 2,
        .text = "abc",
        .caret = 1,
        .keys = { kHome, kLeft, kRight },
        .expectedText = "abc",
        .expectedCaret = 1 },
    { .name = "ComboModeEnd",
        .mode = 2,
        .text = "abc",
        .caret = 1,
        .keys = { kEnd },
        .expectedText = "abc",
        .expectedCaret = 3 },
    { .name = "NameCharactersOnly",
        .flags = [](EntryOptions& o) { o.nameCharsOnly = true; },
        .keys = typedKeys("a!b- .'9#"),
        .expectedText = "ab- .'9",
        .expectedCaret = 7,
        .expectedChanges = 7 },
    { .name = "AlphanumericOnly",
        .flags = [](EntryOptions& o) { o.alphanumericOnly = true; },
        .keys = typedKeys("a b-9"),
        .expectedText = "ab9",
        .expectedCaret = 3,
        .expectedChanges = 3 },
    { .name = "GlyphlessCodesRefused",
        .keys = { 0x4E00, 1, 0x10FFFF, 'z' },
        .expectedText = "z",
        .expectedCaret = 1,
        .expectedChanges = 1 },
    { .name = "ReadOnlyTakesNothing",
        .flags = [](EntryOptions& o) { o.readOnly = true; },
        .text = "ab",
        .caret = 2,
        .keys = typedKeys("c") + std::vector<uint32_t> { kBackspace, kHome },
        .expectedText = "ab",
        .expectedCaret = 2 },
    // Width 40 leaves 34 pixels: "abcde" plus "_" (6 each) is 36, so the
    // fifth character is put in and at once taken back, with one report.
    { .name = "FitToWidthTakesBack",
        .width = 40,
        .flags = [](EntryOptions& o) { o.fitToWidth = true; },
        .keys = typedKeys("abcde"),
        .expectedText = "abcd",
        .expectedCaret = 4,
        .expectedChanges = 5 },
    // Without the fit rule the view scrolls to keep the caret in sight.
    { .name = "ScrollsToTheCaret",
        .width = 40,
        .keys = typedKeys("abcdefgh"),
        .expectedText = "abcdefgh",
        .expectedCaret = 8,
        .expectedFirstShown = 4,
        .expectedChanges = 8 },
};

// Names each instantiated case after its `name` field, so a failure reads as
// Keys/EntryKeys.FollowTheKeyTable/<name>.
INSTANTIATE_TEST_SUITE_P(Keys, EntryKeys, testing::ValuesIn(kKeyCases),
    [](const testing::TestParamInfo<KeyCase>& test) { return std::string(test.param.name); });

// Tab, Enter and Escape each reach the window's own handler exactly once, and none of them puts a
// character into the text.
TEST_F(Entries, TabEnterAndEscapeGoToTheWindow)
{
    auto* entry = add(new InputControl(0, 0, EntrySize { 100, 20, false }, 0, 10, 0, 0, true, false));
    entry->onKey(kTab);
    entry->onKey(kEnter);
    entry->onKey(kEscape);
    EXPECT_EQ(window->tabs, 1);
    EXPECT_EQ(window->enters, 1);
    EXPECT_EQ(window->escapes, 1);
    EXPECT_EQ(entry->narrowText(), "");
}

TEST_F(Entries, AWindowClosedByTheReportIsNotTouchedAgain)
{
    // Closes itself on the first change report. With fitToWidth on a 40-pixel entry, typing 'a'
    // reports while the key is still being handled.
    struct Closing : EntryWindow {
        void onControlChanged(CGump*) override { closeGump(this); }
    };
    auto* closing = new Closing;
    gumpLink(closing, nullptr);
    auto* entry = new InputControl(0, 0, EntrySize { 40, 20, false }, 0, 10, 0, 0, true, false);
    entry->options.fitToWidth = true;
    gumpLink(entry, closing);
    // The handle is taken before the key. Once closing the window has destroyed the entry, the
    // handle reads false, and onKey must not touch the entry after its report.
    GumpHandle handle(entry);
    entry->onKey('a');
    EXPECT_FALSE(handle);
}

TEST_F(Entries, APressPlacesTheCaretAndTakesTheFocus)
{
    // The entry is linked without add, so it starts unfocused. The press alone must give it the
    // focus.
    auto* entry = new InputControl(10, 10, EntrySize { 200, 20, false }, 0, 50, 0, 0, true, false);
    gumpLink(entry, window);
    entry->setNarrowText("abcdef");
    // Characters are 6 wide: x - 1 = 14 holds two of them.
    entry->onLeftDown(15, 5);
    EXPECT_EQ(gumpFocus(), entry);
    EXPECT_EQ(entry->caret(), 2);
    EXPECT_EQ(window->presses, 1);
    entry->onLeftUp(15, 5);
}

TEST_F(Entries, AComboEntryAsksForItsList)
{
    // Mode 2 with the last flag set is a combo entry. A press on it reports an activation, so the
    // window can show its list, and it leaves the focus unset.
    auto* entry = new InputControl(10, 10, EntrySize { 200, 20, false }, 2, 50, 0, 0, false, true);
    gumpLink(entry, window);
    entry->onLeftDown(5, 5);
    EXPECT_EQ(window->activations, 1);
    EXPECT_EQ(gumpFocus(), nullptr);
}

TEST_F(Entries, ClickStatesOnTheFakeClock)
{
    // Every time step below comes from the fixture's fake clock. The entry only looks at the
    // elapsed time when onHoverTick runs.
    auto* entry = new InputControl(10, 10, EntrySize { 200, 20, false }, 0, 50, 0, 0, true, false);
    gumpLink(entry, window);
    // Two presses within the double-click time: the second release is a double click.
    entry->onLeftDown(5, 5);
    EXPECT_EQ(entry->clickState(), 1);
    entry->onLeftUp(5, 5);
    clock.advance(200);
    // 200 ms is inside the double-click time, so this tick keeps the first click pending and the
    // next press counts as a second one.
    entry->onHoverTick();
    entry->onLeftDown(5, 5);
    EXPECT_EQ(entry->clickState(), 2);
    entry->onLeftUp(5, 5);
    // Only the release that completes the double click reaches onControlReleased. The first
    // click's release sent nothing.
    EXPECT_EQ(window->releases, 1);
    EXPECT_EQ(entry->clickState(), 0);
    // A single press that is let go: the state falls back after the time.
    entry->onLeftDown(5, 5);
    entry->onLeftUp(5, 5);
    clock.advance(kDoubleClickMs + 1);
    entry->onHoverTick();
    // After more than kDoubleClickMs, the tick drops the pending single click back to state 0
    // without sending a release report.
    EXPECT_EQ(entry->clickState(), 0);
    EXPECT_FALSE(entry->isLongPress());
    // A press held past the time is a long press: its release is no click.
    entry->onLeftDown(5, 5);
    clock.advance(kDoubleClickMs + 1);
    entry->onHoverTick();
    EXPECT_TRUE(entry->isLongPress());
    entry->onLeftUp(5, 5);
    // The long press's release adds no report, so the count is still the one from the double
    // click.
    EXPECT_EQ(window->releases, 1);
    EXPECT_FALSE(entry->isLongPress());
    // Leaving the entry forgets a first click.
    entry->onLeftDown(5, 5);
    // Leaving the entry between clicks resets the state. A press after re-entering would start
    // again as a first click.
    entry->onMouseLeave();
    EXPECT_EQ(entry->clickState(), 0);
}

// Sends two press and release pairs with no clock advance, so the second press always falls inside
// the double-click time.
void doubleClick(InputControl& entry)
{
    for (int press = 0; press < 2; ++press) {
        entry.onLeftDown(5, 5);
        entry.onLeftUp(5, 5);
    }
}

TEST_F(Entries, ADoubleClickPicksAMobile)
{
    test::RecordingNotices notices;
    // While `listening` lives, the window notices go to `notices`. The pick's prompt and its
    // refusal are recorded in order and checked at the end.
    ScopedListener<WindowNotices> listening(notices);
    InputControl* entry = pickingEntry();
    doubleClick(*entry);
    EXPECT_TRUE(targetingState().targetingActive);
    EXPECT_EQ(pendingPickEntry(), entry);
    EXPECT_EQ(window->releases, 1);
    ASSERT_TRUE(targetingState().callback);
    TargetChoice mobile;
    mobile.isMobile = true;
    mobile.serial = 0x1234;
    // Answering the pick with a mobile puts its serial into the value and "(mobile)" into the
    // text, with one change report. It also ends targeting and clears the callback.
    targetingState().callback(mobile);
    EXPECT_EQ(entry->value(), 0x1234);
    EXPECT_EQ(entry->narrowText(), "(mobile)");
    EXPECT_EQ(window->changes, 1);
    EXPECT_FALSE(targetingState().targetingActive);
    EXPECT_FALSE(targetingState().callback);
    EXPECT_EQ(pendingPickEntry(), entry) << "kept until the name comes";

    // While targeting is on, a double click starts no second pick, but the
    // window still hears of it.
    beginTargeting();
    clearPendingPickEntry();
    doubleClick(*entry);
    EXPECT_EQ(pendingPickEntry(), nullptr);
    EXPECT_EQ(window->releases, 2);
    endTargeting();

    // Not a mobile.
    pickMobileForEntry(std::nullopt);
    EXPECT_EQ(notices.messages, (std::vector<std::string> { "Select a player.", "Not a mobile." }));
    closeGump(entry);
}

TEST_F(Entries, DestroyingThePendingEntryForgetsIt)
{
    InputControl* entry = pickingEntry();
    doubleClick(*entry);
    ASSERT_EQ(pendingPickEntry(), entry);
    // Closing the pending entry clears the pending pointer. The callback fired afterwards then
    // reaches no entry, but it still ends targeting.
    closeGump(entry);
    EXPECT_EQ(pendingPickEntry(), nullptr);
    TargetChoice mobile;
    mobile.isMobile = true;
    targetingState().callback(mobile);
    EXPECT_FALSE(targetingState().targetingActive);
}

TEST_F(Entries, LosingTheFocusRedrawsWithoutTheCaret)
{
    auto* entry = add(new InputControl(0, 0, EntrySize { 60, 20, false }, 0, 10, 0, 0, true, false));
    entry->setNarrowText("ab");
    entry->setCaret(2);
    entry->redraw();
    // A copy of the page taken while focused, with the caret drawn after "ab".
    const std::vector<uint16_t> focused = entry->page(0)->pixels;
    // Releasing the focus redraws the entry by itself. No second redraw() is called before the
    // unfocused copy is taken.
    gumpReleaseFocus();
    const std::vector<uint16_t> unfocused = entry->page(0)->pixels;
    EXPECT_NE(focused, unfocused);
    // The caret "_" sat at x = 3 + 12 with its baseline 2 below the text's.
    test::TextCanvas reference(60, 20);
    int32_t w = 0, h = 0, baseline = 0;
    measureAsciiText(0, "Aq", w, h, baseline);
    drawAsciiText(3, 2 + baseline, 0, 0, "ab", reference.surface(), TextClip { 3, 2, 57, 18 });
    for (int32_t y = 0; y < 20; ++y)
        for (int32_t x = 0; x < 60; ++x)
            ASSERT_EQ(unfocused[size_t(y) * 60 + size_t(x)], reference.at(x, y)) << x << "," << y;
}

// The entry's colours come from the hue table in 5-5-5; on a 5-6-5 screen
// (the switch the Use565 setting turns) its text and caret are drawn in that
// form. Every inked pixel of the face is the one ink of its part.
TEST_F(Entries, AUnicodeEntryDrawsInTheScreensPixelFormat)
{
    // The test hue table is in place while `hues` lives. Both inks are looked up one below the hue
    // number passed to the entry: 33 in the constructor's hue slot gives 33 - 1.
    fixture::InstalledTestHues hues;
    const uint16_t textInk = fixture::testHueColour(33 - 1, 1);
    const uint16_t digitCaretInk = fixture::testHueColour(UnicodeInputControl::kNumberCaretHue - 1, 1);
    // Gathers the distinct nonzero pixels, so a face drawn in one ink gives a one-element set.
    // page() is reached through a const_cast.
    auto inks = [](const UnicodeInputControl& entry) {
        std::set<uint16_t> found;
        for (uint16_t pixel : const_cast<UnicodeInputControl&>(entry).page(0)->pixels)
            if (pixel != 0)
                found.insert(pixel);
        return found;
    };
    for (bool is565 : { false, true }) {
        setTextPixelFormat565(is565);
        // Turns a 5-5-5 colour into 5-6-5. Blue stays in bits 0 to 4, and red and green move up
        // one bit, leaving green's lowest bit clear. For example, 0x7FFF becomes 0x001F | 0xFFC0 =
        // 0xFFDF.
        auto shown = [is565](uint16_t colour) {
            return is565 ? uint16_t((colour & 0x001F) | ((colour & 0x7FE0) << 1)) : colour;
        };
        auto* text = add(new UnicodeInputControl(0, 0, EntrySize { 100, 20, false }, 0, 20, 0, 33, true, false));
        text->onKey('a');
        text->onKey('b');
        // In the text mode the caret uses the text's own hue, so only one ink appears.
        EXPECT_EQ(inks(*text), std::set<uint16_t> { shown(textInk) }) << "text and caret, 565 " << is565;
        auto* number = add(new UnicodeInputControl(0, 30, EntrySize { 100, 20, false }, 1, 500, 0, 33, true, false));
        number->onKey('4');
        // The number mode draws its caret in kNumberCaretHue, so exactly two inks appear.
        EXPECT_EQ(inks(*number), (std::set<uint16_t> { shown(textInk), shown(digitCaretInk) }))
            << "digits and caret, 565 " << is565;
        closeGump(text);
        closeGump(number);
    }
    // Puts the 5-5-5 form back so later tests draw as before.
    setTextPixelFormat565(false);
}

TEST_F(Entries, AUnicodeEntryTakes181UnitsAndAnyGlyph)
{
    // The limit of 181 is the most a Unicode entry takes. Of 200 keys, 181 are put in, each with a
    // report.
    auto* entry = add(new UnicodeInputControl(0, 0, EntrySize { 3000, 20, false }, 0, 181, 0, 0, true, false));
    for (int i = 0; i < 200; ++i)
        entry->onKey('w');
    EXPECT_EQ(entry->text().size(), 181u);
    EXPECT_EQ(window->changes, 181);
    auto* second = add(new UnicodeInputControl(0, 30, EntrySize { 300, 20, false }, 0, 500, 0, 0, true, false));
    // Clears the name-only rule so that '!' is accepted. The glyphless 0x4E00 is still refused.
    second->options.nameCharsOnly = false;
    second->onKey('!');
    second->onKey(0x4E00); // no glyph in the test face
    EXPECT_EQ(second->text(), u"!");
    // Even with a limit of 500, 400 characters set directly are cut to 181.
    second->setText(std::u16string(400, u'x'));
    EXPECT_EQ(second->text().size(), 181u) << "a longer text is cut to what fits";
}

} // namespace
