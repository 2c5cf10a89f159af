// What a server sets for its world, in the running program with two shards:
// the test server's stage, shown, and a further shard's game server that
// logs in behind it. Each value of the table is told by the stage while it
// is shown and by the other shard while it is behind: before that shard's
// login confirmation, and again once it has been shown and left. The
// other shard is shown by its login confirmation (a switch asked for with
// the connect, with no menu before it), the stage again and the other shard
// once more by the shard menu at the pointer. At each of the four, every
// value is read as the program holds it for the shard shown, and named by
// who told it: each acts for the shard that told it and for no other. A
// value of the stage's must come back when the stage is shown again, and
// one a shard told while behind must be in force once it is shown.
// Every id a shard behind may deliver has a row here or a stated reason.

#include "data/difference_lists.h"
#include "data/server_features.h"
#include "fixtures/data_file_writer.h"
#include "fixtures/sample_scene.h"
#include "fixtures/server_packet.h"
#include "gump/gump.h"
#include "gump/gump_manager.h"
#include "gump/popup_list.h"
#include "gump/property_cache.h"
#include "gump/text_list.h"
#include "gump/weather.h"
#include "net/dispatcher_tables.h"
#include "net/shard_sessions.h"
#include "support/stage_cue.h"
#include "support/world_packets.h"
#include "world/light_pass.h"
#include "world/map_view.h"
#include "world/mobile.h"
#include "world/mobile_services.h"
#include "world/object_manager.h"
#include "world/seasons.h"
#include "world/terrain_blocks.h"
#include "world/world_services.h"

#include "headless_client_fixture.h"
#include "journal_lines.h"
#include "peer_shard.h"
#include "stage_scenario.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

