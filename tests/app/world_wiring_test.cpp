// The world's part of a login and of a new connection, as the program wires
// it: what the connect reset puts back to its start.

#include "app/world_view_wiring.h"
#include "app/world_wiring.h"
#include "data/client_services.h"
#include "data/targeting.h"
#include "gfx/back_buffer.h"
#include "platform/process_exit.h"
#include "world/light_pass.h"
#include "world/mobile.h"
#include "world/multi_preview.h"
#include "world/object_manager.h"
#include "world/world_screen.h"

#include <gtest/gtest.h>

namespace {

TEST(WorldConnectReset, LightLevelsThePlayersLightAndTheRingStartGoBackToZero)
{
    GameStateService* previous = installGameState(nullptr);
    installGameState(previous);
    startWorldObjects();
    PlayerMobile* self = createPlayerObject();
    BackBuffer buffer;
    buffer.create(64, 48, BufferFormat::Rgb555);
    buffer.renderWorldDirtyRects(nullptr);
    buffer.scrollWorldView(3, 2);
    ASSERT_NE(buffer.ringStart(), 0);
    setWorldBackBuffer(&buffer);
    lightLevels() = LightLevels { 12, 5 };
    self->lightModifier = 5;

    resetWorldSessionForConnect();
    EXPECT_EQ(lightLevels().global, 0);
    EXPECT_EQ(lightLevels().personal, 0);
    EXPECT_EQ(self->lightModifier, 0);
    EXPECT_EQ(buffer.ringStart(), 0);

    setWorldBackBuffer(nullptr);
    // Runs the world's clean-up startWorldObjects registered (it empties the
    // world), so that no program forked from this process runs it again.
    platform::runCleanups();
    installGameState(previous);
}

// A building the server asked to place follows the pointer only in the
// session that asked: the next connection starts without it.
TEST(WorldConnectReset, APlacementTheServerAskedForIsDropped)
{
    GameStateService* previous = installGameState(nullptr);
    installGameState(previous);
    startWorldObjects();
    startWorldViewObjects();
    createPlayerObject();
    MultiPreview* preview = multiPreview();
    ASSERT_NE(preview, nullptr);
    // One record of the server's object list: graphic, hue, x, y, z.
    const uint16_t record[MultiPreview::kPacketRecordWords] = { 0x0083, 0, 0, 0, 1, 0, 1, 0, 0, 0 };
    preview->loadFromPacket(1, record, 0, 0, 0);
    ASSERT_TRUE(preview->hasDesign());

    resetWorldSessionForConnect();
    EXPECT_FALSE(preview->hasDesign());

    deleteWorldViewObjects();
    platform::runCleanups();
    installGameState(previous);
}

} // namespace
