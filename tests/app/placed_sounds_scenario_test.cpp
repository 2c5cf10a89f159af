// Sounds the server places in the world, as the player hears them: the real
// program runs headless against the test server's stage and enters the
// world; the server plays a sound five cells east of the player, then one
// five cells west. Each is panned to its side of the player, and quietened
// by its distance.

#include "audio/sound_effects.h"
#include "platform/audio_device.h"
#include "support/world_packets.h"
#include "world/mobile.h"
#include "world/object_manager.h"

#include "headless_client_fixture.h"
#include "stage_scenario.h"

#include <gtest/gtest.h>

#include <string>

namespace {
namespace placed_sounds {

constexpr int32_t kEastSound = 610;
constexpr int32_t kWestSound = 611;
constexpr int16_t kCells = 5;

// A short silent record of the channels' rate: only where it plays and how
// loud is read.
std::string silentRecord() { return std::string(kSoundRecordHeaderBytes, '\0') + std::string(22048, '\0'); }

class PlacedSoundsSession final : public app_test::StageScenario {
public:
    PlacedSoundsSession(test::StageWorld& stage, app_test::StageLog&)
        : StageScenario(stage)
    {
    }

private:
    static const platform::SoundBuffer* playing(int32_t sound)
    {
        for (int32_t index = 0; index < kSoundChannelCount; ++index) {
            const SoundChannel* channel = soundEffects().channel(index);
            if (channel && channel->soundId == sound && channel->buffer())
                return channel->buffer();
        }
        return nullptr;
    }

    void soundStep(const char* name, int32_t sound, int16_t dx)
    {
        step(
            name,
            [this, sound, dx] {
                const PlayerMobile* self = player();
                if (!self)
                    return;
                m_server->sendToWorldSoon({ test::soundPacket(
                    1, uint16_t(sound), uint16_t(self->x + dx), uint16_t(self->y), int16_t(self->z)) });
            },
            [name, sound] {
                const platform::SoundBuffer* buffer = playing(sound);
                if (!buffer)
                    return false;
                const int32_t pan = buffer->pan();
                say(std::string(name) + ": " + (pan > 0 ? "right" : pan < 0 ? "left" : "in the middle") + ", "
                    + (buffer->volume() < 0 ? "quietened" : "at full volume"));
                return true;
            });
    }

    void addSteps() override
    {
        soundStep("east", kEastSound, kCells);
        soundStep("west", kWestSound, -kCells);
        addQuitStep();
    }
};

class HeadlessPlacedSounds : public app_test::HeadlessClientTest {
protected:
    HeadlessPlacedSounds()
        : HeadlessClientTest("600000")
    {
        client.addIndexedRecord("soundidx.mul", "sound.mul", kEastSound, silentRecord());
        client.addIndexedRecord("soundidx.mul", "sound.mul", kWestSound, silentRecord());
    }
};

TEST_F(HeadlessPlacedSounds, EachIsPannedToItsSideOfThePlayer)
{
    EXPECT_EXIT(app_test::playStageSession<PlacedSoundsSession>(client.path()), ::testing::ExitedWithCode(0),
        "east: right, quietened\nwest: left, quietened\n");
}

} // namespace placed_sounds
} // namespace
