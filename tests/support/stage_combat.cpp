// The fight's share of the stage. An attack request (0x05) on a figure of
// the stage other than the player is taken as a game server takes it: the
// figure is named the player's combatant (0xAA), and the client hangs the
// combatant's bar under it. Nobody strikes back: the stage keeps no fight.
#include "support/stage_combat.h"

#include "support/stage_world.h"
#include "support/world_packets.h"

namespace test {

namespace {

class StageCombat final : public StagePart {
public:
    bool answer(StageWorld& stage, const WirePacket& packet, std::vector<WirePacket>& out) override
    {
        if (packet[0] != 0x05 || packet.size() < 5)
            return false;
        const uint32_t serial = be32At(packet, 1);
        if (serial != stage.playerSerial() && stage.isFigure(serial))
            out.push_back(combatantPacket(serial));
        return true;
    }
};

} // namespace

std::unique_ptr<StagePart> makeStageCombat() { return std::make_unique<StageCombat>(); }

} // namespace test
