// The game's pace in the running program, whatever the screen does. The real
// program runs headless on the sample data against the test server's stage
// and logs into the world. Then, at the start of a game frame, the server
// starts at once everything that advances with time: a mobile's action, a
// recorded show (an action, then an effect), a creature's death, a moving
// and a fixed effect, rain, a light level, speech over a head, damage
// numbers, a quest arrow, a help topic that flashes the menubar's help
// button, an animated item and a mobile walking; later, in a second
// stretch, the player's death fade. Each run drives its stretches one way:
// the pointer at rest; the pointer moving every update, followed by the
// tick or by the pointer timer; a Paint every update; the window hidden and
// shown again a few frames before the last reading. Every row is read at the
// start of the same game frames of its stretch, and every way finds the
// states the game's own pace gives: the screen's presents show the game, they
// never step it, and a hidden window's game goes on.

#include "app/game_tick.h"
#include "fixtures/facet_writer.h"
#include "fixtures/hue_writer.h"
#include "fixtures/sample_data_writer.h"
#include "fixtures/sample_window_art.h"
#include "fixtures/tile_data_writer.h"
#include "gump/button.h"
#include "gump/gump_manager.h"
#include "gump/missile_gump.h"
#include "gump/weather.h"
#include "net/game_connection.h"
#include "net/packet_dispatcher.h"
#include "support/reading_window_packets.h"
#include "support/world_packets.h"
#include "windows/menubar.h"
#include "windows/overhead_text.h"
#include "windows/quest_pointer.h"
#include "windows/speech_services.h"
#include "world/item.h"
#include "world/light_pass.h"
#include "world/mobile.h"
#include "world/object_manager.h"
#include "world/tile_data.h"

#include "headless_client_fixture.h"
#include "quest_arrow_flashes.h"
#include "stage_scenario.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

