// A page's own link, in the running program against the test server's stage
// and its messenger service: the web page window the player's layout kept
// opens on the stage's pages, and a click on their "news" link, which stays
// within the messenger, asks the messenger for that page.

#include "gump/desktop_file.h"
#include "gump/desktop_records.h"
#include "gump/html_view.h"
#include "messenger/messenger_windows.h"
#include "platform/clock.h"
#include "support/fast_clock.h"
#include "support/stage_messenger.h"
#include "support/stage_world.h"
#include "support/test_shard_server.h"
#include "text/html_document.h"

#include "headless_client_fixture.h"
#include "scenario_runner.h"
#include "stage_scenario.h"
#include "stepped_scenario.h"
#include "written_layouts.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>

namespace {
namespace web_page_link {

using app_test::StageLog;
using app_test::StageScenario;

constexpr char16_t kNewsLink[] = u"news.htm";

// The line's printable text (the line's end left out).
std::string narrow(std::u16string_view text)
{
    std::string out;
    for (char16_t c : text)
        if (c >= u' ' && c < 0x7F)
            out.push_back(char(c));
    return out;
}

// The middle of the page's first link to `href`, as a screen point (the
// view keeps its links' boxes in its own pixels); false while no page holds
// it.
bool pageLinkPoint(std::u16string_view href, int32_t& x, int32_t& y)
{
    WebPageWindow* page = webPageWindow();
    HtmlView* view = page ? page->pageView() : nullptr;
    HtmlDocument* document = view ? view->document() : nullptr;
    if (!document)
        return false;
    for (const HtmlLink& link : document->links()) {
        if (link.href != href || link.rects.empty())
            continue;
        const HtmlHitRect& rect = link.rects.front();
        x = (rect.left + rect.right) / 2;
        y = (rect.top + rect.bottom) / 2;
        view->localToScreen(x, y);
        return true;
    }
    return false;
}

class PageLinkSession final : public StageScenario {
public:
    PageLinkSession(test::StageWorld& stage, const test::StageMessenger& messenger)
        : StageScenario(stage)
        , m_messenger(messenger)
    {
    }

private:
    std::vector<std::u16string> pageRequests() const { return m_messenger.receivedStartingWith(u"/g"); }

    void addSteps() override
    {
        step("the web page window", nullptr, [this] {
            WebPageWindow* page = webPageWindow();
            if (!page || page->title() != test::StageMessenger::kPageTitle || !settled(true))
                return false;
            m_requestsBefore = pageRequests().size();
            return true;
        });
        step(
            "the news link",
            [this] {
                int32_t x = 0, y = 0;
                if (pageLinkPoint(kNewsLink, x, y))
                    click(x, y);
            },
            [this] {
                const std::vector<std::u16string> requests = pageRequests();
                if (requests.size() <= m_requestsBefore)
                    return false;
                say("the messenger is asked for: " + narrow(requests.back()));
                return true;
            });
        addQuitStep();
    }

    const test::StageMessenger& m_messenger;
    size_t m_requestsBefore = 0;
};

// The layout of a player who left the web page window open.
void writeWebPageLayout(const fixture::ClientDirectory& client)
{
    DesktopEntry entry;
    entry.type = DesktopRecordType::kWebPage;
    entry.x = 40;
    entry.y = 60;
    entry.width = 400;
    entry.height = 300;
    entry.open = 1;
    app_test::writeFirstTimeLayout(client, entry);
}

[[noreturn]] void playPageLink(const fixture::ClientDirectory& client)
{
    test::FastClock clock(5000, app_test::kStageSpeedUp);
    platform::ScopedClock scopedClock(clock);
    test::TestShardServer server(test::stageShardConfig());
    test::StageMessenger messenger;
    if (!server.isListening() || !messenger.isListening())
        _exit(3);
    test::StageWorld stage;
    stage.linkMessenger(&messenger);
    StageLog log;
    log.attach(server, stage);
    PageLinkSession session(stage, messenger);
    session.attachServer(server);
    writeWebPageLayout(client);
    const int code = test::runClientAgainstServer(
        server, client.path(), session, "UserCentral=127.0.0.1," + std::to_string(messenger.port()) + "\n");
    std::fflush(nullptr);
    _exit(code);
}

class HeadlessWebPageLink : public app_test::HeadlessClientTest {
protected:
    HeadlessWebPageLink()
        : HeadlessClientTest("600000")
    {
    }
};

TEST_F(HeadlessWebPageLink, APagesOwnLinkAsksTheMessengerForItsPage)
{
    EXPECT_EXIT(playPageLink(client), ::testing::ExitedWithCode(0), "the messenger is asked for: /g news.htm\n");
}

} // namespace web_page_link
} // namespace
