// The serials of the test server's stage: two things the stage shows under
// one serial are one thing to the client, which moves the first to the
// second's place and turns it into the second (a corpse that takes the
// mahjong table with it when it goes). Every serial the stage and its parts
// say they hand out, the runs they draw from over time among them, is its
// own; and the stage, played as the random player and ./run.sh play it
// (entered, every part's word and the server's said, every thing it hands
// out used, its runs drawn on past their ends, its life lived through more
// corpses than their run holds), sends no serial it did not say it hands
// out, nor one thing under two faces.

#include "fixtures/sample_scene.h"
#include "fixtures/server_packet.h"
#include "support/stage_life.h"
#include "support/stage_reading.h"
#include "support/stage_server_words.h"
#include "support/stage_trade.h"
#include "support/stage_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {
namespace stage_serials {

using fixture::ServerPacket;
using test::StageSerials;
using test::StageWorld;
using test::WirePacket;

constexpr uint32_t kItemBit = 0x40000000;
// More draws on a run than any of the stage's runs holds.
constexpr uint32_t kMostDraws = 0x1800;
// The stage's clock steps through its life a second at a time.
constexpr uint64_t kPlayStepMs = 1000;
// Enough of the life for its run of corpses to come round again.
constexpr uint32_t kLifeCycles = 300;

std::string hex(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", value);
    return text;
}

std::string describe(const StageSerials& run)
{
    return std::string(run.what) + " (" + hex(run.first) + ", " + std::to_string(run.count) + ")";
}

WirePacket speech(const std::u16string& word)
{
    return ServerPacket(0xAD).u8(0).u16(0x0034).u16(3).text("ENU", 4).unicode(word).bytes();
}

WirePacket serialRequest(uint8_t id, uint32_t serial)
{
    return ServerPacket(id, ServerPacket::Length::Fixed).u32(serial).bytes();
}

WirePacket liftRequest(uint32_t serial, uint16_t amount)
{
    return ServerPacket(0x07, ServerPacket::Length::Fixed).u32(serial).u16(amount).bytes();
}

WirePacket dropOnPlayer(uint32_t serial)
{
    return ServerPacket(0x08, ServerPacket::Length::Fixed)
        .u32(serial)
        .u16(0)
        .u16(0)
        .u8(0)
        .u32(fixture::kScenePlayerSerial)
        .bytes();
}

WirePacket buyRequest(uint16_t amount)
{
    return ServerPacket(0x3B)
        .u32(test::kStageVendorSerial)
        .u8(2)
        .u8(0x1A)
        .u32(test::kStageFirstGoodSerial)
        .u16(amount)
        .bytes();
}

WirePacket postRequest()
{
    const std::string subject = "A note";
    const std::string line = "on the board";
    return ServerPacket(0x71)
        .u8(5)
        .u32(test::kStageBoard)
        .u32(0)
        .u8(uint8_t(subject.size() + 1))
        .text(subject, subject.size() + 1)
        .u8(1)
        .u8(uint8_t(line.size() + 1))
        .text(line, line.size() + 1)
        .bytes();
}

uint32_t be32(const WirePacket& packet, size_t at)
{
    return uint32_t(packet[at]) << 24 | uint32_t(packet[at + 1]) << 16 | uint32_t(packet[at + 2]) << 8 | packet[at + 3];
}
uint16_t be16(const WirePacket& packet, size_t at) { return uint16_t(packet[at] << 8 | packet[at + 1]); }

// A serial the stage sent for a thing or a figure, with the face it gave it.
struct Sent {
    uint32_t serial;
    uint16_t graphic;
    uint8_t id;
};

// The things and figures a packet shows, with the serials they are shown under.
std::vector<Sent> shown(const WirePacket& packet)
{
    std::vector<Sent> out;
    const uint8_t id = packet.at(0);
    switch (id) {
    case 0x1A:
        if (packet.size() >= 9)
            out.push_back({ be32(packet, 3) & 0x7FFFFFFF, uint16_t(be16(packet, 7) & 0x7FFF), id });
        break;
    case 0x25:
    case 0x2E:
        if (packet.size() >= 7)
            out.push_back({ be32(packet, 1), be16(packet, 5), id });
        break;
    case 0x20:
    case 0x77:
        if (packet.size() >= 7)
            out.push_back({ be32(packet, 1), be16(packet, 5), id });
        break;
    case 0xAF:
        if (packet.size() >= 9)
            out.push_back({ be32(packet, 5), 0, id });
        break;
    case 0x3C:
        for (size_t at = 5, n = 0; n < be16(packet, 3) && at + 19 <= packet.size(); ++n, at += 19)
            out.push_back({ be32(packet, at), be16(packet, at + 4), id });
        break;
    case 0x78: {
        if (packet.size() < 19)
            break;
        out.push_back({ be32(packet, 3), be16(packet, 7), id });
        for (size_t at = 19; at + 4 <= packet.size() && be32(packet, at) != 0;) {
            if (at + 7 > packet.size())
                break;
            const uint16_t graphic = be16(packet, at + 4);
            out.push_back({ be32(packet, at), uint16_t(graphic & 0x7FFF), id });
            at += (graphic & 0x8000) ? 9 : 7;
        }
        break;
    }
    default:
        break;
    }
    return out;
}

// Everything the stage sent while the test played it.
class PlayedStage {
public:
    PlayedStage()
    {
        m_stage.setLifeFromEntry(true);
        take(m_stage.enter("Aldric", "tester"));
    }

