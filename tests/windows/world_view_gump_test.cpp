// The world view over the sample world: the click timing of the left
// button, what single and double clicks do, picking up, following, the
// highlights the drawing reads, help requests, and walking with the right
// button and along a searched path.

#include "windows/windows_test_support.h"

#include "data/server_features.h"
#include "data/targeting.h"
#include "text/localization.h"
#include "fixtures/sample_window_art.h"
#include "support/window_placement.h"
#include "support/world_packets.h"
#include "platform/sockets.h"
#include "windows/drag_gump.h"
#include "windows/incoming_speech.h"
#include "windows/overhead_text.h"
#include "windows/status_window_services.h"
#include "windows/translation_client.h"
#include "windows/window_services.h"
#include "windows/world_view_gump.h"
#include "world/container_item.h"
#include "world/map_view.h"
#include "world/mobile.h"
#include "world/multi_preview.h"
#include "world/object_interaction.h"
#include "world/object_manager.h"
#include "world/world_screen.h"

#include <gtest/gtest.h>

namespace {

using windows_test::Bytes;
using windows_test::hexOf;
using windows_test::pointOn;

// Serial of the boards item that boards() places; its bytes, 40 00 07 00, are the last four of the
// expected click and pick-up packets.
constexpr uint32_t kBoards = 0x40000700;

// Stands in for the player's walking: it records each pointer step's direction and each path
// search, reports the `pending` steps a test sets, and never waits for a resync.
class FakeWalking final : public PlayerWalking {
public:
    // One entry per step request, so a test can count how many pointer updates walked while the
    // right button was held.
    void walkByPointer(int32_t direction, int32_t) override { manual.push_back(direction); }
    void walkByKey(int32_t, uint32_t, bool) override { }
    // The double right click starts its search from where these steps leave the player, not from
    // the cell the player stands on.
    std::vector<PendingStep> pendingSteps() override { return pending; }
    bool isAwaitingResync() override { return false; }
    bool isWalkIdle() override { return true; }
    // A search succeeds when it may end `near` cells or more from the goal and that is at least
    // reachableWithin. With reachableWithin 1, the first search (near 0) fails and a second with
    // near 1 succeeds.
    bool walkPathTo(const PathCell& start, const PathCell& goal, int32_t, int32_t near) override
    {
        searches.push_back({ start, goal, near });
        return near >= reachableWithin;
    }
    struct Search {
        PathCell start;
        PathCell goal;
        int32_t near;
    };
    std::vector<int32_t> manual;
    std::vector<PendingStep> pending;
    std::vector<Search> searches;
    // The nearest a search gets to its goal.
    int32_t reachableWithin = 0;
};

// Records each yes/no question and never answers it, so a test answers itself with
// confirmTargetYes or confirmTargetNo.
class RecordingQuestions final : public YesNoQuestions {
public:
    void ask(QuestionKind kind, std::string_view text, uint32_t serial) override
    {
        asked.push_back({ kind, std::string(text), serial });
    }
    struct Question {
        QuestionKind kind;
        std::string text;
        uint32_t serial;
    };
    std::vector<Question> asked;
};

// Records the serial of each object whose properties the hover shows; hiding and ticking do
// nothing here.
class RecordingProperties final : public ItemProperties {
public:
    void hideItemProperties() override { }
    void tickItemProperties() override { }
    void showItemProperties(uint32_t serial, bool, bool) override { shown.push_back(serial); }
    std::vector<uint32_t> shown;
};

// Adds a visible world view and fake walking, questions and item properties to the shared desktop.
// Each ScopedService is declared after the object it installs, so it is built after that object
// and destroyed before it.
class WorldView : public windows_test::WindowDesktop {
protected:
    WorldView()
    {
        view = new WorldViewGump(false);
        view->setVisible(true);
        // Drops what the setup queued, so each test's packet expectations start from an empty
        // queue.
        takePackets();
        // The notoriety warnings are process-wide and one test switches their wording for the rest
        // of the run, so they are cleared before and after every test.
        notorietyWarnings() = {};
    }
    ~WorldView() override
    {
        // A target cursor a test leaves up would otherwise take the next test's first click.
        targetingState() = TargetingState {};
        notorietyWarnings() = {};
    }

    // The game-area point at the middle of an object's picture.
    static void middleOf(const WorldObject& object, int32_t& x, int32_t& y)
    {
        const WorldScreen& screen = worldScreen();
        // The picture's middle in world-screen pixels, less the view's offset, gives game-area
        // coordinates. Example: left 100, right 140 and viewPixelX 20 give x = 120 - 20 = 100; an
        // odd sum is truncated by the integer division.
        x = (object.screenRect.left + object.screenRect.right) / 2 - screen.viewPixelX;
        y = (object.screenRect.top + object.screenRect.bottom) / 2 - screen.viewPixelY;
    }


