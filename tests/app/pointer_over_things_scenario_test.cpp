// The pointer over what lies on the world, in the running program against
// the test server's stage, through the real hit test and the real world
// pick. The pointer resting on the top thing of a pile waits before it asks
// for its help text; when the server takes that thing away during the wait
// and makes another far away (which the object pools put at the gone
// thing's address), nothing asks about either: the pointer asks, after a
// wait of its own, about the thing beneath, on which it now rests. A right
// press and release over the words a woman says over her head reach the
// world beneath them, which walks the player towards her. A press on a
// thing in the backpack lifts it only once the pointer has moved more than
// four pixels; a double click on one of two corpses lying on one spot asks
// the server to open both. A second vendor's shop closes the first one.
// Without the server's property lists, the pointer resting on the woman
// puts up no property window; with them, her property window shows once the
// pointer has rested on her for the wait, not before.

#include "fixtures/language_files.h"
#include "fixtures/sample_figures.h"
#include "fixtures/sample_scene.h"
#include "fixtures/sample_trade_art.h"
#include "fixtures/sample_window_art.h"
#include "fixtures/server_packet.h"
#include "gump/gump.h"
#include "gump/gump_manager.h"
#include "gump/mouse_buttons.h"
#include "platform/clock.h"
#include "support/stage_cue.h"
#include "support/stage_journal.h"
#include "support/stage_part.h"
#include "support/stage_reading.h"
#include "support/stage_trade.h"
#include "support/test_shard_server.h"
#include "support/window_input.h"
#include "support/world_packets.h"
#include "support/world_point.h"
#include "windows/container_gump.h"
#include "windows/item_property_gump.h"
#include "windows/shop_gump.h"
#include "world/item.h"
#include "world/object_manager.h"
#include "world/world_object.h"

#include "headless_client_fixture.h"
#include "stage_scenario.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {
namespace pointer_over_things {

using app_test::StageLog;
using app_test::StageScenario;

constexpr uint32_t kBeneath = 0x40000C01;
constexpr uint32_t kTop = 0x40000C02;
constexpr uint32_t kFar = 0x40000C03;
// Where the pile lies and the far thing goes, from the player.
constexpr int32_t kPileDx = -3;
constexpr int32_t kPileDy = -3;
constexpr int32_t kFarDx = 4;
constexpr int32_t kFarDy = 4;
// The wait before a help request (set in the settings below), long enough
// for the server's answer to a word on the game clock however loaded the
// machine; and a rest longer than it and the wait for an answer together.
constexpr uint32_t kPreDelayMs = 3000;
constexpr uint32_t kRestMs = 8000;

// What the server does when the player says its words, and whether it has
// taken the top thing away (the server's thread sets it).
struct Cues {
    std::atomic<bool> vanished { false };
};

class PointerOverThingsSession final : public StageScenario {
public:
    PointerOverThingsSession(test::StageWorld& stage, StageLog& log, Cues& cues)
        : StageScenario(stage)
        , m_log(log)
        , m_cues(cues)
    {
    }

private:
    static CGump* barkOf(uint32_t serial)
    {
        WorldObject* speaker = findObjectBySerial(serial);
        for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next())
            if (gump->is(GumpKind::OverheadText) && speaker && gump->overheadOwner() == speaker)
                return gump;
        return nullptr;
    }

    std::vector<uint32_t> helpRequestsSince(size_t from) const
    {
        std::vector<uint32_t> serials;
        const std::vector<test::WirePacket> requests = m_log.all(0xB6);
        for (size_t i = from; i < requests.size(); ++i)
            serials.push_back(requests[i].size() >= 5 ? test::be32At(requests[i], 1) : 0);
        return serials;
    }

    bool stageHeard(const std::u16string& line) const
    {
        for (uint8_t id : { uint8_t(0x03), uint8_t(0xAD) })
            for (const test::WirePacket& packet : m_log.all(id))
                if (test::spokenText(packet) == line)
                    return true;
        return false;
    }

