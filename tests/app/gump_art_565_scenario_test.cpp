// Window art on a 5-6-5 screen, in the running program against the test
// server's stage: with Use565 in the settings the backpack's window, drawn
// from gump art, reaches the screen with its 5-5-5 colours turned into 5-6-5,
// not read as 5-6-5 as they are stored.

#include "fixtures/sample_scene.h"
#include "gfx/colour_tables.h"
#include "gfx/gump_art.h"
#include "platform/headless/headless_display.h"
#include "support/shown_picture.h"
#include "windows/container_gump.h"
#include "world/container_item.h"
#include "world/object_manager.h"

#include "headless_client_fixture.h"
#include "stage_scenario.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using app_test::StageLog;
using app_test::StageScenario;

class BackpackArtSession final : public StageScenario {
public:
    BackpackArtSession(test::StageWorld& stage, StageLog&)
        : StageScenario(stage)
    {
    }

private:
    static ContainerGump* backpackWindow()
    {
        auto* pack = static_cast<ContainerItem*>(findItemBySerial(fixture::kSceneBackpackSerial));
        return pack ? findContainerGump(*pack) : nullptr;
    }

    // Over the window's pixels whose art colour reads differently in the two
    // forms: how many the screen shows converted, and how many as stored.
    void compareWithArt()
    {
        ContainerGump* window = backpackWindow();
        const std::optional<GumpArtImage> art = GumpArtImage::find(fixture::kSceneContainerGump);
        if (!window || !art)
            return;
        const test::ShownPicture picture
            = test::shownPicture(static_cast<platform::HeadlessDisplay&>(m_session->display));
        int32_t differing = 0, converted = 0, asStored = 0;
        for (int32_t y = 0; y < art->height(); ++y) {
            for (int32_t x = 0; x < art->width(); ++x) {
                const uint16_t stored = art->pixel(x, y);
                const int32_t screenX = window->x() + x, screenY = window->y() + y;
                if (stored == 0 || convert555To565(stored) == stored || screenX >= picture.width
                    || screenY >= picture.height)
                    continue;
                ++differing;
                const uint16_t shown = picture.at(screenX, screenY);
                converted += shown == convert555To565(stored) ? 1 : 0;
                asStored += shown == stored ? 1 : 0;
            }
        }
        // Items lie over part of the art.
        if (differing > 0 && converted * 10 >= differing * 9 && asStored == 0)
            say("the backpack's art shows in 5-6-5");
        else
            say("of " + std::to_string(differing) + " pixels " + std::to_string(converted) + " converted, "
                + std::to_string(asStored) + " as stored");
    }

    void addSteps() override
    {
        addOpenBackpackSteps();
        // The pointer away from the window.
        step("the window shown", [this] { moveTo(20, 460); }, [this] { return settled(backpackWindow() != nullptr); });
        step("the screen read", [this] { compareWithArt(); }, [] { return true; });
        addQuitStep();
    }
};

class HeadlessGumpArt565 : public app_test::HeadlessClientTest {
protected:
    HeadlessGumpArt565()
        : HeadlessClientTest("600000")
    {
        client.write("vo.cfg", "MouseThread=on\nUse565=on\n");
    }
};

TEST_F(HeadlessGumpArt565, TheBackpackWindowShowsItsArtConvertedOnA565Screen)
{
    EXPECT_EXIT(app_test::playStageSession<BackpackArtSession>(client.path()), ::testing::ExitedWithCode(0),
        "the backpack's art shows in 5-6-5\n$");
}

} // namespace
