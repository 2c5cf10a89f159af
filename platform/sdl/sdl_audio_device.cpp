#include "platform/audio_device.h"
#include "platform/audio_mixer.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <mutex>

namespace platform {

namespace {

constexpr int kOutputRate = 44100;
constexpr uint16_t kPeriodFrames = 1024;
// A device stays open this long after it last gave a sound, so that the
// pauses between footsteps, swings and spells do not close and reopen it
// (opening a device of a sound server can take tens of milliseconds on the
// main thread, and each reopening can click).
constexpr uint64_t kLingerMs = 2000;

class SdlAudioDevice final : public AudioDevice {
public:
    SdlAudioDevice()
        : m_mixer(kOutputRate, kPeriodFrames)
    {
        m_mixer.setOnMaySound([this] { resume(); });
    }
    ~SdlAudioDevice() override
    {
        if (m_device) {
            // Closing waits for a running callback, so the mixer is idle afterwards.
            SDL_CloseAudioDevice(m_device);
        }
        if (m_initialised)
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool open()
    {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            return false;
        m_initialised = true;
        m_device = openDevice();
        return m_device != 0;
    }

    bool isAvailable() const override { return true; }
    uint32_t outputRate() const override { return kOutputRate; }
    std::unique_ptr<SoundBuffer> createBuffer(const SoundFormat& format, uint32_t bytes) override
    {
        return m_mixer.createBuffer(format, bytes);
    }
    bool addSource(AudioSource& source) override { return m_mixer.addSource(source); }
    void removeSource(AudioSource& source) override { m_mixer.removeSource(source); }

    // Resting, the device is closed: SDL's sound thread (which a paused
    // device keeps running, feeding silence) ends, and nothing is mixed.
    // Opened again, its first period is mixed at once. Never called from
    // the callback: closing waits for the callback to end.
    void restIfQuiet() override
    {
        if (m_resting.load())
            return;
        if (SDL_GetTicks64() - m_heardAtMs.load() < kLingerMs)
            return;
        std::lock_guard<std::mutex> rest(m_restLock);
        if (m_resting.load())
            return;
        // Set before the mixer is asked, so that a thread making it sound
        // after the question finds the device resting and resumes it.
        m_resting.store(true);
        if (!m_mixer.isQuiet()) {
            m_resting.store(false);
            return;
        }
        if (m_device)
            SDL_CloseAudioDevice(m_device);
        m_device = 0;
    }
    void resume() override
    {
        if (!m_resting.load())
            return;
        std::lock_guard<std::mutex> rest(m_restLock);
        if (!m_resting.load())
            return;
        // A device that does not open again (taken away meanwhile) is tried
        // once more after the next rest, not on every write.
        m_device = openDevice();
        m_resting.store(false);
    }
    bool isResting() const override { return m_resting.load(); }

private:
    // The device, running; 0 when SDL gives none.
    SDL_AudioDeviceID openDevice()
    {
        SDL_AudioSpec wanted {};
        wanted.freq = kOutputRate;
        wanted.format = AUDIO_S16SYS;
        wanted.channels = 2;
        wanted.samples = kPeriodFrames;
        wanted.callback = &SdlAudioDevice::callback;
        wanted.userdata = this;
        SDL_AudioSpec obtained {};
        m_heardAtMs.store(SDL_GetTicks64());
        // SDL converts whatever the hardware wants from this one format.
        const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
        if (device != 0)
            SDL_PauseAudioDevice(device, 0);
        return device;
    }

    static void callback(void* userdata, Uint8* stream, int length)
    {
        auto* device = static_cast<SdlAudioDevice*>(userdata);
        const std::span<int16_t> period(reinterpret_cast<int16_t*>(stream), size_t(length) / 2);
        device->m_mixer.mix(period);
        if (std::any_of(period.begin(), period.end(), [](int16_t sample) { return sample != 0; }))
            device->m_heardAtMs.store(SDL_GetTicks64());
    }

    AudioMixer m_mixer;
    SDL_AudioDeviceID m_device = 0;
    bool m_initialised = false;
    // Orders the rests and resumes (every close and open after the first).
    // Never taken by the callback.
    std::mutex m_restLock;
    std::atomic<bool> m_resting { false };
    // When the device last gave a sound (or was opened), in SDL's ticks.
    std::atomic<uint64_t> m_heardAtMs { 0 };
};

} // namespace

std::unique_ptr<AudioDevice> createSdlAudioDevice()
{
    auto device = std::make_unique<SdlAudioDevice>();
    if (!device->open())
        return nullptr;
    return device;
}

} // namespace platform
