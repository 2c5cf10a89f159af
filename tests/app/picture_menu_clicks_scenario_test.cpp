// The picture menu (0x7C) in the running program against the test server's
// stage, clicked through the main window's mouse messages: one click on the
// first picture and, three seconds later (the program's pointer updates and
// their hover ticks running meanwhile), one on the third are two single
// clicks, which choose nothing; a double click on the second chooses it.

#include "fixtures/sample_trade_art.h"
#include "fixtures/server_packet.h"
#include "gump/gump.h"
#include "gump/gump_manager.h"
#include "platform/clock.h"
#include "support/stage_cue.h"
#include "windows/menu_pickers.h"

#include "headless_client_fixture.h"
#include "stage_scenario.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using app_test::StageLog;
using app_test::StageScenario;

constexpr uint32_t kMenuSerial = 0x40000701;
constexpr uint16_t kMenuId = 9;

// Writes each length as one byte (the title's, then the picture count) followed by one entry per
// sample goods graphic: the graphic, a zero word and the four-byte text "good".
test::WirePacket pictureMenu()
{
    fixture::ServerPacket menu(0x7C);
    const std::string title = "Which one?";
    menu.u32(kMenuSerial).u16(kMenuId).u8(uint8_t(title.size())).text(title, title.size());
    menu.u8(uint8_t(fixture::kSampleGoodsGraphics.size()));
    for (uint16_t graphic : fixture::kSampleGoodsGraphics)
        menu.u16(graphic).u16(0).u8(4).text("good", 4);
    return menu.bytes();
}

// Walks the gump list from its head, stopping at the first gump that is no longer valid; returns
// the first one named "objpicker gump", or null once the menu has closed.
ObjPickerGump* picker()
{
    for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next()) {
        if (std::string_view(gump->typeName()) == "objpicker gump")
            return static_cast<ObjPickerGump*>(gump);
    }
    return nullptr;
}

class PictureMenuClicks final : public StageScenario {
public:
    PictureMenuClicks(test::StageWorld& stage, StageLog& log)
        : StageScenario(stage)
        , m_log(log)
    {
    }

private:
    // Long enough apart that the program cannot pair the two clicks into one double click.
    static constexpr uint32_t kSecondsApartMs = 3000;

    // A client point in the middle height of the strip, over picture `index`.
    static void pictureAt(int32_t index, int32_t& x, int32_t& y)
    {
        ObjPickerGump* menu = picker();
        int32_t left = ObjPickerGump::kStripLeft + 2;
        for (int32_t i = 0; i < index; ++i)
            left += menu->pictureWidth(i);
        pointOf(menu, left, ObjPickerGump::kStripTop + 20, x, y);
    }
    void clickPicture(int32_t index)
    {
        int32_t x = 0, y = 0;
        pictureAt(index, x, y);
        click(x, y);
        // The time is taken after the click is posted, so `waited` measures from this click.
        m_clickedAt = platform::clock().tickMs();
    }
    // Unsigned subtraction keeps the gap right even if the tick count wraps between the two
    // readings.
    bool waited(uint32_t milliseconds) const { return platform::clock().tickMs() - m_clickedAt >= milliseconds; }

    void addSteps() override
    {
        step("the picture menu", [this] { type("menu\r"); }, [this] { return settled(picker() != nullptr); });
        step("one click on the first picture", [this] { clickPicture(0); },
            [this] { return waited(kSecondsApartMs); });
        step("one click on the third picture", [this] { clickPicture(2); },
            [this] {
                // One more second after the third click gives any choice it might send time to
                // reach the log before the count is read.
                if (!waited(1000))
                    return false;
                say("two single clicks seconds apart: " + std::to_string(m_log.count(0x7D)) + " choices sent, the menu "
                    + (picker() ? "open" : "closed"));
                return true;
            });
        step(
            "a double click on the second picture",
            [this] {
                int32_t x = 0, y = 0;
                pictureAt(1, x, y);
                doubleClick(x, y);
            },
            [this] {
                // Done only once a choice (0x7D) has been logged and the menu is gone; until then
                // the step keeps waiting.
                if (m_log.count(0x7D) == 0 || picker())
                    return false;
                const test::WirePacket choice = m_log.last(0x7D);
                // The word at offset 7 is the chosen picture, counted from 1, so the second
                // picture reads 2; a choice packet too short for it prints -1.
                say("a double click: choice "
                    + std::to_string(choice.size() >= 9 ? test::be16At(choice, 7) : -1) + " sent, the menu closed");
                return true;
            });
        addQuitStep();
    }

    StageLog& m_log;
    uint32_t m_clickedAt = 0;
};

// Never returns: the scenario ends the process, and its exit code and output are what the test
// checks.
[[noreturn]] void playPictureMenuClicks(const std::string& directory)
{
    test::StageWorld stage(test::stagePartsWithCue(
        u"menu", [](test::StageWorld&) { return std::vector<test::WirePacket> { pictureMenu() }; }));
    StageLog log;
    PictureMenuClicks session(stage, log);
    app_test::playStageScenario(directory, stage, log, session);
}

class HeadlessPictureMenu : public app_test::HeadlessClientTest {
protected:
    HeadlessPictureMenu()
        : HeadlessClientTest("600000")
    {
    }
};

TEST_F(HeadlessPictureMenu, TwoSlowClicksChooseNothingAndADoubleClickChooses)
{
    // The expected output is matched against what the process writes, and the trailing $ allows
    // nothing after the second line.
    EXPECT_EXIT(playPictureMenuClicks(client.path()), ::testing::ExitedWithCode(0),
        "two single clicks seconds apart: 0 choices sent, the menu open\n"
        "a double click: choice 2 sent, the menu closed\n$");
}

} // namespace