    Item* boards()
    {
        // Two cells east of the player, with serial kBoards. A second call after a drag places it
        // again, with the same serial and point.
        Item* item = addItem(kBoards, fixture::kSampleBoardsGraphic, player()->x + 2, player()->y);
        middleOf(*item, boardsX, boardsY);
        return item;
    }

    void click(int32_t x, int32_t y)
    {
        // No time passes between the two, so the release ends this press and no hold timer runs.
        pressLeft(x, y);
        releaseLeft(x, y);
    }

    WorldViewGump* view = nullptr;
    int32_t boardsX = 0;
    int32_t boardsY = 0;
    FakeWalking walking;
    ScopedService<PlayerWalking> scopedWalking { walking };
    RecordingQuestions questions;
    ScopedService<YesNoQuestions> scopedQuestions { questions };
    RecordingProperties properties;
    ScopedService<ItemProperties> scopedProperties { properties };
};

// The double-click time is 500 ms: a lone click sends its single-click packet only once more than
// that has passed.
TEST_F(WorldView, ASingleClickWaitsOutTheDoubleClickTime)
{
    Item* item = boards();
    ASSERT_EQ(view->containsPoint(boardsX, boardsY), true);
    ASSERT_EQ(worldCellGrid().pickAt(boardsX, boardsY, true), item);
    click(boardsX, boardsY);
    // A pointer update at the same point still sends nothing, so hovering does not release the
    // waiting click.
    pointAt(boardsX, boardsY);
    EXPECT_TRUE(takePackets().empty()) << "nothing at the release";
    advance(500);
    EXPECT_TRUE(takePackets().empty()) << "not yet at the double-click time";
    // At 501 ms the single click goes out, carrying the boards' serial.
    advance(1);
    std::vector<Bytes> sent = takePackets();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(hexOf(sent[0]), "09 40 00 07 00");
}

// The second press, 200 ms later and 2 pixels right and 1 down, still pairs with the first: one
// double-click packet is sent, and the pending single click is dropped for good.
TEST_F(WorldView, TwoPressesMakeOneDoubleClickAndNoSingleClick)
{
    boards();
    click(boardsX, boardsY);
    advance(200);
    click(boardsX + 2, boardsY + 1);
    std::vector<Bytes> sent = takePackets();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(hexOf(sent[0]), "06 40 00 07 00");
    // Well past the double-click time, nothing more is sent.
    advance(1000);
    EXPECT_TRUE(takePackets().empty());
}

// Pressing on a liftable item picks it up either after 5 pixels of movement or after the press is
// held past the double-click time.
TEST_F(WorldView, HoldingPicksUpAndSoDoesAFivePixelMoveButNotFour)
{
    boards();
    pressLeft(boardsX, boardsY);
    // Four pixels on each axis is not yet a drag.
    pointAt(boardsX + 4, boardsY - 4);
    EXPECT_EQ(dragGump(), nullptr);
    // Five pixels down picks the item up and sends the pick-up request with the boards' serial.
    pointAt(boardsX + 4, boardsY + 5);
    ASSERT_NE(dragGump(), nullptr);
    EXPECT_EQ(hexOf(takePackets().at(0)), "07 40 00 07 00 00 01");
    releaseLeft(boardsX + 4, boardsY + 5);
    // The drag is closed and its packets dropped, so the second half starts from no drag and an
    // empty queue.
    closeGump(dragGump());
    takePackets();

    // Held past the double-click time without moving.
    boards();
    pressLeft(boardsX, boardsY);
    // At 300 ms the press is still waiting.
    advance(300);
    EXPECT_EQ(dragGump(), nullptr);
    // At 600 ms, past the 500 ms double-click time, the unmoved hold picks the item up.
    advance(300);
    ASSERT_NE(dragGump(), nullptr);
    EXPECT_EQ(hexOf(takePackets().at(0)), "07 40 00 07 00 00 01");
}

// With a target cursor up, the release hands its object to the callback at once, without waiting
// out the double-click time.
TEST_F(WorldView, WithATargetCursorTheReleaseTargetsAtOnce)
{
    boards();
    std::vector<std::optional<TargetChoice>> chosen;
    targetingState().targetingActive = true;
    targetingState().callback = [&chosen](const std::optional<TargetChoice>& choice) { chosen.push_back(choice); };
    click(boardsX, boardsY);
    ASSERT_EQ(chosen.size(), 1u);
    ASSERT_TRUE(chosen[0].has_value());
    EXPECT_EQ(chosen[0]->serial, kBoards);
    // An object target never hits land; a location target may.
    chosen.clear();
    // Waiting 600 ms first keeps this click from pairing with the previous one as a double click.
    advance(600);
    // (20, 20) is land with no object. An object target given land reports no choice.
    click(20, 20);
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_FALSE(chosen[0].has_value());
    // With the location target type, the same point yields the land under it.
    targetingState().targetType = kLocationTargetType;
    chosen.clear();
    advance(600);
    click(20, 20);
    ASSERT_EQ(chosen.size(), 1u);
    ASSERT_TRUE(chosen[0].has_value()) << "the land under the point";
    EXPECT_EQ(chosen[0]->kind, TargetKind::Land);
}

// Unmounted, the request carries the player's serial with its top byte 80. Once an item sits in
// kMountLayer, it carries the plain serial.
TEST_F(WorldView, DoubleClickingTheOwnCharacterAsksForThePaperdoll)
{
    doubleClickObject(player());
    EXPECT_EQ(hexOf(takePackets().at(0)), "06 80 00 12 34");
    equip(player()->serial, 0x40000800, 16016, Mobile::kMountLayer);
    doubleClickObject(player());
    EXPECT_EQ(hexOf(takePackets().at(0)), "06 00 00 12 34") << "mounted: the plain serial";
}

// The third corpse differs from the other two only in the value after y, and it gets no request.
// One double click opens the two that match.
TEST_F(WorldView, DoubleClickingACorpseOpensEveryCorpseOfItsTileAtItsHeight)
{
    const int32_t x = player()->x + 1;
    const int32_t y = player()->y;
    onObjectPacket(0x40000901, Corpse::kCorpseGraphic, 0, 400, x, y, 0, 0, 0, 0);
    onObjectPacket(0x40000902, Corpse::kCorpseGraphic, 0, 400, x, y, 0, 0, 0, 0);
    onObjectPacket(0x40000903, Corpse::kCorpseGraphic, 0, 400, x, y, 1, 0, 0, 0);
    doubleClickObject(findItemBySerial(0x40000902));
    std::vector<std::string> sent;
    for (const Bytes& packet : takePackets())
        sent.push_back(hexOf(packet));
    // The order in which the corpses are opened is not checked, so both lists are compared sorted.
    std::sort(sent.begin(), sent.end());
    EXPECT_EQ(sent, std::vector<std::string>({ "06 40 00 09 01", "06 40 00 09 02" }));
}

// In war mode a double click attacks notoriety 3 at once, but for notoriety 1 it only asks the
// question and sends nothing. Out of war mode the same double click sends the open request.
TEST_F(WorldView, InWarModeADoubleClickAttacksAndAnInnocentIsAskedAbout)
{
    Mobile* other = addMobile(0x00000901, player()->x + 1, player()->y);
    player()->warMode = 1;
    other->notoriety = 3;
    doubleClickObject(other);
    EXPECT_EQ(hexOf(takePackets().at(0)), "05 00 00 09 01");
    other->notoriety = 1;
    doubleClickObject(other);
    EXPECT_TRUE(takePackets().empty());
    ASSERT_EQ(questions.asked.size(), 1u);
    EXPECT_EQ(questions.asked[0].kind, QuestionKind::Attack);
    EXPECT_EQ(questions.asked[0].text, "This may flag you criminal!");
    EXPECT_EQ(questions.asked[0].serial, 0x00000901u);
    player()->warMode = 0;
    doubleClickObject(other);
    EXPECT_EQ(hexOf(takePackets().at(0)), "06 00 00 09 01") << "in peace the server opens its paperdoll";
}

// Alt turns a single click into following. On the player it stops following, or says it is not
// following when no one is followed. On another mobile it starts following that mobile.
TEST_F(WorldView, AltClickFollowsAndStopsFollowing)
{
    Mobile* other = addMobile(0x00000901, player()->x + 2, player()->y + 2);
    int32_t selfX = 0, selfY = 0, otherX = 0, otherY = 0;
    ASSERT_TRUE(pointOn(*player(), selfX, selfY));
    ASSERT_TRUE(pointOn(*other, otherX, otherY));
    pointer.alt = true;
    // singleClick is called directly, so no press timing or double-click wait is involved.
    view->singleClick(selfX, selfY);
    ASSERT_NE(newestText(player()), nullptr);
    EXPECT_EQ(newestText(player())->text(), "Not following.");
    view->singleClick(otherX, otherY);
    EXPECT_EQ(newestText(player())->text(), "Now following.");
    EXPECT_EQ(player()->following, 1);
    EXPECT_EQ(player()->followSerial, other->serial);
    // The player stands 2 cells west and 2 north of the mobile, so the kept offset is player minus
    // mobile: 0 - 2 = -2 on each axis.
    EXPECT_EQ(player()->followOffsetX, -2) << "the player's offset from the followed mobile";
    EXPECT_EQ(player()->followOffsetY, -2);
    view->singleClick(selfX, selfY);
    EXPECT_EQ(newestText(player())->text(), "Stopped following.");
    EXPECT_EQ(player()->following, 0);
    // Ctrl with Alt is an ordinary click: the name is asked for.
    pointer.control = true;
    takePackets();
    view->singleClick(otherX, otherY);
    EXPECT_EQ(hexOf(takePackets().at(0)), "09 00 00 09 01");
    EXPECT_EQ(player()->following, 0);
}

// A server's target cursor that may flag the player asks first; the answer
// hands the mobile over (yes) or cancels the target (no).
TEST_F(WorldView, AHarmfulOrBeneficialTargetThatMayFlagThePlayerAsksFirst)
{
    Mobile* other = addMobile(0x00000901, player()->x + 2, player()->y + 2);
    int32_t x = 0, y = 0;
    ASSERT_TRUE(pointOn(*other, x, y));
    std::vector<std::optional<TargetChoice>> chosen;
    // Each row waits 600 ms before arming the cursor, so its click never pairs with the previous
    // row's click as a double click.
    auto aim = [&](TargetIntent intent) {
        advance(600);
        targetingState().targetingActive = true;
        targetingState().intent = intent;
        targetingState().callback = [&chosen](const std::optional<TargetChoice>& choice) { chosen.push_back(choice); };
    };
    struct Row {
        TargetIntent intent;
        int32_t notoriety;
        int32_t own;
        bool asks;
    };
    // Harmful asks on notoriety 1 or 101 by an own notoriety of 1, but not on 3, and not when the
    // player's own notoriety is 4. Beneficial asks on 4 and 6 but not on 1. Neutral never asks.
    const Row rows[] = {
        { TargetIntent::Harmful, 1, 1, true },
        { TargetIntent::Harmful, 101, 1, true },
        { TargetIntent::Harmful, 3, 1, false },
        { TargetIntent::Harmful, 1, 4, false },
        { TargetIntent::Beneficial, 4, 1, true },
        { TargetIntent::Beneficial, 6, 1, true },
        { TargetIntent::Beneficial, 1, 1, false },
        { TargetIntent::Neutral, 1, 1, false },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << int(row.intent) << " on " << row.notoriety << " by " << row.own);
        other->notoriety = row.notoriety;
        player()->notoriety = row.own;
        chosen.clear();
        questions.asked.clear();
        aim(row.intent);
        click(x, y);
        if (!row.asks) {
            ASSERT_EQ(chosen.size(), 1u);
            EXPECT_EQ(chosen[0]->serial, other->serial);
            EXPECT_TRUE(questions.asked.empty());
            continue;
        }
        EXPECT_TRUE(chosen.empty()) << "nothing targeted before the answer";
        ASSERT_EQ(questions.asked.size(), 1u);
        EXPECT_EQ(questions.asked[0].kind, QuestionKind::HarmfulTarget);
        EXPECT_EQ(questions.asked[0].text, "This may flag you criminal!");
        EXPECT_EQ(questions.asked[0].serial, other->serial);
        // While the question is open the cursor is down and neutral, so a further click cannot
        // target anything.
        EXPECT_FALSE(targetingState().targetingActive) << "targeting ends while the question is up";
        EXPECT_EQ(targetingState().intent, TargetIntent::Neutral);
        // Yes hands the asked-about mobile to the original callback.
        confirmTargetYes(other->serial);
        ASSERT_EQ(chosen.size(), 1u);
        EXPECT_EQ(chosen[0]->serial, other->serial);
    }
    other->notoriety = 1;
    chosen.clear();
    aim(TargetIntent::Harmful);
    click(x, y);
    // The click's own packets are dropped, so the cancel is the only packet counted below.
    takePackets();
    confirmTargetNo();
    EXPECT_TRUE(chosen.empty());
    EXPECT_FALSE(targetingState().targetingActive);
    EXPECT_FALSE(targetingState().callback) << "the target is cancelled";
    const std::vector<std::vector<uint8_t>> cancel = takePackets();
    ASSERT_EQ(cancel.size(), 1u) << "the server's cursor is answered with a cancel";
    EXPECT_EQ(hexOf(cancel[0]).substr(0, 5), "6C 00");
    // hexOf puts byte i at character 3i. So characters 0-4 are bytes 0 and 1, and the 35
    // characters from 21 are the 12 bytes 7 to 18 (12 x 3 - 1 = 35).
    EXPECT_EQ(hexOf(cancel[0]).substr(21, 35), "00 00 00 00 FF FF FF FF 00 00 00 00");
}

