// A first-time layout's container, in the running program against the test
// server's stage: the layout every new player starts from keeps a container
// record of a serial of its own; the program puts it on the player's own
// backpack, whose window opens at the record's place.

#include "fixtures/sample_scene.h"
#include "gump/desktop_file.h"
#include "gump/desktop_records.h"
#include "windows/container_gump.h"
#include "world/container_item.h"
#include "world/object_manager.h"

#include "headless_client_fixture.h"
#include "stage_scenario.h"
#include "written_layouts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
namespace first_layout {

using app_test::StageLog;
using app_test::StageScenario;

// A container of the layout's own world, which this world does not have.
constexpr uint32_t kLayoutContainer = 0x4000F00D;
constexpr int32_t kRecordX = 210;
constexpr int32_t kRecordY = 170;

CGump* backpackWindow()
{
    Item* pack = findItemBySerial(fixture::kSceneBackpackSerial);
    return pack && pack->isContainer() ? findContainerGump(static_cast<ContainerItem&>(*pack)) : nullptr;
}

class FirstLayoutSession final : public StageScenario {
public:
    FirstLayoutSession(test::StageWorld& stage, StageLog&)
        : StageScenario(stage)
    {
    }

private:
    void addSteps() override
    {
        step("the layout's container", nullptr, [this] {
            CGump* pack = backpackWindow();
            if (!settled(pack != nullptr))
                return false;
            // Its height on the screen follows the first-time layout's own
            // rule for the screen's size; its x is the record's.
            say("the backpack's window opens at x " + std::to_string(pack->x()));
            return true;
        });
        addQuitStep();
    }
};

class HeadlessFirstLayout : public app_test::HeadlessClientTest {
protected:
    HeadlessFirstLayout()
        : HeadlessClientTest("600000")
    {
        DesktopEntry entry;
        entry.type = DesktopRecordType::kContainer;
        entry.x = kRecordX;
        entry.y = kRecordY;
        entry.serial = kLayoutContainer;
        app_test::writeFirstTimeLayout(client, entry);
    }
};

TEST_F(HeadlessFirstLayout, ItsContainerOpensAsThePlayersOwnBackpack)
{
    EXPECT_EXIT(app_test::playStageSession<FirstLayoutSession>(client.path()), ::testing::ExitedWithCode(0),
        "the backpack's window opens at x 210\n");
}

} // namespace first_layout
} // namespace
