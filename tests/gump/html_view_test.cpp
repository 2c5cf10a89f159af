// The HTML view: editing keys, the placeholder, links (web, messenger,
// anchors, and the flags that stop them), scrolling, moving and resizing.
#include "gump_test_support.h"

#include "data/settings_services.h"
#include "data/targeting.h"
#include "gump/entry_core.h"
#include "gump/html_view.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using gump_test::Desktop;
using gump_test::PageGump;
using namespace GumpKey;

// Plain text, no frame, no scroll bar: characters are 6 pixels wide from x 0.
constexpr uint32_t kPlainEditor = HtmlViewFlag::kNoLinks | HtmlViewFlag::kNoFrame | HtmlViewFlag::kNoScrollBar;

// A 400 x 300 parent for the views, placed at (40, 40), that counts the Tab keys, left presses and
// releases handed up to it and keeps each command id in order, so tests can see what an HtmlView
// passes to its parent.
class ViewWindow : public PageGump {
public:
    // The (40, 40) origin is visible in the resize test: after the view moves to (20, 20), the
    // stored view geometry reads 40 + 20 on each axis.
    ViewWindow()
        : PageGump(40, 40, 400, 300, 0x0001)
    {
    }
    void onTab() override { ++tabs; }
    // Filled by views built with HtmlViewFlag::kClickCommand (0x200); each press in the text area
    // appends the view's id, such as 5 from editor() or 7 from the flag-row views.
    void onCommand(int32_t id) override { commands.push_back(id); }
    void onLeftDown(int32_t, int32_t) override { ++presses; }
    void onLeftUp(int32_t, int32_t) override { ++releases; }
    int32_t tabs = 0;
    int32_t presses = 0;
    int32_t releases = 0;
    std::vector<int32_t> commands;
};

// One object stands in for both the messenger and the GM tools, so the Links fixture can install
// it for both services; the player serial it reports is always 0.
class RecordingMessenger final : public HtmlViewMessenger, public HtmlViewGmTools {
public:
    // Each call is kept as a (command, text) pair; an INT HREF link such as "chat" is expected to
    // arrive here as command 1 with that text.
    void sendMessengerCommand(int32_t command, const std::u16string& text) override { sent.emplace_back(command, text); }
    uint32_t gmCurrentPlayerSerial() override { return 0; }
    void showGmPlayerMenu(int32_t, int32_t) override { ++menus; }
    std::vector<std::pair<int32_t, std::u16string>> sent;
    int32_t menus = 0;
};

// Only the display mode is kept. It starts in full screen so a test can see a web link switch it
// off, and see that other links leave it on.
class RecordingDisplay final : public DisplaySettingsService {
public:
    void setDisplayMode(bool on) override { fullScreen = on; }
    bool isFullScreen() override { return fullScreen; }
    void setGameWindowSize(int32_t, int32_t) override { }
    void setFullScreenRes(std::string_view) override { }
    void setShadedFonts(bool) override { }
    void setUse565(bool) override { }
    void setCensoredBloodColour(uint16_t) override { }
    void setEditServerMode(bool) override { }
    bool fullScreen = true;
};

