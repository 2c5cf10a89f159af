/*
 * Drives rain, storm and snow from one shared WeatherState. onWeatherPacket sets the mode, the
 * target particle count and the intensity, and creates or closes particles as the count changes.
 * updateWeather runs once per frame: it moves one particle toward the target, lets the intensity
 * fall, rolls random weather sounds and moves every particle. Each particle is a 3 x 3 gump linked
 * to the desktop and held by handle, so closed ones are pruned before the list is counted or
 * trimmed. A particle that leaves the game area or runs out of life is reborn at a random point
 * instead of being replaced.
 */
#include "gump/weather.h"

#include "data/client_services.h"
#include "data/config_key_rules.h"
#include "data/targeting.h"
#include "gfx/gump_art.h"
#include "gump/gump_manager.h"
#include "gump/missile_gump.h"
#include "world/effect_calls.h"
#include "world/world_services.h"

#include <algorithm>
#include <array>

namespace {

// Rain always starts with 23 drops whatever the packet's count; the per-frame step then moves
// toward that count.
constexpr int32_t kRainStartDrops = 23;
// The counter must exceed 360, so the intensity falls once every 361 frames.
constexpr int32_t kDecayFrames = 360;
constexpr int32_t kSoundFrames = 90;
constexpr int32_t kSnowArt = 6001;
constexpr int32_t kSnowRebirthArt = 6000;
constexpr int32_t kParticleSize = 3;
constexpr int32_t kSnowSound = 22;
constexpr int32_t kThunderSound = 40;
constexpr int32_t kLightningSound = 41;

constexpr std::array<uint16_t, 9> kRaindrop { 0x01A5, 0x001E, 0x001E, 0x01A5, 0x001E, 0x01A5, 0x001E, 0x001E,
    0x01A5 };
constexpr std::array<uint16_t, 9> kSnowflake { 0x001E, 0x7FFF, 0x001E, 0x7FFF, 0x7FFF, 0x7FFF, 0x001E, 0x7FFF,
    0x001E };

int32_t rand(int32_t n) { return randomBelow(n); }

bool isSnowing() { return weatherState().mode == WeatherMode::Snow; }

// The weather's notices are ordinary system lines: 8-bit text in hue 0,
// which keeps the glyphs' own colours, and the notice font.
constexpr uint16_t kNoticeHue = 0;
constexpr uint16_t kNoticeFont = 3;

void message(const char* text) { windowNotices().addSystemMessage(kNoticeHue, kNoticeFont, text); }

// Where the storm's lightning strikes and its sounds come from.
void strikePoint(int32_t& x, int32_t& y, int32_t& z)
{
    // Only x varies; y and z are fixed.
    x = 22 + rand(30);
    y = 103;
    z = 4;
}

// Weather sounds play once at full volume with no pitch jitter, placed at the
// strike point like the server's own placed sounds (factor 1.0).
void thunder()
{
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
    strikePoint(x, y, z);
    worldService<WorldSounds>().playSoundAt(kThunderSound, x, y, z, 1.0f, false, 0, false);
}

void wind()
{
    // Wind picks one of three sound ids starting at 20.
    int32_t sound = 20 + rand(3);
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
    strikePoint(x, y, z);
    worldService<WorldSounds>().playSoundAt(sound, x, y, z, 1.0f, false, 0, false);
}

void gameArea(int32_t& width, int32_t& height)
{
    const GumpScreen& screen = gumpScreen();
    // At least 1 each way, so rand is never given zero before the game area has a size.
    width = std::max(screen.gameWidth, 1);
    height = std::max(screen.gameHeight, 1);
}

WeatherParticle* particleAt(size_t index)
{
    return static_cast<WeatherParticle*>(weatherState().particles[index].get());
}

// Forgets the particles something else closed.
void dropClosedParticles()
{
    // Handles whose gump has gone test false and are erased, which keeps the list dense.
    std::erase_if(weatherState().particles, [](const GumpHandle& handle) { return !handle; });
}

void bornAgain(WeatherParticle& particle, bool snow)
{
    int32_t width = 0;
    int32_t height = 0;
    gameArea(width, height);
    // Two draws in one call would be made in whichever order the compiler
    // picks for the arguments: the place across, then the place down.
    const int32_t x = rand(width);
    particle.setLocation(x, rand(height));
    // A reborn flake gets fresh speeds, a new life and the rebirth art's picture. A reborn drop
    // keeps its 16-pixel speeds and gets only a new life.
    if (snow) {
        particle.dx = 2 + rand(4);
        particle.dy = 2 + rand(4);
        particle.life = 40 + rand(40);
        particle.paintFromGumpArt(kSnowRebirthArt);
    } else {
        particle.life = 10 + rand(10);
    }
}

void addParticle(bool snow)
{
    WeatherState& state = weatherState();
    // Refused once 70 particles live, or while the intensity is above 70.
    if (state.intensity > WeatherState::kMaxParticles || int32_t(state.particles.size()) >= WeatherState::kMaxParticles)
        return;
    int32_t width = 0;
    int32_t height = 0;
    // Snow is added only if its art has a size; that width and height are then replaced by the
    // game area's.
    if (snow && !getGumpArtSize(kSnowArt, width, height))
        return;
    gameArea(width, height);
    const int32_t x = rand(width);
    auto* particle = new WeatherParticle(x, rand(height), snow);
    if (snow) {
        particle->dx = 2 + rand(4);
        particle->dy = 2 + rand(4);
        particle->life = 40 + rand(40);
    } else {
        // Rain falls diagonally at 16 pixels a frame each way: moveParticles subtracts dx from x
        // and adds dy to y.
        particle->dx = 16;
        particle->dy = 16;
        particle->life = 10 + rand(10);
    }
    gumpLink(particle, nullptr);
    state.particles.emplace_back(particle);
}

void addParticles(int32_t count, bool snow)
{
    for (int32_t i = 0; i < count; ++i)
        addParticle(snow);
}

// The first `count` particles go (never more than there are).
void removeParticles(int32_t count)
{
    dropClosedParticles();
    std::vector<GumpHandle>& particles = weatherState().particles;
    count = std::clamp<int32_t>(count, 0, int32_t(particles.size()));
    // The handles leave the list before any gump closes, so the list never holds a particle that
    // is being closed.
    std::vector<GumpHandle> going(particles.begin(), particles.begin() + count);
    particles.erase(particles.begin(), particles.begin() + count);
    for (const GumpHandle& handle : going)
        closeGump(handle.get());
}

void stepGust(SnowGust& gust)
{
    ++gust.counter;
    // Every 100 steps the push moves by step within 0..limit. Example: with limit 5 and step 2 the
    // push goes 2, 4, 5; past half the duration step becomes -2 and the push falls 3, 1, 0.
    if (gust.counter % 100 == 0)
        gust.push = std::clamp(gust.push + gust.step, 0, gust.limit);
    if (gust.counter > gust.duration / 2 && gust.step > 0)
        gust.step = -gust.step;
    if (gust.counter > gust.duration) {
        gust.active = false;
        gust.push = 0;
    }
}

void moveParticles()
{
    WeatherState& state = weatherState();
    bool snow = isSnowing();
    int32_t width = 0;
    int32_t height = 0;
    gameArea(width, height);
    for (size_t i = 0; i < state.particles.size(); ++i) {
        WeatherParticle* particle = particleAt(i);
        if (!particle)
            continue;
        SnowGust& gust = state.gust;
        if (snow) {
            // Rolled per particle per frame, so with more particles a gust starts more often and
            // steps faster.
            if (rand(25000) == 10) {
                // The gust's fields in order: active, limit 0 to 9, push 0, step 2, duration 15000
                // plus rand(500) steps, counter 0.
                gust = { true, rand(10), 0, 2, 15000 + rand(500), 0 };
                wind();
            }
            if (gust.active)
                stepGust(gust);
        }
        // The gust's push adds to the flake's leftward drift.
        int32_t push = snow && gust.active ? gust.push : 0;
        --particle->life;
        int32_t x = particle->x() - particle->dx - push;
        int32_t y = particle->y() + particle->dy;
        particle->setLocation(x, y);
        // One time in ten, a flake's sideways speed changes by -1 or 0.
        if (snow && rand(10) == 2)
            particle->dx += rand(2) - 1;
        // A particle that is out of the area or out of life is reborn where it is, not closed.
        if (particle->life < 1 || x < 0 || y < 0 || x >= width || y >= height)
            bornAgain(*particle, snow);
    }
}

void playWeatherSounds()
{
    WeatherState& state = weatherState();
    if (++state.soundCounter <= kSoundFrames)
        return;
    state.soundCounter = 0;
    // Rain: lightning for rolls 0 to 19, thunder for 91 to 99. Storm: lightning for 0 to 49, wind
    // for 71 to 80, thunder for 81 to 99, nothing for 50 to 70.
    int32_t r = rand(100);
    if (state.mode == WeatherMode::Rain) {
        if (r < 20)
            weatherLightning();
        else if (r > 90)
            thunder();
    } else if (state.mode == WeatherMode::Storm) {
        if (r < 50)
            weatherLightning();
        else if (r >= 71 && r <= 80)
            wind();
        else if (r > 80)
            thunder();
    }
}

} // namespace

