/*
 * Plays sound effects through eight rings that keep running and are fed from sound records.
 * SoundChannel::play binds a record and sets pan, volume and frequency under the busy flag, then
 * writes samples ahead of the play cursor. Each updateSound pass services the bound channels,
 * refilling what the device has played and freeing a channel after a whole ring of silence.
 * SoundEffects picks the channel for each sound, turns world positions into pan and volume, and
 * steps the ambient loops' volumes by 20 per pass so a new loop fades in while the old one fades
 * out.
 */
#include "audio/sound_effects.h"

#include "audio/audio_services.h"
#include "core/process_random.h"
#include "data/data_files.h"
#include "data/def_tables.h"
#include "data/settings_registry.h"
#include "platform/message_box.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>

namespace {

// The mutex is held only while busy is read or set, never while the flag itself is held;
// acquireSoundBusy waits by polling every millisecond.
struct BusyFlag {
    std::mutex lock;
    bool busy = false;
};

BusyFlag& busyFlag()
{
    static BusyFlag flag;
    return flag;
}

void showSoundError(const char* text) { platform::showMessageBox("DirectSound Error", std::string(text) + " "); }

// The playable samples of a sound record; false for a record that is missing,
// marked absent or too short. The data layer already refuses a record that
// does not lie wholly inside the mapped file.
bool soundRecord(int32_t id, const uint8_t*& samples, uint32_t& bytes)
{
    int32_t length = 0;
    uint32_t extra = 0;
    const uint8_t* record = lookupIndexedRecord(kSoundIndexFile, kSoundFile, id, length, extra);
    // The record must hold more than its header: a length of 41 leaves 1 byte, which rounds down
    // to 0 below and is refused, while 45 leaves 4.
    if (!record || length <= int32_t(kSoundRecordHeaderBytes))
        return false;
    samples = record + kSoundRecordHeaderBytes;
    // Whole 16-bit samples only: an odd byte would shift every repeat of a
    // looping sound by one byte and play it as noise.
    bytes = (uint32_t(length) - kSoundRecordHeaderBytes) & ~1u;
    return bytes > 0;
}

float masterFactor(uint8_t master) { return float(master) * 0.003921569f; }

int32_t clampVolume(int32_t volume) { return std::clamp(volume, platform::kSilentVolume, 0); }

} // namespace

// Works out to -2500 + (2500 + v) * f: v = -1250 stays -1250 at f = 1, gives -1875 at f = 0.5, and
// any v gives -2500 at f = 0.
int32_t channelVolume(int32_t v, float f)
{
    const float value = (1.0f - (1.0f - float(v) * -0.0004f) * f) * -2500.0f;
    return int32_t(value);
}