    // Once the stage has heard the word, its answer is on its way before
    // the loop passes on: the program's clock stands while the session
    // waits here, so the thing goes while the pointer still waits on it,
    // however loaded the machine is.
    void updated() override
    {
        if (m_awaitingVanish && stageHeard(u"vanish")) {
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
            while (!m_cues.vanished && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            if (m_cues.vanished)
                m_awaitingVanish = false;
        }
        if (WorldObject* top = findObjectBySerial(kTop))
            m_topAddress = top;
        StageScenario::updated();
    }

    void addSteps() override
    {
        step("the world", nullptr, [this] { return settled(findObjectBySerial(fixture::kSceneWomanSerial) != nullptr); });
        step(
            "the pile", [this] { type("pile\r"); },
            [this] { return settled(findObjectBySerial(kTop) && findObjectBySerial(kBeneath)); });
        step(
            "the pointer on the pile's top",
            [this] {
                type("vanish");
                findOnScreen(kTop, m_x, m_y);
                moveTo(m_x, m_y);
            },
            [this] {
                WorldObject* top = findObjectBySerial(kTop);
                if (!settled(top && service<PointerWorld>().pickHoverItem(m_x, m_y) == top))
                    return false;
                m_restStart = platform::clock().tickMs();
                return true;
            });
        step(
            "the top goes while the pointer waits on it",
            [this] {
                m_requestsBefore = m_log.all(0xB6).size();
                type("\r");
                m_awaitingVanish = true;
            },
            [this] {
                if (!m_cues.vanished || findObjectBySerial(kTop) || !findObjectBySerial(kFar))
                    return false;
                if (m_goneAt == 0) {
                    m_goneAt = platform::clock().tickMs();
                    say(std::string("it went before the wait was over: ")
                        + (m_goneAt - m_restStart < kPreDelayMs ? "yes" : "no"));
                    say(std::string("the far thing took the gone one's place: ")
                        + (findObjectBySerial(kFar) == m_topAddress ? "yes" : "no"));
                }
                if (platform::clock().tickMs() - m_goneAt < kRestMs || !settled(true))
                    return false;
                std::string asked;
                for (uint32_t serial : helpRequestsSince(m_requestsBefore)) {
                    char name[16];
                    std::snprintf(name, sizeof name, " 0x%08X", serial);
                    asked += name;
                }
                say("help asked about:" + asked);
                return true;
            });
        step(
            "the woman speaks", [this] { type("call her\r"); },
            [this] { return settled(barkOf(fixture::kSceneWomanSerial) != nullptr); });
        step(
            "a right click on her words",
            [this] {
                // A point of her words that no other window covers (the
                // map may lie over part of them).
                CGump* bark = barkOf(fixture::kSceneWomanSerial);
                const ScreenRect rect = bark->screenRect();
                bool found = false;
                for (int32_t y = rect.top; y < rect.bottom && !found; ++y)
                    for (int32_t x = rect.left; x < rect.right && !found; ++x) {
                        CGump* onTop = gumpHitTest(x, y, nullptr, false);
                        while (onTop && onTop->parent())
                            onTop = onTop->parent();
                        if (onTop == bark) {
                            m_x = x;
                            m_y = y;
                            found = true;
                        }
                    }
                say(std::string("her words on top where clicked: ") + (found ? "yes" : "no"));
                m_walksBefore = m_log.count(0x02);
                rightClick(m_x, m_y);
            },
            [this] {
                if (!settled(m_log.count(0x02) > m_walksBefore))
                    return false;
                say("the player walks or turns towards her");
                return true;
            });
        addQuitStep();
    }

    StageLog& m_log;
    Cues& m_cues;
    int32_t m_x = 0;
    int32_t m_y = 0;
    size_t m_walksBefore = 0;
    size_t m_requestsBefore = 0;
    bool m_awaitingVanish = false;
    const WorldObject* m_topAddress = nullptr;
    uint32_t m_restStart = 0;
    uint32_t m_goneAt = 0;
};

struct PlayerCell {
    int32_t x = 0;
    int32_t y = 0;
};

// The cues answer with the stage's lock held, so they read the player's cell
// the way the stage's parts do, not through the lock-taking accessor.
PlayerCell playerCell(const test::StageWorld& stage)
{
    PlayerCell at;
    stage.cellOf(stage.playerSerial(), at.x, at.y);
    return at;
}

std::vector<std::unique_ptr<test::StagePart>> cuedParts(Cues& cues)
{
    std::vector<std::unique_ptr<test::StagePart>> parts = test::stageParts();
    parts.push_back(std::make_unique<test::StageCue>(u"call", [](test::StageWorld&) {
        return std::vector<test::WirePacket> { test::asciiSpeechPacket(
            fixture::kSceneWomanSerial, 0, 0, 0x3B2, 3, "Mirela", "Over here") };
    }));
    parts.push_back(std::make_unique<test::StageCue>(u"pile", [](test::StageWorld& stage) {
        const PlayerCell at = playerCell(stage);
        const uint16_t x = uint16_t(at.x + kPileDx);
        const uint16_t y = uint16_t(at.y + kPileDy);
        return std::vector<test::WirePacket> {
            test::worldItemPacket(kBeneath, fixture::kSampleBoardsGraphic, 1, x, y, 0, 0),
            test::worldItemPacket(kTop, fixture::kSampleBoardsGraphic, 1, x, y, 0, 0),
        };
    }));
    parts.push_back(std::make_unique<test::StageCue>(u"vanish", [&cues](test::StageWorld& stage) {
        const PlayerCell at = playerCell(stage);
        std::vector<test::WirePacket> answer { test::deleteObjectPacket(kTop),
            test::worldItemPacket(
                kFar, fixture::kSampleBoardsGraphic, 1, uint16_t(at.x + kFarDx), uint16_t(at.y + kFarDy), 0, 0) };
        cues.vanished = true;
        return answer;
    }));
    return parts;
}

[[noreturn]] void playPointerOverThings(const std::string& directory)
{
    Cues cues;
    test::StageWorld stage(cuedParts(cues));
    StageLog log;
    PointerOverThingsSession session(stage, log, cues);
    app_test::playStageScenario(directory, stage, log, session);
}

class HeadlessPointerOverThings : public app_test::HeadlessClientTest {
protected:
    HeadlessPointerOverThings()
        : HeadlessClientTest("600000")
    {
        // Help texts are asked for in German.
        client.write("vo.cfg",
            "MouseThread=off\nUserLanguageCodeString=deu\nPopupHelpPreDelay=" + std::to_string(kPreDelayMs) + "\n");
        client.write("langcode.iff", fixture::languageListImage({ { "deu", 'd', "German", "Germany" } }));
    }
};

TEST_F(HeadlessPointerOverThings, ARightClickPassesWordsAndAThingGoneInTheWaitIsNotAskedAbout)
{
    EXPECT_EXIT(playPointerOverThings(client.path()), ::testing::ExitedWithCode(0),
        "it went before the wait was over: yes\n"
        "the far thing took the gone one's place: yes\n"
        "help asked about: 0x40000C01\n"
        "her words on top where clicked: yes\n"
        "the player walks or turns towards her\n$");
}

} // namespace pointer_over_things

