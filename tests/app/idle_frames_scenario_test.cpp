// What the running program does when the player does nothing, and when only
// the pointer moves: the real program runs headless on the sample data
// against the test server's stage and its messenger peer and logs into the
// world, where the menubar and the quest arrow stand and the layout opens
// the "Messages" window. While nothing changes the unchanged menubar and
// Messages window are neither composed nor sent again (the world and the
// quest arrow's flash may change meanwhile), and the object under the
// resting pointer is not searched for again; a pointer move sends the
// pointer's old and new boxes, each once, composes only what changed and
// searches again; an object that moves under the resting pointer is found
// there.

#include "app/scenario_runner.h"
#include "fixtures/client_directory.h"
#include "fixtures/facet_writer.h"
#include "fixtures/sample_window_art.h"
#include "gump/desktop_file.h"
#include "gump/desktop_records.h"
#include "gump/gump.h"
#include "gump/gump_manager.h"
#include "messenger/messenger_connection.h"
#include "messenger/messenger_windows.h"
#include "net/game_connection.h"
#include "net/packet_dispatcher.h"
#include "platform/clock.h"
#include "platform/headless/headless_display.h"
#include "protocol/login_state.h"
#include "windows/world_view_gump.h"
#include "world/cell_grid.h"
#include "world/object_manager.h"
#include "world/world_object.h"
#include "world/world_screen.h"
#include "support/fast_clock.h"
#include "support/stage_messenger.h"
#include "support/stage_world.h"
#include "support/test_shard_server.h"
#include "support/world_packets.h"
#include "support/world_player.h"

#include "headless_client_fixture.h"
#include "stepped_scenario.h"
#include "written_layouts.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using platform::MessageKind;

// Two points of the game area away from the menubar and the windows.
constexpr int32_t kRestX = 600;
constexpr int32_t kRestY = 440;
constexpr int32_t kMovedX = 560;
constexpr int32_t kMovedY = 410;
// Frames watched while nothing happens.
constexpr int32_t kIdleUpdates = 40;
// Larger than any cursor image of the sample set.
constexpr int32_t kLargestPointerBox = 64;
// Where the layout puts the "Messages" window: clear of the points above
// and of the cells the boards are put on.
constexpr int32_t kIdleListX = 300;
constexpr int32_t kIdleListY = 30;
constexpr int32_t kIdleListWidth = 320;
constexpr int32_t kIdleListHeight = 160;
// A pile of boards the test puts on the ground, first on a cell right of
// and below the player, then away to the left, then back.
constexpr uint32_t kBoardsSerial = 0x40000499;
constexpr int32_t kBoardsDx = 5;
constexpr int32_t kBoardsDy = 1;
constexpr int32_t kAwayDx = -4;
constexpr int32_t kAwayDy = 2;

bool covers(const ScreenRect& outer, const ScreenRect& inner)
{
    return !inner.isEmpty() && inner.intersected(outer) == inner;
}

ScreenRect menubarBox()
{
    CGump* bar = test::findGump("menubar");
    return bar ? bar->composedBounds() : ScreenRect {};
}

ScreenRect messagesBox()
{
    CGump* window = messageListWindow();
    return window ? window->composedBounds() : ScreenRect {};
}

// Whether one of the rectangles holds all of the box, which never changes
// here (the world beneath it changes in small pieces at most).
bool holdsBox(const std::vector<ScreenRect>& rects, const ScreenRect& box)
{
    for (const ScreenRect& rect : rects) {
        if (covers(rect, box))
            return true;
    }
    return false;
}

// The boards on a cell of the sample facet, as the server says it.
void putBoards(int32_t dx, int32_t dy)
{
    GameConnection* connection = currentGameConnection();
    if (!connection)
        return;
    const std::vector<uint8_t> packet = test::worldItemPacket(kBoardsSerial, fixture::kSampleBoardsGraphic, 1,
        uint16_t(fixture::kSampleCentreX + dx), uint16_t(fixture::kSampleCentreY + dy), 0, 0);
    dispatchGamePacket(*connection, packet.data());
}

// The game-view point where the world view searches for a client point.
void toWorldView(int32_t& x, int32_t& y)
{
    if (WorldViewGump* view = worldViewGump())
        view->screenToLocal(x, y);
}

class IdleFramesSession final : public app_test::SteppedScenario {
private:
    platform::HeadlessDisplay& display() { return static_cast<platform::HeadlessDisplay&>(m_session->display); }

