// The server's open-window packet names a window kind of its choosing: each
// kind of the factory's table, and a container's art and an unknown number
// beside them, over both of the packet's roads (no owner, and a container
// the server named), three times over. A kind the table keeps from the
// server opens nothing and leaves the keyboard and the pointer where they
// were; one it lets the server open opens one window at most, however
// often it comes.

#include "windows/trade_windows_fixture.h"

#include "gump/gump_factory.h"
#include "gump/gump_manager.h"
#include "gump/gump_services.h"
#include "protocol/protocol_handlers.h"
#include "support/window_placement.h"
#include "support/world_packets.h"
#include "windows/radar_gump.h"
#include "windows/spell_window_services.h"
#include "windows/status_window_services.h"
#include "windows/text_window_services.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <utility>
#include <string>
#include <vector>

namespace {
namespace server_opened_kinds {

constexpr uint32_t kNoOwner = 0xFFFFFFFF;
constexpr uint32_t kChest = 0x40000C01;
constexpr uint16_t kChestGraphic = 0x0E75;
constexpr int32_t kChestArt = 60;

struct KindRow {
    std::string name;
    int32_t kind;
    bool withoutOwner;
    bool forOwner;
    // A container's art: the named container opens its window.
    bool containerArt;
};

// Every row of the factory's table, then a container's art and a number
// the factory knows nothing of.
std::vector<KindRow> kindRows()
{
    std::vector<KindRow> rows;
    for (const NamedGumpKind& named : kNamedGumpKinds)
        rows.push_back({ named.name, named.kind, named.serverOpensWithoutOwner, named.serverOpensForOwner, false });
    rows.push_back({ "ContainerArt", kChestArt, false, true, true });
    rows.push_back({ "UnknownNumber", 4321, false, true, false });
    return rows;
}

int32_t windowCount()
{
    int32_t count = 0;
    for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next())
        ++count;
    return count;
}

class ServerOpenedDesk : public windows_test::TradeWindows {
protected:
    ServerOpenedDesk()
    {
        registerProtocolHandlers();
        installRadarServices();
        addItem(kChest, kChestGraphic, player()->x + 1, player()->y);
        pointAt(600, 400);
    }
    ~ServerOpenedDesk() override
    {
        while (CGump* gump = gumpListHead())
            closeGump(gump);
        uninstallRadarServices();
    }

    // The packet three times; the windows it added.
    int32_t openThrice(uint32_t serial, int32_t kind)
    {
        const int32_t before = windowCount();
        for (int32_t i = 0; i < 3; ++i)
            dispatch(test::openContainerPacket(serial, uint16_t(kind)));
        return windowCount() - before;
    }

    TextWindowServices textServices;
    StatusWindowServices statusServices;
};

class ServerOpenedKinds : public ServerOpenedDesk, public testing::WithParamInterface<KindRow> { };

TEST_P(ServerOpenedKinds, OpenOnlyWhatTheFactorysTableLetsTheServerOpen)
{
    const KindRow& row = GetParam();
    const int32_t withoutOwner = openThrice(kNoOwner, row.kind);
    if (row.withoutOwner)
        EXPECT_LE(withoutOwner, 1) << "with no owner";
    else
        EXPECT_EQ(withoutOwner, 0) << "with no owner";
    if (withoutOwner == 0) {
        EXPECT_EQ(gumpFocus(), nullptr);
        EXPECT_EQ(service<GumpPointer>().pointerCapture(), nullptr);
    }

    while (CGump* gump = gumpListHead())
        closeGump(gump);
    const int32_t forChest = openThrice(kChest, row.kind);
    if (row.containerArt)
        EXPECT_EQ(forChest, 1) << "the container's window, once";
    else if (row.forOwner)
        EXPECT_LE(forChest, 1) << "for the container";
    else
        EXPECT_EQ(forChest, 0) << "for the container";
    if (forChest == 0) {
        EXPECT_EQ(gumpFocus(), nullptr);
        EXPECT_EQ(service<GumpPointer>().pointerCapture(), nullptr);
    }
}

// The window of each kind the server may open, opened by its packet on the
// road the table gives it (no owner, or an owner: a vendor, the chest for a
// container's art), minimised as its minimise button lays it down, and
// opened again by the same packet: it comes back from its icon at the
// front. A kind the server cannot open, and a window with no icon to lie
// down on, are said so.
TEST_P(ServerOpenedKinds, AMinimisedWindowOfTheKindComesBackFromItsIconWhenOpenedAgain)
{
    const KindRow& row = GetParam();
    // The combat ability book's factory.
    SpellWindowServices spellServices;
    addVendor();
    const uint32_t serial = row.withoutOwner ? kNoOwner : row.containerArt ? kChest : windows_test::kVendor;
    const std::vector<uint8_t> opener = test::openContainerPacket(serial, uint16_t(row.kind));
    const int32_t before = windowCount();
    dispatch(opener);
    if (windowCount() == before)
        GTEST_SKIP() << "the server opens no window of the kind";
    CGump* window = gumpListHead();
    ASSERT_NE(window, nullptr);
    if (window->minimisedWidth() <= 0 || window->minimisedHeight() <= 0)
        GTEST_SKIP() << window->typeName() << " has no icon to lie down on";
    const GumpHandle kept(window);
    window->minimize();
    ASSERT_TRUE(window->isMinimised());
    dispatch(opener);
    CGump* again = kept.get() ? kept.get() : gumpListHead();
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->isMinimised()) << again->typeName() << " left on its icon";
    EXPECT_EQ(gumpListHead(), again) << again->typeName() << " not raised";
}