void acquireSoundBusy()
{
    BusyFlag& flag = busyFlag();
    while (true) {
        {
            std::lock_guard<std::mutex> guard(flag.lock);
            if (!flag.busy) {
                flag.busy = true;
                return;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void releaseSoundBusy()
{
    BusyFlag& flag = busyFlag();
    std::lock_guard<std::mutex> guard(flag.lock);
    flag.busy = false;
}

bool tryAcquireSoundBusy()
{
    BusyFlag& flag = busyFlag();
    std::lock_guard<std::mutex> guard(flag.lock);
    if (flag.busy)
        return false;
    flag.busy = true;
    return true;
}

SoundChannel::SoundChannel(std::unique_ptr<platform::SoundBuffer> buffer)
    : m_buffer(std::move(buffer))
{
    platform::LockedRegions regions;
    // The ring is zeroed and started at once, and the channel itself never stops it; sounds are
    // written into it while it plays.
    if (m_buffer && m_buffer->lock(0, m_buffer->size(), regions)) {
        std::memset(regions.first, 0, regions.firstBytes);
        m_buffer->unlock(regions);
        m_buffer->play();
    }
}

void SoundChannel::unbind()
{
    soundId = kFreeSoundId;
    data = nullptr;
    dataLength = 0;
    readPos = 0;
    silenceBytes = 0;
}

void SoundChannel::play(int32_t id, int32_t pan, int32_t volume, bool shouldLoop, uint32_t frequency)
{
    if (!m_buffer || id == kFreeSoundId || id < 0)
        return;
    const uint8_t* samples = nullptr;
    uint32_t bytes = 0;
    if (!soundRecord(id, samples, bytes))
        return;
    soundId = id;
    data = samples;
    dataLength = bytes;
    readPos = 0;
    silenceBytes = 0;
    acquireSoundBusy();
    const bool wasPlaying = m_buffer->isPlaying();
    loop = shouldLoop;
    soundVolume = volume;
    const char* failure = nullptr;
    // Pan, volume and frequency are set in that order; the first failure skips the rest, releases
    // the flag and shows its message, and no samples are written.
    if (!m_buffer->setPan(pan))
        failure = "DirectSound SetPan failed.";
    else if (!m_buffer->setVolume(clampVolume(channelVolume(volume, factor))))
        failure = "DirectSound SetVolume failed.";
    else if (!m_buffer->setFrequency(frequency))
        failure = "DirectSound SetFrequency failed.";
    if (failure) {
        releaseSoundBusy();
        showSoundError(failure);
        return;
    }
    uint32_t playCursor = 0;
    // Samples go in from the device's write cursor, ahead of the play cursor; refill writes from
    // there up to the play cursor.
    m_buffer->positions(playCursor, writePos);
    refill();
    if (!wasPlaying)
        m_buffer->play();
    releaseSoundBusy();
}

void SoundChannel::refill()
{
    uint32_t playCursor = 0;
    uint32_t writeCursor = 0;
    m_buffer->positions(playCursor, writeCursor);
    // The span from writePos up to the play cursor, round the ring: writePos 60000 and play cursor
    // 2000 give 2000 - 60000 + 65536 = 7536 bytes; equal positions mean nothing to write.
    uint32_t bytes = playCursor - writePos;
    if (writePos > playCursor)
        bytes += kSoundChannelBytes;
    if (bytes == 0)
        return;
    platform::LockedRegions regions;
    if (!m_buffer->lock(writePos, bytes, regions))
        return;
    if (regions.first)
        fill(regions.first, regions.firstBytes);
    if (regions.second)
        fill(regions.second, regions.secondBytes);
    writePos = playCursor;
    m_buffer->unlock(regions);
}

void SoundChannel::fill(uint8_t* destination, uint32_t bytes)
{
    if (!data || dataLength == 0 || bytes == 0)
        return;
    while (bytes > 0) {
        // At the end of the data a looping sound starts again from its first byte within the same
        // call; any other sound fills the rest with zeros and counts them toward freeing the
        // channel.
        if (readPos == dataLength) {
            if (!loop) {
                std::memset(destination, 0, bytes);
                silenceBytes += bytes;
                return;
            }
            readPos = 0;
        }
        const uint32_t chunk = std::min(dataLength - readPos, bytes);
        std::memcpy(destination, data + readPos, chunk);
        readPos += chunk;
        destination += chunk;
        bytes -= chunk;
    }
}

void SoundChannel::update()
{
    if (!m_buffer)
        return;
    acquireSoundBusy();
    // Our device never loses a buffer's memory, so only a stopped ring is restarted.
    if (!m_buffer->isPlaying())
        m_buffer->play();
    refill();
    // Once 65536 bytes of silence have been written, the whole ring holds zeros and the channel is
    // freed; a channel without data or already free is freed on the same pass.
    if (silenceBytes >= kSoundChannelBytes || !data || dataLength == 0 || soundId == kFreeSoundId) {
        unbind();
        loop = false;
        m_buffer->setFrequency(0);
    }
    releaseSoundBusy();
}

SoundEffects::~SoundEffects() { shutdownSound(); }

void SoundEffects::initSoundDefaults()
{
    m_soundOn = settings().getBoolSetting(u"Sound") != 0;
    m_master = uint8_t(settings().getIntSetting(u"SoundVol"));
    for (auto& slot : m_channels)
        slot.reset();
    m_ambient = AmbientLoopState {};
    m_device = nullptr;
}

void SoundEffects::initDirectSound(platform::AudioDevice* device)
{
    if (!device || !device->isAvailable())
        return;
    m_device = device;
    const platform::SoundFormat format { 1, kSoundRate };
    for (auto& slot : m_channels) {
        std::unique_ptr<platform::SoundBuffer> buffer = device->createBuffer(format, kSoundChannelBytes);
        if (!buffer)
            showSoundError("Failed to create sound buffer");
        slot = std::make_unique<SoundChannel>(std::move(buffer));
    }
    if (!m_soundOn)
        return;
    for (auto& slot : m_channels) {
        if (!slot->hasBuffer())
            continue;
        slot->factor = masterFactor(m_master);
        slot->buffer()->setVolume(clampVolume(channelVolume(slot->soundVolume, slot->factor)));
    }
}

void SoundEffects::shutdownSound()
{
    if (!m_device)
        return;
    for (auto& slot : m_channels)
        slot.reset();
    m_device = nullptr;
}

SoundChannel* SoundEffects::channel(int index)
{
    // Any index outside 0..7, including the -1 of an untracked ambient loop, gives null.
    if (index < 0 || index >= kSoundChannelCount)
        return nullptr;
    return m_channels[size_t(index)].get();
}

int32_t SoundEffects::chooseChannel()
{
    for (int i = 0; i < kSoundChannelCount; ++i) {
        SoundChannel* slot = m_channels[size_t(i)].get();
        if (slot && slot->hasBuffer() && slot->soundId == kFreeSoundId)
            return i;
    }
    // With no free channel, the quietest one by device volume is taken over, except the current
    // ambient loop's; with <= a tie goes to the later index, and -1 comes back only when no
    // channel qualifies.
    int32_t chosen = -1;
    int32_t quietest = 0;
    for (int i = 0; i < kSoundChannelCount; ++i) {
        SoundChannel* slot = m_channels[size_t(i)].get();
        if (!slot || !slot->hasBuffer() || i == m_ambient.current.channel)
            continue;
        const int32_t volume = slot->buffer()->volume();
        if (volume <= quietest) {
            quietest = volume;
            chosen = i;
        }
    }
    return chosen;
}

int32_t SoundEffects::playSound(
    int32_t id, int32_t pan, int32_t volume, int32_t loop, int32_t jitterPercent, int32_t allowDuplicate)
{
    // An id the sound table knows is replaced by its translation first, so the range check below
    // tests the translated id.
    if (DefTable* table = defTable(DefSlot::Sound); table && id >= 0 && id <= 0xFFFF
        && table->contains(uint16_t(id)))
        id = table->translate(uint16_t(id), 0);
    if (!m_soundOn || id < 0 || id >= kSoundIdLimit || !m_device)
        return -1;
    // Without allowDuplicate, a channel still bound to the same id is returned unchanged, even one
    // only playing out silence.
    if (!allowDuplicate) {
        for (int i = 0; i < kSoundChannelCount; ++i) {
            SoundChannel* slot = m_channels[size_t(i)].get();
            if (slot && slot->hasBuffer() && slot->soundId == id)
                return i;
        }
    }
    const int32_t index = chooseChannel();
    if (index < 0)
        return -1;
    const uint8_t* samples = nullptr;
    uint32_t bytes = 0;
    if (!soundRecord(id, samples, bytes))
        return -1;
    uint32_t frequency = 0;
    // jitterPercent 10 with r = 5 gives an offset of int(5 * 0.01 * 22048) = 1102, and a random
    // bit picks 23150 or 20946; with no jitter the frequency passed is 0.
    if (jitterPercent != 0) {
        const int32_t r = nextRandom() % jitterPercent;
        const int32_t offset = int32_t(float(r) * 0.01f * 22048.0f);
        frequency = uint32_t((nextRandom() & 1) ? int32_t(kSoundRate) + offset : int32_t(kSoundRate) - offset);
    }
    // Taking over a channel an ambient loop used drops it from tracking, so updateSound's fade
    // steps no longer set that channel's volume.
    if (index == m_ambient.fading.channel)
        m_ambient.fading.channel = -1;
    if (index == m_ambient.current.channel)
        m_ambient.current.channel = -1;
    m_channels[size_t(index)]->play(id, pan, volume, loop != 0, frequency);
    return index;
}

int32_t SoundEffects::playSoundAt(
    int32_t id, int16_t x, int16_t y, float factor, int32_t loop, int32_t jitterPercent, int32_t allowDuplicate)
{
    int16_t px = 0;
    int16_t py = 0;
    int32_t volume = 0;
    int32_t pan = 0;
    // Without a player the sound cannot be placed; it plays unplaced.
    if (audioServices().playerPosition(px, py)) {
        const int32_t distance = audioServices().tileDistance(x, y, px, py);
        // Volume grows quieter with distance: distance 9 at factor 1 gives 0.5 * -2500 = -1250,
        // and distance 18 or more gives the full -2500.
        volume = int32_t(factor * std::min(float(distance) * 0.055555556f, 1.0f) * -2500.0f);
        // dx = 4 and dy = -2 give (4 + 2) * 0.5 * 0.0556, about 0.167, so pan 416; the value is
        // clamped to -1..1 before scaling.
        const float offset = float((int32_t(x) - px) - (int32_t(y) - py)) * 0.5f * 0.055555556f;
        pan = int32_t(std::clamp(offset, -1.0f, 1.0f) * 2500.0f);
        if (settings().restartRow("ReverseSpeakers")->value)
            pan = -pan;
    }
    return playSound(id, pan, volume, loop, jitterPercent, allowDuplicate);
}

void SoundEffects::playSoundIfEnabled(int32_t id, int32_t pan, int32_t volume)
{
    if (m_soundOn)
        playSound(id, pan, volume, 0, 0, 0);
}

void SoundEffects::playAmbientLoop(uint16_t id)
{
    AmbientLoop& current = m_ambient.current;
    AmbientLoop& fading = m_ambient.fading;
    if (id == current.id)
        return;
    // Going back to the loop that is fading out swaps the two, so it rises again from the volume
    // it had reached while the other starts fading.
    if (id == fading.id && id != 0 && id != 0xFFFF && fading.channel != -1) {
        std::swap(current, fading);
        return;
    }
    // A loop still fading out ends here: dropped from tracking while its
    // channel stays bound, it would loop on for ever.
    endFadingLoop();
    fading = current;
    current.id = id;
    current.volume = -2500;
    if (id != 0 && id != 0xFFFF) {
        current.channel = playSound(id, 0, -2500, 1, 0, 0);
        // If playSound handed back the channel the old loop is fading on, both records would steer
        // one channel, so the fading one is dropped.
        if (current.channel != -1 && current.channel == fading.channel)
            fading = AmbientLoop { 0, -1, platform::kSilentVolume };
    } else {
        current.channel = -1;
    }
}

void SoundEffects::endFadingLoop()
{
    AmbientLoop& fading = m_ambient.fading;
    // The channel is freed as well as stopped: a stopped channel that is
    // still bound is started again by the next service pass, and the loop
    // would go on quietly for ever.
    if (SoundChannel* slot = channel(fading.channel); slot && slot->hasBuffer()) {
        slot->buffer()->stop();
        slot->unbind();
    }
    fading = AmbientLoop { 0, -1, platform::kSilentVolume };
}

void SoundEffects::updateSound()
{
    if (!m_device)
        return;
    if (!m_soundOn) {
        // Every ring is stopped: the device rests unless music or a film plays.
        m_device->restIfQuiet();
        return;
    }
    bool anyBound = false;
    for (auto& slot : m_channels) {
        if (slot && slot->hasBuffer() && slot->soundId != kFreeSoundId) {
            slot->update();
            anyBound = anyBound || slot->soundId != kFreeSoundId;
        }
    }
    AmbientLoop& fading = m_ambient.fading;
    if (fading.channel != -1) {
        SoundChannel* slot = m_channels[size_t(fading.channel)].get();
        // The fading loop drops 20 per pass and ends at -2500: from -2200 that takes 15 passes.
        fading.volume -= 20;
        if (fading.volume > -2500) {
            slot->soundVolume = fading.volume;
            slot->buffer()->setVolume(clampVolume(channelVolume(fading.volume, slot->factor)));
        } else {
            endFadingLoop();
        }
    }
    AmbientLoop& current = m_ambient.current;
    if (current.channel != -1) {
        SoundChannel* slot = m_channels[size_t(current.channel)].get();
        // The current loop rises 20 per pass and stops at -2200: from -2500 it gets there in 15
        // passes.
        current.volume = std::min(current.volume + 20, -2200);
        slot->soundVolume = current.volume;
        slot->buffer()->setVolume(clampVolume(channelVolume(current.volume, slot->factor)));
    }
    // A bound channel plays, or plays out the ring of silence that frees it,
    // which needs the device running: the mixer is asked only once every
    // channel is free. Music or a film keep the device running then (the
    // mixer hears them).
    if (!anyBound)
        m_device->restIfQuiet();
}

void SoundEffects::toggleSound(bool on)
{
    m_soundOn = on;
    AmbientLoop& current = m_ambient.current;
    if (on) {
        if (m_device) {
            for (auto& slot : m_channels) {
                if (!slot || !slot->hasBuffer())
                    continue;
                slot->factor = masterFactor(m_master);
                slot->buffer()->setVolume(clampVolume(channelVolume(slot->soundVolume, slot->factor)));
            }
        }
        if (current.id != 0 && current.id != 0xFFFF && current.channel == -1)
            current.channel = playSound(current.id, 0, current.volume, 1, 0, 0);
        return;
    }
    endFadingLoop();
    // The current loop keeps its channel at the quietest volume; when sound comes back, the next
    // updateSound pass restarts its stopped ring and it fades in again, while a loop that got no
    // channel is started by playSound above.
    current.volume = -2500;
    for (auto& slot : m_channels) {
        if (slot && slot->hasBuffer())
            slot->buffer()->stop();
    }
}

void SoundEffects::setSoundVolume(uint8_t volume)
{
    m_master = volume;
    if (!m_device)
        return;
    for (auto& slot : m_channels) {
        if (!slot || !slot->hasBuffer())
            continue;
        slot->factor = masterFactor(volume);
        slot->buffer()->setVolume(clampVolume(channelVolume(slot->soundVolume, slot->factor)));
    }
}

SoundEffects& soundEffects()
{
    static SoundEffects effects;
    return effects;
}
