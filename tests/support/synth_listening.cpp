/*
 * Mixes the null audio device in steps of stepFrames with capture on, up to 10000 tries a
 * millisecond apart, until a sample louder than one is captured; returns whether that happened,
 * with the last capture in heard.
 */
#include "support/synth_listening.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace test {

bool mixUntilHeard(platform::NullAudioDevice& device, uint32_t stepFrames, std::vector<int16_t>& heard)
{
    device.setCapture(true);
    for (int i = 0; i < 10000; ++i) {
        device.mixFrames(stepFrames);
        heard = device.takeCaptured();
        // Rounding may leave a step of one where nothing sounds.
        if (std::any_of(heard.begin(), heard.end(), [](int16_t s) { return std::abs(s) > 1; }))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

} // namespace test
