// The spellbook's share of the stage: a mage book in the player's backpack
// holding the first twelve spells, opened in the older container form when
// it is used or the text command asks for the mage book; a cast (the text
// command or the newer request) is answered with a target cursor, and the
// target with a bolt from the player and a system line naming the spell and
// what it struck. The player holds a sword with two weapon abilities, which
// the ability book and its icons show and switch on (0xD7 sub-command 0x19
// goes to the server unanswered). The text command's book 3 puts the
// paladin's book into the backpack and opens it; the player's tithing
// points come with his full status (stage_status.cpp).
#include "support/stage_spells.h"

#include "fixtures/sample_scene.h"
#include "fixtures/sample_spell_art.h"
#include "fixtures/server_packet.h"
#include "support/stage_world.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace test {

namespace {

using fixture::ServerPacket;

constexpr uint16_t kSpellbookGumpId = 0xFFFF;
constexpr uint16_t kReagentGraphic = 0x1F2D;
constexpr uint16_t kBoltGraphic = 0x36D4;
constexpr uint8_t kCastWithoutBook = 0x56;
constexpr uint8_t kCastFromBook = 0x27;
constexpr uint8_t kOpenSpellbook = 0x43;
constexpr uint16_t kCastRequest = 0x1C;
constexpr uint8_t kSwordLayer = 1;
// The paladin's book's place in the backpack.
constexpr uint16_t kPaladinBookX = 90;
constexpr uint16_t kPaladinBookY = 110;

class StageSpells final : public StagePart {
public:
    void serials(std::vector<StageSerials>& out) const override
    {
        out.push_back({ kStageSpellbookSerial, 1, "the spellbook" });
        out.push_back({ kStageFirstSpellSerial + 1, kStageSpellCount, "the spellbook's spells" });
        out.push_back({ kStageSwordSerial, 1, "the player's sword" });
    }

    void populate(StageWorld& stage) override
    {
        stage.addContainedThing(
            kStageSpellbookSerial, fixture::kSampleMageBookGraphic, 1, fixture::kSceneBackpackSerial, 60, 100);
        stage.addWornThing(kStageSwordSerial, fixture::kSampleSwordGraphic, kSwordLayer, stage.playerSerial());
        m_pendingSpell = 0;
    }

    bool answer(StageWorld& stage, const WirePacket& packet, std::vector<WirePacket>& out) override
    {
        switch (packet[0]) {
        case 0x06:
            if (packet.size() < 5 || (be32At(packet, 1) & 0x7FFFFFFF) != kStageSpellbookSerial)
                return false;
            openBook(out);
            return true;
        case 0x12:
            // "1" names the mage book, the only kind the player carries; the
            // backpack holding it may not have been opened yet.
            if (packet.size() >= 5 && packet[3] == kOpenSpellbook && packet[4] == '1') {
                stage.showThing(kStageSpellbookSerial, out);
                openBook(out);
                return true;
            }
            if (packet.size() >= 5 && packet[3] == kOpenSpellbook && packet[4] == '3') {
                openPaladinBook(out);
                return true;
            }
            if (packet.size() < 5 || (packet[3] != kCastWithoutBook && packet[3] != kCastFromBook))
                return false;
            return cast(std::atoi(std::string(packet.begin() + 4, packet.end()).c_str()), out);
        case 0xBF:
            if (packet.size() < 9 || be16At(packet, 3) != kCastRequest)
                return false;
            return cast(be16At(packet, packet.size() - 2), out);
        case 0x6C:
            return packet.size() >= 19 && be32At(packet, 2) == kStageSpellCursor && target(packet, out);
        default:
            return false;
        }
    }

private:
    static void openBook(std::vector<WirePacket>& out)
    {
        out.push_back(openContainerPacket(kStageSpellbookSerial, kSpellbookGumpId));
        std::vector<ContentEntry> spells;
        for (uint16_t spell = 1; spell <= kStageSpellCount; ++spell)
            spells.push_back({ kStageFirstSpellSerial + spell, kReagentGraphic, spell, 0, 0 });
        out.push_back(containerContentsPacket(kStageSpellbookSerial, spells));
    }

    static void openPaladinBook(std::vector<WirePacket>& out)
    {
        out.push_back(containerItemPacket(fixture::kSceneBackpackSerial,
            { kStagePaladinBookSerial, kStagePaladinBookGraphic, 1, kPaladinBookX, kPaladinBookY }, 0));
        out.push_back(openContainerPacket(kStagePaladinBookSerial, kSpellbookGumpId));
        std::vector<ContentEntry> spells;
        for (uint16_t spell = 0; spell < kStagePaladinSpellCount; ++spell)
            spells.push_back({ kStageFirstPaladinSpellSerial + spell, kReagentGraphic,
                uint16_t(kStageFirstPaladinSpell + spell), 0, 0 });
        out.push_back(containerContentsPacket(kStagePaladinBookSerial, spells));
    }

    bool cast(int32_t spell, std::vector<WirePacket>& out)
    {
        if (spell < 1 || spell > kStageSpellCount)
            return false;
        m_pendingSpell = spell;
        out.push_back(
            ServerPacket(0x6C, ServerPacket::Length::Fixed).u8(1).u32(kStageSpellCursor).u8(0).fill(12, 0).bytes());
        return true;
    }

    bool target(const WirePacket& packet, std::vector<WirePacket>& out)
    {
        const uint32_t serial = be32At(packet, 7);
        const uint16_t x = be16At(packet, 11);
        const uint16_t y = be16At(packet, 13);
        const int32_t spell = m_pendingSpell;
        m_pendingSpell = 0;
        if (serial == 0 && x == 0xFFFF) {
            out.push_back(systemLinePacket("The spell fizzles."));
            return true;
        }
        out.push_back(graphicalEffectPacket(
            0, fixture::kScenePlayerSerial, serial, kBoltGraphic, x, y, int8_t(packet[16])));
        char line[64];
        if (serial != 0)
            std::snprintf(line, sizeof line, "Spell %d strikes 0x%08X.", int(spell), unsigned(serial));
        else
            std::snprintf(line, sizeof line, "Spell %d strikes the ground at %u, %u.", int(spell), unsigned(x), unsigned(y));
        out.push_back(systemLinePacket(line));
        return true;
    }

    int32_t m_pendingSpell = 0;
};

} // namespace

std::unique_ptr<StagePart> makeStageSpells() { return std::make_unique<StageSpells>(); }

} // namespace test
