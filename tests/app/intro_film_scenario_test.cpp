// The intro film as a player meets it in the running program, decoded by the
// program's own film decoders from a film the test writes under the intro's
// name: on a first launch it follows the splash, each of its frames reaches
// the screen in turn at the film's pace (the screen is redrawn between the
// game's frames while it plays), doubled on black, and the menu follows its
// end. Then the road to the character list and its back button, whose new
// account login the server holds open: the "Verifying Account... " box's
// button gives the login window back while that login is in progress, and
// its Intro button sends the disconnect to the server, plays the film again
// until a key ends it, and leaves a menu from which the next login starts
// afresh.

#include "app/scenario_runner.h"
#include "audio/video_playback.h"
#include "fixtures/film_writer.h"
#include "fixtures/server_packet.h"
#include "frontend/character_selection.h"
#include "frontend/front_end_state.h"
#include "frontend/main_menu.h"
#include "gfx/back_buffer.h"
#include "gump/waiting_gump.h"
#include "net/game_connection.h"
#include "platform/headless/headless_display.h"
#include "platform/virtual_keys.h"
#include "protocol/login_state.h"
#include "support/fast_clock.h"
#include "support/sdl_chords.h"
#include "support/stage_world.h"
#include "support/test_shard_server.h"

#include "headless_client_fixture.h"
#include "stepped_scenario.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {
namespace intro_film {

using test::findGump;

struct NamedColour {
    const char* name;
    fixture::FilmColour colour;
};

// One colour a frame. The wrapper ends a film from its second-to-last frame
// on, so the last one never shows.
const std::vector<NamedColour> kFrames = {
    { "red", { 255, 0, 0 } },
    { "green", { 0, 255, 0 } },
    { "blue", { 0, 0, 255 } },
    { "yellow", { 255, 255, 0 } },
    { "cyan", { 0, 255, 255 } },
    { "magenta", { 255, 0, 255 } },
    { "white", { 255, 255, 255 } },
    { "orange", { 255, 128, 0 } },
    { "violet", { 128, 0, 255 } },
};
constexpr int32_t kShownFrames = 8;
// Faster than the game's frames (one every 76 ms or more): only the redraws
// between them show every frame.
constexpr int32_t kFramesPerSecond = 15;
constexpr int32_t kFrameMs = 1000 / kFramesPerSecond;

// The login window's Intro button, as the main menu lays it out.
constexpr int32_t kIntroButtonX = 24;
constexpr int32_t kIntroButtonY = 317;

// The character list's back button (its arrow is 24 pixels square).
constexpr int32_t kBackButtonX = 586 + 12;
constexpr int32_t kBackButtonY = 435 + 12;

// A 320 x 160 film shown doubled at rows 54 to 373.
constexpr int32_t kFilmTop = 54;
constexpr int32_t kFilmBottom = 373;

// The frame whose colour the display shows at (x, y), or -1.
int32_t frameAt(const platform::HeadlessDisplay& display, int32_t x, int32_t y)
{
    const BackBuffer* buffer = gumpManager().backBuffer;
    const bool rgb565 = buffer && buffer->format() == BufferFormat::Rgb565;
    const uint32_t pixel = display.pixel(x, y);
    const int32_t red = int32_t(rgb565 ? pixel >> 11 & 0x1F : pixel >> 10 & 0x1F);
    const int32_t green = int32_t(rgb565 ? (pixel >> 5 & 0x3F) >> 1 : pixel >> 5 & 0x1F);
    const int32_t blue = int32_t(pixel & 0x1F);
    // The decoder's colour conversion rounds (and may dither) each channel
    // a step or so away from the colour written.
    const auto near = [](int32_t shown, uint8_t written) { return std::abs(shown - (written >> 3)) <= 2; };
    for (size_t frame = 0; frame < kFrames.size(); ++frame) {
        const fixture::FilmColour& colour = kFrames[frame].colour;
        if (near(red, colour.red) && near(green, colour.green) && near(blue, colour.blue))
            return int32_t(frame);
    }
    return -1;
}

// The frames the display showed while a film played, in the order they came,
// each once, with the game time each first showed.
class FilmWatch {
public:
    void look(const platform::HeadlessDisplay& display)
    {
        const int32_t frame = frameAt(display, 320, 213);
        if (frame < 0)
            return;
        if (m_frames.empty() || m_frames.back() != frame) {
            m_frames.push_back(frame);
            m_times.push_back(platform::clock().tickMs());
        }
        // The whole 640 x 320 area is the frame's, and the rows around it black.
        const bool whole = frameAt(display, 0, kFilmTop) == frame && frameAt(display, 639, kFilmBottom) == frame
            && frameAt(display, 639, kFilmTop) == frame && frameAt(display, 0, kFilmBottom) == frame;
        const bool onBlack = display.pixel(320, kFilmTop - 1) == 0 && display.pixel(320, kFilmBottom + 1) == 0
            && display.pixel(0, 0) == 0 && display.pixel(639, 479) == 0;
        m_placed = m_placed && whole && onBlack;
    }
    bool seen() const { return !m_frames.empty(); }
    size_t count() const { return m_frames.size(); }
    std::string names() const
    {
        std::string names;
        for (int32_t frame : m_frames)
            names += std::string(names.empty() ? "" : " ") + kFrames[size_t(frame)].name;
        return names;
    }
    // The last frame shown no sooner than the film's time for the frames
    // between, less a redraw's lateness.
    bool atTheFilmsPace() const
    {
        return m_frames.size() > 1
            && m_times.back() - m_times.front() + 60 >= uint32_t(m_frames.size() - 1) * uint32_t(kFrameMs);
    }
    bool placed() const { return m_placed; }

private:
    std::vector<int32_t> m_frames;
    std::vector<uint32_t> m_times;
    bool m_placed { true };
};

class IntroFilmSession final : public app_test::SteppedScenario {
public:
    explicit IntroFilmSession(const test::TestShardServer& server)
        : m_server(server)
    {
    }

private:
    const platform::HeadlessDisplay& display() const
    {
        return static_cast<const platform::HeadlessDisplay&>(m_session->display);
    }

