// The server's music words as the running program takes them. A MIDI piece's
// notice is posted by the music on the main window, delivered from the
// window's queue to the music's rotation, or taken by the credits roll from
// the same queue: a piece the music closed itself (a stop word of the
// server, the roll's start) did not end, and its notice must not be taken for
// the end of a piece. And what a server's repeated words can make the
// digital music hold.

#include "protocol/world_packet_fixture.h"

#include "app/frame_present.h"
#include "app/front_end_wiring.h"
#include "app/main_window.h"
#include "app/sound_startup.h"
#include "audio/digital_music_manager.h"
#include "audio/music_player.h"
#include "fixtures/client_directory.h"
#include "fixtures/mpeg_frame_writer.h"
#include "frontend/front_end_shell.h"
#include "platform/file_system.h"
#include "platform/headless/headless_display.h"
#include "platform/headless/headless_window.h"
#include "platform/headless/null_audio_device.h"
#include "support/recording_midi_player.h"
#include "wired_front_end.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using test::fixedPacket;

class MusicNotices : public test::WorldPacketTest {
protected:
    void SetUp() override
    {
        WorldPacketTest::SetUp();
        for (uint16_t id = 0; id < kMusicIdLimit; ++id) {
            if (const char* name = midiFileName(id))
                m_client.write(std::string("music/") + name, "MThd");
        }
        platform::forgetDirectoryCache();
        postMusicNoticesTo(m_window);
        musicSystem().initMusic(&m_device, &m_midi);
        musicSystem().toggleMusic(true);
    }
    void TearDown() override
    {
        musicSystem().setNotifyPoster(nullptr);
        musicSystem().endWorldMusic();
        musicSystem().shutdownMusic();
        WorldPacketTest::TearDown();
    }

    void musicWord(uint16_t word) { dispatch(fixedPacket(0x6D).u16(word).bytes()); }
    // The window's queue through the main window; the notices it held.
    int deliver(MainWindow& main)
    {
        platform::WindowMessage message;
        int notices = 0;
        while (m_window.peekMessage(message)) {
            notices += message.kind == platform::MessageKind::MusicNotify;
            main.handleMessage(message);
        }
        return notices;
    }

    fixture::ClientDirectory m_client;
    platform::HeadlessWindow m_window;
    platform::NullAudioDevice m_device { 44100, false };
    test::RecordingMidiPlayer m_midi;
};

// The server's stop word closes the piece it asked for; the window then
// hands the closed piece's notice to the music, which must stay silent.
TEST_F(MusicNotices, TheServersStopWordIsNotUndoneByTheRotation)
{
    WindowServices services;
    wireMusicNotices(services);
    MainWindow main(m_window, services, {});
    for (uint16_t stop : { uint16_t(0x0FFF), uint16_t(0x1FFF) }) {
        SCOPED_TRACE(stop);
        // Past the guard of the piece before, so that the word plays at once.
        clock.advance(MusicSystem::kGuardMs);
        musicWord(0x0003);
        deliver(main);
        ASSERT_EQ(musicSystem().currentMusicId(), 3);
        const size_t opened = m_midi.opened.size();
        const int closed = m_midi.closedWhilePlaying;
        musicWord(stop);
        EXPECT_EQ(m_midi.closedWhilePlaying, closed + 1);
        EXPECT_EQ(deliver(main), 1);
        EXPECT_EQ(m_midi.opened.size(), opened) << "last opened " << m_midi.opened.back();
        EXPECT_EQ(musicSystem().currentMusicId(), kNoMusic);
    }
}

// The roll stops the main menu's piece and plays its own first song; the
// menu piece's notice must not move the roll on to its second song, while
// a song that runs out does.
TEST_F(MusicNotices, TheCreditsRollMovesOnOnlyAtASongsEnd)
{
    const app_test::WiredFrontEnd wired(m_window);
    ASSERT_NE(musicSystem().currentMusicId(), kNoMusic) << "the menu's piece plays";
    musicSystem().stopMusic();
    musicSystem().playMusic(3, 1, 0);
    EXPECT_EQ(service<FrontEndShell>().takeCreditsInput(), CreditsInput::Other);
    m_midi.finish();
    EXPECT_EQ(service<FrontEndShell>().takeCreditsInput(), CreditsInput::MusicEnded);
    EXPECT_EQ(service<FrontEndShell>().takeCreditsInput(), CreditsInput::None);
}

class DigitalMusicWords : public test::WorldPacketTest {
protected:
    void SetUp() override
    {
        WorldPacketTest::SetUp();
        m_client.write("MUSIC/DIGITAL/CONFIG.TXT", "0 town,loop\n");
        m_client.write("MUSIC/DIGITAL/town.mp3", test::writeSilentLayer3File(300));
        platform::forgetDirectoryCache();
        musicSystem().initMusic(&m_device, nullptr);
        musicSystem().toggleMusic(true);
    }
    void TearDown() override
    {
        musicSystem().endWorldMusic();
        musicSystem().shutdownMusic();
        WorldPacketTest::TearDown();
    }

    fixture::ClientDirectory m_client;
    platform::NullAudioDevice m_device { 44100, false };
};

// Asking again for the one-shot piece on top restarts it, and each start is
// a stream of its own with its ring, its file and its decoder, while the one
// it replaces fades out. A server repeating the word hundreds of times in a
// second must not make hundreds of streams (id 0 needs no feature).
TEST_F(DigitalMusicWords, ARepeatedOneShotKeepsTheNewStreamAndTheOneItReplaces)
{
    DigitalMusicManager* manager = getDigitalMusicManager();
    ASSERT_NE(manager, nullptr);
    for (int word = 0; word < 200; ++word) {
        clock.advance(1);
        dispatch(fixedPacket(0x6D).u16(0x1000).bytes());
    }
    EXPECT_EQ(manager->streamCount(), DigitalMusicManager::kMaxStreams);
    EXPECT_TRUE(manager->isPlaying());
}

} // namespace
