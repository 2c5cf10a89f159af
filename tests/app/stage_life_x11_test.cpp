// The stage's life as a player watches it: the whole client in its real
// window on an X server of the test's own (Xvfb, with a window manager),
// logged in to the test server's stage as ./run.sh has it. The player says
// the life's word (typed through the X server's test extension, as a
// keyboard types it), and for a minute the stage plays its life; each event
// of the life's cycle is checked on the screen, the window's pixels read
// from the X server before and after it, in the place where it shows. The
// stage's clock follows the real one but stops before each event until
// that place is still, and at the event until its picture shows, so that a
// change is the event's and a slow machine only slows the life. While the
// partner walks and the weather falls, the picture keeps changing with no
// input. At the end the word again puts the life to sleep: the partner's
// row is as it was before, and every other thing the client held when the
// word was said (the table, the vendor, the boards, the horse...) stands
// where it stood. Before the word, a click of the mouse in the game area's
// corner is taken where the pointer was.

#include "app/client_scenario.h"
#include "audio/music_player.h"
#include "fixtures/facet_writer.h"
#include "fixtures/sample_scene.h"
#include "gump/gump_manager.h"
#include "gump/gump_services.h"
#include "support/long_run.h"
#include "support/scoped_environment.h"
#include "support/stage_house.h"
#include "support/stage_life.h"
#include "support/stage_mahjong.h"
#include "support/stage_reading.h"
#include "support/stage_trade.h"
#include "support/stage_world.h"
#include "support/test_shard_server.h"
#include "support/world_player.h"
#include "support/x_session.h"
#include "support/x_window_picture.h"
#include "windows/target_gump.h"
#include "world/item.h"
#include "world/mobile.h"
#include "world/object_manager.h"
#include "world/world_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {
namespace stage_life_x11 {

using Clock = std::chrono::steady_clock;
using test::PixelBox;
using test::StageLifeEvent;
using test::WindowPicture;

// The life the run watches, in real time from the word: with the login and
// the sleep after it, about a minute.
constexpr int64_t kLifeMs = 50000;
// The most it may take to meet a whole cycle.
constexpr int64_t kLongestLifeMs = 150000;
// In the world this long before the word: the first screen drawn whole.
constexpr int64_t kSettleMs = 3000;
// How often the window is read while waiting.
constexpr int64_t kReadEveryMs = 50;
// Stopped before an event, its place must be quiet this long (no more than
// kQuietPixels changed from one reading to the next: a drop of rain falls
// through a place that is otherwise still)...
constexpr int64_t kQuietMs = 200;
constexpr int32_t kQuietPixels = 150;
// ... or, on a machine too loaded to show it quiet, the event goes ahead
// after this long.
constexpr int64_t kQuietLimitMs = 2000;
// An event shows when its place changed by its own count of pixels, and by
// this many times the most its place changed from one reading to the next
// while it was quiet before...
constexpr int32_t kOverNoise = 3;
// ... or when its own count of pixels changed and stayed: alike in the last
// this many readings before it and alike in the last this many since, and
// unlike between the two. Rain falls through a place in a reading or two,
// so it does not count, and a small event (the player turning) shows under
// it; the count over the noise above cannot always tell it from the rain.
constexpr size_t kSettledReadings = 3;
// An event's picture is given this long to show.
constexpr int64_t kShowLimitMs = 15000;
// The partner's step and the weather's fall show at least this often on
// the stage's clock while the life runs free (a step every 700 ms; the
// weather moves every frame).
constexpr int64_t kLongestStandMs = 3000;
constexpr int64_t kLongestDryMs = 3000;
// Where the stage's clock starts (any time; the life's cycle starts at the
// first play after the word).
constexpr uint64_t kStageStartMs = 1000;

int64_t msSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// Where on the screen an event shows.
enum class Place : uint8_t {
    PartnerRow, // the row the partner walks, and the space over it
    PartnerBar, // the bar hanging under the partner, where the program put it
    Player, // the player and the space over his head
    OverPlayer, // the world view over the player's head, where his notices rise
    GameArea, // the whole world view
    Sky, // the world view's top left, where nothing stands
    Heard, // nothing to see: the music the client plays
};

struct Sight {
    StageLifeEvent event;
    Place place;
    int32_t minPixels; // changed pixels that show it
    const char* what;
    // Shown on even cycles only: on odd ones the event undoes what the even
    // one did, and a player who died since has nothing left to undo.
    bool evenCyclesOnly = false;
};

constexpr Sight kSights[] = {
    { StageLifeEvent::Arrive, Place::PartnerRow, 400, "the partner appears at the row's west end" },
    { StageLifeEvent::Arm, Place::PartnerRow, 150, "the partner's helm and greaves on, or off" },
    { StageLifeEvent::Challenge, Place::PartnerRow, 300, "the partner as the player's opponent, his bar under him" },
    { StageLifeEvent::StatusChange, Place::PartnerBar, 100, "the partner's bar no longer shows him poisoned" },
    { StageLifeEvent::Exchange, Place::PartnerRow, 150, "the partner hit: his number and his bar" },
    { StageLifeEvent::PartnerDies, Place::PartnerRow, 400, "the partner falls and his corpse lies" },
    { StageLifeEvent::LightAndWeather, Place::GameArea, 20000, "night or day, and rain, a storm or snow" },
    { StageLifeEvent::SoundAndMusic, Place::Heard, 0, "the music changes" },
    { StageLifeEvent::Follow, Place::OverPlayer, 200, "\"Now following.\"", true },
    { StageLifeEvent::TurnPlayer, Place::Player, 100, "the player turns" },
    { StageLifeEvent::ClearCorpse, Place::PartnerRow, 150, "the corpse goes" },
    { StageLifeEvent::PlayerDies, Place::GameArea, 20000, "the death screen" },
    { StageLifeEvent::PlayerRises, Place::Player, 200, "\"You are dead.\" gone" },
};

const Sight* sightOf(StageLifeEvent event)
{
    for (const Sight& sight : kSights)
        if (sight.event == event)
            return &sight;
    return nullptr;
}

// A thing of the world as the client holds it: where it stands, or what
// holds it and where in it.
struct Standing {
    uint32_t serial = 0;
    uint16_t graphic = 0;
    int32_t x = 0;
    int32_t y = 0;
    uint32_t holder = 0;