// A client point on a text's letters, where the hit test finds the text
// (the rest of its box lets clicks through).
bool pointOnText(BarkGump* text, int32_t& x, int32_t& y)
{
    // Scans the text's box row by row in its own coordinates and returns the first screen point
    // that the hit test gives to the text itself.
    for (int32_t ly = 0; ly < text->height(); ++ly) {
        for (int32_t lx = 0; lx < text->width(); ++lx) {
            int32_t px = lx, py = ly;
            text->localToScreen(px, py);
            if (gumpHitTest(px, py, nullptr, true) == text) {
                x = px;
                y = py;
                return true;
            }
        }
    }
    return false;
}

// A target given through a text over a mobile asks first only where the
// facet follows the first facet's rules: not on the second facet of itself,
// but there too once the character list makes every facet follow them.
TEST_F(WorldView, ATextOverAMobileAsksBeforeAHarmfulTargetOnlyWhereTheFacetsRulesHold)
{
    Mobile* other = addMobile(0x00000901, player()->x + 2, player()->y + 2);
    other->notoriety = 1;
    player()->notoriety = 1;
    // The current facet is kept and put back at the end, because mapView() is shared by every
    // test.
    const int32_t facet = mapView().currentFacet;
    // Facet 1 is the second facet, where the first facet's rules do not hold unless the character
    // list's flag says so.
    mapView().currentFacet = 1;
    for (const bool everyFacetRuled : { false, true }) {
        SCOPED_TRACE(everyFacetRuled ? "every facet ruled" : "the list's flag clear");
        storeCharacterListFlags(everyFacetRuled ? 0x04 : 0);
        BarkGump* text = makeBarkGump(other, "hello", 0, 3, nullptr, 0, false);
        ASSERT_NE(text, nullptr);
        std::vector<std::optional<TargetChoice>> chosen;
        questions.asked.clear();
        targetingState().targetingActive = true;
        targetingState().intent = TargetIntent::Harmful;
        targetingState().callback = [&chosen](const std::optional<TargetChoice>& choice) { chosen.push_back(choice); };
        int32_t x = -1, y = -1;
        ASSERT_TRUE(pointOnText(text, x, y));
        pressLeft(x, y);
        releaseLeft(x, y);
        // A single click once the double-click time has passed.
        advance(600);
        EXPECT_EQ(questions.asked.size(), everyFacetRuled ? 1u : 0u);
        EXPECT_EQ(chosen.size(), everyFacetRuled ? 0u : 1u) << "the mobile goes to the target without a question";
        // Each round closes its text, so the next round clicks a fresh one.
        closeGump(text);
    }
    storeCharacterListFlags(0);
    mapView().currentFacet = facet;
}

