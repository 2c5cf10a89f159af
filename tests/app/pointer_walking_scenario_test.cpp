// Walking by the pointer as a player does it in the running program, against
// the test server's stage: the right button held near the middle of the
// game area walks and held far from it runs; a macro's Walk walks or runs by
// the same distance; a click with the left Alt held (pressed and let go as
// key strokes) follows the woman, and on the player stops following; with a
// coin picked up out of the backpack and still held, the right button keeps
// walking; the coin let go on the ground four cells from the player is
// refused and stays held, and dropped three cells away it is sent. Every
// step is read from what the stage received.

#include "app/main_window.h"
#include "fixtures/sample_scene.h"
#include "gump/gump_manager.h"
#include "platform/clock.h"
#include "platform/key_strokes.h"
#include "platform/virtual_keys.h"
#include "support/stage_world.h"
#include "support/world_packets.h"
#include "support/window_input.h"
#include "support/world_point.h"
#include "windows/drag_gump.h"
#include "windows/paperdoll_gump.h"
#include "windows/world_view_gump.h"
#include "world/cell_grid.h"
#include "world/map_view.h"
#include "world/mobile.h"
#include "world/object_manager.h"
#include "world/walking.h"
#include "world/world_screen.h"

#include "headless_client_fixture.h"
#include "stage_scenario.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>
#include <utility>

namespace pointer_walking {
namespace {

using app_test::StageLog;
using platform::MessageKind;

// The walk request's direction byte runs with this bit.
constexpr uint8_t kRunBit = 0x80;
// Pixels right of (near) and left of (far) the game area's middle.
constexpr int32_t kNearDx = 60;
constexpr int32_t kFarDx = -260;
// The button flags of the mouse messages: left, right.
constexpr uint32_t kLeftFlag = 1;
constexpr uint32_t kRightFlag = 2;

// The left Alt's scan code.
constexpr uint8_t kLeftAltScan = 56;
// How long the right button is held at most without a step (client
// milliseconds).
constexpr uint32_t kNoStepMs = 5000;
// How long Alt is held after a click at most (client milliseconds).
constexpr uint32_t kAltHeldAtMostMs = 4000;

constexpr const char* kMacros = "F2 0 0 0\r\nWalk E\r\n########\r\n"
                                "F3 0 0 0\r\nWalk W\r\n########\r\n";
constexpr uint16_t kF2 = 0x71;
constexpr uint16_t kF3 = 0x72;

class PointerWalkingSession final : public app_test::StageScenario {
public:
    PointerWalkingSession(test::StageWorld& stage, StageLog& log)
        : StageScenario(stage)
        , m_log(log)
    {
    }

private:
    int32_t middleX() const { return m_session->mainWindow.gameWidth() / 2; }
    int32_t middleY() const { return m_session->mainWindow.gameHeight() / 2; }

    static bool walkDone() { return isWalkIdle() && stepQueue().count == 0; }

    // The walk requests since `from`: how many, and how many ran.
    std::string requestsSince(size_t from) const
    {
        const auto walks = m_log.all(0x02);
        size_t running = 0;
        for (size_t i = from; i < walks.size(); ++i)
            running += walks[i].size() > 1 && (walks[i][1] & kRunBit);
        const size_t count = walks.size() > from ? walks.size() - from : 0;
        if (count == 0)
            return "no step";
        return running == 0 ? "walks" : running == count ? "runs" : "walks and runs";
    }

    // The right button pressed at (x, y) until the stage has a walk request
    // more, then let go; the requests are told once the walk is over.
    void addRightButtonWalk(const char* name, int32_t dx, uint32_t otherButtons, const char* told)
    {
        step(
            name,
            [this, dx, otherButtons] {
                m_walksBefore = m_log.count(0x02);
                m_pressedAt = platform::clock().tickMs();
                const int32_t x = middleX() + dx;
                const int32_t y = middleY();
                post({ MessageKind::MouseMove, otherButtons, 0, x, y });
                post({ MessageKind::RightButtonDown, otherButtons | kRightFlag, 0, x, y });
            },
            [this, dx, otherButtons] {
                // Let go at the first request, or once it is clear none
                // comes.
                if (m_log.count(0x02) < m_walksBefore + 1 && platform::clock().tickMs() - m_pressedAt < kNoStepMs)
                    return false;
                post({ MessageKind::RightButtonUp, otherButtons, 0, middleX() + dx, middleY() });
                return true;
            });
        step(kept(std::string(name) + ", over"), nullptr, [this, told] {
            if (!settled(walkDone()))
                return false;
            say(std::string(told) + ": " + requestsSince(m_walksBefore)
                + (dragGump() ? ", the coin still held" : ""));
            return true;
        });
    }

