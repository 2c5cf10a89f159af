// A login without "remember password", in the running program against the
// test server's stage: once the player has logged in and quit, the settings
// file in the program folder holds none of the account lines (the password,
// the remember switch, the count of password tries). A password an earlier
// run remembered (scrambled in the settings file) fills the login window
// once: the player gives only the account name, the server hears the
// password, and the login, which remembers nothing, empties it.

#include "headless_client_fixture.h"
#include "stage_scenario.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

using app_test::StageLog;
using app_test::StageScenario;

class LoginAndQuitSession final : public StageScenario {
public:
    LoginAndQuitSession(test::StageWorld& stage, StageLog&)
        : StageScenario(stage)
    {
    }

private:
    void addSteps() override { addQuitStep(); }
};

// Gives the account name alone: the password entry holds the remembered one.
class RememberedLoginSession final : public StageScenario {
public:
    RememberedLoginSession(test::StageWorld& stage, StageLog&)
        : StageScenario(stage)
    {
        m_login = "tester";
    }

private:
    void addSteps() override
    {
        step("the password the server heard", [this] { say("the server heard: " + m_server->events().password); },
            [] { return true; });
        addQuitStep();
    }
};

// The lines of the settings text that name an account key.
std::string accountLines(const std::string& settings)
{
    std::istringstream lines(settings);
    std::string line, found;
    while (std::getline(lines, line)) {
        for (const char* key : { "AcctPassword", "RememberAcctPW", "NumPassTries" }) {
            if (line.rfind(key, 0) == 0)
                found += line + "\n";
        }
    }
    return found;
}

class HeadlessForgottenPassword : public app_test::HeadlessClientTest {
protected:
    HeadlessForgottenPassword()
        : HeadlessClientTest("600000")
    {
    }
};

// The password an earlier run remembered, and how the settings file keeps
// it: each printable character moved 13 places on within 32..127.
constexpr const char* kRememberedPassword = "Blackeagle";
constexpr const char* kRememberedAsKept = "Oynpxrntyr";

TEST_F(HeadlessForgottenPassword, TheSettingsFileKeepsNoAccountLinesAfterALoginThatDoesNotRemember)
{
    EXPECT_EXIT(app_test::playStageSession<LoginAndQuitSession>(client.path()), ::testing::ExitedWithCode(0), "");
    const std::string settings = client.read("vo.cfg");
    EXPECT_NE(settings.find("MouseThread=off"), std::string::npos) << "the file was written: " << settings;
    EXPECT_EQ(accountLines(settings), "");
}

TEST_F(HeadlessForgottenPassword, APasswordRememberedByAnEarlierRunFillsTheLoginOnceAndIsEmptiedByIt)
{
    client.write("vo.cfg",
        std::string("MouseThread=off\nRememberAcctPW=on\nAcctPassword=") + kRememberedAsKept + "\n");
    test::TestShardConfig config = test::stageShardConfig();
    config.accounts.front().password = kRememberedPassword;
    EXPECT_EXIT(app_test::playStageSession<RememberedLoginSession>(client.path(), config),
        ::testing::ExitedWithCode(0), std::string("the server heard: ") + kRememberedPassword + "\n");
    const std::string settings = client.read("vo.cfg");
    EXPECT_NE(settings.find("MouseThread=off"), std::string::npos) << "the file was written: " << settings;
    EXPECT_EQ(settings.find(kRememberedAsKept), std::string::npos) << "the password is still kept: " << settings;
}

} // namespace
