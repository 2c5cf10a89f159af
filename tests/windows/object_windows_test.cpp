// The windows a mobile owns when it becomes hidden or is deleted. Every
// window the player can have of one (its paperdoll, profile, status bar,
// target bar, overhead text, name plate, a vendor's shop, a trade with it)
// is opened as the program opens it; then the server hides or deletes the
// mobile. The windows are found on the desktop by the object they name
// (their owner or owner serial), so a window family that names its object
// is covered by construction, and each opener's window must be among them.
// Each closes with the others but those that stay on purpose: on hiding,
// the status bar (as for a mobile out of view) and the trade (only the
// server's word ends it); on deletion, the status bar (it forgets the
// mobile and waits for it to come back).
#include "trade_windows_fixture.h"

#include "gump/gump_factory.h"
#include "protocol/protocol_handlers.h"
#include "support/world_packets.h"
#include "windows/overhead_text.h"
#include "windows/paperdoll_gump.h"
#include "windows/shop_gump.h"
#include "windows/status_window_services.h"
#include "windows/target_gump.h"
#include "windows/trade_gump.h"
#include "windows/world_view_gump.h"
#include "world/mobile.h"
#include "world/overhead_texts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

// The names are the file's own: the test programs are built in batches of
// files that share one unnamed namespace.
namespace {
namespace object_windows {

using fixture::ServerPacket;
using windows_test::kVendor;

constexpr uint32_t kOwnTradeBox = 0x40000630;
constexpr uint32_t kVendorTradeBox = 0x40000631;
constexpr int32_t kTradeLayer = 28;
constexpr uint8_t kHiddenFlag = 0x80;

class ObjectWindows : public windows_test::TradeWindows {
protected:
    ObjectWindows()
    {
        registerProtocolHandlers();
        registerTradeWindowHandlers();
        registerPaperdollHandlers();
        addVendor();
        addGood(windows_test::kFirstGood, windows_test::kStockBox, fixture::kSampleGoodsGraphics[0], 20, 5, "fish steak");
        equip(player()->serial, kOwnTradeBox, fixture::kSampleTradeBoxGraphic, kTradeLayer);
        equip(kVendor, kVendorTradeBox, fixture::kSampleTradeBoxGraphic, kTradeLayer);
        auto* view = new WorldViewGump(false);
        view->setVisible(true);
        takePackets();
    }
    ~ObjectWindows() override { showAllNames(false); }

public:
    using TradeWindows::dispatch;

    static Mobile* vendor() { return static_cast<Mobile*>(findObjectBySerial(kVendor)); }
    static CGump* topLevel(const char* typeName) { return findTopLevel(typeName); }

