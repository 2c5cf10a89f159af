// The stream handling around damaged and tagged data: tags in front and at
// the end, a resynchronisation on the next confirmed frame after damage, and
// float output that keeps to [-1, 1) whatever a damaged frame sums to.

#include "audio/mpeg_decoder.h"
#include "mpeg_reference.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Views the string's bytes as uint8_t; the pointer is valid only while the string lives unchanged.
const uint8_t* streamBytesOf(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

// Both statics are built on the first call and kept for the rest of the run, so every test reuses
// one encoded file; dir is declared first, so it exists before the stream is made.
const std::string& stereoStream()
{
    static test::TempDir dir;
    static const std::string stream
        = test::makeEncodedFile(dir, 44100, 2, "0.5 sine 440 gain -1", "lame --quiet -b 128 -m j {in} {out}");
    return stream;
}

struct TagCase {
    const char* name;
    std::string bytes;
    uint32_t length;
};

class Id3v2Tags : public ::testing::TestWithParam<TagCase> { };

TEST_P(Id3v2Tags, LengthCoversEveryTag)
{
    const TagCase& c = GetParam();
    EXPECT_EQ(mpeg::id3v2TagLength(streamBytesOf(c.bytes), uint32_t(c.bytes.size())), c.length);
}

// Builds an ID3v2 header, namely "ID3", version bytes 4 and 0, the flags, and the size as four
// 7-bit bytes, followed by `body` bytes of 0xFF plus 10 more when flag 0x10 is set. For example,
// tag(0, 300) has size bytes 0, 0, 2 and 44 and is 310 bytes long.
std::string tag(uint8_t flags, uint32_t body)
{
    // The length argument is needed because the embedded zero byte would otherwise end the string.
    std::string t = std::string("ID3\x04\x00", 5) + char(flags);
    t += char((body >> 21) & 0x7F);
    t += char((body >> 14) & 0x7F);
    t += char((body >> 7) & 0x7F);
    t += char(body & 0x7F);
    return t + std::string(body + ((flags & 0x10) ? 10 : 0), '\xFF');
}

// Two tags in a row count together (15 + 138). A body cut at 50 bytes gives 50. A size byte with
// its top bit set, or fewer than ten bytes, gives 0.
const TagCase kTagCases[] = {
    { "None", std::string("\xFF\xFB\x90\x64", 4), 0 },
    { "One", tag(0, 300) + "rest", 310 },
    { "WithFooter", tag(0x10, 20) + "rest", 40 },
    { "TwoInARow", tag(0, 5) + tag(0, 128) + "rest", 15 + 138 },
    { "BodyPastTheEnd", tag(0, 300).substr(0, 50), 50 },
    { "SizeByteWithTopBitIsNoTag", std::string("ID3\x04\x00\x00\x80\x00\x00\x00rest", 14), 0 },
    { "TooShortForAHeader", "ID3\x04", 0 },
};

INSTANTIATE_TEST_SUITE_P(Tags, Id3v2Tags, ::testing::ValuesIn(kTagCases),
    [](const ::testing::TestParamInfo<TagCase>& param) { return std::string(param.param.name); });

class TrailingTagLength : public ::testing::TestWithParam<TagCase> { };

TEST_P(TrailingTagLength, CoversEveryTagAtTheEndAndNoMore)
{
    const TagCase& c = GetParam();
    EXPECT_EQ(mpeg::trailingTagLength(streamBytesOf(c.bytes), uint32_t(c.bytes.size())), c.length);
}

std::string apeWord(uint32_t value)
{
    // A 32-bit value, least significant byte first.
    return { char(value & 0xFF), char((value >> 8) & 0xFF), char((value >> 16) & 0xFF), char(value >> 24) };
}

// An APEv2 footer whose size field says `size` and whose flags say `flags`.
std::string apeFooter(uint32_t size, uint32_t flags)
{
    // A footer of 32 bytes: 8 for the preamble, four 4-byte words, and 8 zero bytes.
    return "APETAGEX" + apeWord(2000) + apeWord(size) + apeWord(1) + apeWord(flags)
        + std::string(8, '\0');
}

const std::string kId3v1 = "TAG" + std::string(125, '\xFF');

// Worked lengths: 10 + 32 = 42 bytes is exactly the size-42 tag; the flag 0x80000000 adds a
// 32-byte header (32 + 42 = 74); 42 + 128 = 170. A size larger than the bytes in front, or below
// 32, is refused, and an ID3v1 tag behind a refused APE tag is still counted.
const TagCase kTrailingCases[] = {
    { "None", std::string("\xFF\xFB\x90\x64", 4) + std::string(200, 'x'), 0 },
    { "Id3v1", "music" + kId3v1, 128 },
    { "Id3v1IsTheWholeFile", kId3v1, 128 },
    { "TooShortForId3v1", kId3v1.substr(0, 127), 0 },
    { "ApeWithoutHeader", "music" + std::string(10, 'i') + apeFooter(42, 0), 42 },
    { "ApeWithHeader", "music" + apeFooter(42, 0xA0000000u) + std::string(10, 'i') + apeFooter(42, 0x80000000u),
        74 },
    { "ApeThenId3v1", "music" + std::string(10, 'i') + apeFooter(42, 0) + kId3v1, 170 },
    { "ApeSizePastTheStart", "music" + apeFooter(38, 0), 0 },
    { "ApeHeaderPastTheStart", std::string(10, 'i') + apeFooter(42, 0x80000000u), 0 },
    { "ApeSizeBelowItsFooter", "music" + apeFooter(31, 0), 0 },
    { "ApeSizeOfAllOnes", "music" + apeFooter(0xFFFFFFFFu, 0x80000000u), 0 },
    { "ApeRefusedLeavesTheId3v1Cut", "music" + apeFooter(4000, 0) + kId3v1, 128 },
};

INSTANTIATE_TEST_SUITE_P(Tags, TrailingTagLength, ::testing::ValuesIn(kTrailingCases),
    [](const ::testing::TestParamInfo<TagCase>& param) { return std::string(param.param.name); });

TEST(MpegResync, ALoneHeaderInGarbageIsPassedOverForTheNextConfirmedFrame)
{
    const std::string& original = stereoStream();
    const std::vector<size_t> frames = test::frameOffsets(original);
    ASSERT_GT(frames.size(), 12u);
    std::string damaged = original;
    // A lone header and 33 bytes of 0x55, 37 bytes in all, go in front of frame 6, which therefore
    // moves to frames[6] + 37.
    damaged.insert(frames[6], std::string("\xFF\xFB\x90\x64", 4) + std::string(33, '\x55'));
    EXPECT_EQ(mpeg::findFrameSync(streamBytesOf(damaged), uint32_t(damaged.size()), uint32_t(frames[6]), nullptr),
        int64_t(frames[6] + 37));

    MpegAudioDecoder decoder;
    decoder.setFrameConfirmation(true);
    ASSERT_EQ(decoder.open(streamBytesOf(damaged), uint32_t(damaged.size())), 0);
    std::vector<int16_t> out(1 << 20);
    const size_t before = decoder.readSamples(out);
    // Six stereo frames of 2304 samples each, less 2 * 1105.
    EXPECT_EQ(before, 6 * 2304 - 2 * 1105) << "the frames before the garbage, nothing of it";
    ASSERT_TRUE(decoder.resynchronise());
    const size_t after = decoder.readSamples(std::span<int16_t>(out).subspan(before));
    // Everything after resynchronising, added to what came before, equals a full decode of the
    // undamaged stream, so the inserted bytes add no samples.
    EXPECT_EQ(before + after, test::decodeAll16(original, true).size());
    EXPECT_FALSE(decoder.resynchronise()) << "nothing is left after the last frame";
}

TEST(MpegFloatOutput, StaysWithinTheRangeOfSixteenBitSamplesOnDamagedData)
{
    // Garbage bodies behind good headers sum far past full scale.
    std::mt19937 random(7);
    const std::string& original = stereoStream();
    for (int round = 0; round < 4; ++round) {
        std::string damaged = original;
        // The first 40 bytes are left intact so that open still succeeds; after that, one byte is
        // overwritten every 1 to 7 bytes. The fixed seed keeps every round repeatable, and each
        // round draws new positions.
        for (size_t i = 40; i < damaged.size(); i += 1 + random() % 7)
            damaged[i] = char(random());
        MpegAudioDecoder decoder;
        ASSERT_EQ(decoder.open(streamBytesOf(damaged), uint32_t(damaged.size())), 0);
        std::vector<float> out(1 << 20);
        const size_t got = decoder.readFloatSamples(out);
        for (size_t i = 0; i < got; ++i) {
            ASSERT_GE(out[i], -1.0f) << i;
            ASSERT_LT(out[i], 1.0f) << i;
        }
    }
}

} // namespace
