// The credits roll as the running program shows it: the main menu's Credits
// button clicked through the hit test, the roll's own loop taking its time
// from the program's clock and its pictures shown through the program's
// present on the headless display. What each picture shows is read while
// the roll runs (the roll holds the main thread, so the reading is done in
// the clock's waits, where the roll sleeps between its steps): the line
// comes up from the bottom edge one row a step, a step every 33 ms of the
// clock; the file's first song plays through the program's own synthesizer,
// the second follows it once it has run out, and all is silent once the
// roll is over; a key ends the roll and the main menu is shown again, and
// closing the window during the roll ends the program with code one. Left
// to itself, the roll shows its second line after the
// first and ends once that last line has left the top. A real audio device
// mixes on its own thread while the roll holds the main one; the headless
// device mixes when it is used, so here it catches up with the clock after
// each of the roll's sleeps, as that thread would have.

#include "app/scenario_runner.h"
#include "audio/music_player.h"
#include "audio/sound_effects.h"
#include "fixtures/midi_writer.h"
#include "frontend/front_end_state.h"
#include "frontend/main_menu.h"
#include "platform/headless/headless_display.h"
#include "platform/headless/null_audio_device.h"
#include "platform/virtual_keys.h"
#include "support/fast_clock.h"
#include "support/shown_picture.h"
#include "support/sdl_chords.h"
#include "support/stage_world.h"
#include "support/test_shard_server.h"

#include "headless_client_fixture.h"
#include "stepped_scenario.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {
namespace credits_roll {

using test::findGump;

// The main menu's Credits button.
constexpr int32_t kCreditsButtonX = 24;
constexpr int32_t kCreditsButtonY = 341;
// The rows the reading looks at: the line's rise from the bottom edge.
constexpr int32_t kWatchedTop = 380;
constexpr int32_t kScreenBottom = 480;
// Once the line's ink has risen this far, and the first song has made way
// for the second (the synthesizer loads its instruments on a thread of its
// own, in its own time), the roll is ended.
constexpr int32_t kEndAtRow = 430;

// The program's clock of the whole-client tests, with a look at the display
// after each of the main thread's sleeps.
class WatchedClock final : public platform::Clock {
public:
    explicit WatchedClock(test::FastClock& clock)
        : m_clock(clock)
        , m_owner(std::this_thread::get_id())
    {
    }

    uint32_t tickMs() const override { return m_clock.tickMs(); }
    uint64_t highResCounter() const override { return m_clock.highResCounter(); }
    uint64_t highResFrequency() const override { return m_clock.highResFrequency(); }
    uint32_t systemMs() const override { return m_clock.systemMs(); }
    uint32_t unixSeconds() const override { return m_clock.unixSeconds(); }
    void sleepMs(uint32_t milliseconds) override
    {
        m_clock.sleepMs(milliseconds);
        if (afterSleep && std::this_thread::get_id() == m_owner)
            afterSleep();
    }
    int32_t runWait(uint32_t milliseconds, platform::InterruptibleWait& wait) override
    {
        return m_clock.runWait(milliseconds, wait);
    }

    std::function<void()> afterSleep;

private:
    test::FastClock& m_clock;
    std::thread::id m_owner;
};

// The roll ended by a key, by closing the window, or left to end on its own.
enum class Ending { Key, Close, Own };

// A picture the roll showed: when, the loop pass it was shown in, and the
// top row of the line's ink (-1 when none shows).
struct Shown {
    uint32_t tick;
    int32_t pass;
    int32_t inkTop;
    uint16_t music;
    bool secondLine;
};

// The credits file's two songs: a short piece, then a long one.
constexpr uint16_t kFirstSong = 1;
constexpr uint16_t kSecondSong = 2;

bool isLineInk(uint32_t pixel) { return pixel == 0x7C00 || pixel == 0xF800; }
// The second line's #777777, in 5-5-5 and in 5-6-5.
bool isSecondLineInk(uint32_t pixel) { return pixel == 0x39CE || pixel == 0x73AE; }
// Left to itself, the roll is read row by row only over its first pictures
// (the first line's ink comes up in the 37th), and looked through for the
// second line every few pictures (a line shows for hundreds).
constexpr size_t kOwnStartPictures = 64;
constexpr size_t kOwnSampleEvery = 16;

class CreditsRollSession final : public app_test::SteppedScenario {
public:
    CreditsRollSession(WatchedClock& clock, Ending ending)
        : m_clock(clock)
        , m_ending(ending)
    {
    }

    void finished(ClientSession&) override
    {
        if (m_ending == Ending::Close)
            report();
    }

private:
    platform::HeadlessDisplay& display() { return static_cast<platform::HeadlessDisplay&>(m_session->display); }

