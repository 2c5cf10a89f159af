// The whole picture on a 5-6-5 screen, in the running program against the
// test server's stage: the same settled screens are shown with Use565 off
// and with it on, as a player sets it in vo.cfg. The first scene is the
// world (land, statics, items on the ground, the player, the woman, the
// vendor and the horse) with the woman's status bar dragged out of it, the
// paperdoll and the backpack open, the journal holding the lines the player
// said, those lines over his head and a line typed but not yet said in the
// speech line, all in Unicode; then the see-through property window of a
// thing under the pointer; then the name plates that Ctrl and Shift held
// show over the figures; then the world at dusk, with the player's own
// light, an effect, one in a hue and one in a hue blended on the woman;
// then in rain and in snow, each sent by the stage when the player asks for
// it. Then every window the stage opens, one at a time over the ones before:
// each button of the menubar, and each object the world holds used. The
// front end is walked the same way, screen by screen: the splash, the main
// menu, the credits, the login window, the
// refusal of a wrong password, the shard list, the character list and its
// delete question, the professions, stats and skills with the skill list
// open, the appearance with its swatches, a colour grid and the hair styles
// open, the box of a name too short, the start city and the box of a
// deletion the server never answers; and, with settings kept on the server,
// the character list that offers to keep them in step, the question of a
// character's password and, in the world, the notice of a partial
// installation, the logout question and the notice of the upload that
// follows. Every pixel of the 5-6-5 screen must be the 5-5-5 screen's pixel
// widened to 5-6-5: a drawer that writes 5-5-5 colours into the 5-6-5
// buffer, or converts twice, shows as differing pixels, which are counted
// per window they lie in. The 5-5-5 picture shown on a screen that takes
// only 5-6-5 is widened by the presenter, and must read the same (which
// also shows that the runs show the same screens).

#include "app/main_window.h"
#include "app/game_tick.h"
#include "app/hardware_survey.h"
#include "data/targeting.h"
#include "fixtures/client_directory.h"
#include "fixtures/sample_reading_art.h"
#include "fixtures/sample_data_writer.h"
#include "fixtures/sample_scene.h"
#include "fixtures/sample_window_art.h"
#include "frontend/char_creation_gump.h"
#include "frontend/character_selection.h"
#include "frontend/choice_panels.h"
#include "frontend/front_end_dialogs.h"
#include "frontend/front_end_state.h"
#include "frontend/main_menu.h"
#include "frontend/profession_gump.h"
#include "frontend/scroll_choice_gump.h"
#include "frontend/shard_list_gump.h"
#include "frontend/start_location_gump.h"
#include "gfx/colour_tables.h"
#include "gump/button.h"
#include "gump/gump.h"
#include "gump/gump_manager.h"
#include "gump/hue_control.h"
#include "gump/waiting_gump.h"
#include "gump/weather.h"
#include "platform/clock.h"
#include "platform/headless/headless_display.h"
#include "platform/key_strokes.h"
#include "platform/virtual_keys.h"
#include "protocol/login_state.h"
#include "support/scoped_environment.h"
#include "support/shown_picture.h"
#include "support/stage_cue.h"
#include "support/stage_journal.h"
#include "support/temp_dir.h"
#include "support/test_shard_server.h"
#include "support/window_input.h"
#include "support/world_player.h"
#include "support/world_point.h"
#include "windows/container_gump.h"
#include "windows/item_property_gump.h"
#include "windows/journal.h"
#include "windows/menubar.h"
#include "windows/overhead_text.h"
#include "windows/paperdoll_gump.h"
#include "windows/radar_gump.h"
#include "windows/speech_line_gump.h"
#include "windows/status_gump.h"
#include "windows/world_view_gump.h"
#include "world/container_item.h"
#include "world/item.h"
#include "world/light_pass.h"
#include "world/static_object.h"
#include "world/mobile.h"
#include "world/object_manager.h"

#include "stage_scenario.h"
#include "stepped_scenario.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace whole_screen_565_test {
namespace {

using app_test::StageLog;
using app_test::StageScenario;
using platform::MessageKind;

// The menubar's journal button.
constexpr int32_t kJournalButton = 3;
// Where the woman's bar is let go.
constexpr int32_t kBarX = 520;
constexpr int32_t kBarY = 300;
// The backpack's window is taken by its top edge and put below the paperdoll.
constexpr int32_t kPackGripX = 115;
constexpr int32_t kPackGripY = 6;
constexpr int32_t kPackX = 680;
constexpr int32_t kPackY = 340;
// Where the pointer rests at the end.
constexpr int32_t kRestX = 600;
constexpr int32_t kRestY = 470;

// The world at dusk: the levels of the overall light and the player's own,
// and how many ticks the effects shown then last (they are gone before the
// weather is read).
constexpr uint8_t kDuskLight = 14;
constexpr uint8_t kOwnLight = 5;
constexpr uint8_t kEffectTicks = 90;
constexpr int32_t kDuskEffects = 3;
// The drops of the rain and the flakes of the snow the stage sends, and the
// grid they are held still on for the reading (game-area pixels).
constexpr uint8_t kRainDrops = 40;
constexpr uint8_t kSnowFlakes = 30;
constexpr int32_t kWeatherGridX = 20;
constexpr int32_t kWeatherGridY = 330;
constexpr int32_t kWeatherGridColumns = 10;
constexpr int32_t kWeatherGridPitch = 9;

// Black a page must not take for see-through: 5-5-5 sets its unused top bit.
// 5-6-5 has no unused bit: a drawer of 5-6-5 draws it in the darkest colour
// that is not 0, green's lowest bit, which no widened colour has. Both show
// black.
constexpr uint16_t kOpaqueBlack555 = 0x8000;
constexpr uint16_t kOpaqueBlack565 = 0x0020;
// The character list's flag of settings kept on the server.
constexpr uint32_t kServerStoredSettingsFlag = 0x2;

// One showing of a scene: the setting, whether the screen takes only
// 5-6-5 pixels (else it takes the picture's own form), and whether the run
// keeps its screen for the others or compares its screen with the kept one.
struct Showing {
    bool use565;
    bool screen565;
    bool keeps;
};

// The 5-5-5 run that keeps its screens, the 5-6-5 run that compares its own
// with them, and the 5-5-5 run on a screen that takes only 5-6-5 pixels.
constexpr Showing kShowings[] = { { false, false, true }, { true, false, false }, { false, true, false } };

std::string pictureBytes(const test::ShownPicture& picture)
{
    std::string bytes(8 + picture.pixels.size() * 2, '\0');
    std::memcpy(bytes.data(), &picture.width, 4);
    std::memcpy(bytes.data() + 4, &picture.height, 4);
    std::memcpy(bytes.data() + 8, picture.pixels.data(), picture.pixels.size() * 2);
    return bytes;
}

std::optional<test::ShownPicture> pictureFrom(const std::string& bytes)
{
    test::ShownPicture picture;
    if (bytes.size() < 8)
        return std::nullopt;
    std::memcpy(&picture.width, bytes.data(), 4);
    std::memcpy(&picture.height, bytes.data() + 4, 4);
    if (picture.width <= 0 || picture.height <= 0
        || bytes.size() != 8 + size_t(picture.width) * size_t(picture.height) * 2)
        return std::nullopt;
    picture.pixels.resize(size_t(picture.width) * size_t(picture.height));
    std::memcpy(picture.pixels.data(), bytes.data() + 8, picture.pixels.size() * 2);
    return picture;
}

// The shown top-level window at a client point, front first; "the world"
// where there is none.
std::string windowAt(int32_t x, int32_t y)
{
    for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next()) {
        if (!gump->isVisible())
            continue;
        const ScreenRect rect = gump->screenRect();
        if (x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom)
            return gump->typeName();
    }
    return "the world";
}

