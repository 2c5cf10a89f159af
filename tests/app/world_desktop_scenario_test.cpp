// The desktop's own ways in the running program, against the test server's
// stage: the real client runs headless, the mouse goes in through the
// window's queue as press and release with loop passes between, and the
// modifier keys as an SDL keyboard reports them (each key event carrying the
// modifiers held once it went down or came up, made into the window's
// messages by the SDL backend's translation).
//
// While the left button is held on the ground, a list revision the server
// sends waits and no property list is asked for; once the button comes up
// the list is asked for. Four containers the server opens one after another
// cascade from the corner, the fourth at 80,80. A storm's coming thunders on
// one of the program's sound channels. Ctrl and Shift held together, either
// of each, show the name plates; letting go of either takes them away,
// unless its twin is still down.

#include "fixtures/client_directory.h"
#include "fixtures/data_file_writer.h"
#include "fixtures/facet_writer.h"
#include "fixtures/server_packet.h"
#include "audio/sound_effects.h"
#include "gump/gump.h"
#include "gump/gump_manager.h"
#include "gump/property_cache.h"
#include "gump/weather.h"
#include "platform/clock.h"
#include "support/sdl_chords.h"
#include "support/sdl_keyboard.h"
#include "support/stage_cue.h"
#include "support/world_packets.h"

#include "headless_client_fixture.h"
#include "stage_scenario.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {
namespace world_desktop {

using app_test::StageLog;
using app_test::StageScenario;
using platform::MessageKind;

// The coins on the ground, whose list the stage gave at revision 1.
constexpr uint32_t kRevisedThing = 0x40000401;
constexpr uint32_t kNewRevision = 2;
// How long the button stays down with the revision queued, in client time.
constexpr uint32_t kHeldMs = 2000;
// A point of the ground, clear of the figures and things of the scene.
constexpr int32_t kGroundX = 80;
constexpr int32_t kGroundY = 420;
constexpr uint32_t kFirstBag = 0x40800001;
constexpr int32_t kBags = 4;
constexpr uint16_t kBagGraphic = 0x0E75;
constexpr uint16_t kBagArt = 0x3C;
constexpr uint8_t kStormWeather = 1;
constexpr int32_t kThunderSound = 40;
constexpr int32_t kLeftShift = 225;
constexpr int32_t kLeftControl = 224;
constexpr int32_t kRightShift = 229;
constexpr int32_t kRightControl = 228;

using KeyEvent = test::PhysicalKeyEvent;

struct NamesWay {
    const char* name;
    std::vector<KeyEvent> held;
    std::vector<KeyEvent> letGo;
    std::vector<KeyEvent> rest;
    // The names still show once `letGo` is let go (a twin of it is down).
    bool stay;
};

const std::vector<NamesWay>& namesWays()
{
    static const std::vector<NamesWay> ways = {
        { "the left Ctrl and Shift, Ctrl let go first", { { kLeftControl, true }, { kLeftShift, true } },
            { { kLeftControl, false } }, { { kLeftShift, false } }, false },
        { "the right Shift and Ctrl, Shift let go first", { { kRightShift, true }, { kRightControl, true } },
            { { kRightShift, false } }, { { kRightControl, false } }, false },
        { "the left Shift and the right Ctrl, Ctrl let go first", { { kLeftShift, true }, { kRightControl, true } },
            { { kRightControl, false } }, { { kLeftShift, false } }, false },
        { "both Ctrls and the left Shift, the left Ctrl let go first",
            { { kLeftControl, true }, { kRightControl, true }, { kLeftShift, true } }, { { kLeftControl, false } },
            { { kRightControl, false }, { kLeftShift, false } }, true },
        { "both Shifts and the left Ctrl, the right Shift let go first",
            { { kLeftShift, true }, { kRightShift, true }, { kLeftControl, true } }, { { kRightShift, false } },
            { { kLeftShift, false }, { kLeftControl, false } }, true },
    };
    return ways;
}

size_t listRequests(const StageLog& log) { return log.count(0xD6) + log.count(0xBF, 0x10); }

std::vector<std::pair<int32_t, int32_t>> containerPlaces()
{
    std::vector<std::pair<int32_t, int32_t>> places;
    for (CGump* gump = gumpListHead(); gump; gump = gump->next())
        if (gump->is(GumpKind::ContainerGump))
            places.emplace_back(gump->x(), gump->y());
    std::sort(places.begin(), places.end());
    return places;
}

bool thunderOnAChannel()
{
    for (int32_t index = 0; index < kSoundChannelCount; ++index) {
        const SoundChannel* channel = soundEffects().channel(index);
        if (channel && channel->hasBuffer() && channel->soundId == kThunderSound)
            return true;
    }
    return false;
}

class WorldDesktopSession final : public StageScenario {
public:
    WorldDesktopSession(test::StageWorld& stage, StageLog& log)
        : StageScenario(stage)
        , m_log(log)
    {
    }

    void updated() override
    {
        m_thunderHeard = m_thunderHeard || thunderOnAChannel();
        StageScenario::updated();
    }

private:
    void send(const std::vector<KeyEvent>& events) { m_keyboard.send(window(), events); }

