// What the framework's own gumps answer to its questions, row by row as its
// table of kinds gives them: the message box and the effects stay through
// every close-all, and so do the weather's particles (pictures, not
// windows); a server's gump goes unless its layout said "nodispose"; the hue
// grid and the options window's scroll bar keep the base's answers, the
// colour key among them; the control family draws opaque. Each is made as
// the program makes it.

#include "gump_test_support.h"

#include "data/config_key_rules.h"
#include "gump/button.h"
#include "gump/control_gump.h"
#include "gump/generic_gump.h"
#include "gump/gump_manager.h"
#include "gump/html_view.h"
#include "gump/hue_control.h"
#include "gump/input_control.h"
#include "gump/list_box.h"
#include "gump/missile_gump.h"
#include "gump/simple_button.h"
#include "gump/text_list.h"
#include "gump/thumb.h"
#include "gump/toggle_control.h"
#include "gump/tooltip_gump.h"
#include "gump/waiting_gump.h"
#include "gump/weather.h"
#include "support/gump_kind_rows.h"

#include <gtest/gtest.h>

#include <cstdlib>

// The names are the file's own: the test programs are built in batches of
// files that share one unnamed namespace.
namespace {
namespace framework_kinds {

using test::GumpKindRow;

CGump* linked(CGump* gump, CGump* parent = nullptr)
{
    gumpLink(gump, parent);
    return gump;
}

// A plain window for the controls to stand in.
CGump* window() { return linked(new gump_test::PageGump(10, 10, 300, 200, 0x1234)); }

class NoScrolling final : public ScrollBarGumpOwner {
public:
    void onScrollArrow(int32_t, CGump*) override { }
    void onScrollThumb(int32_t, int32_t, CGump*) override { }
};
NoScrolling noScrolling;

const GumpKindRow kRows[] = {
    { "PlainGump", [] { return linked(new CGump(0, 0, nullptr, 1, 8, 8)); }, "normal gump", true, {} },
    { "Waiting",
        []() -> CGump* { return gumpShowWaiting(std::string("Connecting... "), nullptr, false, false, false); },
        "waiting gump", false, { GumpKind::WaitingGump }, true, true },
    { "Missile", [] { return linked(MissileGump::lightningAtLocation(100 << 16 | 100, 0)); }, "missile gump", false,
        { GumpKind::Missile } },
    { "WeatherParticle",
        []() -> CGump* {
            onWeatherPacket(0, 5);
            return weatherState().particles.empty() ? nullptr : weatherState().particles.front().get();
        },
        "weather gump", false, {}, true, true },
    { "Generic", []() -> CGump* { return openGenericGump(50, 50, "{page 0}", {}, 0x1000, 7); }, "generic gump", true,
        { GumpKind::GenericGump } },
    { "GenericNoDispose", []() -> CGump* { return openGenericGump(50, 50, "{nodispose}{page 0}", {}, 0x1000, 8); },
        "generic gump", false, { GumpKind::GenericGump } },
    { "HueControl", [] { return linked(new HueControl(10, 10, 125, 280, 6, 3604, false), window()); }, "hue control",
        true, { GumpKind::HuePicker } },
    { "OptionsScrollBar", []() -> CGump* { return new ScrollBarGump(window(), &noScrolling); }, "scroll bar gump", true,
        {} },
    { "Button",
        [] {
            return linked(new Button(5, 5, ButtonBehaviour::ClickOnRelease, 0, nullptr, 0x4B9, 0x4BA, false), window());
        },
        "Button gump", true, { GumpKind::Button } },
    { "SimpleButton", [] { return linked(new SimpleButton(), window()); }, "Simple button", false, {} },
    { "Thumb", [] { return linked(new Thumb(0, 0, true, 100, 254), window()); }, "Thumb gump", true,
        { GumpKind::Thumb } },
    { "Toggle", [] { return linked(new ToggleControl(5, 5, 210, 211, 1, 902, "Loot", false, 0, 0), window()); },
        "ToggleControl gump", true, { GumpKind::ToggleControl } },
    { "InputControl",
        [] {
            return linked(new InputControl(5, 5, EntrySize { 100, 20 }, 0, 30, 1, 902, true, false), window());
        },
        "InputControl gump", true, { GumpKind::InputControl } },
    { "ListBox", [] { return linked(new ListBoxControl(5, 5, 3000, 1, 902, 4)); }, "ListBoxControl gump", true,
        { GumpKind::ListBox } },
    { "Tooltip", [] { return linked(new TooltipGump(5, 5, WString(u"Tip"))); }, "TooltipGump", true,
        { GumpKind::Tooltip } },
    { "HtmlView", []() -> CGump* { return new HtmlView(window(), 1, 0, false, true); }, "html gump", true,
        { GumpKind::ControlGump }, false },
    { "ChatTextList", []() -> CGump* { return new TextList2(window(), true, false, 128, 0, 1); }, "text list", true,
        { GumpKind::ChatControl }, false },
};

class FrameworkKinds : public gump_test::Desktop, public ::testing::WithParamInterface<GumpKindRow> {
protected:
    FrameworkKinds()
    {
        initWeather();
        std::srand(1234);
        configValues().filterWeather = false;
    }
    ~FrameworkKinds() override
    {
        stopWeather();
        missileGumpsCloseAll();
        while (CGump* gump = gumpListHead())
            closeGump(gump);
    }
};

TEST_P(FrameworkKinds, AnswersAsTheTableOfKindsSays)
{
    CGump* gump = GetParam().make();
    ASSERT_NE(gump, nullptr);
    test::expectKindRow(*gump, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Gumps, FrameworkKinds, ::testing::ValuesIn(kRows), test::gumpKindRowName);

} // namespace framework_kinds
} // namespace