namespace corpse_pile {

using app_test::StageLog;
using app_test::StageScenario;

constexpr uint32_t kLower = 0x40000C11;
constexpr uint32_t kUpper = 0x40000C12;

// Two corpses on one spot of the ground (a corpse's amount is its body).
class CorpsesPart final : public test::StagePart {
public:
    void populate(test::StageWorld& stage) override
    {
        stage.addGroundThing(kLower, kCorpseGraphic, uint16_t(fixture::kSampleManBody), -2, 3);
        stage.addGroundThing(kUpper, kCorpseGraphic, uint16_t(fixture::kSampleManBody), -2, 3);
    }

private:
    static constexpr uint16_t kCorpseGraphic = 0x2006;
};

class CorpsePileSession final : public StageScenario {
public:
    CorpsePileSession(test::StageWorld& stage, StageLog& log)
        : StageScenario(stage)
        , m_log(log)
    {
    }

private:
    // A press on the map in the backpack, the pointer moved `distance`
    // pixels to the right and let go there; says how many pick-up requests
    // went.
    void addSmallDragStep(const char* name, int32_t distance)
    {
        step(
            name,
            [this, distance] {
                m_liftsBefore = m_log.count(0x07);
                int32_t x = 0, y = 0;
                if (test::backpackItemPoint(test::kStageMap, x, y))
                    m_releaseAt = test::dragAt(window(), x, y, x + distance / 2, y, x + distance, y);
            },
            [this, distance] {
                if (!settled(m_releaseAt != 0 && platform::clock().tickMs() > m_releaseAt))
                    return false;
                m_releaseAt = 0;
                say("moved " + std::to_string(distance)
                    + " pixels: " + std::to_string(m_log.count(0x07) - m_liftsBefore) + " pick-up requests");
                return true;
            });
    }

    void addSteps() override
    {
        addOpenBackpackSteps();
        addSmallDragStep("the map pressed and moved 4 pixels", 4);
        addSmallDragStep("the map pressed and moved 5 pixels", 5);
        step("the corpses", nullptr, [this] { return settled(findItemBySerial(kLower) && findItemBySerial(kUpper)); });
        step(
            "a double click on the corpse on top",
            [this] {
                m_usesBefore = m_log.count(0x06);
                doubleClickOnScreen(kUpper);
            },
            [this] {
                const std::vector<test::WirePacket> uses = m_log.all(0x06);
                if (!settled(uses.size() > m_usesBefore))
                    return false;
                std::string used;
                for (size_t i = m_usesBefore; i < uses.size(); ++i) {
                    const test::WirePacket& use = uses[i];
                    char serial[16];
                    std::snprintf(serial, sizeof serial, " 0x%08X",
                        use.size() >= 5
                            ? unsigned(use[1]) << 24 | unsigned(use[2]) << 16 | unsigned(use[3]) << 8 | use[4]
                            : 0u);
                    used += serial;
                }
                say("used:" + used);
                return true;
            });
        addQuitStep();
    }

