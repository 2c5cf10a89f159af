// The windows a death closes, when closing one closes the next: the real
// program runs headless against the test server's stage; in the world the
// player opens the backpack, then the options window and, from its colour
// row, the hue picker, and clicks the options window so that it stands
// above its picker. The server's death screen then closes every window a
// close-all closes: the options window takes its picker with it, and the
// backpack below the two goes as well.

#include "app/main_window.h"
#include "fixtures/language_files.h"
#include "fixtures/sample_scene.h"
#include "fixtures/server_packet.h"
#include "gump/gump.h"
#include "gump/gump_manager.h"
#include "windows/option_items.h"
#include "windows/options_gump.h"
#include "world/container_item.h"
#include "world/object_manager.h"

#include "headless_client_fixture.h"
#include "stage_scenario.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
namespace death_close_all {

using platform::MessageKind;

// The death screen's action that closes the windows and leaves the player
// as he is.
constexpr uint8_t kResurrectAction = 1;

CGump* topLevel(GumpKind kind)
{
    for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next())
        if (gump->is(kind))
            return gump;
    return nullptr;
}

// The names of the three windows, from the top of the desktop down.
std::string order()
{
    std::string names;
    for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next()) {
        const char* name = gump->is(GumpKind::OptionsGump) ? "options"
            : gump->is(GumpKind::HuePicker)                ? "picker"
            : gump->is(GumpKind::ContainerGump)            ? "backpack"
                                                           : nullptr;
        if (name)
            names += names.empty() ? name : std::string(", ") + name;
    }
    return names.empty() ? "none" : names;
}

class DeathCloseAllSession final : public app_test::StageScenario {
public:
    DeathCloseAllSession(test::StageWorld& stage, app_test::StageLog&)
        : StageScenario(stage)
    {
    }

private:
    // A click on the options window, at a point of the window.
    void clickOptions(int32_t x, int32_t y)
    {
        if (OptionsGump* window = openOptionsWindow()) {
            window->localToScreen(x, y);
            click(x, y);
        }
    }

    void addSteps() override
    {
        addOpenBackpackSteps();
        step(
            "the options window", [this] { post({ MessageKind::Command, command::kOptions, 0, 0, 0 }); },
            [this] { return settled(openOptionsWindow() != nullptr); });
        step(
            "the colour row's swatch",
            [this] { clickOptions(OptionItem::kControlX + 3, OptionsGump::kRowsTop + 3); },
            [this] { return settled(topLevel(GumpKind::HuePicker) != nullptr); });
        // A press on a point of the window's own face the picker leaves clear.
        step(
            "the options window raised",
            [this] {
                OptionsGump* window = openOptionsWindow();
                if (!window)
                    return;
                for (int32_t y = window->height() - 4; y > 0; y -= 4) {
                    for (int32_t x = 4; x < window->width(); x += 4) {
                        int32_t screenX = x, screenY = y;
                        window->localToScreen(screenX, screenY);
                        if (gumpHitTest(screenX, screenY, nullptr, true) == window) {
                            click(screenX, screenY);
                            return;
                        }
                    }
                }
            },
            [this] {
                if (!settled(order().rfind("options, picker", 0) == 0))
                    return false;
                say("before the death: " + order());
                return true;
            });
        step(
            "the death screen",
            [this] {
                m_server->sendToWorldSoon(
                    { fixture::ServerPacket(0x2C, fixture::ServerPacket::Length::Fixed).u8(kResurrectAction).bytes() });
            },
            [this] {
                if (!settled(openOptionsWindow() == nullptr))
                    return false;
                say("after it: " + order());
                return true;
            });
        addQuitStep();
    }
};

class HeadlessDeathCloseAll : public app_test::HeadlessClientTest {
protected:
    HeadlessDeathCloseAll()
        : HeadlessClientTest("600000")
    {
        const std::vector<std::u16string> texts { u"Some changes take effect when the game starts again.", u"##",
            u"#TAB0", u"General", u"How the game plays.", u"Chat text colour", u"#COLOR%ChatColorText" };
        client.write(
            "options.enu", fixture::StringFileWriter("enu", 2, "options", int32_t(texts.size())).texts(texts).image());
    }
};

TEST_F(HeadlessDeathCloseAll, TheOptionsWindowTakesItsPickerAndTheWindowsBelowGoToo)
{
    EXPECT_EXIT(app_test::playStageSession<DeathCloseAllSession>(client.path()), ::testing::ExitedWithCode(0),
        "before the death: options, picker, backpack\nafter it: none\n");
}

} // namespace death_close_all
} // namespace
