// A web page the server has the browser open, met in full screen as a player
// meets it: the real program runs headless against the test server's stage,
// the player switches to full screen with Alt+Enter (key strokes of the main
// window), and the server sends a web page. The display leaves full screen
// and the page goes to the system's opener, a stand-in on PATH that writes
// down what it was given (no browser runs here). A web link in a help topic
// the player opens with F1 and follows in full screen goes the same way, and
// shows as visited when the topic is shown again.

#include "app/main_window.h"
#include "fixtures/sample_data_writer.h"
#include "fixtures/sample_front_end.h"
#include "fixtures/sample_help.h"
#include "gump/html_view.h"
#include "messenger/context_help_window.h"
#include "platform/clock.h"
#include "platform/headless/headless_display.h"
#include "platform/key_strokes.h"
#include "platform/virtual_keys.h"
#include "support/reading_window_packets.h"
#include "support/scoped_environment.h"
#include "support/shown_picture.h"
#include "support/temp_dir.h"
#include "support/test_shard_server.h"
#include "support/window_input.h"
#include "text/html_document.h"
#include "windows/server_window_packets.h"

#include "headless_client_fixture.h"
#include "help_window_links.h"
#include "stage_scenario.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include <sys/stat.h>

namespace web_page_display {
namespace {

using app_test::StageLog;

constexpr uint8_t kLeftAltScan = 56;
constexpr uint8_t kEnterScan = 28;
constexpr const char* kPage = "http://example.invalid/news";
// A site named by its bare host, which the browser is given as a web page.
constexpr const char* kBareHostPage = "www.example.invalid/shop";
constexpr const char* kHelpPage = "http://example.invalid/help";
// A help topic of the test's own whose text carries a web link.
constexpr int32_t kLinkTopicBody = 3010153;
constexpr const char* kLinkTopic = "6";
constexpr std::u16string_view kLinkTopicHref = u"?6";
constexpr std::u16string_view kHelpPageHref = u"http://example.invalid/help";

// The opener's record, set by the test before the program starts.
std::string g_argumentsFile;

// Alt+Enter as the main window's key strokes: the switch to full screen.
void altEnter(platform::HeadlessWindow& window)
{
    constexpr uint16_t kAlt = platform::key_modifier::kLeftAlt;
    window.deliverKeyStroke({ true, false, platform::vk::kAlt, kLeftAltScan, kAlt, u"", 0 });
    window.deliverKeyStroke({ true, false, platform::vk::kReturn, kEnterScan, kAlt, u"", 0 });
    window.deliverKeyStroke({ false, false, platform::vk::kReturn, kEnterScan, kAlt, u"", 0 });
    window.deliverKeyStroke({ false, false, platform::vk::kAlt, kLeftAltScan, 0, u"", 0 });
}

class WebPageSession final : public app_test::StageScenario {
public:
    WebPageSession(test::StageWorld& stage, StageLog&)
        : StageScenario(stage)
    {
    }

private:
    const MainWindow& main() const { return m_session->mainWindow; }

    void addSteps() override
    {
        step("Alt+Enter in the world", [this] { altEnter(window()); }, [this] { return settled(main().fullScreenActive()); });
        step(
            "the web page",
            [this] {
                say("full screen");
                m_server->sendToWorld({ test::webPagePacket(kPage) });
            },
            [this] {
                const std::string given = test::TempDir::read(g_argumentsFile);
                if (given.empty() || !settled(!main().fullScreenActive()))
                    return false;
                say("the page left full screen and reached the opener: " + given);
                m_reachedAt = platform::clock().tickMs();
                return true;
            });
        // Pages closer together than the spacing are a burst and dropped.
        step("the spacing between pages", nullptr,
            [this] { return platform::clock().tickMs() - m_reachedAt > ServerWebPages::kPageSpacingMs; });
        step(
            "a page named by its bare host",
            [this] {
                std::remove(g_argumentsFile.c_str());
                m_server->sendToWorld({ test::webPagePacket(kBareHostPage) });
            },
            [this] {
                const std::string given = test::TempDir::read(g_argumentsFile);
                if (given.empty() || !settled(true))
                    return false;
                say("the bare host reached the opener: " + given);
                return true;
            });
        addQuitStep();
    }

    uint32_t m_reachedAt = 0;
};

class HelpLinkSession final : public app_test::StageScenario {
public:
    HelpLinkSession(test::StageWorld& stage, StageLog&)
        : StageScenario(stage)
    {
    }

private:
    const MainWindow& main() const { return m_session->mainWindow; }

    void clickLink(std::u16string_view href)
    {
        int32_t x = 0, y = 0;
        if (app_test::helpLinkPoint(href, x, y))
            click(x, y);
    }