// The screens of one showing: the keeping run writes each settled screen
// to a file of its own, a later run compares its screen of the same name
// with it, pixel by pixel, and tells how many differ.
class ScreenRecord {
public:
    // `path`: where the keeping run puts its screens and the others read them.
    ScreenRecord(Showing showing, std::string path)
        : m_showing(showing)
        , m_path(std::move(path))
    {
    }

    // Keeps or compares the screen the display shows now, as `scene`;
    // the pixels of `leftOut` (client rectangles) are not compared. True
    // when the screen was kept, or is the kept one widened.
    bool read(const platform::HeadlessDisplay& display, const std::string& scene,
        const std::vector<ScreenRect>& leftOut = {})
    {
        const test::ShownPicture shown = test::shownPicture(display);
        say(scene + " shown in " + (display.surfaceFormat() == platform::SurfaceFormat::Rgb565 ? "5-6-5" : "5-5-5"));
        return m_showing.keeps ? keep(shown, scene) : compare(shown, scene, leftOut);
    }

    // A text the keeping run keeps beside its screens as `name`, and what a
    // later run reads of it.
    bool keepText(const std::string& name, const std::string& text) const { return writeBytes(pathOf(name), text); }
    std::string keptText(const std::string& name) const { return test::TempDir::read(pathOf(name)); }

private:
    static void say(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }

    std::string pathOf(const std::string& scene) const { return m_path + "." + fileNameOf(scene); }

    // A scene's name as a file name: what is not a letter or a digit
    // becomes an underscore.
    static std::string fileNameOf(std::string scene)
    {
        for (char& c : scene)
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return scene;
    }

    static bool writeBytes(const std::string& path, const std::string& bytes)
    {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        const bool written = file && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
        if (file)
            std::fclose(file);
        return written;
    }

    bool keep(const test::ShownPicture& picture, const std::string& scene)
    {
        test::keepPicture(picture, "whole_screen_555_" + fileNameOf(scene) + ".png");
        const bool kept = writeBytes(pathOf(scene), pictureBytes(picture));
        say(kept ? "the 5-5-5 screen kept" : "the 5-5-5 screen could not be kept");
        return kept;
    }

    bool compare(const test::ShownPicture& shown, const std::string& scene, const std::vector<ScreenRect>& leftOut)
    {
        const std::optional<test::ShownPicture> kept = pictureFrom(test::TempDir::read(pathOf(scene)));
        if (!kept || kept->width != shown.width || kept->height != shown.height) {
            say("the 5-5-5 screen is missing or of another size");
            return false;
        }
        // Kept for a person to look at: the screen narrowed back, and the
        // differing pixels in white over the picture dimmed.
        test::ShownPicture narrowed = shown;
        test::ShownPicture marks = shown;
        std::map<std::string, std::pair<int32_t, std::string>> perWindow;
        int32_t differing = 0;
        for (int32_t y = 0; y < shown.height; ++y) {
            for (int32_t x = 0; x < shown.width; ++x) {
                const uint16_t expected = convert555To565(kept->at(x, y));
                const uint16_t seen = shown.at(x, y);
                const size_t index = size_t(y) * size_t(shown.width) + size_t(x);
                narrowed.pixels[index] = convert565To555(seen);
                const bool same = seen == expected || (kept->at(x, y) == kOpaqueBlack555 && seen == kOpaqueBlack565)
                    || std::any_of(leftOut.begin(), leftOut.end(), [x, y](const ScreenRect& rect) {
                           return rect.contains(x, y);
                       });
                marks.pixels[index] = same ? uint16_t(convert565To555(seen) >> 2 & 0x1CE7) : 0x7FFF;
                if (same)
                    continue;
                ++differing;
                auto& [count, first] = perWindow[windowAt(x, y)];
                if (count++ == 0) {
                    char line[96];
                    std::snprintf(line, sizeof line, "(%d, %d) shows %04x for %04x", x, y, seen, expected);
                    first = line;
                }
            }
        }
        const std::string name
            = (m_showing.use565 ? "whole_screen_565_" : "whole_screen_555_on_565_") + fileNameOf(scene);
        test::keepPicture(narrowed, name + ".png");
        test::keepPicture(marks, name + "_differences.png");
        for (const auto& [where, found] : perWindow)
            std::fprintf(stderr, "  %d in %s, the first at %s\n", found.first, where.c_str(), found.second.c_str());
        say(std::to_string(differing) + " of " + std::to_string(shown.width * shown.height)
            + " pixels differ from the 5-5-5 screen widened");
        return differing == 0;
    }

    Showing m_showing;
    std::string m_path;
};

class WholeScreenSession final : public StageScenario {
public:
    // `picturePath`: where the keeping run puts its screen and the others
    // read it.
    WholeScreenSession(test::StageWorld& stage, Showing showing, std::string picturePath)
        : StageScenario(stage)
        , m_showing(showing)
        , m_record(showing, std::move(picturePath))
    {
    }

private:
    platform::HeadlessDisplay& display() { return static_cast<platform::HeadlessDisplay&>(m_session->display); }

    // The first thing of the scene on the ground.
    static uint32_t groundThing()
    {
        for (const fixture::SceneEntry& entry : fixture::sampleSceneEntries())
            if (entry.kind == fixture::SceneEntryKind::Ground)
                return entry.serial;
        return 0;
    }
    static StatusGump* womansBar() { return findStatusGumpOf(fixture::kSceneWomanSerial); }
    static ContainerGump* backpackWindow()
    {
        auto* pack = static_cast<ContainerItem*>(findItemBySerial(fixture::kSceneBackpackSerial));
        return pack ? findContainerGump(*pack) : nullptr;
    }
    static Menubar* menubar()
    {
        CGump* bar = gumpManager().menubar;
        return isValidGump(bar) ? static_cast<Menubar*>(bar) : nullptr;
    }
    static bool saidLines()
    {
        int32_t said = 0;
        for (const auto& entry : journal().entries())
            said += entry.wide && entry.text.find(u"stage") != std::u16string::npos ? 1 : 0;
        return said == 2;
    }
    static bool typedLineShown()
    {
        SpeechLineGump* line = speechLineGump();
        return line && line->isVisible() && line->width() > 20;
    }

    // A step that reads the settled screen of a scene and keeps it or
    // compares it with the kept one.
    void readScreen(const char* name, const char* scene)
    {
        step(name, [this, scene] { m_record.read(display(), scene); }, [] { return true; });
    }

