/*
 * Converts desktop-file bytes to and from records and fields. splitDesktopFile reads the player
 * serial, then cuts typed payloads using the kRecordSizes table, and joinDesktopFile writes the
 * serial and records back. decodeDesktopRecord and encodeDesktopRecord map one payload to and from
 * DesktopEntry. They first handle the types made only of 32-bit fields (and the skipped type),
 * then for every other type read or write x and y before that type's tail. The size table, decode
 * and encode must agree on each type's field order and widths, or a round trip shifts every later
 * field.
 */
#include "gump/desktop_records.h"

#include "core/byte_cursor.h"
#include "core/byte_writer.h"

#include <algorithm>
#include <array>

namespace {

namespace Type = DesktopRecordType;

// Size used as a sentinel: a type with this size stops the split, and desktopRecordSize also
// returns it for any type above kLast.
constexpr int32_t kEnds = -1;

// Payload sizes by type, 0 to 24.
constexpr std::array<int32_t, Type::kLast + 1> kRecordSizes {
    9, // 0 paperdoll: x, y, minimised
    9, // 1 status bar
    13, // 2 text window: x, y, minimised, width, height
    13, // 3 container: x, y, serial, minimised
    13, // 4 skill window: as 2
    14, // 5 spellbook: x, y, minimised, page, serial
    9, // 6 options
    9, // 7 fighting style
    9, // 8 spell icon, older form: x, y, spell index
    8, // 9 help-text popup: x, y
    32, // 10 chat: x, y, width, height, two layout values, minimised, open
    24, // 11 window geometry, older form
    24, // 12 GM chat: x, y, width, height, minimised, open
    24, // 13 web page window
    24, // 14 message list
    9, // 15 radar: x, y, face
    25, // 16 window geometry: 11 and maximised
    17, // 17 sized container: x, y, serial, minimised, width, height
    kEnds, // 18
    24, // 19 skipped
    9, // 20 skill icon
    9, // 21 ability icon
    10, // 22 ability book: x, y, minimised, page
    8, // 23 item properties: x, y
    12, // 24 spell icon: x, y, spell
};

// Records 11 and 16 share this order with readGeometry: 6 × 4 = 24 bytes, and type 16 adds a
// maximised byte to make 25.
void writeGeometry(ByteWriter& out, const DesktopEntry& entry)
{
    out.u32(uint32_t(entry.x));
    out.u32(uint32_t(entry.y));
    out.u32(uint32_t(entry.windowLeft));
    out.u32(uint32_t(entry.windowTop));
    out.u32(uint32_t(entry.width));
    out.u32(uint32_t(entry.height));
}

void readGeometry(ByteCursor& in, DesktopEntry& entry)
{
    entry.x = in.readI32();
    entry.y = in.readI32();
    entry.windowLeft = in.readI32();
    entry.windowTop = in.readI32();
    entry.width = in.readI32();
    entry.height = in.readI32();
}

} // namespace

// Type 18 reaches kEnds through the table, and types 25..255 reach it through the bound check.
int32_t desktopRecordSize(uint8_t type) { return type <= Type::kLast ? kRecordSizes[type] : kEnds; }

bool splitDesktopFile(std::span<const uint8_t> bytes, DesktopFileImage& image)
{
    // Cleared first, so nothing from an earlier image survives a short or failed read.
    image = DesktopFileImage {};
    ByteCursor in(bytes);
    image.playerSerial = in.readU32();
    // Fewer than 4 bytes is the only failure; a file of exactly 4 bytes gives a complete image
    // with no records.
    if (in.failed())
        return false;
    while (in.remaining() > 0) {
        const uint8_t type = in.readU8();
        const int32_t size = desktopRecordSize(type);
        // For example, if only 10 bytes follow a container's type byte (which needs 13), that
        // record is dropped, complete becomes false, and the records before it stay.
        if (size == kEnds || in.remaining() < size_t(size)) {
            image.complete = false;
            break;
        }
        DesktopRecord& record = image.records.emplace_back();
        record.type = type;
        // The payload gets the type's size before the read, so the cursor takes exactly that many
        // bytes.
        record.payload.resize(size_t(size));
        in.readBytes(record.payload);
    }
    return true;
}

std::vector<uint8_t> joinDesktopFile(uint32_t playerSerial, const std::vector<DesktopRecord>& records)
{
    ByteWriter out;
    out.u32(playerSerial);
    for (const DesktopRecord& record : records) {
        out.u8(record.type);
        // Payloads are copied unchecked, so a kept record is written back exactly as it was read.
        out.bytes().insert(out.bytes().end(), record.payload.begin(), record.payload.end());
    }
    return out.take();
}

