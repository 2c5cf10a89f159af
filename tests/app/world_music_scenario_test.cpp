// The music a player hears in the world, in the running program against the
// test server's stage, with the program's own synthesizer playing short
// pieces: the server's base piece plays on entering; when it ends the
// rotation goes on and, while the player stands in the world out of war
// mode, comes round to the first piece after the ninth. A piece the digital
// folder also holds plays from its MIDI file, since the server did not grant
// the music feature. The server's one-shot piece plays over the base, and
// once it is over the base piece comes back.

#include "audio/digital_music_manager.h"
#include "audio/music_player.h"
#include "fixtures/midi_writer.h"
#include "fixtures/mpeg_frame_writer.h"
#include "support/stage_cue.h"
#include "support/world_packets.h"

#include "headless_client_fixture.h"
#include "stage_scenario.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {
namespace world_music {

using app_test::StageLog;
using app_test::StageScenario;

// The piece the stage's entering packets ask for, and the server's one-shot.
constexpr uint16_t kBasePiece = test::StageWorld::kMusic;
constexpr uint16_t kOneShotPiece = 31;
// A piece of the rotation the digital folder holds too.
constexpr uint16_t kDigitalPiece = 5;
// The rotation's pieces out of war mode.
constexpr uint16_t kRotationLength = 9;
// Pieces watched once the rotation plays among its own: more than a round.
constexpr size_t kWatchedPieces = kRotationLength + 4;

class WorldMusicSession final : public StageScenario {
public:
    WorldMusicSession(test::StageWorld& stage, StageLog&)
        : StageScenario(stage)
    {
    }

    void updated() override
    {
        if (m_watching) {
            const uint16_t id = musicSystem().currentMusicId();
            if (id != kNoMusic && (m_played.empty() || m_played.back() != id)) {
                m_played.push_back(id);
                if (id == kDigitalPiece) {
                    DigitalMusicManager* manager = getDigitalMusicManager();
                    m_digitalPlayed = m_digitalPlayed || (manager && manager->isPlaying());
                }
            }
        }
        StageScenario::updated();
    }

private:
    // The pieces played since the first of the rotation's own (one of the
    // first nine).
    std::vector<uint16_t> roundPieces() const
    {
        std::vector<uint16_t> round;
        for (uint16_t id : m_played) {
            if (round.empty() && (id >= kRotationLength))
                continue;
            round.push_back(id);
        }
        return round;
    }

    void addSteps() override
    {
        step(
            "the rotation in the world", [this] { m_watching = true; },
            [this] {
                const std::vector<uint16_t> round = roundPieces();
                if (round.size() < kWatchedPieces)
                    return false;
                std::string past;
                for (uint16_t id : round) {
                    if (id >= kRotationLength && id != kBasePiece)
                        past += " " + std::to_string(id);
                }
                say(past.empty() ? "once round, the rotation plays the first nine pieces only"
                                 : "once round, the rotation plays" + past);
                say(std::string("the digital folder's piece ")
                    + (m_digitalPlayed ? "streams without the music feature" : "plays from its MIDI file"));
                return true;
            });
        step(
            "the server's one-shot piece", [this] { type("oneshot\r"); },
            [this] {
                const auto oneShot = std::find(m_played.rbegin(), m_played.rend(), kOneShotPiece);
                if (oneShot == m_played.rend() || oneShot == m_played.rbegin())
                    return false;
                const uint16_t next = *(oneShot - 1);
                say(next == kBasePiece ? "after the one-shot the base piece plays again"
                                       : "after the one-shot piece " + std::to_string(next) + " plays");
                return true;
            });
        addQuitStep();
    }

    bool m_watching = false;
    bool m_digitalPlayed = false;
    // The pieces the music turned to, in order, once in the world.
    std::vector<uint16_t> m_played;
};

class HeadlessWorldMusic : public app_test::HeadlessClientTest {
protected:
    HeadlessWorldMusic()
        : HeadlessClientTest("600000")
    {
        // Every piece a quarter of a second long, each with its own note.
        for (uint16_t id = 0; id < kMusicIdLimit; ++id) {
            if (const char* name = midiFileName(id))
                client.write(std::string("music/") + name,
                    fixture::midiFile({ { 0, 48, uint8_t(40 + id % 40), 100 } }, 96, 500000, 0));
        }
        client.write("MUSIC/DIGITAL/CONFIG.TXT", std::to_string(kDigitalPiece) + " town\n");
        client.write("MUSIC/DIGITAL/town.mp3", test::writeSilentLayer3File(3000));
    }
};

TEST_F(HeadlessWorldMusic, TheRotationComesRoundAfterTheNinthPieceAndTheBaseComesBackAfterAOneShot)
{
    EXPECT_EXIT(
        {
            test::StageWorld stage(test::stagePartsWithCue(u"oneshot", [](test::StageWorld&) {
                return std::vector<test::WirePacket> { test::musicPacket(0x1000 | kOneShotPiece) };
            }));
            StageLog log;
            WorldMusicSession session(stage, log);
            app_test::playStageScenario(client.path(), stage, log, session);
        },
        ::testing::ExitedWithCode(0),
        "once round, the rotation plays the first nine pieces only\n"
        "the digital folder's piece plays from its MIDI file\n"
        "after the one-shot the base piece plays again\n$");
}

} // namespace world_music
} // namespace
