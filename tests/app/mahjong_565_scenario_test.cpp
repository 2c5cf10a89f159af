// The mahjong board on a 5-6-5 screen, in the running program against the
// test server's stage: with Use565 in the settings, the tiles (upright and
// turned), the score pieces drawn into the board's picture and the names
// along its sides reach the screen with their 5-5-5 colours turned into
// 5-6-5, not read as 5-6-5 as they are stored.

#include "gfx/colour_tables.h"
#include "gfx/gump_art.h"
#include "mahjong/mahjong_board_gump.h"
#include "mahjong/mahjong_piece_gumps.h"
#include "platform/headless/headless_display.h"
#include "support/shown_picture.h"
#include "support/stage_mahjong.h"

#include "headless_client_fixture.h"
#include "stage_scenario.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace mahjong_565_test {
namespace {

using app_test::StageLog;
using app_test::StageScenario;

// The top tile of the wall's first stack lies upright; the first tile of the
// left player's hand lies turned towards that player.
constexpr uint8_t kWallTile = 53;
constexpr uint8_t kLeftHandTile = 13;
// The first score piece of the top side, turned a half turn into the picture.
constexpr int32_t kTopScorePieceX = 670 - 3 * 20 - 236;
constexpr int32_t kTopScorePieceY = 152;
// The top side's seat strip: 177 pixels wide, one line of 18.
constexpr int32_t kTopStripX = 670 - 4 * 20 - 413;
constexpr int32_t kTopStripY = 152;

mahjong::MahjongBoardGump* board() { return mahjong::openMahjongBoardGump(); }

class Mahjong565Session final : public StageScenario {
public:
    Mahjong565Session(test::StageWorld& stage, StageLog&)
        : StageScenario(stage)
    {
    }

private:
    test::ShownPicture picture() const
    {
        return test::shownPicture(static_cast<platform::HeadlessDisplay&>(m_session->display));
    }

    // What a picture of the screen shows at a point of a gump, none off the
    // screen.
    static std::optional<uint16_t> shownAt(const test::ShownPicture& shown, CGump* gump, int32_t x, int32_t y)
    {
        gump->localToScreen(x, y);
        if (x < 0 || y < 0 || x >= shown.width || y >= shown.height)
            return std::nullopt;
        return shown.at(x, y);
    }

    // Says whether a point shows the art's colour at (artX, artY) converted.
    void compare(const char* what, CGump* gump, int32_t x, int32_t y, int32_t art, int32_t artX, int32_t artY)
    {
        const std::optional<GumpArtImage> image = GumpArtImage::find(art);
        const std::optional<uint16_t> shown = gump ? shownAt(picture(), gump, x, y) : std::nullopt;
        if (!image || !shown) {
            say(std::string(what) + " is not in sight");
            return;
        }
        const uint16_t stored = image->pixel(artX, artY);
        if (*shown == convert555To565(stored) && *shown != stored)
            say(std::string(what) + " shows in 5-6-5");
        else
            say(std::string(what) + " shows " + std::to_string(*shown) + " for " + std::to_string(stored));
    }

    // Over the top seat strip: how many pixels show the strip's text colour
    // converted, and how many as stored.
    void compareStrip()
    {
        const uint16_t stored = mahjong::kSeatTextColour;
        int32_t converted = 0;
        int32_t asStored = 0;
        const test::ShownPicture picture = this->picture();
        for (int32_t y = kTopStripY; y < kTopStripY + 18; ++y) {
            for (int32_t x = kTopStripX; x < kTopStripX + mahjong::kSeatStripWidth; ++x) {
                const std::optional<uint16_t> shown = shownAt(picture, board(), x, y);
                converted += shown && *shown == convert555To565(stored) ? 1 : 0;
                asStored += shown && *shown == stored ? 1 : 0;
            }
        }
        if (converted > 0 && asStored == 0)
            say("the seat names show in 5-6-5");
        else
            say("of the seat names' pixels " + std::to_string(converted) + " converted, " + std::to_string(asStored)
                + " as stored");
    }

    void addSteps() override
    {
        step(
            "the table", [this] { doubleClickOnScreen(test::kStageMahjongTable); },
            [this] {
                mahjong::MahjongTable* table = mahjong::getMahjongTable();
                if (!table || !table->ownSeat() || table->seats().size() != 4)
                    return false;
                mahjong::MahjongTileGump* wall = board()->tileGump(kWallTile);
                mahjong::MahjongTileGump* hand = board()->tileGump(kLeftHandTile);
                return settled(wall && hand && !wall->isSliding() && !hand->isSliding() && wall->x() == 195
                    && hand->y() == 195);
            });
        // The pointer away from the points read.
        step("the pointer away", [this] { moveTo(600, 460); }, [this] { return settled(true); });
        step("the screen read",
            [this] {
                compare("an upright tile", board()->tileGump(kWallTile), 10, 15, mahjong::kTileBackArt, 10, 15);
                compare("a turned tile", board()->tileGump(kLeftHandTile), 15, 10, mahjong::kTileBackArt, 10, 15);
                compare("a score piece of the board", board(), kTopScorePieceX + 10, kTopScorePieceY + 8,
                    mahjong::kScorePieceArt, 10, 8);
                compareStrip();
            },
            [] { return true; });
        addQuitStep();
    }
};

class HeadlessMahjong565 : public app_test::HeadlessClientTest {
protected:
    HeadlessMahjong565()
        : HeadlessClientTest("600000")
    {
        client.write("vo.cfg", "MouseThread=on\nUse565=on\n");
    }
};

TEST_F(HeadlessMahjong565, TheBoardsPiecesAndNamesShowTheirColoursConvertedOnA565Screen)
{
    EXPECT_EXIT(app_test::playStageSession<Mahjong565Session>(client.path()), ::testing::ExitedWithCode(0),
        "an upright tile shows in 5-6-5\n"
        "a turned tile shows in 5-6-5\n"
        "a score piece of the board shows in 5-6-5\n"
        "the seat names show in 5-6-5\n$");
}

} // namespace
} // namespace mahjong_565_test