// The window of each kind the server may open, opened by its packet on the
// road the table gives it, and every window it opens beside itself (a
// shop's bill), lie whole on the screen with their titles in reach.
TEST_P(ServerOpenedKinds, OpenWholeOnTheScreenWithWhatTheyOpenBesideThem)
{
    const KindRow& row = GetParam();
    SpellWindowServices spellServices;
    addVendor();
    const uint32_t serial = row.withoutOwner ? kNoOwner : row.containerArt ? kChest : windows_test::kVendor;
    std::vector<CGump*> before;
    test::collectWindows(gumpListHead(), [](CGump&) { return true; }, before);
    dispatch(test::openContainerPacket(serial, uint16_t(row.kind)));
    std::vector<CGump*> opened;
    for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next()) {
        if (std::find(before.begin(), before.end(), gump) == before.end())
            opened.push_back(gump);
    }
    if (opened.empty())
        GTEST_SKIP() << "the server opens no window of the kind";
    const GumpScreen& screen = gumpScreen();
    for (CGump* window : opened)
        EXPECT_EQ(test::partOffScreen(*window, screen.width, screen.height), "") << window->typeName();
}

// A point of the window's own face on the screen, where a press takes the
// window itself rather than one of its controls; none when it has no such
// point on the screen.
std::optional<std::pair<int32_t, int32_t>> facePoint(CGump& window)
{
    const GumpScreen& screen = gumpScreen();
    for (int32_t y = 2; y < window.height(); y += 3) {
        for (int32_t x = 2; x < window.width(); x += 3) {
            int32_t screenX = x;
            int32_t screenY = y;
            window.localToScreen(screenX, screenY);
            const bool onScreen = screenX >= 0 && screenY >= 0 && screenX < screen.width && screenY < screen.height;
            if (onScreen && gumpHitTest(screenX, screenY, nullptr, true) == &window)
                return std::make_pair(screenX, screenY);
        }
    }
    return std::nullopt;
}

// The window of each kind the server may open, and each window it opens
// beside itself, dragged by its face far past each corner of the screen (a
// press, the pointer's moves, a release): every one of them, the one
// dragged and what moves with it, is left where the player can take it
// again.
TEST_P(ServerOpenedKinds, DraggedPastEachCornerLeaveWhatMovesWithThemWithinReach)
{
    const KindRow& row = GetParam();
    SpellWindowServices spellServices;
    addVendor();
    const uint32_t serial = row.withoutOwner ? kNoOwner : row.containerArt ? kChest : windows_test::kVendor;
    const GumpScreen& screen = gumpScreen();
    const std::pair<int32_t, int32_t> corners[] = { { -3000, -3000 }, { screen.width + 3000, -3000 },
        { -3000, screen.height + 3000 }, { screen.width + 3000, screen.height + 3000 } };
    int32_t dragged = 0;
    for (size_t which = 0;; ++which) {
        while (CGump* gump = gumpListHead())
            closeGump(gump);
        dispatch(test::openContainerPacket(serial, uint16_t(row.kind)));
        std::vector<GumpHandle> opened;
        for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next())
            opened.emplace_back(gump);
        if (which >= opened.size())
            break;
        CGump* window = opened[which].get();
        for (const auto& [toX, toY] : corners) {
            SCOPED_TRACE(std::string(window->typeName()) + " to " + std::to_string(toX) + "," + std::to_string(toY));
            const std::optional<std::pair<int32_t, int32_t>> face = facePoint(*window);
            if (!face)
                break;
            ++dragged;
            advance(1000);
            auto [x, y] = *face;
            pointAt(x, y);
            pressLeft(x, y);
            for (int32_t step = 1; step <= 8; ++step)
                pointAt(x + (toX - x) * step / 8, y + (toY - y) * step / 8);
            releaseLeft(toX, toY);
            for (const GumpHandle& kept : opened) {
                if (CGump* shown = kept.get()) {
                    EXPECT_EQ(test::partOutOfReach(*shown, screen.width, screen.height), "") << shown->typeName();
                }
            }
            if (!opened[which].get())
                break;
        }
    }
    if (dragged == 0)
        GTEST_SKIP() << "the server opens no window of the kind a press on its face drags";
}