    void updated() override
    {
        ++m_passes;
        SteppedScenario::updated();
    }

    static bool menuShown()
    {
        auto* login = rememberedWindow<AcctLoginGump>(frontEnd().loginWindow);
        return findGump("MainMenu gump") && !findGump("Splash gump") && !test::findMessage() && login
            && login->isVisible();
    }

    static bool shows(const test::ShownPicture& picture, bool (*isInk)(uint32_t))
    {
        return std::any_of(picture.pixels.begin(), picture.pixels.end(), [isInk](uint16_t pixel) { return isInk(pixel); });
    }

    int32_t inkTop()
    {
        for (int32_t y = kWatchedTop; y < kScreenBottom; ++y)
            for (int32_t x = 0; x < display().frameWidth(); ++x)
                if (isLineInk(display().pixel(x, y)))
                    return y;
        return -1;
    }

    // After each sleep of the main thread: a new picture is read.
    void look()
    {
        if (auto* device = static_cast<platform::NullAudioDevice*>(soundEffects().device()))
            device->catchUp();
        if (display().presentCount() == m_presents)
            return;
        m_presents = display().presentCount();
        if (m_ending == Ending::Own) {
            // Only the start is read row by row; after it, every picture is
            // kept whole until the next and a few are looked through.
            // The roll runs within one loop pass: the pictures after it are
            // the menu's.
            if (m_ownPass >= 0 && m_passes != m_ownPass)
                return;
            const int32_t top = m_shown.size() < kOwnStartPictures ? inkTop() : -1;
            if (top >= 0)
                m_ownPass = m_passes;
            m_last = test::shownPicture(display());
            const bool second = m_shown.size() % kOwnSampleEvery == 0 && shows(m_last, isSecondLineInk);
            m_shown.push_back({ platform::clock().tickMs(), m_passes, top, musicSystem().currentMusicId(), second });
            return;
        }
        const int32_t top = inkTop();
        m_shown.push_back({ platform::clock().tickMs(), m_passes, top, musicSystem().currentMusicId(), false });
        if (m_endPosted || top < 0 || top > kEndAtRow || musicSystem().currentMusicId() != kSecondSong)
            return;
        m_endPosted = true;
        if (m_ending == Ending::Key) {
            for (const platform::KeyStroke& stroke : test::sdlChord(platform::vk::letter('Z'), 0, nullptr))
                window().deliverKeyStroke(stroke);
        } else {
            post({ platform::MessageKind::Close, 0, 0, 0, 0 });
        }
    }

    // The pictures shown within one loop pass, the one the button's release
    // ran the roll in.
    void report()
    {
        for (const Shown& shown : m_shown) {
            if (m_rollPass < 0 && shown.inkTop >= 0)
                m_rollPass = shown.pass;
        }
        std::vector<Shown> roll;
        for (const Shown& shown : m_shown)
            if (shown.pass == m_rollPass)
                roll.push_back(shown);
        int32_t firstInk = -1;
        bool risesARowAStep = true;
        std::set<uint32_t> gaps;
        std::string songs;
        uint16_t lastSong = 0;
        for (size_t i = 0; i < roll.size(); ++i) {
            if (i > 0)
                gaps.insert(roll[i].tick - roll[i - 1].tick);
            if (roll[i].music != lastSong) {
                lastSong = roll[i].music;
                songs += (songs.empty() ? "" : ", ") + std::to_string(lastSong);
            }
            if (roll[i].inkTop >= 0 && firstInk < 0)
                firstInk = int32_t(i) + 1;
            if (i > 0 && roll[i - 1].inkTop >= 0 && roll[i].inkTop != roll[i - 1].inkTop - 1)
                risesARowAStep = false;
        }
        std::string gapText;
        for (uint32_t gap : gaps)
            gapText += (gapText.empty() ? "" : ", ") + std::to_string(gap) + " ms";
        std::fprintf(stderr, "the roll: %zu pictures, %s apart; the line's ink first in picture %d at row %d; %s\n",
            roll.size(), gapText.c_str(), firstInk, firstInk > 0 ? roll[size_t(firstInk - 1)].inkTop : -1,
            risesARowAStep ? "it rises a row a picture" : "it does not rise a row a picture");
        std::fprintf(stderr, "the songs of the roll: %s\n", songs.c_str());
        if (m_ending == Ending::Own) {
            const auto second = std::find_if(roll.begin(), roll.end(), [](const Shown& s) { return s.secondLine; });
            std::fprintf(stderr, "the second line: %s\n",
                second == roll.end()                                         ? "never shown"
                    : shows(m_last, isLineInk) || shows(m_last, isSecondLineInk) ? "still shown at the roll's end"
                                                                                 : "shown, and gone before the menu came back");
        }
    }