// Named: the test programs are built as unity files.
namespace game_pace {
namespace {

using app_test::StageLog;
using app_test::StageScenario;
using platform::MessageKind;

enum class Drive {
    AtRest,
    PointerMoving,
    PointerTimer,
    PaintEachUpdate,
    HiddenThenShown,
};

// The game frames after a stretch's start at whose next frame the rows are
// read; the hidden window is shown again at kShownAgain.
constexpr std::array<int32_t, 6> kReadings { 4, 8, 12, 20, 34, 60 };
constexpr int32_t kShownAgain = 56;

// Where the pointer rests, and the two points it moves between: the game
// area, away from the mobiles and the windows.
constexpr int32_t kRestX = 100;
constexpr int32_t kRestY = 400;

constexpr uint32_t kActor = 0x00000C01;
constexpr uint32_t kShowActor = 0x00000C02;
constexpr uint32_t kDying = 0x00000C03;
constexpr uint32_t kTarget = 0x00000C04;
constexpr uint32_t kWalker = 0x00000C05;
constexpr uint32_t kCorpse = 0x40000C06;
constexpr uint32_t kAnimatedItem = 0x40000C07;
constexpr uint16_t kManBody = 400;
// Actions of the sample man of 5 frames each.
constexpr uint16_t kBowAction = 5;
constexpr uint16_t kSaluteAction = 6;
constexpr uint16_t kCorpseGraphic = 0x2006;
// The art of each effect, to tell them apart.
constexpr uint16_t kMovingArt = 0x36D4;
constexpr uint16_t kFixedArt = 0x3728;
constexpr uint16_t kShowArt = 0x3709;
// The item graphic the test's tile data animates: 7 frames, one a world
// update, each frame's offset its number. No other object shows it, so its
// frames start with the stretch.
constexpr uint16_t kAnimatedGraphic = 0x2FFE;
constexpr uint8_t kAnimatedFrames = 7;
constexpr uint32_t kAnimatedTileFlag = 0x1000000;
constexpr uint8_t kHelpControl = 0x17;

uint16_t cellX(int32_t dx) { return uint16_t(fixture::kSampleCentreX + dx); }
uint16_t cellY(int32_t dy) { return uint16_t(fixture::kSampleCentreY + dy); }

// A slow effect flying from one place to another (speed 1: the flight takes
// its distance over 12 pixels steps).
test::WirePacket slowFlightPacket(uint16_t art, int32_t fromDx, int32_t fromDy, int32_t toDx, int32_t toDy)
{
    test::WirePacket packet { 0x70, 0 };
    const auto u16 = [&packet](uint16_t value) {
        packet.push_back(uint8_t(value >> 8));
        packet.push_back(uint8_t(value));
    };
    packet.insert(packet.end(), 8, 0); // no source, no target object
    u16(art);
    u16(cellX(fromDx));
    u16(cellY(fromDy));
    packet.push_back(0);
    u16(cellX(toDx));
    u16(cellY(toDy));
    packet.push_back(0);
    // Speed 1, no duration, two unused bytes, the direction not fixed, no
    // explosion.
    packet.insert(packet.end(), { 1, 0, 0, 0, 0, 0 });
    return packet;
}

Mobile* findMobileBySerial(uint32_t serial)
{
    WorldObject* object = findObjectBySerial(serial);
    return object && object->isMobile() ? static_cast<Mobile*>(object) : nullptr;
}

MissileGump* effectWithArt(int32_t art)
{
    for (CGump* gump : gumpWindowsOfKind(GumpKind::Missile)) {
        auto* effect = static_cast<MissileGump*>(gump);
        if (isValidGump(effect) && effect->currentArt() == art)
            return effect;
    }
    return nullptr;
}

std::string effectState(int32_t art, const char* over)
{
    const MissileGump* effect = effectWithArt(art);
    return effect ? "t" + std::to_string(effect->ticksLeft()) : over;
}

std::string actionState(uint32_t serial)
{
    const Mobile* mobile = findMobileBySerial(serial);
    if (!mobile)
        return "gone";
    return mobile->animationRunning ? "f" + std::to_string(mobile->frame) : "done";
}

bool textOver(const WorldObject* owner)
{
    for (CGump* gump : gumpWindowsOfKind(GumpKind::OverheadText)) {
        if (owner && static_cast<BarkGump*>(gump)->overheadOwner() == owner)
            return true;
    }
    return false;
}

bool textReading(const std::string& text)
{
    for (CGump* gump : gumpWindowsOfKind(GumpKind::OverheadText)) {
        if (static_cast<BarkGump*>(gump)->text() == text)
            return true;
    }
    return false;
}

// The quest arrow, followed update by update.
app_test::QuestArrowFlashes& arrowFlashes()
{
    static app_test::QuestArrowFlashes flashes;
    return flashes;
}

// One time-advancing state: what the server sends at its stretch's start,
// and how the row reads now.
struct PaceRow {
    const char* name;
    int32_t stretch;
    std::function<std::vector<test::WirePacket>()> start;
    std::function<std::string()> state;
    // What the game's pace gives at each reading.
    std::array<const char*, kReadings.size()> paced;
};

std::vector<PaceRow> paceRows()
{
    return {
        // Delay 1: a frame every third game frame, the end at the fifth step.
        { "ServerAction", 0,
            [] {
                return std::vector<test::WirePacket> { test::animationPacket(
                    kActor, kBowAction, 5, 1, false, false, 1) };
            },
            [] { return actionState(kActor); }, { "f1", "f2", "f4", "done", "done", "done" } },
        // The show's action (delay 0: a frame every second game frame) ends
        // at the tenth frame; then its effect plays its ticks, two an
        // update, and the show is over.
        { "RecordedShow", 0,
            [] {
                return std::vector<test::WirePacket> { test::sequencePacket(0),
                    test::animationPacket(kShowActor, kSaluteAction, 5, 1, false, false, 0),
                    test::graphicalEffectPacket(2, 0, 0, kShowArt, cellX(-2), cellY(2), 0, 10),
                    test::sequencePacket(1) };
            },
            [] {
                const Mobile* actor = findMobileBySerial(kShowActor);
                if (actor && actor->animationRunning)
                    return "a" + std::to_string(actor->frame);
                return effectState(kShowArt, "over");
            },
            { "a2", "a4", "t4", "over", "over", "over" } },
        // The death action (delay 0) of the man's six falling frames; the
        // mobile goes when it ends and its corpse stays.
        { "CreatureDeath", 0,
            [] {
                return std::vector<test::WirePacket> { test::worldItemPacket(kCorpse, kCorpseGraphic, kManBody,
                                                           cellX(3), cellY(-1), 0, 0),
                    test::deathAnimationPacket(kDying, kCorpse, 0) };
            },
            [] {
                const Mobile* dying = findMobileBySerial(kDying | kDyingSerialBit);
                std::string state
                    = dying ? (dying->animationRunning ? "f" + std::to_string(dying->frame) : "stands") : "gone";
                return state + (findItemBySerial(kCorpse) ? "-corpse" : "");
            },
            { "f2-corpse", "f4-corpse", "gone-corpse", "gone-corpse", "gone-corpse", "gone-corpse" } },
        // Effects tick with the gump updates, two a game frame.
        { "MovingEffect", 0,
            [] { return std::vector<test::WirePacket> { slowFlightPacket(kMovingArt, -4, 4, 4, -4) }; },
            [] { return effectState(kMovingArt, "arrived"); },
            { "t22", "t14", "t6", "arrived", "arrived", "arrived" } },
        { "FixedEffect", 0,
            [] {
                return std::vector<test::WirePacket> { test::graphicalEffectPacket(
                    2, 0, 0, kFixedArt, cellX(-3), cellY(-2), 0, 30) };
            },
            [] { return effectState(kFixedArt, "over"); }, { "t22", "t14", "t6", "over", "over", "over" } },
        // "It begins to rain." with 23 drops, then one more each frame.
        { "Rain", 0, [] { return std::vector<test::WirePacket> { test::weatherPacket(0, 60) }; },
            [] { return "n" + std::to_string(weatherState().particles.size()); },
            { "n27", "n31", "n35", "n43", "n57", "n60" } },
        { "LightLevel", 0, [] { return std::vector<test::WirePacket> { test::overallLightPacket(14) }; },
            [] { return "l" + std::to_string(lightLevels().global); }, { "l14", "l14", "l14", "l14", "l14", "l14" } },
        // A line's life is counted by the clock.
        { "OverheadText", 0,
            [] {
                return std::vector<test::WirePacket> { test::asciiSpeechPacket(
                    kTarget, kManBody, 0, 0x3B2, 3, "Target", "Over here") };
            },
            [] { return std::string(textOver(findMobileBySerial(kTarget)) ? "shown" : "gone"); },
            { "shown", "shown", "shown", "shown", "shown", "gone" } },
        { "DamageNumbers", 0, [] { return std::vector<test::WirePacket> { test::damagePacket(kTarget, 17) }; },
            [] { return std::string(gumpWindowsOfKind(GumpKind::DamageNumbers).empty() ? "gone" : "shown"); },
            { "shown", "shown", "shown", "gone", "gone", "gone" } },
        // The arrow flashes once every 11 updates, counting those the loop
        // slept through. How many updates fall in a game frame depends on
        // how busy the machine is, so the reading is whether every update
        // seen so far flashed just when its count said.
        { "QuestArrow", 0,
            [] { return std::vector<test::WirePacket> { test::questPointerPacket(1, cellX(5), cellY(5)) }; },
            [] { return arrowFlashes().reading(); }, { "kept", "kept", "kept", "kept", "kept", "kept" } },
        // A topic the Context Help window is not open for: the menubar's
        // help button flashes, a turn of its flash each game frame.
        { "HelpButtonFlash", 0,
            [] {
                return std::vector<test::WirePacket> { test::generalInfoPacket(kHelpControl, { 1, 0, 0, 0, 7, 0 }) };
            },
            [] {
                auto* bar = static_cast<Menubar*>(gumpManager().menubar);
                LabelButton* help = isValidGump(bar) ? bar->button(7) : nullptr;
                return std::string(!help ? "none" : help->isFlashOn() ? "on" : "off");
            },
            { "on", "off", "off", "on", "off", "off" } },
        // The tile animation advances once a world update.
        { "AnimatedItem", 0,
            [] {
                return std::vector<test::WirePacket> { test::worldItemPacket(
                    kAnimatedItem, kAnimatedGraphic, 1, cellX(-1), cellY(3), 0, 0) };
            },
            [] {
                const Item* item = findItemBySerial(kAnimatedItem);
                return item ? "g" + std::to_string(item->graphicOffset) : std::string("none");
            },
            { "g4", "g1", "g5", "g6", "g6", "g4" } },
        // Three steps east, each the man's walk frames long.
        { "MobileWalks", 0,
            [] {
                std::vector<test::WirePacket> steps;
                for (int32_t step = 1; step <= 3; ++step)
                    steps.push_back(test::mobileMovingPacket(kWalker, kManBody, cellX(-4 + step), cellY(-3), 0, 2, 1));
                return steps;
            },
            [] {
                const Mobile* walker = findMobileBySerial(kWalker);
                if (!walker)
                    return std::string("none");
                return "x" + std::to_string(walker->x - fixture::kSampleCentreX) + "o" + std::to_string(walker->offsetX)
                    + "q" + std::to_string(walker->stepCount());
            },
            { "x-2o16q1", "x-1o11q0", "x-1o0q0", "x-1o0q0", "x-1o0q0", "x-1o0q0" } },
        // The player's death: the world darkens a step a frame, "You are
        // dead." comes at the 16th and the fade ends at the 32nd.
        { "DeathFade", 1, [] { return std::vector<test::WirePacket> { test::deathScreenPacket(0) }; },
            [] {
                const bool text = textReading("You are dead.");
                return std::string(service<DeathFade>().isRunning() ? "fading" : "over") + (text ? "-text" : "");
            },
            { "fading", "fading", "fading", "fading-text", "over-text", "over" } },
    };
}

class PaceSession final : public StageScenario {
public:
    PaceSession(test::StageWorld& stage, Drive drive)
        : StageScenario(stage)
        , m_drive(drive)
        , m_rows(paceRows())
        , m_read(m_rows.size())
    {
    }

