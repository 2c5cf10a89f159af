// The send window: new mail, replies and forwards of a stored mail, and the
// compose form other code opens with given fields.
#include "messenger/messenger_windows.h"

#include "gump/gump_manager.h"
#include "gump/html_view.h"
#include "messenger/messenger_protocol.h"
#include "text/html_document.h"

namespace {

constexpr int32_t kMailEditMinWidth = 450;
constexpr int32_t kMailEditMinHeight = 300;
// kRecipientFlags also marks the recipient line in makeText, so no other text line may use the
// same value.
constexpr uint32_t kRecipientFlags = 823;
constexpr uint32_t kSubjectFlags = 309;
constexpr uint32_t kReadOnlySubjectFlags = 311;
constexpr uint32_t kQuotedBodyFlags = 0;
constexpr uint32_t kBodyFlags = 64;
constexpr uint32_t kReadOnlyBodyFlags = 2;
constexpr uint32_t kEditableComposeBodyFlags = 0;
// The body document's style bit that shows its first block alone.
constexpr uint32_t kFirstBlockOnly = HtmlFlag::kFirstRunOnly;

constexpr std::u16string_view kRecipientPlaceholder = u"[Click here to select recipient.]";
constexpr std::u16string_view kBodyPlaceholder = u"[Enter message body here.]";
constexpr std::u16string_view kBodyPlaceholderLine = u"[Enter message body here.]\n";
constexpr std::u16string_view kDiscardText = u"You have not sent this message. Are you sure you want to discard it?";
constexpr std::u16string_view kTooLongText = u"This message is too long to send. Please shorten it.";
constexpr std::u16string_view kNotSentText = u"This message could not be sent. Please try again later.";

HtmlView* makeText(CGump* window, uint32_t flags, std::u16string_view text, bool placeholder)
{
    // Only the recipient line carries PromptCode::RecipientChosen, the code onCommand answers by
    // opening the recipient picker.
    auto* view = new HtmlView(window, flags == kRecipientFlags ? PromptCode::RecipientChosen : 0, flags, true, true);
    // Set before the text so that canSend can tell an untouched placeholder from the player's own
    // text.
    view->placeholderPending = placeholder;
    view->setText(text, 1);
    return view;
}

} // namespace

MailEditWindow::MailEditWindow(CGump* parent, int32_t x, int32_t y, int32_t width, int32_t height,
    std::optional<AddressEntry> recipient, int32_t repliedId, int32_t forwardedId)
    : MessengerWindow(0)
    , m_mode(repliedId ? Mode::Reply : (forwardedId ? Mode::Forward : Mode::Send))
    , m_recipient(std::move(recipient))
{
    setTypeName("send message gump");
    becomeSendWindow();
    setMinimumSize(kMailEditMinWidth, kMailEditMinHeight);
    m_centreTitle = true;
    const int32_t answeredId = repliedId ? repliedId : forwardedId;
    const MessageRecord* answered = answeredId ? findMessageRecord(answeredId) : nullptr;
    // A mail that is no longer in the list turns a reply or forward into a plain new mail. This
    // keeps answered non-null in every later branch that reads it.
    if (m_mode != Mode::Send && !answered)
        m_mode = Mode::Send;
    m_title = m_mode == Mode::Reply ? u"Reply To Message" : (m_mode == Mode::Forward ? u"Forward Message" : u"Send Message");
    if (m_mode == Mode::Reply) {
        AddressEntry sender;
        sender.address = answered->fromAddress;
        sender.name = answered->fromName;
        // When several address book entries match both address and name, the last one wins.
        m_recipient.reset();
        for (const AddressEntry& entry : addressBook()) {
            if (entry.address == sender.address && entry.name == sender.name)
                m_recipient = entry;
        }
        // A sender missing from the address book is answered where the mail
        // came from, as a caller-given recipient is.
        if (!m_recipient) {
            m_givenAddress = sender.address;
            m_givenName = sender.name;
        }
    }
    // The third header, shown in the reader, stays hidden while composing.
    m_headerShown = { true, true, false, true };
    // A reply goes back to its sender; a new mail and a forward go to whom
    // the player picks on the recipient line.
    if (m_mode != Mode::Reply)
        m_recipientControl = GumpHandle(makeText(this, kRecipientFlags, kRecipientPlaceholder, false));
    showRecipient();

    std::u16string subject(kSubjectPlaceholder);
    // A new mail's body placeholder ends with a line feed; the reply and forward placeholder gets
    // two line feeds added below.
    std::u16string body(m_mode == Mode::Send ? kBodyPlaceholderLine : kBodyPlaceholder);
    bool quoted = false;
    if (answered) {
        subject = (m_mode == Mode::Reply ? u"Re: " : u"Fwd: ") + answered->subject;
        body += u"\n\n";
        if (answered->bodyLoaded && !answered->body.empty()) {
            // The original is quoted only when its body has already arrived and is not empty; only
            // then does the body use kQuotedBodyFlags.
            body += u"<BQ>" + answered->body + u"\n</BQ>";
            quoted = true;
        }
    }
    // The "Re: " or "Fwd: " subject counts as real text; only a new mail's subject is a pending
    // placeholder.
    m_subjectControl = GumpHandle(makeText(this, kSubjectFlags, subject, !answered));
    // The body is always pending, quoted or not, so Send stays disabled until the player edits it.
    m_bodyControl = GumpHandle(makeText(this, quoted ? kQuotedBodyFlags : kBodyFlags, body, true));

    addMessengerButton(MessengerButton::Minimise, 0);
    addMessengerButton(MessengerButton::Close, 0);
    addMessengerButton(MessengerButton::Resize, 0);
    if (m_mode == Mode::Send) {
        addMessengerButton(MessengerButton::Send, 1);
    } else {
        // Reply and forward start with the original included and show the toggle that turns it
        // off.
        m_include = true;
        m_toggleLabel = u"Include Original Message";
        addMessengerButton(MessengerButton::Include, 1);
        addMessengerButton(MessengerButton::Send, 4);
    }
    addMessengerButton(MessengerButton::Cancel, 5);
    finishWindow(parent, x, y, width, height);
    messengerWindowSlots().send = GumpHandle(this);
    if (answered) {
        // Answering a mail marks it read on the server and refreshes the other messenger windows.
        markMessageRead(answeredId);
        refreshMessengerWindows();
    }
}

