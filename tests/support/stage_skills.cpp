// The skill window's share of the stage: the player's 55 skills with their
// caps when he asks for them, each lock he sets answered with the skill's
// new state, and one skill (Hiding) that rises by 0.1 each time he uses it.
#include "support/stage_skills.h"

#include "fixtures/server_packet.h"
#include "support/stage_world.h"

#include <array>
#include <cstdlib>
#include <string>

namespace test {

namespace {

using fixture::ServerPacket;

// The type byte at offset 5 of a 0x34 request that asks for the skill list; a 0x34 with another
// type is left to other parts, because answer then returns false.
constexpr uint8_t kSkillsRequest = 5;
constexpr uint8_t kUseSkillCommand = 0x24;
constexpr size_t kStageSkillCount = 55;

// A spread of values: a few tens of points, some skills untrained.
uint16_t startValue(size_t skill)
{
    // Hiding starts at kStageRisingStart, 500 tenths or 50.0. Other skills follow the formula:
    // skill 1 gives 100 + 13 = 113, skill 50 gives 100 + 650 % 600 = 150, and every third skill
    // (0, 3, 6, and so on) gives 0.
    if (skill == size_t(kStageRisingSkill))
        return kStageRisingStart;
    return uint16_t(skill % 3 == 0 ? 0 : 100 + skill * 13 % 600);
}

class StageSkills final : public StagePart {
public:
    // Sets every value and lock again, so each run of the stage starts from the same skills.
    void populate(StageWorld&) override
    {
        for (size_t skill = 0; skill < kStageSkillCount; ++skill) {
            m_value[skill] = startValue(skill);
            m_lock[skill] = 0;
        }
    }

    bool answer(StageWorld&, const WirePacket& packet, std::vector<WirePacket>& out) override
    {
        switch (packet[0]) {
        case 0x34:
            if (packet.size() < 10 || packet[5] != kSkillsRequest)
                return false;
            out.push_back(fullList());
            return true;
        case 0x3A: {
            if (packet.size() < 6)
                return false;
            const size_t skill = be16At(packet, 3);
            // A skill or lock outside the range is swallowed without a reply, so no other part
            // sees the packet.
            if (skill >= kStageSkillCount || packet[5] > 2)
                return true;
            m_lock[skill] = packet[5];
            out.push_back(oneSkill(skill));
            return true;
        }
        case 0x12: {
            if (packet.size() < 5 || packet[3] != kUseSkillCommand)
                return false;
            const std::string text(packet.begin() + 4, packet.end());
            const size_t skill = size_t(std::atoi(text.c_str()));
            // atoi accepts leading spaces and signs, so the first character must be a digit. For
            // example " 21" names skill 21 but is still refused.
            if (skill == size_t(kStageRisingSkill) && text[0] >= '0' && text[0] <= '9') {
                // One step is one tenth, so 500 becomes 501, which is 50.1.
                m_value[skill] = uint16_t(m_value[skill] + 1);
                out.push_back(oneSkill(skill));
            }
            return true;
        }
        default:
            return false;
        }
    }

private:
    // The base is the value less a tenth of it, by integer division: 113 gives 102, and 500 gives
    // 450.
    uint16_t base(size_t skill) const { return uint16_t(m_value[skill] - m_value[skill] / 10); }

    WirePacket fullList() const
    {
        ServerPacket packet(0x3A);
        packet.u8(2);
        for (size_t skill = 0; skill < kStageSkillCount; ++skill)
            packet.u16(uint16_t(skill + 1)).u16(m_value[skill]).u16(base(skill)).u8(m_lock[skill]).u16(1000);
        packet.u16(0);
        return packet.bytes();
    }

    WirePacket oneSkill(size_t skill) const
    {
        // The single update numbers the skill from 0, unlike the full list.
        return ServerPacket(0x3A)
            .u8(0xDF)
            .u16(uint16_t(skill))
            .u16(m_value[skill])
            .u16(base(skill))
            .u8(m_lock[skill])
            .u16(1000)
            .bytes();
    }

    std::array<uint16_t, kStageSkillCount> m_value {};
    std::array<uint8_t, kStageSkillCount> m_lock {};
};

} // namespace

// Sums startValue and not m_value, so the total stays the entering sum after Hiding rises.
int32_t stageSkillsTotal()
{
    int32_t total = 0;
    for (size_t skill = 0; skill < kStageSkillCount; ++skill)
        total += startValue(skill);
    return total;
}

std::unique_ptr<StagePart> makeStageSkills() { return std::make_unique<StageSkills>(); }

} // namespace test
