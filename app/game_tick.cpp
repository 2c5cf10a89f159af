/*
 * Runs the tick's gated steps and holds the helpers beside it: the wrap-aware tick difference, the
 * pixel darkening over a ring back buffer, and the game clock. run samples the clock once, then
 * opens the input gate, with the one-second step tested inside it, and the frame gate, each by
 * unsigned elapsed time since that gate last opened. millisecondsUntilWork reads the same three
 * stamps to tell a caller how long it may sleep. Steps are function slots indexed by TickStep, and
 * gameTick() is the one instance whose stored times the free clock functions return.
 */
#include "app/game_tick.h"

#include "platform/clock.h"

#include <algorithm>

uint32_t tickDiff(uint32_t now, uint32_t then)
{
    if (now >= then)
        return now - then;
    // With now = 5 and then = 0xFFFFFFFE the modular difference is 7 and this returns 6.
    return now - then - 1;
}

namespace {

// A field already at zero stays zero, so no borrow reaches the neighbouring field.
uint16_t lowerField(uint16_t field) { return field ? uint16_t(field - 1) : field; }

constexpr const char* kStepNames[] = {
    "UpdatePointer",
    "GumpManagerUpdate",
    "AgePendingRecords",
    "DecaySpeechBudget",
    "ReleaseQueuedSpeech",
    "WalkPathStep",
    "MusicStep",
    "UpdateSound",
    "WalkingStep",
    "ObjectManagerUpdate",
    "WeatherStep",
    "MacroStep",
    "ViewRangeStep",
    "UpdateWeaponAbilities",
    "ItemPropertyRequests",
    "MacroDelayCountdown",
    "RenderFrame",
    "SendKeepAlive",
    "DesktopReopen",
    "VideoRedraw",
};
static_assert(std::size(kStepNames) == kTickStepCount);

} // namespace

void darkenPixels(uint16_t* pixels, int64_t count, PixelLayout layout)
{
    for (int64_t i = 0; i < count; ++i) {
        uint16_t p = pixels[i];
        if (layout == PixelLayout::Rgb555) {
            uint16_t red = lowerField((p >> 10) & 31);
            uint16_t green = lowerField((p >> 5) & 31);
            uint16_t blue = lowerField(p & 31);
            pixels[i] = uint16_t((red << 10) | (green << 5) | blue);
        } else {
            // Green has six bits: a step of the five-bit fields is two of its,
            // so that the picture darkens without changing its hue, and it is
            // black where the others are.
            uint16_t red = lowerField((p >> 11) & 31);
            uint16_t green = (p >> 5) & 63;
            // Green 63 becomes 61, while 2 or 3 become 0, the step at which a five-bit field of 1
            // reaches 0.
            green = (green >> 1) > 1 ? uint16_t(green - 2) : uint16_t(0);
            uint16_t blue = lowerField(p & 31);
            pixels[i] = uint16_t((red << 11) | (green << 5) | blue);
        }
    }
}

void darkenRingGameArea(uint16_t* pixels, int32_t width, int32_t height, int64_t ringStart, int32_t gameWidth,
    int32_t gameHeight, PixelLayout layout)
{
    int64_t ringSize = int64_t(width) * height;
    if (!pixels || ringSize <= 0 || gameWidth <= 0 || gameHeight <= 0)
        return;
    if (gameWidth > width)
        gameWidth = width;
    if (gameHeight > height)
        gameHeight = height;
    // Brings a negative or oversized start into range: -5 with a ring of 100 gives 95.
    int64_t rowStart = ((ringStart % ringSize) + ringSize) % ringSize;
    for (int32_t row = 0; row < gameHeight; ++row) {
        // The pixels left before the ring's end; with a ring of 40, rowStart 35 and gameWidth 8,
        // it darkens 35 to 39 and then 0 to 2.
        int64_t first = ringSize - rowStart;
        if (first >= gameWidth) {
            darkenPixels(pixels + rowStart, gameWidth, layout);
        } else {
            // The row runs past the ring's end: the rest comes from its start.
            darkenPixels(pixels + rowStart, first, layout);
            darkenPixels(pixels, gameWidth - first, layout);
        }
        rowStart += width;
        // One subtraction suffices because width never exceeds the ring size.
        if (rowStart >= ringSize)
            rowStart -= ringSize;
    }
}

