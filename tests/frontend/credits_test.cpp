// The credits roll: its file, its song cycle, its pace and its end; and the
// text query's reply.

#include "front_end_test_support.h"

#include "audio/music_player.h"
#include "frontend/credits_screen.h"
#include "gfx/gump_art.h"
#include "gump/input_control.h"
#include "platform/file_system.h"
#include "platform/headless/null_audio_device.h"
#include "platform/midi_player.h"
#include "protocol/text_query_reply.h"
#include "support/line_end_rows.h"
#include "support/packet_tap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using front_end_test::Screens;

// The defaults that a file's defaultcolor and defaultfont set outlive one parse, so they are reset
// before and after each test to keep tests apart.
class CreditsFile : public ::testing::Test {
protected:
    CreditsFile() { creditDefaults() = CreditDefaults {}; }
    ~CreditsFile() override { creditDefaults() = CreditDefaults {}; }

    std::vector<CreditLine> lines;
    IntCycle songs;
};

TEST_F(CreditsFile, CommandLinesSetColourFontAndSongsForTheLinesBelow)
{
    // #ff0000 gives 0x7C00, and the decimal 255, read as 0x0000FF, gives 0x001F. Settings carry
    // down to later lines until the next command line. The two song commands queue 3 and then 9.
    parseCreditsText("! color #ff0000 font 1 song 3\nFirst\nSecond\n\n! color 255 font 2 song 9\nThird\n", lines, songs);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].text, u"First");
    EXPECT_EQ(lines[0].colour, 0x7C00) << "red";
    EXPECT_EQ(lines[0].font, 1);
    EXPECT_EQ(lines[1].colour, 0x7C00) << "carried over";
    EXPECT_EQ(lines[2].text, u"") << "an empty line is a line";
    EXPECT_EQ(lines[3].colour, 0x001F) << "a decimal 0xRRGGBB";
    EXPECT_EQ(lines[3].font, 2);
    ASSERT_EQ(songs.count(), 2);
    EXPECT_EQ(songs.current(), 3);
}

TEST_F(CreditsFile, DefaultsStayForLaterFilesAndPlainColoursDoNot)
{
    // defaultcolor and defaultfont persist, so the second parse, which has no commands of its own,
    // still gets -1234 and font 2. The plain color #00ff00 does not carry into that parse.
    parseCreditsText("! defaultcolor -1234 defaultfont 2\nA\n! color #00ff00\nB\n", lines, songs);
    EXPECT_EQ(lines[0].colour, -1234) << "a negative number as it is";
    lines.clear();
    parseCreditsText("C\n", lines, songs);
    EXPECT_EQ(lines[0].colour, -1234);
    EXPECT_EQ(lines[0].font, 2);
}

TEST_F(CreditsFile, AFontOutsideTheThreeFontsIsTheNearest)
{
    // Fonts are clamped to the range 0 to 2, so 7 becomes 2, -2 becomes 0, and a default of 99
    // becomes 2.
    parseCreditsText("! font 7\nA\n! font -2\nB\n! defaultfont 99\nC\n", lines, songs);
    EXPECT_EQ(lines[0].font, 2);
    EXPECT_EQ(lines[1].font, 0);
    EXPECT_EQ(lines[2].font, 2);
}

TEST_F(CreditsFile, UnknownWordsAreSkippedAndAKeywordWithoutValueEndsTheLine)
{
    // The unknown word "sparkle" is passed over and color still applies. "song" with nothing after
    // it adds no song, so the count stays 0.
    parseCreditsText("! sparkle color #0000ff song\nA\n", lines, songs);
    EXPECT_EQ(lines[0].colour, 0x001F);
    EXPECT_EQ(songs.count(), 0);
}

