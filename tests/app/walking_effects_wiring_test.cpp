// Walking, the weather, the path search and the effects as the running
// program wires them: the game tick's frame runs their steps, the world
// reaches the effects and following through the installed services, and the
// light pass follows the settings and the back buffer's format.
#include "world/world_fixture.h"

#include "app/game_tick.h"
#include "app/walking_effects_wiring.h"
#include "data/settings_registry.h"
#include "fixtures/sample_world.h"
#include "gfx/art_cache.h"
#include "gfx/back_buffer.h"
#include "gump/gump_manager.h"
#include "gump/missile_gump.h"
#include "support/recording_notices.h"
#include "gump/weather.h"
#include "world/effect_calls.h"
#include "world/light_pass.h"
#include "world/map_view.h"
#include "world/mobile_services.h"
#include "world/walking.h"

namespace {

class WalkingWiring : public test::WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        gumpSystemStartup();
        initWeather();
        // Assigning a fresh StepQueue through the reference stepQueue() returns empties the shared
        // queue, so a step left by an earlier test cannot change the count the walking test
        // asserts.
        stepQueue() = StepQueue {};
        // The five services installed before the wiring runs are kept here so that TearDown can
        // put each one back after unwiring; later tests then see the services they had before.
        m_lights = installedWorldService<WorldLights>();
        m_follow = installedWorldService<FollowPaths>();
        m_mapView = installedWorldService<MapViewServices>();
        m_effects = installedWorldService<EffectBuilder>();
        m_views = installedWorldService<WalkingViews>();
        // Wiring comes last, after every previous service is saved; from here on the tick's frames
        // run the walking and weather steps.
        wireWalkingAndEffects(tick);
    }

    void TearDown() override
    {
        // TearDown runs SetUp in reverse: unwire the tick, reinstall the saved services, shut the
        // gump system, empty the step queue, then tear down the base world.
        unwireWalkingAndEffects(tick);
        installWorldService<WorldLights>(m_lights);
        installWorldService<FollowPaths>(m_follow);
        installWorldService<MapViewServices>(m_mapView);
        installWorldService<EffectBuilder>(m_effects);
        installWorldService<WalkingViews>(m_views);
        gumpSystemShutdown();
        stepQueue() = StepQueue {};
        WorldTest::TearDown();
    }

    // One game frame: the frame gate is 76 ms.
    void frame()
    {
        // Each call moves the test clock by exactly one frame gate before the tick runs, so one
        // call is one frame's worth of time.
        clock.advance(GameTick::kFrameGateMs);
        tick.run(false);
    }

    // This is the tick the wiring attaches to. The pointer fields below stay null until SetUp
    // fills them.
    GameTick tick;
    WorldLights* m_lights = nullptr;
    FollowPaths* m_follow = nullptr;
    MapViewServices* m_mapView = nullptr;
    EffectBuilder* m_effects = nullptr;
    WalkingViews* m_views = nullptr;
};

TEST_F(WalkingWiring, TheTicksFrameWalksAndRunsTheWeather)
{
    // With the player facing 0, the request is queued as a turn rather than a move. That is why
    // the frame leaves direction 4 and the step still waits in the queue.
    player()->direction = 0;
    requestStep(5, 0, false);
    ASSERT_EQ(stepQueue().count, 1) << "a turn south";
    // A weather packet gives the frame's weather step something to work on; a decayCounter of 1
    // after one frame shows the step ran once.
    onWeatherPacket(1, 0);
    frame();
    EXPECT_EQ(player()->direction, 4) << "the walking step turned the player";
    EXPECT_EQ(stepQueue().count, 1) << "the turn waits for its answer";
    EXPECT_EQ(weatherState().decayCounter, 1) << "the weather step ran";
    // After unwiring, a further frame leaves the counter at 1, so the weather runs only through
    // the wiring. Wiring again gives TearDown's unwire something to undo.
    unwireWalkingAndEffects(tick);
    frame();
    EXPECT_EQ(weatherState().decayCounter, 1) << "unwired: nothing runs";
    wireWalkingAndEffects(tick);
}

TEST_F(WalkingWiring, TheWorldBuildsEffectsAndFollowsThroughTheInstalledServices)
{
    // The effect is fixed at the centre cell with art 100 and duration 5. It is built through the
    // installed EffectBuilder, and a successful build shows as a missile gump at the head of the
    // gump list.
    EffectCall call;
    call.kind = EffectKind::FixedAtLocation;
    call.sourceXY = packXY(test::kCentreX, test::kCentreY);
    call.art = 100;
    call.duration = 5;
    ASSERT_TRUE(worldService<EffectBuilder>().build(call, nullptr));
    ASSERT_NE(gumpListHead(), nullptr);
    EXPECT_TRUE(gumpListHead()->is(GumpKind::Missile));
    // A jump of the player closes every effect.
    worldService<MapViewServices>().closeMissileGumps();
    EXPECT_EQ(gumpListHead(), nullptr);

    test::RecordingNotices notices;
    ScopedListener<WindowNotices> listening(notices);
    // Following is switched on before the target exists. The assertion expects that adding the
    // mobile six cells east posts exactly one notice, since there is no land to search a path
    // over.
    player()->following = 1;
    player()->followSerial = 0x00000033;
    addMobile(0x00000033, test::kCentreX + 6, test::kCentreY);
    ASSERT_EQ(notices.messages.size(), 1u) << "no land here: no way to follow";
    EXPECT_EQ(notices.messages[0], "Can't get there (follow)");
}

