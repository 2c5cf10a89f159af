// Alt+B in the running program against the test server's stage: pressed
// through the main window, it asks the server for the spellbook of the first
// kind (the text command of type 0x43 with "1"), and the stage's book opens.

#include "platform/virtual_keys.h"
#include "support/stage_spells.h"
#include "windows/spellbook_gump.h"

#include "headless_client_fixture.h"
#include "stage_scenario.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using app_test::StageLog;
using app_test::StageScenario;
using platform::MessageKind;

class SpellbookKeySession final : public StageScenario {
public:
    SpellbookKeySession(test::StageWorld& stage, StageLog& log)
        : StageScenario(stage)
        , m_log(log)
    {
    }

private:
    void addSteps() override
    {
        step(
            "Alt+B",
            [this] {
                window().setKeyHeld(platform::vk::kAlt, true);
                post({ MessageKind::SysKeyDown, uint32_t(platform::vk::letter('B')), 1, 0, 0 });
            },
            [this] {
                if (!SpellbookGump::findFor(test::kStageSpellbookSerial))
                    return false;
                window().setKeyHeld(platform::vk::kAlt, false);
                const test::WirePacket command = m_log.last(0x12);
                char type[8];
                std::snprintf(type, sizeof type, "0x%02X", command.size() > 3 ? command[3] : 0);
                say("Alt+B sent " + std::to_string(m_log.count(0x12)) + " text command of type " + type + " \""
                    + m_log.lastCommandText() + "\" and the book opened");
                return true;
            });
        addQuitStep();
    }

    StageLog& m_log;
};

class HeadlessSpellbookKey : public app_test::HeadlessClientTest {
protected:
    HeadlessSpellbookKey()
        : HeadlessClientTest("600000")
    {
    }
};

TEST_F(HeadlessSpellbookKey, AltBAsksTheServerForTheFirstKindOfSpellbook)
{
    EXPECT_EXIT(app_test::playStageSession<SpellbookKeySession>(client.path()), ::testing::ExitedWithCode(0),
        "Alt\\+B sent 1 text command of type 0x43 \"1\" and the book opened\n$");
}

} // namespace
