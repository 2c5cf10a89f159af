// The key tables of the text controls row by row, each row's key pressed as
// the platform gives it (the key down, the character it types, the key up)
// into the main window's queue, which routes it to the control holding the
// keyboard focus: the text entry, the edit line of a text list and the HTML
// view. A row's key is named by its virtual key, so the test sees the
// routing from the keyboard to the control as well as what the control does.

#include "app/gump_desktop.h"
#include "app/main_window.h"
#include "gump/control_gump.h"
#include "gump/gump_test_support.h"
#include "gump/html_view.h"
#include "gump/input_control.h"
#include "gump/text_list.h"
#include "platform/headless/headless_window.h"
#include "platform/key_strokes.h"
#include "platform/virtual_keys.h"
#include "support/narrow_text.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

namespace vk = platform::vk;

// The window the controls sit in: it counts what they pass up to it.
class KeyWindow final : public ControlGump {
public:
    KeyWindow()
    {
        setLocation(40, 40);
        resizePage(400, 300);
    }
    void onTab() override { ++tabs; }
    void onEnter() override { ++enters; }
    void onEscape() override { ++escapes; }
    void onControlChanged(CGump*) override { ++changes; }
    bool submitText(const std::u16string& text, CGump*) override
    {
        submitted.push_back(text);
        return true;
    }

    void forget()
    {
        tabs = enters = escapes = changes = 0;
        submitted.clear();
    }

    int32_t tabs = 0;
    int32_t enters = 0;
    int32_t escapes = 0;
    int32_t changes = 0;
    std::vector<std::u16string> submitted;
};

// A key of a row: its virtual key, and the character it types (0: none).
struct Key {
    uint16_t virtualKey;
    char16_t typed = 0;
};

const Key kTabKey { vk::kTab };
const Key kEnterKey { vk::kReturn };
const Key kEscapeKey { vk::kEscape };
const Key kBackspaceKey { vk::kBackspace };
const Key kHomeKey { vk::kHome };
const Key kEndKey { vk::kEnd };
const Key kLeftKey { vk::kLeft };
const Key kRightKey { vk::kRight };
const Key kUpKey { vk::kUp };
const Key kDownKey { vk::kDown };
const Key kDeleteKey { vk::kDelete };
const Key kInsertKey { vk::kInsert };
const Key kTypeX { vk::letter('X'), u'x' };
const Key kTypeSeven { uint16_t(vk::kDigit0 + 7), u'7' };

class ControlKeys : public gump_test::Desktop {
protected:
    ControlKeys()
    {
        // The scroll arrows and track the HTML view's scroll bar is made of.
        for (int32_t i = 0; i < 4; ++i)
            art.add(250 + i, fixture::solidPicture(10, 8, uint16_t(0x1000 + i)));
        art.add(256, fixture::solidPicture(10, 4, 0x0421));
        art.install();
        GumpDesktop::wireWindowServices(services, noDesktop);
        main = std::make_unique<MainWindow>(window, services, WindowSettings {});
        parent = new KeyWindow;
        gumpLink(parent, nullptr);
        htmlCutBuffer().clear();
    }
    ~ControlKeys() override { htmlCutBuffer().clear(); }

    // The key down (Shift held with it when asked), then up; what the queue
    // holds then is handled as the program's loop does.
    void press(const Key& key, bool shift = false)
    {
        pointer.shift = shift;
        platform::KeyStroke down;
        down.virtualKey = key.virtualKey;
        down.modifiers = shift ? platform::key_modifier::kLeftShift : 0;
        if (key.typed) {
            down.text = std::u16string(1, key.typed);
            down.ownCharacter = key.typed;
        }
        window.deliverKeyStroke(down);
        platform::KeyStroke up = down;
        up.down = false;
        up.text.clear();
        window.deliverKeyStroke(up);
        platform::WindowMessage message;
        while (window.peekMessage(message)) {
            main->translateAccelerator(message);
            main->handleMessage(message);
        }
        pointer.shift = false;
    }

    platform::HeadlessWindow window;
    WindowServices services;
    std::unique_ptr<GumpDesktop> noDesktop;
    std::unique_ptr<MainWindow> main;
    KeyWindow* parent = nullptr;
};

using test::narrow;

