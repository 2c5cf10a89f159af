// The trade windows' container views listen beside every other family's:
// each world notice about containers reaches them all, whichever family was
// installed first, and the trade windows stop listening when they go.

#include "windows/windows_test_support.h"

#include "fixtures/sample_window_art.h"
#include "windows/trade_window_services.h"
#include "world/container_item.h"
#include "world/world_services.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records each notice by name in the order it arrives, so the test can see which ContainerViews
// calls reached this listener.
class RecordingContainerViews final : public ContainerViews {
public:
    void itemEntered(ContainerItem&, Item&) override { calls.push_back("entered"); }
    void itemLeft(Item&, Item&) override { calls.push_back("left"); }
    void containerDestroyed(ContainerItem&) override { calls.push_back("destroyed"); }
    void contentsArrived(ContainerItem&) override { calls.push_back("arrived"); }
    std::vector<std::string> calls;
};

class TradeServices : public windows_test::WindowDesktop { };

TEST_F(TradeServices, ListenBesideTheViewsOfTheOtherFamilies)
{
    RecordingContainerViews other;
    // This listener is installed before TradeWindowServices, so the trade windows join second and
    // the notices must still reach this one.
    ScopedListener<ContainerViews> listening { other };
    const size_t listeners = listenersOf<ContainerViews>().size();
    {
        TradeWindowServices trade;
        EXPECT_EQ(listenersOf<ContainerViews>().size(), listeners + 1);
        ContainerItem* pack = playerBackpack();
        Item* coin = addToContainer(0x40000777, fixture::kSampleCoinGraphic, 10, 10, pack->serial, 3);
        ASSERT_NE(coin, nullptr);
        // Cleared so that notices raised while the coin was being added are not counted; only the
        // four direct calls below are.
        other.calls.clear();
        // Each call on the world's ContainerViews must reach every listener, and `other` must
        // receive all four in order.
        ContainerViews& views = worldService<ContainerViews>();
        views.itemEntered(*pack, *coin);
        views.itemLeft(*pack, *coin);
        views.contentsArrived(*pack);
        views.containerDestroyed(*pack);
    }
    EXPECT_EQ(other.calls, (std::vector<std::string> { "entered", "left", "arrived", "destroyed" }));
    // Leaving the block destroys the trade services, which must take their listener away again.
    EXPECT_EQ(listenersOf<ContainerViews>().size(), listeners) << "the trade windows stop listening when they go";
}

} // namespace
