// Music selection over a MIDI player that records what it is asked, and once
// over the real synthesizer: the request stack of the server's music packet,
// the ten-second guard, the rotation, and a finished piece's completion
// coming back as the next piece.

#include "fake_audio_services.h"
#include "audio/digital_music_manager.h"
#include "audio/music_player.h"
#include "fixtures/client_directory.h"
#include "fixtures/midi_writer.h"
#include "fixtures/mpeg_frame_writer.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/headless/null_audio_device.h"
#include "platform/midi_player.h"
#include "support/recording_midi_player.h"
#include "support/synth_listening.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <ostream>
#include <string>
#include <vector>
#include <iterator>

namespace {

using test::RecordingMidiPlayer;

// The MIDI file of each music id 0..56, written out here rather than taken
// from the client's own table, so that a wrong entry there finds no file.
constexpr const char* kPieceNames[] = { "oldvar01.mid", "create1.mid", "dragflit.mid", "oldvar02.mid",
    "oldvar03.mid", "oldvar04.mid", "oldvar05.mid", "oldvar06.mid", "stones2.mid", "osthall1.mid", "osthall2.mid",
    "marrowk.mid", "saltby.mid", "rhcastle.mid", "orsette.mid", "corvanta.mid", "tarvel.mid", "ushtar.mid",
    "dolmaric.mid", "rookfell.mid", "pellinke.mid", "kestrom.mid", "orrdale.mid", "ruskan.mid", "fennick.mid",
    "cave01.mid", "dungeon9.mid", "forest_a.mid", "intown01.mid", "jungle_a.mid", "mountn_a.mid", "plains_a.mid",
    "sailing.mid", "swamp_a.mid", "tavern01.mid", "tavern02.mid", "tavern03.mid", "tavern04.mid", "combat1.mid",
    "combat2.mid", "combat3.mid", "approach.mid", "death.mid", "victory.mid", "dvcastle.mid", "qessar.mid",
    "dungeon2.mid", "ebbton.mid", "heskmere.mid", "oldvar02.mid", "rookfell.mid", "oldvar04.mid", "dragflit.mid",
    "create1.mid", "approach.mid", "combat3.mid", "jungle_a.mid" };
static_assert(std::size(kPieceNames) == 57);

class MusicSelection : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : kPieceNames)
            m_client.write(std::string("music/") + name, "MThd");
        platform::forgetDirectoryCache();
        m_clock.setUnixSeconds(1000 * 9 + 4); // a random first piece of 4
        m_music.setNotifyPoster([this](uint32_t code) {
            ++m_notifications;
            m_codes.push_back(code);
        });
        m_music.initMusic(&m_device, &m_midi);
    }
    void TearDown() override { m_music.shutdownMusic(); }

    const std::string& lastOpened() const { return m_midi.opened.back(); }

    platform::FakeClock m_clock { 100000 };
    platform::ScopedClock m_clockGuard { m_clock };
    fixture::ClientDirectory m_client;
    platform::NullAudioDevice m_device { 44100, false };
    RecordingMidiPlayer m_midi;
    MusicSystem m_music;
    int m_notifications = 0;
    std::vector<uint32_t> m_codes;
};

TEST_F(MusicSelection, StartUpPlaysARandomPieceOfTheFirstNineAndKeepsTheMidiVolume)
{
    ASSERT_EQ(m_midi.opened.size(), 1u);
    EXPECT_EQ(lastOpened(), "oldvar03.mid");
    EXPECT_EQ(m_music.currentMusicId(), 4);
    EXPECT_EQ(m_midi.volume(), 255u * 0x01000100u);
    m_music.shutdownMusic();
    EXPECT_EQ(m_midi.volume(), 0x12345678u) << "the volume found at start is put back";
}

TEST_F(MusicSelection, RefusalsAndTheTenSecondGuard)
{
    EXPECT_EQ(m_music.playMusic(67, 1, 0), 1) << "the guard comes first";
    EXPECT_EQ(m_music.playMusic(67, 1, 1), 0);
    EXPECT_EQ(m_music.playMusic(12, 1, 0), 1) << "within ten seconds of a start, nothing changes";
    EXPECT_EQ(m_music.currentMusicId(), 4);
    EXPECT_EQ(m_music.playMusic(12, 1, 1), 1);
    EXPECT_EQ(lastOpened(), "saltby.mid");
    m_clock.advance(MusicSystem::kGuardMs);
    EXPECT_EQ(m_music.playMusic(13, 1, 0), 1);
    EXPECT_EQ(lastOpened(), "rhcastle.mid");
    EXPECT_EQ(m_music.playMusic(kNoMusic, 1, 1), 1);
    EXPECT_EQ(m_music.currentMusicId(), kNoMusic);
    EXPECT_FALSE(m_midi.isOpen());
    EXPECT_EQ(m_music.playMusic(60, 1, 1), 0) << "ids past 56 have no MIDI file";
}

