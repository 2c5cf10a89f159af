#include "support/hostile_texts.h"

#include "gump/gump.h"
#include "gump/gump_manager.h"
#include "world/object_manager.h"

namespace test {

// The support files are compiled together: the helpers keep to a namespace
// of their own.
namespace texts {
namespace {

constexpr uint32_t kFirstSpeaker = 0x00C00000;
constexpr uint16_t kHumanBody = 400;
// The speakers stand on the 31 x 31 tiles round the player, as many to a
// tile as the world lets mobiles share one.
constexpr int32_t kReach = 15;
constexpr uint32_t kLinesEach = 3;
// About 210 characters: the width of a text wraps them into several lines.
constexpr size_t kLineLength = 210;

enum class Kind { Speak, Delete };

struct Family {
    std::string name;
    Kind kind;
};

const std::vector<Family>& families()
{
    static const std::vector<Family> table {
        { "0xAE speakers", Kind::Speak },
        { "0xAE speakers gone", Kind::Delete },
    };
    return table;
}

std::u16string lineOf(uint32_t speaker, uint32_t line)
{
    std::string text = "Speaker " + std::to_string(speaker) + " says line " + std::to_string(line) + ":";
    while (text.size() < kLineLength)
        text += " lorem ipsum";
    text.resize(kLineLength);
    return std::u16string(text.begin(), text.end());
}

} // namespace
} // namespace texts

const std::vector<std::string>& textFloodFamilies()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const texts::Family& family : texts::families())
            out.push_back(family.name);
        return out;
    }();
    return names;
}

uint32_t textFloodParts(size_t family, uint32_t scale)
{
    // The mobiles, then each round of lines; the deletions in one.
    return texts::families()[family].kind == texts::Kind::Delete ? 1 : 1 + texts::kLinesEach * scale;
}

std::vector<WirePacket> textFloodPart(size_t family, uint32_t part, uint16_t x, uint16_t y)
{
    const uint32_t speakers = uint32_t(kMaxMobiles);
    std::vector<WirePacket> out;
    if (texts::families()[family].kind == texts::Kind::Delete) {
        for (uint32_t n = 0; n < speakers; ++n)
            out.push_back(deleteObjectPacket(texts::kFirstSpeaker + n));
        return out;
    }
    if (part == 0) {
        const uint32_t side = 2 * texts::kReach + 1;
        for (uint32_t n = 0; n < speakers; ++n) {
            const uint32_t tile = n % (side * side);
            out.push_back(mobileIncomingPacket(texts::kFirstSpeaker + n, texts::kHumanBody,
                uint16_t(x - texts::kReach + int32_t(tile % side)),
                uint16_t(y - texts::kReach + int32_t(tile / side)), 0, uint8_t(n % 8), 1, {}));
        }
        return out;
    }
    for (uint32_t n = 0; n < speakers; ++n)
        out.push_back(unicodeSpeechPacket(texts::kFirstSpeaker + n, texts::kHumanBody, 0, uint16_t(2 + n % 1000), 3,
            "Speaker", texts::lineOf(n, part - 1)));
    return out;
}

bool textFloodSettles(size_t family) { return texts::families()[family].kind == texts::Kind::Speak; }

int32_t overheadTextWindows()
{
    int32_t count = 0;
    for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next())
        count += gump->is(GumpKind::OverheadText) ? 1 : 0;
    return count;
}

} // namespace test
