/*
 * Builds a chat prompt: a message, one or two labelled text inputs and Cancel and OK buttons
 * inside edge and side art, centred on the owning chat window or on the default chat area. The
 * destructor copies the typed text before deleting the children, and only when the dialog was
 * accepted does it pass the text on. With an owner, the text goes through childClosedWithText;
 * with no owner and no bulk close under way, it becomes a chat open request. Left clicks choose
 * the input that has focus, and keys and focus loss are forwarded to it.
 */
#include "messenger/chat_window.h"

#include "gfx/gump_art.h"
#include "gump/button.h"
#include "gump/gump_manager.h"
#include "gump/gump_painters.h"
#include "gump/text_list.h"
#include "messenger/chat_text.h"

#include <algorithm>

namespace {

constexpr int32_t kDialogEdgeArt = 2700;
constexpr int32_t kDialogSideArt = 2701;
constexpr int32_t kDialogCancelArt = 2708;
constexpr int32_t kDialogOkArt = 2714;
constexpr int32_t kDialogRow = 18;
constexpr int32_t kDialogMessageColour = 0x7C1F;
constexpr int32_t kDialogLabelColour = 0x7FE0;
constexpr int32_t kDialogInputColour = 0x7FFF;
constexpr int32_t kDialogCancel = 0;
constexpr int32_t kDialogOk = 1;

} // namespace

ChatDialog::ChatDialog(ChatWindow* parent, int32_t request, std::u16string_view message, std::u16string_view label1,
    const std::u16string* label2)
    : ControlGump(ControlSet::First)
    , m_request(request)
{
    setTypeName("normal gump");
    // e is the edge art's height and v the side art's width; they are the border thickness, so
    // content starts at (v, e).
    const int32_t e = gumpArtSize(kDialogEdgeArt).height;
    const int32_t v = gumpArtSize(kDialogSideArt).width;
    const int32_t background = chatSettingColour(u"ChatColorDialogBackground");
    for (GumpHandle& piece : m_frame)
        piece = GumpHandle(new TextPane2(this));
    const int32_t inner = kWidth - 2 * v;
    auto* text = new TextList2(this, true, false, 4, 0, background);
    m_message = GumpHandle(text);
    // The message box is first given four rows so the line can be laid out, then shrunk to the
    // last line's height, or to one row when no line was added.
    text->setGeometry(v, e, inner, kDialogRow * 4);
    text->addLine(message, kDialogMessageColour, 0, -1, -1);
    const int32_t messageHeight = text->lines().empty() ? kDialogRow : text->lines().back().height;
    text->setGeometry(v, e, inner, messageHeight);
    // Each label stands on one row with its input, the inputs lined up
    // right of the wider label; rows are an edge apart.
    const int32_t rows = label2 ? 2 : 1;
    int32_t labelWidth = 0;
    for (int32_t row = 0; row < rows; ++row) {
        auto* label = new TextList2(this, false, false, 1, 0, background);
        label->addLine(row == 0 ? label1 : std::u16string_view(*label2), kDialogLabelColour, 0, -1, -1);
        labelWidth = std::max(labelWidth, label->measureEditLine());
        m_labels[size_t(row)] = GumpHandle(label);
    }
    // A long label leaves the input half the row.
    labelWidth = std::min(labelWidth, inner / 2);
    // Rows begin one edge below the message. With e = 10 and a message height of 18, the first row
    // sits at y = 38 and the second at 38 + 18 + 10 = 66.
    int32_t y = e + messageHeight + e;
    for (int32_t row = 0; row < rows; ++row) {
        static_cast<TextList*>(m_labels[size_t(row)].get())->setGeometry(v, y, labelWidth, kDialogRow);
        auto* input = new TextList2(this, false, false, 1, 0, background);
        input->setGeometry(v + labelWidth, y, inner - labelWidth, kDialogRow);
        input->addLine(u"", kDialogInputColour, 0, -1, -1);
        m_inputs[size_t(row)] = GumpHandle(input);
        y += kDialogRow + e;
    }
    auto* cancel = new Button(0, 0, ButtonBehaviour::ClickOnRelease, 0, forwardButtonToOwner, kDialogCancelArt,
        kDialogCancelArt + 1, false);
    cancel->setId(kDialogCancel);
    cancel->setPassId(true);
    gumpLink(cancel, this);
    auto* ok = new Button(
        0, 0, ButtonBehaviour::ClickOnRelease, 0, forwardButtonToOwner, kDialogOkArt, kDialogOkArt + 1, false);
    ok->setId(kDialogOk);
    ok->setPassId(true);
    gumpLink(ok, this);
    const int32_t buttonHeight = std::max(cancel->height(), ok->height());
    // The row loop has already moved y past the last row and its gap, so the buttons sit at y and
    // one more edge closes the frame.
    const int32_t height = y + buttonHeight + e;
    ok->setLocation(kWidth - v - ok->width(), y);
    // OK is right-aligned against the right side piece, and Cancel sits directly to its left.
    cancel->setLocation(ok->x() - cancel->width(), y);
    auto piece = [this](size_t index) { return static_cast<TextPane*>(m_frame[index].get()); };
    // Pieces 0 and 1 are the top and bottom edges across the full width; pieces 2 and 3 are the
    // sides between them.
    piece(0)->setGeometry(false, kDialogEdgeArt, 0, 0, kWidth);
    piece(1)->setGeometry(false, kDialogEdgeArt, 0, height - e, kWidth);
    piece(2)->setGeometry(true, kDialogSideArt, 0, e, height - 2 * e);
    piece(3)->setGeometry(true, kDialogSideArt, kWidth - v, e, height - 2 * e);
    setSize(kWidth, height);
    if (parent) {
        int32_t x = parent->width() / 2;
        int32_t centreY = parent->height() / 2;
        parent->localToScreen(x, centreY);
        setLocation(x - kWidth / 2, centreY - height / 2);
    } else {
        setLocation((kChatDefaultWidth - kWidth) / 2, (kChatDefaultHeight - height) / 2);
    }
    // m_hasOwner lets the destructor tell an ownerless dialog from one whose owner handle has
    // since gone null, so the latter sends nothing.
    m_owner = GumpHandle(parent);
    m_hasOwner = parent != nullptr;
    gumpLink(this, nullptr);
    // A dialog waits for an answer: centred on a chat window that stands
    // mostly past an edge it would open where no pointer reaches it.
    placeWholeOnScreen();
    gumpSetFocus(input(0));
    input(0)->syncEditCursor();
}

