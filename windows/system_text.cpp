#include "windows/system_text.h"

#include "core/installed_service.h"
#include "core/listener_list.h"
#include "data/client_services.h"
#include "text/ascii_font.h"
#include "text/localization.h"
#include "windows/incoming_speech.h"
#include "windows/journal.h"
#include "windows/program_services.h"
#include "windows/speech_services.h"
#include "world/overhead_texts.h"
#include "world/static_object.h"
#include "world/world_services.h"

#include <type_traits>
#include <utility>
#include <vector>

namespace {

bool g_showingYouSeeText = false;

// Journals a text window's line (with the prefix state, which is then reset)
// and makes the window while isShowingYouSeeText tells how it was journaled.
template <typename Line, typename MakeWindow>
void journalThenShow(Line text, uint16_t hue, MakeWindow makeWindow)
{
    const bool youSee = journal().prefix() == JournalPrefix::YouSee;
    if constexpr (std::is_same_v<Line, std::string_view>)
        journal().addWindowText(text, hue);
    else
        journal().addWindowTextWide(text, hue);
    const bool outer = std::exchange(g_showingYouSeeText, youSee);
    makeWindow();
    g_showingYouSeeText = outer;
}

// The system messages of every layer.
class SystemMessageNotices final : public WindowNotices {
public:
    void addSystemMessage(uint16_t hue, uint16_t font, std::string_view text) override
    {
        ::addSystemMessage(hue, font, text);
    }
};

// The world's overhead texts: every new text is journaled with the prefix
// state its caller set, and the window made next is told how (restored texts
// were journaled when first shown).
class JournaledOverheadTexts final : public OverheadTextNews {
public:
    void overheadTextShown(std::string_view text, uint16_t hue) override
    {
        g_showingYouSeeText = journal().prefix() == JournalPrefix::YouSee;
        journal().addWindowText(text, hue);
    }
};

// What the world shows the player: the names of statics, journaled as
// "You see: " and the name.
class JournalWorldMessages final : public WorldMessages {
public:
    void prefixNextNameWithYouSee() override { journal().setPrefix(JournalPrefix::YouSee); }
    void showStaticName(StaticObject& object, std::u16string_view name, uint16_t hue, uint16_t font) override
    {
        showUnicodeBark(&object, name, hue, font, currentTextLanguage(), nullptr);
    }
};

// The texts the server speaks come in through the handlers of this family.
struct SystemMessageServices {
    SystemMessageServices() { registerSpeechHandlers(); }

    InstalledListener<WindowNotices, SystemMessageNotices> notices;
    InstalledListener<OverheadTextNews, JournaledOverheadTexts> overheadTexts;
};

JournalWorldMessages& journalWorldMessages()
{
    static JournalWorldMessages messages;
    return messages;
}

} // namespace

bool isShowingYouSeeText() { return g_showingYouSeeText; }

std::string currentTextLanguage()
{
    const std::string& code = getLanguageCode();
    return code.empty() ? std::string("enu") : code;
}

bool addSystemMessage(uint16_t hue, uint16_t font, std::string_view text)
{
    if (!isAsciiFontLoaded(font))
        return false;
    journal().setPrefix(JournalPrefix::None);
    showSystemBark(text, hue, font);
    return true;
}

void addSystemText(uint16_t hue, uint16_t font, std::u16string_view text, std::string_view language)
{
    journal().setPrefix(JournalPrefix::None);
    showUnicodeBark(nullptr, text, hue, font, language, nullptr);
}

void showSystemBark(std::string_view text, uint16_t hue, uint16_t font)
{
    journalThenShow(text, hue, [&] { service<TextWindows>().showSystemText(text, hue, font); });
}

void showUnicodeBark(
    StaticObject* owner, std::u16string_view text, uint16_t hue, uint16_t font, std::string_view language, CGump* extra)
{
    journalThenShow(
        text, hue, [&] { service<TextWindows>().showUnicodeText(owner, text, hue, font, language, extra); });
}

void showObjectSpeech(
    StaticObject& object, std::u16string_view text, uint16_t hue, uint16_t font, std::string_view language, CGump* extra)
{
    trimOverheadTexts(object);
    showUnicodeBark(&object, text, hue, font, language, extra);
}

void installSystemTextServices()
{
    installProgramServices<SystemMessageServices>();
    installWorldService<WorldMessages>(&journalWorldMessages());
}

void uninstallSystemTextServices()
{
    uninstallProgramServices<SystemMessageServices>();
    installWorldService<WorldMessages>(nullptr);
}
