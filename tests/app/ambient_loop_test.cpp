// The ambient loop as the running program drives it: the server's loop words
// through the dispatcher, the sound command of the window, and the resets of
// leaving the world. Whichever way a loop stops being the current or the
// fading one, its channel must stop looping with it: a loop no one tracks any
// more would go on for ever, in the world and in the main menu.

#include "protocol/world_packet_fixture.h"

#include "app/main_window.h"
#include "app/sound_startup.h"
#include "app/world_session_wiring.h"
#include "audio/sound_effects.h"
#include "fixtures/client_directory.h"
#include "fixtures/data_file_writer.h"
#include "fixtures/loaded_data_files.h"
#include "platform/headless/null_audio_device.h"
#include "protocol/world_session_resets.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using test::fixedPacket;

// Loop ids the data holds: a few loops, and a run of them for a flood.
constexpr uint16_t kLoopA = 21, kLoopB = 22, kLoopC = 23, kFloodFirst = 24, kFloodLast = 39;
// The passes a fade takes (15) and well over.
constexpr int kFadePasses = 15;
constexpr int kLongAfter = 400;

std::string loopRecord(int32_t seed)
{
    std::string bytes(kSoundRecordHeaderBytes, 'h');
    for (int32_t i = 0; i < 300; ++i)
        bytes += fixture::le16(uint16_t(int16_t((i * 37 + seed) % 20000 - 10000)));
    return bytes;
}

class AmbientLoops;

// One way the player meets several loops in a row, and the loop that must be
// left playing (0: none).
struct LoopCase {
    std::string name;
    std::function<void(AmbientLoops&)> drive;
    uint16_t playing;
};

std::string loopCaseName(const testing::TestParamInfo<LoopCase>& info) { return info.param.name; }
void PrintTo(const LoopCase& row, std::ostream* out) { *out << row.name; }

class AmbientLoops : public test::WorldPacketTest, public testing::WithParamInterface<LoopCase> {
public:
    void loopWord(uint16_t id) { dispatch(fixedPacket(0x54).u8(0).u16(id).u16(0).u16(1001).u16(1002).u16(0).bytes()); }
    void passes(int count)
    {
        for (int i = 0; i < count; ++i) {
            m_device.mixFrames(256);
            soundEffects().updateSound();
        }
    }

protected:
    void SetUp() override
    {
        WorldPacketTest::SetUp();
        fixture::writeRequiredDataFiles(m_client.root(), "client", { "soundidx.mul", "sound.mul" });
        std::vector<fixture::IndexedRecord> records(kFloodLast + 1);
        for (uint16_t id = kLoopA; id <= kFloodLast; ++id)
            records[id].bytes = loopRecord(id);
        fixture::writeIndexedPair(m_client.root(), "client", "soundidx.mul", "sound.mul", records);
        m_files.emplace();
        soundEffects().initSoundDefaults();
        soundEffects().toggleSound(true);
        soundEffects().initDirectSound(&m_device);
        soundEffects().updateSound();
    }
    void TearDown() override
    {
        soundEffects().playAmbientLoop(0);
        soundEffects().shutdownSound();
        soundEffects().initSoundDefaults();
        m_files.reset();
        WorldPacketTest::TearDown();
    }

    fixture::ClientDirectory m_client;
    std::optional<fixture::LoadedDataFiles> m_files;
    platform::NullAudioDevice m_device { kSoundRate, false };
};

TEST_P(AmbientLoops, OnlyTheCurrentLoopStillLoopsOnceTheFadesAreOver)
{
    GetParam().drive(*this);
    passes(kLongAfter);
    const AmbientLoopState& ambient = soundEffects().ambient();
    EXPECT_EQ(ambient.fading.channel, -1);
    std::string looping;
    for (int i = 0; i < kSoundChannelCount; ++i) {
        const SoundChannel* channel = soundEffects().channel(i);
        if (channel->soundId != kFreeSoundId && channel->loop)
            looping += " channel " + std::to_string(i) + " sound " + std::to_string(channel->soundId);
    }
    const std::string expected = GetParam().playing == 0
        ? std::string()
        : " channel " + std::to_string(ambient.current.channel) + " sound " + std::to_string(GetParam().playing);
    EXPECT_EQ(looping, expected);
}

INSTANTIATE_TEST_SUITE_P(Ways, AmbientLoops,
    testing::Values(
        // The loop that fades out ends with its fade.
        LoopCase { "AFadeRunsToItsEnd",
            [](AmbientLoops& client) {
                client.loopWord(kLoopA);
                client.passes(kFadePasses);
                client.loopWord(kLoopB);
            },
            kLoopB },
        // A third loop while the first still fades: the first is dropped.
        LoopCase { "AThirdLoopDuringAFade",
            [](AmbientLoops& client) {
                client.loopWord(kLoopA);
                client.passes(kFadePasses);
                client.loopWord(kLoopB);
                client.loopWord(kLoopC);
            },
            kLoopC },
        LoopCase { "AStopThenALoopDuringAFade",
            [](AmbientLoops& client) {
                client.loopWord(kLoopA);
                client.passes(kFadePasses);
                client.loopWord(0);
                client.loopWord(kLoopB);
            },
            kLoopB },
        LoopCase { "LeavingTheWorldDuringAFade",
            [](AmbientLoops& client) {
                client.loopWord(kLoopA);
                client.passes(2 * kFadePasses);
                client.loopWord(kLoopB);
                client.passes(2);
                addWorldSessionResets();
                runWorldSessionResets();
            },
            0 },
        LoopCase { "SoundOffAndOnDuringAFade",
            [](AmbientLoops& client) {
                client.loopWord(kLoopA);
                client.passes(kFadePasses);
                client.loopWord(kLoopB);
                client.passes(2);
                runSoundCommand(command::kToggleSound);
                client.passes(2);
                runSoundCommand(command::kToggleSound);
            },
            kLoopB },
        // More loop words in one pump than there are channels.
        LoopCase { "AFloodOfLoopWords",
            [](AmbientLoops& client) {
                for (uint16_t id = kFloodFirst; id <= kFloodLast; ++id)
                    client.loopWord(id);
            },
            kFloodLast }),
    loopCaseName);

} // namespace
