// The frame header's fields as the decoder keeps them: each row sets the bits
// of one field in a header word and the decoder, opened on a stream starting
// with that word, keeps that field's value and the values derived from it,
// every other field standing as in the plain word.

#include "audio/mpeg_decoder.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using Fields = std::map<std::string, uint32_t>;

// MPEG-1 layer III, no CRC, bit-rate index 9, 44100 Hz, stereo, nothing else set.
constexpr uint32_t kPlainWord = 0xFFFB9000;

// The fields the decoder should keep for kPlainWord; each row lists only the entries that differ
// from these, so a new field must be added here and in fieldsOf under the same name.
const Fields kPlainFields {
    { "version bit", 1 },
    { "low sampling frequency", 0 },
    { "layer", 3 },
    { "protection bit", 1 },
    { "bit-rate index", 9 },
    { "sample-rate index", 0 },
    { "padding", 0 },
    { "mode", 0 },
    { "mode extension", 0 },
    { "flag bit 3", 0 },
    { "flag bit 2", 0 },
    { "sample-rate row", 0 },
    { "scale-factor-band row", 3 },
    { "channel count", 2 },
    { "bit rate", 128 },
    { "sample rate", 44100 },
};

// Flattens the kept header into the same names as kPlainFields, turning the bool into 0 or 1 and
// converting the mode explicitly, so a whole header compares as one map.
Fields fieldsOf(const mpeg::FrameHeader& h)
{
    return {
        { "version bit", h.versionBit },
        { "low sampling frequency", h.lowSamplingFrequency ? 1u : 0u },
        { "layer", h.layer },
        { "protection bit", h.protectionBit },
        { "bit-rate index", h.bitRateIndex },
        { "sample-rate index", h.sampleRateIndex },
        { "padding", h.padding },
        { "mode", uint32_t(h.mode) },
        { "mode extension", h.modeExtension },
        { "flag bit 3", h.copyright },
        { "flag bit 2", h.original },
        { "sample-rate row", h.sampleRateRow },
        { "scale-factor-band row", h.bandRow },
        { "channel count", h.channels },
        { "bit rate", h.bitRate },
        { "sample rate", h.sampleRate },
    };
}

// One test case: `bits` is applied with XOR, so one row can set clear bits and clear set bits
// alike.
struct HeaderFieldRow {
    const char* name;
    uint32_t bits; // the plain word's bits this row flips
    // Whether open succeeds; refused rows leave `changed` empty because nothing is checked after
    // the refusal.
    bool accepted;
    // Every field not listed is expected to keep its kPlainFields value.
    Fields changed; // the kept fields that then differ from the plain word's
};

// Lets gtest print a failing row as its name rather than as a dump of its bytes.
void PrintTo(const HeaderFieldRow& row, std::ostream* out) { *out << row.name; }

class HeaderFields : public testing::TestWithParam<HeaderFieldRow> { };

TEST_P(HeaderFields, EachFieldComesFromItsBits)
{
    const HeaderFieldRow& row = GetParam();
    // For example, SyncTopBitClear flips bit 31, which is set in 0xFFFB9000, so the word becomes
    // 0x7FFB9000.
    const uint32_t word = kPlainWord ^ row.bits;
    // The word, most significant byte first, then silence.
    std::vector<uint8_t> stream(2048, 0);
    // Big-endian order: i = 0 takes bits 31..24, so the plain word is written as FF FB 90 00.
    for (int i = 0; i < 4; ++i)
        stream[size_t(i)] = uint8_t(word >> (24 - 8 * i));
    MpegAudioDecoder decoder;
    // The expectation is 0 for an accepted header and -1 for a refused one; ASSERT stops the test
    // on a mismatch, before any field is read.
    ASSERT_EQ(decoder.open(stream.data(), uint32_t(stream.size())), row.accepted ? 0 : -1);
    if (!row.accepted)
        return;
    // Expected fields start from the plain ones and take the row's changes on top.
    Fields expected = kPlainFields;
    // `at` throws for a name missing from kPlainFields, so a misspelt field name fails the test
    // instead of adding a new key.
    for (const auto& [field, value] : row.changed)
        expected.at(field) = value;
    // Map equality checks all sixteen fields at once, so a field that changes without being listed
    // in the row fails here.
    EXPECT_EQ(fieldsOf(decoder.frameHeader()), expected);
    // The decoder's own accessors must agree with the kept header: the rate with the sample rate,
    // stereo with two channels, and the layer with the layer field.
    EXPECT_EQ(decoder.rate(), expected.at("sample rate"));
    EXPECT_EQ(decoder.isStereo(), expected.at("channel count") == 2);
    EXPECT_EQ(uint32_t(decoder.layer()), expected.at("layer"));
}