    StageLog& m_log;
    size_t m_usesBefore = 0;
    size_t m_liftsBefore = 0;
    uint32_t m_releaseAt = 0;
};

[[noreturn]] void playCorpsePile(const std::string& directory)
{
    std::vector<std::unique_ptr<test::StagePart>> parts = test::stageParts();
    parts.push_back(std::make_unique<CorpsesPart>());
    test::StageWorld stage(std::move(parts));
    StageLog log;
    CorpsePileSession session(stage, log);
    app_test::playStageScenario(directory, stage, log, session);
}

class HeadlessCorpsePile : public app_test::HeadlessClientTest {
protected:
    HeadlessCorpsePile()
        : HeadlessClientTest("600000")
    {
    }
};

TEST_F(HeadlessCorpsePile, APressMovedFourPixelsLiftsNothingFiveLiftAndACorpsesDoubleClickOpensItsSpot)
{
    EXPECT_EXIT(playCorpsePile(client.path()), ::testing::ExitedWithCode(0),
        "moved 4 pixels: 0 pick-up requests\n"
        "moved 5 pixels: 1 pick-up requests\n"
        "used: 0x40000C11 0x40000C12\n$");
}

} // namespace corpse_pile

namespace second_shop {

using app_test::StageLog;
using app_test::StageScenario;
using fixture::ServerPacket;

constexpr uint32_t kSecondVendor = 0x00000C21;
constexpr uint32_t kSecondStock = 0x40000C22;
constexpr uint32_t kSecondGood = 0x40000C23;
constexpr uint8_t kStockLayer = 26;
constexpr uint16_t kShopGump = 0x30;

// A second vendor beside the player, whose shop the server opens when the
// player says "second".
std::vector<std::unique_ptr<test::StagePart>> secondVendorParts()
{
    class SecondVendor final : public test::StagePart {
    public:
        void populate(test::StageWorld& stage) override
        {
            stage.addFigure(kSecondVendor, uint16_t(fixture::kSampleManBody), 2, 3, 4, "Ilie the vendor");
            stage.addWornThing(kSecondStock, fixture::kSampleTradeBoxGraphic, kStockLayer, kSecondVendor);
        }
    };
    std::vector<std::unique_ptr<test::StagePart>> parts = test::stageParts();
    parts.push_back(std::make_unique<SecondVendor>());
    parts.push_back(std::make_unique<test::StageCue>(u"second", [](test::StageWorld&) {
        const std::string name = "rope";
        ServerPacket list(0x74);
        list.u32(kSecondStock).u8(1).u32(7).u8(uint8_t(name.size() + 1)).text(name, name.size() + 1);
        return std::vector<test::WirePacket> { test::containerContentsPacket(kSecondStock,
                                                   { { kSecondGood, fixture::kSampleGoodsGraphics[2], 3, 20, 20 } }),
            list.bytes(), ServerPacket(0x24, ServerPacket::Length::Fixed).u32(kSecondVendor).u16(kShopGump).bytes() };
    }));
    return parts;
}

int32_t shopsOpen()
{
    int32_t shops = 0;
    for (CGump* gump = gumpListHead(); gump; gump = gump->next())
        shops += gump->is(GumpKind::ShopGump) ? 1 : 0;
    return shops;
}

class SecondShopSession final : public StageScenario {
public:
    explicit SecondShopSession(test::StageWorld& stage)
        : StageScenario(stage)
    {
    }

private:
    void addSteps() override
    {
        step(
            "the vendor's shop", [this] { doubleClickOnScreen(test::kStageVendorSerial); },
            [this] { return settled(findShopGump(test::kStageVendorSerial) != nullptr); });
        step(
            "the second vendor's shop", [this] { type("second\r"); },
            [this] {
                if (!settled(findShopGump(kSecondVendor) != nullptr))
                    return false;
                say("shops open: " + std::to_string(shopsOpen()) + ", the first vendor's "
                    + (findShopGump(test::kStageVendorSerial) ? "still open" : "closed"));
                return true;
            });
        addQuitStep();
    }
};

[[noreturn]] void playSecondShop(const std::string& directory)
{
    test::StageWorld stage(secondVendorParts());
    StageLog log;
    SecondShopSession session(stage);
    app_test::playStageScenario(directory, stage, log, session);
}

class HeadlessSecondShop : public app_test::HeadlessClientTest {
protected:
    HeadlessSecondShop()
        : HeadlessClientTest("600000")
    {
    }
};

TEST_F(HeadlessSecondShop, AnotherVendorsShopClosesTheShopThatWasOpen)
{
    EXPECT_EXIT(
        playSecondShop(client.path()), ::testing::ExitedWithCode(0), "shops open: 1, the first vendor's closed\n$");
}

} // namespace second_shop