namespace {
namespace shard_world_values {

using app_test::StageLog;
using app_test::StageScenario;
using fixture::ServerPacket;
using test::WirePacket;

// The body whose speech line opens the shard menu.
constexpr uint16_t kCommandBody = 987;
constexpr const char* kNextShard = "Next Shard";
// The other shard's player.
constexpr uint32_t kNextSerial = 0x00005555;
// The blocks the difference lists of facets 0 and 1 name, in record order.
constexpr uint32_t kPatchedBlocks[] = { 100, 7, 9 };
// The stage's character-list flags (context menus), and the other shard's.
constexpr uint32_t kStageListFlags = 0x08;
constexpr uint32_t kNextListFlags = 0x108;
constexpr uint32_t kMarkedSerial = fixture::kSceneWomanSerial;
// The feature word a server sends (the high bit: the low bits as they are).
constexpr uint16_t kFeatures = 0x8000 | 0x1F;

// Who told a value, as the program holds it for the shard shown: the stage,
// the other shard before its login confirmation ("next") or after it ("next
// again"), or nobody (a world's start).
struct Told {
    const char* who;
    std::string value;
};

// One value a server sets for its world and the program keeps: what the
// stage tells while shown, what the other shard tells while behind in each
// of its two rounds (nothing where it may not), how the program's value in
// force is read, and the four readings expected, by who told them.
struct ValueRow {
    const char* name;
    // The ids that carry it.
    std::vector<uint8_t> ids;
    std::vector<WirePacket> (*stage)(uint32_t player);
    std::vector<WirePacket> (*next)(int round);
    std::string (*read)();
    std::vector<Told> told;
    const char* expected;
};

std::string number(int64_t value) { return std::to_string(value); }

ServerPacket generalInfo(uint16_t sub)
{
    ServerPacket packet(0xBF);
    packet.u16(sub);
    return packet;
}

// The records facet `facet`'s lists give the patched blocks.
std::string records(int facet)
{
    std::string text;
    for (uint32_t block : kPatchedBlocks)
        text += (text.empty() ? "" : " ") + number(lookupStaticsDif(block, facet)) + "/" + number(lookupMapDif(block, facet));
    return text;
}

std::vector<WirePacket> none(int) { return {}; }

std::string keysOf(const std::array<uint32_t, 5>& keys)
{
    std::string text;
    for (uint32_t key : keys)
        text += (text.empty() ? "" : " ") + number(key);
    return text;
}

// Every value of the table. The other shard's rounds: 1 before its login
// confirmation, 2 while behind after it was shown.
const std::vector<ValueRow>& valueRows()
{
    static const std::vector<ValueRow> rows {
        // The season (0xBC). One told before the login confirmation goes
        // with the world the confirmation starts, as a login's does.
        { "season", { 0xBC },
            [](uint32_t) { return std::vector<WirePacket> { test::seasonPacket(3, 1) }; },
            [](int) { return std::vector<WirePacket> { test::seasonPacket(2, 1) }; },
            [] { return number(getSeason()); }, { { "stage", "3" }, { "next", "2" }, { "start", "0" } },
            "stage, start, stage, next" },
        // The serials the server marks (0xC4), drawn in their own hue.
        { "marked serials", { 0xC4 },
            [](uint32_t) {
                return std::vector<WirePacket> {
                    ServerPacket(0xC4, ServerPacket::Length::Fixed).u32(kMarkedSerial).u8(1).bytes()
                };
            },
            [](int) {
                return std::vector<WirePacket> {
                    ServerPacket(0xC4, ServerPacket::Length::Fixed).u32(kMarkedSerial).u8(1).bytes()
                };
            },
            [] { return std::string(worldService<MobileHighlights>().isMarkedSerial(kMarkedSerial) ? "marked" : "none"); },
            { { "stage", "marked" }, { "start", "none" } }, "stage, start, stage, start" },
        // The facet (0xBF 0x08), and the one of the other shard's login
        // confirmation. Only facets 0 and 1 have maps here.
        { "facet", { 0xBF, 0x1B },
            [](uint32_t) { return std::vector<WirePacket> { generalInfo(0x08).u8(1).bytes() }; },
            [](int round) {
                return round == 2 ? std::vector<WirePacket> { generalInfo(0x08).u8(0).bytes() } : std::vector<WirePacket> {};
            },
            [] { return number(mapView().currentFacet); }, { { "stage", "1" }, { "next", "0" } },
            "stage, next, stage, next" },
        // Counts of both lists of facets 0 and 1 (0xBF 0x11); facet 0's are
        // then told again by the form for every facet, so facet 1 is read.
        { "difference counts of two facets", { 0xBF },
            [](uint32_t) { return std::vector<WirePacket> { generalInfo(0x11).u32(7).u32(3).u32(7).u32(2).bytes() }; },
            [](int round) {
                return std::vector<WirePacket> { generalInfo(0x11).u32(7).u32(uint32_t(round)).u32(7).u32(0).bytes() };
            },
            [] { return records(1); },
            { { "stage", "0/0 1/1 2/-1" }, { "next", "0/-1 -1/-1 -1/-1" }, { "next again", "0/-1 1/-1 -1/-1" },
                { "start", "-1/-1 -1/-1 -1/-1" } },
            "stage, next, stage, next again" },
        // Counts for each facet (0xBF 0x18): one pair, facet 0's.
        { "difference counts of each facet", { 0xBF },
            [](uint32_t) { return std::vector<WirePacket> { generalInfo(0x18).u32(1).u32(2).u32(3).bytes() }; },
            [](int round) {
                return std::vector<WirePacket> { generalInfo(0x18).u32(1).u32(3).u32(uint32_t(round)).bytes() };
            },
            [] { return records(0); },
            { { "stage", "0/0 1/1 -1/2" }, { "next", "0/0 1/-1 2/-1" }, { "next again", "0/0 1/1 2/-1" },
                { "start", "-1/-1 -1/-1 -1/-1" } },
            "stage, next, stage, next again" },
        // The step keys (0xBF 0x01) the player's walk requests spend.
        { "step keys", { 0xBF },
            [](uint32_t) {
                return std::vector<WirePacket> { generalInfo(0x01).u32(11).u32(12).u32(13).u32(14).u32(15).bytes() };
            },
            [](int round) {
                const uint32_t base = round == 1 ? 20 : 30;
                return std::vector<WirePacket> {
                    generalInfo(0x01).u32(base + 1).u32(base + 2).u32(base + 3).u32(base + 4).u32(base + 5).bytes()
                };
            },
            [] { return player() ? keysOf(player()->walkKeys) : std::string("no player"); },
            { { "stage", "11 12 13 14 15" }, { "next", "21 22 23 24 25" }, { "next again", "31 32 33 34 35" } },
            "stage, next, stage, next again" },
        // The movement flags (0xBF 0x26): mounted pace, runs sent as walks.
        { "movement flags", { 0xBF },
            [](uint32_t) { return std::vector<WirePacket> { generalInfo(0x26).u8(1).bytes() }; },
            [](int round) { return std::vector<WirePacket> { generalInfo(0x26).u8(uint8_t(round + 1)).bytes() }; },
            [] { return player() ? number(player()->speedMode) : std::string("no player"); },
            { { "stage", "1" }, { "next", "2" }, { "next again", "3" }, { "start", "0" } },
            "stage, next, stage, next again" },
        // The update range (0xC8), as the season.
        { "update range", { 0xC8 },
            [](uint32_t) {
                return std::vector<WirePacket> { ServerPacket(0xC8, ServerPacket::Length::Fixed).u8(12).bytes() };
            },
            [](int) { return std::vector<WirePacket> { ServerPacket(0xC8, ServerPacket::Length::Fixed).u8(7).bytes() }; },
            [] { return player() ? number(player()->getUpdateRange()) : std::string("no player"); },
            { { "stage", "12" }, { "next", "7" }, { "start", "18" } }, "stage, start, stage, next" },
        // The overall light (0x4F): a shard behind may not tell it.
        { "overall light", { 0x4F }, [](uint32_t) { return std::vector<WirePacket> { test::overallLightPacket(25) }; },
            [](int) { return std::vector<WirePacket> { test::overallLightPacket(10) }; },
            [] { return number(lightLevels().global); }, { { "stage", "25" }, { "next", "10" }, { "start", "0" } },
            "stage, start, stage, start" },
        // The player's own light (0x4E), which counts while he stands in the
        // world.
        { "personal light", { 0x4E },
            [](uint32_t self) { return std::vector<WirePacket> { test::personalLightPacket(self, 12) }; },
            [](int) { return std::vector<WirePacket> { test::personalLightPacket(kNextSerial, 5) }; },
            [] { return player() ? number(player()->lightModifier) : std::string("no player"); },
            { { "stage", "12" }, { "next", "5" }, { "start", "0" } }, "stage, start, stage, start" },
        // The weather (0x65): its kind and the particles it aims at.
        { "weather", { 0x65 }, [](uint32_t) { return std::vector<WirePacket> { test::weatherPacket(0, 40) }; },
            [](int) { return std::vector<WirePacket> { test::weatherPacket(2, 30) }; },
            [] {
                const WeatherState& weather = weatherState();
                return number(int32_t(weather.mode)) + " " + number(weather.target);
            },
            { { "stage", "0 40" }, { "next", "2 30" }, { "start", "255 0" } }, "stage, start, stage, start" },
        // The character list's flags (0xA9), which the other shard sends
        // before its login confirmation; the stage's came with its login.
        { "character-list flags", { 0xA9 }, [](uint32_t) { return std::vector<WirePacket> {}; },
            [](int round) {
                if (round != 1)
                    return std::vector<WirePacket> {};
                ServerPacket list(0xA9);
                list.u8(1).text("Second", 30).text("", 30).fill(4 * 60, 0);
                list.u8(1).u8(0).text("Town", 31).text("Inn", 31).u32(kNextListFlags);
                return std::vector<WirePacket> { list.bytes() };
            },
            [] { return number(characterListFlags()); },
            { { "stage", number(kStageListFlags) }, { "next", number(kNextListFlags) } }, "stage, next, stage, next" },
        // The form the property lists are asked for in (0xDC sets the batch
        // form).
        { "property request form", { 0xDC },
            [](uint32_t self) {
                return std::vector<WirePacket> { ServerPacket(0xDC, ServerPacket::Length::Fixed).u32(self).u32(5).bytes() };
            },
            [](int) {
                return std::vector<WirePacket> {
                    ServerPacket(0xDC, ServerPacket::Length::Fixed).u32(kNextSerial).u32(5).bytes()
                };
            },
            [] { return number(propertyCache().requestForm); }, { { "stage", "1" }, { "start", "0" } },
            "stage, start, stage, start" },
        // The player's serial, from each shard's login confirmation.
        { "player serial", { 0x1B }, [](uint32_t) { return std::vector<WirePacket> {}; }, none,
            [] { return player() ? number(player()->serial) : std::string("no player"); },
            { { "next", number(kNextSerial) } }, "stage, next, stage, next" },
        // The features the account may use (0xB9): the account's, kept
        // between runs in one file; every shard of the login names the same
        // account.
        { "features", { 0xB9 },
            [](uint32_t) {
                return std::vector<WirePacket> { ServerPacket(0xB9, ServerPacket::Length::Fixed).u16(kFeatures).bytes() };
            },
            [](int) {
                return std::vector<WirePacket> { ServerPacket(0xB9, ServerPacket::Length::Fixed).u16(0x8001).bytes() };
            },
            [] { return number(serverFeatures()); }, { { "the account's", number(kFeatures & 0x7FFF) } },
            "the account's, the account's, the account's, the account's" },
        // The terrain check (0xC6), on "for the rest of the run".
        { "terrain check", { 0xC6 },
            [](uint32_t) { return std::vector<WirePacket> { ServerPacket(0xC6, ServerPacket::Length::Fixed).bytes() }; },
            none, [] { return std::string(isTerrainCheckEnabled() ? "on" : "off"); }, { { "the run's", "on" } },
            "the run's, the run's, the run's, the run's" },
    };
    return rows;
}

// The ids a shard behind may deliver that keep nothing of a world, and why.
struct Unkept {
    uint8_t id;
    const char* why;
};
constexpr Unkept kUnkept[] = {
    { 0x0E, "no handler" },
    { 0x33, "the pause holds the connection's own delivery" },
    { 0x35, "no handler" },
    { 0x73, "a keep-alive" },
    { 0x8C, "the relay reconnects the shard's own session" },
    { 0xBD, "a question, answered on the shard's own connection" },
    { 0xBE, "a question, answered on the shard's own connection" },
    { 0xC3, "a GM's call: the page queue spans the shards" },
    { 0xCB, "the GM queue's count: the page queue spans the shards" },
};

class ShardWorldValues final : public StageScenario {
public:
    ShardWorldValues(test::StageWorld& stage, StageLog&)
        : StageScenario(stage)
    {
    }