    void addHeldPointerSteps()
    {
        step("the lists of the scene answered", nullptr,
            [this] { return settled(propertyCache().pending.empty() && listRequests(m_log) > 0); });
        step(
            "the button held on the ground",
            [this] {
                post({ MessageKind::MouseMove, 0, 0, kGroundX, kGroundY });
                post({ MessageKind::LeftButtonDown, 1, 0, kGroundX, kGroundY });
                type("revise\r");
                m_requests = listRequests(m_log);
                m_heldFrom = platform::clock().tickMs();
            },
            [this] {
                if (!propertyCache().pending.count(kRevisedThing) || platform::clock().tickMs() - m_heldFrom < kHeldMs)
                    return false;
                say("the button held: " + std::to_string(listRequests(m_log) - m_requests) + " lists asked for");
                return true;
            });
        step(
            "the button let go", [this] { post({ MessageKind::LeftButtonUp, 0, 0, kGroundX, kGroundY }); },
            [this] {
                if (listRequests(m_log) == m_requests)
                    return false;
                say("the button let go: the list asked for");
                return true;
            });
    }

    void addContainerSteps()
    {
        step("four containers opened by the server", [this] { type("bags\r"); },
            [this] {
                const std::vector<std::pair<int32_t, int32_t>> places = containerPlaces();
                if (!settled(places.size() == size_t(kBags)))
                    return false;
                std::string line = "the containers open at";
                for (const auto& [x, y] : places)
                    line += " " + std::to_string(x) + "," + std::to_string(y);
                say(line);
                return true;
            });
    }

    // The storm's coming is handled as it arrives, its thunder with it.
    void addStormSteps()
    {
        step(
            "a storm", [this] { type("storm\r"); },
            [this] {
                if (!settled(weatherState().mode == WeatherMode::Storm))
                    return false;
                say(std::string("the storm thunders on a sound channel: ") + (m_thunderHeard ? "yes" : "no"));
                return true;
            });
    }

    void addNameSteps(const NamesWay& way)
    {
        step(
            way.name, [this, &way] { send(way.held); },
            [this, &way] {
                if (!settled(!gumpManager().allNames.empty()))
                    return false;
                m_shown = gumpManager().allNames.size();
                send(way.letGo);
                return true;
            });
        step(
            "one of them let go", nullptr,
            [this, &way] {
                if (!settled(true))
                    return false;
                say(std::string(way.name) + ": " + std::to_string(m_shown) + " names shown, "
                    + std::to_string(gumpManager().allNames.size()) + " once let go");
                send(way.rest);
                return true;
            });
        step("all let go", nullptr, [this] { return settled(gumpManager().allNames.empty()); });
    }

    void addSteps() override
    {
        addHeldPointerSteps();
        addContainerSteps();
        addStormSteps();
        for (const NamesWay& way : namesWays())
            addNameSteps(way);
        addQuitStep();
    }

    StageLog& m_log;
    test::PhysicalKeyboard m_keyboard;
    size_t m_requests = 0;
    uint32_t m_heldFrom = 0;
    bool m_thunderHeard = false;
    size_t m_shown = 0;
};

// The sound records: the thunder alone, long enough to be caught playing.
void writeThunder(const fixture::ClientDirectory& client)
{
    std::string samples;
    for (int32_t i = 0; i < 22050 * 4; ++i)
        samples += fixture::le16(uint16_t(int16_t((i % 64 - 32) * 200)));
    const std::string record = std::string("thunder.wav") + std::string(21, '\0') + std::string(8, '\0') + samples;
    std::string index;
    for (int32_t id = 0; id < kThunderSound; ++id)
        index += fixture::idxEntry(-1, 0, 0);
    index += fixture::idxEntry(0, int32_t(record.size()), 0);
    client.write("soundidx.mul", index);
    client.write("sound.mul", record);
}

[[noreturn]] void playWorldDesktop(const std::string& directory)
{
    auto parts = test::stagePartsWithCue(u"revise", [](test::StageWorld&) {
        return std::vector<test::WirePacket> {
            fixture::ServerPacket(0xDC, fixture::ServerPacket::Length::Fixed).u32(kRevisedThing).u32(kNewRevision).bytes()
        };
    });
    parts.push_back(std::make_unique<test::StageCue>(u"bags", [](test::StageWorld&) {
        std::vector<test::WirePacket> out;
        for (int32_t bag = 0; bag < kBags; ++bag)
            out.push_back(test::worldItemPacket(kFirstBag + uint32_t(bag), kBagGraphic, 1,
                uint16_t(fixture::kSampleCentreX - 2 + bag), uint16_t(fixture::kSampleCentreY - 2), 0, 0));
        for (int32_t bag = 0; bag < kBags; ++bag)
            out.push_back(test::openContainerPacket(kFirstBag + uint32_t(bag), kBagArt));
        return out;
    }));
    parts.push_back(std::make_unique<test::StageCue>(u"storm",
        [](test::StageWorld&) { return std::vector<test::WirePacket> { test::weatherPacket(kStormWeather, 20) }; }));
    test::StageWorld stage(std::move(parts));
    StageLog log;
    WorldDesktopSession session(stage, log);
    app_test::playStageScenario(directory, stage, log, session);
}

class HeadlessWorldDesktop : public app_test::HeadlessClientTest {
protected:
    HeadlessWorldDesktop()
        : HeadlessClientTest("600000")
    {
        writeThunder(client);
    }
};

TEST_F(HeadlessWorldDesktop, AHeldButtonPausesListsContainersCascadeAStormThundersAndHeldKeysShowNames)
{
    std::string expected = "the button held: 0 lists asked for\n"
                           "the button let go: the list asked for\n"
                           "the containers open at 32,32 48,48 64,64 80,80\n"
                           "the storm thunders on a sound channel: yes\n";
    for (const NamesWay& way : namesWays())
        expected += std::string(way.name) + ": [1-9][0-9]* names shown, " + (way.stay ? "[1-9][0-9]*" : "0")
            + " once let go\n";
    EXPECT_EXIT(playWorldDesktop(client.path()), ::testing::ExitedWithCode(0), expected + "$");
}

} // namespace world_desktop
} // namespace
