// The GM chat's share of the stage. A player who says "gm" in the world is
// answered as a shard's game master answers a call: over the messenger
// service linked to the stage, the GM asks for a chat session ("/i"); the
// messenger then carries the chat (stage_messenger.cpp). Without a linked
// messenger nobody hears the call.
#include "support/stage_gm_chat.h"

#include "support/stage_messenger.h"
#include "support/stage_world.h"
#include "support/world_packets.h"

namespace test {

namespace {

// What the player says to have the game master ask for a chat.
constexpr char16_t kGmWord[] = u"gm";

class StageGmChat final : public StagePart {
public:
    std::vector<std::u16string> cueWords() const override { return { kGmWord }; }

    bool answer(StageWorld& stage, const WirePacket& packet, std::vector<WirePacket>&) override
    {
        // The speech itself is the stage's to say back.
        if ((packet[0] == 0x03 || packet[0] == 0xAD) && stage.messenger() && saysWord(packet, kGmWord))
            stage.messenger()->requestGmChat();
        return false;
    }
};

} // namespace

std::unique_ptr<StagePart> makeStageGmChat() { return std::make_unique<StageGmChat>(); }

} // namespace test