    void addSteps() override
    {
        step("Alt+Enter in the world", [this] { altEnter(window()); },
            [this] { return settled(main().fullScreenActive()); });
        step("F1", [this] { test::pressKey(window(), platform::vk::kF1); },
            [this] {
                int32_t x = 0, y = 0;
                return app_test::helpLinkPoint(kLinkTopicHref, x, y) && settled(true);
            });
        step("the topic with the link", [this] { clickLink(kLinkTopicHref); },
            [this] {
                int32_t x = 0, y = 0;
                if (!app_test::helpLinkPoint(kHelpPageHref, x, y) || !settled(true))
                    return false;
                say(std::string("the topic shows in full screen: ") + (main().fullScreenActive() ? "yes" : "no"));
                return true;
            });
        step("the web link",
            [this] {
                m_inkBefore = linkInk();
                clickLink(kHelpPageHref);
            },
            [this] {
                const std::string given = test::TempDir::read(g_argumentsFile);
                if (given.empty() || !settled(!main().fullScreenActive()))
                    return false;
                say("the link left full screen and reached the opener: " + given);
                return true;
            });
        // The topic made again, a page of its own: the link followed on the
        // last one shows in the colour of a visited link.
        step("Back to the index",
            [this] {
                CGump* back = contextHelpWindow()->button(ContextHelpCommand::kBack);
                clickMiddleOf(back);
            },
            [this] {
                int32_t x = 0, y = 0;
                return app_test::helpLinkPoint(kLinkTopicHref, x, y) && settled(true);
            });
        step("the topic again", [this] { clickLink(kLinkTopicHref); },
            [this] {
                int32_t x = 0, y = 0;
                if (!app_test::helpLinkPoint(kHelpPageHref, x, y) || !settled(true))
                    return false;
                const std::set<uint16_t> after = linkInk();
                say(std::string("the followed link shows ")
                    + (m_inkBefore.empty() || after.empty() ? "no ink"
                            : after != m_inkBefore          ? "in another colour"
                                                            : "as before"));
                return true;
            });
        addQuitStep();
    }

    // The colours of the web link's words as the display shows them: its
    // first box less its most common colour (the ground under the words).
    std::set<uint16_t> linkInk()
    {
        ContextHelpGump* help = contextHelpWindow();
        HtmlView* view = help ? help->view() : nullptr;
        HtmlDocument* document = view ? view->document() : nullptr;
        if (!document)
            return {};
        for (const HtmlLink& link : document->links()) {
            if (link.href != kHelpPageHref || link.rects.empty())
                continue;
            const HtmlHitRect& rect = link.rects.front();
            int32_t left = view->textRect().left + rect.left;
            int32_t top = view->textRect().top + rect.top - view->scrollPos();
            int32_t right = view->textRect().left + rect.right;
            int32_t bottom = view->textRect().top + rect.bottom - view->scrollPos();
            view->localToScreen(left, top);
            view->localToScreen(right, bottom);
            const test::ShownPicture shown
                = test::shownPicture(static_cast<platform::HeadlessDisplay&>(m_session->display));
            std::map<uint16_t, int32_t> counts;
            for (int32_t y = std::max(top, 0); y < std::min(bottom, shown.height); ++y)
                for (int32_t x = std::max(left, 0); x < std::min(right, shown.width); ++x)
                    ++counts[shown.at(x, y)];
            if (counts.empty())
                return {};
            const auto ground = std::max_element(
                counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
            std::set<uint16_t> ink;
            for (const auto& [colour, count] : counts)
                if (colour != ground->first)
                    ink.insert(colour);
            return ink;
        }
        return {};
    }

    std::set<uint16_t> m_inkBefore;
};

class HeadlessWebPage : public app_test::HeadlessClientTest {
protected:
    HeadlessWebPage()
        : HeadlessClientTest("600000")
        , path("PATH", (opener.path() + ":/usr/bin:/bin").c_str())
    {
        client.write("vo.cfg", "MouseThread=off\nFullScreenRes=800x600\n");
        g_argumentsFile = opener.file("args");
        const std::string script = "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > " + g_argumentsFile
            + ".tmp\nmv " + g_argumentsFile + ".tmp " + g_argumentsFile + "\n";
        chmod(opener.write("xdg-open", script).c_str(), 0755);
    }

    test::TempDir opener;
    test::ScopedEnvironment path;
};

TEST_F(HeadlessWebPage, AServersWebPageLeavesFullScreenAndReachesTheSystemsOpener)
{
    EXPECT_EXIT(app_test::playStageSession<WebPageSession>(client.path()), ::testing::ExitedWithCode(0),
        std::string("full screen\nthe page left full screen and reached the opener: ") + kPage
            + "\n\nthe bare host reached the opener: http://" + kBareHostPage + "\n\n");
}

TEST_F(HeadlessWebPage, AWebLinkInAHelpTopicLeavesFullScreenAndReachesTheSystemsOpener)
{
    // The sample help with one more topic, listed last, whose text links to
    // a web page.
    std::vector<std::pair<int32_t, std::string>> messages = fixture::sampleTileNameMessages();
    messages.push_back({ kLinkTopicBody,
        std::string("News of the shard: <A HREF=\"") + kHelpPage + "\">the notice board</A>." });
    fixture::writeFrontEndFiles(client.path(), messages);
    client.write("helpindx.dat",
        fixture::sampleHelpIndex() + kLinkTopic + "\t3010131\t3010132\t" + std::to_string(kLinkTopicBody) + "\n");
    EXPECT_EXIT(app_test::playStageSession<HelpLinkSession>(client.path()), ::testing::ExitedWithCode(0),
        std::string("the topic shows in full screen: yes\nthe link left full screen and reached the opener: ")
            + kHelpPage + "\n\nthe followed link shows in another colour\n");
}

} // namespace
} // namespace web_page_display