MailEditWindow::MailEditWindow(
    CGump* parent, int32_t x, int32_t y, int32_t width, int32_t height, const ComposeRequest& request)
    : MessengerWindow(0)
    , m_mode(Mode::Compose)
    , m_givenAddress(request.address)
    , m_givenName(request.name)
    , m_signWithAccount(request.signWithAccount)
{
    setTypeName("send message gump");
    becomeSendWindow();
    setMinimumSize(kMailEditMinWidth, kMailEditMinHeight);
    m_centreTitle = true;
    m_title = request.title.empty() ? u"Send Message" : request.title;
    m_headerShown = { true, true, false, true };
    // Without a recipient line, the caller's address and name are used through hasGivenRecipient.
    if (request.chooseRecipient)
        m_recipientControl = GumpHandle(makeText(this, kRecipientFlags, kRecipientPlaceholder, false));
    showRecipient();
    const bool subjectGiven = !request.subject.empty();
    m_subjectControl = GumpHandle(makeText(this, request.editableSubject ? kSubjectFlags : kReadOnlySubjectFlags,
        subjectGiven ? std::u16string_view(request.subject) : kSubjectPlaceholder, !subjectGiven));
    const bool bodyGiven = !request.body.empty();
    m_bodyControl = GumpHandle(makeText(this, request.editableBody ? kEditableComposeBodyFlags : kReadOnlyBodyFlags,
        bodyGiven ? std::u16string_view(request.body) : kBodyPlaceholder, !bodyGiven));
    addMessengerButton(MessengerButton::Minimise, 0);
    addMessengerButton(MessengerButton::Close, 0);
    addMessengerButton(MessengerButton::Resize, 0);
    addMessengerButton(MessengerButton::Send, 1);
    addMessengerButton(MessengerButton::Cancel, 5);
    finishWindow(parent, x, y, width, height);
    messengerWindowSlots().send = GumpHandle(this);
}

// The recipient picker belongs to this window and is closed with it.
MailEditWindow::~MailEditWindow() { closeGump(recipientPickerWindow()); }

void MailEditWindow::becomeSendWindow()
{
    // Only one send window exists at a time: any earlier one is closed before this one takes the
    // slot.
    closeGump(sendWindow());
    messengerWindowSlots().send = GumpHandle(this);
    // Their buttons follow: no other mail may be started now.
    for (MessengerWindow* window : { static_cast<MessengerWindow*>(messageListWindow()),
             static_cast<MessengerWindow*>(readMessageWindow()), static_cast<MessengerWindow*>(addressBookWindow()),
             static_cast<MessengerWindow*>(recipientPickerWindow()) }) {
        if (window)
            window->resizeMessengerWindow(-1, -1);
    }
}

void MailEditWindow::showRecipient()
{
    // A fixed address book entry signs with the account just as an explicit request does.
    const bool signWithAccount = m_signWithAccount || (m_recipient && m_recipient->fixed);
    m_headerValue[From] = messengerSenderName(signWithAccount);
    std::u16string text;
    if (m_recipient)
        text = addressEntryLabel(*m_recipient);
    else if (hasGivenRecipient())
        text = m_givenName;
    else
        text = kRecipientPlaceholder;
    // With a recipient control, the name goes into the control and the To header stays empty, so
    // it does not show twice.
    if (HtmlView* control = recipientControl()) {
        control->setText(text, 1);
        m_headerValue[To].clear();
    } else {
        m_headerValue[To] = text;
    }
}