    // What each shard tells, in the table's order; a line the journal
    // shows last.
    static std::vector<WirePacket> stagePackets(uint32_t player)
    {
        std::vector<WirePacket> packets;
        for (const ValueRow& row : valueRows()) {
            std::vector<WirePacket> more = row.stage(player);
            packets.insert(packets.end(), more.begin(), more.end());
        }
        packets.push_back(test::systemLinePacket("the stage has told"));
        return packets;
    }

private:
    static std::vector<WirePacket> nextPackets(int round)
    {
        std::vector<WirePacket> packets;
        for (const ValueRow& row : valueRows()) {
            std::vector<WirePacket> more = row.next(round);
            packets.insert(packets.end(), more.begin(), more.end());
        }
        return packets;
    }

    // Every value as the program holds it now, named by who told it.
    void read()
    {
        m_readings.resize(valueRows().size());
        for (size_t index = 0; index < valueRows().size(); ++index) {
            const ValueRow& row = valueRows()[index];
            const std::string value = row.read();
            std::string who = value;
            for (const Told& told : row.told) {
                if (told.value == value) {
                    who = told.who;
                    break;
                }
            }
            // A value the stage tells nothing of (its player's serial) is
            // the one its login gave.
            const bool stageTellsIt = std::any_of(
                row.told.begin(), row.told.end(), [](const Told& told) { return std::string(told.who) == "stage"; });
            if (who == value && !stageTellsIt && value == m_stageAtLogin[index])
                who = "stage";
            m_readings[index] += (m_readings[index].empty() ? "" : ", ") + who;
        }
    }