    StatusWindowServices statusServices;
};

struct Opener {
    const char* name;
    CGump* (*open)(ObjectWindows& desk);
};

const Opener kOpeners[] = {
    { "paperdoll gump",
        [](ObjectWindows& desk) -> CGump* {
            desk.dispatch(test::openPaperdollPacket(kVendor, "Vendor", 0));
            return findPaperdoll(*ObjectWindows::vendor());
        } },
    { "profile gump",
        [](ObjectWindows& desk) -> CGump* {
            desk.dispatch(
                ServerPacket(0xB8).u32(kVendor).text("Vendor", 7).unicode(u"Titled").unicode(u"A profile.").bytes());
            return desk.topLevel("profile gump");
        } },
    { "status gump",
        [](ObjectWindows&) {
            return gumpOpenByKind(ObjectWindows::vendor(), gump_kind::kStatusBar, nullptr, false, true);
        } },
    { "target gump", [](ObjectWindows&) -> CGump* { return TargetGump::showLastTarget(*ObjectWindows::vendor()); } },
    { "bark gump",
        [](ObjectWindows&) -> CGump* {
            showOverheadText(*ObjectWindows::vendor(), "Hail", 946, 3, 0, false);
            return newestText(ObjectWindows::vendor());
        } },
    { "name plate",
        [](ObjectWindows&) -> CGump* {
            showAllNames(true);
            return allNamesFind(kVendor);
        } },
    { "shop gump",
        [](ObjectWindows& desk) -> CGump* {
            desk.dispatch(ServerPacket(0x74).u32(windows_test::kStockBox).u8(1).u32(5).u8(11).text("fish steak", 11).bytes());
            desk.dispatch(ServerPacket(0x24, ServerPacket::Length::Fixed).u32(kVendor).u16(0x30).bytes());
            return findShopGump(kVendor);
        } },
    { "trade gump",
        [](ObjectWindows& desk) -> CGump* {
            const std::string name = "Vendor";
            desk.dispatch(ServerPacket(0x6F)
                              .u8(0)
                              .u32(kVendor)
                              .u32(kOwnTradeBox)
                              .u32(kVendorTradeBox)
                              .u8(1)
                              .bytes(std::vector<uint8_t>(name.begin(), name.end()))
                              .fill(30 - name.size(), 0)
                              .bytes());
            return tradeGumpWith(kVendor);
        } },
};

// The windows on the desktop that name the mobile as theirs.
std::vector<CGump*> windowsNaming(uint32_t serial, const void* object)
{
    std::vector<CGump*> found;
    for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next()) {
        if (gump->ownerSerial() == serial || (object && (gump->owner() == object || gump->overheadOwner() == object)))
            found.push_back(gump);
    }
    return found;
}

struct Change {
    const char* name;
    void (*apply)(ObjectWindows& desk);
    // The windows that stay, by their kind.
    std::set<GumpKind> stay;
};

const Change kChanges[] = {
    // The flags come with the mobile's next step, which its frames take.
    { "Hidden",
        [](ObjectWindows& desk) {
            Mobile* mobile = ObjectWindows::vendor();
            desk.dispatch(test::mobileMovingPacket(
                kVendor, mobile->graphic, uint16_t(mobile->x), uint16_t(mobile->y), 0, 0, 0, kHiddenFlag, 1));
            for (int32_t frame = 0; frame < 20; ++frame)
                mobileFrameStep(*mobile);
        },
        { GumpKind::StatusGump, GumpKind::Trade } },
    // Gone from the world (out of range, or for good): the profile and the
    // status bar keep what they showed of him.
    { "Deleted", [](ObjectWindows& desk) { desk.dispatch(test::deleteObjectPacket(kVendor)); },
        { GumpKind::StatusGump, GumpKind::Profile } },
};

bool stays(const Change& change, CGump& window)
{
    return std::any_of(change.stay.begin(), change.stay.end(), [&](GumpKind kind) { return window.is(kind); });
}

class EachChange : public ObjectWindows, public testing::WithParamInterface<Change> { };

TEST_P(EachChange, ClosesEveryWindowOfTheMobileButThoseThatStay)
{
    const Change& change = GetParam();
    std::vector<std::pair<std::string, GumpHandle>> opened;
    for (const Opener& opener : kOpeners) {
        CGump* window = opener.open(*this);
        ASSERT_NE(window, nullptr) << opener.name;
        opened.emplace_back(opener.name, GumpHandle(window));
    }
    const std::vector<CGump*> named = windowsNaming(kVendor, vendor());
    for (const auto& [name, handle] : opened) {
        ASSERT_TRUE(handle) << name << " closed by another window's opening";
        EXPECT_TRUE(std::find(named.begin(), named.end(), handle.get()) != named.end())
            << "the " << name << " does not name its mobile: the desktop cannot tell it is his";
    }
    change.apply(*this);
    if (std::string(change.name) == "Hidden") {
        ASSERT_TRUE(vendor()->flags & kHiddenFlag) << "the mobile is hidden";
    }
    for (const auto& [name, handle] : opened) {
        if (CGump* window = handle.get()) {
            EXPECT_TRUE(stays(change, *window)) << "the " << name << " stays open";
        }
    }
    for (CGump* window : windowsNaming(kVendor, nullptr)) {
        EXPECT_TRUE(stays(change, *window)) << "the " << window->typeName() << " stays open";
    }
}

INSTANTIATE_TEST_SUITE_P(Mobile, EachChange, testing::ValuesIn(kChanges),
    [](const testing::TestParamInfo<Change>& row) { return std::string(row.param.name); });

} // namespace object_windows
} // namespace