    bool operator==(const Standing&) const = default;
};

std::string describe(const Standing& thing)
{
    char text[96];
    std::snprintf(text, sizeof text, "0x%08X (graphic 0x%04X) at (%d, %d)%s", unsigned(thing.serial),
        unsigned(thing.graphic), thing.x, thing.y, thing.holder ? " in its holder" : "");
    return text;
}

// Everything the client holds but the player himself.
std::vector<Standing> standingThings()
{
    std::vector<Standing> things;
    const uint32_t self = playerSerial();
    for (Item* item = itemList().head(); item; item = ItemList::next(item)) {
        if (item->serial == self)
            continue;
        const Item* holder = item->container();
        things.push_back({ item->serial, item->graphic, item->x, item->y, holder ? holder->serial : 0 });
    }
    return things;
}

// One event of the life as the run met it.
struct Met {
    uint32_t cycle = 0;
    StageLifeEvent event {};
    int32_t changed = 0; // the most pixels changed while waiting
    int32_t noise = 0; // the most its place changed between readings before
    int32_t settled = 0; // the most pixels changed and stayed while waiting
    bool quiet = false; // its place was quiet before it
    bool shown = false;
    int64_t waitedMs = 0;
};

// The pixels alike in every picture of `before`, alike in every picture of
// `after`, and unlike between the two: what changed and stayed. 0 when a
// set is empty or the pictures' sizes differ.
int32_t settledChange(const std::vector<WindowPicture>& before, const std::vector<WindowPicture>& after)
{
    if (before.empty() || after.empty() || before[0].empty())
        return 0;
    const auto sameSize = [&](const WindowPicture& picture) {
        return picture.width == before[0].width && picture.height == before[0].height;
    };
    if (!std::all_of(before.begin(), before.end(), sameSize) || !std::all_of(after.begin(), after.end(), sameSize))
        return 0;
    const auto alike = [](const std::vector<WindowPicture>& set, size_t i) {
        return std::all_of(
            set.begin(), set.end(), [&](const WindowPicture& p) { return p.pixels[i] == set[0].pixels[i]; });
    };
    int32_t changed = 0;
    for (size_t i = 0; i < before[0].pixels.size(); ++i)
        changed += before[0].pixels[i] != after[0].pixels[i] && alike(before, i) && alike(after, i);
    return changed;
}

// Keeps the last kSettledReadings readings.
void keepReading(std::vector<WindowPicture>& readings, const WindowPicture& now)
{
    readings.push_back(now);
    if (readings.size() > kSettledReadings)
        readings.erase(readings.begin());
}

// The run, on the client's main thread (each update in the world).
class LifeWatch {
public:
    LifeWatch(test::XSession& x, std::atomic<uint64_t>& stageMs)
        : m_x(x)
        , m_stageMs(stageMs)
        , m_reader(x.display())
    {
    }

