// A login without "remember password", in the running program against the
// test server's stage: once the player has logged in and quit, the settings
// file in the program folder holds none of the account lines (the password,
// the remember switch, the count of password tries).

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

TEST_F(HeadlessForgottenPassword, TheSettingsFileKeepsNoAccountLinesAfterALoginThatDoesNotRemember)
{
    EXPECT_EXIT(app_test::playStageSession<LoginAndQuitSession>(client.path()), ::testing::ExitedWithCode(0), "");
    const std::string settings = client.read("vo.cfg");
    EXPECT_NE(settings.find("MouseThread=off"), std::string::npos) << "the file was written: " << settings;
    EXPECT_EQ(accountLines(settings), "");
}

} // namespace