    void addMacroWalk(const char* name, uint16_t key, int32_t dx, const char* told)
    {
        step(
            name,
            [this, key, dx] {
                m_walksBefore = m_log.count(0x02);
                moveTo(middleX() + dx, middleY());
                // The key after a pass of the loop, once the pointer is there.
                m_key = key;
            },
            [this] {
                if (m_key) {
                    post({ MessageKind::KeyDown, m_key, 1u, 0, 0 });
                    post({ MessageKind::KeyUp, m_key, 1u | (3u << 30), 0, 0 });
                    m_key = 0;
                }
                return m_log.count(0x02) > m_walksBefore && settled(walkDone());
            });
        step(kept(std::string(name) + ", told"), nullptr, [this, told] {
            say(std::string(told) + ": " + requestsSince(m_walksBefore));
            return true;
        });
    }

    // The left Alt pressed as the keyboard reports it and a click on the
    // figure; the Alt is let go once the click has been taken as a single
    // click (the follow changed), or after a while; then what the player
    // follows is told.
    void addAltClick(const char* name, uint32_t serial, bool follows, const char* told)
    {
        step(
            name,
            [this, serial] {
                int32_t x = -1, y = -1;
                findOnScreen(serial, x, y);
                if (x < 0)
                    return;
                window().deliverKeyStroke(
                    { true, false, platform::vk::kAlt, kLeftAltScan, platform::key_modifier::kLeftAlt, u"", 0 });
                click(x, y);
                m_clickedAt = platform::clock().tickMs();
            },
            [this, follows] {
                const PlayerMobile* self = player();
                const bool changed = self && (self->following != 0) == follows;
                if (m_clickedAt && !changed && platform::clock().tickMs() - m_clickedAt < kAltHeldAtMostMs)
                    return false;
                if (m_clickedAt) {
                    window().deliverKeyStroke({ false, false, platform::vk::kAlt, kLeftAltScan, 0, u"", 0 });
                    m_clickedAt = 0;
                }
                return settled(true);
            });
        step(kept(std::string(name) + ", told"), nullptr, [told] {
            const PlayerMobile* self = player();
            char followed[16];
            std::snprintf(followed, sizeof followed, "0x%08X", self ? unsigned(self->followSerial) : 0u);
            say(std::string(told) + (self && self->following ? std::string(": follows ") + followed : ": follows nobody"));
            return true;
        });
    }

    // A client point where the land of the cell is picked, or false.
    static bool landPoint(int32_t cellX, int32_t cellY, int32_t width, int32_t height, int32_t& px, int32_t& py)
    {
        const WorldScreen& screen = worldScreen();
        const int32_t cx = (cellX - cellY + mapView().mapWidth) * 22 + 22 - screen.viewPixelX;
        for (int32_t lift = 0; lift <= 80; lift += 4) {
            const int32_t cy = (cellX + cellY) * 22 + 22 - lift - screen.viewPixelY;
            for (int32_t dy = -6; dy <= 6; dy += 2) {
                for (int32_t dx = -6; dx <= 6; dx += 2) {
                    const int32_t x = cx + dx, y = cy + dy;
                    if (x < 0 || y < 0 || x >= width || y >= height)
                        continue;
                    WorldObject* picked = worldCellGrid().pickAt(x, y, false);
                    if (picked && picked->isLand() && picked->x == cellX && picked->y == cellY) {
                        px = x;
                        py = y;
                        return true;
                    }
                }
            }
        }
        return false;
    }

    // A point of the land `distance` cells from the player (the larger of
    // the two axes), below him on the screen, clear of every window but the
    // game view.
    bool groundPointAt(int32_t distance, int32_t& px, int32_t& py, int32_t& cellX, int32_t& cellY)
    {
        const PlayerMobile* self = player();
        if (!self)
            return false;
        for (int32_t other = distance; other >= 0; --other) {
            const int32_t offsets[2][2] = { { distance, other }, { other, distance } };
            for (const auto& offset : offsets) {
                cellX = self->x + offset[0];
                cellY = self->y + offset[1];
                if (landPoint(cellX, cellY, m_session->mainWindow.gameWidth(), m_session->mainWindow.gameHeight(),
                        px, py)
                    && !overAWindow(px, py))
                    return true;
            }
        }
        return false;
    }

    static bool overAWindow(int32_t x, int32_t y)
    {
        for (CGump* gump = gumpListHead(); gump; gump = gump->next()) {
            if (gump->isVisible() && gump != worldViewGump() && gump != dragGump() && gump->screenRect().contains(x, y))
                return true;
        }
        return false;
    }

