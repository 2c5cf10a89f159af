// The requests for property lists, in the running program against the test
// server's stage, with a server that holds its answers until told. The
// vendor's sell window lists the stage's boards; the server gives the boards
// a new list revision and takes them out of the world in one breath: the
// boards' request stays, because the sell window still lists them, and the
// window's row shows the new list the server sends. Then twenty coins on the
// ground get new list revisions at once: the program asks for fifteen and no
// more while none is answered; one answer lets one more request go.

#include "fixtures/sample_journal_art.h"
#include "fixtures/sample_window_art.h"
#include "fixtures/server_packet.h"
#include "gump/html_view.h"
#include "gump/property_cache.h"
#include "platform/clock.h"
#include "support/stage_journal.h"
#include "support/stage_part.h"
#include "support/stage_trade.h"
#include "support/stage_world.h"
#include "support/world_packets.h"
#include "windows/shop_gump.h"
#include "world/object_manager.h"

#include "headless_client_fixture.h"
#include "stage_scenario.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace {

using app_test::StageLog;
using app_test::StageScenario;
using fixture::ServerPacket;

constexpr uint32_t kFirstCoin = 0x40000E60;
constexpr uint32_t kCoins = 20;
constexpr uint32_t kBoards = test::kStageBoardsSerial;
constexpr uint32_t kNewRevision = 2;
constexpr uint16_t kBoardsPrice = 4;
const std::u16string kBoardsLine = u"boards kept for the sale";

bool isCoin(uint32_t serial) { return serial >= kFirstCoin && serial < kFirstCoin + kCoins; }

// The server's side: it holds its answers to the coins' requests until the
// player says "one" or "all"; the boards' it answers at once.
class HeldLists final : public test::StagePart {
public:
    struct Asked {
        uint32_t atMs;
        uint32_t serial;
    };

    void populate(test::StageWorld& stage) override
    {
        for (uint32_t i = 0; i < kCoins; ++i)
            stage.addGroundThing(kFirstCoin + i, fixture::kSampleCoinGraphic, uint16_t(1 + i), -4, -4);
    }

    bool answer(test::StageWorld&, const test::WirePacket& packet, std::vector<test::WirePacket>& out) override
    {
        if (packet[0] == 0x03 || packet[0] == 0xAD) {
            std::lock_guard<std::mutex> guard(m_lock);
            if (test::saysWord(packet, u"many")) {
                for (uint32_t i = 0; i < kCoins; ++i)
                    out.push_back(revision(kFirstCoin + i, kNewRevision));
            } else if (test::saysWord(packet, u"sell")) {
                const std::string name = "boards";
                out.push_back(ServerPacket(0x9E)
                                  .u32(test::kStageVendorSerial)
                                  .u16(1)
                                  .u32(kBoards)
                                  .u16(fixture::kSampleBoardsGraphic)
                                  .u16(0)
                                  .u16(5)
                                  .u16(kBoardsPrice)
                                  .u16(uint16_t(name.size()))
                                  .text(name, name.size())
                                  .bytes());
            } else if (test::saysWord(packet, u"gone")) {
                m_boardsGone = true;
                out.push_back(revision(kBoards, kNewRevision));
                out.push_back(test::deleteObjectPacket(kBoards));
            } else if (test::saysWord(packet, u"one") && !m_held.empty()) {
                out.push_back(list(*m_held.begin()));
                m_held.erase(m_held.begin());
                m_askedBeforeAnswer = m_asked.size();
                m_answered = true;
            } else if (test::saysWord(packet, u"all")) {
                for (uint32_t serial : m_held)
                    out.push_back(list(serial));
                m_held.clear();
                m_answerAll = true;
            }
            return false;
        }
        if (packet[0] != 0xD6 || packet.size() < 3)
            return false;
        std::lock_guard<std::mutex> guard(m_lock);
        bool watched = false;
        for (size_t at = 3; at + 4 <= packet.size(); at += 4)
            watched
                = watched || isCoin(test::be32At(packet, at)) || (m_boardsGone && test::be32At(packet, at) == kBoards);
        if (!watched)
            return false;
        for (size_t at = 3; at + 4 <= packet.size(); at += 4) {
            const uint32_t serial = test::be32At(packet, at);
            if (isCoin(serial))
                m_asked.push_back({ platform::clock().tickMs(), serial });
            else if (serial == kBoards)
                m_boardsAsked = true;
            if (!m_answerAll && isCoin(serial))
                m_held.insert(serial);
            else
                out.push_back(list(serial));
        }
        return true;
    }

    // The coins' requests, in the order they came.
    std::vector<Asked> asked() const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_asked;
    }
    bool boardsAsked() const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_boardsAsked;
    }
    // How many requests had come when the one answer went; false before.
    bool answered(size_t& askedBefore) const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        askedBefore = m_askedBeforeAnswer;
        return m_answered;
    }

private:
    static test::WirePacket revision(uint32_t serial, uint32_t number)
    {
        return ServerPacket(0xDC, ServerPacket::Length::Fixed).u32(serial).u32(number).bytes();
    }
    static test::WirePacket list(uint32_t serial)
    {
        const std::u16string text = serial == kBoards ? kBoardsLine : u"a coin";
        ServerPacket packet(0xD6);
        packet.u16(1).u32(serial).u16(0).u32(kNewRevision);
        packet.u32(fixture::kSamplePlainLineText).u16(uint16_t(text.size() * 2));
        for (char16_t unit : text)
            packet.u8(uint8_t(unit & 0xFF)).u8(uint8_t(unit >> 8));
        packet.u32(0);
        return packet.bytes();
    }

    mutable std::mutex m_lock;
    std::vector<Asked> m_asked;
    std::set<uint32_t> m_held;
    bool m_boardsGone = false;
    bool m_boardsAsked = false;
    bool m_answerAll = false;
    bool m_answered = false;
    size_t m_askedBeforeAnswer = 0;
};