// next on an empty cycle keeps returning 0. With three entries the current one is the first, so
// next gives the second first and wraps back after the third. Pushes beyond kCapacity are not
// counted.
TEST(SongCycle, GoesRoundAndAnEmptyCycleStaysPut)
{
    IntCycle empty;
    EXPECT_EQ(empty.next(), 0);
    EXPECT_EQ(empty.next(), 0);
    EXPECT_EQ(empty.current(), 0);
    IntCycle songs;
    songs.push(4);
    songs.push(5);
    songs.push(6);
    EXPECT_EQ(songs.next(), 5);
    EXPECT_EQ(songs.next(), 6);
    EXPECT_EQ(songs.next(), 4) << "after the third the first again";
    for (int i = 0; i < 40; ++i)
        songs.push(i);
    EXPECT_EQ(songs.count(), IntCycle::kCapacity);
}

// Only the constructor resets the defaults, so each roll test starts from defaults that no earlier
// file has set.
class CreditsRoll : public Screens {
protected:
    CreditsRoll() { creditDefaults() = CreditDefaults {}; }
};

// A file with no text lines leaves nothing to roll, so run returns false without taking any
// message from the shell.
TEST_F(CreditsRoll, AFileOfCommandsOnlyGivesNoRoll)
{
    client.write("credits.dat", "! color #ffffff\n! song 2\n");
    CreditsScreen screen;
    EXPECT_FALSE(screen.run());
    EXPECT_EQ(shell.messagesTaken, 0);
}

TEST_F(CreditsRoll, TheFirstLineComesUpAfterThirtySteps)
{
    client.write("credits.dat", "Hello\nWorld\n");
    CreditsScreen screen;
    ASSERT_TRUE(screen.load());
    for (int i = 0; i < 29; ++i)
        screen.step();
    EXPECT_EQ(screen.offset(), -1);
    screen.step();
    EXPECT_EQ(screen.offset(), 0) << "its top at the bottom edge";
    for (int i = 0; i < 15; ++i)
        screen.step();
    // The line is drawn in its colour where it has risen to (its glyphs
    // begin six rows below the line's top, 465).
    int32_t inked = 0;
    const std::vector<uint16_t>& picture = screen.picture();
    for (int32_t y = 465; y < 480; ++y)
        for (int32_t x = 0; x < CreditsScreen::kScreenWidth; ++x)
            inked += picture[size_t(y) * CreditsScreen::kScreenWidth + size_t(x)] == 0x7777;
    EXPECT_GT(inked, 10);
}

TEST_F(CreditsRoll, ALateStepCatchesUp)
{
    client.write("credits.dat", "Hello\n");
    CreditsScreen screen;
    ASSERT_TRUE(screen.load());
    screen.step();
    int32_t at = screen.offset();
    screen.step();
    EXPECT_EQ(screen.offset() - at, 1) << "one pixel a step at the usual pace";
    // One picture takes 100 ms to show: the next step moves by the three
    // steps owed, one more than usual.
    shell.onPresent = [this] {
        clock.advance(100);
        shell.onPresent = nullptr;
    };
    screen.step();
    at = screen.offset();
    screen.step();
    EXPECT_EQ(screen.offset() - at, 3);
}

// The Other input is ignored and EndRoll stops the roll. The picture then shows the menu
// background art at (300, 200), and endedWith stays -1, unlike the window-close case where it
// becomes 1.
TEST_F(CreditsRoll, AKeyEndsTheRollAndTheMenuBackgroundIsDrawn)
{
    client.write("credits.dat", "Hello\nWorld\n");
    shell.inputs = { CreditsInput::Other, CreditsInput::EndRoll };
    CreditsScreen screen;
    EXPECT_TRUE(screen.run());
    EXPECT_TRUE(screen.isDone());
    EXPECT_EQ(screen.picture()[size_t(200) * 640 + 300], getGumpArtPixel(CreditsScreen::kMenuBackgroundArt, 300, 200));
    EXPECT_EQ(shell.endedWith, -1);
}

TEST_F(CreditsRoll, ClosingTheWindowEndsTheProgramWithCodeOne)
{
    client.write("credits.dat", "Hello\n");
    shell.inputs = { CreditsInput::Close };
    CreditsScreen screen;
    EXPECT_TRUE(screen.run());
    EXPECT_EQ(shell.endedWith, 1);
}