    // A rectangle sent by the last present that holds the point and is no
    // larger than a pointer.
    int32_t pointerBoxesAt(int32_t x, int32_t y)
    {
        int32_t count = 0;
        for (const ScreenRect& rect : display().lastCopiedRects())
            count += rect.contains(x, y) && rect.width() <= kLargestPointerBox && rect.height() <= kLargestPointerBox;
        return count;
    }

    // What the last search under the pointer found there (asked again at
    // the same point, the grid answers what it remembers while nothing
    // changed, and searches otherwise).
    WorldObject* pickedAt(int32_t clientX, int32_t clientY)
    {
        toWorldView(clientX, clientY);
        return worldCellGrid().pickAt(clientX, clientY, true);
    }

    // Whether the pointer's updates searched the cells more than once
    // since `since` (the first update after a change searches once).
    static bool searchedAgain(uint64_t since) { return worldCellGrid().pickSearches() > since + 1; }

    // Counts an update of the idle watch; true after the last one.
    bool watchIdleUpdate()
    {
        const int32_t count = display().presentCount();
        // One present at most between two updates: each one is seen.
        if (count > m_presents + 1) {
            ++m_unseen;
        } else if (count == m_presents + 1) {
            const std::vector<ScreenRect> composed = gumpChangedScreenRects();
            const std::vector<ScreenRect> sent(display().lastCopiedRects().begin(), display().lastCopiedRects().end());
            m_menubarSent += holdsBox(sent, menubarBox()) || holdsBox(composed, menubarBox());
            m_messagesSent += holdsBox(sent, messagesBox()) || holdsBox(composed, messagesBox());
        }
        m_presents = count;
        return ++m_updates >= kIdleUpdates;
    }

    void addSteps() override
    {
        addLoginRoad();
        step("the world with the menubar and the Messages window, the pointer resting", nullptr, [this] {
            MessageListWindow* window = messageListWindow();
            const bool shown = loginSession().loggedIn && player() && !menubarBox().isEmpty() && window
                && messengerState().status == MessengerStatus::ListReceived;
            if (shown)
                post({ MessageKind::MouseMove, 0, 0, kRestX, kRestY });
            return settled(shown);
        });
        step(
            "idle frames",
            [this] {
                m_presents = display().presentCount();
                m_updates = 0;
                m_searches = worldCellGrid().pickSearches();
            },
            [this] {
                if (!watchIdleUpdate())
                    return false;
                const ScreenRect box = messagesBox();
                std::fprintf(stderr,
                    "idle frames: the menubar composed or sent %d times, the Messages window at %d,%d %d times, %d "
                    "presents unseen, the pointer's object searched for again: %s\n",
                    m_menubarSent, box.left, box.top, m_messagesSent, m_unseen,
                    searchedAgain(m_searches) ? "yes" : "no");
                return true;
            });
        step(
            "a pointer move",
            [this] {
                m_presents = display().presentCount();
                m_searches = worldCellGrid().pickSearches();
                post({ MessageKind::MouseMove, 0, 0, kMovedX, kMovedY });
            },
            [this] {
                if (display().presentCount() == m_presents || pointerBoxesAt(kMovedX, kMovedY) == 0) {
                    // Nothing yet, or a frame before the move was taken in.
                    m_presents = display().presentCount();
                    return false;
                }
                const bool boxes = pointerBoxesAt(kRestX, kRestY) == 1 && pointerBoxesAt(kMovedX, kMovedY) == 1;
                const bool composedMenubar = holdsBox(gumpChangedScreenRects(), menubarBox());
                std::fprintf(stderr, "a pointer move sends %s, composes the menubar %s, searches again: %s\n",
                    boxes ? "each of the pointer's boxes once" : "its boxes more or less often",
                    composedMenubar ? "again" : "not", worldCellGrid().pickSearches() > m_searches ? "yes" : "no");
                return true;
            });
        // The boards are put down, and the pointer rests on them.
        step("the boards on the ground", [] { putBoards(kBoardsDx, kBoardsDy); }, [this] {
            WorldObject* boards = findObjectBySerial(kBoardsSerial);
            if (!boards || boards->screenRect.isEmpty())
                return false;
            const WorldScreen& screen = worldScreen();
            const ScreenRect& rect = boards->screenRect;
            m_overX = (rect.left + rect.right) / 2 - screen.viewPixelX;
            m_overY = (rect.top + rect.bottom) / 2 - screen.viewPixelY;
            if (WorldViewGump* view = worldViewGump())
                view->localToScreen(m_overX, m_overY);
            post({ MessageKind::MouseMove, 0, 0, m_overX, m_overY });
            return true;
        });
        step("the pointer on the boards", nullptr, [this] {
            return settled(pickedAt(m_overX, m_overY) == findObjectBySerial(kBoardsSerial));
        });
        // They go away from under the resting pointer, and come back.
        step(
            "the boards moved away", [] { putBoards(kAwayDx, kAwayDy); },
            [this] { return settled(findObjectBySerial(kBoardsSerial) != nullptr); });
        step(
            "the boards away, idle frames",
            [this] {
                m_updates = 0;
                m_searches = worldCellGrid().pickSearches();
                m_awayFound = pickedAt(m_overX, m_overY) == findObjectBySerial(kBoardsSerial);
            },
            [this] {
                if (++m_updates < kIdleUpdates)
                    return false;
                m_searchedWhileAway = searchedAgain(m_searches);
                return true;
            });
        step(
            "the boards moved back under the pointer",
            [this] {
                m_searches = worldCellGrid().pickSearches();
                putBoards(kBoardsDx, kBoardsDy);
                m_updates = 0;
            },
            [this] {
                if (++m_updates < kSettleUpdates)
                    return false;
                WorldObject* boards = findObjectBySerial(kBoardsSerial);
                // The program's own searches are read before the test asks.
                const bool searchedBack = worldCellGrid().pickSearches() > m_searches;
                const bool foundThere = boards && pickedAt(m_overX, m_overY) == boards;
                std::fprintf(stderr,
                    "the boards moved away: found under the pointer %s, searched for while away %s; moved back: "
                    "searched for again %s, found %s\n",
                    m_awayFound ? "still" : "no more", m_searchedWhileAway ? "again" : "once",
                    searchedBack ? "yes" : "no", foundThere ? "there" : "elsewhere");
                end();
                return true;
            });
    }

