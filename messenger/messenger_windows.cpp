// The messenger windows' slots, the openers the protocol and the desktop
// use, the refresh after the stores change, and the small prompt windows.
#include "messenger/messenger_windows.h"

#include "gump/desktop_records.h"
#include "gump/gump_manager.h"
#include "gump/html_view.h"
#include "messenger/message_lists.h"
#include "messenger/messenger_protocol.h"
#include "messenger/messenger_services.h"

namespace {

// Used only when the desktop layout kept no place for the web page window; the window then also
// moves below the menubar, so x and y here are not where it ends up.
constexpr MessengerWindowPlace kDefaultWebPagePlace { 0, 0, 640, 480, false };
constexpr MessengerWindowPlace kDefaultMessagesPlace { 120, 90, 400, 400, false };
// Minimum width for the prompt, notice and description-edit windows; finishWindow raises a smaller
// requested width to this.
constexpr int32_t kPromptMinWidth = 150;
// The mail windows' questions and notices.
constexpr int32_t kQuestionWidth = 260;
// With kQuestionWidth, this centres the mail windows' questions and notices: on a 400 x 400 window
// the prompt lands at (400/2 - 130, 400/2 - 95) = (70, 105).
constexpr int32_t kQuestionHeight = 190;
constexpr int32_t kPromptMinHeight = 100;
// The description editor's minimum height, lower than the prompts' 100.
constexpr int32_t kEditMinHeight = 75;
constexpr uint32_t kMessengerDescriptionFlags = 309;
// A prompt's HTML view only shows its text, so it gets the read-only flag alone.
constexpr uint32_t kPromptHtmlFlags = HtmlViewFlag::kReadOnly;

// Two function-local places, one per kept window; every record type other than kWebPage selects
// the "Messages" place. Each stays set until forgetMessengerWindowPlaces resets both.
std::optional<MessengerWindowPlace>& keptPlace(uint8_t recordType)
{
    static std::optional<MessengerWindowPlace> webPage;
    static std::optional<MessengerWindowPlace> messages;
    return recordType == DesktopRecordType::kWebPage ? webPage : messages;
}

// An unchecked static_cast, so each slot must only ever hold a window of the type its accessor
// names; an empty handle yields null.
template <typename Window>
Window* slotWindow(const GumpHandle& slot)
{
    return static_cast<Window*>(slot.get());
}

// Passing -1 for both sides keeps the current size, so this only repaints the frame and lays the
// window out again; a closed window (null) is skipped.
void relayout(MessengerWindow* window)
{
    if (window)
        window->resizeMessengerWindow(-1, -1);
}

} // namespace

// One slot set for the whole program, created on first use.
MessengerWindowSlots& messengerWindowSlots()
{
    static MessengerWindowSlots slots;
    return slots;
}

WebPageWindow* webPageWindow() { return slotWindow<WebPageWindow>(messengerWindowSlots().webPage); }
MessageListWindow* messageListWindow() { return slotWindow<MessageListWindow>(messengerWindowSlots().messageList); }
AddressBookWindow* addressBookWindow() { return slotWindow<AddressBookWindow>(messengerWindowSlots().addressBook); }
RecipientPickerWindow* recipientPickerWindow()
{
    return slotWindow<RecipientPickerWindow>(messengerWindowSlots().picker);
}
MailEditWindow* sendWindow() { return slotWindow<MailEditWindow>(messengerWindowSlots().send); }
ReadMessageWindow* readMessageWindow() { return slotWindow<ReadMessageWindow>(messengerWindowSlots().read); }

void keepMessengerWindowPlace(uint8_t recordType, const MessengerWindowPlace& place) { keptPlace(recordType) = place; }

void forgetMessengerWindowPlaces()
{
    keptPlace(DesktopRecordType::kWebPage).reset();
    keptPlace(DesktopRecordType::kMessageList).reset();
}

// An open window is only raised, and no page is requested for it. A new window opens at the kept
// place, or at the default moved below the menubar. The default page is requested only after a new
// window exists.
void toggleWebPageWindow()
{
    if (WebPageWindow* open = webPageWindow()) {
        open->raiseReopened(false);
        return;
    }
    const std::optional<MessengerWindowPlace>& kept = keptPlace(DesktopRecordType::kWebPage);
    const MessengerWindowPlace place = kept.value_or(kDefaultWebPagePlace);
    auto* window = new WebPageWindow(place.x, place.y, place.width, place.height);
    if (!kept)
        window->moveBelowMenubar();
    else if (place.minimised)
        window->minimize();
    sendMessengerCommandAscii(MessengerCommand::GetPage, kMessengerDefaultPage);
}

