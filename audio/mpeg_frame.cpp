/*
 * Parses MPEG audio frame header words and finds where frames and tag blocks lie in a byte buffer.
 * parseFrameHeader turns a big-endian word into a FrameHeader, with rates and frame length looked
 * up. headerAt reads such a word at an offset, and sameKind compares layer, version, channel count
 * and sample rate. frameIsConfirmed and findFrameSync use those two to accept a header only when
 * the next frame's header agrees. id3v2TagLength and trailingTagLength measure the tags at either
 * end, so the range holding the music can be found.
 */
#include "audio/mpeg_frame.h"

#include "audio/mpeg_tables.h"

#include <algorithm>
#include <cstring>

namespace mpeg {

bool parseFrameHeader(uint32_t word, FrameHeader& header)
{
    // All top 12 bits must be set, so a word with 11 sync bits and a zero twelfth bit is refused
    // here.
    if ((word & 0xFFF00000u) != 0xFFF00000u)
        return false;
    const uint8_t versionBit = (word >> 19) & 1;
    const uint8_t layerField = (word >> 17) & 3;
    const uint8_t bitRateIndex = (word >> 12) & 15;
    const uint8_t sampleRateIndex = (word >> 10) & 3;
    // Free format (bit-rate index 0) is not decoded; the others have no table entry.
    if (layerField == 0 || bitRateIndex == 0 || bitRateIndex == 15 || sampleRateIndex == 3)
        return false;
    FrameHeader h;
    h.versionBit = versionBit;
    h.lowSamplingFrequency = versionBit == 0;
    // Field 3 gives layer 1, 2 gives layer 2 and 1 gives layer 3; field 0 was refused above.
    h.layer = static_cast<uint8_t>(4 - layerField);
    h.protectionBit = (word >> 16) & 1;
    h.bitRateIndex = bitRateIndex;
    h.sampleRateIndex = sampleRateIndex;
    h.padding = (word >> 9) & 1;
    h.mode = static_cast<ChannelMode>((word >> 6) & 3);
    h.modeExtension = (word >> 4) & 3;
    h.copyright = (word >> 3) & 1;
    h.original = (word >> 2) & 1;
    // Sample-rate rows put the MPEG-1 rates first and the low-sampling-frequency rates at rows
    // 3..5, while band rows run the other way: index 1 with lsf gives sample-rate row 4 and band
    // row 1.
    h.sampleRateRow = static_cast<uint8_t>(sampleRateIndex + (h.lowSamplingFrequency ? 3 : 0));
    h.bandRow = static_cast<uint8_t>(sampleRateIndex + (h.lowSamplingFrequency ? 0 : 3));
    h.channels = h.mode == ChannelMode::SingleChannel ? 1 : 2;
    // Rows 0..2 are MPEG-1 layers 1..3; the low sampling frequencies share row 3 for layer 1 and
    // row 4 for layers 2 and 3.
    const int bitRateRow = h.lowSamplingFrequency ? (h.layer == 1 ? 3 : 4) : h.layer - 1;
    h.bitRate = kBitRates[bitRateRow][bitRateIndex];
    h.sampleRate = kSampleRates[h.sampleRateRow];
    int32_t length;
    if (h.layer == 1) {
        length = static_cast<int32_t>((12000 * h.bitRate / h.sampleRate + h.padding) * 4) - 4;
    } else {
        // Integer division truncates: bitRate 128 at 44100 gives 18432000/44100 = 417, so an
        // unpadded frame has 413 bytes after its header; layer III at low sampling frequencies
        // halves this.
        uint32_t bytes = 144000 * h.bitRate / h.sampleRate;
        if (h.layer == 3 && h.lowSamplingFrequency)
            bytes /= 2;
        length = static_cast<int32_t>(bytes + h.padding) - 4;
    }
    h.frameLength = static_cast<uint32_t>(length);
    // Written only on success, so a refused word leaves the caller's header as it was.
    header = h;
    return true;
}

namespace {

bool sameKind(const FrameHeader& a, const FrameHeader& b)
{
    return a.layer == b.layer && a.lowSamplingFrequency == b.lowSamplingFrequency && a.channels == b.channels
        && a.sampleRate == b.sampleRate;
}

bool headerAt(const uint8_t* data, uint32_t size, uint64_t offset, FrameHeader& header)
{
    // Fewer than four bytes left at `offset` means there is no header.
    if (offset + 4 > size)
        return false;
    const uint32_t word = static_cast<uint32_t>(data[offset]) << 24 | static_cast<uint32_t>(data[offset + 1]) << 16
        | static_cast<uint32_t>(data[offset + 2]) << 8 | data[offset + 3];
    return parseFrameHeader(word, header);
}

} // namespace

bool frameIsConfirmed(const uint8_t* data, uint32_t size, uint64_t offset, const FrameHeader& header)
{
    const uint64_t next = offset + 4 + header.frameLength;
    // With no room for four more bytes after the frame, the frame counts as confirmed, so the last
    // frame of the data is not refused.
    if (next + 4 > size)
        return true;
    FrameHeader following;
    return headerAt(data, size, next, following) && sameKind(header, following);
}

uint32_t id3v2TagLength(const uint8_t* data, uint32_t size)
{
    uint64_t offset = 0;
    // "ID3", version (two bytes, the first below 0xFF), flags, and a size of
    // four bytes of seven bits each; a footer of ten more bytes when flag 0x10 is set.
    while (offset + 10 <= size && data[offset] == 'I' && data[offset + 1] == 'D' && data[offset + 2] == '3'
        && data[offset + 3] != 0xFF && data[offset + 4] != 0xFF && (data[offset + 6] | data[offset + 7]
               | data[offset + 8] | data[offset + 9]) < 0x80) {
        // Each size byte holds seven bits, and the loop condition refuses any size byte with its
        // top bit set. Bytes 00 00 02 01 give 2<<7|1 = 257, so the tag spans 10 + 257 bytes, plus
        // 10 when it has a footer.
        const uint32_t body = uint32_t(data[offset + 6]) << 21 | uint32_t(data[offset + 7]) << 14
            | uint32_t(data[offset + 8]) << 7 | data[offset + 9];
        // Tags that follow one another are all skipped; the 64-bit offset cannot wrap even on a
        // huge size field.
        offset += 10 + uint64_t(body) + ((data[offset + 5] & 0x10) ? 10 : 0);
    }
    // A size field that claims more than the data holds is clamped to `size`.
    return static_cast<uint32_t>(std::min<uint64_t>(offset, size));
}

uint32_t trailingTagLength(const uint8_t* data, uint32_t size)
{
    constexpr uint32_t kId3v1Length = 128;
    constexpr uint32_t kApeFooterLength = 32;
    constexpr uint32_t kApeHasHeader = 0x80000000u;
    auto littleEndian32 = [data](uint32_t at) {
        return uint32_t(data[at]) | uint32_t(data[at + 1]) << 8 | uint32_t(data[at + 2]) << 16
            | uint32_t(data[at + 3]) << 24;
    };
    // A null buffer counts as having no tags.
    uint32_t end = data ? size : 0;
    // Every pass takes at least 32 bytes off the end, so this ends.
    for (;;) {
        // An ID3v1 tag is the last 128 bytes and begins with TAG.
        if (end >= kId3v1Length && std::memcmp(data + end - kId3v1Length, "TAG", 3) == 0) {
            end -= kId3v1Length;
            continue;
        }
        if (end >= kApeFooterLength && std::memcmp(data + end - kApeFooterLength, "APETAGEX", 8) == 0) {
            const uint32_t footer = end - kApeFooterLength;
            // The size counts the items and the footer; a header of the
            // footer's length may stand in front of them.
            const uint64_t body = littleEndian32(footer + 12);
            // Bit 31 of the flags word means a 32-byte header precedes the items, so body 100 with
            // that bit set removes 132 bytes.
            const uint64_t whole = body + ((littleEndian32(footer + 20) & kApeHasHeader) ? kApeFooterLength : 0);
            // A size smaller than the footer itself, or larger than what is left, stops the search
            // and keeps the tags found so far.
            if (body < kApeFooterLength || whole > end)
                break;
            end -= uint32_t(whole);
            continue;
        }
        break;
    }
    return size - end;
}

int64_t findFrameSync(const uint8_t* data, uint32_t size, uint32_t from, const FrameHeader* like)
{
    if (!data)
        return -1;
    for (uint64_t offset = from; offset + 4 <= size; ++offset) {
        // Only bytes equal to 0xFF are tried as header starts, which passes over most of the data
        // cheaply.
        if (data[offset] != 0xFF)
            continue;
        FrameHeader candidate;
        if (!headerAt(data, size, offset, candidate) || (like && !sameKind(candidate, *like)))
            continue;
        const uint64_t next = offset + 4 + candidate.frameLength;
        // A frame that ends exactly at `size` is taken on its own. A frame that ends past the
        // data, or less than four bytes before its end, is refused, so frameIsConfirmed's
        // end-of-data acceptance never applies here.
        if (next == size || (next + 4 <= size && frameIsConfirmed(data, size, offset, candidate)))
            return int64_t(offset);
    }
    return -1;
}

} // namespace mpeg