WeatherParticle::WeatherParticle(int32_t x, int32_t y, bool snow)
    : CGump(x, y, nullptr, 1, kParticleSize, kParticleSize)
{
    setTypeName("weather gump");
    GumpPage& face = *page(0);
    face.allocate(kParticleSize, kParticleSize);
    // The pictures are 5-5-5 colours; the page holds the screen's form, as a
    // flake born again from gump art does.
    const auto& picture = snow ? kSnowflake : kRaindrop;
    std::transform(picture.begin(), picture.end(), face.pixels.begin(), colourInGumpArtForm);
}

void WeatherParticle::paintFromGumpArt(int32_t art)
{
    GumpPage& face = *page(0);
    // Cleared to 0 first, so pixels the art does not cover stay 0.
    std::fill(face.pixels.begin(), face.pixels.end(), uint16_t(0));
    drawGumpArt(copySpan, art, face.target(), 0, 0);
}

WeatherState& weatherState()
{
    // One state for the whole program, built on first use.
    static WeatherState state;
    return state;
}

void initWeather()
{
    WeatherState& state = weatherState();
    state.mode = WeatherMode::None;
    // Only the handles are dropped here; no particle gump is closed.
    state.particles.clear();
    state.target = 0;
    state.intensity = 0;
    state.decayCounter = 0;
    state.soundCounter = 0;
    state.gust = SnowGust {};
}

