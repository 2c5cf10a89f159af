// What the player can lift off the ground, in the running program: the real
// client runs headless against the test server's stage, with two shirts on
// the ground besides the sample scene, one three cells from the player and
// one four. The far one is out of reach: a drag on it asks the server for
// nothing. The near one is asked for, and this server refuses it: the shirt
// lies where it lay again, the held picture goes, and the journal says why.

#include "fixtures/facet_writer.h"
#include "gump/gump.h"
#include "gump/gump_manager.h"
#include "platform/clock.h"
#include "world/item.h"
#include "world/object_interaction.h"
#include "world/object_manager.h"

#include "fixtures/sample_figures.h"
#include "headless_client_fixture.h"
#include "journal_lines.h"
#include "stage_scenario.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {
namespace refused_lift {

using app_test::StageLog;
using app_test::StageScenario;

constexpr uint32_t kNearShirt = 0x40000A01;
constexpr uint32_t kFarShirt = 0x40000A02;

// The shirts on the ground, and a server that will not let the near one go.
class GroundShirts final : public test::StagePart {
public:
    void populate(test::StageWorld& stage) override
    {
        stage.addGroundThing(kNearShirt, fixture::kSampleShirt.graphic, 1, 3, 0);
        stage.addGroundThing(kFarShirt, fixture::kSampleShirt.graphic, 1, -4, 0);
    }

    bool answer(test::StageWorld&, const test::WirePacket& packet, std::vector<test::WirePacket>& out) override
    {
        if (packet.size() < 7 || packet[0] != 0x07 || test::be32At(packet, 1) != kNearShirt)
            return false;
        out.push_back(test::pickUpRejectPacket(0));
        return true;
    }

    void serials(std::vector<test::StageSerials>& out) const override
    {
        out.push_back({ kNearShirt, 2, "the shirts on the ground" });
    }
};

bool holdingAnything()
{
    for (CGump* gump = gumpListHead(); gump; gump = gump->next()) {
        if (gump->is(GumpKind::DragGump) || gump->is(GumpKind::StackGump))
            return true;
    }
    return dragState().dragging;
}

class RefusedLiftSession final : public StageScenario {
public:
    RefusedLiftSession(test::StageWorld& stage, StageLog& log)
        : StageScenario(stage)
        , m_log(log)
    {
    }

private:
    // The left button pressed on the shirt and the pointer moved off it,
    // the button still held.
    void pressAndDrag(uint32_t serial)
    {
        using platform::MessageKind;
        int32_t x = 0, y = 0;
        findOnScreen(serial, x, y);
        m_x = x + 16;
        m_y = y + 8;
        const uint32_t now = platform::clock().tickMs();
        post({ MessageKind::MouseMove, 0, 0, x, y });
        post({ MessageKind::LeftButtonDown, 1, 0, x, y });
        window().scheduleMessage(now + 100, { MessageKind::MouseMove, 1, 0, x + 8, y + 4 });
        window().scheduleMessage(now + 200, { MessageKind::MouseMove, 1, 0, m_x, m_y });
        m_movedAt = now + 200;
    }

    void release() { post({ platform::MessageKind::LeftButtonUp, 0, 0, m_x, m_y }); }

    void addSteps() override
    {
        step(
            "the far shirt dragged", [this] { pressAndDrag(kFarShirt); },
            [this] {
                if (int32_t(platform::clock().tickMs() - m_movedAt) <= 0 || !settled(true))
                    return false;
                say(std::string("the far shirt: ") + (m_log.count(0x07) > 0 || holdingAnything() ? "lifted" : "out of reach"));
                release();
                return true;
            });
        step(
            "the near shirt dragged", [this] { pressAndDrag(kNearShirt); },
            [this] {
                if (int32_t(platform::clock().tickMs() - m_movedAt) <= 0 || m_log.count(0x07) == 0)
                    return false;
                int32_t x = 0, y = 0;
                findOnScreen(kNearShirt, x, y);
                if (!settled(!holdingAnything() && x >= 0))
                    return false;
                say("the near shirt: asked for, refused and back on the ground");
                return true;
            });
        step(
            "the button let go", [this] { release(); },
            [this] {
                if (!settled(!holdingAnything()))
                    return false;
                const WorldObject* object = findObjectBySerial(kNearShirt);
                const Item* shirt = object && object->isDynamic() ? static_cast<const Item*>(object) : nullptr;
                say(std::string("where it lay: ")
                    + (shirt && !shirt->container() && shirt->x == fixture::kSampleCentreX + 3
                                && shirt->y == fixture::kSampleCentreY
                            ? "yes"
                            : "no"));
                say(std::string("drops sent: ") + std::to_string(m_log.count(0x08)));
                say(std::string("the journal says why: ")
                    + (app_test::journalHolds("You can not pick that up.") ? "yes" : "no"));
                return true;
            });
        addQuitStep();
    }

    StageLog& m_log;
    int32_t m_x = 0;
    int32_t m_y = 0;
    uint32_t m_movedAt = 0;
};

class HeadlessRefusedLift : public app_test::HeadlessClientTest {
protected:
    HeadlessRefusedLift()
        : HeadlessClientTest("600000")
    {
    }
};

TEST_F(HeadlessRefusedLift, AThingOutOfReachIsNotAskedForAndARefusedOneLiesWhereItLay)
{
    EXPECT_EXIT(
        [this] {
            std::vector<std::unique_ptr<test::StagePart>> parts;
            parts.push_back(std::make_unique<GroundShirts>());
            test::StageWorld stage(std::move(parts));
            StageLog log;
            RefusedLiftSession session(stage, log);
            app_test::playStageScenario(client.path(), stage, log, session);
        }(),
        ::testing::ExitedWithCode(0),
        "the far shirt: out of reach\n"
        "the near shirt: asked for, refused and back on the ground\n"
        "where it lay: yes\n"
        "drops sent: 0\n"
        "the journal says why: yes\n$");
}

} // namespace refused_lift
} // namespace
