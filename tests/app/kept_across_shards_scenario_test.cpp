// What the program keeps to handle later, across shards, in the running
// program: the player is in the world of the test server's stage, and
// further shards log in behind it on game servers of their own (scripted
// peers on loopback, whose sessions the program keeps as it keeps any
// shard's); a shard's login confirmation shows it, as a connect with a
// switch asked for does, and a shard whose server goes away is lost as any
// connection is.
// Queries: the shown shard asks a text query, the player writes in it, and
// more queries of that shard wait for its answer; then another shard is
// shown, or the asking shard is lost and the program shows the stage's.
// Each waiting query answers the shard that asked it, or nobody once that
// shard is gone; the oldest query that makes way for a ninth answers as
// cancelled to its own shard too.
// Shows: the stage plays an effect show, without end, with a flight that
// lasts longer than the session; another shard is shown with a show of its
// own in the same burst: nothing of the stage's show runs there, and the
// shard's own show plays its two rounds whole.

#include "fixtures/server_packet.h"
#include "gump/gump.h"
#include "gump/gump_manager.h"
#include "gump/missile_gump.h"
#include "net/game_connection.h"
#include "support/stage_cue.h"
#include "windows/text_query_gump.h"
#include "world/mobile.h"
#include "world/object_manager.h"
#include "world/recorded_sequence.h"

#include "support/world_packets.h"

#include "headless_client_fixture.h"
#include "journal_lines.h"
#include "peer_shard.h"
#include "stage_scenario.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace kept_across_shards {
namespace {

using app_test::PeerShard;
using app_test::StageLog;
using app_test::StageScenario;
using fixture::ServerPacket;

constexpr uint8_t kQueryAnswer = 0xAC;
constexpr uint16_t kQueryId = 7;
// The first query's serial; the ones after it count up.
constexpr uint32_t kFirstQuery = 0x40000100;
constexpr uint32_t kWaitingQueries = 8;
constexpr uint16_t kShowArt = 0x3709;
// Loop passes the program runs on the next shard before it is looked at.
constexpr int32_t kPassesOnTheNextShard = 200;

test::WirePacket queryPacket(uint32_t serial)
{
    return ServerPacket(0xAB)
        .u32(serial)
        .u16(kQueryId)
        .u16(5)
        .text("Name", 5)
        .u8(1)
        .u8(1)
        .u32(30)
        .u16(4)
        .text("Max", 4)
        .bytes();
}

// A line in the journal: the packets before it have been handled.
test::WirePacket markPacket(const std::string& text) { return test::systemLinePacket(text); }

// A fixed effect at a cell, `duration` ticks.
test::WirePacket effectAt(int32_t x, int32_t y, uint8_t duration)
{
    return test::graphicalEffectPacket(2, 0, 0, kShowArt, uint16_t(x), uint16_t(y), 0, duration);
}

// A flight from a far cell to (x, y): hours long.
test::WirePacket longFlightTo(int32_t x, int32_t y)
{
    return test::longFlightPacket(kShowArt, uint16_t(x), uint16_t(y));
}

StringQueryGump* shownQuery()
{
    for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next()) {
        if (std::string_view(gump->typeName()) == "Stringquery gump")
            return static_cast<StringQueryGump*>(gump);
    }
    return nullptr;
}

std::vector<MissileGump*> effectsRunning()
{
    std::vector<MissileGump*> running;
    for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next()) {
        if (gump->is(GumpKind::Missile))
            running.push_back(static_cast<MissileGump*>(gump));
    }
    return running;
}

// The answers (0xAC) to a query in a client stream: a packet of that id
// whose serial follows its length.
size_t answersIn(const std::vector<uint8_t>& stream, uint32_t serial, int32_t button = -1)
{
    size_t found = 0;
    for (size_t at = 0; at + 10 <= stream.size(); ++at) {
        if (stream[at] != kQueryAnswer)
            continue;
        const uint32_t named = uint32_t(stream[at + 3]) << 24 | uint32_t(stream[at + 4]) << 16
            | uint32_t(stream[at + 5]) << 8 | stream[at + 6];
        if (named == serial && (button < 0 || stream[at + 9] == button))
            ++found;
    }
    return found;
}

// The first "=tp (...)" line in a client stream, spoken as single bytes or
// as big-endian UTF-16; empty when there is none.
std::string teleportLineIn(const std::vector<uint8_t>& stream)
{
    constexpr std::string_view kStart = "=tp (";
    for (size_t width : { size_t(1), size_t(2) }) {
        for (size_t at = 0; at + kStart.size() * width <= stream.size(); ++at) {
            std::string line;
            for (size_t unit = at + width - 1; unit < stream.size() && line.size() < 40; unit += width) {
                if (width == 2 && stream[unit - 1] != 0)
                    break;
                line += char(stream[unit]);
                if (line.size() <= kStart.size() && line != kStart.substr(0, line.size()))
                    break;
                if (line.back() == ')')
                    return line;
            }
        }
    }
    return {};
}