// A firstLine of 1 means the only line, index 0, has scrolled off the top.
TEST_F(CreditsRoll, TheRollEndsWhenTheLastLineLeavesTheTop)
{
    client.write("credits.dat", "Only\n");
    CreditsScreen screen;
    EXPECT_TRUE(screen.run());
    // 30 steps to come up, 480 + 18 to cross and leave.
    EXPECT_EQ(screen.firstLine(), 1);
}

// The file as the roll reads it through the file manager: an equals sign
// ends the "!" of a command line like a blank, and the keywords follow it;
// after a blank, a word that starts with one is no keyword.
TEST_F(CreditsRoll, AnEqualsSignEndsTheCommandWordAndTheKeywordsFollowIt)
{
    // Three command lines and three text lines produce three lines. "! =color" applies nothing, so
    // "Still red" keeps red, and "!=song 4" queues one song.
    client.write("credits.dat", "!=color #ff0000 font 1\nRed\n! =color #00ff00\nStill red\n!=song 4\nLast\n");
    CreditsScreen screen;
    ASSERT_TRUE(screen.load());
    ASSERT_EQ(screen.lines().size(), 3u) << "each command line is taken as one";
    EXPECT_EQ(screen.lines()[0].text, u"Red");
    EXPECT_EQ(screen.lines()[0].colour, 0x7C00);
    EXPECT_EQ(screen.lines()[0].font, 1);
    EXPECT_EQ(screen.lines()[1].colour, 0x7C00) << "\"=color\" after a blank is no keyword";
    EXPECT_EQ(screen.lines()[2].text, u"Last");
    EXPECT_EQ(screen.songs().count(), 1);
    EXPECT_EQ(screen.songs().current(), 4);
}

// CR, LF, CR LF and LF CR each end one line of the file, as the settings
// reader reads lines: an empty line stays one line, and no line end leaves
// an empty line of its own.
class CreditsLineEnds : public CreditsRoll, public testing::WithParamInterface<test::LineEndRow> { };

// The file mixes command lines, an empty line and a last line with no end, all joined by the row's
// line end.
TEST_P(CreditsLineEnds, EachEndsOneLine)
{
    const std::string end = GetParam().lineEnd;
    client.write("credits.dat", "! color #ff0000" + end + "First" + end + end + "Third" + end + "! font 2" + end + "Fourth");
    CreditsScreen screen;
    ASSERT_TRUE(screen.load());
    std::vector<std::u16string> texts;
    for (const CreditLine& line : screen.lines())
        texts.push_back(line.text);
    EXPECT_EQ(texts, (std::vector<std::u16string> { u"First", u"", u"Third", u"Fourth" }));
    ASSERT_EQ(screen.lines().size(), 4u);
    EXPECT_EQ(screen.lines()[0].colour, 0x7C00) << "the command line is read whole";
    EXPECT_EQ(screen.lines()[3].font, 2);
}

INSTANTIATE_TEST_SUITE_P(Files, CreditsLineEnds, testing::ValuesIn(test::lineEndRows(true)), test::lineEndRowName);

// The pieces the roll asks for, by file name; opening always succeeds.
class PieceRecorder final : public platform::MidiPlayer {
public:
    // Opening always succeeds and records only the part after the last '/'. With no slash, rfind
    // gives npos, npos + 1 wraps to 0, and the whole path is recorded.
    bool isAvailable() const override { return true; }
    bool open(const std::string& path) override
    {
        opened.push_back(path.substr(path.rfind('/') + 1));
        m_open = true;
        return true;
    }
    // Playing succeeds only while a piece is open. isPlaying always reports false.
    bool play(std::function<void()>) override { return m_open; }
    bool isOpen() const override { return m_open; }
    bool isPlaying() const override { return false; }
    void close() override { m_open = false; }
    bool supportsVolume() const override { return false; }
    uint32_t volume() const override { return 0; }
    void setVolume(uint32_t) override { }

    std::vector<std::string> opened;

private:
    bool m_open = false;
};

struct SongsCase {
    const char* name;
    const char* file;
    // The pieces opened while the roll runs, after the end of the first.
    std::vector<uint16_t> played;
};