// A click on a mobile's speech while a target is up hands the mobile to the
// target and then still asks for the speech's translation; when the target
// asks first, the question is all that happens.
TEST_F(WorldView, AClickOnASpeechWhileATargetIsUpTargetsItsSpeakerThenTranslatesIt)
{
    Mobile* other = addMobile(0x00000901, player()->x + 2, player()->y + 2);
    other->notoriety = 1;
    // The speech makes a text over the mobile, and clicking that text is what can ask for a
    // translation.
    handleUnicodeSpeechPacket(test::unicodeSpeechPacket(other->serial, 400, 0, 90, 1, "Mira", u"hallo", "DEU").data());
    BarkGump* speech = newestText(other);
    ASSERT_NE(speech, nullptr);
    int32_t x = -1, y = -1;
    ASSERT_TRUE(pointOnText(speech, x, y));

    // A translation server on this computer.
    platform::SocketHandle listener = platform::tcpListenLoopback(0);
    TranslationClient& translation = translationClient();
    translation.enable();
    translation.setServerAddress(TranslationClient::kDefaultAddress, platform::socketLocalPort(listener));
    ASSERT_TRUE(translation.start());
    // The client's connection is accepted within 2000 ms so that requests can queue on it.
    platform::SocketHandle server = platform::tcpAccept(listener, 2000);
    translation.setTargetLanguage("enu");

    struct Row {
        TargetIntent intent;
        bool asks;
    };
    for (const Row& row : { Row { TargetIntent::Neutral, false }, Row { TargetIntent::Harmful, true } }) {
        SCOPED_TRACE(int(row.intent));
        std::vector<uint32_t> chosen;
        // The queue is counted before the click. A neutral target adds exactly one translation
        // request, and a harmful one that asks first adds none.
        const size_t waiting = translation.pendingCount();
        questions.asked.clear();
        advance(600);
        targetingState().targetingActive = true;
        targetingState().intent = row.intent;
        targetingState().callback
            = [&chosen](const std::optional<TargetChoice>& choice) { chosen.push_back(choice ? choice->serial : 0); };
        pressLeft(x, y);
        releaseLeft(x, y);
        advance(600);
        EXPECT_EQ(questions.asked.size(), row.asks ? 1u : 0u);
        EXPECT_EQ(chosen, row.asks ? std::vector<uint32_t> {} : std::vector<uint32_t> { other->serial });
        EXPECT_EQ(translation.pendingCount(), row.asks ? waiting : waiting + 1);
        // Each row clears the targeting, so a question left open by the harmful row does not carry
        // into the next run.
        targetingState() = TargetingState {};
    }
    translation.stop();
    // The client is process-wide, so it is stopped and replaced with a fresh one before the
    // sockets it used are closed.
    translation = TranslationClient();
    platform::closeSocket(server);
    platform::closeSocket(listener);
}