    std::vector<WirePacket> ask(const WirePacket& packet)
    {
        std::vector<WirePacket> answer = m_stage.answer(packet);
        take(answer);
        return answer;
    }
    void play(uint64_t nowMs) { take(m_stage.play(nowMs)); }

    StageWorld& stage() { return m_stage; }
    const std::vector<WirePacket>& sent() const { return m_sent; }

private:
    void take(const std::vector<WirePacket>& packets) { m_sent.insert(m_sent.end(), packets.begin(), packets.end()); }

    StageWorld m_stage;
    std::vector<WirePacket> m_sent;
};

// The serial the answer shows in a container (a posting on the board, goods
// in the backpack, the rest of a split stack), or 0.
uint32_t containedSerial(const std::vector<WirePacket>& answer)
{
    for (const WirePacket& packet : answer) {
        if (packet.at(0) == 0x25 && packet.size() >= 5)
            return be32(packet, 1);
    }
    return 0;
}

TEST(StageSerials, EveryRunTheStageHandsOutIsItsOwn)
{
    StageWorld stage;
    std::vector<StageSerials> runs = stage.serials();
    std::printf("the stage hands out %zu runs of serials\n", runs.size());
    ASSERT_GT(runs.size(), 1u);
    std::sort(runs.begin(), runs.end(), [](const StageSerials& a, const StageSerials& b) { return a.first < b.first; });
    for (size_t i = 0; i < runs.size(); ++i) {
        EXPECT_GT(runs[i].count, 0u) << describe(runs[i]);
        EXPECT_LE(uint64_t(runs[i].first) + runs[i].count, uint64_t(1) << 32) << describe(runs[i]);
        if (i > 0) {
            EXPECT_LE(uint64_t(runs[i - 1].first) + runs[i - 1].count, runs[i].first)
                << describe(runs[i - 1]) << " and " << describe(runs[i]) << " share serials";
        }
    }
}

TEST(StageSerials, ThePlayedStageSendsOnlyTheSerialsItHandsOutEachUnderOneFace)
{
    PlayedStage played;
    const std::vector<StageSerials> runs = played.stage().serials();

    // Every word of every part and of the server, and every thing it hands
    // out double clicked and clicked.
    for (const std::unique_ptr<test::StagePart>& part : test::stageParts()) {
        for (const std::u16string& word : part->cueWords())
            played.ask(speech(word));
    }
    for (const test::StageServerWord& word : test::stageServerWords())
        played.ask(speech(word.word));
    for (const StageSerials& run : runs) {
        if (run.count != 1)
            continue;
        played.ask(serialRequest(0x06, run.first));
        played.ask(serialRequest(0x09, run.first));
    }
    // The runs drawn on past their ends: goods bought, postings made, and
    // part of a stack lifted again and again (from a stack bought large).
    uint32_t stack = 0;
    for (uint32_t draw = 0; draw < kMostDraws; ++draw) {
        const uint32_t bought = containedSerial(played.ask(buyRequest(60000)));
        stack = stack ? stack : bought;
        if (!bought)
            break;
    }
    ASSERT_NE(stack, 0u) << "nothing could be bought";
    for (uint32_t draw = 0; draw < kMostDraws; ++draw) {
        if (!containedSerial(played.ask(postRequest())))
            break;
    }
    for (uint32_t draw = 0; draw < kMostDraws; ++draw) {
        const uint32_t rest = containedSerial(played.ask(liftRequest(stack, 1)));
        played.ask(dropOnPlayer(stack));
        if (!rest)
            break;
        stack = rest;
    }
    // The life, cycle after cycle.
    for (uint64_t at = 0; at <= uint64_t(kLifeCycles) * test::kStageLifeCycleMs; at += kPlayStepMs)
        played.play(at);

    std::map<uint32_t, Sent> faces;
    size_t outside = 0;
    for (const WirePacket& packet : played.sent()) {
        for (const Sent& sent : shown(packet)) {
            const bool handedOut = std::any_of(
                runs.begin(), runs.end(), [&](const StageSerials& run) { return sent.serial - run.first < run.count; });
            if (!handedOut && ++outside <= 10)
                ADD_FAILURE() << "packet 0x" << std::hex << int(sent.id) << " shows " << hex(sent.serial)
                              << ", which the stage does not say it hands out";
            // A figure's body may change (a death, a race); an item keeps its graphic.
            if (!(sent.serial & kItemBit) || sent.graphic == 0)
                continue;
            const auto [known, added] = faces.emplace(sent.serial, sent);
            if (!added && known->second.graphic != sent.graphic)
                ADD_FAILURE() << hex(sent.serial) << " is shown as graphic 0x" << std::hex << known->second.graphic
                              << " (packet 0x" << int(known->second.id) << ") and as graphic 0x" << sent.graphic
                              << " (packet 0x" << int(sent.id) << ")";
        }
    }
    std::printf("the played stage sent %zu packets showing %zu distinct items; %zu serials outside its runs\n",
        played.sent().size(), faces.size(), outside);
    EXPECT_EQ(outside, 0u);
}

} // namespace stage_serials
} // namespace