TEST_F(MusicSelection, ServerRequestsStackAndARepeatedOneShotRestarts)
{
    m_music.queueServerMusic(20, 0); // base
    EXPECT_EQ(m_music.currentMusicId(), 4) << "base after base is not forced past the guard";
    m_clock.advance(MusicSystem::kGuardMs);
    m_music.queueServerMusic(21, 0);
    EXPECT_EQ(m_music.currentMusicId(), 21);
    m_music.queueServerMusic(20, 0);
    EXPECT_EQ(m_music.currentMusicId(), 21);
    m_music.queueServerMusic(5, 1); // one-shot over it: forced
    EXPECT_EQ(m_music.currentMusicId(), 5);
    const size_t opens = m_midi.opened.size();
    m_music.queueServerMusic(5, 1); // 0x1005 again: stop, then start again
    EXPECT_EQ(m_midi.opened.size(), opens + 1);
    EXPECT_EQ(lastOpened(), "oldvar04.mid");
    ASSERT_EQ(m_music.stack().size(), 2u);
    m_music.queueServerMusic(kNoMusic, 1); // 0x1FFF: the one-shot goes
    ASSERT_EQ(m_music.stack().size(), 1u);
    EXPECT_EQ(m_music.appliedId(), 20);
    EXPECT_EQ(m_music.currentMusicId(), 20);
    m_music.queueServerMusic(7, 3); // another mode does nothing
    EXPECT_EQ(m_music.stack().size(), 1u);

    // On the digital road each restart is a stream of its own, fading in over
    // the one it replaces; repeated, the restarts keep those two.
    FakeAudioServices world;
    world.features = 0x08;
    ScopedAudioServices guard(world);
    m_client.write("MUSIC/DIGITAL/town.mp3", test::writeSilentLayer3File(100));
    platform::forgetDirectoryCache();
    DigitalMusicManager* manager = getDigitalMusicManager();
    ASSERT_NE(manager, nullptr);
    manager->setIdMap({ { 5, { "town" } } });
    const size_t midiOpens = m_midi.opened.size();
    for (int word = 0; word < 20; ++word)
        m_music.queueServerMusic(5, 1);
    EXPECT_EQ(m_midi.opened.size(), midiOpens) << "the pieces are the stream's";
    EXPECT_EQ(m_music.currentMusicId(), 5);
    EXPECT_TRUE(manager->isPlaying());
    EXPECT_EQ(manager->streamCount(), DigitalMusicManager::kMaxStreams);
}

// The death music, played outside the server's requests, ends with the
// world while it still plays, and the start-up's piece plays over the menu;
// one that has ended already leaves the rotation alone.
TEST_F(MusicSelection, APieceOfTheWorldsOwnEndsWithTheWorldWhileItPlays)
{
    m_clock.advance(MusicSystem::kGuardMs);
    EXPECT_EQ(m_music.playWorldPiece(42), 1);
    EXPECT_EQ(lastOpened(), "death.mid");
    m_music.endWorldMusic();
    EXPECT_NE(m_music.currentMusicId(), 42);
    EXPECT_EQ(m_music.worldPieceId(), kNoMusic);
    EXPECT_EQ(lastOpened(), "oldvar03.mid") << "the start-up's piece";

    m_clock.advance(MusicSystem::kGuardMs);
    m_music.playWorldPiece(42);
    m_music.playMusic(12, 1, 1);
    const size_t opens = m_midi.opened.size();
    m_music.endWorldMusic();
    EXPECT_EQ(m_music.currentMusicId(), 12) << "the piece after it goes on";
    EXPECT_EQ(m_midi.opened.size(), opens);
}

TEST_F(MusicSelection, AFinishedOneShotIsPoppedByTheMaintenancePass)
{
    m_music.queueServerMusic(20, 0);
    m_music.queueServerMusic(30, 1);
    m_midi.finish();
    m_music.updateMusic(); // the first call runs the maintenance
    EXPECT_EQ(m_music.stack().size(), 1u);
    EXPECT_EQ(m_music.currentMusicId(), 20);
}