class PropertyPacingSession final : public StageScenario {
public:
    PropertyPacingSession(test::StageWorld& stage, StageLog&, const HeldLists& lists)
        : StageScenario(stage)
        , m_lists(lists)
    {
    }

private:
    static ShopGump* sellWindow()
    {
        ShopGump* shop = findShopGump(test::kStageVendorSerial);
        return shop && shop->mode() == ShopGump::Mode::Sell ? shop : nullptr;
    }
    static std::u16string sellRow()
    {
        ShopGump* shop = sellWindow();
        HtmlView* row = shop ? shop->rowView(0) : nullptr;
        return row ? row->text() : std::u16string();
    }
    // The requests that came within the time the program waits for an
    // answer after the first: none of them a repeat of an unanswered one.
    static size_t askedInTime(const std::vector<HeldLists::Asked>& asked)
    {
        return size_t(std::count_if(asked.begin(), asked.end(),
            [&](const HeldLists::Asked& one) { return one.atMs - asked.front().atMs < kRequestTimeoutMs; }));
    }

    void addSteps() override
    {
        step("the entry's lists answered", nullptr, [this] { return settled(propertyCache().pending.empty()); });
        step(
            "the sell window", [this] { type("sell\r"); }, [this] { return settled(sellWindow() != nullptr); });
        step(
            "the boards' new revision, and the boards gone", [this] { type("gone\r"); },
            [this] {
                if (!settled(!findObjectBySerial(kBoards) && propertyCache().pending.empty()))
                    return false;
                say(std::string("the boards gone from the world; the sell window ")
                    + (sellWindow() && sellWindow()->findItem(kBoards) ? "lists them" : "lost them"));
                return true;
            });
        step(
            "twenty coins' new revisions", [this] { type("many\r"); },
            [this] {
                const std::vector<HeldLists::Asked> asked = m_lists.asked();
                if (!settled(asked.size() >= 15))
                    return false;
                say("asked before an answer: " + std::to_string(askedInTime(asked)));
                return true;
            });
        step(
            "one answer", [this] { type("one\r"); },
            [this] {
                size_t before = 0;
                const std::vector<HeldLists::Asked> asked = m_lists.asked();
                if (!settled(m_lists.answered(before) && asked.size() >= 16))
                    return false;
                say("asked after one answer: " + std::to_string(asked.size() - before)
                    + ", in time: " + std::to_string(askedInTime(asked)));
                return true;
            });
        step(
            "everything answered", [this] { type("all\r"); },
            [this] {
                bool coinsListed = true;
                for (uint32_t i = 0; i < kCoins; ++i)
                    coinsListed = coinsListed && propertyListEntryCount(kFirstCoin + i) > 0;
                if (!settled(coinsListed && propertyCache().pending.empty()))
                    return false;
                const bool boardsAsked = m_lists.boardsAsked();
                // The row shows a name with its words capitalised.
                std::u16string row = sellRow();
                std::transform(row.begin(), row.end(), row.begin(),
                    [](char16_t unit) { return unit >= u'A' && unit <= u'Z' ? char16_t(unit - u'A' + u'a') : unit; });
                say(std::string("the boards asked for: ") + (boardsAsked ? "yes" : "no") + "; their row shows "
                    + (row.find(kBoardsLine) != std::u16string::npos ? "their new list" : "no new list"));
                return true;
            });
        addQuitStep();
    }

    const HeldLists& m_lists;
};

[[noreturn]] void playPropertyPacing(const std::string& directory)
{
    auto held = std::make_unique<HeldLists>();
    const HeldLists& lists = *held;
    std::vector<std::unique_ptr<test::StagePart>> parts;
    parts.push_back(std::move(held));
    for (auto& part : test::stageParts())
        parts.push_back(std::move(part));
    test::StageWorld stage(std::move(parts));
    StageLog log;
    PropertyPacingSession session(stage, log, lists);
    test::TestShardConfig config = test::stageShardConfig();
    config.characterListFlags |= test::kStagePropertyListsFlag;
    // The servers answer between the same passes of the program however
    // loaded the machine, so that the held requests are answered long
    // before the program would give up waiting for them.
    app_test::playStageScenarioPumpedWithMessenger(directory, stage, log, session, config);
}

class HeadlessPropertyPacing : public app_test::HeadlessClientTest {
protected:
    HeadlessPropertyPacing()
        : HeadlessClientTest("600000")
    {
    }
};

TEST_F(HeadlessPropertyPacing, FifteenRequestsWaitForAnAnswerAndTheSellWindowKeepsAGoneItemsRequest)
{
    EXPECT_EXIT(playPropertyPacing(client.path()), ::testing::ExitedWithCode(0),
        "the boards gone from the world; the sell window lists them\n"
        "asked before an answer: 15\n"
        "asked after one answer: 1, in time: 16\n"
        "the boards asked for: yes; their row shows their new list\n$");
}

} // namespace