    void step(test::WorldPlayer& player)
    {
        if (m_done)
            return;
        if (m_enteredAt == Clock::time_point {})
            m_enteredAt = Clock::now();
        if (msSince(m_enteredAt) < kSettleMs)
            return;
        if (!m_window && !(m_window = m_reader.ownWindow()))
            return;
        if (msSince(m_lastReadAt) < kReadEveryMs)
            return;
        m_lastReadAt = Clock::now();
        checkClick();
        switch (m_phase) {
        case Phase::Asleep:
            wake();
            break;
        case Phase::Running:
            run();
            break;
        case Phase::Quieting:
            quiet();
            break;
        case Phase::Showing:
            show();
            break;
        case Phase::Sleeping:
            sleeping(player);
            break;
        }
    }

    bool done() const { return m_done; }
    const std::vector<Met>& met() const { return m_met; }
    const std::vector<std::string>& faults() const { return m_faults; }
    int64_t longestStandMs() const { return m_longestStandMs; }
    int64_t longestDryMs() const { return m_longestDryMs; }
    uint32_t steps() const { return m_steps; }
    uint32_t falls() const { return m_falls; }
    // What the client held when the word was said, and what of it no longer
    // stood where it stood once the life slept again.
    const std::vector<Standing>& standing() const { return m_standing; }
    const std::vector<std::string>& lost() const { return m_lost; }
    bool sleptQuietly() const { return m_sleepQuiet && m_sleepMoves <= kSleepMoves; }
    uint32_t sleepMoves() const { return m_sleepMoves; }
    int32_t sleepChanged() const { return m_sleepChanged; }
    // Asleep, the life's row stays quiet this long before the clock goes
    // on, by this much from each reading to the next; then, while a whole
    // cycle goes by, it moves no more often than the notices over the
    // player end (his word, "No longer following."), where the partner
    // coming and walking would move it at every step.
    static constexpr int64_t kSleepQuietMs = 1500;
    static constexpr uint64_t kSleepStepMs = 500;
    static constexpr uint32_t kSleepMoves = 3;

private:
    enum class Phase : uint8_t { Asleep, Running, Quieting, Showing, Sleeping };

    void say()
    {
        // Typed as a keyboard types it, into the window that has the input
        // focus (the client's, which the window manager gave it).
        if (!m_x.xdotool({ "type", "--delay", "40", "life" }) || !m_x.xdotool({ "key", "Return" }))
            m_faults.push_back("xdotool could not type the word");
    }

    WindowPicture read(const PixelBox& box) const { return m_reader.read(m_window, box); }

    // A left click, as the mouse gives it, at the game area's top left
    // corner, away from every place an event shows in: the program must
    // take the press where the pointer was.
    void click()
    {
        const GumpScreen& screen = gumpScreen();
        m_clickX = screen.gameViewX + 12;
        m_clickY = screen.gameViewY + 12;
        if (!m_x.xdotool({ "mousemove", "--window", std::to_string(m_window), std::to_string(m_clickX),
                std::to_string(m_clickY), "click", "1" }))
            m_faults.push_back("xdotool could not click");
        m_clickedAt = Clock::now();
    }

    // Once the click had time to come through, where the program took it.
    void checkClick()
    {
        if (m_clickChecked || m_clickedAt == Clock::time_point {} || msSince(m_clickedAt) < kClickComesMs)
            return;
        m_clickChecked = true;
        int32_t x = -1, y = -1;
        service<GumpPointer>().pressPosition(x, y);
        if (x != m_clickX || y != m_clickY)
            m_faults.push_back("the click at " + std::to_string(m_clickX) + "," + std::to_string(m_clickY)
                + " was taken at " + std::to_string(x) + "," + std::to_string(y));
    }

