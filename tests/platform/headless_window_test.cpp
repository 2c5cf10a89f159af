/*
 * Tests for the headless window: the messages it queues when created, resized and destroyed,
 * messages scheduled for a tick and waited for on a fake clock, a close asked for through the
 * environment, and dropping the characters of a key taken. drain empties the queue through
 * peekMessage, so each test compares only the kinds queued since its last drain. Clock tests
 * install a FakeClock through ScopedClock before making the window, so its waits and schedules run
 * on that clock.
 */
#include "platform/clock.h"
#include "platform/headless/headless_window.h"
#include "platform/virtual_keys.h"
#include "support/scoped_environment.h"

#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {

using platform::MessageKind;

// Returns the kinds in the order peekMessage gave them; tests also call it after create just to
// start from an empty queue.
std::vector<MessageKind> drain(platform::Window& window)
{
    std::vector<MessageKind> kinds;
    platform::WindowMessage message;
    while (window.peekMessage(message))
        kinds.push_back(message.kind);
    return kinds;
}

TEST(HeadlessWindow, CreateQueuesCreateSizeAndActivate)
{
    platform::HeadlessWindow window;
    // The screen is 800 wide, narrower than the 1024 asked for, so the client width is held to
    // 800; the height of 480 fits within 600 and stays.
    window.setScreen(800, 600, 16);
    platform::WindowCreateParams params;
    params.clientWidth = 1024;
    params.clientHeight = 480;
    ASSERT_TRUE(window.create(params));
    // A second create on a live window fails and queues nothing, so the drain sees one Create,
    // Size, Activate and no more.
    EXPECT_FALSE(window.create(params));
    EXPECT_EQ(drain(window), (std::vector<MessageKind> { MessageKind::Create, MessageKind::Size, MessageKind::Activate }));
    int32_t width = 0;
    int32_t height = 0;
    window.clientSize(width, height);
    EXPECT_EQ(width, 800); // at most the screen
    EXPECT_EQ(height, 480);
    window.destroy();
    EXPECT_EQ(drain(window), (std::vector<MessageKind> { MessageKind::Destroy }));
    EXPECT_FALSE(window.exists());
}

TEST(HeadlessWindow, WaitingSleepsOnTheClockUntilAScheduledMessage)
{
    // The clock starts 16 ms before the 32-bit tick count wraps; the message is due at tick 0x10,
    // 32 ms later and past the wrap.
    platform::FakeClock clock(0xFFFFFFF0u);
    platform::ScopedClock guard(clock);
    platform::HeadlessWindow window;
    window.scheduleMessage(0x10, { MessageKind::Close, 0, 0, 0, 0 });
    platform::WindowMessage message;
    EXPECT_FALSE(window.peekMessage(message));
    // Nothing is due within 10 ms, so the wait moves the fake clock the whole 10, from 0xFFFFFFF0
    // to 0xFFFFFFFA, and nothing is queued.
    window.waitForMessage(10);
    EXPECT_EQ(clock.tickMs(), 0xFFFFFFFAu);
    EXPECT_FALSE(window.peekMessage(message));
    window.waitForMessage(1000); // stops at the scheduled message, across the wrap
    // From 0xFFFFFFFA, 22 ms wraps to 0x10, so the wait used 22 of its 1000 ms.
    EXPECT_EQ(clock.tickMs(), 0x10u);
    ASSERT_TRUE(window.peekMessage(message));
    EXPECT_EQ(message.kind, MessageKind::Close);
}

TEST(HeadlessWindow, CloseAfterTheGivenTimeWhenAsked)
{
    // The close is due 300 ms after the window is made at tick 1000: at 1299 nothing is queued,
    // and one more millisecond queues Close.
    test::ScopedEnvironment closeAfter("VARDUN_HEADLESS_CLOSE_MS", "300");
    platform::FakeClock clock(1000);
    platform::ScopedClock guard(clock);
    platform::HeadlessWindow window;
    window.create({});
    drain(window);
    clock.advance(299);
    EXPECT_TRUE(drain(window).empty());
    clock.advance(1);
    EXPECT_EQ(drain(window), (std::vector<MessageKind> { MessageKind::Close }));
}

// The characters of the key taken go with it; the next key's stay, and so
// do all of them when the key taken typed none.
TEST(HeadlessWindow, DropCharsOfKeyTakenLeavesTheNextKeysCharacters)
{
    platform::HeadlessWindow window;
    window.postMessage({ MessageKind::KeyDown, 'A', 1, 0, 0 });
    window.postMessage({ MessageKind::Char, 'a', 0, 0, 0 });
    window.postMessage({ MessageKind::Char, 'e', 0, 0, 0 });
    window.postMessage({ MessageKind::KeyDown, platform::vk::function(5), 1, 0, 0 });
    window.postMessage({ MessageKind::KeyDown, 'B', 1, 0, 0 });
    window.postMessage({ MessageKind::Char, 'b', 0, 0, 0 });
    std::vector<std::pair<MessageKind, uint32_t>> handled;
    platform::WindowMessage message;
    while (window.peekMessage(message)) {
        handled.emplace_back(message.kind, message.code);
        // Every key-down but B drops its characters: A's "a" and "e" go, F5 typed none, so B's "b"
        // is still queued and handled.
        if (message.kind == MessageKind::KeyDown && message.code != 'B')
            window.dropCharsOfKeyTaken();
    }
    EXPECT_EQ(handled,
        (std::vector<std::pair<MessageKind, uint32_t>> { { MessageKind::KeyDown, 'A' },
            { MessageKind::KeyDown, platform::vk::function(5) }, { MessageKind::KeyDown, 'B' }, { MessageKind::Char, 'b' } }));
}

TEST(HeadlessWindow, ResizeQueuesSizeOnlyOnChange)
{
    platform::HeadlessWindow window;
    window.create({});
    drain(window);
    // Setting the size the window already has queues no Size; changing the width to 704 queues
    // exactly one.
    window.setClientSize(640, 480);
    EXPECT_TRUE(drain(window).empty());
    window.setClientSize(704, 480);
    EXPECT_EQ(drain(window), (std::vector<MessageKind> { MessageKind::Size }));
}

} // namespace
