// A second login in one run, in the running program against the test
// server's stage: the player logs out through the paperdoll and logs in again
// with another account. The log-out forgets the shard and the character, so
// what the login road writes (the account name, the shard chosen) goes to the
// settings file of the program folder, which the next start reads, and not
// to the settings copy of the character who left.

#include "gump/gump.h"
#include "gump/gump_manager.h"
#include "support/test_shard_server.h"

#include "headless_client_fixture.h"
#include "stage_scenario.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

using app_test::StageLog;
using app_test::StageScenario;

CGump* visibleGump(std::string_view name)
{
    for (CGump* gump = gumpListHead(); gump; gump = gump->next()) {
        if (gump->typeName() == name && gump->isVisible())
            return gump;
    }
    return nullptr;
}

class LogoutAndLoginAgain final : public StageScenario {
public:
    LogoutAndLoginAgain(test::StageWorld& stage, StageLog&)
        : StageScenario(stage)
    {
    }

private:
    void addSteps() override
    {
        addLogOutSteps();
        // The account name the menu shows is the last one: another is made
        // of it, and any account logs in.
        step(
            "another account",
            [this] {
                click(530, 357);
                type("2\tpw\r");
            },
            [] { return visibleGump("ShardList gump") != nullptr; });
        step(
            "a shard", [this] { click(260, 104); }, [] { return visibleGump("Login gump") != nullptr; });
        addQuitStep();
    }
};

class HeadlessRelogin : public app_test::HeadlessClientTest {
protected:
    HeadlessRelogin()
        : HeadlessClientTest("600000")
    {
    }
};

TEST_F(HeadlessRelogin, TheSecondLoginOfARunWritesTheProgramsSettingsFile)
{
    test::TestShardConfig config = test::stageShardConfig();
    config.acceptAnyAccount = true;
    EXPECT_EXIT(
        app_test::playStageSession<LogoutAndLoginAgain>(client.path(), config), ::testing::ExitedWithCode(0), "");
    const std::string settings = client.read("vo.cfg");
    EXPECT_NE(settings.find("AcctID=tester2\r\n"), std::string::npos) << settings;
    EXPECT_EQ(settings.find("AcctID=tester\r\n"), std::string::npos) << settings;
}

} // namespace