    void wake()
    {
        click();
        // The clock stands while the word is said: the cycle starts with
        // the first play after the stage heard it.
        m_stageMs = kStageStartMs;
        m_cycleStart = kStageStartMs;
        m_standing = standingThings();
        m_wokeAt = Clock::now();
        m_heldAt = Clock::now();
        m_quietReadings = { read(boxOf(Place::PartnerRow)) };
        startShowing(0, true);
        say();
    }

    uint64_t nextAtMs() const
    {
        return m_cycleStart + uint64_t(m_cycle) * test::kStageLifeCycleMs + test::stageLifeCycle()[m_next].atMs;
    }
    const Sight& nextSight() const
    {
        static constexpr Sight kNone { StageLifeEvent::Arrive, Place::GameArea, 0, "?" };
        const Sight* sight = sightOf(test::stageLifeCycle()[m_next].event);
        return sight ? *sight : kNone;
    }

    // The stage's clock follows the real one, less the time held at events.
    void run()
    {
        // A minute, and at least a whole cycle: a loaded machine holds the
        // clock longer at each event.
        if (msSince(m_wokeAt) >= kLifeMs && (m_cycle > 0 || msSince(m_wokeAt) >= kLongestLifeMs)) {
            m_phase = Phase::Sleeping;
            m_sleepSaidAt = Clock::now();
            m_quietSince = Clock::now();
            m_previous = {};
            say();
            return;
        }
        const uint64_t free = m_cycleStart + uint64_t(msSince(m_wokeAt) - m_heldMs);
        const uint64_t next = nextAtMs();
        if (free + 1 < next) {
            m_stageMs = std::max<uint64_t>(m_stageMs, free);
            watchMotion();
            return;
        }
        m_stageMs = next - 1;
        m_phase = Phase::Quieting;
        m_heldAt = Clock::now();
        m_quietSince = Clock::now();
        m_noise = 0;
        m_previous = {};
    }

    void quiet()
    {
        const Sight& sight = nextSight();
        const WindowPicture now = sight.place == Place::Heard ? WindowPicture {} : read(boxOf(sight.place));
        const int32_t moved = m_previous.empty() ? -1 : changedPixels(m_previous, now);
        if (moved < 0 || moved > kQuietPixels) {
            m_quietSince = Clock::now();
            m_noise = 0;
            m_quietReadings.clear();
        } else {
            m_noise = std::max(m_noise, moved);
        }
        m_previous = now;
        keepReading(m_quietReadings, now);
        const bool quietEnough = moved >= 0 && msSince(m_quietSince) >= kQuietMs;
        if (!quietEnough && msSince(m_heldAt) < kQuietLimitMs && sight.place != Place::Heard)
            return;
        startShowing(m_noise, quietEnough);
        m_stageMs = nextAtMs();
    }

    // From the readings kept while its place was quiet.
    void startShowing(int32_t noise, bool quiet)
    {
        const test::StageLifeMoment moment = test::stageLifeCycle()[m_next];
        m_beforeReadings = m_quietReadings;
        m_sinceReadings.clear();
        m_current = { m_cycle, moment.event, 0, noise, 0, quiet, false, 0 };
        m_musicBefore = musicSystem().appliedId();
        m_phase = Phase::Showing;
        m_showingSince = Clock::now();
    }