TEST_F(WalkingWiring, TheLightPassFollowsTheSettingsAndTheBufferFormat)
{
    BackBuffer buffer;
    // The buffer's Rgb565 format is what refreshLightPassSettings turns into to565; the settings
    // registry does not set it.
    buffer.create(64, 48, BufferFormat::Rgb565);
    settings().setBoolSetting(u"DarkNights", 1);
    settings().setBoolSetting(u"ColoredLighting", 0);
    refreshLightPassSettings(buffer);
    EXPECT_TRUE(lightPassSettings().darkNights);
    EXPECT_FALSE(lightPassSettings().coloured);
    EXPECT_TRUE(lightPassSettings().to565);
    // A fresh SettingsRegistry gives the defaults: dark nights off and coloured lighting on.
    settings() = SettingsRegistry();
    refreshLightPassSettings(buffer);
    EXPECT_FALSE(lightPassSettings().darkNights);
    EXPECT_TRUE(lightPassSettings().coloured) << "coloured light is on by default";
    // The light settings are shared state, so they are reset here for the tests that follow.
    lightPassSettings() = LightPassSettings {};
}

// An effect fixed on a mobile has no world object: the mobile's drawing
// draws it, centred on the mobile's picture, through the service the wiring
// installs.
TEST(AttachedEffectsWiring, AnEffectFixedOnAMobileIsDrawnWithIt)
{
    // The first cursor arrow of the sample art, as item art.
    constexpr int32_t kArrowArt = 24659 - kFirstStaticArt;
    // Both frames are drawn at this size, and every pixel of them is compared.
    constexpr int32_t kWidth = 320;
    constexpr int32_t kHeight = 240;
    fixture::SampleWorld world;
    gumpSystemStartup();
    GameTick tick;
    // The builder and the attached-effects service in place before wiring are saved here and
    // reinstalled at the end.
    EffectBuilder* previousBuilder = installedWorldService<EffectBuilder>();
    AttachedEffects* previousAttached = installedWorldService<AttachedEffects>();
    wireWalkingAndEffects(tick);

    // A frame drawn before the effect exists is the baseline that every changed pixel is measured
    // against.
    const std::vector<uint16_t> before = world.drawFrame(kWidth, kHeight);
    const ArtImage* arrow = getArtImage(kFirstStaticArt + kArrowArt);
    ASSERT_NE(arrow, nullptr);
    // An effect of kind 3 is attached to the player with the arrow art. The assertions then expect
    // one attached effect: index 0 gives the arrow image and index 1 gives null.
    createEffectEx(3, player(), nullptr, kArrowArt, 0, 0, 0, 0, 10, 30, 0, 0, 0, 0);
    ASSERT_EQ(attachedEffects(*player()).size(), 1u);
    EXPECT_EQ(worldService<AttachedEffects>().effectImage(*player(), 0), arrow);
    EXPECT_EQ(worldService<AttachedEffects>().effectImage(*player(), 1), nullptr) << "past the last effect";
    const std::vector<uint16_t> after = world.drawFrame(kWidth, kHeight);

    // Every pixel that changed lies in the arrow's box round the centre of
    // the player's picture, and every opaque arrow pixel there shows it.
    const ScreenRect& body = player()->screenRect;
    // The box is centred on the player's screenRect, shifted by the view origin into frame pixels,
    // less half the arrow. For example, a body from 100 to 140 with view 0 and an arrow 20 wide
    // gives left 110 and right 130.
    const int32_t left = (body.left + body.right) / 2 - worldScreen().viewPixelX - arrow->width() / 2;
    const int32_t top = (body.top + body.bottom) / 2 - worldScreen().viewPixelY - arrow->height() / 2;
    const ScreenRect box { left, top, left + arrow->width(), top + arrow->height() };
    int32_t changed = 0;
    for (int32_t y = 0; y < kHeight; ++y) {
        for (int32_t x = 0; x < kWidth; ++x) {
            // The frames are stored row by row, so pixel (x, y) sits at y * 320 + x.
            const size_t at = size_t(y * kWidth + x);
            const bool inBox = x >= box.left && x < box.right && y >= box.top && y < box.bottom;
            if (before[at] != after[at]) {
                ++changed;
                ASSERT_TRUE(inBox) << "changed outside the effect at " << x << "," << y;
            }
            // Art pixels of value 0 are skipped as transparent; every other art pixel inside the
            // box must appear unchanged in the new frame.
            const uint16_t pixel = inBox ? getArtPixel(arrow, x - box.left, y - box.top) : 0;
            if (pixel != 0) {
                ASSERT_EQ(after[at], pixel) << x << "," << y;
            }
        }
    }
    // At least one pixel must change, so the box check cannot pass on an effect that drew nothing.
    EXPECT_GT(changed, 0) << "the effect was drawn";

    // Missile gumps are closed while the wiring is still in place. Only then are the tick unwired,
    // the two saved services reinstalled and the gump system shut down.
    missileGumpsCloseAll();
    unwireWalkingAndEffects(tick);
    installWorldService<EffectBuilder>(previousBuilder);
    installWorldService<AttachedEffects>(previousAttached);
    gumpSystemShutdown();
}

} // namespace