    int32_t m_presents = 0;
    int32_t m_updates = 0;
    int32_t m_menubarSent = 0;
    int32_t m_messagesSent = 0;
    int32_t m_unseen = 0;
    uint64_t m_searches = 0;
    int32_t m_overX = 0;
    int32_t m_overY = 0;
    bool m_awayFound = false;
    bool m_searchedWhileAway = false;
};

// The layout of a player who left the "Messages" window open.
void writeMessagesLayout(const fixture::ClientDirectory& client)
{
    DesktopEntry entry;
    entry.type = DesktopRecordType::kMessageList;
    entry.x = kIdleListX;
    entry.y = kIdleListY;
    entry.width = kIdleListWidth;
    entry.height = kIdleListHeight;
    entry.open = 1;
    app_test::writeFirstTimeLayout(client, entry);
}

[[noreturn]] void playIdleFrames(const fixture::ClientDirectory& client)
{
    test::FastClock clock(5000, app_test::kStageSpeedUp);
    platform::ScopedClock scopedClock(clock);
    test::TestShardServer server(test::stageShardConfig());
    test::StageMessenger peer;
    if (!server.isListening() || !peer.isListening())
        _exit(3);
    test::StageWorld stage;
    stage.attachTo(server);
    writeMessagesLayout(client);
    IdleFramesSession session;
    const int code = test::runClientAgainstServer(
        server, client.path(), session, "UserCentral=127.0.0.1," + std::to_string(peer.port()) + "\n");
    std::fflush(nullptr);
    _exit(code);
}

class HeadlessIdleFrames : public app_test::HeadlessClientTest {
protected:
    HeadlessIdleFrames()
        : HeadlessClientTest("600000")
    {
    }
};

TEST_F(HeadlessIdleFrames, AnUnchangedFrameSendsNothingAndAPointerMoveOnlyItsBoxes)
{
    EXPECT_EXIT(playIdleFrames(client), ::testing::ExitedWithCode(0),
        "idle frames: the menubar composed or sent 0 times, the Messages window at 300,30 0 times, 0 presents "
        "unseen, the pointer's object searched for again: no\n"
        "a pointer move sends each of the pointer's boxes once, composes the menubar not, searches again: yes\n"
        "the boards moved away: found under the pointer no more, searched for while away once; moved back: "
        "searched for again yes, found there\n");
}

} // namespace
