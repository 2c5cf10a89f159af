// The mahjong board in the running program, against the test server's stage,
// as a player meets it: a double click on the table beside the house seats
// the player with three robots and deals; a tile dragged from the wall is
// sent and answered by a robot's discard; a double click on the dice rolls
// them; score dragged from the player's own score area brings the amount
// chooser, the amount typed and Enter make a score drag, and its drop on a
// robot's side gives the robot that amount; the chooser's slider dragged
// shows the amount it points at; the table opened again by the server brings
// a new board in place of the one in play (the old one tells the server it
// closed); a right click on the board asks
// whether to leave, and OK closes the board and tells the server. Every text
// of the board and its panel is the language file's.

#include "app/scenario_runner.h"
#include "fixtures/mahjong_server_packets.h"
#include "gump/button.h"
#include "gump/gump_manager.h"
#include "gump/thumb.h"
#include "mahjong/mahjong_board_gump.h"
#include "mahjong/mahjong_piece_gumps.h"
#include "mahjong/mahjong_table_area_panel.h"
#include "messenger/messenger_window.h"
#include "platform/clock.h"
#include "platform/virtual_keys.h"
#include "protocol/protocol_text.h"
#include "support/sdl_chords.h"
#include "support/stage_mahjong.h"
#include "support/test_shard_server.h"
#include "support/window_input.h"
#include "windows/amount_chooser.h"

#include "headless_client_fixture.h"
#include "stage_scenario.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using app_test::StageLog;
using app_test::StageScenario;
using platform::MessageKind;

// The top tile of the wall's first stack, and where it is dragged to.
constexpr uint8_t kWallTile = 53;
constexpr int32_t kDropX = 300;
constexpr int32_t kDropY = 440;
// The first tile the robot on the right discards.
constexpr uint8_t kDiscardTile = 39;
// A board point in the player's own score area, and one on the right-hand
// robot's side (view and table seat 2), where a score drag is dropped.
constexpr int32_t kOwnScoreX = 250;
constexpr int32_t kOwnScoreY = 670 - 16 - 152 + 4;
constexpr int32_t kRightSideX = 600;
constexpr int32_t kRightSideY = 300;
constexpr uint8_t kRightSeat = 2;
// Where the board's own layout puts the dice, in board pixels.
constexpr int32_t kDiceX = 515;
constexpr int32_t kDiceY = 530;
// The server's sub-command that opens the board.
constexpr uint16_t kOpenBoard = 25;

mahjong::MahjongBoardGump* board() { return mahjong::openMahjongBoardGump(); }

bool isMissingText(const std::u16string& text) { return text.starts_with(u"Error ("); }

// The texts of the board and its table panel the language files lack: the
// tooltips of their controls, the panel buttons' labels (every button of
// the panel is a label button) and the leave question.
int32_t missingBoardTexts()
{
    int32_t missing = isMissingText(clilocText(mahjong::kLeaveQuestionCliloc)) ? 1 : 0;
    for (CGump* window : { static_cast<CGump*>(board()), static_cast<CGump*>(board()->panel()) }) {
        for (CGump* child = window ? window->firstChild() : nullptr; child; child = child->next()) {
            if (child->tooltipId() != kNoTooltip && isMissingText(clilocText(child->tooltipId())))
                ++missing;
            if (window == board()->panel() && child->is(GumpKind::Button)) {
                const WString& label = static_cast<LabelButton*>(child)->label();
                if (isMissingText(std::u16string(label.c_str(), size_t(label.length()))))
                    ++missing;
            }
        }
    }
    return missing;
}

bool sent(uint16_t subcommand)
{
    const std::vector<uint16_t> requests = test::stageMahjongRequests();
    return std::find(requests.begin(), requests.end(), subcommand) != requests.end();
}

// How many times the stage heard that a board closed.
int64_t closesSent()
{
    const std::vector<uint16_t> requests = test::stageMahjongRequests();
    return std::count(requests.begin(), requests.end(), mahjong::kMahjongBoardClosed);
}