// Adds the extra art the views draw with, makes the parent window, empties the shared cut buffer
// and records opened URLs in place of a browser.
class Views : public Desktop {
protected:
    Views()
    {
        // Pictures 3000 to 3008: the fifth (index 4) is 4 x 4 and the rest 6 x 6, which gives the
        // 6-pixel frame seen in the TextClip { 6, 6, 94, 54 } checks.
        for (int32_t i = 0; i < 9; ++i)
            art.add(3000 + i, fixture::solidPicture(i == 4 ? 4 : 6, i == 4 ? 4 : 6, uint16_t(0x0100 + i)));
        // Four 10 x 8 pictures at 250 to 253 and one 10 x 4 picture at 256, each in its own colour
        // so they can be told apart on screen.
        for (int32_t i = 0; i < 4; ++i)
            art.add(250 + i, fixture::solidPicture(10, 8, uint16_t(0x1000 + i)));
        art.add(256, fixture::solidPicture(10, 4, 0x0421));
        // Runs after every add, so the data files hold the new pictures before any view loads its
        // art.
        art.install();
        window = new ViewWindow;
        // Links the window with no parent, so it sits at the top level and the views created with
        // it as parent hang beneath it.
        gumpLink(window, nullptr);
        // The cut buffer is shared between tests; emptying it keeps PasteOfNothing from pasting an
        // earlier test's text, and lets ShiftWithCtrlIsNoShift treat an empty buffer as proof that
        // nothing was cut.
        htmlCutBuffer().clear();
        // Every URL a link opens goes to `opened`, and the opener always reports success; the
        // opener that was there before is put back in the destructor.
        previousOpener = installUrlOpener([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
    }
    ~Views() override { installUrlOpener(previousOpener); }

    // An editable view with id 5 at (10, 10), 200 x 100, inside the window. The fixed flags put
    // character 0 at x 0 with 6 pixels per character, which the click and link coordinates in
    // these tests rely on.
    HtmlView* editor(const std::u16string& text, uint32_t extraFlags = 0)
    {
        auto* view = new HtmlView(window, 5, kPlainEditor | extraFlags, false, true);
        view->setRect(10, 10, 200, 100);
        view->setText(text, 0x7FFF);
        // setText leaves the text marked as a placeholder, as TheFirstClickClearsThePlaceholder
        // asserts; clearing the mark keeps the first click in an editing test from wiping the
        // text.
        view->placeholderPending = false;
        return view;
    }

    ViewWindow* window;
    std::vector<std::string> opened;
    UrlOpener previousOpener;
};

// One key-handling case. A selection of -1, -1 means there is no caret, and selStart may be larger
// than selEnd; the expected values are read after every key has been sent.
struct EditCase {
    const char* name;
    uint32_t flags = 0;
    std::u16string text {};
    int32_t selStart = 0;
    int32_t selEnd = 0;
    // A key with `shift` held (Shift alone) or not.
    std::vector<std::pair<uint32_t, bool>> keys {};
    std::u16string expectedText {};
    int32_t expectedStart = 0;
    int32_t expectedEnd = 0;
};

class EditingKeys : public Views, public testing::WithParamInterface<EditCase> { };

// Each key is sent with the pointer's Shift state set to that key's flag, so Shift+Delete and
// Shift+Insert can be mixed with plain keys in the same case.
TEST_P(EditingKeys, ChangeTextAndSelection)
{
    const EditCase& c = GetParam();
    HtmlView* view = editor(c.text, c.flags);
    view->setSelection(c.selStart, c.selEnd);
    for (const auto& [key, shift] : c.keys) {
        pointer.shift = shift;
        view->onKey(key);
    }
    pointer.shift = false;
    EXPECT_EQ(view->text(), c.expectedText);
    EXPECT_EQ(view->selStart(), c.expectedStart);
    EXPECT_EQ(view->selEnd(), c.expectedEnd);
}

// Turns each UTF-16 unit into one key with Shift up; a surrogate pair would therefore arrive as
// two separate keys.
std::vector<std::pair<uint32_t, bool>> typed(const std::u16string& text)
{
    std::vector<std::pair<uint32_t, bool>> keys;
    for (char16_t c : text)
        keys.emplace_back(c, false);
    return keys;
}

// Worked traces: "hello world" with selection 6..0 loses "hello " to Shift+Delete, End moves the
// caret to 5, and Shift+Insert gives "worldhello " with the caret at 11. With flag 0x1, an
// insertion is refused when the length minus the selection is over 100: 100 + "b" is taken but the
// following "c" is not, while 101 with one character selected (101 − 1 = 100) takes "x". 103 − 1 =
// 102 refuses "x", and 102 − 1 = 101 refuses the pasted "bc".
const EditCase kEditCases[] = {
    // A private-use character (from the clipboard) is a character, never the
    // Home key.
    { .name = "PrivateUseCharacterIsNoKey", .text = u"ab", .selStart = 2, .selEnd = 2, .keys = typed(u"\uE024"),
        .expectedText = u"ab", .expectedStart = 2, .expectedEnd = 2 },
    { .name = "TypeAtTheCaret", .text = u"ac", .selStart = 1, .selEnd = 1, .keys = typed(u"b"), .expectedText = u"abc",
        .expectedStart = 2, .expectedEnd = 2 },
    { .name = "TypingReplacesTheSelection", .text = u"abcd", .selStart = 1, .selEnd = 3, .keys = typed(u"x"),
        .expectedText = u"axd", .expectedStart = 2, .expectedEnd = 2 },
    // Shift+Delete cuts, Shift+Insert pastes: the text moves.
    { .name = "CutAndPasteMovesText", .text = u"hello world", .selStart = 6, .selEnd = 0,
        .keys = { { kDelete, true }, { kEnd, false }, { kInsert, true } }, .expectedText = u"worldhello ",
        .expectedStart = 11, .expectedEnd = 11 },
    { .name = "PasteOfNothing", .text = u"abc", .selStart = 1, .selEnd = 1, .keys = { { kInsert, true } },
        .expectedText = u"abc", .expectedStart = 1, .expectedEnd = 1 },
    { .name = "InsertWithoutShiftDoesNothing", .text = u"abc", .selStart = 0, .selEnd = 2,
        .keys = { { kDelete, true }, { kInsert, false } }, .expectedText = u"c", .expectedStart = 0, .expectedEnd = 0 },
    { .name = "DeleteWithoutShiftDoesNotCut", .text = u"abc", .selStart = 0, .selEnd = 2,
        .keys = { { kDelete, false }, { kInsert, true } }, .expectedText = u"c", .expectedStart = 0, .expectedEnd = 0 },
    { .name = "BackspaceAtTheStart", .text = u"abc", .selStart = 0, .selEnd = 0, .keys = { { kBackspace, false } },
        .expectedText = u"abc", .expectedStart = 0, .expectedEnd = 0 },
    { .name = "BackspaceBeforeTheCaret", .text = u"abc", .selStart = 2, .selEnd = 2, .keys = { { kBackspace, false } },
        .expectedText = u"ac", .expectedStart = 1, .expectedEnd = 1 },
    { .name = "DeleteAtTheEnd", .text = u"abc", .selStart = 3, .selEnd = 3, .keys = { { kDelete, false } },
        .expectedText = u"abc", .expectedStart = 3, .expectedEnd = 3 },
    // Flag 0x1: refused once the text holds more than 100 characters.
    { .name = "SmallEntryTakesItsHundredAndFirst", .flags = 0x1, .text = std::u16string(100, u'a'), .selStart = 100,
        .selEnd = 100, .keys = typed(u"bc"), .expectedText = std::u16string(100, u'a') + u"b", .expectedStart = 101,
        .expectedEnd = 101 },
    // A full text keeps its selection when what would replace it is
    // refused: typing over it loses nothing.
    { .name = "FullEntryKeepsTheSelectionATypedCharacterWouldReplace", .flags = 0x1,
        .text = std::u16string(103, u'a'), .selStart = 0, .selEnd = 1, .keys = typed(u"x"),
        .expectedText = std::u16string(103, u'a'), .expectedStart = 0, .expectedEnd = 1 },
    { .name = "FullEntryKeepsTheSelectionAPasteWouldReplace", .flags = 0x1, .text = u"bc" + std::u16string(102, u'a'),
        .selStart = 0, .selEnd = 2, .keys = { { kDelete, true }, { kRight, true }, { kInsert, true } },
        .expectedText = std::u16string(102, u'a'), .expectedStart = 0, .expectedEnd = 1 },
    { .name = "TypingOverASelectionThatMakesRoomIsTaken", .flags = 0x1, .text = std::u16string(101, u'a'),
        .selStart = 0, .selEnd = 1, .keys = typed(u"x"), .expectedText = u"x" + std::u16string(100, u'a'),
        .expectedStart = 1, .expectedEnd = 1 },
    { .name = "ReadOnlyKeepsItsSelection", .flags = HtmlViewFlag::kReadOnly, .text = u"ab", .selStart = 0,
        .selEnd = 2, .keys = { { 'x', false }, { kTab, false } }, .expectedText = u"ab", .expectedStart = 0,
        .expectedEnd = 2 },
    { .name = "SmallEntryIgnoresEnterUpAndDown", .flags = 0x1, .text = u"ab", .selStart = 1, .selEnd = 1,
        .keys = { { kEnter, false }, { kUp, false }, { kDown, false } }, .expectedText = u"ab", .expectedStart = 1,
        .expectedEnd = 1 },
    { .name = "EnterInsertsALineFeed", .text = u"ab", .selStart = 1, .selEnd = 1, .keys = { { kEnter, false } },
        .expectedText = u"a\nb", .expectedStart = 2, .expectedEnd = 2 },
    { .name = "TabInsertsFourBlanks", .text = u"ab", .selStart = 0, .selEnd = 2, .keys = { { kTab, false } },
        .expectedText = u"    ", .expectedStart = 4, .expectedEnd = 4 },
    { .name = "ReadOnlyTakesNothing", .flags = HtmlViewFlag::kReadOnly, .text = u"ab", .selStart = 1, .selEnd = 1,
        .keys = { { 'x', false }, { kBackspace, false }, { kDelete, false }, { kTab, false }, { kLeft, false } },
        .expectedText = u"ab", .expectedStart = 1, .expectedEnd = 1 },
    { .name = "ShiftExtendsTheSelection", .text = u"abcd", .selStart = 1, .selEnd = 1,
        .keys = { { kRight, true }, { kRight, true }, { kLeft, true } }, .expectedText = u"abcd", .expectedStart = 1,
        .expectedEnd = 2 },
    { .name = "ArrowsCollapseTheSelection", .text = u"abcd", .selStart = 1, .selEnd = 3, .keys = { { kRight, false } },
        .expectedText = u"abcd", .expectedStart = 2, .expectedEnd = 2 },
    { .name = "HomeAndShiftEnd", .text = u"abcd", .selStart = 2, .selEnd = 2, .keys = { { kHome, false }, { kEnd, true } },
        .expectedText = u"abcd", .expectedStart = 0, .expectedEnd = 4 },
    { .name = "DownMovesALine", .text = u"ab\ncd", .selStart = 1, .selEnd = 1, .keys = { { kDown, false } },
        .expectedText = u"ab\ncd", .expectedStart = 4, .expectedEnd = 4 },
    { .name = "UpFromTheFirstLineCollapses", .text = u"ab\ncd", .selStart = 1, .selEnd = 2, .keys = { { kUp, false } },
        .expectedText = u"ab\ncd", .expectedStart = 1, .expectedEnd = 1 },
    { .name = "NavigationNeedsACaret", .text = u"ab", .selStart = -1, .selEnd = -1, .keys = { { kEnd, false } },
        .expectedText = u"ab", .expectedStart = -1, .expectedEnd = -1 },
    { .name = "EscapeClearsTheSelection", .text = u"ab", .selStart = 0, .selEnd = 1, .keys = { { kEscape, false } },
        .expectedText = u"ab", .expectedStart = -1, .expectedEnd = -1 },
    { .name = "GlyphlessCharactersRefused", .text = u"ab", .selStart = 2, .selEnd = 2,
        .keys = { { 0x4E00, false }, { 0x10000, false }, { 1, false } }, .expectedText = u"ab", .expectedStart = 2,
        .expectedEnd = 2 },
};

// Each case is named after its `name` field, so a failure reports the case rather than an index.
INSTANTIATE_TEST_SUITE_P(Keys, EditingKeys, testing::ValuesIn(kEditCases),
    [](const testing::TestParamInfo<EditCase>& test) { return std::string(test.param.name); });

// With Control and Shift both held, Delete acts as a plain Delete: the selection 0..2 of "abc" is
// removed and nothing reaches the cut buffer.
TEST_F(Views, ShiftWithCtrlIsNoShift)
{
    HtmlView* view = editor(u"abc");
    view->setSelection(0, 2);
    pointer.shift = true;
    pointer.control = true;
    view->onKey(kDelete);
    EXPECT_EQ(view->text(), u"c");
    EXPECT_TRUE(htmlCutBuffer().empty()) << "Ctrl+Shift+Delete deletes without cutting";
}

// The fourth constructor argument is true here, so Tab reaches the window's onTab and the text
// stays "ab"; compare TabInsertsFourBlanks, where it is false and Tab replaces the selection with
// four blanks.
TEST_F(Views, TabGoesToTheParentWhenAsked)
{
    auto* view = new HtmlView(window, 5, kPlainEditor, true, true);
    view->setRect(0, 0, 100, 50);
    view->setText(u"ab", 0x7FFF);
    view->setSelection(1, 1);
    view->onKey(kTab);
    EXPECT_EQ(window->tabs, 1);
    EXPECT_EQ(view->text(), u"ab");
}

TEST_F(Views, TheFirstClickClearsThePlaceholder)
{
    auto* view = new HtmlView(window, 5, kPlainEditor, false, true);
    view->setRect(10, 10, 200, 100);
    // The placeholderPending mark is left as setText sets it, unlike in editor(), so the first
    // click can clear the text.
    view->setText(u"Type your message here", 0x7FFF);
    ASSERT_TRUE(view->placeholderPending);
    // The first press empties the text, puts the caret at 0 and takes focus, and is still passed
    // on to the window.
    view->onLeftDown(100, 5);
    EXPECT_EQ(view->text(), u"");
    EXPECT_EQ(view->selStart(), 0);
    EXPECT_EQ(gumpFocus(), view);
    EXPECT_EQ(window->presses, 1) << "the press goes on to the parent";
    view->onKey('x');
    EXPECT_EQ(view->text(), u"x");
    // A second press, even at another point, leaves the typed "x" alone because the placeholder
    // mark is gone by then.
    view->onLeftDown(0, 5);
    EXPECT_EQ(view->text(), u"x") << "only the first click clears";
}

// With 6-pixel characters, x 13 lies just past the boundary at 12, giving index 2, and the drag to
// x 31 lies just past 30, giving index 5.
TEST_F(Views, AClickPlacesTheCaretAndADragSelects)
{
    HtmlView* view = editor(u"abcdef");
    view->onLeftDown(13, 5);
    EXPECT_EQ(view->selStart(), 2);
    view->onDrag(31, 5);
    EXPECT_EQ(view->selStart(), 2);
    EXPECT_EQ(view->selEnd(), 5);
}

// Read-only with kClickCommand: a press in the text area sends id 5 to the parent and places no
// caret.
TEST_F(Views, AClickCommandReachesTheParent)
{
    HtmlView* view = editor(u"row", HtmlViewFlag::kClickCommand | HtmlViewFlag::kReadOnly);
    view->onLeftDown(3, 3);
    EXPECT_EQ(window->commands, std::vector<int32_t> { 5 });
}

// The link fixture's text holds three links: a web URL, an INT link handled by the messenger, and
// a javascript: link. The recording messenger is installed both as the messenger and as the GM
// tools.
class Links : public Views {
protected:
    HtmlView* linkView(uint32_t flags)
    {
        // With no frame and no scroll bar, the text starts at x 0, so "web" covers x 0 to 17.
        auto* view = new HtmlView(window, 1, flags | HtmlViewFlag::kNoFrame | HtmlViewFlag::kNoScrollBar, false, true);
        view->setRect(0, 0, 300, 60);
        view->setText(u"<A HREF=\"http://example.net/\">web</A> <A INT HREF=\"chat\">msg</A> <A HREF=\"javascript:alert(1)\">f</A>",
            0x7FFF);
        return view;
    }
    RecordingMessenger messenger;
    ScopedService<HtmlViewMessenger> scopedMessenger { messenger };
    ScopedService<HtmlViewGmTools> scopedGmTools { messenger };
};

TEST_F(Links, AWebLinkLeavesFullScreenAndOpensInTheBrowser)
{
    RecordingDisplay display;
    // installDisplaySettings hands back the service it replaces, and the test puts that service
    // back at the end.
    DisplaySettingsService* previous = installDisplaySettings(&display);
    HtmlView* view = linkView(HtmlViewFlag::kReadOnly);
    // The press and release both land inside "web": the URL goes to the opener, full screen is
    // switched off, and the release is still passed up to the window once.
    view->onLeftDown(2, 2);
    view->onLeftUp(2, 2);
    EXPECT_EQ(opened, std::vector<std::string> { "http://example.net/" });
    EXPECT_FALSE(display.fullScreen);
    EXPECT_EQ(window->releases, 1);
    installDisplaySettings(previous);
}

TEST_F(Links, AMessengerLinkGoesToTheMessenger)
{
    HtmlView* view = linkView(HtmlViewFlag::kReadOnly);
    // "web " is 3 x 6 + 8 = 26 pixels: "msg" starts there.
    view->onLeftUp(28, 2);
    ASSERT_EQ(messenger.sent.size(), 1u);
    EXPECT_EQ(messenger.sent[0].first, 1);
    EXPECT_EQ(messenger.sent[0].second, u"chat");
    EXPECT_TRUE(opened.empty());
}

// A link the browser will not be given leaves the player in full screen.
TEST_F(Links, OnlyWebLinksReachTheBrowser)
{
    // x 53 lies inside the third link "f", whose target is a javascript: URL; neither the opener
    // nor the display mode is touched.
    RecordingDisplay display;
    DisplaySettingsService* previous = installDisplaySettings(&display);
    HtmlView* view = linkView(HtmlViewFlag::kReadOnly);
    // "web msg " is 26 + 18 + 8 = 52.
    view->onLeftDown(53, 2);
    view->onLeftUp(53, 2);
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(display.fullScreen);
    installDisplaySettings(previous);
}

TEST_F(Links, FlagsStopLinks)
{
    // Each flag gets its own fresh view, which is closed before the next one, so one view's state
    // cannot decide the other's outcome.
    for (uint32_t flag : { HtmlViewFlag::kNoLinks, HtmlViewFlag::kNoLinksToo }) {
        HtmlView* view = linkView(HtmlViewFlag::kReadOnly | flag);
        view->onLeftDown(2, 2);
        view->onLeftUp(2, 2);
        closeGump(view);
    }
    EXPECT_TRUE(opened.empty());
}

// The view's flags row by row: each bit, given alone (with the bits its
// probe needs), does what its row says, and the view without it does not.
TEST_F(Links, EveryFlagDoesWhatItsRowSays)
{
    // Makes a 100 x 60 view with id 7 that has only the given flags, with the placeholder mark
    // cleared so presses and keys act on "ab".
    const auto view = [this](uint32_t flags, const std::u16string& text = u"ab") {
        auto* made = new HtmlView(window, 7, flags, false, true);
        made->setRect(0, 0, 100, 60);
        made->setText(text, 0x7FFF);
        made->placeholderPending = false;
        return made;
    };
    // Frame 3000 is 6 wide, the normal frame (3500) 10.
    const auto frame3000 = [&](uint32_t flags) {
        HtmlView* made = view(flags | 0x4);
        const bool small = made->textRect() == TextClip { 6, 6, 94, 54 };
        closeGump(made);
        return small;
    };
    // Adds no frame and no scroll bar, puts the caret at the end of the text, sends one key and
    // returns the text afterwards.
    const auto typedAfter = [&](uint32_t flags, const std::u16string& text, uint32_t key) {
        HtmlView* made = view(flags | 0x80 | 0x4, text);
        made->setSelection(int32_t(text.size()), int32_t(text.size()));
        made->onKey(key);
        const std::u16string after = made->text();
        closeGump(made);
        return after;
    };
    // Read-only (0x2) plus the flag under test; a press and release at x 2 hit "web", so an empty
    // `opened` means the link was not followed.
    const auto linksNotFollowed = [&](uint32_t flags) {
        opened.clear();
        HtmlView* made = linkView(0x2 | flags);
        made->onLeftDown(2, 2);
        made->onLeftUp(2, 2);
        closeGump(made);
        return opened.empty();
    };
    struct Row {
        uint32_t bit;
        const char* effect;
        std::function<bool(uint32_t)> shows;
    };
    // Bit 0x1 has three rows, one per effect, and 0x2000 shares the frame probe with 0x1.
    const Row rows[] = {
        { 0x1, "frame set 3000", frame3000 },
        { 0x1, "no insertion once the text holds more than 100 characters",
            [&](uint32_t f) { return typedAfter(f, std::u16string(101, u'a'), 'x').size() == 101; } },
        { 0x1, "Up, Down and Enter ignored",
            [&](uint32_t f) { return typedAfter(f, u"ab", kEnter) == u"ab"; } },
        { 0x2, "read only: no caret placement, no editing",
            [&](uint32_t f) {
                // The press at (3, 3) must not place a caret, and typing 'x' at 1 must not change
                // "ab".
                HtmlView* made = view(f | 0x80 | 0x4);
                made->setSelection(-1, -1);
                made->onLeftDown(3, 3);
                const bool placed = made->selStart() >= 0;
                made->setSelection(1, 1);
                made->onKey('x');
                const bool edited = made->text() != u"ab";
                closeGump(made);
                return !placed && !edited;
            } },
        { 0x4, "no scroll bar: the text area uses the full width",
            [&](uint32_t f) {
                // Without 0x4 the view has a scroll bar and a narrower text area, so this probe is
                // false for flags 0.
                HtmlView* made = view(f);
                const bool none = made->scrollBar() == nullptr && made->textRect() == TextClip { 10, 10, 90, 50 };
                closeGump(made);
                return none;
            } },
        { 0x20, "links not followed", linksNotFollowed },
        { 0x40, "links not followed", linksNotFollowed },
        { 0x80, "no frame: the text area is the whole view",
            [&](uint32_t f) {
                HtmlView* made = view(f | 0x4);
                const bool whole = made->textRect() == TextClip { 0, 0, 100, 60 };
                closeGump(made);
                return whole;
            } },
        { 0x200, "a press in the text area sends the view's id",
            [&](uint32_t f) {
                // The commands are cleared first, so the vector holds only this view's press.
                window->commands.clear();
                HtmlView* made = view(f | 0x2 | 0x80 | 0x4);
                made->onLeftDown(3, 3);
                closeGump(made);
                return window->commands == std::vector<int32_t> { 7 };
            } },
        { 0x2000, "frame set 3000", frame3000 },
    };
    // Each probe runs twice: with its bit it must hold, and with no flags it must fail, so a probe
    // that is always true is caught.
    for (const Row& row : rows) {
        EXPECT_TRUE(row.shows(row.bit)) << std::hex << row.bit << ": " << row.effect;
        EXPECT_FALSE(row.shows(0)) << std::hex << row.bit << ": " << row.effect << ", without the bit";
    }
}

TEST_F(Links, AnAnchorScrollsToItsTarget)
{
    // A read-only view only 40 pixels high without a frame, so the anchor target lies well below
    // the visible part.
    auto* view = new HtmlView(window, 1, HtmlViewFlag::kReadOnly | HtmlViewFlag::kNoFrame, false, true);
    view->setRect(0, 0, 200, 40);
    std::u16string markup = u"<A HREF=\"#end\">jump</A>";
    for (int i = 0; i < 10; ++i)
        markup += u"<BR>line";
    markup += u"<BR><A NAME=\"end\">end</A>";
    view->setText(markup, 0x7FFF);
    // The content must be taller than the view, otherwise the view could not scroll to the anchor.
    ASSERT_GT(view->contentHeight(), 100);
    view->onLeftUp(2, 2);
    // The target sits 11 lines below the first one: "jump", then ten "line" rows, then "end". At
    // 18 pixels per line that is 198, capped at the content height.
    EXPECT_EQ(view->scrollPos(), std::min(11 * 18, view->contentHeight()));
}

TEST_F(Views, ScrollStepsStopAtTheContentHeight)
{
    auto* view = new HtmlView(window, 1, HtmlViewFlag::kReadOnly | HtmlViewFlag::kNoFrame, false, true);
    view->setRect(0, 0, 200, 40);
    std::u16string markup;
    for (int i = 0; i < 20; ++i)
        markup += u"line<BR>";
    view->setText(markup, 0x7FFF);
    const int32_t content = view->contentHeight();
    // scrollTo(position, range): content − 5 is taken as given. A step down then stops at content
    // rather than going a full 18 past it, and a step up moves back 18.
    view->scrollTo(content - 5, content, nullptr);
    EXPECT_EQ(view->scrollPos(), content - 5);
    view->scrollStep(1, nullptr);
    EXPECT_EQ(view->scrollPos(), content);
    view->scrollStep(0, nullptr);
    EXPECT_EQ(view->scrollPos(), content - 18);
    // A range of 0 is ignored, so the position stays at content − 18.
    view->scrollTo(5, 0, nullptr);
    EXPECT_EQ(view->scrollPos(), content - 18) << "a range of 0 is no position";
    ASSERT_NE(view->scrollBar(), nullptr);
    // After scrolling, the scroll bar's thumb has moved away from 0.
    EXPECT_EQ(view->scrollBar()->parts().thumb()->position() > 0, true);
}

TEST_F(Views, WithoutAScrollBarTheTextUsesTheFullWidth)
{
    auto* framed = new HtmlView(window, 1, 0, false, true);
    framed->setRect(0, 0, 100, 60);
    // The right edge is 100 − 10 (frame) − 10 (scroll bar arrow) = 80; the other edges are the
    // 10-pixel frame.
    EXPECT_EQ(framed->textRect(), (TextClip { 10, 10, 100 - 10 - 10, 50 })) << "frame 3500 is 10 wide; the arrow 10";
    auto* plain = new HtmlView(window, 1, HtmlViewFlag::kNoScrollBar, false, true);
    plain->setRect(0, 0, 100, 60);
    EXPECT_EQ(plain->textRect(), (TextClip { 10, 10, 90, 50 }));
    // kSmallEntry switches to frame set 3000, whose 6-pixel pieces give the edges 6 and 94 − ...
    // that is, left and top 6, right 94 and bottom 54.
    auto* small = new HtmlView(window, 1, HtmlViewFlag::kSmallEntry | HtmlViewFlag::kNoScrollBar, false, true);
    small->setRect(0, 0, 100, 60);
    EXPECT_EQ(small->textRect(), (TextClip { 6, 6, 94, 54 })) << "frame 3000 is 6 wide";
}

// A Shift press at (190, 90) resizes: the drag to (170, 95) gives a width of 200 − 20 = 180 and a
// height of 100 + 5 = 105, with the origin unchanged.
TEST_F(Views, ShiftResizeKeepsThePlaceAndRefusesBelowThirty)
{
    HtmlView* view = editor(u"text");
    view->resizable = true;
    pointer.shift = true;
    view->onLeftDown(190, 90);
    view->onDrag(170, 95);
    EXPECT_EQ(view->x(), 10) << "the view stays where it is";
    EXPECT_EQ(view->y(), 10);
    EXPECT_EQ(view->width(), 180);
    EXPECT_EQ(view->height(), 105);
    EXPECT_EQ(htmlViewGeometry().width, 180);
    // Dragging to x 0 would give 200 − 190 = 10, below 30, so the width is kept; y 0 would give a
    // height of 10 and is refused the same way.
    view->onDrag(0, 95);
    EXPECT_EQ(view->width(), 180) << "below 30 pixels nothing changes";
    view->onDrag(170, 0);
    EXPECT_EQ(view->height(), 105);
    // Shift let go: the drag moves the view instead.
    pointer.shift = false;
    // Without Shift the drag moves the view by (+10, +10) from the last accepted point (170, 95),
    // so it goes from (10, 10) to (20, 20).
    view->onDrag(180, 105);
    EXPECT_EQ(view->x(), 20);
    EXPECT_EQ(view->y(), 20);
    // On release the geometry is stored in the window's frame: 40 + 20 on each axis.
    view->onLeftUp(180, 105);
    EXPECT_EQ(htmlViewGeometry().x, 40 + 20);
    EXPECT_EQ(htmlViewGeometry().y, 40 + 20);
}

TEST_F(Views, TheGmMenuOpensOnARightPress)
{
    // Its own GM tools service, since the plain Views fixture installs none.
    RecordingMessenger messenger;
    ScopedService<HtmlViewGmTools> scoped(messenger);
    HtmlView* view = editor(u"x");
    view->onRightDown(1, 1);
    EXPECT_EQ(messenger.menus, 0);
    // A right press opens the GM menu only while gmMenu is set: no menu before, one menu after.
    view->gmMenu = true;
    view->onRightDown(1, 1);
    EXPECT_EQ(messenger.menus, 1);
}

} // namespace