    void addSteps() override
    {
        addRightButtonWalk("the right button near the middle", kNearDx, 0, "held near the middle the right button");
        addRightButtonWalk("the right button far from the middle", kFarDx, 0, "held far from the middle it");
        addMacroWalk("the macro's walk near the middle", kF2, kNearDx, "the macro's Walk near the middle");
        addMacroWalk("the macro's walk far from the middle", kF3, kFarDx, "the macro's Walk far from the middle");
        addAltClick("Alt and a click on the woman", fixture::kSceneWomanSerial, true, "an Alt click on the woman");
        addAltClick("Alt and a click on the player", fixture::kScenePlayerSerial, false, "an Alt click on the player");
        addOpenBackpackSteps();
        step(
            "the paperdoll closed",
            [this] {
                PaperdollGump* doll = findPaperdoll(*player());
                int32_t x = 0, y = 0;
                pointOf(doll, doll->width() / 2, doll->height() / 2, x, y);
                rightClick(x, y);
            },
            [this] { return settled(player() && !findPaperdoll(*player())); });
        step(
            "the coin picked up",
            [this] {
                int32_t x = 0, y = 0;
                if (!test::backpackItemPoint(fixture::kSceneCoinSerial, x, y))
                    return;
                post({ MessageKind::MouseMove, 0, 0, x, y });
                post({ MessageKind::LeftButtonDown, kLeftFlag, 0, x, y });
                window().scheduleMessage(
                    platform::clock().tickMs() + 100, { MessageKind::MouseMove, kLeftFlag, 0, x + 8, y });
            },
            [this] { return settled(dragGump() != nullptr); });
        addRightButtonWalk(
            "the right button while the coin is held", kNearDx, kLeftFlag, "while the coin is held the right button");
        step(
            "let go four cells away",
            [this] {
                m_dropsBefore = m_log.count(0x08);
                int32_t x = 0, y = 0, cellX = 0, cellY = 0;
                if (!groundPointAt(4, x, y, cellX, cellY)) {
                    say("no ground four cells away");
                    return;
                }
                post({ MessageKind::MouseMove, kLeftFlag, 0, x, y });
                post({ MessageKind::LeftButtonUp, 0, 0, x, y });
            },
            [this] {
                if (!settled(true))
                    return false;
                say(std::string("let go four cells away the coin is ")
                    + (m_log.count(0x08) == m_dropsBefore ? "not dropped" : "dropped")
                    + (dragGump() ? " and still held" : " and not held"));
                return true;
            });
        step(
            "dropped three cells away",
            [this] {
                int32_t x = 0, y = 0;
                if (!groundPointAt(3, x, y, m_dropX, m_dropY)) {
                    say("no ground three cells away");
                    return;
                }
                click(x, y);
            },
            [this] {
                if (!settled(m_log.count(0x08) > m_dropsBefore && !dragGump()))
                    return false;
                const test::WirePacket drop = m_log.last(0x08);
                const bool there = drop.size() >= 9 && ((drop[5] << 8) | drop[6]) == m_dropX
                    && ((drop[7] << 8) | drop[8]) == m_dropY;
                say(std::string("dropped three cells away the coin is sent ")
                    + (there ? "to its cell" : "somewhere else"));
                return true;
            });
        addQuitStep();
    }

    // A step's name made here, kept as long as the steps are.
    const char* kept(std::string name)
    {
        m_names.push_back(std::move(name));
        return m_names.back().c_str();
    }

    StageLog& m_log;
    std::deque<std::string> m_names;
    size_t m_walksBefore = 0;
    size_t m_dropsBefore = 0;
    uint16_t m_key = 0;
    uint32_t m_clickedAt = 0;
    uint32_t m_pressedAt = 0;
    int32_t m_dropX = 0;
    int32_t m_dropY = 0;
};

class HeadlessPointerWalking : public app_test::HeadlessClientTest {
protected:
    HeadlessPointerWalking()
        : HeadlessClientTest("600000")
    {
        client.write("macros.txt", kMacros);
    }
};

TEST_F(HeadlessPointerWalking, RunsByTheDistanceKeepsWalkingWhileDraggingAndDropsOnlyWithinThreeCells)
{
    EXPECT_EXIT(app_test::playStageSession<PointerWalkingSession>(client.path()), ::testing::ExitedWithCode(0),
        "held near the middle the right button: walks\n"
        "held far from the middle it: runs\n"
        "the macro's Walk near the middle: walks\n"
        "the macro's Walk far from the middle: runs\n"
        "an Alt click on the woman: follows 0x00000301\n"
        "an Alt click on the player: follows nobody\n"
        "while the coin is held the right button: walks, the coin still held\n"
        "let go four cells away the coin is not dropped and still held\n"
        "dropped three cells away the coin is sent to its cell\n");
}

} // namespace
} // namespace pointer_walking