// The text entry's table: each row on an entry of its mode (0 text, 1
// number, 2 combo) holding "abcdef" (or the number 123) with the caret at 4
// (3 for the number) and the first shown character 2.
TEST_F(ControlKeys, EveryTextEntryKeyDoesWhatItsRowSays)
{
    struct Row {
        const char* row;
        int32_t mode;
        Key key;
        // After the key: text (or value), caret, first shown character, and
        // what the window heard (tabs, enters, escapes, changes).
        std::string text;
        int32_t value;
        int32_t caret;
        int32_t firstShown;
        std::vector<int32_t> heard;
    };
    const Row rows[] = {
        { "Tab", 0, kTabKey, "abcdef", 0, 4, 2, { 1, 0, 0, 0 } },
        { "Enter", 0, kEnterKey, "abcdef", 0, 4, 2, { 0, 1, 0, 0 } },
        { "Escape", 0, kEscapeKey, "abcdef", 0, 4, 2, { 0, 0, 1, 0 } },
        { "Home", 0, kHomeKey, "abcdef", 0, 0, 0, { 0, 0, 0, 0 } },
        { "Home, combo", 2, kHomeKey, "abcdef", 0, 4, 2, { 0, 0, 0, 0 } },
        { "End", 0, kEndKey, "abcdef", 0, 6, 2, { 0, 0, 0, 0 } },
        { "End, combo", 2, kEndKey, "abcdef", 0, 6, 2, { 0, 0, 0, 0 } },
        { "End, number", 1, kEndKey, "", 123, 3, 0, { 0, 0, 0, 0 } },
        { "Left", 0, kLeftKey, "abcdef", 0, 3, 2, { 0, 0, 0, 0 } },
        { "Left, combo", 2, kLeftKey, "abcdef", 0, 4, 2, { 0, 0, 0, 0 } },
        { "Right", 0, kRightKey, "abcdef", 0, 5, 2, { 0, 0, 0, 0 } },
        { "Up", 0, kUpKey, "abcdef", 0, 4, 2, { 0, 0, 0, 0 } },
        { "Down", 0, kDownKey, "abcdef", 0, 4, 2, { 0, 0, 0, 0 } },
        { "Backspace", 0, kBackspaceKey, "abcef", 0, 3, 2, { 0, 0, 0, 1 } },
        { "Backspace, number", 1, kBackspaceKey, "", 12, 2, 0, { 0, 0, 0, 1 } },
        { "Delete", 0, kDeleteKey, "abcdf", 0, 4, 2, { 0, 0, 0, 1 } },
        { "Delete, number", 1, kDeleteKey, "", 12, 2, 0, { 0, 0, 0, 1 } },
        { "typing", 0, kTypeX, "abcdxef", 0, 5, 2, { 0, 0, 0, 1 } },
        { "typing, number", 1, kTypeSeven, "", 1237, 4, 0, { 0, 0, 0, 1 } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.row);
        auto* entry = new InputControl(10, 10, EntrySize { 300, 20, false }, row.mode, 100000, 0, 0, true, false);
        gumpLink(entry, parent);
        if (row.mode == 1) {
            entry->setValue(123);
            entry->setCaret(3);
        } else {
            entry->setNarrowText("abcdef");
            entry->setCaret(4);
            entry->setFirstShown(2);
        }
        gumpSetFocus(entry);
        parent->forget();
        press(row.key);
        EXPECT_EQ(entry->narrowText(), row.text);
        EXPECT_EQ(entry->value(), row.value);
        EXPECT_EQ(entry->caret(), row.caret);
        EXPECT_EQ(entry->firstShown(), row.firstShown);
        EXPECT_EQ((std::vector<int32_t> { parent->tabs, parent->enters, parent->escapes, parent->changes }), row.heard);
        closeGump(entry);
    }
}

// The edit line's table: each row on a list whose edit line holds "abcd"
// with its cursor at 2.
TEST_F(ControlKeys, EveryEditLineKeyDoesWhatItsRowSays)
{
    struct Row {
        const char* row;
        Key key;
        // After the key: the edit line's text and cursor (-1: not editing),
        // the lines of the list, what was submitted.
        std::u16string text;
        int32_t cursor;
        int32_t lines;
        std::vector<std::u16string> submitted;
    };
    const Row rows[] = {
        { "Backspace", kBackspaceKey, u"acd", 1, 1, {} },
        { "Tab", kTabKey, u"abcd", 2, 1, {} },
        { "Enter", kEnterKey, u"", 0, 2, { u"abcd" } },
        { "Escape", kEscapeKey, u"abcd", -1, 1, {} },
        { "End", kEndKey, u"abcd", 4, 1, {} },
        { "Down", kDownKey, u"abcd", 4, 1, {} },
        { "Home", kHomeKey, u"abcd", 0, 1, {} },
        { "Up", kUpKey, u"abcd", 0, 1, {} },
        { "Left", kLeftKey, u"abcd", 1, 1, {} },
        { "Right", kRightKey, u"abcd", 3, 1, {} },
        { "Delete", kDeleteKey, u"abd", 2, 1, {} },
        { "typing", kTypeX, u"abxcd", 3, 1, {} },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.row);
        auto* list = new TextList(parent, false, false, 50, 0, 0);
        list->setGeometry(0, 0, 200, 54);
        list->addLine(u"", 0x7FFF, 0, -1, -1);
        gumpSetFocus(list);
        list->syncEditCursor();
        for (char16_t unit : std::u16string(u"abcd"))
            list->onKey(unit);
        list->onKey(GumpKey::kLeft);
        list->onKey(GumpKey::kLeft);
        ASSERT_EQ(list->editCursor(), 2);
        parent->forget();
        press(row.key);
        EXPECT_EQ(narrow(list->editText()), narrow(row.text));
        EXPECT_EQ(list->editCursor(), row.cursor);
        EXPECT_EQ(list->lineCount(), row.lines);
        EXPECT_EQ(parent->submitted, row.submitted);
        closeGump(list);
    }
}

