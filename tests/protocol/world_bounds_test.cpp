// The bounds of depth and density as a server's packets meet them, through
// the dispatcher: containers nest at most kMaxContainerDepth deep (an item
// the server puts deeper is dropped, and so is a container it equips with
// items that would then lie deeper); a deep tree is destroyed level after
// level, never one destruction inside another; a tile holds at most
// kMaxObjectsPerTile objects and kMaxMobilesPerTile mobiles, and the world
// kMaxWorldObjects objects and kMaxMobiles mobiles. What is dropped is named
// in a runtime debug line.

#include "world/container_item.h"
#include "world/world_services.h"
#include "support/world_packets.h"
#include "world_packet_fixture.h"

#include <string>
#include <vector>

namespace {

using test::kBackpackGraphic;
using test::kCentreX;
using test::kCentreY;
using Bytes = std::vector<uint8_t>;

constexpr uint16_t kPileGraphic = test::kCoinGraphic;
constexpr uint16_t kPersonBody = test::kHumanBody;
constexpr uint32_t kNestBase = 0x40100000;
constexpr uint32_t kPileBase = 0x40200000;
constexpr uint32_t kCrowdBase = 0x00300000;
constexpr uint32_t kWearerSerial = 0x00000C01;

class WorldBounds : public test::WorldPacketTest {
protected:
    void SetUp() override
    {
        WorldPacketTest::SetUp();
        configValues().runtimeDebugMessages = true;
    }
    void TearDown() override
    {
        configValues().runtimeDebugMessages = false;
        WorldPacketTest::TearDown();
    }

    // Through the dispatcher without the whole check after each packet,
    // for bursts of thousands; the test checks once at its end.
    void send(const Bytes& packet) { dispatchGamePacket(*connection, packet.data()); }

    // A container on the ground beside the player, then `levels` more, each
    // inside the one before: serials base, base + 1, ...
    void sendChain(uint32_t base, int32_t levels)
    {
        send(test::worldItemPacket(base, kBackpackGraphic, 1, kCentreX + 1, kCentreY, 0, 0));
        for (int32_t level = 1; level <= levels; ++level)
            send(test::containerItemPacket(
                base + uint32_t(level) - 1, { base + uint32_t(level), kBackpackGraphic, 1, 30, 40 }, 0));
    }