// The list request goes out before the open check, so raising an open window also refreshes its
// mail. A minimised kept place reopens minimised.
void toggleMessageListWindow()
{
    sendMessengerCommand(MessengerCommand::RequestList, u"");
    if (MessageListWindow* open = messageListWindow()) {
        open->raiseReopened(false);
        return;
    }
    const MessengerWindowPlace place = keptPlace(14).value_or(kDefaultMessagesPlace);
    auto* window = new MessageListWindow(place.x, place.y, place.width, place.height);
    if (place.minimised)
        window->minimize();
}

bool isWebPageWindowOpen() { return webPageWindow() != nullptr; }

// Pages that arrive while the window is closed are dropped.
void showWebPage(std::u16string_view html)
{
    if (WebPageWindow* window = webPageWindow())
        window->showPage(html);
}

MailEditWindow* openMailEditWindow(CGump* parent, int32_t x, int32_t y, int32_t width, int32_t height,
    std::optional<AddressEntry> recipient, int32_t repliedId, int32_t forwardedId)
{
    return new MailEditWindow(parent, x, y, width, height, std::move(recipient), repliedId, forwardedId);
}

// The compose window opens at (5, 5) inside "Messages" and takes its current size; with no
// "Messages" window nothing is created.
MailEditWindow* openComposeWindow(const ComposeRequest& request)
{
    MessageListWindow* list = messageListWindow();
    if (!list)
        return nullptr;
    return new MailEditWindow(list, 5, 5, list->width(), list->height(), request);
}

// An id no longer in the store opens nothing and returns null, so a stale id cannot show a missing
// mail.
ReadMessageWindow* openReadMessageWindow(
    CGump* parent, int32_t x, int32_t y, int32_t width, int32_t height, int32_t messageId)
{
    if (!findMessageRecord(messageId))
        return nullptr;
    return new ReadMessageWindow(parent, x, y, width, height, messageId);
}

// Any open address book is closed first, keeping one at a time.
AddressBookWindow* openAddressBookWindow(int32_t x, int32_t y, int32_t width, int32_t height)
{
    closeGump(addressBookWindow());
    return new AddressBookWindow(x, y, width, height);
}

MessengerPromptWindow* openMessengerPrompt(CGump* parent, int32_t x, int32_t y, int32_t width, int32_t height,
    int32_t code, std::u16string_view text, bool html)
{
    return new MessengerPromptWindow(parent, x, y, width, height, code, text, html);
}

// The position is half the parent's size less half the question's, placing the 260 x 190 prompt in
// the parent's middle.
MessengerPromptWindow* askCentredOn(CGump* window, int32_t code, std::u16string_view text)
{
    return openMessengerPrompt(window, window->width() / 2 - kQuestionWidth / 2,
        window->height() / 2 - kQuestionHeight / 2, kQuestionWidth, kQuestionHeight, code, text, false);
}

MessengerNoticeWindow* tellCentredOn(CGump* window, std::u16string_view text)
{
    return openMessengerNotice(window, window->width() / 2 - kQuestionWidth / 2,
        window->height() / 2 - kQuestionHeight / 2, kQuestionWidth, kQuestionHeight, 0, text);
}

MessengerNoticeWindow* openMessengerNotice(
    CGump* parent, int32_t x, int32_t y, int32_t width, int32_t height, int32_t code, std::u16string_view text)
{
    return new MessengerNoticeWindow(parent, x, y, width, height, code, text);
}

// The walk stops at the list's end or at the first gump that is no longer valid. Paperdolls
// refresh here as well as the mail windows.
void refreshMessengerWindows()
{
    for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next()) {
        if (gump->is(GumpKind::Paperdoll))
            gump->refreshLayout();
    }
    relayout(messageListWindow());
    relayout(readMessageWindow());
    relayout(sendWindow());
}

void redrawMessageListControl()
{
    if (MessageListWindow* window = messageListWindow()) {
        if (MessageListControl* list = window->list())
            list->redraw();
    }
}

void redrawAddressLists()
{
    if (AddressBookWindow* window = addressBookWindow()) {
        if (AddressListControl* list = window->list())
            list->redraw();
    }
    if (RecipientPickerWindow* window = recipientPickerWindow()) {
        if (AddressListControl* list = window->list())
            list->redraw();
    }
}