// Each row's name becomes its test name, so names must be unique and contain only letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Words, HeaderFields,
    testing::Values(HeaderFieldRow { "Plain", 0, true, {} },
        HeaderFieldRow { "SyncTopBitClear", 1u << 31, false, {} },
        HeaderFieldRow { "SyncLowBitClear", 1u << 20, false, {} },
        HeaderFieldRow { "VersionBitClear", 1u << 19, true,
            { { "version bit", 0 }, { "low sampling frequency", 1 }, { "sample-rate row", 3 },
                { "scale-factor-band row", 0 }, { "sample rate", 22050 }, { "bit rate", 80 } } },
        HeaderFieldRow { "LayerTwo", 3u << 17, true, { { "layer", 2 }, { "bit rate", 160 } } },
        HeaderFieldRow { "LayerOne", 2u << 17, true, { { "layer", 1 }, { "bit rate", 288 } } },
        HeaderFieldRow { "LayerOneLowSamplingFrequency", 1u << 19 | 2u << 17, true,
            { { "version bit", 0 }, { "low sampling frequency", 1 }, { "layer", 1 }, { "sample-rate row", 3 },
                { "scale-factor-band row", 0 }, { "sample rate", 22050 }, { "bit rate", 144 } } },
        HeaderFieldRow { "ReservedLayer", 1u << 17, false, {} },
        HeaderFieldRow { "ProtectionBitClear", 1u << 16, true, { { "protection bit", 0 } } },
        HeaderFieldRow { "BitRateIndexOne", 8u << 12, true, { { "bit-rate index", 1 }, { "bit rate", 32 } } },
        HeaderFieldRow { "BitRateIndexFourteen", 7u << 12, true, { { "bit-rate index", 14 }, { "bit rate", 320 } } },
        HeaderFieldRow { "BitRateIndexFifteen", 6u << 12, false, {} },
        HeaderFieldRow { "SampleRateIndexOne", 1u << 10, true,
            { { "sample-rate index", 1 }, { "sample-rate row", 1 }, { "scale-factor-band row", 4 },
                { "sample rate", 48000 } } },
        HeaderFieldRow { "SampleRateIndexTwo", 2u << 10, true,
            { { "sample-rate index", 2 }, { "sample-rate row", 2 }, { "scale-factor-band row", 5 },
                { "sample rate", 32000 } } },
        HeaderFieldRow { "SampleRateIndexOneLowSamplingFrequency", 1u << 19 | 1u << 10, true,
            { { "version bit", 0 }, { "low sampling frequency", 1 }, { "sample-rate index", 1 },
                { "sample-rate row", 4 }, { "scale-factor-band row", 1 }, { "sample rate", 24000 },
                { "bit rate", 80 } } },
        HeaderFieldRow { "SampleRateIndexTwoLowSamplingFrequency", 1u << 19 | 2u << 10, true,
            { { "version bit", 0 }, { "low sampling frequency", 1 }, { "sample-rate index", 2 },
                { "sample-rate row", 5 }, { "scale-factor-band row", 2 }, { "sample rate", 16000 },
                { "bit rate", 80 } } },
        HeaderFieldRow { "Padding", 1u << 9, true, { { "padding", 1 } } },
        HeaderFieldRow { "PrivateBitNotKept", 1u << 8, true, {} },
        HeaderFieldRow { "ModeJointStereo", 1u << 6, true, { { "mode", 1 } } },
        HeaderFieldRow { "ModeDualChannel", 2u << 6, true, { { "mode", 2 } } },
        HeaderFieldRow { "ModeSingleChannel", 3u << 6, true, { { "mode", 3 }, { "channel count", 1 } } },
        HeaderFieldRow { "ModeExtensionOne", 1u << 4, true, { { "mode extension", 1 } } },
        HeaderFieldRow { "ModeExtensionThree", 3u << 4, true, { { "mode extension", 3 } } },
        HeaderFieldRow { "FlagBitThree", 1u << 3, true, { { "flag bit 3", 1 } } },
        HeaderFieldRow { "FlagBitTwo", 1u << 2, true, { { "flag bit 2", 1 } } },
        HeaderFieldRow { "EmphasisNotKept", 3u, true, {} }),
    [](const testing::TestParamInfo<HeaderFieldRow>& row) { return std::string(row.param.name); });

} // namespace
