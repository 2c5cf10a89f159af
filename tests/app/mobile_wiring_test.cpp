// The mobile animation stepping in the running program: installed at
// start-up (its pace in the running program is the game pace scenario's).
// And the highlight sources of the mobile drawing: the target cursor, and
// the combatant and the marked serials as the server's packets announce
// them through the dispatcher.
#include "protocol/world_packet_fixture.h"

#include "app/mobile_wiring.h"
#include "data/targeting.h"
#include "world/mobile_animation.h"
#include "world/mobile_services.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Each test starts with no animator installed: the constructor swaps in nullptr and keeps whatever
// was there, and the destructor puts that back, so the start-up call below is the only thing that
// can install one and nothing leaks into later tests.
class MobileWiring : public testing::Test {
protected:
    MobileWiring() { m_previous = installWorldService<MobileAnimator>(nullptr); }
    ~MobileWiring() override { installWorldService(m_previous); }

private:
    MobileAnimator* m_previous = nullptr;
};

TEST_F(MobileWiring, StartUpInstallsTheAnimatingMobiles)
{
    startMobileAnimation();
    // Compared by address, so the service must be the very object animatingMobiles() returns, not
    // a copy of it.
    EXPECT_EQ(&worldService<MobileAnimator>(), &animatingMobiles());
}

// Two mobiles, so a check can tell that a mark or a combatant belongs to one serial and not to
// every mobile.
constexpr uint32_t kOther = 0x00000B01;
constexpr uint32_t kStranger = 0x00000B02;

// What the server or the player does, and what the mobile drawing then hears.
class HighlightSources;

// One row of the suite: happen acts through the fixture (packets or the target cursor), then check
// reads whichever highlights service is installed at that point.
struct HighlightCase {
    std::string name;
    std::function<void(HighlightSources&)> happen;
    std::function<void(MobileHighlights&)> check;
};

std::string caseName(const testing::TestParamInfo<HighlightCase>& info) { return info.param.name; }
// gtest prints the row by its name in failure messages; without this it would dump the row's raw
// bytes.
void PrintTo(const HighlightCase& row, std::ostream* out) { *out << row.name; }

class HighlightSources : public test::WorldPacketTest, public testing::WithParamInterface<HighlightCase> {
protected:
    // The order matters: the base fixture sets up the world and dispatcher first, the previous
    // highlights service is saved before installMobileHighlights() replaces it, and only then are
    // the two mobiles placed, two cells east and west of the centre.
    void SetUp() override
    {
        test::WorldPacketTest::SetUp();
        m_previous = installedWorldService<MobileHighlights>();
        installMobileHighlights();
        addMobile(kOther, test::kCentreX + 2, test::kCentreY);
        addMobile(kStranger, test::kCentreX - 2, test::kCentreY);
    }
    void TearDown() override
    {
        // A combatant packet with serial 0 and endTargeting() clear what a row may have left
        // behind, before the saved service goes back and the base fixture is torn down last.
        dispatch(test::fixedPacket(0xAA).u32(0).bytes());
        endTargeting();
        installWorldService<MobileHighlights>(m_previous);
        test::WorldPacketTest::TearDown();
    }

public:
    // Public so that the free helpers combatant() and mark() can reach the fixture's dispatch().
    void send(const std::vector<uint8_t>& bytes) { dispatch(bytes); }

private:
    MobileHighlights* m_previous = nullptr;
};

class MobileHighlightsWiring : public HighlightSources { };

TEST_P(MobileHighlightsWiring, TheDrawingHearsTheSession)
{
    GetParam().happen(*this);
    GetParam().check(worldService<MobileHighlights>());
}

// Packet 0xAA carries only a 32-bit serial; serial 0 clears the combatant, as CombatantCleared
// expects.
void combatant(HighlightSources& sources, uint32_t serial)
{
    sources.send(test::fixedPacket(0xAA).u32(serial).bytes());
}

// Packet 0xC4 carries a serial and a one-byte flag; the rows below send 1 to mark and 0 to unmark.
void mark(HighlightSources& sources, uint32_t serial, uint8_t flag)
{
    sources.send(test::fixedPacket(0xC4).u32(serial).u8(flag).bytes());
}

INSTANTIATE_TEST_SUITE_P(Sources, MobileHighlightsWiring,
    testing::Values(HighlightCase { "NothingAnnounced", [](HighlightSources&) {},
                        [](MobileHighlights& highlights) {
                            EXPECT_FALSE(highlights.isTargetCursorUp());
                            EXPECT_EQ(highlights.combatantSerial(), 0u);
                            EXPECT_FALSE(highlights.isMarkedSerial(kOther));
                            EXPECT_EQ(highlights.gmCustomerSerial(), 0u) << "no GM tools hold a customer";
                        } },
        HighlightCase { "TargetCursorUp", [](HighlightSources&) { beginTargeting(); },
            [](MobileHighlights& highlights) { EXPECT_TRUE(highlights.isTargetCursorUp()); } },
        HighlightCase { "TargetCursorDownAgain",
            [](HighlightSources&) {
                beginTargeting();
                endTargeting();
            },
            [](MobileHighlights& highlights) { EXPECT_FALSE(highlights.isTargetCursorUp()); } },
        HighlightCase { "CombatantAnnounced", [](HighlightSources& sources) { combatant(sources, kOther); },
            [](MobileHighlights& highlights) { EXPECT_EQ(highlights.combatantSerial(), kOther); } },
        HighlightCase { "CombatantCleared",
            [](HighlightSources& sources) {
                combatant(sources, kOther);
                combatant(sources, 0);
            },
            [](MobileHighlights& highlights) { EXPECT_EQ(highlights.combatantSerial(), 0u); } },
        HighlightCase { "Marked", [](HighlightSources& sources) { mark(sources, kOther, 1); },
            [](MobileHighlights& highlights) {
                EXPECT_TRUE(highlights.isMarkedSerial(kOther));
                EXPECT_FALSE(highlights.isMarkedSerial(kStranger));
            } },
        HighlightCase { "Unmarked",
            [](HighlightSources& sources) {
                // Both are marked and then only kOther is unmarked: unmarking must leave other
                // serials marked.
                mark(sources, kOther, 1);
                mark(sources, kStranger, 1);
                mark(sources, kOther, 0);
            },
            [](MobileHighlights& highlights) {
                EXPECT_FALSE(highlights.isMarkedSerial(kOther));
                EXPECT_TRUE(highlights.isMarkedSerial(kStranger));
            } },
        HighlightCase { "AllUnmarked",
            [](HighlightSources& sources) {
                mark(sources, kOther, 1);
                // An unmark sent for serial 0xFFFFFFFF; the row expects it to take the mark off
                // kOther too, though kOther was never named.
                mark(sources, 0xFFFFFFFF, 0);
            },
            [](MobileHighlights& highlights) { EXPECT_FALSE(highlights.isMarkedSerial(kOther)); } }),
    caseName);

} // namespace