INSTANTIATE_TEST_SUITE_P(Windows, ServerOpenedKinds, testing::ValuesIn(kindRows()),
    [](const testing::TestParamInfo<KindRow>& row) { return row.param.name; });

void serverSends(const std::vector<uint8_t>& packet) { dispatchGamePacket(*currentGameConnection(), packet.data()); }

// A vendor's window the player may have open when the server names the
// vendor with a kind, opened as the program opens it.
struct OwnersWindow {
    const char* name;
    void (*open)();
};

const OwnersWindow kVendorsWindows[] = {
    { "SellList",
        [] {
            serverSends(fixture::ServerPacket(0x9E)
                              .u32(windows_test::kVendor)
                              .u16(1)
                              .u32(0x40000C21)
                              .u16(kChestGraphic)
                              .u16(0)
                              .u16(1)
                              .u16(5)
                              .u16(4)
                              .text("bag", 4)
                              .bytes());
        } },
    { "BuyList",
        [] {
            serverSends(test::openContainerPacket(windows_test::kVendor, uint16_t(gump_kind::kShop)));
        } },
    { "Paperdoll",
        [] {
            serverSends(test::openContainerPacket(windows_test::kVendor, uint16_t(gump_kind::kPaperdoll)));
        } },
    // Dragged off the vendor by the player.
    { "StatusBar",
        [] {
            gumpOpenByKind(findItemBySerial(windows_test::kVendor), gump_kind::kStatusBar, nullptr, false, true);
        } },
};

class EachVendorsWindow : public ServerOpenedDesk, public testing::WithParamInterface<OwnersWindow> {
protected:
    EachVendorsWindow() { addVendor(); }
};

// With each of the vendor's windows open, every kind of the factory's table
// a server opens for an object: the window of that kind shows, never the
// vendor's other window raised in its place.
TEST_P(EachVendorsWindow, StaysWhatItIsWhenTheServerAsksForAnotherKind)
{
    for (const NamedGumpKind& named : kNamedGumpKinds) {
        if (!named.serverOpensForOwner)
            continue;
        SCOPED_TRACE(named.name);
        while (CGump* gump = gumpListHead())
            closeGump(gump);
        GetParam().open();
        dispatch(test::openContainerPacket(windows_test::kVendor, uint16_t(named.kind)));
        WorldObject* vendor = findItemBySerial(windows_test::kVendor);
        bool shown = false;
        for (CGump* gump = gumpListHead(); gump; gump = gump->next())
            shown = shown || (gump->owner() == vendor && gump->is(named.window) && gump->showsFactoryKind(named.kind));
        EXPECT_TRUE(shown) << "the vendor's window of the kind";
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, EachVendorsWindow, testing::ValuesIn(kVendorsWindows),
    [](const testing::TestParamInfo<OwnersWindow>& row) { return std::string(row.param.name); });

// The server opens the radar again and again: the open one is raised with
// the face the player left it in, never closed and built anew.
TEST_F(ServerOpenedDesk, ARepeatedRadarOpenRaisesTheOpenRadar)
{
    dispatch(test::openContainerPacket(1, uint16_t(gump_kind::kRadarSmall)));
    CGump* radar = gumpListHead();
    ASSERT_NE(radar, nullptr);
    ASSERT_TRUE(radar->is(GumpKind::Radar));
    const GumpHandle kept(radar);
    const int32_t width = radar->width();
    auto* other = new CGump(10, 10, nullptr, 1, 20, 20);
    gumpLink(other, nullptr);
    for (uint32_t serial : { 1u, 1u, kNoOwner, kNoOwner }) {
        for (int32_t face : { gump_kind::kRadarSmall, gump_kind::kRadarLarge })
            dispatch(test::openContainerPacket(serial, uint16_t(face)));
    }
    ASSERT_TRUE(kept) << "the radar was closed";
    EXPECT_EQ(radar->width(), width) << "its face swapped";
    EXPECT_EQ(gumpListHead(), radar) << "raised";
}

} // namespace server_opened_kinds
} // namespace
