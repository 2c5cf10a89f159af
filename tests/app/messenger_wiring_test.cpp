// The messenger's part of the running program: the chat windows' lines go
// to the translation client the program starts, and the translation comes
// back as a line of the list that asked, or nowhere once that list is gone;
// the help system's mark, set by the server's help control, makes the
// menubar's help button flash on the screen of the whole program.

#include "app/messenger_wiring.h"
#include "gump/button.h"
#include "gump/gump.h"
#include "gump/gump_manager.h"
#include "gump/text_list.h"
#include "messenger/context_help_window.h"
#include "messenger/messenger_services.h"
#include "platform/headless/headless_display.h"
#include "support/shown_picture.h"
#include "support/stage_cue.h"
#include "support/stage_world.h"
#include "support/test_server_peer.h"
#include "support/translation_wire.h"
#include "text/unicode_font.h"
#include "windows/menubar.h"
#include "windows/translation_client.h"
#include "windows/window_services.h"

#include "headless_client_fixture.h"
#include "stage_scenario.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using test::receiveTranslationRequest;
using test::translationReply;

class MessengerTranslations : public testing::Test {
protected:
    MessengerTranslations()
    {
        startMessenger();
        TranslationClient& client = translationClient();
        client.enable();
        client.setServerAddress(TranslationClient::kDefaultAddress, peer.port());
        started = client.start() && peer.accept();
        client.setTargetLanguage("ENU");
    }
    ~MessengerTranslations() override
    {
        translationClient().stop();
        translationClient() = TranslationClient();
        stopMessenger();
        // The list's lines loaded the Unicode fonts from this process's
        // files, which hold none; a whole program started later in this
        // process would draw and type with those absent fonts instead of
        // loading its own.
        unloadUnicodeFonts();
    }
    // Polls the client until the list holds `lines` lines.
    static bool pollUntilLines(TextList& list, int32_t lines)
    {
        for (int i = 0; i < 2000 && list.lineCount() < lines; ++i) {
            translationClient().poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return list.lineCount() >= lines;
    }

    test::TestServerPeer peer;
    bool started = false;
};

TEST_F(MessengerTranslations, AChatLineComesBackTranslatedIntoItsList)
{
    ASSERT_TRUE(started);
    auto* list = new TextList2(nullptr, true, false, 16, 0, 0);
    ChatTranslations& translations = service<ChatTranslations>();
    EXPECT_FALSE(translations.requestTranslation("ENU", u"", u"hello", *list)) << "nothing to translate";
    ASSERT_TRUE(translations.requestTranslation("DEU", u"Robot", u"guten Tag", *list));
    int32_t id = 0;
    std::u16string text;
    ASSERT_TRUE(receiveTranslationRequest(peer, id, text));
    EXPECT_EQ(text, u"guten Tag");
    ASSERT_TRUE(peer.sendRaw(translationReply(id, u"good day")));
    ASSERT_TRUE(pollUntilLines(*list, 1));
    EXPECT_EQ(list->lines().back().text, u"Robot: good day");

    // An answer for a list closed meanwhile is dropped.
    ASSERT_TRUE(translations.requestTranslation("DEU", u"", u"tschüss", *list));
    ASSERT_TRUE(receiveTranslationRequest(peer, id, text));
    closeGump(list);
    // A list of the same kind opened since, most likely where the closed one
    // lay, is not the one that asked.
    auto* reopened = new TextList2(nullptr, true, false, 16, 0, 0);
    ASSERT_TRUE(peer.sendRaw(translationReply(id, u"bye")));
    for (int i = 0; i < 2000 && translationClient().pendingCount() > 0; ++i) {
        translationClient().poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(translationClient().pendingCount(), 0u) << "the answer was taken";
    EXPECT_EQ(reopened->lineCount(), 0);
    closeGump(reopened);
}

// The help button's face as the screen shows it.
std::vector<uint16_t> shownFace(const platform::HeadlessDisplay& display, CGump& button)
{
    const test::ShownPicture picture = test::shownPicture(display);
    const ScreenRect rect = button.screenRect();
    std::vector<uint16_t> face;
    for (int32_t y = std::max(rect.top, 0); y < std::min(rect.bottom, picture.height); ++y)
        for (int32_t x = std::max(rect.left, 0); x < std::min(rect.right, picture.width); ++x)
            face.push_back(picture.at(x, y));
    return face;
}

// In the world: the server opens a help topic while the Context Help window
// is closed (0xBF 0x17, command 1, not to be made), and later says the topic
// was taken (command 2). Meanwhile the menubar's "< ? >" button flashes on the
// screen: some frames show its highlighted face, others its plain one.
class HelpMarkSession final : public app_test::StageScenario {
public:
    HelpMarkSession(test::StageWorld& stage, app_test::StageLog&)
        : StageScenario(stage)
    {
    }

    static constexpr int32_t kContextHelpButton = 7;
    // How many frames are watched: a few flashes' worth.
    static constexpr int32_t kWatchedFrames = 48;

private:
    platform::HeadlessDisplay& display() { return static_cast<platform::HeadlessDisplay&>(m_session->display); }
    static LabelButton* helpButton()
    {
        CGump* bar = gumpManager().menubar;
        return isValidGump(bar) ? static_cast<Menubar*>(bar)->button(kContextHelpButton) : nullptr;
    }

    // Counts the frames that show the button otherwise than plain until
    // `kWatchedFrames` were seen.
    bool watched()
    {
        if (display().presentCount() == m_seenPresent)
            return false;
        m_seenPresent = display().presentCount();
        ++m_frames;
        m_highlighted += shownFace(display(), *helpButton()) != m_plain ? 1 : 0;
        return m_frames >= kWatchedFrames;
    }

    void addSteps() override
    {
        step("the plain face", [this] { moveTo(600, 460); },
            [this] {
                if (!settled(helpButton() != nullptr && display().presentCount() > 0))
                    return false;
                m_plain = shownFace(display(), *helpButton());
                return true;
            });
        step("a topic waits", [this] { type("topic\r"); },
            [] { return service<ContextHelpWindow>().isHelpButtonHighlighted(); });
        step("the flash watched", [this] { m_seenPresent = display().presentCount(); },
            [this] {
                if (!watched())
                    return false;
                say(m_highlighted > 0 && m_highlighted < m_frames ? "the help button flashes while the topic waits"
                                                                  : "the help button shows "
                            + std::to_string(m_highlighted) + " of " + std::to_string(m_frames) + " frames highlighted");
                return true;
            });
        step("the topic taken", [this] { type("taken\r"); },
            [this] {
                if (!settled(!service<ContextHelpWindow>().isHelpButtonHighlighted()))
                    return false;
                say(shownFace(display(), *helpButton()) == m_plain ? "then its plain face again"
                                                                  : "then not its plain face");
                return true;
            });
        addQuitStep();
    }

    std::vector<uint16_t> m_plain;
    int32_t m_seenPresent = -1;
    int32_t m_frames = 0;
    int32_t m_highlighted = 0;
};

// The server's help control: a topic to show, not opening the window, and
// the topic taken.
constexpr uint16_t kHelpControl = 0x17;
constexpr uint8_t kHelpTopic = 2;

[[noreturn]] void playHelpMark(const std::string& directory)
{
    std::vector<std::unique_ptr<test::StagePart>> parts = test::stageParts();
    parts.push_back(std::make_unique<test::StageCue>(u"topic", [](test::StageWorld&) {
        return std::vector<test::WirePacket> { test::generalInfoPacket(kHelpControl, { 1, 0, 0, 0, kHelpTopic, 0 }) };
    }));
    parts.push_back(std::make_unique<test::StageCue>(u"taken", [](test::StageWorld&) {
        return std::vector<test::WirePacket> { test::generalInfoPacket(kHelpControl, { 2 }) };
    }));
    test::StageWorld stage(std::move(parts));
    app_test::StageLog log;
    HelpMarkSession session(stage, log);
    app_test::playStageScenario(directory, stage, log, session);
}

class MessengerWiring : public app_test::HeadlessClientTest {
protected:
    MessengerWiring()
        : HeadlessClientTest("600000")
    {
    }
};

// A help topic opened while the Context Help window is closed marks the
// menubar's "< ? >" button, which flashes through the program's tick and
// draw until the topic is taken.
TEST_F(MessengerWiring, AWaitingHelpTopicMarksTheMenubarsHelpButton)
{
    EXPECT_EXIT(playHelpMark(client.path()), ::testing::ExitedWithCode(0),
        "the help button flashes while the topic waits\nthen its plain face again\n$");
}

} // namespace
