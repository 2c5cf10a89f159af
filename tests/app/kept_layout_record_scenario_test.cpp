// A layout record of a window the program cannot show yet, in the running
// program against the test server's stage: the player's layout keeps the
// web page window, but the first session has no messenger service to open
// it over. The player quits; the layout the program writes still holds the
// record as it was, and the next session, with the messenger up, opens the
// web page window at the record's place.

#include "gump/desktop_file.h"
#include "gump/desktop_records.h"
#include "messenger/messenger_windows.h"

#include "headless_client_fixture.h"
#include "stage_scenario.h"
#include "written_layouts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
namespace kept_layout_record {

using app_test::StageLog;
using app_test::StageScenario;

constexpr int32_t kPageX = 44;
constexpr int32_t kPageY = 62;

class QuitSession final : public StageScenario {
public:
    QuitSession(test::StageWorld& stage, StageLog&)
        : StageScenario(stage)
    {
    }

private:
    void addSteps() override { addQuitStep(); }
};

class PageBackSession final : public StageScenario {
public:
    PageBackSession(test::StageWorld& stage, StageLog&)
        : StageScenario(stage)
    {
        // The login window shows the account name of the first session.
        m_login = "\tsecret";
    }

private:
    void addSteps() override
    {
        step("the web page window", nullptr, [this] {
            WebPageWindow* page = webPageWindow();
            if (!settled(page != nullptr))
                return false;
            say("the web page window at " + std::to_string(page->x()) + ", " + std::to_string(page->y()));
            return true;
        });
        addQuitStep();
    }
};

class HeadlessKeptLayoutRecord : public app_test::HeadlessClientTest {
protected:
    HeadlessKeptLayoutRecord()
        : HeadlessClientTest("600000")
    {
        DesktopEntry entry;
        entry.type = DesktopRecordType::kWebPage;
        entry.x = kPageX;
        entry.y = kPageY;
        entry.width = 400;
        entry.height = 300;
        entry.open = 1;
        app_test::writeFirstTimeLayout(client, entry);
    }

    // The web page records of every layout the program wrote for a
    // character, as "x, y" each.
    std::string writtenWebPageRecords() const
    {
        std::string found;
        for (const DesktopEntry& entry : app_test::writtenLayoutRecords(client.path(), DesktopRecordType::kWebPage))
            found += std::to_string(entry.x) + ", " + std::to_string(entry.y) + "\n";
        return found.empty() ? "none" : found;
    }
};

TEST_F(HeadlessKeptLayoutRecord, AWebPageRecordWithoutTheMessengerIsWrittenBackAndOpensOnceItIsUp)
{
    EXPECT_EXIT(app_test::playStageSession<QuitSession>(client.path()), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(writtenWebPageRecords(), std::to_string(kPageX) + ", " + std::to_string(kPageY) + "\n")
        << "the web page records of the layout written at the quit";
    EXPECT_EXIT(app_test::playStageSessionWithMessenger<PageBackSession>(client.path()), ::testing::ExitedWithCode(0),
        "the web page window at " + std::to_string(kPageX) + ", " + std::to_string(kPageY) + "\n");
}

} // namespace kept_layout_record
} // namespace