// The HTML view's table: each row on an editing view (no frame, no scroll
// bar, links not followed) holding "ab\ncd" or "abcd", with the row's
// selection, flags, key and Shift.
TEST_F(ControlKeys, EveryHtmlViewKeyDoesWhatItsRowSays)
{
    const uint32_t plain = HtmlViewFlag::kNoLinks | HtmlViewFlag::kNoFrame | HtmlViewFlag::kNoScrollBar;
    struct Row {
        const char* row;
        uint32_t flags;
        const char16_t* text;
        int32_t selStart;
        int32_t selEnd;
        Key key;
        bool shift;
        // After the key: the text, the selection, and whether the window
        // heard a Tab.
        const char16_t* after;
        int32_t afterStart;
        int32_t afterEnd;
        bool tabbed = false;
        bool tabToParent = false;
    };
    const Row rows[] = {
        { "Up", 0, u"ab\ncd", 4, 4, kUpKey, false, u"ab\ncd", 1, 1 },
        { "Up, shift", 0, u"ab\ncd", 4, 4, kUpKey, true, u"ab\ncd", 4, 1 },
        { "Up, flag 0x1", 0x1, u"ab\ncd", 4, 4, kUpKey, false, u"ab\ncd", 4, 4 },
        { "Down", 0, u"ab\ncd", 1, 1, kDownKey, false, u"ab\ncd", 4, 4 },
        { "Down, flag 0x2", 0x2, u"ab\ncd", 1, 1, kDownKey, false, u"ab\ncd", 1, 1 },
        { "Left", 0, u"abcd", 2, 2, kLeftKey, false, u"abcd", 1, 1 },
        { "Left, shift", 0, u"abcd", 2, 3, kLeftKey, true, u"abcd", 2, 2 },
        { "Right", 0, u"abcd", 2, 2, kRightKey, false, u"abcd", 3, 3 },
        { "Right, shift", 0, u"abcd", 2, 2, kRightKey, true, u"abcd", 2, 3 },
        { "Right, flag 0x2", 0x2, u"abcd", 2, 2, kRightKey, false, u"abcd", 2, 2 },
        { "Home", 0, u"abcd", 2, 2, kHomeKey, false, u"abcd", 0, 0 },
        { "Home, shift", 0, u"abcd", 2, 2, kHomeKey, true, u"abcd", 2, 0 },
        { "End", 0, u"abcd", 2, 2, kEndKey, false, u"abcd", 4, 4 },
        { "End, shift", 0, u"abcd", 2, 2, kEndKey, true, u"abcd", 2, 4 },
        { "Backspace", 0, u"abcd", 2, 2, kBackspaceKey, false, u"acd", 1, 1 },
        { "Backspace over a selection", 0, u"abcd", 1, 3, kBackspaceKey, false, u"ad", 1, 1 },
        { "Backspace, flag 0x2", 0x2, u"abcd", 2, 2, kBackspaceKey, false, u"abcd", 2, 2 },
        { "Delete", 0, u"abcd", 2, 2, kDeleteKey, false, u"abd", 2, 2 },
        { "Delete over a selection", 0, u"abcd", 1, 3, kDeleteKey, false, u"ad", 1, 1 },
        { "Insert, shift, after a cut", 0, u"abcd", 1, 3, kInsertKey, true, u"abcd", 3, 3 },
        { "Insert", 0, u"abcd", 1, 1, kInsertKey, false, u"abcd", 1, 1 },
        { "Tab", 0, u"abcd", 2, 2, kTabKey, false, u"ab    cd", 6, 6 },
        { "Tab to the parent", 0, u"abcd", 2, 2, kTabKey, false, u"abcd", 2, 2, true, true },
        { "Enter", 0, u"abcd", 2, 2, kEnterKey, false, u"ab\ncd", 3, 3 },
        { "Enter, flag 0x1", 0x1, u"abcd", 2, 2, kEnterKey, false, u"abcd", 2, 2 },
        { "Escape", 0, u"abcd", 1, 3, kEscapeKey, false, u"abcd", -1, -1 },
        { "typing", 0, u"abcd", 1, 3, kTypeX, false, u"axd", 2, 2 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.row);
        auto* view = new HtmlView(parent, 5, plain | row.flags, row.tabToParent, true);
        view->setRect(10, 10, 200, 100);
        view->setText(row.text, 0x7FFF);
        view->placeholderPending = false;
        view->setSelection(row.selStart, row.selEnd);
        gumpSetFocus(view);
        parent->forget();
        // The Insert row pastes what Shift+Delete cut just before.
        if (row.key.virtualKey == vk::kInsert && row.shift)
            press(kDeleteKey, true);
        press(row.key, row.shift);
        EXPECT_EQ(narrow(view->text()), narrow(row.after));
        EXPECT_EQ(view->selStart(), row.afterStart);
        EXPECT_EQ(view->selEnd(), row.afterEnd);
        EXPECT_EQ(parent->tabs, row.tabbed ? 1 : 0);
        closeGump(view);
    }
}

} // namespace