class MahjongSession final : public StageScenario {
public:
    MahjongSession(test::StageWorld& stage, const StageLog& log)
        : StageScenario(stage)
        , m_log(log)
    {
    }

private:
    // One key event to a pass, the loop running between them.
    void updated() override
    {
        m_strokes.deliverNext(window());
        StageScenario::updated();
    }
    // A digit or Enter pressed and let go on the keyboard.
    void pressKey(uint16_t key, const char* text)
    {
        for (const platform::KeyStroke& stroke : test::sdlChord(key, 0, text))
            m_strokes.push_back(stroke);
    }
    // The score transfers the stage heard: seat and amount of each.
    std::vector<std::pair<int32_t, int64_t>> scoresGiven() const
    {
        std::vector<std::pair<int32_t, int64_t>> given;
        for (const test::WirePacket& packet : m_log.all(0xDA))
            if (packet.size() >= 14 && packet[7] == 0 && packet[8] == mahjong::kMahjongGiveScore)
                given.emplace_back(
                    packet[9], (int64_t(packet[10]) << 24) | (packet[11] << 16) | (packet[12] << 8) | packet[13]);
        return given;
    }
    bool released() const { return platform::clock().tickMs() > m_releasedAt; }

    void addScoreSteps()
    {
        step("the amount chooser from the own score",
            [this] {
                int32_t x = kOwnScoreX, y = kOwnScoreY;
                board()->localToScreen(x, y);
                // Past the four pixels that still count as a press.
                m_releasedAt = test::dragAt(window(), x, y, x + 3, y - 3, x + 10, y - 2);
            },
            [this] {
                auto* chooser = static_cast<StackGump*>(board()->scoreChooser());
                if (!released() || !chooser || !settled(chooser->isVisible()))
                    return false;
                say("the chooser asks for 0 to " + std::to_string(chooser->maximum()) + ", showing " + chooser->text());
                return true;
            });
        step(
            "the chooser's slider dragged",
            [this] {
                Thumb* thumb = static_cast<StackGump*>(board()->scoreChooser())->thumb();
                int32_t x = thumb->width() / 2, y = thumb->height() / 2;
                thumb->localToScreen(x, y);
                m_releasedAt = test::dragAt(window(), x, y, x + 20, y, x + 46, y);
            },
            [this] {
                auto* chooser = static_cast<StackGump*>(board()->scoreChooser());
                if (!released() || !chooser || !settled(true))
                    return false;
                say("the slider dragged 46 pixels shows " + chooser->text());
                return true;
            });
        step("an amount typed and Enter",
            [this] {
                pressKey(platform::vk::digit(1), "1");
                pressKey(platform::vk::digit(2), "2");
                pressKey(platform::vk::kReturn, nullptr);
            },
            [] {
                const mahjong::MahjongScoreDragGump* drag = board()->scoreDrag();
                if (!drag || board()->scoreChooser())
                    return false;
                say("the chooser closed; the score drag carries " + std::to_string(drag->amount()));
                return true;
            });
        step("the score dropped on the right-hand robot's side",
            [this] {
                int32_t x = kRightSideX, y = kRightSideY;
                board()->localToScreen(x, y);
                moveTo(x - 20, y - 10);
                click(x, y);
            },
            [this] {
                mahjong::MahjongTable* table = mahjong::getMahjongTable();
                const std::vector<std::pair<int32_t, int64_t>> given = scoresGiven();
                const mahjong::MahjongSeat* robot = table ? table->findSeat(kRightSeat) : nullptr;
                // The stage pays all but one point of what it heard.
                if (board()->scoreDrag() || given.empty() || !robot
                    || table->ownSeat()->score != test::kStageMahjongStartScore - (given.front().second - 1))
                    return false;
                say("the server heard " + std::to_string(given.size())
                    + " score transfer: " + std::to_string(given.front().second) + " to seat "
                    + std::to_string(given.front().first) + "; the scores are now "
                    + std::to_string(table->ownSeat()->score) + " and " + std::to_string(robot->score));
                return true;
            });
    }

