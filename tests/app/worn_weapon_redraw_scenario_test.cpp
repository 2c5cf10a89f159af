// A weapon the server puts into a standing figure's hand, and takes away
// again, as a player sees it: the real program runs headless against the
// test server's stage, and once the woman of the scene stands drawn the
// server sends her a sword (0x2E) and later deletes it (0x1D). Each time,
// once the screen settled, her place on the screen must be what a redraw
// of everything draws there: the blade reaches past the rectangle her
// bare-handed figure had, and that part must not wait until she next
// changes her picture.

#include "app/frame_present.h"
#include "app/gump_desktop.h"
#include "app/world_view_wiring.h"
#include "fixtures/sample_scene.h"
#include "fixtures/sample_spell_art.h"
#include "platform/headless/headless_display.h"
#include "support/shown_picture.h"
#include "support/test_shard_server.h"
#include "support/world_packets.h"
#include "windows/gump_world_objects.h"
#include "world/mobile.h"
#include "world/object_manager.h"

#include "headless_client_fixture.h"
#include "stage_scenario.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

namespace worn_weapon_redraw {
namespace {

constexpr uint32_t kSwordSerial = 0x40000791;
constexpr uint8_t kHandLayer = 1;

class WornWeaponSession final : public app_test::StageScenario {
public:
    WornWeaponSession(test::StageWorld& stage, app_test::StageLog&)
        : StageScenario(stage)
    {
    }

private:
    platform::HeadlessDisplay& display() { return static_cast<platform::HeadlessDisplay&>(m_session->display); }

    static Mobile* woman()
    {
        Item* found = findItemBySerial(fixture::kSceneWomanSerial);
        return found && found->isMobile() ? static_cast<Mobile*>(found) : nullptr;
    }
    static bool standsStill()
    {
        const Mobile* figure = woman();
        return figure && figure->isPlaced() && !figure->animationRunning;
    }
    static bool holdsSword()
    {
        const Mobile* figure = woman();
        return figure && figure->layerItem(kHandLayer) && figure->layerItem(kHandLayer)->serial == kSwordSerial;
    }

    // The pixels in the woman's rectangle where what is shown differs from
    // what a redraw of everything draws (the world anew, every gump over
    // it, the whole picture sent), and how many differ from `before`.
    void compareWithWholeRedraw(int32_t& differing, int32_t& changed, const test::ShownPicture* before)
    {
        const test::ShownPicture shown = test::shownPicture(display());
        BackBuffer& buffer = m_session->presenter.backBuffer();
        buffer.invalidateWholeScreen();
        renderWorldFrame(buffer, nullptr);
        m_session->desktop.composeAndPresent(PresentKind::Always);
        const test::ShownPicture whole = test::shownPicture(display());
        differing = 0;
        changed = 0;
        const Mobile* figure = woman();
        if (!figure || shown.width != whole.width || shown.height != whole.height) {
            differing = -1;
            return;
        }
        const ScreenRect rect = objectClientRect(*figure);
        for (int32_t y = std::max(rect.top, 0); y < std::min(rect.bottom, shown.height); ++y) {
            for (int32_t x = std::max(rect.left, 0); x < std::min(rect.right, shown.width); ++x) {
                differing += shown.at(x, y) != whole.at(x, y);
                if (before && before->width == whole.width && before->height == whole.height)
                    changed += before->at(x, y) != whole.at(x, y);
            }
        }
    }

    void tell(const char* what, int32_t differing, int32_t changed)
    {
        say(std::string(what) + ": " + (differing == 0 ? "as a whole redraw draws it" : "NOT as a whole redraw")
            + (changed > 0 ? ", changed" : ", unchanged"));
        if (differing != 0)
            std::fprintf(stderr, "%d pixels differ\n", differing);
    }

    void addSteps() override
    {
        step(
            "the woman stands drawn",
            [] {},
            [this] {
                if (!settled(standsStill()))
                    return false;
                m_before = test::shownPicture(display());
                m_server->sendToWorld({ test::wornItemPacket(
                    kSwordSerial, fixture::kSampleSwordGraphic, kHandLayer, fixture::kSceneWomanSerial, 0) });
                return true;
            });
        step("a sword in her hand", nullptr, [this] {
            if (!settled(holdsSword() && standsStill()))
                return false;
            int32_t differing = 0, changed = 0;
            compareWithWholeRedraw(differing, changed, &m_before);
            tell("the sword in her hand", differing, changed);
            m_before = test::shownPicture(display());
            m_server->sendToWorld({ test::deleteObjectPacket(kSwordSerial) });
            return true;
        });
        step("the sword gone", nullptr, [this] {
            if (!settled(!holdsSword() && standsStill()))
                return false;
            int32_t differing = 0, changed = 0;
            compareWithWholeRedraw(differing, changed, &m_before);
            tell("the sword gone", differing, changed);
            return true;
        });
        addQuitStep();
    }

    test::ShownPicture m_before;
};

class HeadlessWornWeapon : public app_test::HeadlessClientTest {
protected:
    HeadlessWornWeapon()
        : HeadlessClientTest("600000")
    {
    }
};

TEST_F(HeadlessWornWeapon, ASwordPutIntoAStandingFiguresHandShowsWholeAtOnceAndGoesWhenDeleted)
{
    EXPECT_EXIT(app_test::playStageSession<WornWeaponSession>(client.path()), ::testing::ExitedWithCode(0),
        "the sword in her hand: as a whole redraw draws it, changed\n"
        "the sword gone: as a whole redraw draws it, changed\n");
}

} // namespace
} // namespace worn_weapon_redraw