TEST_F(MusicSelection, CompletionPostsAndTheRotationWrapsByWhereThePlayerIs)
{
    const int before = m_notifications;
    m_midi.finish();
    EXPECT_EQ(m_notifications, before + 1);

    m_music.setRotationId(65);
    m_music.onMusicNotify(); // no player: 65 has no file, the rotation stays
    EXPECT_EQ(m_music.rotationId(), 65);
    m_music.setRotationId(8);
    m_clock.advance(MusicSystem::kGuardMs);
    m_music.onMusicNotify();
    EXPECT_EQ(m_music.rotationId(), 9) << "without a player the rotation runs on";

    FakeAudioServices world;
    world.hasPlayer = true;
    ScopedAudioServices guard(world);
    m_music.setRotationId(8);
    m_clock.advance(MusicSystem::kGuardMs);
    m_music.onMusicNotify();
    EXPECT_EQ(m_music.rotationId(), 0);
    world.warMode = true;
    m_music.setRotationId(40);
    m_clock.advance(MusicSystem::kGuardMs);
    m_music.onMusicNotify();
    EXPECT_EQ(m_music.rotationId(), 38);
}

// The rotation's random first piece can be the very piece the rotation asks
// for next. Once that piece has ended, asking for it plays it again: the
// rotation goes on rather than falling silent with no piece left to end.
TEST_F(MusicSelection, TheRotationGoesOnWhenItAsksForThePieceThatJustEnded)
{
    FakeAudioServices world;
    world.hasPlayer = true;
    ScopedAudioServices guard(world);
    m_clock.setUnixSeconds(1000 * 9 + 1); // the rotation's id 0 plays piece 1
    m_music.setRotationId(0);
    m_midi.finish();
    m_music.onMusicNotify(kMusicPieceEnded);
    ASSERT_EQ(lastOpened(), "create1.mid");
    ASSERT_EQ(m_music.rotationId(), 1);

    const size_t opened = m_midi.opened.size();
    m_midi.finish();
    m_music.onMusicNotify(kMusicPieceEnded);
    EXPECT_EQ(m_midi.opened.size(), opened + 1) << "the rotation's piece 1 did not start";
    EXPECT_EQ(lastOpened(), "create1.mid");
    EXPECT_TRUE(m_midi.isPlaying());
    EXPECT_EQ(m_music.currentMusicId(), 1);
    EXPECT_EQ(m_music.rotationId(), 2);
    m_midi.finish();
    m_music.onMusicNotify(kMusicPieceEnded);
    EXPECT_EQ(lastOpened(), "dragflit.mid") << "then piece 2";

    // A piece still sounding when a notice comes (that of a piece closed
    // for it) is not started again.
    const size_t before = m_midi.opened.size();
    m_music.setRotationId(2);
    m_clock.advance(MusicSystem::kGuardMs);
    m_music.onMusicNotify(kMusicPieceClosed);
    EXPECT_EQ(m_midi.opened.size(), before);
    EXPECT_TRUE(m_midi.isPlaying());
}

TEST_F(MusicSelection, WarModePlaysCombatMusicAndLeavingItReturnsToTheBase)
{
    FakeAudioServices world;
    world.hasPlayer = true;
    ScopedAudioServices guard(world);
    m_music.queueServerMusic(20, 0);
    world.warMode = true;
    world.facet = 4;
    for (int i = 0; i < MusicSystem::kMaintenanceEvery; ++i)
        m_music.updateMusic();
    ASSERT_EQ(m_music.stack().back().kind, MusicRequestKind::Combat);
    EXPECT_EQ(m_music.currentMusicId(), 51);
    world.warMode = false;
    for (int i = 0; i < MusicSystem::kMaintenanceEvery; ++i)
        m_music.updateMusic();
    EXPECT_EQ(m_music.stack().size(), 1u);
    EXPECT_EQ(m_music.currentMusicId(), 20);
}