    // The shard menu at the pointer, and a click on the shard's line.
    void addMenuSwitchSteps(const char* name, std::u16string label, std::function<bool()> shown)
    {
        step(
            name, [this] { type("=sw\r"); }, [this] { return settled(pointerMenu() != nullptr); });
        step(
            "its line clicked", [this, label] { clickPointerMenuLine(label); },
            [this, shown] { return settled(shown() && pointerMenu() == nullptr); });
    }

    void addReadStep()
    {
        step("every value read", nullptr, [this] {
            read();
            return true;
        });
    }

    bool stageShown() const { return currentGameConnection() && !m_next.isShown() && !m_next.isGone(); }

    void addSteps() override
    {
        step("a game master's body", [this] { type("gm\r"); },
            [this] {
                if (!settled(player() && player()->graphic == kCommandBody))
                    return false;
                for (const ValueRow& row : valueRows())
                    m_stageAtLogin.push_back(row.read());
                return true;
            });
        step("the next shard logs in behind", [this] { m_up = m_next.connect(); },
            [this] { return m_up && settled(true); });
        step("what it tells before its login",
            [this] { m_next.send(nextPackets(1)); },
            [this] { return settled(app_test::journalHolds("Connected to Next Shard")); });
        step("what the stage tells", [this] { type("values\r"); },
            [this] { return settled(app_test::journalHolds("the stage has told")); });
        addReadStep();
        step("the next shard shown by its login confirmation", [this] { m_next.confirmLogin(0, kNextSerial); },
            [this] { return settled(m_next.isShown()); });
        addReadStep();
        addMenuSwitchSteps("the stage by the menu", u"Test Shard", [this] { return stageShown(); });
        // Told behind the stage, which must not take it.
        step("what it tells behind the stage", [this] { m_next.send(nextPackets(2)); },
            [this] {
                // The burst comes in one piece: its first value kept
                // means the rest has been handled.
                const ShardSession* session = m_next.session();
                return settled(session && session->season == 2);
            });
        addReadStep();
        addMenuSwitchSteps("the next shard by the menu", u"Next Shard", [this] { return m_next.isShown(); });
        addReadStep();
        step("the readings", nullptr, [this] {
            for (size_t index = 0; index < valueRows().size(); ++index)
                say(std::string(valueRows()[index].name) + ": " + m_readings[index]);
            return true;
        });
        addQuitStep();
    }

