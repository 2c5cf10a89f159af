// A character's own settings file that names a key of the account, in the
// running program against the test server's stage: the character's file
// says the installation has logged in 500 times, beside a setting of its
// own. The setting is taken when the character enters the world; the count
// stays the account's: after a second login in the run the program's
// settings file counts two more than before.

#include "data/view_range.h"

#include "headless_client_fixture.h"
#include "stage_scenario.h"

#include <gtest/gtest.h>

#include <string>

namespace {
namespace account_keys {

using app_test::StageLog;
using app_test::StageScenario;

class AccountKeysSession final : public StageScenario {
public:
    AccountKeysSession(test::StageWorld& stage, StageLog&)
        : StageScenario(stage)
    {
    }

private:
    void addSteps() override
    {
        step("the character's own setting", nullptr, [this] {
            if (!settled(true))
                return false;
            say(std::string("the out-of-range colouring: ") + (isRangeColorOn() ? "on" : "off"));
            return true;
        });
        addLogOutSteps();
        addLogInAgainSteps("\tsecret\r", 1);
        addQuitStep();
    }
};

class HeadlessCharacterAccountKeys : public app_test::HeadlessClientTest {
protected:
    HeadlessCharacterAccountKeys()
        : HeadlessClientTest("600000")
    {
        client.write("vo.cfg", "MouseThread=off\r\nClientLogin=10\r\nColorOutOfRange=on\r\n");
        client.write("Desktop/tester/Test Shard/Brenna/vo.cfg", "ClientLogin=500\r\nColorOutOfRange=off\r\n");
    }
};

TEST_F(HeadlessCharacterAccountKeys, TheLoginCountStaysTheAccountsWhatTheCharactersFileSays)
{
    EXPECT_EXIT(app_test::playStageSession<AccountKeysSession>(client.path()), ::testing::ExitedWithCode(0),
        "the out-of-range colouring: off\n");
    const std::string settings = client.read("vo.cfg");
    EXPECT_NE(settings.find("ClientLogin=12\r\n"), std::string::npos) << settings;
}

} // namespace account_keys
} // namespace
