// The stage's server words: what a live shard sends seldom, sent when the
// player says its word.
//  - "patches": an edit server's patches (acted on by a client whose
//    EditServer setting names the server, read and dropped by any other):
//    the chronicle's tile data made a light source, its art rewritten in
//    place, a multi and a skill record written, and every packet of the
//    family the client reads and drops, the terrain block check among them;
//  - "visitor": a guest comes in the extended forms, half seen, named a
//    member of the player's group, attacked and let be, throws a coin, leaves
//    a corpse dressed in his cloak and goes;
//  - "effects": effects at the player, the sub-server's area, the season,
//    the update range, and a path to where the player stands;
//  - "server": the version questions, the feature word, a transfer log, a
//    settings file and an internet-game-room session;
//  - "prompts": a prompt in either form, a text query, a menu of strings,
//    localized lines, a compressed gump, an object list to place and a web
//    page;
//  - "offers" (the trade part's): the vendor's offer for the boards, the
//    dye tub's hue picker and the deed's placement;
//  - "sequence": a sequence number; "news": a line of the conference chat;
//  - "refusal": a game server's refusal shown over the world (a different
//    reason each time, none that ends the session);
//  - "timeout" and "logout": the game server's timeout, and its logout
//    reply, each of which ends the session.
#include "support/stage_server_words.h"

#include "fixtures/art_writer.h"
#include "fixtures/sample_data_writer.h"
#include "fixtures/sample_figures.h"
#include "fixtures/sample_reading_art.h"
#include "fixtures/sample_window_art.h"
#include "fixtures/server_packet.h"
#include "fixtures/zlib_payload.h"
#include "support/stage_trade.h"
#include "support/stage_world.h"
#include "support/world_packets.h"
#include "world/tile_data.h"

#include <array>