    // One key event to a pass, the loop running between them; the picture
    // shown since the last update looked at while a film is open.
    void updated() override
    {
        m_strokes.deliverNext(window());
        if (isVideoOpen())
            (m_secondFilm ? m_intro : m_startUp).look(display());
        SteppedScenario::updated();
    }

    void press(uint16_t key, const char* text)
    {
        for (const platform::KeyStroke& stroke : test::sdlChord(key, 0, text))
            m_strokes.push_back(stroke);
    }

    static AcctLoginGump* loginWindow() { return rememberedWindow<AcctLoginGump>(frontEnd().loginWindow); }
    static bool menuShown()
    {
        return findGump("MainMenu gump") && !findGump("Splash gump") && !test::findMessage() && !currentWaiting()
            && loginWindow() && loginWindow()->isVisible() && gumpModal() == nullptr && !isVideoOpen();
    }
    static bool verifyingShown()
    {
        WaitingGump* box = currentWaiting();
        return box && box->isVisible() && loginWindow() && !loginWindow()->isVisible();
    }
    static CharacterSelectionGump* characterList()
    {
        auto* list = rememberedWindow<CharacterSelectionGump>(frontEnd().characterSelection);
        return list && list->isVisible() && list->entry(1) ? list : nullptr;
    }
    static const char* yesNo(bool value) { return value ? "yes" : "no"; }

