// The mixer on the null device: what comes out is checked against values
// computed here from the samples written, the decibel rule and the pan rule.

#include "platform/clock.h"
#include "platform/headless/null_audio_device.h"
#include "support/scoped_environment.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace {

int32_t q15(double decibelHundredths) { return int32_t(std::lround(std::pow(10.0, decibelHundredths / 2000.0) * 32768)); }

void writeSamples(platform::SoundBuffer& buffer, uint32_t offset, const std::vector<int16_t>& samples)
{
    platform::LockedRegions regions;
    ASSERT_TRUE(buffer.lock(offset, uint32_t(samples.size() * 2), regions));
    std::memcpy(regions.first, samples.data(), regions.firstBytes);
    if (regions.second)
        std::memcpy(regions.second, reinterpret_cast<const uint8_t*>(samples.data()) + regions.firstBytes,
            regions.secondBytes);
    buffer.unlock(regions);
}

std::vector<int16_t> ramp(size_t count, int32_t step, int32_t start)
{
    std::vector<int16_t> samples(count);
    for (size_t i = 0; i < count; ++i)
        samples[i] = int16_t(start + int32_t(i) * step);
    return samples;
}

class NullMixer : public ::testing::Test {
protected:
    platform::NullAudioDevice m_device { 22048, false };
};

TEST_F(NullMixer, MonoBufferAtItsOwnRatePlaysItsSamplesInBothChannels)
{
    auto buffer = m_device.createBuffer({ 1, 22048 }, 2000);
    const std::vector<int16_t> samples = ramp(1000, 31, -15000);
    writeSamples(*buffer, 0, samples);
    buffer->play();
    m_device.setCapture(true);
    m_device.mixFrames(1000);
    const std::vector<int16_t> out = m_device.takeCaptured();
    ASSERT_EQ(out.size(), 2000u);
    for (size_t f = 0; f < 1000; ++f) {
        ASSERT_EQ(out[2 * f], samples[f]) << f;
        ASSERT_EQ(out[2 * f + 1], samples[f]) << f;
    }
}

TEST_F(NullMixer, VolumeAndPanScaleEachSideByTheirDecibels)
{
    auto buffer = m_device.createBuffer({ 1, 22048 }, 400);
    const std::vector<int16_t> samples = ramp(200, 97, -9700);
    writeSamples(*buffer, 0, samples);
    ASSERT_TRUE(buffer->setVolume(-1000));
    ASSERT_TRUE(buffer->setPan(600)); // right: the left side loses 6 dB more
    EXPECT_FALSE(buffer->setVolume(10));
    EXPECT_FALSE(buffer->setPan(-10001));
    buffer->play();
    m_device.setCapture(true);
    m_device.mixFrames(200);
    const std::vector<int16_t> out = m_device.takeCaptured();
    const int32_t left = q15(-1600);
    const int32_t right = q15(-1000);
    for (size_t f = 0; f < 200; ++f) {
        ASSERT_EQ(out[2 * f], (samples[f] * left) >> 15) << f;
        ASSERT_EQ(out[2 * f + 1], (samples[f] * right) >> 15) << f;
    }
}

TEST_F(NullMixer, HalfFrequencyInterpolatesBetweenSamplesAndWrapsTheRing)
{
    auto buffer = m_device.createBuffer({ 1, 22048 }, 8);
    const std::vector<int16_t> samples { 0, 1000, -2000, 4000 };
    writeSamples(*buffer, 0, samples);
    ASSERT_TRUE(buffer->setFrequency(11024));
    buffer->play();
    m_device.setCapture(true);
    m_device.mixFrames(10);
    const std::vector<int16_t> out = m_device.takeCaptured();
    // Every other output frame lies halfway between two samples; the last
    // sample leads back to the first.
    const int16_t expected[] = { 0, 500, 1000, -500, -2000, 1000, 4000, 2000, 0, 500 };
    for (size_t f = 0; f < 10; ++f)
        EXPECT_EQ(out[2 * f], expected[f]) << f;
    uint32_t play = 0;
    uint32_t write = 0;
    buffer->positions(play, write);
    EXPECT_EQ(play, 2u); // five frames played: one and a quarter laps of four
}

