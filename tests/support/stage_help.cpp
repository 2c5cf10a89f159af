// The help request's share of the stage. The menubar's Help button, the
// paperdoll's and the help command send the help request (0x9B); the stage
// answers as a shard does, with its help menu: a server gump (0xB0) that
// says what help there is, each choice a button. The reply (0xB1) names the
// choice: how to play is told in a line, a player stuck is moved to the
// middle of the stage, and a page for a game master brings the page's form,
// a server gump with a line to write the page in (a text entry) and a Send
// button; a page sent is taken. Closing the menu or the form (button 0)
// asks for nothing.
#include "support/stage_help.h"

#include "fixtures/facet_writer.h"
#include "fixtures/server_packet.h"
#include "support/stage_world.h"
#include "support/world_packets.h"

#include <string>
#include <vector>

namespace test {

namespace {

using fixture::ServerPacket;

constexpr uint8_t kHelpRequestId = 0x9B;
constexpr size_t kHelpRequestSize = 258;
constexpr uint8_t kGumpReplyId = 0xB1;
constexpr size_t kGumpReplyButtonAt = 11;
// Where the menu stands: below the menubar, left of the first-time windows.
constexpr uint32_t kMenuX = 60;
constexpr uint32_t kMenuY = 60;

// The menu on the dark frame, a right-pointing arrow before each choice; the
// texts are the gump's lines, in order.
const char kMenuLayout[] = "{resizepic 0 0 3600 320 176}"
                           "{text 20 14 0 0}"
                           "{text 20 40 0 1}"
                           "{button 20 70 5540 5542 1 0 1}{text 54 74 0 2}"
                           "{button 20 102 5540 5542 1 0 2}{text 54 106 0 3}"
                           "{button 20 134 5540 5542 1 0 3}{text 54 138 0 4}";
const char16_t* const kMenuLines[]
    = { u"Help", u"What do you need help with?", u"How do I play?", u"I am stuck", u"Page a game master" };

// The page's form: its title, the line to write in (on a light frame, empty
// at first) and Send.
const char kPageFormLayout[] = "{resizepic 0 0 3600 320 140}"
                               "{text 20 14 0 0}"
                               "{resizepic 18 42 3000 284 30}{textentry 24 47 272 20 0 1 1}"
                               "{button 20 96 5540 5542 1 0 1}{text 54 100 0 2}";
const char16_t* const kPageFormLines[] = { u"Page a game master", u"", u"Send the page" };

template <size_t kLines>
WirePacket serverGumpPacket(
    uint32_t player, uint32_t typeId, const std::string& layout, const char16_t* const (&lines)[kLines])
{
    ServerPacket packet(0xB0);
    packet.u32(player).u32(typeId).u32(kMenuX).u32(kMenuY);
    packet.u16(uint16_t(layout.size() + 1)).text(layout, layout.size() + 1);
    packet.u16(uint16_t(kLines));
    for (const char16_t* line : lines) {
        const std::u16string text = line;
        packet.u16(uint16_t(text.size()));
        for (char16_t unit : text)
            packet.u16(uint16_t(unit));
    }
    return packet.bytes();
}

class StageHelp final : public StagePart {
public:
    bool answer(StageWorld& stage, const WirePacket& packet, std::vector<WirePacket>& out) override
    {
        if (packet[0] == kHelpRequestId) {
            if (packet.size() == kHelpRequestSize)
                out.push_back(serverGumpPacket(stage.playerSerial(), kStageHelpGump, kMenuLayout, kMenuLines));
            return true;
        }
        if (packet[0] != kGumpReplyId || packet.size() < kGumpReplyButtonAt + 4)
            return false;
        const uint32_t typeId = be32At(packet, 7);
        if (typeId == kStageHelpPageForm) {
            if (be32At(packet, kGumpReplyButtonAt) == kStageHelpPageSend)
                out.push_back(systemLinePacket(kStageHelpPageLine));
            return true;
        }
        if (typeId != kStageHelpGump)
            return false;
        switch (be32At(packet, kGumpReplyButtonAt)) {
        case kStageHelpHowToPlay:
            out.push_back(systemLinePacket(kStageHelpHowToPlayLine));
            break;
        case kStageHelpStuck:
            stage.placePlayer(fixture::kSampleCentreX, fixture::kSampleCentreY, out);
            out.push_back(systemLinePacket(kStageHelpStuckLine));
            break;
        case kStageHelpPage:
            out.push_back(serverGumpPacket(stage.playerSerial(), kStageHelpPageForm, kPageFormLayout, kPageFormLines));
            break;
        default:
            break;
        }
        return true;
    }
};

} // namespace

std::unique_ptr<StagePart> makeStageHelp() { return std::make_unique<StageHelp>(); }

} // namespace test
