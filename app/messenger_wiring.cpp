/*
 * Connects the messenger and chat subsystem to the game by supplying app-side implementations of
 * its service interfaces: the socket, system text, the help and chat windows, translation and
 * resize outlines. Each mostly forwards to a game function. MessengerWiring holds them all;
 * startMessenger passes it to installProgramServices and stopMessenger removes it. Members are
 * built in declaration order and the constructor body runs after them, so the GM page queue
 * handlers are registered only once every service member exists.
 */
#include "app/messenger_wiring.h"

#include "app/lifecycle_services.h"
#include "messenger/chat_window.h"
#include "messenger/context_help_window.h"
#include "messenger/messenger_connection.h"
#include "messenger/messenger_links.h"
#include "messenger/messenger_services.h"
#include "data/settings_registry.h"
#include "gump/html_view.h"
#include "gump/text_list.h"
#include "windows/gm_page_queue.h"
#include "windows/program_services.h"
#include "windows/resize_gump.h"
#include "windows/system_text.h"
#include "windows/translation_client.h"
#include "windows/window_services.h"

namespace {

class AppMessengerSocket final : public MessengerSocket {
public:
    void replaceMessengerSocket() override { ::replaceMessengerSocket(); }
    void deleteMessengerSocket() override { ::deleteMessengerSocket(); }
};

class AppMessengerNotices final : public MessengerNotices {
public:
    // Adds the current text language, which the interface does not carry.
    void addSystemText(uint16_t hue, uint16_t font, std::u16string_view text) override
    {
        ::addSystemText(hue, font, text, currentTextLanguage());
    }
};

// The menubar's "< ? >" button.
class AppContextHelpWindow final : public ContextHelpWindow {
public:
    void openOrRaiseContextHelp() override { ::openOrRaiseContextHelp(); }
    bool isHelpButtonHighlighted() override { return helpButtonHighlighted(); }
};

// The menubar's chat button and the macro that opens chat.
class AppConferenceChat final : public ConferenceChat {
public:
    void openOrRaiseChat() override { ::openOrRaiseChat(); }
};

// The chat windows' lines through the translation client; the answer is
// added to the list that asked while it is still open.
class AppChatTranslations final : public ChatTranslations {
public:
    // Any nonzero setting value counts as automatic.
    bool isAutomatic() override { return settings().getBoolSetting(u"TranslationServerAutomatic") != 0; }
    bool requestTranslation(std::string_view language, std::u16string_view prefix, std::u16string_view text,
        TextList& receiver) override
    {
        TranslationClient& client = translationClient();
        // A language the client refuses ends the request before any text is passed on, and the
        // caller gets false.
        if (!client.setSourceLanguage(language))
            return false;
        // The lambda keeps a GumpHandle rather than the TextList reference, so a list closed
        // before the answer arrives reads as null through get() and is left untouched.
        GumpHandle list(&receiver);
        // A negative result from the client means the request failed; zero or more counts as
        // success.
        return client.requestTranslation(prefix, text,
                   [list](std::u16string_view name, std::u16string_view translated) {
                       if (auto* open = static_cast<TextList*>(list.get()))
                           appendSpeakerLine(*open, name, translated);
                   })
            >= 0;
    }
};

// The messenger and chat windows' grips: the game windows' resize outline.
class AppResizeHandles final : public ResizeHandles {
public:
    void beginResize(CGump* window, const ResizeLimits& limits) override
    {
        resizeOutlineFrames().openResizeFrame(
            window, limits.minWidth, limits.minHeight, limits.maxWidth, limits.maxHeight);
    }
    void beginSplitResize(CGump* window, int32_t width, int32_t height, const ResizeLimits& limits) override
    {
        // A null window is ignored, since startSplitResize takes a reference.
        if (window)
            startSplitResize(*window, width, height, limits);
    }
};

struct MessengerWiring {
    MessengerWiring() { registerGmPageQueueHandlers(); }

    MessengerServices services;
    // The GM tools' part of the HTML views.
    ScopedService<HtmlViewGmTools> gmTools { gmPageQueueLinks() };
    InstalledService<MessengerSocket, AppMessengerSocket> socket;
    InstalledService<MessengerNotices, AppMessengerNotices> notices;
    InstalledService<ContextHelpWindow, AppContextHelpWindow> contextHelp;
    InstalledService<ConferenceChat, AppConferenceChat> chat;
    InstalledService<ChatTranslations, AppChatTranslations> translations;
    InstalledService<ResizeHandles, AppResizeHandles> resize;
};

} // namespace

void startMessenger()
{
    installProgramServices<MessengerWiring>();
}

// Removes the wiring that startMessenger installed.
void stopMessenger() { uninstallProgramServices<MessengerWiring>(); }
