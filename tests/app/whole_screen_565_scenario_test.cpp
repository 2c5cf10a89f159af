// The whole picture on a 5-6-5 screen, in the running program against the
// test server's stage: the same settled scene is shown with Use565 off and
// with it on, as a player sets it in vo.cfg. The scene is the world (land,
// statics, items on the ground, the player, the woman, the vendor and the
// horse) with the woman's status bar dragged out of it, the paperdoll and the
// backpack open, the journal holding the lines the player said, those lines
// over his head and a line typed but not yet said in the speech line, all in
// Unicode; then the see-through property window of a thing under the
// pointer; then the name plates that Ctrl and Shift held show over the
// figures. Every pixel of the 5-6-5 screen must be the 5-5-5 screen's pixel
// widened to 5-6-5: a drawer that writes 5-5-5 colours into the 5-6-5
// buffer, or converts twice, shows as differing pixels, which are counted
// per window they lie in. The 5-5-5 picture shown on a screen that takes
// only 5-6-5 is widened by the presenter, and must read the same.

#include "fixtures/client_directory.h"
#include "fixtures/sample_data_writer.h"
#include "fixtures/sample_scene.h"
#include "gfx/colour_tables.h"
#include "gump/button.h"
#include "gump/gump.h"
#include "gump/gump_manager.h"
#include "platform/clock.h"
#include "platform/headless/headless_display.h"
#include "platform/virtual_keys.h"
#include "support/scoped_environment.h"
#include "support/shown_picture.h"
#include "support/stage_journal.h"
#include "support/temp_dir.h"
#include "support/window_input.h"
#include "support/test_shard_server.h"
#include "support/world_player.h"
#include "windows/container_gump.h"
#include "windows/item_property_gump.h"
#include "windows/journal.h"
#include "windows/menubar.h"
#include "windows/overhead_text.h"
#include "windows/paperdoll_gump.h"
#include "windows/speech_line_gump.h"
#include "windows/status_gump.h"
#include "world/container_item.h"
#include "world/mobile.h"
#include "world/object_manager.h"

#include "stage_scenario.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <utility>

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

// One showing of the scene: the setting, whether the screen takes only
// 5-6-5 pixels (else it takes the picture's own form), and whether the run
// keeps its screen for the others or compares its screen with the kept one.
struct Showing {
    bool use565;
    bool screen565;
    bool keeps;
};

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

class WholeScreenSession final : public StageScenario {
public:
    // `picturePath`: where the keeping run puts its screen and the others
    // read it.
    WholeScreenSession(test::StageWorld& stage, Showing showing, std::string picturePath)
        : StageScenario(stage)
        , m_showing(showing)
        , m_picturePath(std::move(picturePath))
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

    std::string picturePath(const char* scene) const { return m_picturePath + "." + scene; }

    void keepScreen(const test::ShownPicture& picture, const char* scene)
    {
        test::keepPicture(picture, std::string("whole_screen_555_") + scene + ".png");
        std::FILE* file = std::fopen(picturePath(scene).c_str(), "wb");
        const std::string bytes = pictureBytes(picture);
        const bool kept = file && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
        if (file)
            std::fclose(file);
        say(kept ? "the 5-5-5 screen kept" : "the 5-5-5 screen could not be kept");
    }

    void compareScreen(const test::ShownPicture& shown, const char* scene)
    {
        const std::optional<test::ShownPicture> kept = pictureFrom(test::TempDir::read(picturePath(scene)));
        if (!kept || kept->width != shown.width || kept->height != shown.height) {
            say("the 5-5-5 screen is missing or of another size");
            return;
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
                marks.pixels[index] = seen == expected ? uint16_t(convert565To555(seen) >> 2 & 0x1CE7) : 0x7FFF;
                if (seen == expected)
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
            = std::string(m_showing.use565 ? "whole_screen_565_" : "whole_screen_555_on_565_") + scene;
        test::keepPicture(narrowed, name + ".png");
        test::keepPicture(marks, name + "_differences.png");
        for (const auto& [where, found] : perWindow)
            std::fprintf(stderr, "  %d in %s, the first at %s\n", found.first, where.c_str(), found.second.c_str());
        say(std::to_string(differing) + " of " + std::to_string(shown.width * shown.height)
            + " pixels differ from the 5-5-5 screen widened");
    }

    // A step that reads the settled screen of a scene and keeps it or
    // compares it with the kept one.
    void readScreen(const char* name, const char* scene)
    {
        step(name,
            [this, scene] {
                const test::ShownPicture shown = test::shownPicture(display());
                say(std::string(scene) + " shown in "
                    + (display().surfaceFormat() == platform::SurfaceFormat::Rgb565 ? "5-6-5" : "5-5-5"));
                if (m_showing.keeps)
                    keepScreen(shown, scene);
                else
                    compareScreen(shown, scene);
            },
            [] { return true; });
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
        addQuitStep();
    }

    Showing m_showing;
    std::string m_picturePath;
    uint32_t m_releaseAt = 0;
    test::ScreenSettle m_screenSettle;
};

[[noreturn]] void showScene(const std::string& directory, Showing showing, const std::string& picturePath)
{
    test::StageWorld stage;
    StageLog log;
    WholeScreenSession session(stage, showing, picturePath);
    // The shard grants property lists: the vendor's show beside the pointer.
    test::TestShardConfig config = test::stageShardConfig();
    config.characterListFlags |= test::kStagePropertyListsFlag;
    app_test::playStageScenario(directory, stage, log, session, config);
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

    void show(Showing showing, const char* expected)
    {
        fixture::ClientDirectory client;
        fixture::writeSampleDataSet(client.path());
        // Said lines stay over the head for the whole run; Ctrl and Shift
        // held show the name plates.
        client.write("vo.cfg",
            std::string("MouseThread=off\nUnicodeSpeech=on\nBarkTimeModifier=10000\nObjectHandles=on\nUse565=")
                + (showing.use565 ? "on" : "off") + "\n");
        EXPECT_EXIT(showScene(client.path(), showing, pictures.file("screen555")), ::testing::ExitedWithCode(0),
            expected);
    }

    test::ScopedEnvironment headless;
    test::ScopedEnvironment closeAfter;
    test::ScopedEnvironment timeZone;
    test::ScopedEnvironment language;
    test::TempDir pictures;
};

TEST_F(WholeScreen565, EveryPixelOfTheSettledSceneIsThe555PixelWidenedTo565)
{
    show({ false, false, true },
        "scene shown in 5-5-5\nthe 5-5-5 screen kept\nproperties shown in 5-5-5\nthe 5-5-5 screen kept\n"
        "plates shown in 5-5-5\nthe 5-5-5 screen kept\n$");
    // The 5-6-5 picture goes to the screen as it is.
    const char* const same = "scene shown in 5-6-5\n0 of [0-9]+ pixels differ from the 5-5-5 screen widened\n"
                             "properties shown in 5-6-5\n0 of [0-9]+ pixels differ from the 5-5-5 screen widened\n"
                             "plates shown in 5-6-5\n0 of [0-9]+ pixels differ from the 5-5-5 screen widened\n$";
    show({ true, false, false }, same);
    show({ false, true, false }, same);
}

} // namespace
} // namespace whole_screen_565_test
