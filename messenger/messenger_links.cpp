#include "messenger/messenger_links.h"

#include "gump/desktop_records.h"
#include "gump/desktop_services.h"
#include "gump/html_view.h"
#include "gump/prompt_windows.h"
#include "messenger/chat_window.h"
#include "messenger/context_help_window.h"
#include "messenger/gm_chat_window.h"
#include "messenger/messenger_connection.h"
#include "messenger/messenger_protocol.h"
#include "messenger/messenger_services.h"
#include "messenger/messenger_windows.h"
#include "protocol/protocol_services.h"
#include "protocol/world_packet_windows.h"
#include "text/html_document.h"
#include "gump/mail_windows.h"

namespace {

class MessengerProtocolLink final : public MessengerLink {
public:
    void poll() override
    {
        if (MessengerConnection* socket = messengerSocket())
            socket->poll();
    }
    void restart() override { restartMessenger(); }
    void setAccountNumber(int32_t number) override { messengerState().accountId = number; }
};

class MessengerHtmlLinks final : public HtmlViewMessenger {
public:
    void sendMessengerCommand(int32_t command, const std::u16string& text) override
    {
        ::sendMessengerCommand(command, text);
    }
};

class MessengerDesktopWindows final : public DesktopChatWindows {
public:
    // The chat keeps the record's place for its next window and asks the
    // server to open chat when the record says it was open.
    bool restoreChatLayout(const DesktopChatLayout& layout) override
    {
        chatPlacement() = { layout.x, layout.y, layout.width, layout.height, layout.layoutA, layout.layoutB,
            layout.minimised != 0, true };
        if (layout.open && !chatWindow())
            requestChatOpen(u"");
        return true;
    }
    bool chatLayout(CGump* window, DesktopChatLayout& layout) override
    {
        ChatWindow* open = chatWindow();
        if (open && window == open) {
            const bool minimised = open->isMinimised();
            layout = { minimised ? open->restoreX() : open->x(), minimised ? open->restoreY() : open->y(),
                open->width(), open->height(), open->userListWidth(), open->inputHeight(), minimised ? 1 : 0, true };
            return true;
        }
        const ChatPlacement& kept = chatPlacement();
        if (!kept.saved)
            return false;
        layout = { kept.x, kept.y, kept.width, kept.height, kept.userListWidth, kept.inputHeight,
            kept.minimised ? 1 : 0, false };
        return true;
    }
    // The web page and "Messages" windows come back only over an open
    // connection; otherwise the record is kept for a later layout.
    bool restoreMessengerWindow(uint8_t recordType, const DesktopWindowRect& rect) override
    {
        // The GM chat window opens only on a GM's request: its record keeps
        // the place for that window.
        if (recordType == DesktopRecordType::kGmChat) {
            gmChatPlacement() = { rect.x, rect.y, rect.width, rect.height, rect.minimised != 0, true };
            return true;
        }
        if (recordType != DesktopRecordType::kWebPage && recordType != DesktopRecordType::kMessageList)
            return false;
        if (!isMessengerOpen())
            return false;
        keepMessengerWindowPlace(recordType, { rect.x, rect.y, rect.width, rect.height, rect.minimised != 0 });
        if (recordType == DesktopRecordType::kWebPage)
            toggleWebPageWindow();
        else
            toggleMessageListWindow();
        return true;
    }
};

// Writing the layout drops the mail list and the address book; the windows
// ask for them again.
class MessengerWindowData final : public DesktopWindowData {
public:
    void saveWindowData() override
    {
        resetAddressBook();
        resetMessageList();
    }
};

// The server's help mail request opens the messenger's mail sender.
class HelpMail final : public HelpMailWindows {
public:
    void composeMail(const std::u16string& address, const std::u16string& name, const std::u16string& subject,
        const std::u16string& body) override
    {
        composeOrSendMail(false, address, name, false, false, subject, false, body, u"Help Email", u"");
    }
};

class ServerHelpControl final : public HelpWindows {
public:
    void helpControl(uint8_t command, uint32_t topic, uint8_t value) override
    {
        ::helpControl(command, topic, value);
    }
};

// Help links of any HTML view: topic links record and show the topic, the
// other "?" links are the open Context Help window's.
class MessengerHelpLinks final : public HtmlHelpLinks {
public:
    void openHelpTopic(int32_t topic, bool force) override { ::openHelpTopic(topic, force); }
    bool passToContextHelp(std::u16string_view href) override
    {
        ContextHelpGump* window = contextHelpWindow();
        if (!window)
            return false;
        window->onLink(href);
        return true;
    }
};

class MessengerGmChat final : public GmChatWindows {
public:
    CGump* window() override { return gmChatWindow(); }
    void open() override { openGmChatWindow(); }
    void addLine(std::u16string_view line) override
    {
        if (GmChatWindow* chat = gmChatWindow())
            chat->addReceivedLine(line);
    }
    void close() override
    {
        if (GmChatWindow* chat = gmChatWindow())
            closeGump(chat);
    }
};

class MessengerPrompts final : public PromptWindows {
public:
    CGump* openPrompt(CGump* parent, int32_t x, int32_t y, int32_t width, int32_t height, int32_t code,
        std::u16string_view text, bool html) override
    {
        return openMessengerPrompt(parent, x, y, width, height, code, text, html);
    }
};

class MessengerMailWindows final : public MailWindows {
public:
    void showMessageList() override { toggleMessageListWindow(); }
    CGump* messageListWindow() override { return ::messageListWindow(); }
};

} // namespace

struct MessengerServices::Objects {
    InstalledService<MessengerLink, MessengerProtocolLink> link;
    InstalledService<HtmlViewMessenger, MessengerHtmlLinks> htmlLinks;
    InstalledService<DesktopChatWindows, MessengerDesktopWindows> desktop;
    InstalledListener<DesktopWindowData, MessengerWindowData> windowData;
    InstalledService<HelpMailWindows, HelpMail> helpMail;
    InstalledService<HelpWindows, ServerHelpControl> helpControl;
    InstalledService<PromptWindows, MessengerPrompts> prompts;
    InstalledService<MailWindows, MessengerMailWindows> mailWindows;
    InstalledService<HtmlHelpLinks, MessengerHelpLinks> helpLinks;
    InstalledService<GmChatWindows, MessengerGmChat> gmChat;
};

MessengerServices::MessengerServices()
    : m_objects(std::make_unique<Objects>())
{
    registerChatHandlers();
}

MessengerServices::~MessengerServices() = default;

void restartMessenger()
{
    MessengerState& state = messengerState();
    state.socket.reset();
    clearMessageStore();
    clearAddressBook();
    state.socket = std::make_unique<MessengerConnection>();
    state.accountId = -1;
    // The pages the last character followed and the place its GM chat was
    // left at are not the next one's: its Back and its first chat start as
    // a first login's do.
    forgetMessengerWindowPlaces();
    pageHistoryClear();
    gmChatPlacement() = GmChatPlacement();
}