// Once any mobile's notoriety of 100 or more has been read, the attack
// question speaks of notoriety for the rest of the run.
TEST_F(WorldView, ANotorietyOfAHundredTurnsTheCriminalWarningOff)
{
    Mobile* innocent = addMobile(0x00000901, player()->x + 1, player()->y);
    Mobile* other = addMobile(0x00000902, player()->x + 2, player()->y + 2);
    innocent->notoriety = 1;
    other->notoriety = 101;
    player()->warMode = 1;
    // Before any notoriety of 100 or more has been read, the attack question warns of being
    // flagged criminal.
    doubleClickObject(innocent);
    ASSERT_EQ(questions.asked.size(), 1u);
    EXPECT_EQ(questions.asked[0].text, "This may flag you criminal!");
    int32_t x = 0, y = 0;
    ASSERT_TRUE(pointOn(*other, x, y));
    targetingState().targetingActive = true;
    targetingState().intent = TargetIntent::Harmful;
    targetingState().callback = [](const std::optional<TargetChoice>&) { };
    // The harmful target's click reads the notoriety of 101, which switches the attack question's
    // wording for the rest of the run.
    click(x, y);
    questions.asked.clear();
    // Waiting 600 ms first keeps the double click below from pairing with the target's click.
    advance(600);
    doubleClickObject(innocent);
    ASSERT_EQ(questions.asked.size(), 1u);
    EXPECT_EQ(questions.asked[0].text, "This will lower notoriety !");
}