// The force table row by row: with a piece started just now (so that an
// unforced change waits for the ten-second guard), the top request turns from
// each kind to each kind the program can put on top, and the new piece starts
// exactly where the row says the change is forced. (A combat request is never
// followed by another: the stack holds at most one.)
TEST_F(MusicSelection, EveryChangeOfTheTopRequestIsForcedAsItsRowSays)
{
    FakeAudioServices world;
    world.hasPlayer = true;
    world.facet = 4; // the combat piece is 51 there
    ScopedAudioServices guard(world);
    using Kind = MusicRequestKind;
    auto put = [&](Kind kind, uint16_t id) {
        if (kind == Kind::Combat) {
            world.warMode = true;
            for (int i = 0; i < MusicSystem::kMaintenanceEvery; ++i)
                m_music.updateMusic();
        } else {
            m_music.queueServerMusic(id, kind == Kind::OneShot ? 1 : 0);
        }
    };
    struct ForceRow {
        Kind applied;
        Kind next;
        bool forced;
    };
    const ForceRow rows[] = {
        { Kind::Base, Kind::Base, false }, { Kind::Base, Kind::Combat, true }, { Kind::Base, Kind::OneShot, true },
        { Kind::Combat, Kind::Base, true }, { Kind::Combat, Kind::OneShot, true },
        { Kind::OneShot, Kind::Base, true }, { Kind::OneShot, Kind::Combat, true },
        { Kind::OneShot, Kind::OneShot, true },
    };
    for (const ForceRow& row : rows) {
        SCOPED_TRACE(testing::Message() << int(row.applied) << " to " << int(row.next));
        world.warMode = false;
        m_music.endWorldMusic();
        m_clock.advance(11000);
        const uint16_t first = row.applied == Kind::Combat ? 51 : 10;
        put(row.applied, first);
        ASSERT_EQ(m_music.appliedKind(), row.applied);
        ASSERT_EQ(m_music.currentMusicId(), first);
        ASSERT_TRUE(m_music.isMusicSounding());
        const uint16_t second = row.next == Kind::Combat ? 51 : 20;
        put(row.next, second);
        EXPECT_EQ(m_music.stack().back().kind, row.next);
        EXPECT_EQ(m_music.currentMusicId(), row.forced ? second : first);
    }
}

// Every id as the server asks for it (a one-shot, which is always forced):
// the piece opened is the id's own file, the repeated names included, and
// the ids past 56 have none.
TEST_F(MusicSelection, EachServerRequestOpensTheFileOfItsId)
{
    for (uint16_t id = 0; id < kMusicIdLimit; ++id) {
        SCOPED_TRACE(id);
        const size_t opens = m_midi.opened.size();
        m_music.queueServerMusic(id, 1);
        if (id < std::size(kPieceNames)) {
            ASSERT_EQ(m_midi.opened.size(), opens + 1);
            EXPECT_EQ(lastOpened(), kPieceNames[id]);
            EXPECT_EQ(m_music.currentMusicId(), id);
        } else {
            EXPECT_EQ(m_midi.opened.size(), opens) << "no MIDI file past 56";
        }
        m_music.queueServerMusic(kNoMusic, 1);
    }
}

TEST_F(MusicSelection, SwitchingOffClosesThePieceAndStartsNothingUntilAskedAgain)
{
    m_music.toggleMusic(false);
    EXPECT_FALSE(m_midi.isOpen());
    EXPECT_EQ(m_music.playMusic(9, 1, 1), 1);
    EXPECT_FALSE(m_midi.isOpen());
    m_music.toggleMusic(true);
    EXPECT_EQ(m_music.currentMusicId(), 4) << "the id stays as it was";
}

// Each way the music closes the piece that plays, and the piece that runs
// out: every notice posted says which of the two it was, for whoever plays
// the next piece on a notice.
struct ClosingCase {
    std::string name;
    std::function<void(MusicSystem&, test::RecordingMidiPlayer&)> close;
    uint32_t code;
};

void PrintTo(const ClosingCase& row, std::ostream* out) { *out << row.name; }

class MusicNoticeCodes : public MusicSelection, public testing::WithParamInterface<ClosingCase> { };

TEST_P(MusicNoticeCodes, SayWhetherThePieceEndedOrWasClosed)
{
    ASSERT_TRUE(m_midi.isPlaying());
    m_codes.clear();
    GetParam().close(m_music, m_midi);
    ASSERT_FALSE(m_codes.empty());
    EXPECT_EQ(m_codes, std::vector<uint32_t>(m_codes.size(), GetParam().code));
}