    void show()
    {
        const Sight* sight = sightOf(m_current.event);
        bool shown = false;
        WindowPicture now;
        if (!sight) {
            m_faults.push_back(std::string("no sight for the event ") + test::stageLifeEventName(m_current.event));
        } else if (sight->evenCyclesOnly && m_current.cycle % 2) {
            shown = true;
        } else if (sight->place == Place::Heard) {
            shown = musicSystem().appliedId() != m_musicBefore;
        } else {
            now = read(boxOf(sight->place));
            const int32_t changed = changedPixels(m_beforeReadings.back(), now);
            m_current.changed = std::max(m_current.changed, changed);
            keepReading(m_sinceReadings, now);
            const int32_t settled
                = m_sinceReadings.size() == kSettledReadings ? settledChange(m_beforeReadings, m_sinceReadings) : 0;
            m_current.settled = std::max(m_current.settled, settled);
            shown = changed >= sight->minPixels
                && (changed >= kOverNoise * m_current.noise || settled >= sight->minPixels);
        }
        if (!shown && sight && msSince(m_showingSince) < kShowLimitMs)
            return;
        m_current.shown = shown;
        m_current.waitedMs = msSince(m_showingSince);
        m_met.push_back(m_current);
        std::fprintf(stderr, "cycle %u %-16s %s: %d pixels changed, %d stayed (%s, noise %d), after %lld ms\n",
            m_current.cycle, test::stageLifeEventName(m_current.event), shown ? "shown" : "NOT SHOWN",
            m_current.changed, m_current.settled, m_current.quiet ? "quiet before" : "not quiet before",
            m_current.noise, static_cast<long long>(m_current.waitedMs));
        if (!shown && !now.empty()) {
            const std::string name
                = "stage_life_" + std::to_string(m_current.cycle) + "_" + test::stageLifeEventName(m_current.event);
            keepWindowPicture(m_beforeReadings.back(), name + "_before.png");
            keepWindowPicture(now, name + "_after.png");
        }
        m_heldMs += msSince(m_heldAt);
        if (m_current.event == StageLifeEvent::Arrive)
            m_partnerHere = true;
        if (m_current.event == StageLifeEvent::PartnerDies)
            m_partnerHere = false;
        if (m_current.event == StageLifeEvent::LightAndWeather)
            m_weather = true;
        if (++m_next >= test::stageLifeCycle().size()) {
            m_next = 0;
            ++m_cycle;
        }
        m_phase = Phase::Running;
        m_row = {};
        m_sky = {};
    }

    // Between events, with no input: the walking partner changes his row
    // and the weather the sky.
    void watchMotion()
    {
        const uint64_t stageNow = m_stageMs;
        if (m_partnerHere)
            watch(m_row, boxOf(Place::PartnerRow), stageNow, m_rowChangedAt, m_steps, m_longestStandMs);
        if (m_weather)
            watch(m_sky, boxOf(Place::Sky), stageNow, m_skyChangedAt, m_falls, m_longestDryMs);
    }
    void watch(WindowPicture& last, const PixelBox& box, uint64_t stageNow, uint64_t& changedAt, uint32_t& changes,
        int64_t& longest)
    {
        WindowPicture now = read(box);
        if (last.empty() || changedPixels(last, now) > 0) {
            changes += !last.empty();
            changedAt = stageNow;
        }
        longest = std::max(longest, int64_t(stageNow - changedAt));
        last = std::move(now);
    }

    // The word again: once the row is quiet, a whole cycle of the stage's
    // clock goes by in a few seconds and nothing comes into it.
    void sleeping(test::WorldPlayer& player)
    {
        const WindowPicture now = read(boxOf(Place::PartnerRow));
        if (!m_sleepQuiet) {
            const int32_t moved = m_previous.empty() ? -1 : changedPixels(m_previous, now);
            m_previous = now;
            if (moved < 0 || moved > kQuietPixels)
                m_quietSince = Clock::now();
            if (msSince(m_quietSince) < kSleepQuietMs && msSince(m_sleepSaidAt) < kShowLimitMs)
                return;
            m_sleepQuiet = true;
            m_sleepRow = now;
            m_sleepFrom = m_stageMs;
            return;
        }
        m_stageMs = m_stageMs + kSleepStepMs;
        const int32_t changed = changedPixels(m_sleepRow, now);
        if (changed > kQuietPixels) {
            ++m_sleepMoves;
            m_sleepChanged = std::max(m_sleepChanged, changed);
            if (m_sleepMoves == kSleepMoves + 1) {
                keepWindowPicture(m_sleepRow, "stage_life_sleep_before.png");
                keepWindowPicture(now, "stage_life_sleep_after.png");
            }
        }
        m_sleepRow = now;
        if (m_stageMs < m_sleepFrom + test::kStageLifeCycleMs)
            return;
        const std::vector<Standing> standing = standingThings();
        for (const Standing& thing : m_standing) {
            if (std::find(standing.begin(), standing.end(), thing) == standing.end())
                m_lost.push_back(
                    describe(thing) + (findObjectBySerial(thing.serial) ? ": changed or moved" : ": gone"));
        }
        m_done = true;
        player.finish();
    }