    void updated() override
    {
        followFrames();
        arrowFlashes().updated();
        StageScenario::updated();
    }

private:
    // Which game frame runs next: a frame seen to have run ran in the tick
    // of the update before.
    void followFrames()
    {
        const uint32_t now = gameTick().currentTimeMs();
        const uint32_t frame = gumpFrameNumber();
        if (frame != m_seenFrame) {
            m_seenFrame = frame;
            m_lastFrameTick = m_lastUpdate;
            m_frameSeen = true;
        }
        m_lastUpdate = now;
        m_frameDue = m_frameSeen && now - m_lastFrameTick >= GameTick::kFrameGateMs;
    }

    static void dispatch(const test::WirePacket& packet)
    {
        if (GameConnection* connection = currentGameConnection())
            dispatchGamePacket(*connection, packet.data());
    }

    void addSteps() override
    {
        step(
            "the scene", [this] { setUpScene(); },
            [this] {
                return settled(findMobileBySerial(kActor) && findMobileBySerial(kShowActor)
                    && findMobileBySerial(kDying) && findMobileBySerial(kTarget) && findMobileBySerial(kWalker));
            });
        for (int32_t stretch = 0; stretch < 2; ++stretch)
            step("a stretch of game frames", nullptr, [this, stretch] { return runStretch(stretch); });
        step("the readings", nullptr, [this] {
            for (size_t row = 0; row < m_rows.size(); ++row) {
                std::string line = std::string(m_rows[row].name) + ":";
                for (const std::string& state : m_read[row])
                    line += " " + state;
                say(line);
            }
            return true;
        });
        addQuitStep();
    }