// HTML prompts use frame kind 1 and a read-only view, plain ones frame kind 0. The text is cut to
// kMessengerFieldLength. Buttons and the view are added before finishWindow so its sizing and
// layout include them.
MessengerPromptWindow::MessengerPromptWindow(CGump* parent, int32_t x, int32_t y, int32_t width, int32_t height,
    int32_t code, std::u16string_view text, bool html)
    : MessengerWindow(html ? 1 : 0)
    , m_code(code)
{
    setTypeName("messenger prompt");
    setMinimumSize(kPromptMinWidth, kPromptMinHeight);
    m_bodyText.assign(text.substr(0, size_t(kMessengerFieldLength)));
    if (html)
        m_htmlView = GumpHandle(new HtmlView(this, 0, kPromptHtmlFlags, false, true));
    addMessengerButton(MessengerButton::Ok, 1);
    addMessengerButton(MessengerButton::Cancel, 5);
    finishWindow(parent, x, y, width, height);
}

// Cancel just closes. OK goes to the owner, which decides when the prompt closes. Only without an
// owner does the prompt close itself, and code 51 then opens the GM chat. The code is read before
// closeGump so that nothing of this window is used after it closes.
void MessengerPromptWindow::onCommand(int32_t command)
{
    if (command == MessengerButton::Cancel) {
        closeGump(this);
        return;
    }
    if (command != MessengerButton::Ok || answerOwner(m_code))
        return;
    const int32_t code = m_code;
    closeGump(this);
    if (code == PromptCode::GmChatRequest)
        service<GmChatWindows>().open();
}

MessengerNoticeWindow::MessengerNoticeWindow(CGump* parent, int32_t x, int32_t y, int32_t width, int32_t height,
    int32_t code, std::u16string_view text)
    : MessengerWindow(0)
    , m_code(code)
{
    setTypeName("messenger notice");
    setMinimumSize(kPromptMinWidth, kPromptMinHeight);
    m_bodyText.assign(text.substr(0, size_t(kMessengerFieldLength)));
    addMessengerButton(MessengerButton::Ok, 2);
    finishWindow(parent, x, y, width, height);
}

// answerOwner returns false only when there is no owner; then the notice closes itself. With an
// owner, the close waits for the owner to take the answer.
void MessengerNoticeWindow::onCommand(int32_t command)
{
    if (command == MessengerButton::Ok && !answerOwner(m_code))
        closeGump(this);
}

// The name is shown as the body text with the header above it. The description goes into an
// editable view, which is set to show it as real text rather than a placeholder.
DescriptionEditWindow::DescriptionEditWindow(MessengerWindow* parent, int32_t x, int32_t y, int32_t width,
    int32_t height, int32_t code, std::u16string_view name, std::u16string_view description)
    : MessengerWindow(0)
    , m_code(code)
{
    setTypeName("description editor");
    setMinimumSize(kPromptMinWidth, kEditMinHeight);
    m_title = u"Edit Description";
    m_centreTitle = true;
    m_headerAboveBody = true;
    m_bodyText.assign(name.substr(0, size_t(kMessengerFieldLength)));
    auto* editor = new HtmlView(this, 0, kMessengerDescriptionFlags, false, true);
    editor->placeholderPending = false;
    editor->setText(description.substr(0, size_t(kMessengerFieldLength)), 1);
    m_bodyControl = GumpHandle(editor);
    addMessengerButton(MessengerButton::Ok, 1);
    addMessengerButton(MessengerButton::Cancel, 5);
    finishWindow(parent, x, y, width, height);
}

// The handle is taken before calling the owner because the owner's onPromptAnswer may close this
// window. The editor's text is cut to kMessengerFieldLength again, and the window is closed only
// if it still exists. A parent that is not a messenger window gets no answer, but OK still closes
// the editor.
void DescriptionEditWindow::onCommand(int32_t command)
{
    if (command == MessengerButton::Cancel) {
        closeGump(this);
        return;
    }
    if (command != MessengerButton::Ok)
        return;
    GumpHandle self(this);
    const std::u16string text = editor() ? editor()->text() : std::u16string();
    if (MessengerWindow* owner = messengerWindowOf(parent()))
        owner->onPromptAnswer(m_code, text.substr(0, size_t(kMessengerFieldLength)), 0);
    if (self)
        closeGump(this);
}
