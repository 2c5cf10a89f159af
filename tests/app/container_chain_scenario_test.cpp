// Chains of containers in the running program against the test server's
// stage. At the word "chain" the server puts a container on the ground and
// four times as many as may stand open inside it, each in the one before,
// then opens each in turn from the outermost: every window holds the next
// container, and the windows still stay within their bound. At "deep" it
// builds a chain thirty thousand containers deep, which ends where
// containers stop nesting; at "drop" it deletes the chain's outermost
// container, and the whole chain goes (one destruction inside another per
// level overflowed the stack of the sanitized client).

#include "fixtures/facet_writer.h"
#include "gump/gump_manager.h"
#include "support/stage_cue.h"
#include "windows/container_gump.h"
#include "world/item.h"
#include "world/object_manager.h"

#include "headless_client_fixture.h"
#include "stage_scenario.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using app_test::StageLog;
using app_test::StageScenario;

constexpr uint32_t kOpenedChain = 0x40500000;
constexpr uint32_t kOpenedLevels = 4 * ContainerGump::kMaxOpen;
constexpr uint32_t kDeepChain = 0x40600000;
constexpr uint32_t kDeepLevels = 30000;
// Sent after the deep chain: once it is in the world, so is everything
// before it.
constexpr uint32_t kAfterTheChain = 0x40700000;
constexpr uint16_t kBackpack = 0x0E75;
constexpr uint16_t kContainerArt = 0x3C;

// A container beside the player and `levels` more, each inside the one
// before.
std::vector<test::WirePacket> chainPackets(uint32_t base, uint32_t levels, uint16_t x)
{
    std::vector<test::WirePacket> out { test::worldItemPacket(
        base, kBackpack, 1, x, uint16_t(fixture::kSampleCentreY + 2), 0, 0) };
    for (uint32_t level = 1; level <= levels; ++level)
        out.push_back(test::containerItemPacket(base + level - 1, { base + level, kBackpack, 1, 40, 50 }, 0));
    return out;
}

int32_t containerWindows()
{
    int32_t count = 0;
    for (CGump* gump = gumpListHead(); gump; gump = gump->next())
        count += gump->is(GumpKind::ContainerGump) ? 1 : 0;
    return count;
}

class ContainerChainSession final : public StageScenario {
public:
    ContainerChainSession(test::StageWorld& stage, StageLog&)
        : StageScenario(stage)
    {
    }

private:
    void addSteps() override
    {
        step("a chain is opened in turn", [this] { type("chain\r"); },
            [this] {
                // The last openers name containers past the nesting bound:
                // the count is read once the windows stop changing.
                const int32_t windows = containerWindows();
                const bool steady = windows > 0 && windows == m_windows;
                m_windows = windows;
                if (!findItemBySerial(kOpenedChain) || !settled(steady))
                    return false;
                say(containerWindows() <= ContainerGump::kMaxOpen ? "the container windows stay within their bound"
                                                                  : "the container windows pass their bound");
                return true;
            });
        step("a deep chain is built", [this] { type("deep\r"); },
            [] {
                if (!findItemBySerial(kAfterTheChain))
                    return false;
                uint32_t level = 0;
                while (findItemBySerial(kDeepChain + level + 1))
                    ++level;
                say("the chain ends " + std::to_string(findItemBySerial(kDeepChain + level)->depth()) + " deep");
                return true;
            });
        step("its outermost container is deleted", [this] { type("drop\r"); },
            [] {
                if (findItemBySerial(kDeepChain))
                    return false;
                say(findItemBySerial(kDeepChain + 1) ? "the chain stays" : "the whole chain is gone");
                return true;
            });
        addQuitStep();
    }

    int32_t m_windows = -1;
};

[[noreturn]] void playContainerChains(const std::string& directory)
{
    auto parts = test::stagePartsWithCue(u"chain", [](test::StageWorld&) {
        std::vector<test::WirePacket> out
            = chainPackets(kOpenedChain, kOpenedLevels, uint16_t(fixture::kSampleCentreX + 2));
        for (uint32_t level = 0; level <= kOpenedLevels; ++level)
            out.push_back(test::openContainerPacket(kOpenedChain + level, kContainerArt));
        return out;
    });
    parts.push_back(std::make_unique<test::StageCue>(u"deep", [](test::StageWorld&) {
        std::vector<test::WirePacket> out
            = chainPackets(kDeepChain, kDeepLevels, uint16_t(fixture::kSampleCentreX - 2));
        out.push_back(test::worldItemPacket(kAfterTheChain, kBackpack, 1, uint16_t(fixture::kSampleCentreX - 1),
            uint16_t(fixture::kSampleCentreY + 2), 0, 0));
        return out;
    }));
    parts.push_back(std::make_unique<test::StageCue>(
        u"drop", [](test::StageWorld&) { return std::vector<test::WirePacket> { test::deleteObjectPacket(kDeepChain) }; }));
    test::StageWorld stage(std::move(parts));
    StageLog log;
    ContainerChainSession session(stage, log);
    app_test::playStageScenario(directory, stage, log, session);
}

class HeadlessContainerChains : public app_test::HeadlessClientTest {
protected:
    HeadlessContainerChains()
        : HeadlessClientTest("600000")
    {
    }
};

TEST_F(HeadlessContainerChains, OpenDeepAndDeletedChainsStayWithinTheBounds)
{
    EXPECT_EXIT(playContainerChains(client.path()), ::testing::ExitedWithCode(0),
        "the container windows stay within their bound\n"
        "the chain ends " + std::to_string(kMaxContainerDepth) + " deep\n"
        "the whole chain is gone\n$");
}

} // namespace
