// The busy pointer of the login's waiting boxes, in the running program
// against the test server's stage: the boxes on the way in (connecting,
// verifying, entering) each show the busy pointer while they are up; once
// the world is shown and the pointer moves over it, the pointer is no
// longer the busy one.

#include "app/pointer.h"
#include "gump/gump_manager.h"

#include "headless_client_fixture.h"
#include "stage_scenario.h"

#include <gtest/gtest.h>

#include <string>

namespace {
namespace busy_pointer {

using app_test::StageLog;
using app_test::StageScenario;

class BusyPointerSession final : public StageScenario {
public:
    BusyPointerSession(test::StageWorld& stage, StageLog&)
        : StageScenario(stage)
    {
    }

private:
    void addSteps() override
    {
        step(
            "the pointer over the world", [this] { moveTo(gumpScreen().width / 2 + 40, gumpScreen().height / 2 + 30); },
            [this] {
                if (!settled(true))
                    return false;
                say(std::string("over the world the pointer is ")
                    + (getCursorKind() == kBusyCursorKind ? "the busy one" : "not the busy one"));
                return true;
            });
        addQuitStep();
    }
};

class HeadlessBusyPointer : public app_test::HeadlessClientTest {
protected:
    HeadlessBusyPointer()
        : HeadlessClientTest("600000")
    {
    }
};

TEST_F(HeadlessBusyPointer, TheLoginBoxesBusyPointerEndsInTheWorld)
{
    EXPECT_EXIT(app_test::playStageSession<BusyPointerSession>(client.path()), ::testing::ExitedWithCode(0),
        "over the world the pointer is not the busy one\n");
}

} // namespace busy_pointer
} // namespace