// A press clears a placement preview the server sent and keeps one that
// stays (the house designer's); either way it is an ordinary press, whose
// click waits for the double-click time.
TEST_F(WorldView, APressClearsAServersPlacementPreview)
{
    MultiPreview preview;
    setMultiPreview(&preview);
    boards();
    const uint16_t words[] = { 5, 0, 7, 0, 12, 0, 13, 0, 1, 0 };
    // A preview loaded from a packet counts as the server's, so the next press clears it.
    preview.loadFromPacket(1, words, 10, 10, 0);
    ASSERT_TRUE(preview.hasDesign());
    click(boardsX, boardsY);
    EXPECT_FALSE(preview.hasDesign()) << "the press cleared it";
    EXPECT_TRUE(takePackets().empty()) << "an ordinary press: the click waits";
    advance(600);
    // The click still goes out once the double-click time has passed.
    EXPECT_EQ(takePackets().size(), 1u);

    // A preview set as a design is kept by the press.
    preview.setDesign("objlist", { PreviewComponent {} });
    click(boardsX, boardsY);
    EXPECT_TRUE(preview.hasDesign()) << "the press kept it";
    EXPECT_TRUE(takePackets().empty()) << "an ordinary press: the click waits";
    advance(600);
    std::vector<Bytes> sent = takePackets();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(hexOf(sent[0]), "09 40 00 07 00");
    preview.deletePieces();
    // The preview is a local, so its pointer is cleared before the preview is destroyed.
    setMultiPreview(nullptr);
}