// Full-scale neighbours at the last step before the next sample: the
// difference times the fraction is near 2^32.
TEST(NullMixerFullScale, InterpolatesBetweenTheLoudestNeighbours)
{
    platform::NullAudioDevice device { 65536, false };
    auto buffer = device.createBuffer({ 1, 65535 }, 4);
    writeSamples(*buffer, 0, { -32768, 32767 });
    buffer->play();
    device.setCapture(true);
    device.mixFrames(2);
    const std::vector<int16_t> out = device.takeCaptured();
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0], -32768);
    // The second frame lies 65535/65536 of the way from -32768 to 32767.
    EXPECT_EQ(out[2], -32768 + int32_t(int64_t(65535) * 65535 >> 16));
    EXPECT_EQ(out[3], out[2]);
}

TEST_F(NullMixer, SumsClipAndStoppedBuffersAreSilent)
{
    auto first = m_device.createBuffer({ 1, 22048 }, 4);
    auto second = m_device.createBuffer({ 2, 22048 }, 4);
    auto stopped = m_device.createBuffer({ 1, 22048 }, 4);
    writeSamples(*first, 0, { 30000, -30000 });
    writeSamples(*second, 0, { 10000, -10000 });
    writeSamples(*stopped, 0, { 5, 5 });
    first->play();
    second->play();
    m_device.setCapture(true);
    m_device.mixFrames(2);
    const std::vector<int16_t> out = m_device.takeCaptured();
    // The stereo ring holds one frame, played again in the second.
    EXPECT_EQ(out[0], 32767);
    EXPECT_EQ(out[1], 20000);
    EXPECT_EQ(out[2], -20000);
    EXPECT_EQ(out[3], -32768);
}

TEST_F(NullMixer, WritePositionStaysAPeriodAheadAndLockSplitsAtTheEnd)
{
    auto buffer = m_device.createBuffer({ 1, 22048 }, 65536);
    buffer->play();
    uint32_t play = 0;
    uint32_t write = 0;
    buffer->positions(play, write);
    EXPECT_EQ(play, 0u);
    EXPECT_EQ(write, (platform::NullAudioDevice::kPeriodFrames + 2) * 2);
    m_device.mixFrames(32000);
    buffer->positions(play, write);
    EXPECT_EQ(play, 64000u);
    EXPECT_EQ(write, (64000u + (platform::NullAudioDevice::kPeriodFrames + 2) * 2) % 65536);
    platform::LockedRegions regions;
    ASSERT_TRUE(buffer->lock(65000, 1000, regions));
    EXPECT_EQ(regions.firstBytes, 536u);
    EXPECT_EQ(regions.secondBytes, 464u);
    EXPECT_FALSE(buffer->lock(0, 65537, regions));
}

TEST_F(NullMixer, BytesHandedOutForWritingPlayAsSilenceUntilUnlocked)
{
    auto buffer = m_device.createBuffer({ 1, 22048 }, 16);
    writeSamples(*buffer, 0, { 1, 2, 3, 4, 5, 6, 7, 8 });
    buffer->play();
    platform::LockedRegions regions;
    ASSERT_TRUE(buffer->lock(12, 8, regions)); // samples 6, 7, 0 and 1
    m_device.setCapture(true);
    m_device.mixFrames(8);
    std::vector<int16_t> out = m_device.takeCaptured();
    // A frame whose next sample (the one interpolation reads) is locked is silent too.
    const int16_t whileLocked[] = { 0, 0, 3, 4, 5, 0, 0, 0 };
    for (size_t f = 0; f < 8; ++f)
        EXPECT_EQ(out[2 * f], whileLocked[f]) << f;
    buffer->unlock(regions);
    m_device.mixFrames(8);
    out = m_device.takeCaptured();
    for (size_t f = 0; f < 8; ++f)
        EXPECT_EQ(out[2 * f], int16_t(f + 1)) << f;
}

// A ring of zeros adds nothing, so the mixer may pass it by; what comes out
// must still be, frame for frame, what interpolating the ring's current
// samples at its own frequency gives. The expected output is computed here
// from a copy of every byte written, and a silent stereo ring plays along
// throughout.
struct RingWrite {
    uint32_t byteOffset = 0;
    std::vector<uint8_t> bytes;
    uint32_t mixFrames = 0; // mixed after the write
};

struct SilentRingCase {
    const char* name;
    uint32_t frequency;
    uint32_t ringSamples;
    std::vector<RingWrite> steps;
};

std::vector<uint8_t> sampleBytes(const std::vector<int16_t>& samples)
{
    std::vector<uint8_t> bytes(samples.size() * 2);
    std::memcpy(bytes.data(), samples.data(), bytes.size());
    return bytes;
}