    // How many debug lines say that an object was dropped for `why`.
    int32_t dropped(const std::string& why) const
    {
        int32_t count = 0;
        for (const auto& line : state.messages.lines)
            count += line.text.find(" dropped: " + why) != std::string::npos ? 1 : 0;
        return count;
    }
};

// 0x25 into a chain: the item at the deepest level the bound allows is made,
// and every one deeper is dropped.
TEST_F(WorldBounds, ContainersNestNoDeeperThanTheBound)
{
    sendChain(kNestBase, kMaxContainerDepth + 4);
    EXPECT_EQ(checkWorldInvariants(), "");
    const Item* deepest = findItemBySerial(kNestBase + kMaxContainerDepth);
    ASSERT_NE(deepest, nullptr);
    EXPECT_EQ(deepest->depth(), kMaxContainerDepth);
    EXPECT_EQ(findItemBySerial(kNestBase)->heldDepth(), kMaxContainerDepth);
    for (uint32_t past = 1; past <= 4; ++past)
        EXPECT_EQ(findItemBySerial(kNestBase + kMaxContainerDepth + past), nullptr) << past;
    EXPECT_EQ(dropped("its container lies too deep"), 1) << "the later ones name a container that is not there";
}

// A container the server equips carries what it holds: with the deepest of
// it one level past the bound on the wearer, the container is dropped, and
// one level less is worn.
struct EquippedChain {
    const char* name;
    int32_t levelsInside;
    bool worn;
};

class EquippedChains : public WorldBounds, public testing::WithParamInterface<EquippedChain> { };

TEST_P(EquippedChains, AreWornOnlyWhenWhatTheyHoldStaysWithinTheBound)
{
    const EquippedChain& row = GetParam();
    dispatch(test::mobileIncomingPacket(kWearerSerial, kPersonBody, kCentreX - 1, kCentreY, 0, 0, 1, {}));
    sendChain(kNestBase, row.levelsInside);
    ASSERT_EQ(findItemBySerial(kNestBase)->heldDepth(), row.levelsInside);
    dispatch(test::wornItemPacket(kNestBase, kBackpackGraphic, Mobile::kBackpackLayer, kWearerSerial, 0));
    const auto* wearer = static_cast<Mobile*>(findItemBySerial(kWearerSerial));
    const Item* bag = findItemBySerial(kNestBase);
    if (row.worn) {
        ASSERT_NE(bag, nullptr);
        EXPECT_EQ(wearer->layerItem(Mobile::kBackpackLayer), bag);
        EXPECT_EQ(wearer->heldDepth(), row.levelsInside + 1);
        EXPECT_EQ(findItemBySerial(kNestBase + uint32_t(row.levelsInside))->depth(), kMaxContainerDepth);
        EXPECT_EQ(dropped("what it holds would lie too deep"), 0);
    } else {
        EXPECT_EQ(bag, nullptr);
        EXPECT_EQ(findItemBySerial(kNestBase + uint32_t(row.levelsInside)), nullptr) << "its contents went with it";
        EXPECT_EQ(wearer->layerItem(Mobile::kBackpackLayer), nullptr);
        EXPECT_EQ(wearer->heldDepth(), 0);
        EXPECT_EQ(dropped("what it holds would lie too deep"), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, EquippedChains,
    testing::Values(EquippedChain { "DeepestAtTheBound", kMaxContainerDepth - 1, true },
        EquippedChain { "DeepestPastTheBound", kMaxContainerDepth, false }),
    [](const testing::TestParamInfo<EquippedChain>& row) { return std::string(row.param.name); });

// Records, for each level of a chain, whether the level holding it was still
// being destroyed when it went: destruction one call inside another.
class LevelWatch final : public ObjectViews {
public:
    explicit LevelWatch(uint32_t base, int32_t levels)
        : m_base(base)
    {
        for (int32_t level = 0; level <= levels; ++level)
            m_levels.push_back(findItemBySerial(base + uint32_t(level)));
    }
    void objectDestroyed(Item& item) override
    {
        const uint32_t level = item.serial - m_base;
        if (level == 0 || level >= m_levels.size() || m_levels[level] != &item)
            return;
        ++destroyed;
        if (isValidWorldObject(m_levels[level - 1]))
            ++insideTheLevelAbove;
    }
    int32_t destroyed = 0;
    int32_t insideTheLevelAbove = 0;

private:
    uint32_t m_base;
    std::vector<Item*> m_levels;
};

// The deletion of the outermost container of a chain as deep as the bound:
// every level goes, each once the level holding it is gone (but the first,
// which goes from the loop the outermost's destruction runs), so the stack
// never grows with the depth.
TEST_F(WorldBounds, ADeletedChainGoesLevelAfterLevel)
{
    sendChain(kNestBase, kMaxContainerDepth);
    LevelWatch watch(kNestBase, kMaxContainerDepth);
    ScopedListener<ObjectViews> listening(watch);
    dispatch(test::deleteObjectPacket(kNestBase));
    EXPECT_EQ(watch.destroyed, kMaxContainerDepth);
    EXPECT_LE(watch.insideTheLevelAbove, 1);
    for (int32_t level = 0; level <= kMaxContainerDepth; ++level)
        EXPECT_EQ(findItemBySerial(kNestBase + uint32_t(level)), nullptr) << level;
}

// A mobile's death takes what it wears and carries: a chain in its backpack
// goes from the same loop.
TEST_F(WorldBounds, ADeletedMobileTakesAChainItCarriesLevelAfterLevel)
{
    dispatch(test::mobileIncomingPacket(kWearerSerial, kPersonBody, kCentreX - 1, kCentreY, 0, 0, 1,
        { { kNestBase, kBackpackGraphic, uint8_t(Mobile::kBackpackLayer), 0 } }));
    for (int32_t level = 1; level < kMaxContainerDepth; ++level)
        send(test::containerItemPacket(
            kNestBase + uint32_t(level) - 1, { kNestBase + uint32_t(level), kBackpackGraphic, 1, 30, 40 }, 0));
    ASSERT_EQ(findItemBySerial(kNestBase + kMaxContainerDepth - 1)->depth(), kMaxContainerDepth);
    LevelWatch watch(kNestBase, kMaxContainerDepth - 1);
    ScopedListener<ObjectViews> listening(watch);
    dispatch(test::deleteObjectPacket(kWearerSerial));
    EXPECT_EQ(watch.destroyed, kMaxContainerDepth - 1);
    EXPECT_EQ(watch.insideTheLevelAbove, 0);
    EXPECT_EQ(findItemBySerial(kNestBase), nullptr);
}

// Items on one tile: past the bound a new one is dropped, as is one the
// server moves there from another tile; one already there stays when sent
// again, and a mobile still steps onto the pile.
TEST_F(WorldBounds, ATileHoldsNoMoreObjectsThanTheBound)
{
    const uint16_t x = kCentreX + 2;
    const uint16_t y = kCentreY + 2;
    ASSERT_EQ(worldCellGrid().itemCount(WorldCellGrid::cellIndex(x, y)), 0);
    const int32_t room = kMaxObjectsPerTile;
    for (int32_t i = 0; i < room + 5; ++i)
        send(test::worldItemPacket(kPileBase + uint32_t(i), kPileGraphic, 1, x, y, int8_t(i % 10), 0));
    EXPECT_EQ(checkWorldInvariants(), "");
    EXPECT_EQ(worldCellGrid().itemCount(WorldCellGrid::cellIndex(x, y)), kMaxObjectsPerTile);
    EXPECT_NE(findItemBySerial(kPileBase + uint32_t(room) - 1), nullptr);
    EXPECT_EQ(findItemBySerial(kPileBase + uint32_t(room)), nullptr);
    EXPECT_EQ(dropped("its tile is full"), 5);

    dispatch(test::worldItemPacket(kPileBase, kPileGraphic, 7, x, y, 3, 0));
    ASSERT_NE(findItemBySerial(kPileBase), nullptr) << "one already there stays";
    EXPECT_EQ(findItemBySerial(kPileBase)->amount, 7);

    const uint32_t mover = kPileBase + 0x1000;
    dispatch(test::worldItemPacket(mover, kPileGraphic, 1, x + 1, y, 0, 0));
    dispatch(test::worldItemPacket(mover, kPileGraphic, 1, x, y, 0, 0));
    EXPECT_EQ(findItemBySerial(mover), nullptr) << "moved onto the full tile, it is dropped";
    EXPECT_EQ(dropped("its tile is full"), 6);

    dispatch(test::mobileIncomingPacket(kWearerSerial, kPersonBody, x + 1, y, 0, 0, 1, {}));
    dispatch(test::mobileMovingPacket(kWearerSerial, kPersonBody, x, y, 0, 6, 1));
    EXPECT_NE(findItemBySerial(kWearerSerial), nullptr) << "a mobile steps onto a pile";
}

// Mobiles on one tile: past the bound a new one is dropped, and so is one
// the server moves there.
TEST_F(WorldBounds, ATileHoldsNoMoreMobilesThanTheBound)
{
    const uint16_t x = kCentreX - 3;
    const uint16_t y = kCentreY + 1;
    for (int32_t i = 0; i < kMaxMobilesPerTile + 3; ++i)
        send(test::mobileIncomingPacket(kCrowdBase + uint32_t(i), kPersonBody, x, y, 0, 0, 1, {}));
    EXPECT_EQ(checkWorldInvariants(), "");
    EXPECT_EQ(worldCellGrid().mobileCount(WorldCellGrid::cellIndex(x, y)), kMaxMobilesPerTile);
    EXPECT_NE(findItemBySerial(kCrowdBase + kMaxMobilesPerTile - 1), nullptr);
    EXPECT_EQ(findItemBySerial(kCrowdBase + kMaxMobilesPerTile), nullptr);
    EXPECT_EQ(dropped("its tile holds the most mobiles it may"), 3);

    dispatch(test::mobileIncomingPacket(kWearerSerial, kPersonBody, x, y + 1, 0, 0, 1, {}));
    dispatch(test::mobileMovingPacket(kWearerSerial, kPersonBody, x, y, 0, 0, 1));
    EXPECT_EQ(findItemBySerial(kWearerSerial), nullptr) << "moved onto the crowded tile, it is dropped";
    EXPECT_EQ(dropped("its tile holds the most mobiles it may"), 4);
}

// The world full of items, each tile within its bound: a new item is
// dropped whichever packet makes it (on the ground, in a container, worn),
// and a deletion makes room for one.
TEST_F(WorldBounds, TheWorldHoldsNoMoreObjectsThanTheBound)
{
    dispatch(test::worldItemPacket(kNestBase, kBackpackGraphic, 1, kCentreX + 1, kCentreY, 0, 0));
    dispatch(test::mobileIncomingPacket(kWearerSerial, kPersonBody, kCentreX - 1, kCentreY, 0, 0, 1, {}));
    const int32_t room = kMaxWorldObjects - int32_t(itemList().size());
    constexpr int32_t kSide = 31;
    for (int32_t i = 0; i < room + 3; ++i) {
        const uint16_t x = uint16_t(kCentreX - kSide / 2 + i % kSide);
        const uint16_t y = uint16_t(kCentreY - kSide / 2 + (i / kSide) % kSide);
        send(test::worldItemPacket(kPileBase + uint32_t(i), kPileGraphic, 1, x, y, int8_t(i % 20), 0));
    }
    EXPECT_EQ(itemList().size(), size_t(kMaxWorldObjects));
    EXPECT_EQ(findItemBySerial(kPileBase + uint32_t(room)), nullptr);
    dispatch(test::containerItemPacket(kNestBase, { kNestBase + 1, kPileGraphic, 1, 30, 40 }, 0));
    dispatch(test::wornItemPacket(kNestBase + 2, test::kPlainGraphic, 5, kWearerSerial, 0));
    dispatch(test::mobileIncomingPacket(kCrowdBase, kPersonBody, kCentreX - 2, kCentreY, 0, 0, 1, {}));
    EXPECT_EQ(findItemBySerial(kNestBase + 1), nullptr);
    EXPECT_EQ(findItemBySerial(kNestBase + 2), nullptr);
    EXPECT_EQ(findItemBySerial(kCrowdBase), nullptr);
    EXPECT_EQ(dropped("the world is full"), 6);

    dispatch(test::deleteObjectPacket(kPileBase));
    dispatch(test::containerItemPacket(kNestBase, { kNestBase + 1, kPileGraphic, 1, 30, 40 }, 0));
    EXPECT_NE(findItemBySerial(kNestBase + 1), nullptr) << "a deletion made room";
}

// Mobiles spread over the tiles, each within its bound: past the world's
// bound of mobiles a new one is dropped, while items still come.
TEST_F(WorldBounds, TheWorldHoldsNoMoreMobilesThanTheBound)
{
    const int32_t room = kMaxMobiles - int32_t(mobileList().size());
    constexpr int32_t kSide = 31;
    for (int32_t i = 0; i < room + 2; ++i) {
        const uint16_t x = uint16_t(kCentreX - kSide / 2 + i % kSide);
        const uint16_t y = uint16_t(kCentreY - kSide / 2 + (i / kSide) % kSide);
        send(test::mobileIncomingPacket(kCrowdBase + uint32_t(i), kPersonBody, x, y, 0, 0, 1, {}));
    }
    EXPECT_EQ(mobileList().size(), size_t(kMaxMobiles));
    EXPECT_EQ(findItemBySerial(kCrowdBase + uint32_t(room)), nullptr);
    EXPECT_EQ(dropped("the world holds the most mobiles it may"), 2);
    dispatch(test::worldItemPacket(kPileBase, kPileGraphic, 1, kCentreX + 1, kCentreY, 0, 0));
    EXPECT_NE(findItemBySerial(kPileBase), nullptr);
}

} // namespace