    // The screen point of a cell (from the stage's centre), where the
    // client draws it now: from where the player stands drawn.
    void cellPoint(int32_t dx, int32_t dy, int32_t& x, int32_t& y) const
    {
        const PlayerMobile* self = player();
        const GumpScreen& screen = gumpScreen();
        const WorldScreen& view = worldScreen();
        const int32_t footX = (self->screenRect.left + self->screenRect.right) / 2 - view.viewPixelX + screen.gameViewX;
        const int32_t footY = self->screenRect.bottom - view.viewPixelY + screen.gameViewY;
        const int32_t cellX = fixture::kSampleCentreX + dx - self->x;
        const int32_t cellY = fixture::kSampleCentreY + dy - self->y;
        x = footX + (cellX - cellY) * 22;
        y = footY + (cellX + cellY) * 22;
    }

    PixelBox boxOf(Place place) const
    {
        const GumpScreen& screen = gumpScreen();
        const PlayerMobile* self = player();
        int32_t x = 0, y = 0;
        cellPoint(self->x - fixture::kSampleCentreX, self->y - fixture::kSampleCentreY, x, y);
        switch (place) {
        case Place::PartnerRow: {
            int32_t westX = 0, westY = 0, eastX = 0, eastY = 0;
            cellPoint(test::kStageLifeFirstColumn, test::kStageLifeRow, westX, westY);
            cellPoint(test::kStageLifeLastColumn, test::kStageLifeRow, eastX, eastY);
            // A figure stands about 80 pixels over its feet, 30 to either
            // side; a number rises over it.
            return { std::min(westX, eastX) - 30, std::min(westY, eastY) - 110, std::max(westX, eastX) + 30,
                std::max(westY, eastY) + 10 };
        }
        case Place::PartnerBar:
            // Where the bar that shows the partner stands now; nothing to
            // read when none does.
            if (TargetGump* bar = findTargetGump(test::kStageLifePartnerSerial)) {
                int32_t left = 0, top = 0;
                bar->localToScreen(left, top);
                return { left, top, left + bar->width(), top + bar->height() };
            }
            return {};
        case Place::Player:
            // A notice to the player shows at his feet.
            return { x - 50, y - 110, x + 50, y + 20 };
        case Place::OverPlayer:
            return { x - 130, screen.gameViewY + 30, x + 130, y - 60 };
        case Place::Sky:
            return { screen.gameViewX, screen.gameViewY + 40, x - 60, y - 110 };
        case Place::GameArea:
        case Place::Heard:
            break;
        }
        return { screen.gameViewX, screen.gameViewY, screen.gameViewX + screen.gameWidth,
            screen.gameViewY + screen.gameHeight };
    }