    app_test::PeerShard m_next { kNextShard, true, kCommandBody };
    bool m_up = false;
    std::vector<std::string> m_stageAtLogin;
    std::vector<std::string> m_readings;
};

[[noreturn]] void playShardWorldValues(const std::string& directory)
{
    std::vector<std::unique_ptr<test::StagePart>> parts
        = test::stagePartsWithCue(u"gm", [](test::StageWorld& world) {
              int32_t x = 0, y = 0;
              world.cellOf(world.playerSerial(), x, y);
              return std::vector<WirePacket> {
                  test::playerUpdatePacket(world.playerSerial(), kCommandBody, 0, 0, uint16_t(x), uint16_t(y), 0, 0)
              };
          });
    parts.push_back(std::make_unique<test::StageCue>(
        u"values", [](test::StageWorld& world) { return ShardWorldValues::stagePackets(world.playerSerial()); }));
    test::StageWorld stage(std::move(parts));
    StageLog log;
    ShardWorldValues session(stage, log);
    app_test::playStageScenario(directory, stage, log, session);
}

class HeadlessShardWorldValues : public app_test::HeadlessClientTest {
protected:
    HeadlessShardWorldValues()
        : HeadlessClientTest("600000")
    {
        const std::vector<uint32_t> patched(std::begin(kPatchedBlocks), std::end(kPatchedBlocks));
        for (const char* name : { "mapdifl0.mul", "stadifl0.mul", "mapdifl1.mul", "stadifl1.mul" })
            client.write(name, fixture::differenceList(patched));
    }
};

TEST_F(HeadlessShardWorldValues, EachActsForTheShardThatToldIt)
{
    std::string expected;
    for (const ValueRow& row : valueRows())
        expected += std::string(row.name) + ": " + row.expected + "\n";
    EXPECT_EXIT(playShardWorldValues(client.path()), ::testing::ExitedWithCode(0), expected + "$");
}

// Every id a shard behind may deliver keeps a value of the table or keeps
// nothing of a world, for a stated reason.
TEST(ShardWorldValueTable, EveryIdAShardBehindDeliversHasARowOrAReason)
{
    for (uint8_t id : kSecondaryWhitelist) {
        const bool hasRow = std::any_of(valueRows().begin(), valueRows().end(), [id](const ValueRow& row) {
            return std::find(row.ids.begin(), row.ids.end(), id) != row.ids.end();
        });
        const bool unkept
            = std::any_of(std::begin(kUnkept), std::end(kUnkept), [id](const Unkept& entry) { return entry.id == id; });
        EXPECT_TRUE(hasRow || unkept) << "id " << int(id) << " has no row and no reason";
    }
}

} // namespace shard_world_values
} // namespace
