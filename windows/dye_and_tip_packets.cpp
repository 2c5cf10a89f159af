#include "windows/dye_and_tip_packets.h"

#include "core/text_lines.h"
#include "data/config_file.h"
#include "data/config_key_rules.h"
#include "data/config_keys.h"
#include "gump/gump_manager.h"
#include "gump/gump_services.h"
#include "protocol/packet_reader.h"
#include "text/ascii_font.h"
#include "windows/hue_gump.h"
#include "windows/tips_gump.h"
#include "windows/window_services.h"

#include <algorithm>

namespace {

constexpr int32_t kTipFont = 6;
constexpr int32_t kTipWidth = 214;
// A piece is cut where the window's line store ends, so that nothing of it
// is lost there.
constexpr size_t kTipLineLength = TipsGump::kMaxLineLength;
constexpr uint8_t kTipOfTheDay = 0;
constexpr uint8_t kUpdateNotice = 1;

// The number kept as the setting (as "%d"): a server may send the same tip
// or notice again and again, so it is stored only when it changes, and
// written at the next save point rather than with a file replacement per
// packet.
void keepNumber(ConfigKeyKind kind, int32_t& kept, uint32_t number)
{
    const auto value = int32_t(number);
    if (kept == value)
        return;
    kept = value;
    setConfigValueLater(kind, std::to_string(value));
}

} // namespace

void handleHuePicker(const uint8_t* packet)
{
    PacketReader reader(packet);
    const uint32_t serial = reader.u32();
    const uint16_t value = reader.u16();
    const uint16_t graphic = reader.u16();
    if (reader.ok())
        openDyePicker(serial, value, graphic);
}

std::vector<std::string> tipLines(std::string_view text)
{
    std::vector<std::string> lines;
    // A server's text may end its lines with CR, LF or CR LF.
    for (const std::string_view piece : cutAtLineEnds(text)) {
        std::string rest(piece);
        do {
            // The wrap gives the index of the piece's last character, or -1
            // when all of it fits. No line is longer than the window keeps:
            // the wrap looks at one byte more, to find a blank there. A line
            // keeps at least one character, so that a glyph wider than the
            // line still moves on.
            const std::string head = rest.substr(0, kTipLineLength + 1);
            const int32_t last = asciiWrapIndex(kTipFont, head.c_str(), kTipWidth);
            size_t cut = last < 0 ? head.size() : size_t(last) + 1;
            cut = std::min({ std::max<size_t>(cut, 1), rest.size(), kTipLineLength });
            lines.push_back(rest.substr(0, cut));
            rest.erase(0, cut);
            // Only the blank a line broke at is dropped: a word cut for want
            // of one keeps every character.
            if (!rest.empty() && rest.front() == ' ')
                rest.erase(0, 1);
        } while (!rest.empty());
    }
    return lines;
}

void handleTipWindow(const uint8_t* packet)
{
    PacketReader reader(packet);
    const uint8_t type = reader.u8();
    const uint32_t number = reader.u32();
    std::string text = reader.bytes(reader.u16());
    if (!reader.ok())
        return;
    text.resize(std::min(text.size(), text.find('\0')));
    if (type == kUpdateNotice) {
        keepNumber(ConfigKeyKind::CurrentVer, configValues().currentVersion, number);
        return;
    }
    if (type == kTipOfTheDay)
        keepNumber(ConfigKeyKind::LastTip, configValues().lastTip, number);
    // Every other type is a notice, which stands at its own place.
    const bool isTip = type == kTipOfTheDay;
    const GumpScreen& screen = gumpScreen();
    const bool docked = isTip && service<GameSession>().isInWorld() && screen.width >= 800 && screen.height >= 600;
    service<TipsWindows>().openTips(tipLines(text), docked ? 450 : 200, docked ? 500 : 100, docked, isTip);
}
