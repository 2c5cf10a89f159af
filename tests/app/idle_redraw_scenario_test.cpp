// What the screen shows after the program slept through the updates of an
// idle stretch, and after its window was hidden and shown again: the real
// program runs headless on the sample data against the test server's stage
// and logs into the world, where the player opens the backpack from the
// menubar. While nothing happens updates are slept through and the unchanged
// backpack is not composed or sent again; a pointer move onto an item in it
// (which lights the item) and an item the server puts into it away from the
// pointer then leave the screen as a whole redraw draws it.
// Hidden, the window is sent nothing, while the display loses what it showed
// and the world changes (boards are put down near the player); shown again,
// the screen is once more what a whole redraw draws. Through it all the
// stage's quest arrow flashes once every 11 updates, those slept through
// counted.

#include "app/client_scenario.h"
#include "app/frame_present.h"
#include "app/gump_desktop.h"
#include "app/main_loop.h"
#include "app/world_view_wiring.h"
#include "fixtures/client_directory.h"
#include "fixtures/facet_writer.h"
#include "fixtures/sample_window_art.h"
#include "gump/button.h"
#include "gump/gump.h"
#include "net/game_connection.h"
#include "net/packet_dispatcher.h"
#include "platform/headless/headless_display.h"
#include "protocol/login_state.h"
#include "support/shown_picture.h"
#include "support/world_packets.h"
#include "support/world_player.h"
#include "windows/container_gump.h"
#include "windows/menubar.h"
#include "windows/quest_pointer.h"
#include "world/container_item.h"
#include "world/object_manager.h"

#include "headless_client_fixture.h"
#include "quest_arrow_flashes.h"
#include "stepped_scenario.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

// Named: the test programs are built as unity files.
namespace idle_redraw {
namespace {

using platform::MessageKind;

// The menubar's backpack button.
constexpr int32_t kBackpackButton = 2;
// Updates slept through that make an idle stretch.
constexpr uint64_t kIdleTicks = 40;
// Updates the window stays hidden.
constexpr int32_t kHiddenUpdates = 30;
// The boards put down while the window is hidden, and those the server puts
// into the backpack after the idle stretch, at the backpack's top left.
constexpr uint32_t kBoardsSerial = 0x40000577;
constexpr uint32_t kPackedBoardsSerial = 0x40000578;
constexpr uint16_t kPackedX = 50;
constexpr uint16_t kPackedY = 60;
// What the display holds after it lost its contents.
constexpr uint8_t kLostFill = 0x5A;

bool covers(const ScreenRect& outer, const ScreenRect& inner)
{
    return !inner.isEmpty() && inner.intersected(outer) == inner;
}

class IdleRedrawSession final : public app_test::SteppedScenario {
private:
    platform::HeadlessDisplay& display() { return static_cast<platform::HeadlessDisplay&>(m_session->display); }

    static CGump* backpack() { return test::findGump("container gump"); }

    // The picture shown, then the one a redraw of everything shows: the
    // world drawn anew over the whole screen, every gump composed over it
    // and the whole picture sent. The quest arrow is left out: its flash is
    // counted in updates, and the update this runs in may have turned it
    // since the frame shown was drawn.
    bool showsWholeRedraw()
    {
        const test::ShownPicture shown = test::shownPicture(display());
        BackBuffer& buffer = m_session->presenter.backBuffer();
        buffer.invalidateWholeScreen();
        renderWorldFrame(buffer, nullptr);
        m_session->desktop.composeAndPresent(PresentKind::Always);
        const test::ShownPicture whole = test::shownPicture(display());
        if (shown.width != whole.width || shown.height != whole.height)
            return false;
        const ScreenRect arrow = pointerGump() ? pointerGump()->composedBounds() : ScreenRect {};
        for (int32_t y = 0; y < shown.height; ++y) {
            for (int32_t x = 0; x < shown.width; ++x) {
                if (shown.at(x, y) != whole.at(x, y) && !arrow.contains(x, y))
                    return false;
            }
        }
        return true;
    }

    // Compares once the screen settled (once only: the whole redraw mends
    // what it compares); true when done, with `equal` telling how it ended.
    bool compareSettled(bool& equal)
    {
        if (!settled(true))
            return false;
        equal = showsWholeRedraw();
        return true;
    }

    // A point of the backpack over one of its items, in client pixels.
    bool itemPoint(int32_t& x, int32_t& y)
    {
        CGump* pack = backpack();
        if (!pack)
            return false;
        for (int32_t localY = 0; localY < pack->height(); localY += 2) {
            for (int32_t localX = 0; localX < pack->width(); localX += 2) {
                if (pack->itemSerialAt(localX, localY) == 0)
                    continue;
                x = localX;
                y = localY;
                pack->localToScreen(x, y);
                return true;
            }
        }
        return false;
    }

    void packBoards()
    {
        auto* pack = static_cast<ContainerGump*>(backpack());
        GameConnection* connection = currentGameConnection();
        if (!pack || !pack->container() || !connection)
            return;
        const std::vector<uint8_t> packet = test::containerItemPacket(pack->container()->serial,
            { kPackedBoardsSerial, fixture::kSampleBoardsGraphic, 1, kPackedX, kPackedY }, 0);
        dispatchGamePacket(*connection, packet.data());
    }