bool MailEditWindow::hasGivenRecipient() const
{
    // A given recipient applies only to a reply, or to a compose window built without a recipient
    // line.
    return (m_mode == Mode::Compose || m_mode == Mode::Reply) && !recipientControl();
}

bool MailEditWindow::canSend() const
{
    // A new mail or forward needs an address book entry picked from the line; a given recipient
    // needs a non-empty address.
    const bool known = m_recipient || (hasGivenRecipient() && !m_givenAddress.empty());
    // The body's placeholder stands until the player's first edit; its
    // text differs by mode (with one or two line ends, or none in a compose
    // window), so the edit, not the text, tells an untouched body.
    const HtmlView* view = body();
    return known && view && !view->placeholderPending;
}

std::u16string MailEditWindow::outgoingBody() const
{
    const HtmlView* view = body();
    if (!view || !view->document())
        return {};
    const std::vector<HtmlRun>& runs = view->document()->runs();
    std::u16string text = view->text();
    // With the original included, each block after the first is added again inside <BQ> ... </BQ>.
    for (size_t i = 1; m_include && i < runs.size(); ++i)
        text += u"<BQ>" + runs[i].text + u"\n</BQ>";
    return text;
}

void MailEditWindow::updateButtons() { setButtonDisabled(MessengerButton::Send, !canSend()); }

void MailEditWindow::send()
{
    if (!canSend())
        return;
    MailAddressing to;
    if (m_recipient) {
        to.address = m_recipient->address;
        to.name = m_recipient->name;
        to.comment = m_recipient->description;
        // The From name follows the same rule as in showRecipient.
        to.signWithAccount = m_signWithAccount || m_recipient->fixed;
    } else {
        to.address = m_givenAddress;
        to.name = m_givenName;
        to.comment = u"dummy";
        to.signWithAccount = m_signWithAccount;
    }
    const std::u16string subjectText = subject() ? subject()->text() : std::u16string();
    // A mail that does not go out keeps its window and its text: the player
    // learns why and can shorten it or send it again.
    const std::u16string text = buildMailText(to, subjectText, outgoingBody());
    // An over-long mail is never sent: the player is told and the window stays open.
    if (!messengerLineFits(MessengerCommand::SendMail, text)) {
        tellCentredOn(this, kTooLongText);
        return;
    }
    // A zero return from sendMessengerCommand is treated as not sent.
    if (sendMessengerCommand(MessengerCommand::SendMail, text) == 0) {
        tellCentredOn(this, kNotSentText);
        return;
    }
    // The window closes only after a send that went through.
    closeGump(this);
}

void MailEditWindow::onCommand(int32_t command)
{
    switch (command) {
    case MessengerButton::Cancel:
        // The answer arrives in onPromptAnswer, which closes the window.
        askCentredOn(this, PromptCode::Discard, kDiscardText);
        return;
    case MessengerButton::Send:
        send();
        return;
    case MessengerButton::Include:
        m_include = !m_include;
        if (HtmlView* view = body(); view && view->document()) {
            HtmlDocument& document = *view->document();
            // Including the original clears kFirstBlockOnly so every block shows; leaving it out
            // sets the flag. The view is then laid out again.
            document.flags = m_include ? document.flags & ~kFirstBlockOnly : document.flags | kFirstBlockOnly;
            view->layout();
        }
        return;
    case PromptCode::RecipientChosen:
        // A reply, or a compose window without a recipient line, has no picker to open.
        if (!recipientControl())
            return;
        closeGump(recipientPickerWindow());
        messengerWindowSlots().picker = GumpHandle(
            new RecipientPickerWindow(this, width() / 4, height() / 4, width() / 2, height() / 2));
        return;
    default:
        return;
    }
}

void MailEditWindow::onTab()
{
    if (HtmlView* view = body())
        view->beginEditing();
}

bool MailEditWindow::onPromptAnswer(int32_t code, const std::u16string&, int32_t index)
{
    if (code == PromptCode::Discard) {
        closeGump(this);
        return true;
    }
    if (code == PromptCode::RecipientChosen) {
        const std::vector<AddressEntry>& book = addressBook();
        // index is a position in the address book; an out-of-range index changes nothing.
        if (index >= 0 && index < int32_t(book.size())) {
            m_recipient = book[size_t(index)];
            showRecipient();
            // The re-layout lets the header and the Send button follow the new recipient.
            resizeMessengerWindow(-1, -1);
        }
    }
    return true;
}

void MailEditWindow::raiseCompanionWindows()
{
    if (RecipientPickerWindow* picker = recipientPickerWindow())
        picker->bringToFront(false);
}