namespace test {

namespace {

using fixture::ServerPacket;

enum class Word : uint8_t {
    Patches,
    Visitor,
    Effects,
    Server,
    Prompts,
    Offers,
    Sequence,
    News,
    Refusal,
    Timeout,
    Logout,
};

constexpr StageServerWord kWords[] = {
    { u"patches", "an edit server's patches and the packets of their family", false },
    { u"visitor", "a guest in the extended forms, a group notice, an attack, a thrown coin, a dressed corpse", false },
    { u"effects", "effects, the sub-server's area, the season, the update range, a path", false },
    { u"server", "the version questions, the feature word, a transfer log, a settings file, a game-room session",
        false },
    { u"prompts", "prompts, a text query, a menu, localized lines, a compressed gump, a placement, a web page", false },
    // Answered by the trade part (support/stage_trade.h).
    { kStageOffersWord, "the vendor's offer for the boards, the dye tub's hue picker, the deed's placement", false },
    { u"sequence", "a sequence number (0x7B)", false },
    { u"news", "a line of the conference chat (0xB3), shown when the chat window is open", false },
    { u"refusal", "a game server's refusal after login (0x53) that leaves the player in the world", false },
    { u"timeout", "the game server's timeout (0x53 reason 10), which ends the session", true },
    { u"logout", "the game server's logout reply (0xD1), which ends the session", true },
};

// The refusals that leave the session as it is (a box over the world).
constexpr std::array<uint8_t, 4> kStayingRefusals = { 2, 6, 7, 3 };
constexpr uint8_t kTimeout = 10;
// A chat line in the system's colours.
constexpr uint16_t kChatSystemLine = 5;
constexpr uint32_t kStaticArtBase = 0x4000;
// The patched chronicle's colour: green.
constexpr uint16_t kPatchColour = 31 << 5;
constexpr uint16_t kPatchedArtWidth = 16;
constexpr uint16_t kPatchedArtHeight = 12;
// A multi and a skill no stage thing uses.
constexpr uint32_t kPatchedMulti = 0x20;
constexpr uint8_t kPatchedSkill = 0x30;
// The visitor, his cloak, his corpse and the cloak on it.
constexpr uint32_t kGuest = 0x00000320;
constexpr uint32_t kGuestCloak = 0x40000820;
constexpr uint32_t kGuestCorpse = 0x40000821;
constexpr uint32_t kCorpseCloak = 0x40000822;
constexpr uint16_t kCorpseGraphic = 0x2006;
constexpr uint8_t kCloakLayer = 20;
constexpr uint16_t kCloakHue = 0x0031;
// The sub-server's area: the whole of the first facet.
constexpr uint16_t kAreaWidth = 5120;
constexpr uint16_t kAreaHeight = 4096;
constexpr uint8_t kUpdateRange = 18;
// What the prompts and queries are asked under: ids no other part uses.
constexpr uint32_t kPromptId = 0x57A6E001;
constexpr uint16_t kQueryId = 0x5701;
constexpr uint16_t kMenuId = 0x5702;
constexpr uint32_t kGumpId = 0x57A6E002;
constexpr uint32_t kPlacementCursor = 0x57A6E003;
constexpr uint32_t kTransferKind = 187;
constexpr uint32_t kLocalizedLine = 1000002;

WirePacket fixedPacket(uint8_t id, size_t length)
{
    return ServerPacket(id, ServerPacket::Length::Fixed).fill(length - 1, 0).bytes();
}

// The tile data group of the chronicle's graphic, as the sample data holds
// it, with the chronicle made a light source.
WirePacket chronicleLightPatch() { return lightSourceTilePatch(fixture::kSampleBookGraphic, fixture::sampleItemTile); }

std::vector<WirePacket> patches()
{
    return {
        chronicleLightPatch(),
        ServerPacket(0x42)
            .u32(kStaticArtBase + fixture::kSampleBookGraphic)
            .u32(0)
            .u32(0)
            .bytes(fixture::sentStaticArtRecord(kPatchedArtWidth, kPatchedArtHeight, kPatchColour))
            .bytes(),
        ServerPacket(0x92)
            .u32(kPatchedMulti)
            .u32(0)
            .u16(fixture::kSampleCoinGraphic)
            .u16(0)
            .u16(0)
            .u16(0)
            .u32(1)
            .bytes(),
        ServerPacket(0x94).u8(kPatchedSkill).u32(0).text("Patching", 9).bytes(),
        // Read and dropped in every mode.
        fixedPacket(0x3E, 37),
        ServerPacket(0x3F).u32(1).u32(1).u32(0).u16(fixture::kSampleCoinGraphic).u8(1).u8(2).u8(0).u16(0).bytes(),
        fixedPacket(0x40, 201),
        fixedPacket(0x43, 553),
        fixedPacket(0x44, 713),
        fixedPacket(0x45, 5),
        fixedPacket(0x57, 110),
        ServerPacket(0x69).u8(0).u8(0).bytes(),
        fixedPacket(0x6A, 3),
        fixedPacket(0xBB, 9),
        fixedPacket(0xC9, 6),
        fixedPacket(0xCA, 6),
        fixedPacket(0xB5, 64),
        // The terrain block check, on for the rest of the run.
        fixedPacket(0xC6, 1),
    };
}

std::vector<WirePacket> visitor(uint32_t player, int32_t x, int32_t y)
{
    const uint16_t body = uint16_t(fixture::kSampleManBody);
    const uint16_t cloak = fixture::kSampleShirt.graphic;
    return {
        // The corpse of an earlier visit goes first.
        deleteObjectPacket(kGuestCorpse),
        mobileIncomingExtendedPacket(kGuest, body, uint16_t(x - 2), uint16_t(y + 2), 0, 2, 1,
            { { kGuestCloak, cloak, kCloakLayer, kCloakHue } }),
        mobileUpdateExtendedPacket(kGuest, body, uint16_t(x - 2), uint16_t(y + 1), 0, 4, 0, 1),
        semiVisiblePacket(kGuest, 1),
        groupNoticePacket(player, kGuest),
        attackAcceptedPacket(kGuest),
        attackEndedPacket(kGuest),
        dragAnimationPacket(fixture::kSampleCoinGraphic, kGuest, uint16_t(x - 2), uint16_t(y + 1), 0, 0,
            uint16_t(x - 1), uint16_t(y + 1), 0),
        worldItemPacket(kGuestCorpse, kCorpseGraphic, body, uint16_t(x - 2), uint16_t(y + 3), 0, 0),
        containerContentsPacket(kGuestCorpse, { { kCorpseCloak, cloak, 1, 0, 0 } }),
        corpseEquipmentPacket(kGuestCorpse, { { kCloakLayer, kCorpseCloak } }),
        deleteObjectPacket(kGuest),
    };
}

std::vector<WirePacket> effects(uint32_t player, int32_t x, int32_t y)
{
    return {
        graphicalEffectPacket(2, 0, 0, 0x3728, uint16_t(x), uint16_t(y), 0),
        huedEffectPacket(2, 0, 0, 0x36B0, uint16_t(x), uint16_t(y), 0, 0x0025, 2),
        particleEffectPacket(2, player, 0, 0x376A, uint16_t(x), uint16_t(y), 0, 0x0026, 3),
        newSubserverPacket(0, 0, 0, kAreaWidth, kAreaHeight),
        seasonPacket(0, 0),
        ServerPacket(0xC8, ServerPacket::Length::Fixed).u8(kUpdateRange).bytes(),
        pathfindPacket(uint16_t(x), uint16_t(y), 0),
    };
}

// A block of a compressed gump: its unpacked length, then the zlib stream.
std::vector<uint8_t> packedBlock(const std::string& bytes)
{
    const std::vector<uint8_t> stream = fixture::zlibCompressed(bytes);
    std::vector<uint8_t> out;
    out.reserve(4 + stream.size());
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(uint8_t(bytes.size() >> shift));
    out.insert(out.end(), stream.begin(), stream.end());
    return out;
}

std::vector<WirePacket> serverQuestions()
{
    // A transfer log of one item, its item part little-endian.
    const auto le32 = [](ServerPacket& packet, uint32_t value) -> ServerPacket& {
        return packet.u8(uint8_t(value)).u8(uint8_t(value >> 8)).u8(uint8_t(value >> 16)).u8(uint8_t(value >> 24));
    };
    ServerPacket log(0xDB);
    log.u32(kTransferKind).u32(16 + 14);
    le32(le32(le32(log, 1), 0), 0);
    le32(le32(le32(log, kGuestCorpse), 6), kLocalizedLine).u8(0).u8(0);
    return {
        ServerPacket(0xBD).bytes(),
        ServerPacket(0xBE).u32(5).bytes(),
        ServerPacket(0xB9, ServerPacket::Length::Fixed).u16(0).bytes(),
        log.bytes(),
        ServerPacket(0xD0).u8(0).bytes(),
        ServerPacket(0xCE)
            .u32(1)
            .u32(600)
            .text("ROOM-0001", 16)
            .text("context", 36)
            .u32(7)
            .text("stage", 6)
            .text("", 1)
            .bytes(),
    };
}

std::vector<WirePacket> prompts(uint32_t player, int32_t x, int32_t y)
{
    const std::string layout = "{ page 0 }{ resizepic 0 0 5054 200 100 }{ text 20 20 0 0 }";
    const std::string line = "A compressed question";
    std::string lineBytes { char(0), char(line.size()) };
    for (char c : line)
        lineBytes += std::string { char(0), c };
    const std::vector<uint8_t> packedLayout = packedBlock(layout);
    const std::vector<uint8_t> packedLines = packedBlock(lineBytes);
    const std::string url = "http://127.0.0.1/stage";
    return {
        ServerPacket(0x9A).u32(player).u32(kPromptId).u32(0).text("", 1).bytes(),
        ServerPacket(0xC2).u32(player).u32(kPromptId).u32(0).text("ENU", 4).u16(0).bytes(),
        ServerPacket(0xAB)
            .u32(player)
            .u16(kQueryId)
            .u16(6)
            .text("Name?", 6)
            .u8(1)
            .u8(1)
            .u32(20)
            .u16(11)
            .text("Any name:", 11)
            .bytes(),
        ServerPacket(0x7C)
            .u32(player)
            .u16(kMenuId)
            .u8(5)
            .text("Pick:", 5)
            .u8(2)
            .u16(0)
            .u16(0)
            .u8(3)
            .text("one", 3)
            .u16(0)
            .u16(0)
            .u8(3)
            .text("two", 3)
            .bytes(),
        ServerPacket(0xC1)
            .u32(0xFFFFFFFF)
            .u16(0xFFFF)
            .u8(0)
            .u16(0x03B2)
            .u16(3)
            .u32(kLocalizedLine)
            .text("System", 30)
            .u16(0)
            .bytes(),
        ServerPacket(0xCC)
            .u32(0xFFFFFFFF)
            .u16(0xFFFF)
            .u8(0)
            .u16(0x03B2)
            .u16(3)
            .u32(kLocalizedLine)
            .u8(0)
            .text("System", 30)
            .text(" (affixed)", 11)
            .unicode(u"")
            .bytes(),
        ServerPacket(0xDD)
            .u32(player)
            .u32(kGumpId)
            .u32(40)
            .u32(40)
            .u32(uint32_t(packedLayout.size()))
            .bytes(packedLayout)
            .u32(1)
            .u32(uint32_t(packedLines.size()))
            .bytes(packedLines)
            .bytes(),
        ServerPacket(0xB4)
            .u8(1)
            .u32(kPlacementCursor)
            .u16(uint16_t(x))
            .u16(uint16_t(y))
            .u16(0)
            .u16(1)
            .u16(fixture::kSampleCoinGraphic)
            .u16(0)
            .u16(0)
            .u16(0)
            .u16(0)
            .bytes(),
        ServerPacket(0xA5).text(url, url.size() + 1).bytes(),
    };
}

WirePacket refusal(uint8_t reason) { return ServerPacket(0x53, ServerPacket::Length::Fixed).u8(reason).bytes(); }

class StageServerWords final : public StagePart {
public:
    void serials(std::vector<StageSerials>& out) const override
    {
        out.push_back({ kGuest, 1, "the visitor" });
        out.push_back({ kGuestCloak, 1, "the visitor's cloak" });
        out.push_back({ kGuestCorpse, 1, "the visitor's corpse" });
        out.push_back({ kCorpseCloak, 1, "the cloak on the visitor's corpse" });
    }