    void addSteps() override
    {
        step("the main menu", nullptr, [this] {
            actOnScreen(menuShown(), [this] {
                m_clock.afterSleep = [this] { look(); };
                m_rollPass = -1;
                click(kCreditsButtonX, kCreditsButtonY);
            });
            // Left to itself, the roll runs to its end within the pass
            // that ran it.
            return m_endPosted
                || (m_ending == Ending::Own
                    && std::any_of(m_shown.begin(), m_shown.end(), [](const Shown& s) { return s.inkTop >= 0; }));
        });
        step("the menu after the roll", nullptr, [this] {
            if (!settled(menuShown()))
                return false;
            m_clock.afterSleep = nullptr;
            report();
            std::fprintf(stderr, "after the roll: the main menu, %s, %s\n",
                inkTop() < 0 ? "no line left on the screen" : "the line still on the screen",
                musicSystem().isMusicSounding() ? "music sounding" : "no music");
            return true;
        });
        step("the end", [this] { end(); }, [] { return false; });
    }

    WatchedClock& m_clock;
    Ending m_ending;
    int32_t m_passes { 0 };
    int32_t m_presents { -1 };
    int32_t m_rollPass { -1 };
    bool m_endPosted { false };
    std::vector<Shown> m_shown;
    // Left to itself: the last picture the roll showed.
    test::ShownPicture m_last;
    int32_t m_ownPass { -1 };
};

[[noreturn]] void rollAgainstStage(const fixture::ClientDirectory& client, Ending ending)
{
    // Left to itself the roll takes half a minute of the clock.
    test::FastClock fast(5000, ending == Ending::Own ? 4 * app_test::kStageSpeedUp : app_test::kStageSpeedUp);
    WatchedClock clock(fast);
    platform::ScopedClock scopedClock(clock);
    test::TestShardServer server(test::stageShardConfig());
    if (!server.isListening())
        _exit(3);
    test::StageWorld stage;
    stage.attachTo(server);
    CreditsRollSession session(clock, ending);
    const int code = test::runClientAgainstServer(server, client.path(), session);
    std::fflush(nullptr);
    _exit(code);
}

class HeadlessCreditsRoll : public app_test::HeadlessClientTest {
protected:
    HeadlessCreditsRoll()
        : HeadlessClientTest("600000")
    {
        // One red line, then one in another colour; two songs.
        client.write("credits.dat",
            "! song " + std::to_string(kFirstSong) + " song " + std::to_string(kSecondSong)
                + "\n! color #ff0000\nZed Zed\n! color #777777\nAfter\n");
        // Half a second, then four seconds.
        client.write(std::string("music/") + midiFileName(kFirstSong),
            fixture::midiFile({ { 0, 96, 60, 110 }, { 96, 96, 67, 110 } }, 192, 500000, 0));
        client.write(std::string("music/") + midiFileName(kSecondSong),
            fixture::midiFile({ { 0, 192 * 8, 64, 110 } }, 192, 500000, 0));
    }
};

TEST_F(HeadlessCreditsRoll, TheLineRisesARowEveryStepAndAKeyBringsTheMenuBack)
{
    EXPECT_EXIT(rollAgainstStage(client, Ending::Key), ::testing::ExitedWithCode(0),
        "the roll: [0-9]+ pictures, 33 ms apart; the line's ink first in picture 37 at row 479; it rises a row "
        "a picture\n"
        "the songs of the roll: 1, 2\n"
        "after the roll: the main menu, no line left on the screen, no music\n$");
}

TEST_F(HeadlessCreditsRoll, ClosingTheWindowDuringTheRollEndsTheProgramWithCodeOne)
{
    EXPECT_EXIT(rollAgainstStage(client, Ending::Close), ::testing::ExitedWithCode(1),
        "the roll: [0-9]+ pictures, 33 ms apart; the line's ink first in picture 3[0-9] at row 47[0-9]; it rises a row "
        "a picture\n"
        "the songs of the roll: 1, 2\n$");
}

// Left to itself, the roll shows each line rising in turn and ends, with the
// menu back, once the last one has left the top.
TEST_F(HeadlessCreditsRoll, LeftToItselfItEndsOnceTheLastLineHasLeft)
{
    EXPECT_EXIT(rollAgainstStage(client, Ending::Own), ::testing::ExitedWithCode(0),
        "the roll: [^\n]*\n"
        "the songs of the roll: 1(, 2, 1)*(, 2)?\n"
        "the second line: shown, and gone before the menu came back\n"
        "after the roll: the main menu, no line left on the screen, no music\n$");
}

} // namespace credits_roll
} // namespace
