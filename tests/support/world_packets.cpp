/*
 * Builds the exact bytes of server packets for the tests, each builder writing its fields in wire
 * order through ServerPacket's chained writers and returning the finished bytes. Packets whose
 * layouts overlap share code: the effect packets start with effectFields, the two status-flag
 * packets go through statusFlags, and the extended update reuses the moving-mobile builder.
 * worldTourPackets chains many of the builders into one ordered sequence in which later packets
 * refer to objects that earlier ones create. spokenText and saysWord read text back out of speech
 * packets with ids 0x03 and 0xAD. The two tile-data patches rebuild a whole group of 32 records
 * with only one record changed.
 */
#include "support/world_packets.h"

#include "fixtures/server_packet.h"
#include "world/tile_data.h"

#include <algorithm>

namespace test {

namespace {

using fixture::ServerPacket;

// Shorthand for the fixed-length constructor form; the builders that write a list, text or
// optional fields use the one-argument constructor instead.
ServerPacket fixed(uint8_t id) { return ServerPacket(id, ServerPacket::Length::Fixed); }

// The 27 bytes every effect packet starts with: from and to the same place,
// speed 10, duration 20, none of the flags.
void effectFields(ServerPacket& packet, uint8_t type, uint32_t source, uint32_t target, uint16_t graphic,
    uint16_t x, uint16_t y, int8_t z, uint8_t duration)
{
    // Source, target and graphic are written before the position, which is written twice so the
    // effect starts and ends on the same spot: 1+4+4+2 plus 2×(2+2+1) plus 6 gives the 27 bytes.
    packet.u8(type).u32(source).u32(target).u16(graphic);
    packet.u16(x).u16(y).u8(uint8_t(z)).u16(x).u16(y).u8(uint8_t(z));
    // Speed, the caller's duration, then four zero flag bytes.
    packet.u8(10).u8(duration).u8(0).u8(0).u8(0).u8(0);
}

// Shared by the replace (0x16) and change (0x17) packets, which differ only in their id: a serial,
// a 16-bit entry count, then a 16-bit key and an 8-bit value for each entry.
WirePacket statusFlags(uint8_t id, uint32_t serial, const std::vector<StatusFlagEntry>& entries)
{
    ServerPacket packet(id);
    packet.u32(serial).u16(uint16_t(entries.size()));
    for (const StatusFlagEntry& entry : entries)
        packet.u16(entry.key).u8(entry.value);
    return packet.bytes();
}

} // namespace

WirePacket loginConfirmPacket(uint32_t serial, uint16_t body, uint16_t x, uint16_t y, int16_t z, uint8_t direction,
    uint16_t mapWidth, uint16_t mapHeight)
{
    // A negative z goes out in two's complement through the uint16_t cast, so z = -5 is written as
    // 0xFFFB; six zero bytes close the packet.
    return fixed(0x1B)
        .u32(serial)
        .u32(0)
        .u16(body)
        .u16(x)
        .u16(y)
        .u16(uint16_t(z))
        .u8(direction)
        .u8(0) // map region
        .u32(0)
        .u16(0) // map area: left, top, width, height
        .u16(0)
        .u16(mapWidth)
        .u16(mapHeight)
        .fill(6, 0)
        .bytes();
}

WirePacket worldItemPacket(uint32_t serial, uint16_t graphic, uint16_t amount, uint16_t x, uint16_t y, int8_t z,
    uint16_t hue, uint8_t flags)
{
    ServerPacket packet(0x1A);
    // The serial always goes out with its top bit set, and the amount is always written.
    packet.u32(serial | 0x80000000).u16(graphic).u16(amount).u16(x);
    // The top two bits of y mark which optional fields follow: 0x8000 a hue and 0x4000 a flags
    // byte. y must therefore stay below 0x4000, or its own bits would read as these markers.
    packet.u16(uint16_t(y | (hue ? 0x8000 : 0) | (flags ? 0x4000 : 0))).u8(uint8_t(z));
    // A hue or flags value of zero is left out rather than written, matching its cleared marker
    // bit.
    if (hue)
        packet.u16(hue);
    if (flags)
        packet.u8(flags);
    return packet.bytes();
}

WirePacket mobileIncomingPacket(uint32_t serial, uint16_t body, uint16_t x, uint16_t y, int8_t z, uint8_t direction,
    uint8_t notoriety, const std::vector<WornEntry>& worn)
{
    ServerPacket packet(0x78);
    packet.u32(serial).u16(body).u16(x).u16(y).u8(uint8_t(z)).u8(direction).u16(0).u8(0).u8(notoriety);
    // Each worn item's graphic carries its top bit only when a hue follows, so graphic 0x1517 with
    // hue 0x0021 is written as 0x9517 followed by 0x0021.
    for (const WornEntry& entry : worn) {
        packet.u32(entry.serial).u16(uint16_t(entry.graphic | (entry.hue ? 0x8000 : 0))).u8(entry.layer);
        if (entry.hue)
            packet.u16(entry.hue);
    }
    // A zero serial closes the worn list.
    packet.u32(0);
    return packet.bytes();
}

WirePacket mobileMovingPacket(uint32_t serial, uint16_t body, uint16_t x, uint16_t y, int8_t z, uint8_t direction,
    uint8_t notoriety)
{
    // The short form writes zero for hue and flags.
    return mobileMovingPacket(serial, body, x, y, z, direction, 0, 0, notoriety);
}

WirePacket mobileMovingPacket(uint32_t serial, uint16_t body, uint16_t x, uint16_t y, int8_t z, uint8_t direction,
    uint16_t hue, uint8_t flags, uint8_t notoriety)
{
    return fixed(0x77)
        .u32(serial)
        .u16(body)
        .u16(x)
        .u16(y)
        .u8(uint8_t(z))
        .u8(direction)
        .u16(hue)
        .u8(flags)
        .u8(notoriety)
        .bytes();
}

WirePacket playerUpdatePacket(uint32_t serial, uint16_t body, uint16_t hue, uint8_t flags, uint16_t x, uint16_t y,
    uint8_t direction, int8_t z)
{
    return fixed(0x20)
        .u32(serial)
        .u16(body)
        .u8(0)
        .u16(hue)
        .u8(flags)
        .u16(x)
        .u16(y)
        .u16(0)
        .u8(direction)
        .u8(uint8_t(z))
        .bytes();
}

// The byte after the graphic is always 1.
WirePacket wornItemPacket(uint32_t item, uint16_t graphic, uint8_t layer, uint32_t wearer, uint16_t hue)
{
    return fixed(0x2E).u32(item).u16(graphic).u8(1).u8(layer).u32(wearer).u16(hue).bytes();
}

WirePacket deleteObjectPacket(uint32_t serial) { return fixed(0x1D).u32(serial).bytes(); }

WirePacket containerContentsPacket(uint32_t container, const std::vector<ContentEntry>& entries)
{
    ServerPacket packet(0x3C);
    packet.u16(uint16_t(entries.size()));
    for (const ContentEntry& entry : entries)
        packet.u32(entry.serial).u16(entry.graphic).u8(0).u16(entry.amount).u16(entry.x).u16(entry.y).u32(container).u16(0);
    return packet.bytes();
}

WirePacket containerItemPacket(uint32_t container, const ContentEntry& entry, uint16_t hue)
{
    return fixed(0x25)
        .u32(entry.serial)
        .u16(entry.graphic)
        .u8(0)
        .u16(entry.amount)
        .u16(entry.x)
        .u16(entry.y)
        .u32(container)
        .u16(hue)
        .bytes();
}

WirePacket openContainerPacket(uint32_t serial, uint16_t gump) { return fixed(0x24).u32(serial).u16(gump).bytes(); }

WirePacket statusPacket(
    uint32_t serial, const std::string& name, uint16_t hits, uint16_t maxHits, uint16_t strength, bool canRename)
{
    ServerPacket packet(0x11);
    // The byte after the rename flag is 1; the fields after strength are constants the tests do
    // not vary.
    packet.u32(serial).text(name, 30).u16(hits).u16(maxHits).u8(canRename ? 1 : 0).u8(1);
    packet.u8(0).u16(strength).u16(10).u16(10).u16(50).u16(50).u16(20).u16(20).u32(0).u16(0).u16(0);
    return packet.bytes();
}

WirePacket hitsPacket(uint32_t serial, uint16_t hits, uint16_t maxHits)
{
    // On the wire the maximum comes before the current value, the reverse of the parameter order;
    // manaPacket, staminaPacket and mobileAttributesPacket keep the same rule.
    return fixed(0xA1).u32(serial).u16(maxHits).u16(hits).bytes();
}

WirePacket statusFlagsReplacePacket(uint32_t serial, const std::vector<StatusFlagEntry>& entries)
{
    return statusFlags(0x16, serial, entries);
}

WirePacket statusFlagsChangePacket(uint32_t serial, const std::vector<StatusFlagEntry>& entries)
{
    return statusFlags(0x17, serial, entries);
}

WirePacket mobileNamePacket(uint32_t serial, const std::string& name)
{
    ServerPacket packet(0x98);
    packet.u32(serial).text(name, 30);
    return packet.bytes();
}

WirePacket generalInfoPacket(uint16_t subCommand, const std::vector<uint8_t>& fields)
{
    ServerPacket packet(0xBF);
    // The fields are appended exactly as given, after the 16-bit sub-command.
    packet.u16(subCommand).bytes(fields);
    return packet.bytes();
}

WirePacket stepKeysPacket(const uint32_t (&keys)[5])
{
    ServerPacket packet(0xBF);
    // Sub-command 1 of 0xBF, followed by the five keys in array order.
    packet.u16(0x01);
    for (uint32_t key : keys)
        packet.u32(key);
    return packet.bytes();
}

WirePacket pickUpRejectPacket(uint8_t reason) { return fixed(0x27).u8(reason).bytes(); }

// Both carry nothing the client reads: 0x28 four bytes, 0x29 none.
WirePacket dropRejectClearPacket() { return fixed(0x28).u32(0).bytes(); }

WirePacket dropAcceptedPacket() { return fixed(0x29).bytes(); }

WirePacket deathScreenPacket(uint8_t action) { return fixed(0x2C).u8(action).bytes(); }

WirePacket swingPacket(uint32_t attacker, uint32_t defender)
{
    return fixed(0x2F).u8(0).u32(attacker).u32(defender).bytes();
}

WirePacket animationPacket(uint32_t serial, uint16_t action, uint16_t frameCount, uint16_t repeatCount,
    bool reverse, bool repeat, uint8_t delay)
{
    return fixed(0x6E)
        .u32(serial)
        .u16(action)
        .u16(frameCount)
        .u16(repeatCount)
        .u8(reverse ? 1 : 0)
        .u8(repeat ? 1 : 0)
        .u8(delay)
        .bytes();
}

WirePacket deathAnimationPacket(uint32_t serial, uint32_t corpse, uint32_t fall)
{
    return fixed(0xAF).u32(serial).u32(corpse).u32(fall).bytes();
}

WirePacket followPacket(uint32_t follower, uint32_t followed)
{
    return fixed(0x15).u32(follower).u32(followed).bytes();
}

WirePacket pathfindPacket(uint16_t x, uint16_t y, int16_t z)
{
    return fixed(0x38).u16(x).u16(y).u16(uint16_t(z)).bytes();
}

WirePacket sequencePacket(uint8_t value) { return fixed(0x7B).u8(value).bytes(); }

WirePacket damagePacket(uint32_t serial, uint16_t amount) { return fixed(0x0B).u32(serial).u16(amount).bytes(); }

WirePacket combatantPacket(uint32_t serial) { return fixed(0xAA).u32(serial).bytes(); }

WirePacket graphicalEffectPacket(uint8_t type, uint32_t source, uint32_t target, uint16_t graphic, uint16_t x,
    uint16_t y, int8_t z, uint8_t duration)
{
    ServerPacket packet = fixed(0x70);
    effectFields(packet, type, source, target, graphic, x, y, z, duration);
    return packet.bytes();
}

WirePacket longFlightPacket(uint16_t graphic, uint16_t x, uint16_t y)
{
    ServerPacket packet = fixed(0x70);
    // No source or target object, only two positions.
    packet.u8(0).u32(0).u32(0).u16(graphic);
    // The start lies 400 tiles west and 400 north of the end, computed in 16 bits, so an x below
    // 400 wraps: x = 100 gives 100 − 400 = −300, written as 65236.
    packet.u16(uint16_t(x - 400)).u16(uint16_t(y - 400)).u8(0).u16(x).u16(y).u8(0);
    // Speed and duration are zero and the first of the four flag bytes is 1.
    packet.u8(0).u8(0).u8(1).u8(0).u8(0).u8(0);
    return packet.bytes();
}

WirePacket huedEffectPacket(uint8_t type, uint32_t source, uint32_t target, uint16_t graphic, uint16_t x,
    uint16_t y, int8_t z, uint32_t hue, uint32_t renderMode, uint8_t duration)
{
    ServerPacket packet = fixed(0xC0);
    effectFields(packet, type, source, target, graphic, x, y, z, duration);
    // The hued form is the plain effect layout with hue and render mode appended.
    return packet.u32(hue).u32(renderMode).bytes();
}

WirePacket particleEffectPacket(uint8_t type, uint32_t source, uint32_t target, uint16_t graphic, uint16_t x,
    uint16_t y, int8_t z, uint32_t hue, uint32_t renderMode, uint8_t duration)
{
    ServerPacket packet = fixed(0xC7);
    effectFields(packet, type, source, target, graphic, x, y, z, duration);
    packet.u32(hue).u32(renderMode);
    // The particle fields: effect number, explosion effect and sound, the
    // layer and two more.
    return packet.u16(0x0BB8).u16(0).u16(0).u32(0).u8(0).u8(0).u8(0).bytes();
}

WirePacket soundPacket(uint8_t mode, uint16_t id, uint16_t x, uint16_t y, int16_t z)
{
    // z goes out as two's complement through the cast; the word after the sound id is zero.
    return fixed(0x54).u8(mode).u16(id).u16(0).u16(x).u16(y).u16(uint16_t(z)).bytes();
}

WirePacket musicPacket(uint16_t word) { return fixed(0x6D).u16(word).bytes(); }

WirePacket overallLightPacket(uint8_t level) { return fixed(0x4F).u8(level).bytes(); }

WirePacket personalLightPacket(uint32_t serial, uint8_t level) { return fixed(0x4E).u32(serial).u8(level).bytes(); }

WirePacket weatherPacket(uint8_t type, uint8_t count) { return fixed(0x65).u8(type).u8(count).u8(0).bytes(); }

WirePacket gameTimePacket(uint8_t hour, uint8_t minute, uint8_t second)
{
    return fixed(0x5B).u8(hour).u8(minute).u8(second).bytes();
}

WirePacket seasonPacket(uint8_t season, uint8_t override) { return fixed(0xBC).u8(season).u8(override).bytes(); }

WirePacket walkAcceptedPacket(uint8_t sequence, uint8_t notoriety)
{
    return fixed(0x22).u8(sequence).u8(notoriety).bytes();
}

WirePacket walkRefusedPacket(uint8_t sequence, uint16_t x, uint16_t y, uint8_t direction, int8_t z)
{
    return fixed(0x21).u8(sequence).u16(x).u16(y).u8(direction).u8(uint8_t(z)).bytes();
}

WirePacket asciiSpeechPacket(uint32_t serial, uint16_t body, uint8_t type, uint16_t hue, uint16_t font,
    const std::string& name, const std::string& text)
{
    ServerPacket packet(0x1C);
    // The name takes 30 bytes, and the text is given one byte more than its own length.
    packet.u32(serial).u16(body).u8(type).u16(hue).u16(font).text(name, 30).text(text, text.size() + 1);
    return packet.bytes();
}

WirePacket systemLinePacket(const std::string& text)
{
    constexpr uint16_t kSystemHue = 0x3B2;
    constexpr uint16_t kSystemFont = 3;
    // Sent from serial 0xFFFFFFFF and body 0xFFFF, with speech type 0, under the name "System".
    return asciiSpeechPacket(0xFFFFFFFF, 0xFFFF, 0, kSystemHue, kSystemFont, "System", text);
}

WirePacket unicodeSpeechPacket(uint32_t serial, uint16_t body, uint8_t type, uint16_t hue, uint16_t font,
    const std::string& name, const std::u16string& text, const std::string& language)
{
    ServerPacket packet(0xAE);
    // A 4-byte language field sits between the font and the name.
    packet.u32(serial).u16(body).u8(type).u16(hue).u16(font).text(language, 4).text(name, 30).unicode(text);
    return packet.bytes();
}

// Matches whole words only, where a word is a run of ASCII letters and digits. Case is ignored for
// A–Z alone, and any other unit breaks a word. Example: in "Hello, guards!" the runs are "Hello"
// and "guards", so the word u"GUARDS" matches while u"guard" does not.
bool saysWord(const WirePacket& packet, std::u16string_view word)
{
    const auto lower = [](char16_t unit) { return unit >= u'A' && unit <= u'Z' ? char16_t(unit - u'A' + u'a') : unit; };
    const auto isLetter
        = [&](char16_t unit) { return (lower(unit) >= u'a' && lower(unit) <= u'z') || (unit >= u'0' && unit <= u'9'); };
    const std::u16string text = spokenText(packet);
    size_t at = 0;
    while (at < text.size()) {
        // Skip to the start of the next run.
        while (at < text.size() && !isLetter(text[at]))
            ++at;
        size_t end = at;
        while (end < text.size() && isLetter(text[end]))
            ++end;
        // The lengths must agree before the units are compared, so a word never matches just the
        // start of a longer run.
        if (end - at == word.size()
            && std::equal(word.begin(), word.end(), text.begin() + std::ptrdiff_t(at),
                [&](char16_t wanted, char16_t said) { return lower(wanted) == lower(said); }))
            return true;
        // Continue after this run; because the run is never empty here, the loop always moves
        // forward.
        at = end;
    }
    return false;
}

// Returns an empty string for any packet that is neither id 0x03 nor id 0xAD, or is too short to
// hold text.
std::u16string spokenText(const WirePacket& packet)
{
    std::u16string text;
    // In a 0x03 packet the text begins at byte 8, one byte per character, and ends at a zero byte
    // or at the end of the packet.
    if (packet.size() > 8 && packet[0] == 0x03) {
        for (size_t at = 8; at < packet.size() && packet[at]; ++at)
            text.push_back(char16_t(packet[at]));
        return text;
    }
    constexpr size_t kTextAt = 12;
    if (packet.size() <= kTextAt || packet[0] != 0xAD)
        return text;
    // If neither of the top two bits of byte 3 is set, the text is big-endian UTF-16 starting at
    // byte 12 and ends at a zero pair.
    if (!(packet[3] & 0xC0)) {
        for (size_t at = kTextAt; at + 1 < packet.size() && (packet[at] || packet[at + 1]); at += 2)
            text.push_back(char16_t(packet[at] << 8 | packet[at + 1]));
        return text;
    }
    // Keyword-coded: a 12-bit count and as many 12-bit keywords, packed into
    // whole bytes, then the text in UTF-8.
    if (packet.size() < kTextAt + 2)
        return text;
    // The count is the first 12 bits: all of byte 12 and the high nibble of byte 13.
    const size_t count = size_t(packet[kTextAt]) << 4 | packet[kTextAt + 1] >> 4;
    // Skips the count and the keywords together, 12 × (count + 1) bits rounded up to whole bytes:
    // with a count of 2 that is 36 bits, or 5 bytes, so the text starts at byte 17.
    size_t at = kTextAt + (12 * (count + 1) + 7) / 8;
    while (at < packet.size() && packet[at]) {
        const uint8_t lead = packet[at];
        // The lead byte decides how many continuation bytes follow: two from 0xE0 up, one from
        // 0xC0 up, otherwise none.
        const size_t extra = lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
        // A sequence that would run past the end of the packet stops decoding and keeps what has
        // been read so far.
        if (at + extra >= packet.size())
            break;
        char16_t unit = extra == 2 ? char16_t(lead & 0x0F) : extra == 1 ? char16_t(lead & 0x1F) : char16_t(lead);
        // Each continuation byte adds its low six bits: 0xC3 0xA9 gives (0x03 << 6) | 0x29 = 0xE9.
        for (size_t i = 1; i <= extra; ++i)
            unit = char16_t(unit << 6 | (packet[at + i] & 0x3F));
        text.push_back(unit);
        at += extra + 1;
    }
    return text;
}

WirePacket openPaperdollPacket(uint32_t serial, const std::string& title, uint8_t flags)
{
    // The title takes 60 bytes and is followed by the flags byte.
    return fixed(0x88).u32(serial).text(title, 60).u8(flags).bytes();
}

WirePacket newSubserverPacket(uint8_t region, uint16_t left, uint16_t top, uint16_t width, uint16_t height)
{
    // The position the packet starts with is not read.
    return fixed(0x76).u16(0).u16(0).u16(0).u8(region).u16(left).u16(top).u16(width).u16(height).bytes();
}

WirePacket mobileUpdateExtendedPacket(uint32_t serial, uint16_t body, uint16_t x, uint16_t y, int8_t z,
    uint8_t direction, uint8_t flags, uint8_t notoriety)
{
    // The moving-mobile fields, then eight bytes the client reads and drops.
    WirePacket packet = mobileMovingPacket(serial, body, x, y, z, direction, 0, flags, notoriety);
    // The moving-mobile bytes are reused as they are, with only byte 0, the id, replaced.
    packet[0] = 0xD2;
    // The eight trailing bytes are appended after every other field.
    packet.insert(packet.end(), 8, 0);
    return packet;
}

WirePacket mobileIncomingExtendedPacket(uint32_t serial, uint16_t body, uint16_t x, uint16_t y, int8_t z,
    uint8_t direction, uint8_t notoriety, const std::vector<WornEntry>& worn)
{
    ServerPacket packet(0xD3);
    // The same opening fields as the 0x78 packet.
    packet.u32(serial).u16(body).u16(x).u16(y).u8(uint8_t(z)).u8(direction).u16(0).u8(0).u8(notoriety);
    // Three zero words come before the worn list, the only difference from the 0x78 layout.
    packet.u16(0).u16(0).u16(0);
    for (const WornEntry& entry : worn) {
        packet.u32(entry.serial).u16(uint16_t(entry.graphic | (entry.hue ? 0x8000 : 0))).u8(entry.layer);
        if (entry.hue)
            packet.u16(entry.hue);
    }
    packet.u32(0);
    return packet.bytes();
}

WirePacket semiVisiblePacket(uint32_t serial, uint8_t flag) { return fixed(0xC4).u32(serial).u8(flag).bytes(); }

WirePacket groupNoticePacket(uint32_t first, uint32_t second) { return fixed(0x39).u32(first).u32(second).bytes(); }

WirePacket movePlayerPacket(uint8_t direction) { return fixed(0x97).u8(direction).bytes(); }

WirePacket corpseEquipmentPacket(uint32_t corpse, const std::vector<CorpseLayerEntry>& entries)
{
    ServerPacket packet(0x89);
    packet.u32(corpse);
    // Each entry is a layer followed by a serial; a zero layer byte closes the list.
    for (const CorpseLayerEntry& entry : entries)
        packet.u8(entry.layer).u32(entry.serial);
    packet.u8(0);
    return packet.bytes();
}

WirePacket courseMapPacket(uint32_t serial, uint16_t art, const std::array<uint16_t, 6>& area)
{
    ServerPacket packet = fixed(0x90);
    packet.u32(serial).u16(art);
    // The six area words go out in the order the array holds them.
    for (uint16_t value : area)
        packet.u16(value);
    return packet.bytes();
}

WirePacket dragAnimationPacket(uint16_t graphic, uint32_t source, uint16_t sourceX, uint16_t sourceY, int8_t sourceZ,
    uint32_t target, uint16_t targetX, uint16_t targetY, int8_t targetZ)
{
    // No graphic offset; the two words after it (the amount among them) are
    // not read.
    return fixed(0x23)
        .u16(graphic)
        .u8(0)
        .u16(0)
        .u16(1)
        .u32(source)
        .u16(sourceX)
        .u16(sourceY)
        .u8(uint8_t(sourceZ))
        .u32(target)
        .u16(targetX)
        .u16(targetY)
        .u8(uint8_t(targetZ))
        .bytes();
}

WirePacket mobileAttributesPacket(uint32_t serial, uint16_t hits, uint16_t maxHits, uint16_t mana, uint16_t maxMana,
    uint16_t stamina, uint16_t maxStamina)
{
    // For each pair the maximum comes first: hits, then mana, then stamina.
    return fixed(0x2D).u32(serial).u16(maxHits).u16(hits).u16(maxMana).u16(mana).u16(maxStamina).u16(stamina).bytes();
}

WirePacket manaPacket(uint32_t serial, uint16_t mana, uint16_t maxMana)
{
    return fixed(0xA2).u32(serial).u16(maxMana).u16(mana).bytes();
}

WirePacket staminaPacket(uint32_t serial, uint16_t stamina, uint16_t maxStamina)
{
    return fixed(0xA3).u32(serial).u16(maxStamina).u16(stamina).bytes();
}

WirePacket attackAcceptedPacket(uint32_t serial) { return fixed(0x30).u32(serial).bytes(); }

WirePacket attackEndedPacket(uint32_t serial)
{
    ServerPacket packet(0x31);
    // A zero byte follows the serial.
    packet.u32(serial).u8(0);
    return packet.bytes();
}

WirePacket warModePacket(uint8_t war, uint8_t style, uint8_t valueA, uint8_t valueB)
{
    return fixed(0x72).u8(war).u8(style).u8(valueA).u8(valueB).bytes();
}

// Builds a fixed sequence around the player's tile, with objects placed at small offsets from (x,
// y). Every packet that refers to an object comes after the packet that creates it: the pack's
// contents after the mobile wearing it, the corpse's equipment after the corpse item, the course
// map after the map item.
std::vector<WirePacket> worldTourPackets(uint32_t player, uint16_t x, uint16_t y)
{
    constexpr uint16_t kShirt = 0x1517;
    constexpr uint16_t kBackpack = 0x0E75;
    constexpr uint16_t kHumanBody = 400;
    constexpr uint8_t kShirtLayer = 5;
    constexpr uint8_t kCloakLayer = 20;
    // The server's walk acts on every 19th request only.
    constexpr int kPathfindRun = 19;
    std::vector<WirePacket> tour {
        // The objects first, then what names them.
        worldItemPacket(kTourItem, kShirt, 3, uint16_t(x + 1), y, 0, 0x0021),
        mobileIncomingPacket(kTourMobile, kHumanBody, uint16_t(x + 2), uint16_t(y + 1), 0, 2, 3,
            { { kTourPack, kBackpack, 21, 0 } }),
        mobileIncomingPacket(kTourVictim, kHumanBody, uint16_t(x + 1), uint16_t(y + 2), 0, 4, 6, {}),
        containerContentsPacket(kTourPack, { { kTourContent, kShirt, 1, 40, 50 } }),
        containerItemPacket(kTourPack, { kTourAdded, kShirt, 2, 60, 70 }, 0x0022),
        wornItemPacket(kTourWorn, kShirt, kShirtLayer, kTourMobile, 0x0023),
        statusPacket(kTourMobile, "Visitor", 30, 60, 80),
        hitsPacket(kTourMobile, 25, 60),
        statusFlagsReplacePacket(kTourMobile, { { 1, 1 }, { 3, 4 } }),
        statusFlagsChangePacket(kTourMobile, { { 1, 0 }, { 5, 9 } }),
        mobileMovingPacket(kTourMobile, kHumanBody, uint16_t(x + 3), uint16_t(y + 1), 0, 2, 5),
        playerUpdatePacket(player, kHumanBody, 0x0024, 0, x, y, 3, 0),
        mobileNamePacket(kTourMobile, "Visitor"),
        // The sub-server's area, a guest in the extended forms with its
        // vital values, and what a few packets say about known objects.
        newSubserverPacket(0, 0, 0, kTourAreaWidth, kTourAreaHeight),
        mobileIncomingExtendedPacket(kTourGuest, kHumanBody, uint16_t(x - 1), uint16_t(y + 1), 0, 2, 2,
            { { kTourGuestCloak, kShirt, kCloakLayer, 0x0031 } }),
        mobileUpdateExtendedPacket(kTourGuest, kHumanBody, uint16_t(x - 1), uint16_t(y + 2), 0, 4, 0, 4),
        mobileAttributesPacket(kTourGuest, 11, 12, 13, 14, 15, 16),
        manaPacket(kTourGuest, 7, 14),
        staminaPacket(kTourGuest, 8, 16),
        semiVisiblePacket(kTourGuest, 1),
        groupNoticePacket(player, kTourGuest),
        worldItemPacket(kTourCorpse, kTourCorpseGraphic, kHumanBody, uint16_t(x + 2), uint16_t(y + 2), 0, 0),
        corpseEquipmentPacket(kTourCorpse, { { kShirtLayer, kTourWorn } }),
        worldItemPacket(kTourMap, kTourMapGraphic, 1, x, uint16_t(y + 1), 0, 0),
        courseMapPacket(kTourMap, kTourMapArt, kTourMapArea),
        dragAnimationPacket(kShirt, 0, uint16_t(x + 1), y, 0, kTourGuest, 0, 0, 0),
        stepKeysPacket({ 101, 102, 103, 104, 105 }),
        combatantPacket(kTourMobile),
        swingPacket(player, kTourMobile),
        damagePacket(kTourMobile, 5),
        animationPacket(kTourMobile, 12, 5, 1, false, false, 1),
        deathAnimationPacket(kTourVictim, 0, 0),
        // A new season loads the world around the player again and with it
        // the walking state: what follows keeps its effect.
        seasonPacket(3, 0),
        followPacket(player, kTourMobile),
    };
    // A run of kPathfindRun identical requests to the player's own tile, placed after the season
    // change and the follow.
    for (int i = 0; i < kPathfindRun; ++i)
        tour.push_back(pathfindPacket(x, y, 0));
    const std::vector<WirePacket> rest {
        // After the season, whose reset puts the light levels back to 0.
        overallLightPacket(5),
        attackAcceptedPacket(kTourGuest),
        attackEndedPacket(kTourGuest),
        warModePacket(1, 2, 3, 4),
        // A turn to the south, which the server takes as done; after the
        // season, whose reset empties the walking queue it goes into.
        movePlayerPacket(4),
        graphicalEffectPacket(2, 0, 0, 0x3728, x, y, 0),
        huedEffectPacket(2, 0, 0, 0x36B0, x, y, 0, 0x0025, 2),
        // An effect and a sound recorded, played back when the sequence ends.
        sequencePacket(0),
        huedEffectPacket(2, 0, 0, 0x36B0, x, y, 0, 0x0027, 4),
        soundPacket(1, 0x0042, x, y, 0),
        sequencePacket(1),
        particleEffectPacket(2, 0, 0, 0x376A, x, y, 0, 0x0026, 3),
        soundPacket(1, 0x0041, x, y, 0),
        musicPacket(0x0009),
        personalLightPacket(player, 4),
        weatherPacket(0, 10),
        pickUpRejectPacket(1),
        dropRejectClearPacket(),
        dropAcceptedPacket(),
        deathScreenPacket(0),
        // Last: the end test waits for the time.
        gameTimePacket(6, 15, 0),
    };
    // The rest is appended after the pathfinding run, so the game-time packet stays last.
    tour.insert(tour.end(), rest.begin(), rest.end());
    return tour;
}

WirePacket lightSourceTilePatch(uint16_t graphic)
{
    // The lambda captures nothing, so it converts to the function pointer that the other overload
    // takes; records come from the loaded tile data.
    return lightSourceTilePatch(graphic, [](int32_t tile) { return tileData().item(tile); });
}

// Rebuilds the whole group of 32 item records that contains graphic. Tests can supply the records
// through itemTile.
WirePacket lightSourceTilePatch(uint16_t graphic, TileDataItem (*itemTile)(int32_t))
{
    // Rounds down to the group's first tile: graphic 0x0A15 (2581) gives 2581 / 32 = 80, so first
    // = 2560 and the group number is TileData::kFirstItemGroup + 80.
    const int32_t first = graphic / 32 * 32;
    ServerPacket packet(0x41);
    // The group number is written before a zero word.
    packet.u32(uint32_t(TileData::kFirstItemGroup + graphic / 32)).u32(0);
    for (int32_t tile = first; tile < first + 32; ++tile) {
        const TileDataItem record = itemTile(tile);
        // Only the requested tile gains kTileLightSource; the other 31 records are written back
        // with their flags unchanged.
        packet.u32(tile == graphic ? record.flags | kTileLightSource : record.flags)
            .u8(record.weight)
            .u8(record.quality)
            .u32(record.extra6)
            .u16(record.animationId)
            .u16(record.extra12)
            .u16(record.tileExtra)
            .u8(record.height)
            .bytes(std::vector<uint8_t>(record.name.begin(), record.name.end()));
    }
    return packet.bytes();
}

// Land groups are numbered from zero without an offset: landId 100 gives group 3, covering tiles
// 96 to 127.
WirePacket landTexturePatch(uint16_t landId, uint16_t texture)
{
    const int32_t first = landId / 32 * 32;
    ServerPacket packet(0x41);
    packet.u32(uint32_t(landId / 32)).u32(0);
    for (int32_t tile = first; tile < first + 32; ++tile) {
        const TileDataLand& record = tileData().land(tile);
        packet.u32(record.flags)
            .u16(tile == landId ? texture : record.textureId)
            .bytes(std::vector<uint8_t>(record.name.begin(), record.name.end()));
    }
    return packet.bytes();
}

} // namespace test