TEST(NullMixerSilentRing, PlaysExactlyWhatTheRingHoldsWhenItFallsSilentAndSoundsAgain)
{
    const std::vector<SilentRingCase> cases {
        { "zeros, then a sound written ahead of play", 11024, 64,
            { { 0, {}, 45 }, { 60, sampleBytes(ramp(20, 300, 1000)), 90 } } },
        { "a sound, zeros over all of it, a sound again", 17000, 50,
            { { 0, sampleBytes(ramp(50, 500, -12000)), 70 }, { 0, sampleBytes(std::vector<int16_t>(50)), 100 },
                { 34, sampleBytes(ramp(10, -700, 3000)), 120 } } },
        { "zeros over half of a sound leave the other half", 22048, 40,
            { { 0, sampleBytes(ramp(40, 211, -4000)), 5 }, { 0, sampleBytes(std::vector<int16_t>(20)), 80 } } },
        { "one odd byte makes a sample", 22048, 32, { { 0, {}, 10 }, { 41, { 0x05 }, 30 } } },
        { "a write across the end of the ring", 30000, 40,
            { { 0, {}, 7 }, { 70, sampleBytes(ramp(10, 1234, -6000)), 80 } } },
    };
    for (const SilentRingCase& c : cases) {
        SCOPED_TRACE(c.name);
        platform::NullAudioDevice device { 22048, false };
        auto silent = device.createBuffer({ 2, 22048 }, 64);
        auto ring = device.createBuffer({ 1, 22048 }, c.ringSamples * 2);
        ASSERT_TRUE(ring->setFrequency(c.frequency));
        silent->play();
        ring->play();
        device.setCapture(true);
        std::vector<uint8_t> copy(c.ringSamples * 2, 0);
        const uint64_t step = (uint64_t(c.frequency) << 32) / 22048;
        const uint64_t end = uint64_t(c.ringSamples) << 32;
        uint64_t position = 0;
        for (const RingWrite& write : c.steps) {
            if (!write.bytes.empty()) {
                platform::LockedRegions regions;
                ASSERT_TRUE(ring->lock(write.byteOffset, uint32_t(write.bytes.size()), regions));
                std::memcpy(regions.first, write.bytes.data(), regions.firstBytes);
                if (regions.second)
                    std::memcpy(regions.second, write.bytes.data() + regions.firstBytes, regions.secondBytes);
                ring->unlock(regions);
                for (size_t i = 0; i < write.bytes.size(); ++i)
                    copy[(write.byteOffset + i) % copy.size()] = write.bytes[i];
            }
            std::vector<int16_t> samples(c.ringSamples);
            std::memcpy(samples.data(), copy.data(), copy.size());
            device.mixFrames(write.mixFrames);
            const std::vector<int16_t> out = device.takeCaptured();
            ASSERT_EQ(out.size(), 2 * size_t(write.mixFrames));
            for (uint32_t f = 0; f < write.mixFrames; ++f) {
                const uint32_t i = uint32_t(position >> 32);
                const int32_t a = samples[i];
                const int32_t b = samples[(i + 1) % c.ringSamples];
                const int64_t fraction = int64_t(uint32_t(position) >> 16);
                const int32_t expected = a + int32_t((int64_t(b - a) * fraction) >> 16);
                ASSERT_EQ(out[2 * f], expected) << "frame " << f;
                ASSERT_EQ(out[2 * f + 1], expected) << "frame " << f;
                position = (position + step) % end;
            }
        }
    }
}

TEST(NullAudioDevice, FollowsTheClockItIsGiven)
{
    platform::FakeClock fake(0xFFFFFF00u);
    platform::ScopedClock guard(fake);
    platform::NullAudioDevice device(22048, true);
    auto buffer = device.createBuffer({ 1, 22048 }, 65536);
    buffer->play();
    fake.advance(1000); // across the tick count's wrap
    uint32_t play = 0;
    uint32_t write = 0;
    buffer->positions(play, write);
    EXPECT_EQ(play, 44096u);
    fake.advance(60000); // a stall is caught up by one second only
    buffer->positions(play, write);
    EXPECT_EQ(play, (44096u * 2) % 65536);
}

// A pull source that plays a constant until it is told to rest.
class RestingSource final : public platform::AudioSource {
public:
    size_t readSamples(std::span<int16_t> destination) override
    {
        std::fill(destination.begin(), destination.end(), resting ? int16_t(0) : kLevel);
        return destination.size();
    }
    bool isStereo() const override { return true; }
    uint32_t rate() const override { return 22048; }
    bool endOfStream() const override { return false; }
    bool isResting() const override { return resting; }

    static constexpr int16_t kLevel = 1234;
    bool resting = false;
};