    void putBoards()
    {
        GameConnection* connection = currentGameConnection();
        if (!connection)
            return;
        const std::vector<uint8_t> packet = test::worldItemPacket(kBoardsSerial, fixture::kSampleBoardsGraphic, 1,
            uint16_t(fixture::kSampleCentreX + 3), uint16_t(fixture::kSampleCentreY + 2), 0, 0);
        dispatchGamePacket(*connection, packet.data());
    }

    void updated() override
    {
        m_arrow.updated();
        SteppedScenario::updated();
    }

    void addSteps() override
    {
        addLoginRoad();
        step("the world with the menubar", nullptr,
            [this] { return settled(loginSession().loggedIn && player() && test::findGump("menubar")); });
        step(
            "the backpack opened from the menubar",
            [this] {
                auto* menubar = static_cast<Menubar*>(test::findGump("menubar"));
                CGump* button = menubar ? menubar->button(kBackpackButton) : nullptr;
                if (!button)
                    return;
                int32_t x = button->width() / 2, y = button->height() / 2;
                button->localToScreen(x, y);
                click(x, y);
            },
            [this] { return settled(backpack() != nullptr); });
        // The pointer rests away from the windows, then nothing happens.
        step(
            "the pointer at rest",
            [this] {
                post({ MessageKind::MouseMove, 0, 0, 600, 440 });
            },
            [this] { return settled(true); });
        step(
            "an idle stretch",
            [this] {
                m_slept = m_session->loop.ticksSleptThrough();
                m_presents = display().presentCount();
            },
            [this] {
                // Each frame sent is looked at as it comes.
                CGump* pack = backpack();
                if (display().presentCount() != m_presents && pack) {
                    m_presents = display().presentCount();
                    for (const ScreenRect& rect : display().lastCopiedRects())
                        m_backpackSent += covers(rect, pack->composedBounds());
                }
                if (m_session->loop.ticksSleptThrough() < m_slept + kIdleTicks)
                    return false;
                std::fprintf(stderr, "idle: updates slept through, the backpack sent again %d times\n", m_backpackSent);
                return true;
            });
        step(
            "a pointer move onto an item, and an item put into the backpack",
            [this] {
                int32_t x = 0, y = 0;
                if (itemPoint(x, y))
                    post({ MessageKind::MouseMove, 0, 0, x, y });
                packBoards();
            },
            [this] {
                bool equal = false;
                if (!compareSettled(equal))
                    return false;
                std::fprintf(stderr,
                    "after an idle stretch and an input: the boards %s, the screen %s a whole redraw\n",
                    findItemBySerial(kPackedBoardsSerial) ? "packed" : "missing", equal ? "equals" : "differs from");
                return true;
            });
        step(
            "the window hidden while the world changes",
            [this] {
                post({ MessageKind::Show, 0, 0, 0, 0 });
                m_hiddenUpdates = 0;
                m_presents = -1;
            },
            [this] {
                // The first update after the hide starts the count.
                if (m_presents < 0) {
                    m_presents = display().presentCount();
                    display().loseContents(kLostFill);
                    putBoards();
                    return false;
                }
                if (++m_hiddenUpdates < kHiddenUpdates)
                    return false;
                const bool boardsThere = findItemBySerial(kBoardsSerial) != nullptr;
                std::fprintf(stderr, "hidden: %d frames sent, the boards %s\n", display().presentCount() - m_presents,
                    boardsThere ? "put down" : "missing");
                return true;
            });
        step(
            "the window shown again",
            [this] {
                post({ MessageKind::Show, 1, 0, 0, 0 });
            },
            [this] {
                bool equal = false;
                if (!compareSettled(equal))
                    return false;
                std::fprintf(stderr, "shown again: the screen %s a whole redraw\n", equal ? "equals" : "differs from");
                std::fprintf(stderr, "the quest arrow's flash: %s, %s\n", m_arrow.reading().c_str(),
                    m_arrow.sleptWhileUp() >= int64_t(kIdleTicks) && m_arrow.flashesSeen() > 0
                        ? "updates slept through while it was up"
                        : "too few updates slept through or flashes seen to tell");
                end();
                return true;
            });
    }

    app_test::QuestArrowFlashes m_arrow;
    uint64_t m_slept = 0;
    int32_t m_presents = 0;
    int32_t m_backpackSent = 0;
    int32_t m_hiddenUpdates = 0;
};

class HeadlessIdleRedraw : public app_test::HeadlessClientTest {
protected:
    HeadlessIdleRedraw()
        : HeadlessClientTest("600000")
    {
    }
};

TEST_F(HeadlessIdleRedraw, ScreenAfterAnIdleStretchAndAfterBeingHiddenIsAWholeRedraw)
{
    IdleRedrawSession session;
    EXPECT_EXIT(app_test::playAgainstStage(client, session, false), ::testing::ExitedWithCode(0),
        "idle: updates slept through, the backpack sent again 0 times\n"
        "after an idle stretch and an input: the boards packed, the screen equals a whole redraw\n"
        "hidden: 0 frames sent, the boards put down\n"
        "shown again: the screen equals a whole redraw\n"
        "the quest arrow's flash: kept, updates slept through while it was up\n");
}

} // namespace
} // namespace idle_redraw
