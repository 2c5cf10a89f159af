// Every way the program opens the hue picker (the server's dye request, and
// a press on the swatch of each colour setting's row in the options window),
// walked through its shades and grid to both ends by presses as the pointer
// gives them: the picker's hue stays a hue of its grid at every step, never
// the -1 its callers read as a cancel nor a number that wraps in 16 bits,
// and the hue it gives back when OK closes it is the one it showed.

#include "trade_windows_fixture.h"

#include "data/settings_registry.h"
#include "gfx/hue_table.h"
#include "windows/hue_gump.h"
#include "windows/options_gump.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

// The names are the file's own: the test programs are built in batches of
// files that share one unnamed namespace.
namespace {
namespace hue_picker_results {

using fixture::ServerPacket;

constexpr uint32_t kTub = 0x40000777;
constexpr uint16_t kTubValue = 0x1234;

struct PickerOpener {
    std::string name;
    // The colour setting whose row opens the picker; empty for the dye
    // request.
    std::string setting;
    bool isHue = false;
};

OptionsLayout layoutOf(const std::vector<std::u16string>& entries)
{
    return parseOptionsLayout([&entries](int32_t index) -> std::optional<std::u16string> {
        if (index < 0 || size_t(index) >= entries.size())
            return std::nullopt;
        return entries[size_t(index)];
    });
}

void PrintTo(const PickerOpener& opener, std::ostream* out) { *out << opener.name; }

std::vector<PickerOpener> openers()
{
    std::vector<PickerOpener> rows { { "DyeRequest", "", true } };
    SettingsRegistry registry;
    for (const ColourSettingRow& row : registry.colourRows()) {
        std::string name = row.isHue ? "HueRow" : "ColourRow";
        for (const char* c = row.name; *c; ++c) {
            if (std::isalnum(uint8_t(*c)))
                name.push_back(*c);
        }
        rows.push_back({ name, row.name, row.isHue });
    }
    return rows;
}

class HuePickerResults : public windows_test::TradeWindows, public testing::WithParamInterface<PickerOpener> {
protected:
    HuePickerResults()
        : m_previousSettings(installSettings(&m_settings))
    {
    }
    ~HuePickerResults() override
    {
        closeAllGumps();
        installSettings(m_previousSettings);
    }

    // Opens the picker as the opener does; null when none opened.
    HueGump* open()
    {
        const PickerOpener& opener = GetParam();
        if (opener.setting.empty()) {
            dispatch(ServerPacket(0x95, ServerPacket::Length::Fixed).u32(kTub).u16(kTubValue).u16(0x0FAB).bytes());
            return findDyePicker(kTub);
        }
        const std::u16string key(opener.setting.begin(), opener.setting.end());
        // A key that begins with '%' is written with two.
        const std::u16string spec = (opener.isHue ? u"#HUE%" : u"#COLOR%") + key;
        m_options = new OptionsGump(layoutOf({ u"n", u"##", u"#TAB0", u"t", u"x", u"Tint", spec }));
        gumpLink(m_options, nullptr);
        m_options->setLocation(0, 0);
        // The middle of the first row's swatch.
        const int32_t x = OptionItem::kControlX + 8;
        const int32_t y = OptionsGump::kRowsTop + 8;
        pressLeft(x, y);
        releaseLeft(x, y);
        return static_cast<HueGump*>(findTopLevel("hue gump"));
    }
    void click(HueGump& picker, int32_t x, int32_t y)
    {
        pressLeft(picker.x() + x, picker.y() + y);
        releaseLeft(picker.x() + x, picker.y() + y);
    }

    SettingsRegistry m_settings;
    SettingsRegistry* m_previousSettings;
    OptionsGump* m_options = nullptr;
};

TEST_P(HuePickerResults, StayHuesOfTheGridAtEveryStep)
{
    HueGump* picker = open();
    ASSERT_NE(picker, nullptr);
    picker->moveTo(100, 100, true, nullptr, false);
    const auto inRange = [picker](const char* step) {
        EXPECT_GE(picker->hue(), HueGump::kFirstHue) << step;
        EXPECT_LE(picker->hue(), HueGump::kLastHue) << step;
    };
    inRange("as it opens");
    // The shade buttons at (26, 142)-(39, 158) and (184, 142)-(197, 158),
    // each pressed past its end; the grid's corner cells between.
    const struct {
        const char* name;
        int32_t x;
        int32_t y;
        int32_t times;
    } steps[] = {
        { "darker", 30, 150, HueGump::kShades },
        { "top-left cell", HueGump::kGridLeft + 1, HueGump::kGridTop + 1, 1 },
        { "lighter", 190, 150, HueGump::kShades },
        { "bottom-right cell", HueGump::kGridRight - 1, HueGump::kGridBottom - 1, 1 },
        { "darker again", 30, 150, HueGump::kShades },
    };
    for (const auto& step : steps) {
        for (int32_t i = 0; i < step.times; ++i) {
            click(*picker, step.x, step.y);
            inRange(step.name);
        }
    }
    EXPECT_EQ(picker->hue(), HueGump::kLastHue - (HueGump::kShades - 1));
    const int32_t shown = picker->hue();
    takePackets();
    picker->accept();
    if (GetParam().setting.empty()) {
        const std::vector<windows_test::Bytes> sent = takePackets();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(windows_test::hexOf(sent[0]),
            windows_test::hexOf(ServerPacket(0x95, ServerPacket::Length::Fixed)
                                    .u32(kTub)
                                    .u16(kTubValue)
                                    .u16(uint16_t(shown))
                                    .bytes()));
        return;
    }
    m_options->apply();
    const std::u16string key(GetParam().setting.begin(), GetParam().setting.end());
    const int32_t expected = GetParam().isHue ? shown : int32_t(hueTable().entry(shown - 1).colours[16]);
    EXPECT_EQ(m_settings.getColourSetting(WString(key.c_str())), expected);
}

// The client area can be made smaller than the place a picker opens at:
// every opener's picker still opens whole on it, its title in reach.
TEST_P(HuePickerResults, OpenWholeOnAClientAreaSmallerThanTheirPlace)
{
    GumpScreen screen = gumpScreen();
    screen.width = 260;
    screen.height = 300;
    screen.gameWidth = screen.width;
    screen.gameHeight = screen.height;
    gumpSetScreen(screen);
    HueGump* picker = open();
    ASSERT_NE(picker, nullptr);
    EXPECT_GE(picker->x(), 0);
    EXPECT_GE(picker->y(), 0);
    EXPECT_LE(picker->x() + picker->width(), screen.width) << "at x " << picker->x();
    EXPECT_LE(picker->y() + picker->height(), screen.height) << "at y " << picker->y();
}

INSTANTIATE_TEST_SUITE_P(EveryOpener, HuePickerResults, testing::ValuesIn(openers()),
    [](const testing::TestParamInfo<PickerOpener>& row) { return row.param.name; });

}
} // namespace