    void setUpScene()
    {
        moveTo(kRestX, kRestY);
        const int8_t z = player() ? player()->z : 0;
        for (auto [serial, dx, dy] : { std::tuple { kActor, 2, 0 }, { kShowActor, 0, 2 }, { kDying, 3, -1 },
                 { kTarget, -2, -2 }, { kWalker, -4, -3 } })
            dispatch(test::mobileIncomingPacket(serial, kManBody, cellX(dx), cellY(dy), z, 2, 1, {}));
    }

    bool runStretch(int32_t stretch)
    {
        if (!m_started) {
            // A stretch starts with a game frame, so that every reading
            // falls as many updates after it in every run.
            if (!m_frameDue)
                return false;
            m_started = true;
            m_startFrame = gumpFrameNumber();
            m_reading = 0;
            for (const PaceRow& row : m_rows) {
                if (row.stretch != stretch)
                    continue;
                for (const test::WirePacket& packet : row.start())
                    dispatch(packet);
            }
            if (m_drive == Drive::HiddenThenShown)
                post({ MessageKind::Show, 0, 0, 0, 0 });
            return false;
        }
        const int32_t frames = int32_t(gumpFrameNumber() - m_startFrame);
        drive(frames);
        if (m_frameDue && frames == kReadings[size_t(m_reading)]) {
            for (size_t row = 0; row < m_rows.size(); ++row) {
                if (m_rows[row].stretch == stretch)
                    m_read[row].push_back(m_rows[row].state());
            }
            if (size_t(++m_reading) == kReadings.size()) {
                m_started = false;
                return true;
            }
        }
        return false;
    }