    void enter(StageWorld&, std::vector<WirePacket>&) override
    {
        m_sequence = 0;
        m_refusals = 0;
    }

    bool answer(StageWorld& stage, const WirePacket& packet, std::vector<WirePacket>& out) override
    {
        if (packet[0] != 0x03 && packet[0] != 0xAD)
            return false;
        const uint32_t player = stage.playerSerial();
        int32_t x = 0, y = 0;
        stage.cellOf(player, x, y);
        std::vector<WirePacket> sent;
        // The speech itself is the stage's to say back.
        switch (heard(packet)) {
        case Word::Patches:
            sent = patches();
            break;
        case Word::Visitor:
            sent = visitor(player, x, y);
            break;
        case Word::Effects:
            sent = effects(player, x, y);
            break;
        case Word::Server:
            sent = serverQuestions();
            break;
        case Word::Prompts:
            sent = prompts(player, x, y);
            break;
        case Word::Sequence:
            sent = { sequencePacket(m_sequence++) };
            break;
        case Word::News:
            sent = {
                ServerPacket(0xB3).text("ENU", 4).u16(kChatSystemLine).unicode(u"The lobby hears the news.").bytes()
            };
            break;
        case Word::Refusal:
            sent = { refusal(kStayingRefusals[m_refusals++ % kStayingRefusals.size()]) };
            break;
        case Word::Timeout:
            sent = { refusal(kTimeout) };
            break;
        case Word::Logout:
            sent = { ServerPacket(0xD1, ServerPacket::Length::Fixed).u8(1).bytes() };
            break;
        default:
            break;
        }
        out.insert(out.end(), sent.begin(), sent.end());
        return false;
    }

private:
    // The word the speech says, or none (past the table).
    static Word heard(const WirePacket& packet)
    {
        for (size_t i = 0; i < std::size(kWords); ++i) {
            if (saysWord(packet, kWords[i].word))
                return Word(i);
        }
        return Word(std::size(kWords));
    }

    uint8_t m_sequence = 0;
    uint32_t m_refusals = 0;
};

} // namespace

std::span<const StageServerWord> stageServerWords() { return kWords; }

std::unique_ptr<StagePart> makeStageServerWords() { return std::make_unique<StageServerWords>(); }

} // namespace test