INSTANTIATE_TEST_SUITE_P(Ways, MusicNoticeCodes,
    testing::Values(
        ClosingCase { "ThePieceRunsOut", [](MusicSystem&, RecordingMidiPlayer& midi) { midi.finish(); },
            kMusicPieceEnded },
        ClosingCase { "AnotherPieceForced", [](MusicSystem& music, RecordingMidiPlayer&) { music.playMusic(12, 1, 1); },
            kMusicPieceClosed },
        ClosingCase { "TheMusicStopped", [](MusicSystem& music, RecordingMidiPlayer&) { music.stopMusic(); },
            kMusicPieceClosed },
        ClosingCase { "MusicSwitchedOff", [](MusicSystem& music, RecordingMidiPlayer&) { music.toggleMusic(false); },
            kMusicPieceClosed },
        ClosingCase { "TheServersSilence",
            [](MusicSystem& music, RecordingMidiPlayer&) {
                music.queueServerMusic(20, 0);
                music.queueServerMusic(kNoMusic, 0);
            },
            kMusicPieceClosed },
        ClosingCase { "TheServersStopWord",
            [](MusicSystem& music, RecordingMidiPlayer&) {
                music.queueServerMusic(20, 0);
                music.queueServerMusic(kNoMusic, 1);
            },
            kMusicPieceClosed },
        ClosingCase { "AOneShotAskedAgain",
            [](MusicSystem& music, RecordingMidiPlayer&) {
                music.queueServerMusic(5, 1);
                music.queueServerMusic(5, 1);
            },
            kMusicPieceClosed },
        ClosingCase { "LeavingTheWorld",
            [](MusicSystem& music, RecordingMidiPlayer&) {
                music.queueServerMusic(20, 0);
                music.endWorldMusic();
            },
            kMusicPieceClosed },
        ClosingCase { "TheMusicShutDown", [](MusicSystem& music, RecordingMidiPlayer&) { music.shutdownMusic(); },
            kMusicPieceClosed }),
    [](const testing::TestParamInfo<ClosingCase>& row) { return row.param.name; });

// The real synthesizer: a short piece ends, its completion comes back through
// the poster, and the notification plays the next piece of the rotation and
// that one ends in turn. The rotation asks for piece 1 after a random first
// piece: another one, or piece 1 itself, which then plays again.
struct RotationCase {
    const char* name;
    uint32_t unixSeconds; // picks the random first piece
    uint16_t firstPiece;
};

class MusicCompletion : public ::testing::TestWithParam<RotationCase> { };

TEST_P(MusicCompletion, AFinishedMidiPieceStartsTheNextOfTheRotation)
{
    platform::FakeClock clock(5000);
    platform::ScopedClock guard(clock);
    clock.setUnixSeconds(GetParam().unixSeconds);
    fixture::ClientDirectory client;
    client.write("music/oldvar01.mid", fixture::midiFile({ { 0, 48, 64, 100 } }, 96, 500000, 0));
    client.write("music/create1.mid", fixture::midiFile({ { 0, 48, 67, 100 } }, 96, 500000, 0));
    platform::forgetDirectoryCache();
    platform::NullAudioDevice device(44100, false);
    auto midi = platform::createMidiPlayer(device, platform::defaultSoundFontPath());
    ASSERT_TRUE(midi->isAvailable());
    MusicSystem music;
    std::atomic<int> posted { 0 };
    music.setNotifyPoster([&posted](uint32_t) { ++posted; });
    music.initMusic(&device, midi.get());
    music.queueServerMusic(1, 1); // a one-shot of id 1
    music.queueServerMusic(kNoMusic, 1);
    music.queueServerMusic(0, 0);
    music.setRotationId(1);
    clock.advance(MusicSystem::kGuardMs);
    ASSERT_EQ(music.playMusic(0, 1, 1), 1);
    ASSERT_EQ(music.currentMusicId(), GetParam().firstPiece);
    // Each piece is heard, then ends within a second of its start (a
    // quarter note at 120 beats a minute).
    auto playsAndEnds = [&](const char* what) {
        const int before = posted.load();
        std::vector<int16_t> heard;
        EXPECT_TRUE(test::mixUntilHeard(device, 441, heard)) << what << " was not heard";
        for (int i = 0; i < 100 && posted.load() == before; ++i)
            device.mixFrames(441);
        EXPECT_EQ(posted.load(), before + 1) << what << " did not end";
    };
    playsAndEnds("the first piece");
    // Its last note dies away within a second of its end: what is heard next
    // is the next piece.
    device.mixFrames(2 * 44100);
    device.takeCaptured();
    clock.advance(MusicSystem::kGuardMs);
    music.onMusicNotify();
    EXPECT_EQ(music.currentMusicId(), 1);
    EXPECT_EQ(music.rotationId(), 2);
    EXPECT_TRUE(midi->isPlaying()) << "the rotation's piece 1 did not start";
    playsAndEnds("the rotation's piece 1");
    music.shutdownMusic();
}

INSTANTIATE_TEST_SUITE_P(FirstPieces, MusicCompletion,
    ::testing::Values(RotationCase { "Another", 0, 0 }, RotationCase { "TheSame", 1, 1 }),
    [](const testing::TestParamInfo<RotationCase>& row) { return row.param.name; });

} // namespace