// A mobile is a dynamic object like an item: the hover shows its
// properties, and a double click acts on the mobile pressed first.
TEST_F(WorldView, AMobileIsPressedAndHoveredLikeAnItem)
{
    Mobile* other = addMobile(0x00000901, player()->x + 2, player()->y + 2);
    int32_t x = 0, y = 0;
    ASSERT_TRUE(pointOn(*other, x, y));
    // Hovering a mobile shows its properties, as hovering an item does.
    pointAt(x, y);
    EXPECT_EQ(properties.shown, std::vector<uint32_t> { other->serial });
    boards();
    pressLeft(x, y);
    releaseLeft(x, y);
    advance(100);
    pressLeft(x, y);
    // The mobile moves away between the second press and its release, but the double click still
    // goes to the mobile under the first press.
    other->moveTo(player()->x + 6, player()->y + 6, 0);
    releaseLeft(x, y);
    std::vector<Bytes> sent = takePackets();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(hexOf(sent[0]), "06 00 00 09 01") << "the mobile of the first press";
}

// A drag that starts on a mobile pulls its status bar off: the small bar
// takes the pointer, follows it by its middle until the release, and the
// mobile's status is asked for.
TEST_F(WorldView, DraggingAMobilePullsItsStatusBarOff)
{
    // Installed for this test only; the status bar that is pulled off depends on it.
    StatusWindowServices statusServices;
    Mobile* other = addMobile(0x00000901, player()->x + 2, player()->y + 2);
    int32_t x = 0, y = 0;
    ASSERT_TRUE(pointOn(*other, x, y));
    pointAt(x, y);
    // The hover's packets are dropped first, so only the status request is counted.
    takePackets();
    pressLeft(x, y);
    // The five-pixel move that starts a pick-up on an item starts pulling the bar off a mobile.
    pointAt(x + 5, y);
    CGump* bar = capture();
    ASSERT_TRUE(bar && bar->is(GumpKind::StatusGump));
    EXPECT_EQ(bar->ownerSerial(), other->serial);
    EXPECT_TRUE(bar->isMinimised());
    std::vector<Bytes> sent = takePackets();
    ASSERT_EQ(sent.size(), 1u);
    // The request ends with the mobile's serial, 00 00 09 01.
    EXPECT_EQ(hexOf(sent[0]), "34 ED ED ED ED 04 00 00 09 01");
    pointAt(300, 250);
    pointAt(320, 260);
    // The bar follows the pointer by the middle of its minimised size.
    EXPECT_EQ(bar->x() + bar->minimisedWidth() / 2, 320);
    EXPECT_EQ(bar->y() + bar->minimisedHeight() / 2, 260);
    releaseLeft(320, 260);
    EXPECT_EQ(capture(), nullptr);
    // The release gives the capture back and leaves the bar where it was let go.
    EXPECT_EQ(bar->x() + bar->minimisedWidth() / 2, 320) << "left where it was let go";
}

// A status bar pulled off a mobile (the player's own too) and let go far past
// each corner of the screen, the pointer held by the bar outside the window:
// the bar is left where the player takes it again.
TEST_F(WorldView, AStatusBarPulledOffAndLetGoPastEachCornerStaysWithinReach)
{
    StatusWindowServices statusServices;
    Mobile* other = addMobile(0x00000901, player()->x + 2, player()->y + 2);
    const GumpScreen& screen = gumpScreen();
    const std::pair<int32_t, int32_t> corners[] = { { -3000, -3000 }, { screen.width + 3000, -3000 },
        { -3000, screen.height + 3000 }, { screen.width + 3000, screen.height + 3000 } };
    for (Mobile* mobile : { other, static_cast<Mobile*>(player()) }) {
        for (const auto& [toX, toY] : corners) {
            SCOPED_TRACE(std::to_string(mobile->serial) + " to " + std::to_string(toX) + "," + std::to_string(toY));
            std::vector<CGump*> bars;
            // Bars opened by earlier rounds are closed, so the capture is a fresh bar each time.
            test::collectWindows(gumpListHead(), [](CGump& gump) { return gump.is(GumpKind::StatusGump); }, bars);
            for (CGump* open : bars)
                closeGump(open);
            // A second apart, this press never pairs with the previous round's press.
            advance(1000);
            int32_t x = 0, y = 0;
            ASSERT_TRUE(pointOn(*mobile, x, y));
            pointAt(x, y);
            pressLeft(x, y);
            pointAt(x + 5, y);
            CGump* bar = capture();
            ASSERT_TRUE(bar && bar->is(GumpKind::StatusGump));
            // The bar is checked through the handle after the release, before its position is
            // read.
            const GumpHandle kept(bar);
            for (int32_t step = 1; step <= 8; ++step)
                pointAt(x + (toX - x) * step / 8, y + (toY - y) * step / 8);
            releaseLeft(toX, toY);
            ASSERT_TRUE(kept.get());
            // An empty string means no part of the bar is out of reach.
            EXPECT_EQ(test::partOutOfReach(*bar, screen.width, screen.height), "");
        }
    }
}