    void addSteps() override
    {
        if (m_showing.screen565)
            display().setSurfaceFormat(platform::SurfaceFormat::Rgb565);
        step("the woman's bar dragged out of the world",
            [this] {
                int32_t x = 0, y = 0;
                findOnScreen(fixture::kSceneWomanSerial, x, y);
                m_releaseAt = test::dragAt(window(), x, y, x + 10, y + 10, kBarX, kBarY);
            },
            [this] {
                StatusGump* bar = womansBar();
                return settled(bar && bar->isMinimised() && !bar->record().name.empty()
                    && int32_t(platform::clock().tickMs() - m_releaseAt) > 0);
            });
        addOpenBackpackSteps();
        // The backpack goes out of the journal's way, below the paperdoll.
        step("the backpack moved",
            [this] {
                int32_t x = 0, y = 0;
                pointOf(backpackWindow(), kPackGripX, kPackGripY, x, y);
                m_releaseAt = test::dragAt(window(), x, y, x + 10, y + 10, kPackX + kPackGripX, kPackY + kPackGripY);
            },
            [this] {
                ContainerGump* pack = backpackWindow();
                return settled(pack && pack->x() == kPackX && pack->y() == kPackY
                    && int32_t(platform::clock().tickMs() - m_releaseAt) > 0);
            });
        step("the journal from the menubar",
            [this] {
                int32_t x = 0, y = 0;
                pointOf(menubar()->button(kJournalButton), 10, 10, x, y);
                click(x, y);
            },
            [] { return test::findGump("text gump") != nullptr; });
        step("two lines said", [this] { type("Hail, stage\rWell met on the stage\r"); },
            [this] {
                BarkGump* line = player() ? newestText(player()) : nullptr;
                return settled(saidLines() && line && !line->isAsciiBark());
            });
        step("a line typed", [this] { type("Not said yet"); }, [this] { return settled(typedLineShown()); });
        step("the pointer at rest", [this] { moveTo(kRestX, kRestY); },
            [this] { return m_screenSettle.settled(true, display()); });
        readScreen("the scene", "scene");
        step("a thing's properties",
            [this] {
                int32_t x = 0, y = 0;
                findOnScreen(groundThing(), x, y);
                moveTo(x, y);
            },
            [this] {
                ItemPropertyGump* window = findItemPropertyGump();
                return m_screenSettle.settled(window && !window->isMinimised()
                        && window->titleText().find(u"Thing Of The Stage") != std::u16string::npos,
                    display());
            });
        readScreen("the properties", "properties");
        step("the pointer at rest again", [this] { moveTo(kRestX, kRestY); },
            [this] {
                ItemPropertyGump* window = findItemPropertyGump();
                return m_screenSettle.settled(!window || window->isMinimised(), display());
            });
        step("the name plates held up",
            [this] {
                // The keyboard's state, then the key that completes the pair.
                window().setKeyHeld(platform::vk::kControl, true);
                window().setKeyHeld(platform::vk::kShift, true);
                post({ MessageKind::KeyDown, platform::vk::kShift, 1, 0, 0 });
            },
            [this] {
                return m_screenSettle.settled(allNamesFind(fixture::kSceneHorseSerial) != nullptr
                        && allNamesFind(fixture::kSceneWomanSerial) != nullptr,
                    display());
            });
        readScreen("the name plates", "plates");
        addWorldWeatherSteps();
        addQuitStep();
    }

    static int32_t liveEffects()
    {
        int32_t live = 0;
        for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next())
            live += gump->is(GumpKind::Missile) ? 1 : 0;
        return live;
    }
    static bool weatherOf(WeatherMode mode, int32_t particles)
    {
        return weatherState().mode == mode && weatherParticleCount() == particles;
    }
    // Where each particle falls comes from the process's random draws and
    // from how many frames ran, neither of which two runs share: for the
    // reading the weather is held still (its step unwired) and each particle
    // put on the place of a grid its index gives. What they show is their own.
    static void holdWeatherStill()
    {
        gameTick().setStep(TickStep::WeatherStep, nullptr);
        const std::vector<GumpHandle>& particles = weatherState().particles;
        for (size_t i = 0; i < particles.size(); ++i) {
            if (CGump* particle = particles[i].get())
                particle->setLocation(kWeatherGridX + int32_t(i) % kWeatherGridColumns * kWeatherGridPitch,
                    kWeatherGridY + int32_t(i) / kWeatherGridColumns * kWeatherGridPitch);
        }
    }
    static void letWeatherGo() { gameTick().setStep(TickStep::WeatherStep, updateWeather); }

    // The world at dusk with effects, then in rain and in snow, each said
    // for by the player and sent by the stage.
    void addWorldWeatherSteps()
    {
        step("the name plates let go",
            [this] {
                window().setKeyHeld(platform::vk::kControl, false);
                window().setKeyHeld(platform::vk::kShift, false);
                post({ MessageKind::KeyUp, platform::vk::kShift, 1u | 3u << 30, 0, 0 });
            },
            [] { return !allNamesFind(fixture::kSceneWomanSerial); });
        // The line typed before goes first.
        step("dusk", [this] { type("\rdusk\r"); },
            [this] {
                return m_screenSettle.settled(
                    lightLevels().global == kDuskLight && liveEffects() == kDuskEffects, display());
            });
        readScreen("the world at dusk", "dusk");
        step("rain", [this] { type("rain\r"); },
            [] { return weatherOf(WeatherMode::Rain, kRainDrops) && liveEffects() == 0; });
        step("the rain held still", [] { holdWeatherStill(); },
            [this] { return m_screenSettle.settled(liveEffects() == 0, display()); });
        readScreen("the rain", "rain");
        step("snow",
            [this] {
                letWeatherGo();
                type("snow\r");
            },
            [] { return weatherOf(WeatherMode::Snow, kSnowFlakes) && liveEffects() == 0; });
        step("the snow held still", [] { holdWeatherStill(); },
            [this] { return m_screenSettle.settled(liveEffects() == 0, display()); });
        readScreen("the snow", "snow");
        step("the weather let go", [] { letWeatherGo(); }, [] { return true; });
    }

    Showing m_showing;
    ScreenRecord m_record;
    uint32_t m_releaseAt = 0;
    test::ScreenSettle m_screenSettle;
};

// Dusk: the light falls, the player's own light rises, and three effects
// show beside him: one plain, one in a hue, one in a hue blended, riding on
// the woman.
std::vector<test::WirePacket> duskPackets(test::StageWorld& stage)
{
    int32_t x = 0, y = 0;
    stage.cellOf(stage.playerSerial(), x, y);
    return { test::overallLightPacket(kDuskLight), test::personalLightPacket(stage.playerSerial(), kOwnLight),
        test::graphicalEffectPacket(2, 0, 0, fixture::kSampleBookGraphic, uint16_t(x + 2), uint16_t(y + 1), 0,
            kEffectTicks),
        test::huedEffectPacket(2, 0, 0, fixture::kSampleCoinGraphic, uint16_t(x - 1), uint16_t(y + 2), 0, 0x0026, 0,
            kEffectTicks),
        test::particleEffectPacket(3, fixture::kSceneWomanSerial, 0, fixture::kSampleSignGraphic, 0, 0, 0, 0x0027, 2,
            kEffectTicks) };
}

// The stage, which also answers "dusk", "rain" and "snow" as a server would.
std::vector<std::unique_ptr<test::StagePart>> weatherStage()
{
    std::vector<std::unique_ptr<test::StagePart>> parts = test::stageParts();
    parts.push_back(std::make_unique<test::StageCue>(u"dusk", duskPackets));
    parts.push_back(std::make_unique<test::StageCue>(u"rain", [](test::StageWorld&) {
        return std::vector<test::WirePacket> { test::weatherPacket(0, kRainDrops) };
    }));
    // The rain stops before the snow begins.
    parts.push_back(std::make_unique<test::StageCue>(u"snow", [](test::StageWorld&) {
        return std::vector<test::WirePacket> { test::weatherPacket(255, 0), test::weatherPacket(2, kSnowFlakes) };
    }));
    return parts;
}

[[noreturn]] void showScene(const std::string& directory, Showing showing, const std::string& picturePath)
{
    test::StageWorld stage(weatherStage());
    StageLog log;
    WholeScreenSession session(stage, showing, picturePath);
    // The shard grants property lists: the vendor's show beside the pointer.
    test::TestShardConfig config = test::stageShardConfig();
    config.characterListFlags |= test::kStagePropertyListsFlag;
    app_test::playStageScenario(directory, stage, log, session, config);
}

