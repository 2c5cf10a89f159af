#include "platform/audio_device.h"

#include "platform/window.h"

#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

// VARDUN_HEADLESS_SOUND=1 keeps SDL's sound device under the headless window,
// so that what sound costs can be measured without a display.
bool headlessSoundRequested()
{
    const char* sound = std::getenv("VARDUN_HEADLESS_SOUND");
    return sound && *sound && std::strcmp(sound, "0") != 0;
}

} // namespace

std::unique_ptr<AudioDevice> createAudioDevice()
{
    std::unique_ptr<AudioDevice> device;
    if (!headlessRequested() || headlessSoundRequested())
        device = createSdlAudioDevice();
    if (!device)
        device = createNullAudioDevice(44100, true);
    return device;
}

} // namespace platform