    void addSteps() override
    {
        step("the start-up film", nullptr, [this] {
            if (!settled(m_startUp.seen() && menuShown()))
                return false;
            std::fprintf(stderr, "the start-up film showed: %s\n", m_startUp.names().c_str());
            std::fprintf(stderr, "%s, %s, then the menu\n",
                m_startUp.placed() ? "doubled at rows 54 to 373 on black" : "misplaced",
                m_startUp.atTheFilmsPace() ? "at the film's pace" : "too fast");
            return true;
        });
        step("the account and password", nullptr, [this] {
            actOnScreen(menuShown(), [this] {
                click(420, 357);
                type("tester\tsecret\r");
            });
            return findGump("ShardList gump") != nullptr;
        });
        step("the shard list", nullptr, [this] {
            actOnScreen(findGump("ShardList gump") != nullptr, [this] { click(260, 104); });
            return characterList() != nullptr;
        });
        step("the back button of the character list, a login the server holds open", nullptr, [this] {
            actOnScreen(characterList() != nullptr, [this] { click(kBackButtonX, kBackButtonY); });
            return verifyingShown();
        });
        step("the verifying box", nullptr, [this] { return settled(verifyingShown()); });
        step(
            "Enter on the verifying box", [this] { press(platform::vk::kReturn, nullptr); },
            [this] {
                if (!m_strokes.empty() || !settled(menuShown()))
                    return false;
                std::fprintf(stderr,
                    "the box's button: the login window back, login in progress %s, attached %s, connected %s\n",
                    yesNo(loginSession().loginInProgress), yesNo(loginSession().attached), yesNo(gameConnectionIsOpen()));
                return true;
            });
        step("the Intro button of the login window", nullptr, [this] {
            actOnScreen(menuShown(), [this] {
                m_secondFilm = true;
                click(kIntroButtonX, kIntroButtonY);
            });
            return m_intro.seen();
        });
        step(
            "Space on the film", [this] { press(platform::vk::kSpace, " "); },
            [this] {
                if (!m_strokes.empty() || !settled(menuShown() && m_server.disconnectsReceived() > 0))
                    return false;
                std::fprintf(stderr, "the intro showed %s before the key ended it\n",
                    m_intro.count() < size_t(kShownFrames) ? "its first frames" : "every frame");
                std::fprintf(stderr,
                    "after the intro: the menu, connected %s, login in progress %s, attached %s, disconnects the server got "
                    "%u\n",
                    yesNo(gameConnectionIsOpen()), yesNo(loginSession().loginInProgress), yesNo(loginSession().attached),
                    unsigned(m_server.disconnectsReceived()));
                return true;
            });
        step("the next login", nullptr, [this] {
            // The window kept the account and the password: Enter logs in.
            actOnScreen(menuShown(), [this] {
                click(420, 357);
                type("\r");
            });
            return findGump("ShardList gump") != nullptr;
        });
        step("the shard list", nullptr, [this] {
            if (!settled(findGump("ShardList gump") != nullptr))
                return false;
            std::fprintf(stderr, "the next login: the shard list\n");
            return true;
        });
        step("the end", [this] { end(); }, [] { return false; });
    }

    const test::TestShardServer& m_server;
    test::StrokesOnePerPass m_strokes;
    FilmWatch m_startUp;
    FilmWatch m_intro;
    bool m_secondFilm { false };
};

// The stage's server answers the first account login with its shard list
// and the second (the character list's way back) with nothing at all.
[[noreturn]] void playWithTheReturningLoginHeld(const fixture::ClientDirectory& client)
{
    test::FastClock clock(5000, app_test::kStageSpeedUp);
    platform::ScopedClock scopedClock(clock);
    const test::TestShardConfig config = test::stageShardConfig();
    test::TestShardServer server(config);
    if (!server.isListening())
        _exit(3);
    fixture::ServerPacket shards(0xA8);
    shards.u8(config.nextLoginKey).u16(1);
    shards.u16(config.shardId)
        .text(config.shardName, 32)
        .u8(config.shardPercentFull)
        .u8(uint8_t(config.shardTimeZone))
        .u32(server.gameAddress());
    server.answerAt(test::ServerStep::AccountLogin, { shards.bytes() });
    server.answerAt(test::ServerStep::AccountLogin, {});
    test::StageWorld stage;
    stage.attachTo(server);
    IntroFilmSession session(server);
    const int code = test::runClientAgainstServer(server, client.path(), session);
    std::fflush(nullptr);
    _exit(code);
}

class HeadlessIntroFilm : public app_test::HeadlessClientTest {
protected:
    HeadlessIntroFilm()
        : HeadlessClientTest("600000")
    {
        std::vector<fixture::FilmColour> colours;
        for (const NamedColour& frame : kFrames)
            colours.push_back(frame.colour);
        client.write("music/intro.bik", fixture::oneColourFramesFilm(320, 160, kFramesPerSecond, colours));
    }
};

TEST_F(HeadlessIntroFilm, TheDecodedFilmPlaysAfterTheSplashAndTheIntroButtonDisconnectsAHeldLogin)
{
    EXPECT_EXIT(playWithTheReturningLoginHeld(client), ::testing::ExitedWithCode(0),
        "the start-up film showed: red green blue yellow cyan magenta white orange\n"
        "doubled at rows 54 to 373 on black, at the film's pace, then the menu\n"
        "the box's button: the login window back, login in progress yes, attached yes, connected yes\n"
        "the intro showed its first frames before the key ended it\n"
        "after the intro: the menu, connected no, login in progress no, attached no, disconnects the server got 1\n"
        "the next login: the shard list\n$");
}

} // namespace intro_film
} // namespace