ChatDialog::~ChatDialog()
{
    // The texts are copied first because deleteChildren destroys the inputs.
    const std::u16string first = input(0) ? input(0)->editText() : std::u16string();
    const bool hasSecond = input(1) != nullptr;
    const std::u16string second = hasSecond ? input(1)->editText() : std::u16string();
    auto* parent = static_cast<ChatWindow*>(m_owner.get());
    deleteChildren();
    if (!m_accepted)
        return;
    if (m_hasOwner) {
        if (parent)
            parent->childClosedWithText(this, &first, hasSecond ? &second : nullptr);
    } else if (!gumpManager().bulkClosing) {
        requestChatOpen(first);
    }
}

TextList* ChatDialog::message() const { return static_cast<TextList*>(m_message.get()); }

TextList* ChatDialog::input(int32_t which) const { return static_cast<TextList*>(m_inputs[size_t(which)].get()); }

// m_accepted is set only here, so Cancel, a right click or any other close leaves the destructor
// doing nothing.
void ChatDialog::accept()
{
    m_accepted = true;
    closeGump(this);
}

void ChatDialog::onCommand(int32_t id)
{
    if (id == kDialogOk)
        accept();
    else if (id == kDialogCancel)
        closeGump(this);
}

bool ChatDialog::submitText(const std::u16string&, CGump*)
{
    accept();
    return false;
}

void ChatDialog::onLeftUp(int32_t, int32_t y)
{
    // A click below the bottom of the first input picks the second input when there is one; any
    // other click picks the first.
    const int32_t which = input(1) && y > input(0)->y() + input(0)->height() ? 1 : 0;
    m_focused = which;
    gumpSetFocus(input(which));
    input(which)->syncEditCursor();
}

void ChatDialog::onRightUp(int32_t, int32_t) { closeGump(this); }

void ChatDialog::onKey(uint32_t code)
{
    if (TextList* focused = input(m_focused))
        focused->onKey(code);
}

void ChatDialog::onFocusLost()
{
    if (TextList* focused = input(m_focused))
        focused->onFocusLost();
}