void stopWeather()
{
    WeatherState& state = weatherState();
    state.mode = WeatherMode::None;
    // Closes every listed particle; target and intensity are left unchanged.
    removeParticles(int32_t(state.particles.size()));
}

int32_t weatherParticleCount()
{
    dropClosedParticles();
    return int32_t(weatherState().particles.size());
}

void weatherLightning()
{
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
    strikePoint(x, y, z);
    if (MissileGump* flash = MissileGump::lightningAtLocation(packXY(x, y), z))
        flash->link();
    worldService<WorldSounds>().playSoundAt(kLightningSound, x, y, z, 1.0f, false, 0, false);
}

void onWeatherPacket(int32_t type, int32_t count, int32_t value)
{
    if (configValues().filterWeather)
        return;
    WeatherState& state = weatherState();
    // Every packet that is not filtered restarts the decay and sound timers, type 254 included.
    state.decayCounter = 0;
    state.soundCounter = 0;
    if (type == 254) {
        state.storedCount = count;
        state.storedValue = value;
        return;
    }
    // Capped to 0..70 and made the target that the per-frame step moves toward.
    count = std::clamp(count, 0, WeatherState::kMaxParticles);
    state.target = count;
    // With no weather, types 0 to 2 start it. Type 3 only warns and thunders, and the mode stays
    // None; other types do nothing.
    if (state.mode == WeatherMode::None) {
        switch (type) {
        case 0:
            message("It begins to rain.");
            state.mode = WeatherMode::Rain;
            state.intensity = kRainStartDrops;
            addParticles(kRainStartDrops, false);
            break;
        case 1:
            message("A fierce storm approaches.");
            thunder();
            state.mode = WeatherMode::Storm;
            state.intensity = count;
            addParticles(count, false);
            break;
        case 2:
            message("It begins to snow.");
            worldService<WorldSounds>().playSound(kSnowSound, 0, 0, false, 0, false);
            state.mode = WeatherMode::Snow;
            state.intensity = count;
            addParticles(count, true);
            break;
        case 3:
            message("A storm is brewing.");
            thunder();
            break;
        default:
            break;
        }
        return;
    }
    // While weather runs, type 3 is a lightning strike and changes nothing else.
    if (type == 3) {
        weatherLightning();
        return;
    }
    if (type == 255)
        stopWeather();
    // The particle count follows the change in intensity: from 30 to 50 adds 20 particles, and
    // from 50 to 30 closes the first 20 in the list.
    if (state.intensity < count)
        addParticles(count - state.intensity, type == 2);
    else if (count < state.intensity)
        removeParticles(state.intensity - count);
    state.intensity = count;
}

void updateWeather()
{
    WeatherState& state = weatherState();
    dropClosedParticles();
    // With no weather, anything still listed is closed, including particles left after the
    // intensity faded to 0.
    if (state.mode == WeatherMode::None) {
        removeParticles(int32_t(state.particles.size()));
        return;
    }
    bool snow = isSnowing();
    int32_t live = int32_t(state.particles.size());
    // At most one particle is added or closed per frame.
    if (live < state.target)
        addParticle(snow);
    else if (live > state.target)
        removeParticles(1);

    if (++state.decayCounter > kDecayFrames) {
        state.intensity -= 2;
        // Example: from 23 the weather ends after 12 decays, about 12 x 361 = 4332 frames, unless
        // a packet restarts the counter.
        if (state.intensity <= 0) {
            state.intensity = 0;
            state.mode = WeatherMode::None;
        }
        state.decayCounter = 0;
    }
    playWeatherSounds();
    moveParticles();
}

void shiftWeatherParticles(int32_t dx, int32_t dy)
{
    WeatherState& state = weatherState();
    for (size_t i = 0; i < state.particles.size(); ++i) {
        if (WeatherParticle* particle = particleAt(i))
            particle->setLocation(particle->x() + dx, particle->y() + dy);
    }
}