// What keeps a device from resting: each case leaves the mixer in one state
// and says whether a period mixed then would be silence.
struct QuietCase {
    const char* name;
    void (*arrange)(platform::SoundBuffer& ring, RestingSource& source, platform::AudioDevice& device);
    bool quiet;
};

const QuietCase kQuietCases[] = {
    { "NothingAtAll", [](platform::SoundBuffer&, RestingSource&, platform::AudioDevice&) {}, true },
    { "ARingOfZerosPlaying", [](platform::SoundBuffer& ring, RestingSource&, platform::AudioDevice&) { ring.play(); },
        true },
    { "ARingWithASoundStopped",
        [](platform::SoundBuffer& ring, RestingSource&, platform::AudioDevice&) { writeSamples(ring, 0, ramp(8, 9, 1)); },
        true },
    { "ARingWithASoundPlaying",
        [](platform::SoundBuffer& ring, RestingSource&, platform::AudioDevice&) {
            writeSamples(ring, 0, ramp(8, 9, 1));
            ring.play();
        },
        false },
    { "ARingWithASoundPlayingSilenced",
        [](platform::SoundBuffer& ring, RestingSource&, platform::AudioDevice&) {
            writeSamples(ring, 0, ramp(8, 9, 1));
            ring.setVolume(platform::kSilentVolume);
            ring.play();
        },
        true },
    { "ARingWhoseSoundWasWrittenOverWithZeros",
        [](platform::SoundBuffer& ring, RestingSource&, platform::AudioDevice&) {
            writeSamples(ring, 0, ramp(8, 9, 1));
            ring.play();
            writeSamples(ring, 0, std::vector<int16_t>(8));
        },
        true },
    { "ASourcePlaying",
        [](platform::SoundBuffer&, RestingSource& source, platform::AudioDevice& device) { device.addSource(source); },
        false },
    { "ASourceResting",
        [](platform::SoundBuffer&, RestingSource& source, platform::AudioDevice& device) {
            source.resting = true;
            device.addSource(source);
        },
        true },
};

class DeviceRest : public ::testing::TestWithParam<QuietCase> { };

TEST_P(DeviceRest, RestsOnlyWhenAPeriodWouldBeSilenceAndThenGivesSilenceAndStandsStill)
{
    const QuietCase& c = GetParam();
    platform::NullAudioDevice device { 22048, false };
    auto ring = device.createBuffer({ 1, 22048 }, 64);
    RestingSource source;
    c.arrange(*ring, source, device);
    device.restIfQuiet();
    EXPECT_EQ(device.isResting(), c.quiet);
    uint32_t play = 0, write = 0;
    ring->positions(play, write);
    device.setCapture(true);
    device.mixFrames(100);
    const std::vector<int16_t> out = device.takeCaptured();
    uint32_t playAfter = 0;
    ring->positions(playAfter, write);
    if (c.quiet) {
        EXPECT_EQ(out, std::vector<int16_t>(200, 0));
        EXPECT_EQ(playAfter, play) << "a resting device moves no ring";
    }
    device.removeSource(source);
}

INSTANTIATE_TEST_SUITE_P(Mixer, DeviceRest, ::testing::ValuesIn(kQuietCases),
    [](const ::testing::TestParamInfo<QuietCase>& row) { return std::string(row.param.name); });

// Whatever may sound again wakes a resting device at once, and it plays from
// where it stood: a ring started, a ring written while it plays, a ring made
// louder, a source added, a source leaving its rest.
TEST(DeviceRest, WakesOnAnythingThatMaySoundAndPlaysFromWhereItStood)
{
    platform::NullAudioDevice device { 22048, false };
    auto ring = device.createBuffer({ 1, 22048 }, 64);
    const std::vector<int16_t> sound = ramp(32, 100, 500);

    writeSamples(*ring, 0, sound);
    device.restIfQuiet();
    ASSERT_TRUE(device.isResting());
    ring->play();
    EXPECT_FALSE(device.isResting()) << "a ring with a sound started";
    device.setCapture(true);
    device.mixFrames(4);
    std::vector<int16_t> out = device.takeCaptured();
    EXPECT_EQ(out[0], sound[0]) << "from the ring's first frame";

    writeSamples(*ring, 0, std::vector<int16_t>(32));
    device.restIfQuiet();
    ASSERT_TRUE(device.isResting());
    device.mixFrames(10);
    const std::vector<int16_t> later = ramp(8, -100, -500);
    writeSamples(*ring, 16, later);
    EXPECT_FALSE(device.isResting()) << "a sound written into a playing ring";
    device.takeCaptured();
    device.mixFrames(4);
    out = device.takeCaptured();
    EXPECT_EQ(out[0], 0) << "the ring stood at frame 4 while resting";
    device.mixFrames(4);
    out = device.takeCaptured();
    EXPECT_EQ(out[0], later[0]);

    ring->setVolume(platform::kSilentVolume);
    device.restIfQuiet();
    ASSERT_TRUE(device.isResting());
    ring->setVolume(0);
    EXPECT_FALSE(device.isResting()) << "a playing ring with a sound made louder";
    ring->stop();

    RestingSource source;
    device.restIfQuiet();
    ASSERT_TRUE(device.isResting());
    device.addSource(source);
    EXPECT_FALSE(device.isResting()) << "a source added";
    source.resting = true;
    device.restIfQuiet();
    ASSERT_TRUE(device.isResting());
    source.resting = false;
    device.resume();
    EXPECT_FALSE(device.isResting()) << "a source leaving its rest";
    device.takeCaptured();
    device.mixFrames(2);
    EXPECT_EQ(device.takeCaptured()[0], RestingSource::kLevel);
    device.removeSource(source);
}