// What happens to the shard that asked once its queries wait.
enum class Then {
    // Another shard is shown.
    AnotherShown,
    // The asking shard's server goes away: the stage's shard is shown.
    AskingShardLost,
    // Another shard is shown and asks one more query than may wait.
    AnotherShownAsksMore,
};

struct QueryRow {
    const char* name;
    Then then;
    uint32_t waiting;
    const char* expected;
};

void PrintTo(const QueryRow& row, std::ostream* out) { *out << row.name; }

class StageWithPeers : public StageScenario {
public:
    StageWithPeers(test::StageWorld& stage, StageLog& log)
        : StageScenario(stage)
        , m_log(log)
    {
    }

protected:
    // The shard logs in behind and is then shown.
    void addShownSteps(PeerShard& shard, const char* connected, const char* shown)
    {
        step(connected, [this, &shard] { m_peerUp = shard.connect(); },
            [this] { return m_peerUp && settled(true); });
        step(shown, [&shard] { shard.confirmLogin(); }, [this, &shard] { return settled(shard.isShown()); });
    }
    void addMarkStep(const char* name, PeerShard& shard, std::vector<test::WirePacket> packets, const char* mark)
    {
        step(name,
            [&shard, packets, mark]() mutable {
                packets.push_back(markPacket(mark));
                shard.send(packets);
            },
            [mark] { return journalHolds(mark); });
    }
    static bool journalHolds(const std::string& text) { return app_test::journalHolds(text); }
    // Loop passes counted from the step's start: what the client sent
    // reaches the peers meanwhile.
    bool passed(int32_t passes) { return ++m_passes > passes; }
    void startCounting() { m_passes = 0; }

    StageLog& m_log;
    bool m_peerUp = false;
    int32_t m_passes = 0;
};

class WaitingQueries final : public StageWithPeers {
public:
    WaitingQueries(test::StageWorld& stage, StageLog& log, const QueryRow& row)
        : StageWithPeers(stage, log)
        , m_row(row)
    {
    }

private:
    void addSteps() override
    {
        addShownSteps(m_asking, "a shard logs in behind", "it is shown");
        addMarkStep("its query", m_asking, { queryPacket(kFirstQuery) }, "asked");
        step("a word written in it", [this] { type("x"); },
            [] { return shownQuery() && shownQuery()->hasTypedText(); });
        std::vector<test::WirePacket> more;
        for (uint32_t query = 1; query <= m_row.waiting; ++query)
            more.push_back(queryPacket(kFirstQuery + query));
        addMarkStep("more of its queries wait", m_asking, more, "waiting");
        if (m_row.then == Then::AskingShardLost) {
            step("its server goes away", [this] { m_asking.drop(); },
                [this] { return settled(m_asking.isGone() && currentGameConnection() != nullptr); });
        } else {
            addShownSteps(m_other, "another shard logs in behind", "the other is shown");
        }
        if (m_row.then == Then::AnotherShownAsksMore) {
            addMarkStep("the other asks too", m_other, { queryPacket(kFirstQuery + 100) }, "asked again");
            step("the answers arrive", [this] { startCounting(); }, [this] { return passed(kPassesOnTheNextShard); });
            step("the oldest waiting cancelled", nullptr, [this] {
                say("cancelled to the asking shard " + std::to_string(answersIn(m_asking.received(), kFirstQuery + 1, 0))
                    + ", to the other " + std::to_string(answersIn(m_other.received(), kFirstQuery + 1)) + ", to the stage "
                    + std::to_string(m_log.count(kQueryAnswer)));
                return true;
            });
            addQuitStep();
            return;
        }
        // The player answers each query shown, as long as one is.
        step("every query shown answered", [this] { startCounting(); }, [this] {
            if (shownQuery()) {
                startCounting();
                if (settled(true)) {
                    ++m_shown;
                    type("\r");
                    settled(false);
                }
                return false;
            }
            return passed(kPassesOnTheNextShard);
        });
        step("the answers counted", nullptr, [this] {
            size_t toAsker = 0;
            size_t toOther = 0;
            for (uint32_t query = 0; query <= m_row.waiting; ++query) {
                toAsker += answersIn(m_asking.received(), kFirstQuery + query);
                toOther += m_row.then == Then::AskingShardLost ? 0 : answersIn(m_other.received(), kFirstQuery + query);
            }
            say(std::to_string(m_shown) + " shown; answers to the asking shard " + std::to_string(toAsker)
                + ", to the other " + std::to_string(toOther) + ", to the stage " + std::to_string(m_log.count(kQueryAnswer)));
            return true;
        });
        addQuitStep();
    }

    const QueryRow& m_row;
    PeerShard m_asking { "Asking" };
    PeerShard m_other { "Other" };
    int32_t m_shown = 0;
};

[[noreturn]] void playWaitingQueries(const std::string& directory, const QueryRow& row)
{
    test::StageWorld stage;
    StageLog log;
    WaitingQueries session(stage, log, row);
    app_test::playStageScenario(directory, stage, log, session);
}

