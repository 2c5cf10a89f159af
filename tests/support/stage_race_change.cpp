// The race change's share of the stage. Saying "race" has the stage ask the
// client to restyle the player (general information 0x2A for a man of the
// human race, the stage's player); the window's answer (the same
// sub-command with the five chosen values, or empty when cancelled) is only
// noted: the stage has no hair to give.
#include "support/stage_race_change.h"

#include "support/heard_log.h"
#include "support/world_packets.h"

namespace test {

namespace {

constexpr uint16_t kRaceChange = 0x2A;
constexpr uint8_t kMale = 0;
constexpr uint8_t kHuman = 1;

HeardLog<StageRaceChoice>& raceLog()
{
    static HeardLog<StageRaceChoice> log;
    return log;
}

// What the player says for the window.
constexpr char16_t kRaceWord[] = u"race";

class StageRaceChange final : public StagePart {
public:
    void populate(StageWorld&) override { raceLog().clear(); }

    std::vector<std::u16string> cueWords() const override { return { kRaceWord }; }

    bool answer(StageWorld&, const WirePacket& packet, std::vector<WirePacket>& out) override
    {
        if ((packet[0] == 0x03 || packet[0] == 0xAD) && saysWord(packet, kRaceWord)) {
            // The speech itself is the stage's to say back.
            out.push_back(generalInfoPacket(kRaceChange, { kMale, kHuman }));
            return false;
        }
        if (packet[0] != 0xBF || packet.size() < 5 || be16At(packet, 3) != kRaceChange)
            return false;
        StageRaceChoice choice;
        choice.cancelled = packet.size() < 15;
        if (!choice.cancelled) {
            choice.skinHue = be16At(packet, 5);
            choice.hair = be16At(packet, 7);
            choice.hairHue = be16At(packet, 9);
            choice.facialHair = be16At(packet, 11);
            choice.facialHairHue = be16At(packet, 13);
        }
        raceLog().add(choice);
        return true;
    }
};

} // namespace

std::unique_ptr<StagePart> makeStageRaceChange() { return std::make_unique<StageRaceChange>(); }

std::vector<StageRaceChoice> stageRaceChoices() { return raceLog().entries(); }

} // namespace test