void GameClock::advanceSecond()
{
    // subMinute runs 0 to 19, minute 0 to 59, and hour wraps from 23 to 0.
    if (++subMinute < 20)
        return;
    subMinute = 0;
    if (++minute < 60)
        return;
    minute = 0;
    if (++hour >= 24)
        hour = 0;
}

const char* tickStepName(TickStep step)
{
    size_t index = static_cast<size_t>(step);
    // Count or any larger value gives an empty name.
    return index < kTickStepCount ? kStepNames[index] : "";
}

void GameTick::setStep(TickStep step, std::function<void()> work)
{
    size_t index = static_cast<size_t>(step);
    if (index < kTickStepCount)
        m_steps[index] = std::move(work);
}

bool GameTick::hasStep(TickStep step) const
{
    size_t index = static_cast<size_t>(step);
    return index < kTickStepCount && m_steps[index];
}

// Unchecked; only run calls it, and only with named steps.
void GameTick::runStep(TickStep step)
{
    auto& work = m_steps[static_cast<size_t>(step)];
    if (work)
        work();
}

void GameTick::run(bool skipDraw)
{
    platform::Clock& clock = platform::clock();
    // Sampled once, so every step in this tick reads the same time.
    m_currentTimeMs = clock.systemMs();
    m_currentTimeSeconds = int32_t(clock.unixSeconds());
    uint32_t now = m_currentTimeMs;

    // Unsigned subtraction keeps the gates right across the 32-bit wrap. The one-second step is
    // tested only when this gate opens, and its stamp is set to now, so a late second is not made
    // up later.
    if (now - m_lastInputTime >= kInputGateMs) {
        m_lastInputTime = now;
        bool secondStepRan = false;
        if (now - m_lastSecondTime >= kSecondMs) {
            m_lastSecondTime = now;
            m_gameClock.advanceSecond();
            secondStepRan = true;
        }
        runStep(TickStep::UpdatePointer);
        runStep(TickStep::GumpManagerUpdate);
        if (secondStepRan)
            runStep(TickStep::AgePendingRecords);
    }

    if (now - m_lastFrameTime >= kFrameGateMs) {
        m_lastFrameTime = now;
        for (TickStep step : { TickStep::DecaySpeechBudget, TickStep::ReleaseQueuedSpeech, TickStep::WalkPathStep,
                 TickStep::MusicStep, TickStep::UpdateSound, TickStep::WalkingStep, TickStep::ObjectManagerUpdate,
                 TickStep::WeatherStep, TickStep::MacroStep, TickStep::ViewRangeStep,
                 TickStep::UpdateWeaponAbilities, TickStep::ItemPropertyRequests, TickStep::MacroDelayCountdown })
            runStep(step);
        // A catch-up tick still sends the keep-alive and reopens the desktop.
        if (!skipDraw)
            runStep(TickStep::RenderFrame);
        runStep(TickStep::SendKeepAlive);
        runStep(TickStep::DesktopReopen);
    } else {
        // Only on ticks where the frame gate stayed shut.
        runStep(TickStep::VideoRedraw);
    }
}

uint32_t GameTick::millisecondsUntilWork(bool inputWanted) const
{
    const uint32_t now = platform::clock().systemMs();
    const auto remaining = [now](uint32_t since, uint32_t gate) {
        // With a frame stamp of 1000 and now at 1050, elapsed is 50 and 26 ms remain.
        const uint32_t elapsed = now - since;
        return elapsed >= gate ? 0u : gate - elapsed;
    };
    uint32_t due = std::min(remaining(m_lastFrameTime, kFrameGateMs), remaining(m_lastSecondTime, kSecondMs));
    if (inputWanted)
        due = std::min(due, remaining(m_lastInputTime, kInputGateMs));
    return due;
}

GameTick& gameTick()
{
    static GameTick tick;
    return tick;
}

uint32_t currentTimeMs() { return gameTick().currentTimeMs(); }
int32_t currentTimeSeconds() { return gameTick().currentTimeSeconds(); }