class CreditsSongs : public CreditsRoll, public testing::WithParamInterface<SongsCase> {
protected:
    // A stub file starting "MThd" is written for each music id that has a file name, so any piece
    // the roll asks for can be found. The directory cache is forgotten so those new files are seen
    // before the music system starts on the null device and the recorder.
    CreditsSongs()
    {
        for (uint16_t id = 0; id < kMusicIdLimit; ++id) {
            if (const char* name = midiFileName(id))
                client.write(std::string("music/") + name, "MThd");
        }
        platform::forgetDirectoryCache();
        musicSystem().initMusic(&device, &midi);
    }
    // Shutting the music system down keeps the recorder from being used by later tests.
    ~CreditsSongs() override { musicSystem().shutdownMusic(); }

    platform::NullAudioDevice device { 44100, false };
    PieceRecorder midi;
};

// Two MusicEnded inputs come before EndRoll, so up to two piece ends are handled. With no songs
// nothing is opened; with songs 3 and 5 they alternate as 3, 5, 3.
TEST_P(CreditsSongs, TheEndOfAPiecePlaysOnlyTheFilesSongs)
{
    client.write("credits.dat", GetParam().file);
    shell.inputs = { CreditsInput::MusicEnded, CreditsInput::MusicEnded, CreditsInput::EndRoll };
    midi.opened.clear();
    CreditsScreen screen;
    ASSERT_TRUE(screen.run());
    std::vector<std::string> expected;
    for (uint16_t id : GetParam().played)
        expected.push_back(midiFileName(id));
    EXPECT_EQ(midi.opened, expected);
}

INSTANTIATE_TEST_SUITE_P(Credits, CreditsSongs,
    testing::Values(SongsCase { "NoSongsStaySilent", "Hello\n", {} },
        SongsCase { "OneSongIsKeptOn", "! song 3\nHello\n", { 3 } },
        SongsCase { "TwoSongsTakeTurns", "! song 3 song 5\nHello\n", { 3, 5, 3 } }),
    [](const testing::TestParamInfo<SongsCase>& caseInfo) { return std::string(caseInfo.param.name); });

// Text query reply ------------------------------------------------------------------

class TextQuery : public Screens { };

TEST_F(TextQuery, CancelStillSendsTheTextWithButtonZero)
{
    test::PacketTap tap;
    InputControl entry(0, 0, EntrySize { 100, 20, false }, int32_t(EntryMode::Text), 30, 1, 1, true, false);
    entry.setNarrowText("hi");
    ASSERT_TRUE(sendTextQueryReply(0x01020304, 9, &entry, TextQueryButton::Cancel));
    const std::vector<std::vector<uint8_t>> sent = tap.take();
    ASSERT_EQ(sent.size(), 1u);
    // The reply is 15 bytes, as the third byte states: 0xAC, then the length as 0 and 15, the
    // first argument as four big-endian bytes, and the second as two. Cancel writes button 0. The
    // text length 0, 3 counts "hi" plus its terminating zero.
    EXPECT_EQ(sent[0], (std::vector<uint8_t> { 0xAC, 0, 15, 1, 2, 3, 4, 0, 9, 0, 0, 3, 'h', 'i', 0 }));
}

TEST_F(TextQuery, ANumberIsSentAsItsDecimalText)
{
    test::PacketTap tap;
    InputControl entry(0, 0, EntrySize { 100, 20, false }, int32_t(EntryMode::Number), 30, 1, 1, true, false);
    entry.setValue(42);
    ASSERT_TRUE(sendTextQueryReply(7, 1, &entry, TextQueryButton::Ok));
    const std::vector<std::vector<uint8_t>> sent = tap.take();
    ASSERT_EQ(sent.size(), 1u);
    // Ok writes button 1, and the number 42 is sent as the characters '4' and '2' followed by a
    // zero, giving a length of 3.
    EXPECT_EQ(sent[0], (std::vector<uint8_t> { 0xAC, 0, 15, 0, 0, 0, 7, 0, 1, 1, 0, 3, '4', '2', 0 }));
}

} // namespace