    void addSteps() override
    {
        step(
            "the table", [this] { doubleClickOnScreen(test::kStageMahjongTable); },
            [] {
                mahjong::MahjongTable* table = mahjong::getMahjongTable();
                if (!table || !table->ownSeat() || table->seats().size() != 4)
                    return false;
                mahjong::MahjongTileGump* tile = board()->tileGump(kWallTile);
                if (!tile || tile->isSliding() || tile->x() != 195)
                    return false;
                say("seated at table seat " + std::to_string(test::kStageMahjongPlayerSeat) + " of kind "
                    + std::to_string(table->ownSeat()->kind) + " with " + std::to_string(table->seats().size() - 1)
                    + " robots");
                say("texts the board and its panel lack: " + std::to_string(missingBoardTexts()));
                return true;
            });
        step("a tile dragged from the wall",
            [this] {
                int32_t x = 10, y = 15;
                board()->tileGump(kWallTile)->localToScreen(x, y);
                const int32_t toX = x + kDropX - 195;
                const int32_t toY = y + kDropY - 250;
                test::dragAt(window(), x, y, (x + toX) / 2, (y + toY) / 2, toX, toY);
            },
            [] {
                mahjong::MahjongTable* table = mahjong::getMahjongTable();
                if (!table || !sent(mahjong::kMahjongMoveTile) || !table->findTile(kDiscardTile)->isFaceUp())
                    return false;
                const mahjong::MahjongTile* moved = table->findTile(kWallTile);
                say("the tile lies at " + std::to_string(moved->x) + "," + std::to_string(moved->y)
                    + " and a robot discards");
                return true;
            });
        step(
            "the dice rolled",
            [this] {
                int32_t x = kDiceX + 4, y = kDiceY + 4;
                board()->localToScreen(x, y);
                doubleClick(x, y);
            },
            [] {
                mahjong::MahjongTable* table = mahjong::getMahjongTable();
                if (!table || !sent(mahjong::kMahjongRollDice) || table->die1() == 1)
                    return false;
                say("the dice show " + std::to_string(board()->dice()->value(0)) + " and "
                    + std::to_string(board()->dice()->value(1)));
                return true;
            });
        addScoreSteps();
        step(
            "the table opened again by the server",
            [this] {
                m_boardInPlay = board()->instanceId();
                m_server->sendToWorldSoon(
                    { fixture::MahjongServerPacket(test::kStageMahjongTable, kOpenBoard).bytes() });
            },
            [this] {
                mahjong::MahjongTable* table = mahjong::getMahjongTable();
                if (!table || board()->instanceId() == m_boardInPlay || closesSent() != 1)
                    return false;
                say("a new board takes the place of the one in play, with " + std::to_string(table->seats().size())
                    + " seats");
                return true;
            });
        step("the leave question",
            [this] {
                int32_t x = 60, y = 60;
                board()->localToScreen(x, y);
                post({ MessageKind::MouseMove, 0, 0, x, y });
                post({ MessageKind::RightButtonDown, 2, 0, x, y });
                post({ MessageKind::RightButtonUp, 0, 0, x, y });
            },
            [] { return board() && board()->leaveQuestion(); });
        step("left the table",
            [this] {
                auto* question = static_cast<MessengerWindow*>(board()->leaveQuestion());
                int32_t x = 2, y = 2;
                question->messengerButton(MessengerButton::Ok)->localToScreen(x, y);
                click(x, y);
            },
            [] {
                if (board() || closesSent() != 2)
                    return false;
                const std::vector<uint16_t> requests = test::stageMahjongRequests();
                say("the board closed; the server heard " + std::to_string(requests.size()) + " requests, "
                    + std::to_string(std::count(requests.begin(), requests.end(), mahjong::kMahjongBoardClosed))
                    + " of them the close");
                return true;
            });
        addQuitStep();
    }

    const StageLog& m_log;
    test::StrokesOnePerPass m_strokes;
    uint32_t m_releasedAt = 0;
    uint64_t m_boardInPlay = 0;
};

class HeadlessMahjong : public app_test::HeadlessClientTest {
protected:
    HeadlessMahjong()
        : HeadlessClientTest("600000")
    {
    }

    [[noreturn]] void play()
    {
        test::StageWorld stage;
        StageLog log;
        MahjongSession session(stage, log);
        app_test::playStageScenario(client.path(), stage, log, session);
    }
};

TEST_F(HeadlessMahjong, TheTableSeatsThePlayerAndTilesDiceAndLeavingReachTheServer)
{
    EXPECT_EXIT(play(), ::testing::ExitedWithCode(0),
        "seated at table seat 1 of kind 1 with 3 robots\n"
        "texts the board and its panel lack: 0\n"
        "the tile lies at 300,440 and a robot discards\n"
        "the dice show 6 and 5\n"
        "the chooser asks for 0 to 30, showing 0\n"
        "the slider dragged 46 pixels shows 10\n"
        "the chooser closed; the score drag carries 12\n"
        "the server heard 1 score transfer: 12 to seat 2; the scores are now 19 and 41\n"
        "a new board takes the place of the one in play, with 0 seats\n"
        "the board closed; the server heard 5 requests, 2 of them the close\n");
}

} // namespace
