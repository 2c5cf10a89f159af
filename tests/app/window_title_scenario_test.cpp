// The main window's title in the running program against the test server's
// stage: once the character is in the world, the window names the
// character and the shard after the program's own name.

#include "platform/headless/headless_window.h"

#include "headless_client_fixture.h"
#include "stage_scenario.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using app_test::StageLog;
using app_test::StageScenario;

class TitleSession final : public StageScenario {
public:
    TitleSession(test::StageWorld& stage, StageLog&)
        : StageScenario(stage)
    {
    }

private:
    void addSteps() override
    {
        step("the title in the world", nullptr, [this] {
            if (!settled(true))
                return false;
            std::string title;
            for (char16_t unit : window().title())
                title.push_back(unit < 0x80 ? char(unit) : '?');
            say("title: " + title);
            return true;
        });
        addQuitStep();
    }
};

class HeadlessWindowTitle : public app_test::HeadlessClientTest {
protected:
    HeadlessWindowTitle()
        : HeadlessClientTest("600000")
    {
    }
};

TEST_F(HeadlessWindowTitle, NamesTheCharacterAndTheShardInTheWorld)
{
    EXPECT_EXIT(app_test::playStageSession<TitleSession>(client.path()), ::testing::ExitedWithCode(0),
        "title: Vardun Online - Brenna \\(Test Shard\\)\n$");
}

} // namespace