    test::XSession& m_x;
    std::atomic<uint64_t>& m_stageMs;
    test::WindowReader m_reader;
    uint64_t m_window = 0;
    Phase m_phase = Phase::Asleep;
    Clock::time_point m_enteredAt {};
    Clock::time_point m_lastReadAt {};
    Clock::time_point m_wokeAt {};
    Clock::time_point m_heldAt {};
    Clock::time_point m_quietSince {};
    Clock::time_point m_showingSince {};
    Clock::time_point m_sleepSaidAt {};
    int64_t m_heldMs = 0;
    uint64_t m_cycleStart = 0;
    uint32_t m_cycle = 0;
    size_t m_next = 0;
    int32_t m_noise = 0;
    WindowPicture m_previous;
    std::vector<WindowPicture> m_quietReadings;
    std::vector<WindowPicture> m_beforeReadings;
    std::vector<WindowPicture> m_sinceReadings;
    Met m_current;
    uint16_t m_musicBefore = 0;
    bool m_done = false;
    // The click before the word.
    static constexpr int64_t kClickComesMs = 1000;
    int32_t m_clickX = 0;
    int32_t m_clickY = 0;
    Clock::time_point m_clickedAt {};
    bool m_clickChecked = false;
    // The life asleep again.
    bool m_sleepQuiet = false;
    WindowPicture m_sleepRow;
    uint64_t m_sleepFrom = 0;
    uint32_t m_sleepMoves = 0;
    int32_t m_sleepChanged = 0;
    // What moves on its own.
    bool m_partnerHere = false;
    bool m_weather = false;
    WindowPicture m_row;
    WindowPicture m_sky;
    uint64_t m_rowChangedAt = 0;
    uint64_t m_skyChangedAt = 0;
    int64_t m_longestStandMs = 0;
    int64_t m_longestDryMs = 0;
    uint32_t m_steps = 0;
    uint32_t m_falls = 0;
    std::vector<Met> m_met;
    std::vector<std::string> m_faults;
    std::vector<Standing> m_standing;
    std::vector<std::string> m_lost;
};

TEST(StageLifeInRealWindow, TheWordWakesItAndEachEventShowsWhereItHappens)
{
    test::XSession x(test::WindowManager::Openbox);
    ASSERT_EQ(x.failure(), "");
    test::ScopedEnvironment display("DISPLAY", x.display().c_str());

    test::TestShardServer server(test::stageShardConfig());
    ASSERT_TRUE(server.isListening());
    // As ./run.sh's server: greeted with a tip, the life asleep.
    test::StageWorld stage;
    stage.setGreetingTip(true);
    stage.attachTo(server);
    std::atomic<uint64_t> stageMs { 0 };

    LifeWatch watch(x, stageMs);
    test::LongRunOptions options;
    options.worldSeconds = 600;
    options.comebackMs = 0;
    options.stallMs = 60000;
    options.realWindow = true;
    const test::LongRunResult result = test::runClientLong(
        options, server, [&](test::TestShardServer& serving) { serving.sendToWorld(stage.play(stageMs.load())); },
        [&](test::WorldPlayer& player, uint32_t) { watch.step(player); });
    EXPECT_EQ(result.failure, "");
    EXPECT_TRUE(watch.done()) << "the run ended before the life was watched";
    for (const std::string& fault : watch.faults())
        ADD_FAILURE() << fault;

    std::map<StageLifeEvent, uint32_t> shown;
    for (const Met& met : watch.met()) {
        EXPECT_TRUE(met.shown) << "cycle " << met.cycle << ": " << test::stageLifeEventName(met.event) << " ("
                               << sightOf(met.event)->what << ") did not show; at most " << met.changed
                               << " pixels changed";
        shown[met.event] += met.shown;
    }
    // Every event of the cycle, met at least once in the minute.
    for (const test::StageLifeMoment& moment : test::stageLifeCycle())
        EXPECT_GT(shown[moment.event], 0u) << test::stageLifeEventName(moment.event) << " never shown";
    std::fprintf(stderr,
        "the partner's row changed %u times, still at most %lld ms; the sky %u times, still at most %lld ms\n",
        watch.steps(), static_cast<long long>(watch.longestStandMs()), watch.falls(),
        static_cast<long long>(watch.longestDryMs()));
    EXPECT_GT(watch.steps(), 0u) << "the partner never walked";
    EXPECT_LE(watch.longestStandMs(), kLongestStandMs) << "the partner stood still";
    EXPECT_GT(watch.falls(), 0u) << "the weather never fell";
    EXPECT_LE(watch.longestDryMs(), kLongestDryMs) << "the weather stood still";
    std::fprintf(stderr, "%zu things stood on the stage when the word was said\n", watch.standing().size());
    // The stage's neighbours of the life were among them.
    for (const uint32_t serial : { test::kStageMahjongTable, test::kStageVendorSerial, test::kStageBoardsSerial,
             fixture::kSceneHorseSerial, fixture::kSceneWomanSerial, test::kStageHouseSerial, test::kStageBoard }) {
        EXPECT_TRUE(std::any_of(watch.standing().begin(), watch.standing().end(),
            [serial](const Standing& thing) { return thing.serial == serial; }))
            << "0x" << std::hex << serial << " was not on the stage when the word was said";
    }
    for (const std::string& lost : watch.lost())
        ADD_FAILURE() << "after the life, no longer where it stood when the word was said: " << lost;
    EXPECT_TRUE(watch.sleptQuietly()) << "after the word again the partner's row moved " << watch.sleepMoves()
                                      << " times (at most " << watch.sleepChanged()
                                      << " pixels) while a cycle of the clock went by";
}

} // namespace stage_life_x11
} // namespace