    void drive(int32_t frames)
    {
        switch (m_drive) {
        case Drive::AtRest:
            break;
        case Drive::PointerMoving:
        case Drive::PointerTimer:
            m_away = !m_away;
            moveTo(kRestX + (m_away ? 6 : 0), kRestY + (m_away ? 4 : 0));
            break;
        case Drive::PaintEachUpdate:
            post({ MessageKind::Paint, 0, 0, 0, 0 });
            break;
        case Drive::HiddenThenShown:
            if (m_frameDue && frames == kShownAgain)
                post({ MessageKind::Show, 1, 0, 0, 0 });
            break;
        }
    }

    Drive m_drive;
    std::vector<PaceRow> m_rows;
    std::vector<std::vector<std::string>> m_read;
    uint32_t m_seenFrame = 0;
    uint32_t m_lastFrameTick = 0;
    uint32_t m_lastUpdate = 0;
    bool m_frameSeen = false;
    bool m_frameDue = false;
    bool m_started = false;
    bool m_away = false;
    uint32_t m_startFrame = 0;
    int32_t m_reading = 0;
};

[[noreturn]] void playPace(const std::string& directory, Drive drive)
{
    test::StageWorld stage;
    StageLog log;
    PaceSession session(stage, drive);
    app_test::playStageScenario(directory, stage, log, session);
}

struct DriveCase {
    const char* name;
    Drive drive;
};

void PrintTo(const DriveCase& row, std::ostream* out) { *out << row.name; }
std::string driveName(const ::testing::TestParamInfo<DriveCase>& info) { return info.param.name; }

class HeadlessGamePace : public app_test::HeadlessClientTest, public ::testing::WithParamInterface<DriveCase> {
protected:
    HeadlessGamePace()
        : HeadlessClientTest("600000")
    {
        // The pointer timer asks for its own presents as the pointer moves.
        if (GetParam().drive == Drive::PointerTimer)
            client.write("vo.cfg", "MouseThread=on\n");
        // One item graphic animates: seven frames, one a world update.
        const auto item = [](int32_t id) {
            TileDataItem record = fixture::sampleItemTile(id);
            if (id == kAnimatedGraphic)
                record.flags |= kAnimatedTileFlag;
            return record;
        };
        const std::vector<uint8_t> tiles
            = fixture::tileDataFile(TileData::kItemCount / 32, fixture::sampleLandTile, item);
        client.write("tiledata.mul", std::string(tiles.begin(), tiles.end()));
        const std::vector<uint8_t> animations = fixture::animDataFile(16384, [](int32_t graphic) {
            fixture::AnimDataEntry entry;
            if (graphic == kAnimatedGraphic) {
                entry.frameCount = kAnimatedFrames;
                entry.interval = 1;
                for (int8_t frame = 0; frame < int8_t(kAnimatedFrames); ++frame)
                    entry.frameOffsets[size_t(frame)] = frame;
            }
            return entry;
        });
        client.write("animdata.mul", std::string(animations.begin(), animations.end()));
    }
};

TEST_P(HeadlessGamePace, EveryRowKeepsTheGamesPace)
{
    std::string paced;
    for (const PaceRow& row : paceRows()) {
        paced += std::string(row.name) + ":";
        for (const char* state : row.paced)
            paced += std::string(" ") + state;
        paced += "\n";
    }
    EXPECT_EXIT(playPace(client.path(), GetParam().drive), ::testing::ExitedWithCode(0), paced);
}

INSTANTIATE_TEST_SUITE_P(Drives, HeadlessGamePace,
    ::testing::Values(DriveCase { "PointerAtRest", Drive::AtRest },
        DriveCase { "PointerMovingEveryUpdate", Drive::PointerMoving },
        DriveCase { "PointerMovingWithThePointerTimer", Drive::PointerTimer },
        DriveCase { "PaintEveryUpdate", Drive::PaintEachUpdate },
        DriveCase { "HiddenThenShown", Drive::HiddenThenShown }),
    driveName);

} // namespace
} // namespace game_pace