const QueryRow kQueryRows[] = {
    { "AnotherShardShown", Then::AnotherShown, 2,
        "3 shown; answers to the asking shard 3, to the other 0, to the stage 0\n$" },
    // The query written in answers nobody; those waiting are dropped.
    { "AskingShardLost", Then::AskingShardLost, 2,
        "1 shown; answers to the asking shard 0, to the other 0, to the stage 0\n$" },
    { "AnotherShownAsksOneMoreThanMayWait", Then::AnotherShownAsksMore, kWaitingQueries,
        "cancelled to the asking shard 1, to the other 0, to the stage 0\n$" },
};

class HeadlessWaitingQueries : public app_test::HeadlessClientTest, public testing::WithParamInterface<QueryRow> {
protected:
    HeadlessWaitingQueries()
        : HeadlessClientTest("600000")
    {
    }
};

TEST_P(HeadlessWaitingQueries, AnswerTheShardThatAskedOrNobody)
{
    EXPECT_EXIT(playWaitingQueries(client.path(), GetParam()), ::testing::ExitedWithCode(0), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(KeptQueries, HeadlessWaitingQueries, testing::ValuesIn(kQueryRows),
    [](const testing::TestParamInfo<QueryRow>& row) { return std::string(row.param.name); });

class ShowAcrossShards final : public StageWithPeers {
public:
    ShowAcrossShards(test::StageWorld& stage, StageLog& log)
        : StageWithPeers(stage, log)
    {
    }

private:
    // The next shard's show stands two cells off: the stage's at one.
    static bool isTheNextShardsOwn(const MissileGump& effect, uint32_t place) { return effect.targetXY() == place; }

    void addSteps() override
    {
        step("the stage's show plays", [this] { type("show\r"); },
            [this] { return settled(liveSequenceCount() == 1 && effectsRunning().size() >= 2); });
        step("a shard logs in behind", [this] { m_peerUp = m_next.connect(); },
            [this] { return m_peerUp && settled(true); });
        // Its login confirmation and its own show come together, before
        // the effects that were the stage's take their next step.
        step("it is shown, and its own show plays",
            [this] {
                const PlayerMobile* self = player();
                const int32_t x = (self ? self->x : 0) + 2;
                const int32_t y = (self ? self->y : 0) + 2;
                m_place = uint32_t(x) | uint32_t(y) << 16;
                m_next.send({ m_next.loginConfirmation(), test::sequencePacket(0), effectAt(x, y, 3),
                    test::sequencePacket(2) });
                startCounting();
            },
            [this] {
                for (MissileGump* effect : effectsRunning()) {
                    if (!isTheNextShardsOwn(*effect, m_place))
                        ++m_leftOver;
                    else if (m_seen.insert(effect->instanceId()).second)
                        ++m_effects;
                }
                return m_next.isShown() && passed(kPassesOnTheNextShard) && effectsRunning().empty()
                    && liveSequenceCount() == 0;
            });
        step("what ran", nullptr, [this] {
            say("left over on the next shard " + std::to_string(m_leftOver) + "; its own show played "
                + std::to_string(m_effects) + " effects");
            return true;
        });
        // The shard now shown is told where the player stands on it.
        step("the place told to the next shard", nullptr, [this] {
            const std::string line = teleportLineIn(m_next.received());
            if (!settled(!line.empty()))
                return false;
            say("the next shard was told " + line);
            return true;
        });
        addQuitStep();
    }

    PeerShard m_next { "Next" };
    uint32_t m_place = 0;
    size_t m_leftOver = 0;
    std::set<uint64_t> m_seen;
    int32_t m_effects = 0;
};

[[noreturn]] void playShowAcrossShards(const std::string& directory)
{
    // The show: two effects at the player's feet, then again, without end,
    // and a flight from afar that is still on its way.
    test::StageWorld stage(test::stagePartsWithCue(u"show", [](test::StageWorld& world) {
        int32_t x = 0, y = 0;
        world.cellOf(world.playerSerial(), x, y);
        return std::vector<test::WirePacket> {
            test::sequencePacket(0),
            effectAt(x + 1, y, 40),
            effectAt(x, y + 1, 40),
            test::sequencePacket(255),
            longFlightTo(x, y),
        };
    }));
    StageLog log;
    ShowAcrossShards session(stage, log);
    app_test::playStageScenario(directory, stage, log, session);
}

class HeadlessShowAcrossShards : public app_test::HeadlessClientTest {
protected:
    HeadlessShowAcrossShards()
        : HeadlessClientTest("600000")
    {
    }
};

TEST_F(HeadlessShowAcrossShards, EndsWithTheShardLeftAndLeavesTheNextOnesShowWhole)
{
    EXPECT_EXIT(playShowAcrossShards(client.path()), ::testing::ExitedWithCode(0),
        "left over on the next shard 0; its own show played 2 effects\n"
        "the next shard was told =tp \\(1504 1624 0\\)\n$");
}

} // namespace
} // namespace kept_across_shards