// Every window the stage opens, each read as it opens over those before:
// the menubar's buttons in their order, clicked, then every object the world
// holds once they are done (by serial), double-clicked as the world view
// does it. An opener whose answer shows no new window within a while is
// passed over; a target cursor an answer brings is put away with Escape.
// The keeping run keeps the names of the windows it read, and a later run
// must read the same.
class StageWindowsSession final : public StageScenario {
public:
    StageWindowsSession(test::StageWorld& stage, const StageLog& log, Showing showing, std::string picturePath)
        : StageScenario(stage)
        , m_log(log)
        , m_showing(showing)
        , m_record(showing, std::move(picturePath))
    {
    }

private:
    struct Opener {
        std::string name;
        std::function<void()> open;
    };
    enum class Phase { Open, Answer, PutAway };

    // How long an opener's answer may take after the server last heard the
    // client, and how long a new window is left to fill in before it is
    // read (the client's milliseconds).
    static constexpr uint32_t kAnswerMs = 1000;
    static constexpr uint32_t kFillMs = 600;
    static constexpr uint32_t kWholeMs = 2000;
    static constexpr uint32_t kOpenerLimitMs = 20000;
    static constexpr char kWindowList[] = "windows";

    platform::HeadlessDisplay& display() { return static_cast<platform::HeadlessDisplay&>(m_session->display); }
    static Menubar* menubar()
    {
        CGump* bar = gumpManager().menubar;
        return isValidGump(bar) ? static_cast<Menubar*>(bar) : nullptr;
    }

    // Whether a top-level gump is a window: not a picture over the world
    // (texts, numbers, effects, weather, name plates) nor the pointer's.
    static bool isWindow(CGump* gump)
    {
        static constexpr GumpKind kPictures[] = { GumpKind::OverheadText, GumpKind::DamageNumbers, GumpKind::Missile,
            GumpKind::PointerGump, GumpKind::NamePlate, GumpKind::Tooltip, GumpKind::DragGump };
        if (!gump->isVisible() || std::string_view(gump->typeName()) == "weather gump")
            return false;
        return std::none_of(std::begin(kPictures), std::end(kPictures), [gump](GumpKind kind) { return gump->is(kind); });
    }
    static std::set<CGump*> shownWindows()
    {
        std::set<CGump*> shown;
        for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next())
            if (isWindow(gump))
                shown.insert(gump);
        return shown;
    }
    CGump* newWindow() const
    {
        for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next())
            if (isWindow(gump) && !m_before.count(gump))
                return gump;
        return nullptr;
    }

    // Each word a part of the stage answers, said in the parts' order.
    void addWordOpeners()
    {
        for (const std::unique_ptr<test::StagePart>& part : test::stageParts()) {
            for (const std::u16string& word : part->cueWords()) {
                const std::string said(word.begin(), word.end());
                m_openers.push_back({ "saying " + said, [this, said] { type(said + "\r"); } });
            }
        }
    }
    void addMenubarOpeners()
    {
        for (int32_t index = 0; index < Menubar::kButtonCount; ++index) {
            const char16_t* label = menubar()->button(index)->label().c_str();
            const std::u16string text = label ? label : u"";
            m_openers.push_back({ "the menubar's " + std::string(text.begin(), text.end()) + " button", [this, index] {
                                     int32_t x = 0, y = 0;
                                     LabelButton* button = menubar()->button(index);
                                     pointOf(button, button->width() / 2, button->height() / 2, x, y);
                                     click(x, y);
                                 } });
        }
    }
    void addObjectOpeners()
    {
        std::vector<uint32_t> serials;
        for (Item* item = itemList().head(); item; item = ItemList::next(item))
            if (item->isDynamic())
                serials.push_back(item->serial);
        std::sort(serials.begin(), serials.end());
        for (uint32_t serial : serials) {
            char name[32];
            std::snprintf(name, sizeof name, "object %08X", serial);
            m_openers.push_back({ name, [serial] { doubleClickObject(findObjectBySerial(serial)); } });
        }
    }

    void updated() override
    {
        if (!m_opening) {
            StageScenario::updated();
            return;
        }
        pumpServers();
        const uint32_t now = platform::clock().tickMs();
        const size_t opener = m_next;
        if (openInTurn()) {
            m_opening = false;
        } else if (opener != m_next || m_openerStart == 0) {
            m_openerStart = now;
        } else if (now - m_openerStart > kOpenerLimitMs) {
            say("stuck at: " + m_openers[m_next].name);
            m_opening = false;
            post({ MessageKind::Close, 0, 0, 0, 0 });
        }
    }

    // The player's pixel at the radar's centre blinks, in a phase the runs
    // do not share, in the white of the screen's own form: it is not
    // compared.
    static std::vector<ScreenRect> radarCentre()
    {
        RadarGump* radar = openRadarGump();
        if (!radar || radar->isMinimised())
            return {};
        int32_t x = radar->composite().width / 2, y = radar->composite().height / 2;
        radar->localToScreen(x, y);
        return { ScreenRect { x, y, x + 1, y + 1 } };
    }

    // Whether the screen stays as it is: two frames in a row the same, or no
    // frame shown for kFillMs (nothing changed).
    bool screenStill(uint32_t now)
    {
        const bool same = m_screenSettle.settled(true, display());
        if (display().presentCount() != m_presents) {
            m_presents = display().presentCount();
            m_presentedAt = now;
        }
        return same || now - m_presentedAt >= kFillMs;
    }

    // Whether no object and no house piece came for kWholeMs.
    bool worldWhole()
    {
        const size_t objects = itemList().size() + worldLists().multiParts.size();
        const uint32_t now = platform::clock().tickMs();
        if (objects != m_objects || m_objectsSince == 0) {
            m_objects = objects;
            m_objectsSince = now;
        }
        return now - m_objectsSince >= kWholeMs;
    }

    // One opener after another: true when all are done.
    bool openInTurn()
    {
        if (m_next == m_openers.size() && !m_objectsListed) {
            m_objectsListed = true;
            addObjectOpeners();
        }
        if (m_next == m_openers.size())
            return true;
        const uint32_t now = platform::clock().tickMs();
        switch (m_phase) {
        case Phase::Open:
            m_before = shownWindows();
            m_heard = m_log.total();
            m_openedAt = now;
            m_seenAt = 0;
            m_openers[m_next].open();
            m_phase = Phase::Answer;
            return false;
        case Phase::Answer:
            if (CGump* window = newWindow()) {
                if (m_seenAt == 0)
                    m_seenAt = now;
                if (!screenStill(now) || now - m_seenAt < kFillMs)
                    return false;
                const std::string scene = m_openers[m_next].name + " opens " + window->typeName();
                m_same = m_record.read(display(), scene, radarCentre()) && m_same;
                m_read += scene + "\n";
            } else if (m_log.total() != m_heard) {
                // The server heard something since: its answer is on its way.
                m_heard = m_log.total();
                m_openedAt = now;
                return false;
            } else if (now - m_openedAt < kAnswerMs) {
                return false;
            }
            if (targetingState().targetingActive)
                type("\x1b");
            m_phase = Phase::PutAway;
            return false;
        case Phase::PutAway:
            if (targetingState().targetingActive)
                return false;
            ++m_next;
            m_phase = Phase::Open;
            return false;
        }
        return false;
    }

    // The keeping run keeps the list of what it read; a later run tells
    // whether it read the same, each screen the kept one widened.
    void tellWhatWasRead()
    {
        const int32_t windows = int32_t(std::count(m_read.begin(), m_read.end(), '\n'));
        if (m_showing.keeps) {
            say(m_record.keepText(kWindowList, m_read) ? "the windows kept: " + std::to_string(windows)
                                                       : "the windows could not be kept");
        } else if (m_record.keptText(kWindowList) != m_read) {
            say("other windows than the 5-5-5 run's");
        } else {
            say(m_same ? "the same " + std::to_string(windows) + " windows, each screen the 5-5-5 screen widened"
                       : "the same windows, not each screen the 5-5-5 screen widened");
        }
    }

    void addSteps() override
    {
        if (m_showing.screen565)
            display().setSurfaceFormat(platform::SurfaceFormat::Rgb565);
        step("the world shown", [this] { moveTo(kRestX, kRestY); },
            [this] { return settled(menubar() && player() && shownColours() > kDrawnColours); });
        // The house's design comes in answer to the client's request: the
        // windows open once nothing more has come for a while.
        step("the world whole", nullptr, [this] { return worldWhole(); });
        // The openers run from updated(), each with a time of its own.
        step("the windows opened in turn",
            [this] {
                addWordOpeners();
                addMenubarOpeners();
                m_opening = true;
            },
            [this] { return !m_opening; });
        step("what was read", [this] { tellWhatWasRead(); }, [] { return true; });
        addQuitStep();
    }

    // More colours than this in the game area: the world is drawn there.
    static constexpr size_t kDrawnColours = 64;

    const StageLog& m_log;
    Showing m_showing;
    ScreenRecord m_record;
    std::vector<Opener> m_openers;
    bool m_objectsListed = false;
    size_t m_next = 0;
    Phase m_phase = Phase::Open;
    std::set<CGump*> m_before;
    uint32_t m_openedAt = 0;
    size_t m_heard = 0;
    uint32_t m_seenAt = 0;
    std::string m_read;
    bool m_same = true;
    size_t m_objects = 0;
    uint32_t m_objectsSince = 0;
    bool m_opening = false;
    uint32_t m_openerStart = 0;
    test::ScreenSettle m_screenSettle;
    int32_t m_presents = -1;
    uint32_t m_presentedAt = 0;
};