// Following the clock, a resting device does not catch its rest up when it
// wakes: a ring started then plays from its next frame, not a second later.
TEST(DeviceRest, AFollowingDevicePlaysOnFromItsWakingNotFromItsRest)
{
    platform::FakeClock fake(5000);
    platform::ScopedClock guard(fake);
    platform::NullAudioDevice device(22048, true);
    auto ring = device.createBuffer({ 1, 22048 }, 65536);
    writeSamples(*ring, 0, ramp(16, 100, 500));
    device.restIfQuiet();
    ASSERT_TRUE(device.isResting());
    fake.advance(3000);
    ring->play();
    ASSERT_FALSE(device.isResting());
    device.setCapture(true);
    fake.advance(10);
    uint32_t play = 0, write = 0;
    ring->positions(play, write);
    EXPECT_EQ(play, 2u * 220) << "ten milliseconds played, the rest not caught up";
    const std::vector<int16_t> out = device.takeCaptured();
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out[0], 500);
}

// The SDL device on SDL's device without speakers: quiet for a while, it
// rests; resting, its playing
// ring of zeros stands still (no period is mixed); a sound written into the
// ring wakes it and it mixes again.
TEST(SdlAudioDeviceRest, StandsStillWhileRestingAndMixesOnceWoken)
{
    test::ScopedEnvironment driver("SDL_AUDIODRIVER", "dummy");
    std::unique_ptr<platform::AudioDevice> device = platform::createSdlAudioDevice();
    if (!device)
        GTEST_SKIP() << "SDL opens no audio device here";
    auto ring = device->createBuffer({ 1, 22050 }, 8192);
    ASSERT_NE(ring, nullptr);
    const auto playPosition = [&ring] {
        uint32_t play = 0, write = 0;
        ring->positions(play, write);
        return play;
    };
    // Moves within two seconds (SDL's device calls for a period some forty
    // times a second).
    const auto moves = [&playPosition] {
        const uint32_t from = playPosition();
        for (int wait = 0; wait < 200; ++wait) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (playPosition() != from)
                return true;
        }
        return false;
    };
    ring->play();
    ASSERT_TRUE(moves()) << "the running device mixes";
    // Quiet a moment only (the pause between two footsteps), it stays open;
    // quiet for seconds, it rests.
    const auto asked = std::chrono::steady_clock::now();
    device->restIfQuiet();
    EXPECT_FALSE(device->isResting()) << "rested at once after it was opened";
    for (int wait = 0; wait < 100 && !device->isResting(); ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        device->restIfQuiet();
    }
    ASSERT_TRUE(device->isResting()) << "still open after five quiet seconds";
    EXPECT_GE(std::chrono::steady_clock::now() - asked, std::chrono::milliseconds(1500));
    const uint32_t rested = playPosition();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(playPosition(), rested) << "a period mixed while resting";
    writeSamples(*ring, 4096, ramp(16, 100, 500));
    EXPECT_FALSE(device->isResting());
    EXPECT_TRUE(moves()) << "no period mixed after the device was woken";
    ring.reset();
}

TEST(UnavailableAudioDevice, MakesNoBuffers)
{
    auto device = platform::createUnavailableAudioDevice();
    EXPECT_FALSE(device->isAvailable());
    EXPECT_EQ(device->createBuffer({ 1, 22048 }, 65536), nullptr);
}

} // namespace