// A session that finds the woman and rests the pointer on her; `told`
// answers, with the time rested on the program's clock, once it has seen
// what it waits for.
class RestOnTheWomanSession : public app_test::StageScenario {
public:
    RestOnTheWomanSession(test::StageWorld& stage, std::function<bool(uint32_t restedMs)> told)
        : StageScenario(stage)
        , m_told(std::move(told))
    {
    }

private:
    void addSteps() override
    {
        step("the woman", nullptr,
            [this] { return settled(findObjectBySerial(fixture::kSceneWomanSerial) != nullptr); });
        step(
            "the pointer resting on the woman",
            [this] {
                int32_t x = 0, y = 0;
                findOnScreen(fixture::kSceneWomanSerial, x, y);
                moveTo(x, y);
                m_restFrom = platform::clock().tickMs();
            },
            [this] { return m_told(platform::clock().tickMs() - m_restFrom); });
        addQuitStep();
    }

    std::function<bool(uint32_t)> m_told;
    uint32_t m_restFrom = 0;
};

namespace no_property_lists {

class RestWithoutListsSession final : public RestOnTheWomanSession {
public:
    RestWithoutListsSession(test::StageWorld& stage, app_test::StageLog&)
        : RestOnTheWomanSession(stage, [this](uint32_t restedMs) { return told(restedMs); })
    {
    }

private:
    bool told(uint32_t restedMs)
    {
        // Well past the wait before a property window shows.
        if (!settled(restedMs > 3 * item_props::kHoverDelayMs))
            return false;
        const ItemPropertyGump* window = findItemPropertyGump();
        say(std::string("resting on the woman without property lists: ")
            + (window && window->isVisible() && !window->isMinimised() ? "a property window shows"
                                                                       : "no property window"));
        return true;
    }
};

class HeadlessNoPropertyLists : public app_test::HeadlessClientTest {
protected:
    HeadlessNoPropertyLists()
        : HeadlessClientTest("600000")
    {
    }
};

TEST_F(HeadlessNoPropertyLists, APointerRestingOnTheWomanPutsUpNoPropertyWindow)
{
    // The stage's server does not turn property lists on.
    EXPECT_EXIT(app_test::playStageSession<RestWithoutListsSession>(client.path()), ::testing::ExitedWithCode(0),
        "resting on the woman without property lists: no property window\n$");
}

} // namespace no_property_lists
namespace property_delay {

class RestWithListsSession final : public RestOnTheWomanSession {
public:
    RestWithListsSession(test::StageWorld& stage, app_test::StageLog&)
        : RestOnTheWomanSession(stage, [](uint32_t restedMs) { return told(restedMs); })
    {
    }

private:
    static bool herWindowShows()
    {
        const ItemPropertyGump* window = findItemPropertyGump();
        return window && window->isVisible() && !window->isMinimised()
            && itemPropertyState().currentSerial == fixture::kSceneWomanSerial;
    }

    // The clock moves only while the program waits, so the time rested is
    // the program's own.
    static bool told(uint32_t restedMs)
    {
        if (!herWindowShows())
            return false;
        say(std::string("her property window shows ")
            + (restedMs >= item_props::kHoverDelayMs ? "after the wait" : "before the wait"));
        return true;
    }
};

class HeadlessPropertyDelay : public app_test::HeadlessClientTest {
protected:
    HeadlessPropertyDelay()
        : HeadlessClientTest("600000")
    {
    }
};

TEST_F(HeadlessPropertyDelay, APointerRestingOnTheWomanPutsUpHerPropertyWindowOnlyAfterTheWait)
{
    test::TestShardConfig config = test::stageShardConfig();
    config.characterListFlags |= test::kStagePropertyListsFlag;
    EXPECT_EXIT(app_test::playStageSession<RestWithListsSession>(client.path(), config),
        ::testing::ExitedWithCode(0), "her property window shows after the wait\n$");
}

} // namespace property_delay
} // namespace