// The stage with its messenger service up, as on ./run.sh. Both answer
// between the same passes of the client in every run: an answer a loaded
// machine delays must not pass an opener over in one run and not another.
[[noreturn]] void showStageWindows(const std::string& directory, Showing showing, const std::string& picturePath)
{
    test::TestShardConfig config = test::stageShardConfig();
    config.characterListFlags |= test::kStagePropertyListsFlag;
    test::StageWorld stage;
    StageLog log;
    StageWindowsSession session(stage, log, showing, picturePath);
    app_test::playStageScenarioPumpedWithMessenger(directory, stage, log, session, config);
}

// A session that reads screens of the program as a player reaches them,
// each once it has settled, with the pointer where the last act left it.
class ScreenSession : public app_test::SteppedScenario {
protected:
    ScreenSession(Showing showing, std::string picturePath)
        : m_showing(showing)
        , m_record(showing, std::move(picturePath))
    {
    }

    // The first step: the screen takes the form of the showing.
    void showOnTheScreen()
    {
        if (m_showing.screen565)
            display().setSurfaceFormat(platform::SurfaceFormat::Rgb565);
    }

    platform::HeadlessDisplay& display() { return static_cast<platform::HeadlessDisplay&>(m_session->display); }

    // A step that waits until the screen has settled in a state, then reads
    // it, all but the rectangles `leftOut` gives.
    void readWhen(const char* scene, std::function<bool()> shown,
        std::function<std::vector<ScreenRect>()> leftOut = nullptr)
    {
        step(scene, nullptr, [this, scene, shown = std::move(shown), leftOut = std::move(leftOut)] {
            if (!m_screenSettle.settled(shown(), display()))
                return false;
            m_record.read(display(), scene, leftOut ? leftOut() : std::vector<ScreenRect>());
            return true;
        });
    }
    // A step that acts once `ready` holds (and again a while after, should
    // the press be lost) until `reached` holds.
    void actUntil(const char* name, std::function<bool()> ready, std::function<void()> action,
        std::function<bool()> reached)
    {
        step(name, nullptr, [this, ready = std::move(ready), action = std::move(action), reached = std::move(reached)] {
            if (reached())
                return true;
            actOnScreen(ready(), action);
            return false;
        });
    }
    // Clicks the middle of a gump.
    void clickGump(CGump* gump)
    {
        if (!gump)
            return;
        const ScreenRect rect = gump->screenRect();
        click((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    }
    // The rightmost of a gump's buttons (the only one of a message box, the
    // No of a question), or the leftmost.
    static CGump* rightButtonOf(CGump* gump) { return sideButtonOf(gump, true); }
    static CGump* leftButtonOf(CGump* gump) { return sideButtonOf(gump, false); }
    static CGump* sideButtonOf(CGump* gump, bool right)
    {
        CGump* found = nullptr;
        for (CGump* child = gump ? gump->firstChild() : nullptr; child; child = child->next())
            if (child->is(GumpKind::Button) && (!found || (child->x() > found->x()) == right))
                found = child;
        return found;
    }

    static bool mainMenuShown()
    {
        return test::findGump("MainMenu gump") && !test::findGump("Splash gump") && !test::findMessage();
    }
    static AcctLoginGump* loginWindow() { return rememberedWindow<AcctLoginGump>(frontEnd().loginWindow); }
    static CharacterSelectionGump* characterList()
    {
        auto* list = rememberedWindow<CharacterSelectionGump>(frontEnd().characterSelection);
        return list && list->isVisible() ? list : nullptr;
    }
    static ProfessionGump* professions()
    {
        auto* window = rememberedWindow<ProfessionGump>(frontEnd().professionWindow);
        return window && window->isVisible() ? window : nullptr;
    }
    static bool skillListShown() { return professions() && professions()->skillList()->isVisible(); }
    static CharCreationGump* appearance()
    {
        auto* window = rememberedWindow<CharCreationGump>(frontEnd().appearanceWindow);
        return window && window->isVisible() ? window : nullptr;
    }
    static bool hueGridShown(CharCreationGump::HueSlot slot)
    {
        return appearance() && appearance()->hueControl(slot)->isVisible();
    }
    // The message box the front end shows, with that text.
    static WaitingGump* message(const std::string& text)
    {
        WaitingGump* box = test::findMessage();
        return box && (box->narrowText() == text || box->wideText() == toUtf16(text)) ? box : nullptr;
    }
    static std::u16string toUtf16(const std::string& text) { return std::u16string(text.begin(), text.end()); }
    static ScrollChoiceGump* shardRows()
    {
        auto* shards = static_cast<ShardListGump*>(test::findGump("ShardList gump"));
        return shards ? shards->list() : nullptr;
    }
    // Whether every row of the shard list shows its round trip and loss.
    static bool shardsMeasured()
    {
        ScrollChoiceGump* list = shardRows();
        if (!list || list->count() == 0)
            return false;
        for (int32_t row = 0; row < list->count(); ++row)
            if (!list->secondAt(row).ends_with("ms") || !list->thirdAt(row).ends_with("%"))
                return false;
        return true;
    }
    void clickSkillRow(int32_t row)
    {
        SkillChoiceList* list = professions()->skillList();
        int32_t x = list->listRect().left + 20;
        int32_t y = list->listRect().top + list->rowHeight() * row + list->rowHeight() / 2;
        list->localToScreen(x, y);
        click(x, y);
    }
    void clickHueCell(CharCreationGump::HueSlot slot, int32_t row, int32_t column)
    {
        HueControl* control = appearance()->hueControl(slot);
        int32_t x = 0, y = 0;
        control->cellCentre(row, column, x, y);
        control->localToScreen(x, y);
        click(x, y);
    }

    Showing m_showing;
    ScreenRecord m_record;
    test::ScreenSettle m_screenSettle;
};

// The front end from the splash to a new character's start city and back
// to the character list, as a player goes through it, and a character
// deleted there.
class FrontEndSession final : public ScreenSession {
public:
    FrontEndSession(Showing showing, std::string picturePath)
        : ScreenSession(showing, std::move(picturePath))
    {
    }

    // The screens read, in their order.
    static std::vector<std::string> scenes()
    {
        return { "splash", "main menu", "credits", "login", "refusal box", "shard list", "character list",
            "delete question", "professions", "stats and skills", "skill list", "appearance", "skin tones",
            "hair styles", "short name box", "start city", "deleting box" };
    }

private:
    void addSkillSteps()
    {
        // Each of the three selectors opens the list, and a row of it is taken.
        static constexpr const char* kOpen[]
            = { "the first skill list", "the second skill list", "the third skill list" };
        static constexpr const char* kTake[] = { "the first skill", "the second skill", "the third skill" };
        for (int32_t selector = 0; selector < 3; ++selector) {
            if (selector > 0)
                actUntil(kOpen[selector], [] { return professions() && !skillListShown(); },
                    [this, selector] { click(kSkillSelectorX, kFirstSkillSelectorY + selector * kSkillSelectorPitch); },
                    skillListShown);
            else
                readWhen("skill list", skillListShown);
            actUntil(kTake[selector], skillListShown, [this, selector] { clickSkillRow(selector); },
                [] { return professions() && !skillListShown(); });
        }
    }

    void addSteps() override
    {
        showOnTheScreen();
        readWhen("splash", [] { return test::findGump("Splash gump") != nullptr; });
        readWhen("main menu", mainMenuShown);
        // The roll runs a loop of its own until a key ends it; the screen it
        // showed last stays until the next frame, after the next update. The
        // key comes as the keyboard makes it, with the character it types,
        // while the account entry under the roll has the focus: the roll
        // takes the key, and its character is not typed into the entry.
        actUntil("the account entry chosen", mainMenuShown,
            [this] {
                click(kAccountX, kAccountY);
                m_accountClickedAt = platform::clock().tickMs();
            },
            [this] {
                // Once the button is up again, so that the next click is whole.
                return loginWindow() && gumpFocus() == loginWindow()->accountEntry()
                    && platform::clock().tickMs() - m_accountClickedAt > 2 * test::kClickPressMs;
            });
        step("the credits",
            [this] {
                click(kCreditsButtonX, kCreditsButtonY);
                platform::KeyStrokeTranslator keyboard;
                std::vector<platform::WindowMessage> stroke;
                keyboard.translate({ true, false, kEndRollKey, kEndRollScanCode, 0, u"a", U'a' }, stroke);
                keyboard.translate({ false, false, kEndRollKey, kEndRollScanCode, 0, u"", U'a' }, stroke);
                const uint32_t at = platform::clock().tickMs() + test::kClickPressMs + kCreditsRollMs;
                for (const platform::WindowMessage& message : stroke)
                    window().scheduleMessage(at, message);
                m_presents = display().presentCount();
            },
            [this] {
                const int32_t presents = display().presentCount();
                const bool rolled = presents - m_presents > kRollPresents;
                m_presents = presents;
                if (rolled)
                    m_record.read(display(), "credits");
                return rolled;
            });
        step("nothing typed by the key that ended the roll", nullptr, [this] {
            return settled(mainMenuShown() && loginWindow() && loginWindow()->accountText().empty()
                && !loginSession().loginInProgress);
        });
        actUntil("the account typed", mainMenuShown,
            [this] {
                click(kAccountX, kAccountY);
                type("tester");
            },
            [] { return loginWindow() && loginWindow()->accountText() == "tester"; });
        readWhen("login", [] { return mainMenuShown() && loginWindow()->accountText() == "tester"; });
        actUntil("a wrong password", mainMenuShown, [this] { type("\twrong\r"); },
            [] { return test::findMessage() && !test::findMessage()->isBusy(); });
        readWhen("refusal box", [] { return test::findMessage() && !test::findMessage()->isBusy(); });
        actUntil("the refusal answered", [] { return test::findMessage() != nullptr; },
            [this] { clickGump(rightButtonOf(test::findMessage())); }, mainMenuShown);
        actUntil("the password", mainMenuShown,
            [this] {
                // The wrong password is still in its entry.
                click(kAccountX, kPasswordY);
                type("\b\b\b\b\bsecret\r");
            },
            [] { return test::findGump("ShardList gump") != nullptr; });
        // The round trips and losses are measured as the list shows, and
        // differ from run to run: their cells are left out.
        readWhen("shard list", shardsMeasured, [] {
            ScrollChoiceGump* list = shardRows();
            ScreenRect cells { list->secondRect().left, list->secondRect().top, list->thirdRect().right,
                list->secondRect().top + list->count() * list->rowHeight() };
            list->localToScreen(cells.left, cells.top);
            list->localToScreen(cells.right, cells.bottom);
            return std::vector<ScreenRect> { cells };
        });
        actUntil("the shard chosen", shardsMeasured, [this] { click(kFirstShardX, kFirstShardY); },
            [] { return characterList() != nullptr; });
        readWhen("character list", [] { return characterList() && !test::findMessage(); });
        actUntil("delete", [] { return characterList() != nullptr; },
            [this] { click(kDeleteButtonX, kNewButtonY); },
            [] { return test::findGump("DeleteChar gump") != nullptr; });
        readWhen("delete question", [] { return test::findGump("DeleteChar gump") != nullptr; });
        actUntil("not deleted", [] { return test::findGump("DeleteChar gump") != nullptr; },
            [this] { clickGump(rightButtonOf(test::findGump("DeleteChar gump"))); },
            [] { return characterList() && !test::findGump("DeleteChar gump"); });
        actUntil("new", [] { return characterList() != nullptr; }, [this] { click(kNewButtonX, kNewButtonY); },
            [] { return professions() != nullptr; });
        readWhen("professions", [] { return professions() != nullptr; });
        actUntil("advanced", [] { return professions() && !frontEnd().advancedMode; },
            [this] { click(kAdvancedX, kAdvancedY); },
            [] { return professions() && frontEnd().advancedMode; });
        readWhen("stats and skills", [] { return professions() && frontEnd().advancedMode && !skillListShown(); });
        actUntil("the first skill list", [] { return professions() && !skillListShown(); },
            [this] { click(kSkillSelectorX, kFirstSkillSelectorY); }, skillListShown);
        addSkillSteps();
        actUntil("next to the appearance", [] { return professions() && !skillListShown(); },
            [this] { click(kNextX, kNextY); }, [] { return appearance() != nullptr; });
        readWhen("appearance", [] { return appearance() != nullptr; });
        actUntil("the skin tones", [] { return appearance() && !hueGridShown(CharCreationGump::HumanSkin); },
            [this] { clickGump(appearance()->panel(CharCreationGump::SkinPanel)); },
            [] { return hueGridShown(CharCreationGump::HumanSkin); });
        readWhen("skin tones", [] { return hueGridShown(CharCreationGump::HumanSkin); });
        actUntil("a skin tone", [] { return hueGridShown(CharCreationGump::HumanSkin); },
            [this] { clickHueCell(CharCreationGump::HumanSkin, 2, 3); },
            [] { return appearance() && !hueGridShown(CharCreationGump::HumanSkin); });
        actUntil("the hair styles", [] { return appearance() && !test::findGump("ListBoxControl gump"); },
            [this] { clickGump(appearance()->hairSelector()); },
            [] { return test::findGump("ListBoxControl gump") != nullptr; });
        readWhen("hair styles", [] { return test::findGump("ListBoxControl gump") != nullptr; });
        // The list's second row.
        actUntil("a hair style", [] { return test::findGump("ListBoxControl gump") != nullptr; },
            [this] {
                const ScreenRect rect = test::findGump("ListBoxControl gump")->screenRect();
                click(rect.left + kStyleRowX, rect.bottom - kStyleRowFromBottom);
            },
            [] { return appearance() && !test::findGump("ListBoxControl gump"); });
        actUntil("a one-letter name", [] { return appearance() != nullptr; },
            [this] {
                click(kNameX, kNameY);
                type("A");
            },
            [] { return appearance() && appearance()->name() == "A"; });
        actUntil("next with it", [] { return appearance() != nullptr; }, [this] { click(kNextX, kNextY); },
            [] { return message(kTooShortName) != nullptr; });
        readWhen("short name box", [] { return message(kTooShortName) != nullptr; });
        actUntil("the box answered", [] { return message(kTooShortName) != nullptr; },
            [this] { clickGump(rightButtonOf(test::findMessage())); },
            [] { return appearance() && !test::findMessage(); });
        actUntil("the name", [] { return appearance() != nullptr; },
            [this] {
                click(kNameX, kNameY);
                type("rdent");
            },
            [] { return appearance() && appearance()->name() == "Ardent"; });
        actUntil("next with it", [] { return appearance() != nullptr; }, [this] { click(kNextX, kNextY); },
            [] { return rememberedWindow<StartLocationGump>(frontEnd().startLocationWindow) != nullptr; });
        readWhen("start city", [] {
            auto* map = rememberedWindow<StartLocationGump>(frontEnd().startLocationWindow);
            return map && map->isVisible();
        });
        actUntil("created",
            [] { return rememberedWindow<StartLocationGump>(frontEnd().startLocationWindow) != nullptr; },
            [this] { click(kNextX, kNextY); },
            [] { return characterList() && characterList()->characterCount() == 3 && !test::findMessage(); });
        // The server never answers the deletion: the box stays.
        actUntil("delete again", [] { return characterList() != nullptr; },
            [this] { click(kDeleteButtonX, kNewButtonY); },
            [] { return test::findGump("DeleteChar gump") != nullptr; });
        actUntil("yes", [] { return test::findGump("DeleteChar gump") != nullptr; },
            [this] { clickGump(leftButtonOf(test::findGump("DeleteChar gump"))); },
            [] { return message(kDeletingCharacter) != nullptr; });
        readWhen("deleting box", [] { return message(kDeletingCharacter) != nullptr; });
        step("the end", [this] { end(); }, [] { return false; });
    }

    static constexpr int32_t kCreditsButtonX = 24;
    static constexpr int32_t kCreditsButtonY = 340;
    // How long the roll runs before the key that ends it.
    static constexpr uint32_t kCreditsRollMs = 6000;
    static constexpr uint16_t kEndRollKey = 'A';
    static constexpr uint8_t kEndRollScanCode = 30;
    // More frames than this between two updates: the roll ran between them.
    static constexpr int32_t kRollPresents = 40;
    static constexpr int32_t kAccountX = 420;
    static constexpr int32_t kAccountY = 357;
    static constexpr int32_t kPasswordY = 397;
    static constexpr int32_t kFirstShardX = 260;
    static constexpr int32_t kFirstShardY = 104;
    static constexpr int32_t kNewButtonX = 250;
    static constexpr int32_t kDeleteButtonX = 468;
    static constexpr int32_t kNewButtonY = 406;
    static constexpr int32_t kAdvancedX = 390;
    static constexpr int32_t kAdvancedY = 255;
    static constexpr int32_t kSkillSelectorX = 420;
    static constexpr int32_t kFirstSkillSelectorY = 183;
    static constexpr int32_t kSkillSelectorPitch = 80;
    static constexpr int32_t kNextX = 622;
    static constexpr int32_t kNextY = 447;
    static constexpr int32_t kStyleRowX = 20;
    static constexpr int32_t kStyleRowFromBottom = 6;
    static constexpr int32_t kNameX = 300;
    static constexpr int32_t kNameY = 78;
    static constexpr const char* kTooShortName = "Your character name is too short.";
    static constexpr const char* kDeletingCharacter = "Deleting character... ";

    int32_t m_presents = 0;
    uint32_t m_accountClickedAt = 0;
};

// The boxes of a road with settings kept on the server and a character who
// asks for its password: the character list with its choice to keep them in
// step, the password question, then in the world the notice of a partial
// installation, the logout question and the notice of the upload its Yes
// begins.
class LeavingSession final : public ScreenSession {
public:
    LeavingSession(Showing showing, std::string picturePath)
        : ScreenSession(showing, std::move(picturePath))
    {
    }

    static constexpr const char* kCharacterPassword = "brenna";
    // The screens read, in their order.
    static std::vector<std::string> scenes()
    {
        return { "character list kept in step", "play question", "install notice", "logout question", "upload notice" };
    }

    void started(ClientSession& session) override
    {
        // As the survey leaves an installation without its map in the first
        // data folder (the sample's data folder is the only one it reads the
        // map from): the world's entry shows the notice that says so.
        hardwareSurvey().installFlags |= kMapFileMissing;
        ScreenSession::started(session);
    }

private:
    // A child button of a window by its up art, or null.
    static Button* childButton(CGump* window, int32_t upArt)
    {
        for (CGump* child = window ? window->firstChild() : nullptr; child; child = child->next())
            if (child->is(GumpKind::Button) && static_cast<Button*>(child)->upArt() == upArt)
                return static_cast<Button*>(child);
        return nullptr;
    }
    // Whether the game area shows the world: many colours.
    bool worldShown()
    {
        const test::ShownPicture picture = test::shownPicture(display());
        std::set<uint16_t> colours;
        for (int32_t y = 0; y < m_session->mainWindow.gameHeight() && y < picture.height; ++y)
            for (int32_t x = 0; x < m_session->mainWindow.gameWidth() && x < picture.width; ++x)
                colours.insert(picture.at(x, y));
        return colours.size() > kDrawnColours;
    }
    static PlayCharGump* playQuestion() { return static_cast<PlayCharGump*>(test::findGump("PlayChar gump")); }
    static bool worldEntered()
    {
        return loginSession().loggedIn && player() && findObjectBySerial(fixture::kSceneBackpackSerial);
    }

    void addSteps() override
    {
        showOnTheScreen();
        actUntil("the account", mainMenuShown,
            [this] {
                click(kAccountX, kAccountY);
                type("tester\tsecret\r");
            },
            [] { return test::findGump("ShardList gump") != nullptr; });
        actUntil("the shard chosen", [] { return test::findGump("ShardList gump") != nullptr; },
            [this] { click(kFirstShardX, kFirstShardY); }, [] { return characterList() != nullptr; });
        readWhen("character list kept in step", [] { return characterList() && !test::findMessage(); });
        actUntil("the second character", [] { return characterList() != nullptr; },
            [this] {
                const ScreenRect second = characterList()->entry(1)->screenRect();
                doubleClick((second.left + second.right) / 2, (second.top + second.bottom) / 2);
            },
            [] { return playQuestion() != nullptr; });
        readWhen("play question", [] { return playQuestion() != nullptr; });
        actUntil("the password", [] { return playQuestion() != nullptr; }, [this] { type(kCharacterPassword); },
            [] { return playQuestion() && playQuestion()->passwordEntry()->narrowText() == kCharacterPassword; });
        actUntil("yes", [] { return playQuestion() != nullptr; },
            [this] { clickGump(childButton(playQuestion(), kPlayYesArt)); }, worldEntered);
        readWhen("install notice", [this] { return worldEntered() && test::findGump("YesNo gump") && worldShown(); });
        actUntil("the notice closed", [] { return test::findGump("YesNo gump") != nullptr; },
            [this] { clickGump(childButton(test::findGump("YesNo gump"), kQuestionYesArt)); },
            [] { return !test::findGump("YesNo gump"); });
        // Objects are picked where they were drawn: the world must be shown.
        actUntil("the paperdoll", [this] { return worldEntered() && worldShown(); },
            [this] {
                int32_t x = 0, y = 0;
                test::worldObjectPoint(findObjectBySerial(fixture::kScenePlayerSerial),
                    m_session->mainWindow.gameWidth(), m_session->mainWindow.gameHeight(), kPickStep, x, y);
                doubleClick(x, y);
            },
            [] { return player() && findPaperdoll(*player()); });
        actUntil("log out", [] { return player() && findPaperdoll(*player()); },
            [this] { clickGump(childButton(findPaperdoll(*player()), kLogoutArt)); },
            [] { return test::findGump("YesNo gump") != nullptr; });
        readWhen("logout question", [] { return test::findGump("YesNo gump") != nullptr; });
        // The server never confirms the upload: the notice stays.
        actUntil("yes", [] { return test::findGump("YesNo gump") != nullptr; },
            [this] { clickGump(childButton(test::findGump("YesNo gump"), kQuestionYesArt)); },
            [] { return test::findGump("IGRSave gump") != nullptr; });
        readWhen("upload notice", [] { return test::findGump("IGRSave gump") != nullptr; });
        step("the end", [this] { end(); }, [] { return false; });
    }

    static constexpr int32_t kAccountX = 420;
    static constexpr int32_t kAccountY = 357;
    static constexpr int32_t kFirstShardX = 260;
    static constexpr int32_t kFirstShardY = 104;
    static constexpr int32_t kPlayYesArt = 1147;
    static constexpr int32_t kLogoutArt = 2009;
    static constexpr int32_t kQuestionYesArt = 2074;
    // The grid of game-area points tried when looking for the player.
    static constexpr int32_t kPickStep = 3;
    // More colours than this in the game area: the world is drawn there.
    static constexpr size_t kDrawnColours = 64;
};

[[noreturn]] void showLeaving(const fixture::ClientDirectory& client, Showing showing, const std::string& picturePath)
{
    LeavingSession session(showing, picturePath);
    test::TestShardConfig config = test::stageShardConfig();
    config.characterListFlags |= kServerStoredSettingsFlag;
    config.accounts.front().characterPasswords = { "", LeavingSession::kCharacterPassword };
    app_test::playAgainstStage(client, session, false, config);
}

[[noreturn]] void showFrontEnd(const fixture::ClientDirectory& client, Showing showing, const std::string& picturePath)
{
    FrontEndSession session(showing, picturePath);
    test::TestShardConfig config = test::stageShardConfig();
    config.answerDeletions = false;
    app_test::playAgainstStage(client, session, false, config);
}

// Each showing has a client directory of its own, made just before it: what
// one run saves (its settings, its desktop) must not reach the next.
class WholeScreen565 : public ::testing::Test {
protected:
    WholeScreen565()
        : headless("VARDUN_HEADLESS", "1")
        , closeAfter("VARDUN_HEADLESS_CLOSE_MS", "600000")
        , timeZone("TZ", "UTC")
        , language("LC_ALL", "C")
    {
    }

    using SceneRun = void (*)(const std::string&, Showing, const std::string&);

    void show(Showing showing, const char* expected, SceneRun run = showScene)
    {
        fixture::ClientDirectory client;
        fixture::writeSampleDataSet(client.path());
        // Said lines stay over the head for the whole run; Ctrl and Shift
        // held show the name plates.
        client.write("vo.cfg",
            std::string("MouseThread=on\nUnicodeSpeech=on\nBarkTimeModifier=10000\nObjectHandles=on\nUse565=")
                + (showing.use565 ? "on" : "off") + "\n");
        EXPECT_EXIT(run(client.path(), showing, pictures.file("screen555")), ::testing::ExitedWithCode(0), expected);
    }

    // The screens of a session in one showing: each kept, or each the same
    // as the kept one. `run` plays the session on the client directory.
    template <typename Session, typename Run>
    void showScreens(Showing showing, Run run)
    {
        fixture::ClientDirectory client;
        fixture::writeSampleDataSet(client.path());
        client.write("vo.cfg", std::string("MouseThread=on\nUse565=") + (showing.use565 ? "on" : "off") + "\n");
        std::string expected;
        for (const std::string& scene : Session::scenes())
            expected += scene
                + (showing.keeps ? " shown in 5-5-5\nthe 5-5-5 screen kept\n"
                                 : " shown in 5-6-5\n0 of [0-9]+ pixels differ from the 5-5-5 screen widened\n");
        EXPECT_EXIT(run(client, showing, pictures.file("screens555")), ::testing::ExitedWithCode(0), expected + "$");
    }

    test::ScopedEnvironment headless;
    test::ScopedEnvironment closeAfter;
    test::ScopedEnvironment timeZone;
    test::ScopedEnvironment language;
    test::TempDir pictures;
};

TEST_F(WholeScreen565, EveryPixelOfTheSettledSceneIsThe555PixelWidenedTo565)
{
    std::string kept, same;
    for (const char* scene : { "scene", "properties", "plates", "dusk", "rain", "snow" }) {
        kept += std::string(scene) + " shown in 5-5-5\nthe 5-5-5 screen kept\n";
        // The 5-6-5 picture goes to the screen as it is.
        same += std::string(scene) + " shown in 5-6-5\n0 of [0-9]+ pixels differ from the 5-5-5 screen widened\n";
    }
    show({ false, false, true }, (kept + "$").c_str());
    show({ true, false, false }, (same + "$").c_str());
    show({ false, true, false }, (same + "$").c_str());
}

// Every window the stage opens, from the menubar's buttons and from each
// object of the world.
TEST_F(WholeScreen565, EveryPixelOfEachWindowTheStageOpensIsThe555PixelWidenedTo565)
{
    show({ false, false, true }, "the windows kept: [1-9][0-9]*\n$", showStageWindows);
    show({ true, false, false }, "the same [1-9][0-9]* windows, each screen the 5-5-5 screen widened\n$",
        showStageWindows);
}

// Every screen of the front end, from the splash to the start city, with
// the boxes and lists the player opens on the way.
TEST_F(WholeScreen565, EveryPixelOfEachFrontEndScreenIsThe555PixelWidenedTo565)
{
    for (const Showing showing : kShowings)
        showScreens<FrontEndSession>(showing, showFrontEnd);
}

// The boxes of leaving the world with settings kept on the server, and the
// character list and the password question on the way in.
TEST_F(WholeScreen565, EveryPixelOfTheBoxesOnTheWayInAndOutIsThe555PixelWidenedTo565)
{
    for (const Showing showing : kShowings)
        showScreens<LeavingSession>(showing, showLeaving);
}

} // namespace
} // namespace whole_screen_565_test