bool decodeDesktopRecord(const DesktopRecord& record, DesktopEntry& entry)
{
    entry = DesktopEntry {};
    entry.type = record.type;
    const int32_t size = desktopRecordSize(record.type);
    // For example, a 13-byte payload labelled type 5 (which needs 14) is rejected with only the
    // entry's type set.
    if (size == kEnds || record.payload.size() != size_t(size))
        return false;
    ByteCursor in(record.payload);
    switch (record.type) {
    case Type::kOldWindowGeometry:
    case Type::kWindowGeometry:
        readGeometry(in, entry);
        if (record.type == Type::kWindowGeometry)
            entry.maximised = in.readU8();
        return !in.failed();
    case Type::kChat:
        entry.x = in.readI32();
        entry.y = in.readI32();
        entry.width = in.readI32();
        entry.height = in.readI32();
        entry.layoutA = in.readI32();
        entry.layoutB = in.readI32();
        entry.minimised = in.readI32();
        entry.open = in.readU32();
        return !in.failed();
    case Type::kGmChat:
    case Type::kWebPage:
    case Type::kMessageList:
        entry.x = in.readI32();
        entry.y = in.readI32();
        entry.width = in.readI32();
        entry.height = in.readI32();
        entry.minimised = in.readI32();
        entry.open = in.readU32();
        return !in.failed();
    case Type::kSkipped:
        // Its 24 bytes are not read; the entry keeps only its type.
        return true;
    default:
        break;
    }
    // Every remaining type starts with two 32-bit positions; the switch below reads its tail.
    entry.x = in.readI32();
    entry.y = in.readI32();
    switch (record.type) {
    case Type::kContainer:
    case Type::kSizedContainer:
        entry.serial = in.readU32();
        entry.minimised = in.readU8();
        if (record.type == Type::kSizedContainer) {
            entry.width = in.readU16();
            entry.height = in.readU16();
        }
        break;
    case Type::kTextWindow:
    case Type::kSkillWindow:
        entry.minimised = in.readU8();
        entry.width = in.readU16();
        entry.height = in.readU16();
        break;
    case Type::kSpellbook:
    case Type::kAbilityBook:
        entry.minimised = in.readU8();
        entry.page = in.readU8();
        if (record.type == Type::kSpellbook)
            entry.serial = in.readU32();
        break;
    case Type::kOldSpellIcon:
    case Type::kSkillIcon:
    case Type::kAbilityIcon:
    case Type::kRadar:
        // One byte, so number is 0..255 here; type 24 stores its spell in four bytes.
        entry.number = in.readU8();
        break;
    case Type::kSpellIcon:
        entry.number = in.readU32();
        break;
    case Type::kHelpPopup:
    case Type::kItemProperties:
        break;
    // Paperdoll, status bar, options and fighting style: 4 + 4 + 1 = 9 bytes.
    default:
        entry.minimised = in.readU8();
        break;
    }
    return !in.failed();
}

void boundDesktopEntry(DesktopEntry& entry)
{
    // These places are 16-bit: the file's meaning is their low 16 bits.
    if (entry.type == Type::kSpellbook || entry.type == Type::kAbilityBook || entry.type == Type::kItemProperties) {
        // Conversion to int16_t keeps the low 16 bits as a signed value, e.g. 70000 becomes 4464,
        // before the clamp below.
        entry.x = int16_t(entry.x);
        entry.y = int16_t(entry.y);
    }
    // Clamping also applies to fields a type does not use; those hold 0 from decode, which is
    // inside the range. For example, x = 100000 becomes 32767.
    for (int32_t* position : { &entry.x, &entry.y, &entry.windowLeft, &entry.windowTop })
        *position = std::clamp(*position, kDesktopMinPosition, kDesktopMaxPosition);
    // Negative sizes become 0.
    for (int32_t* size : { &entry.width, &entry.height, &entry.layoutA, &entry.layoutB })
        *size = std::clamp(*size, 0, kDesktopMaxSize);
}

DesktopRecord encodeDesktopRecord(const DesktopEntry& entry)
{
    ByteWriter out;
    switch (entry.type) {
    case Type::kOldWindowGeometry:
    case Type::kWindowGeometry:
        writeGeometry(out, entry);
        if (entry.type == Type::kWindowGeometry)
            out.u8(entry.maximised);
        break;
    case Type::kChat:
        for (int32_t value : { entry.x, entry.y, entry.width, entry.height, entry.layoutA, entry.layoutB,
                 entry.minimised })
            out.u32(uint32_t(value));
        out.u32(entry.open);
        break;
    case Type::kGmChat:
    case Type::kWebPage:
    case Type::kMessageList:
        for (int32_t value : { entry.x, entry.y, entry.width, entry.height, entry.minimised })
            out.u32(uint32_t(value));
        out.u32(entry.open);
        break;
    case Type::kSkipped:
        // Zeros are written because decode keeps none of this record's bytes, so its length still
        // matches the size table.
        out.zeros(size_t(kRecordSizes[Type::kSkipped]));
        break;
    default:
        // Types with no size get an empty payload instead of any fields.
        if (desktopRecordSize(entry.type) == kEnds)
            return { entry.type, {} };
        out.u32(uint32_t(entry.x));
        out.u32(uint32_t(entry.y));
        switch (entry.type) {
        case Type::kContainer:
        case Type::kSizedContainer:
            out.u32(entry.serial);
            // One byte, matching the readU8 in decode.
            out.u8(uint32_t(entry.minimised));
            if (entry.type == Type::kSizedContainer) {
                // Sixteen bits each; a bounded size (at most 32767) fits.
                out.u16(uint32_t(entry.width));
                out.u16(uint32_t(entry.height));
            }
            break;
        case Type::kTextWindow:
        case Type::kSkillWindow:
            out.u8(uint32_t(entry.minimised));
            out.u16(uint32_t(entry.width));
            out.u16(uint32_t(entry.height));
            break;
        case Type::kSpellbook:
        case Type::kAbilityBook:
            out.u8(uint32_t(entry.minimised));
            // Page is a single byte on both sides; the spellbook's serial follows it, so page and
            // serial must stay in this order.
            out.u8(entry.page);
            if (entry.type == Type::kSpellbook)
                out.u32(entry.serial);
            break;
        case Type::kOldSpellIcon:
        case Type::kSkillIcon:
        case Type::kAbilityIcon:
        case Type::kRadar:
            out.u8(entry.number);
            break;
        case Type::kSpellIcon:
            out.u32(entry.number);
            break;
        case Type::kHelpPopup:
        case Type::kItemProperties:
            break;
        default:
            out.u8(uint32_t(entry.minimised));
            break;
        }
        break;
    }
    return { entry.type, out.take() };
}
