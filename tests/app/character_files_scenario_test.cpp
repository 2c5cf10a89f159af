// Files kept per character, in the running program against the test
// server's stage: the player opens his journal from the menubar and logs
// out through the paperdoll, which writes his layout. Another character of
// the account logs in next and starts with a layout of his own, without the
// journal.

#include "gump/button.h"
#include "gump/gump.h"
#include "gump/gump_manager.h"
#include "windows/menubar.h"

#include "headless_client_fixture.h"
#include "stage_scenario.h"

#include <gtest/gtest.h>

#include <string>

namespace character_files_scenario {
namespace {

using app_test::StageLog;
using app_test::StageScenario;

// Loop passes in the world before the other character's windows are read:
// the layout's windows are back well within them.
constexpr int32_t kSettlePasses = 120;

CGump* journalWindow()
{
    for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next()) {
        if (gump->is(GumpKind::TextWindow))
            return gump;
    }
    return nullptr;
}

class OtherCharacterSession final : public StageScenario {
public:
    OtherCharacterSession(test::StageWorld& stage, StageLog&)
        : StageScenario(stage)
    {
    }

private:
    void addSteps() override
    {
        step(
            "the journal opened",
            [this] {
                int32_t x = 0, y = 0;
                pointOf(static_cast<Menubar*>(gumpManager().menubar)->button(kMenubarJournal), 10, 10, x, y);
                click(x, y);
            },
            [this] { return settled(journalWindow() != nullptr); });
        addLogOutSteps();
        addLogInAgainSteps("\tsecret\r", 0);
        step("the other character in the world", nullptr, [this] {
            if (++m_passes < kSettlePasses)
                return false;
            say(std::string("the other character's journal: ") + (journalWindow() ? "open" : "not open"));
            return true;
        });
        addQuitStep();
    }

    int32_t m_passes = 0;
};

class HeadlessCharacterFiles : public app_test::HeadlessClientTest {
protected:
    HeadlessCharacterFiles()
        : HeadlessClientTest("600000")
    {
    }
};

TEST_F(HeadlessCharacterFiles, AnotherCharacterStartsWithoutTheLayoutTheFirstLeft)
{
    EXPECT_EXIT(app_test::playStageSession<OtherCharacterSession>(client.path()), ::testing::ExitedWithCode(0),
        "the other character's journal: not open\n$");
}

} // namespace
} // namespace character_files_scenario