TEST_F(WorldView, TheLiftableItemUnderThePointerIsHighlighted)
{
    Item* item = boards();
    pointAt(boardsX, boardsY);
    EXPECT_EQ(view->hoveredItem(), item);
    EXPECT_EQ(worldScreen().objectUnderPointer, item);
    // Over land at (5, 5) no item is highlighted.
    pointAt(5, 5);
    EXPECT_EQ(view->hoveredItem(), nullptr);
    // In war mode the mobile under the pointer is.
    Mobile* other = addMobile(0x00000901, player()->x + 2, player()->y + 2);
    player()->warMode = 1;
    int32_t x = 0, y = 0;
    ASSERT_TRUE(pointOn(*other, x, y));
    pointAt(x, y);
    EXPECT_EQ(view->highlightedMobile(), other);
    EXPECT_EQ(worldScreen().objectUnderPointer, other);
    // Deleting the mobile clears both the view's highlight and the screen's object under the
    // pointer, so neither is left pointing at the removed object.
    deleteObjectBySerial(other->serial);
    EXPECT_EQ(view->highlightedMobile(), nullptr);
    EXPECT_EQ(worldScreen().objectUnderPointer, nullptr);
}

TEST_F(WorldView, HelpOnAnItemAsksTheServer)
{
    boards();
    setLanguageCode("enu");
    view->objectHelpAt(boardsX, boardsY);
    // The request carries the boards' serial, followed by the ASCII bytes of the language code set
    // above.
    EXPECT_EQ(hexOf(takePackets().at(0)), "B6 40 00 07 00 00 65 6E 75");
    // The language code is process-wide, so it is put back.
    setLanguageCode("");
}

TEST_F(WorldView, TheRightButtonWalksTowardThePointer)
{
    pressRight(320, 100);
    pointAt(320, 100);
    // Both pressRight and pointAt run one pointer update, and each update while the button is held
    // requests one step.
    EXPECT_EQ(walking.manual.size(), 2u) << "one step request per hover tick while held";
    releaseRight(320, 100);
    // The right release gives the capture back.
    EXPECT_EQ(capture(), nullptr);
}

TEST_F(WorldView, ADoubleRightClickWalksAPathStartingAfterThePendingSteps)
{
    // The first two steps are moves east and the last is a turn, so the search should start two
    // cells east of the centre.
    walking.pending = { { 2, 0, true }, { 2, 0, true }, { 4, 0, false } };
    int32_t x = 0, y = 0;
    middleOf(*player(), x, y);
    // Two right presses and releases at the same point, with no time between them, make a double
    // right click 88 pixels right of and 60 below the player's middle.
    pressRight(x + 88, y + 60);
    releaseRight(x + 88, y + 60);
    pressRight(x + 88, y + 60);
    releaseRight(x + 88, y + 60);
    const MapView& centre = mapView();
    ASSERT_EQ(walking.searches.size(), 1u);
    EXPECT_EQ(walking.searches[0].start.x, centre.centreX + 2) << "two moves east; a turn moves nothing";
    EXPECT_EQ(walking.searches[0].start.y, centre.centreY);
    // The first search asks for the clicked cell itself.
    EXPECT_EQ(walking.searches[0].near, 0);
    EXPECT_EQ(newestText(player())->text(), "Pathfinding!");
}

TEST_F(WorldView, APathThatMissesTheCellTriesANeighbourThenGivesUp)
{
    // The exact cell fails, but a cell one away succeeds, so a second search is made with near 1.
    walking.reachableWithin = 1;
    int32_t x = 0, y = 0;
    middleOf(*player(), x, y);
    for (int32_t i = 0; i < 2; ++i) {
        pressRight(x + 88, y + 60);
        releaseRight(x + 88, y + 60);
    }
    ASSERT_EQ(walking.searches.size(), 2u);
    EXPECT_EQ(walking.searches[1].near, 1);
    EXPECT_EQ(newestText(player())->text(), "Pathfinding!");

    walking.searches.clear();
    walking.reachableWithin = 2;
    // A second apart, these clicks never pair with the earlier ones.
    advance(1000);
    for (int32_t i = 0; i < 2; ++i) {
        pressRight(x + 88, y + 60);
        releaseRight(x + 88, y + 60);
    }
    // With reachableWithin 2, near 0 and near 1 both fail. It gives up after the second search and
    // says so.
    ASSERT_EQ(walking.searches.size(), 2u);
    EXPECT_EQ(newestText(player())->text(), "Can't get there");
}

} // namespace
