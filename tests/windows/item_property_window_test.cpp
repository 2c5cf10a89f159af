/*
 * Tests of the item property window in each of its display modes. The fixture fills the world,
 * places one item with a two-line property list beside the player and drives the window through a
 * test clock and pointer. Each test picks a mode with useMode and shows or hides the item's list.
 * It then moves time with frame and reads the window's place, minimised state, icon, stored mode
 * text or desktop record. One parameterised suite repeats the single-click timing from several
 * clock starts, and a table suite checks the title colour given for each notoriety hue.
 */
#include "windows/windows_test_support.h"

#include "data/settings_registry.h"
#include "fixtures/sample_window_art.h"
#include "fixtures/server_packet.h"
#include "gfx/gump_art.h"
#include "gump/desktop_file.h"
#include "gump/desktop_records.h"
#include "gump/gump_painters.h"
#include "gump/gump_services.h"
#include "gump/html_view.h"
#include "gump/property_cache.h"
#include "net/game_connection.h"
#include "net/packet_dispatcher.h"
#include "protocol/protocol_handlers.h"
#include "windows/item_property_gump.h"
#include "windows/text_window_services.h"
#include "world/item.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The serial of the one item whose list the tests show; the fixture adds it to the world and to
// the property cache under this key.
constexpr uint32_t kPropsItem = 0x40000A01;

// Reports the player as in the world; listsOn lets a test turn off property-list support for the
// session it installs.
class ListsSession final : public GameSession {
public:
    bool isInWorld() override { return true; }
    bool hasObjectPropertyLists() override { return listsOn; }
    bool listsOn = true;
};

class PropertyWindows : public windows_test::WindowDesktop {
protected:
    PropertyWindows()
    {
        // The state is reset before anything else so that a serial or saved place left by an
        // earlier test does not change where this test's window opens.
        fillWorld();
        itemPropertyState() = ItemPropertyState {};
        settings().setBoolSetting(u"ItemPropsIcon", 1);
        // One tile east of the player, so the item is in the world near the player.
        addItem(kPropsItem, fixture::kSampleBoardsGraphic, player()->x + 1, player()->y);
        // Two entries make a two-line list, which the single-click tests count in the time the
        // list stays shown.
        propertyListAddEntry(kPropsItem, 1, kStackNameMessage, u"2\tboards");
        propertyListAddEntry(kPropsItem, 1, 1060639, u"10\t20");
        // Follow-mouse placement is measured from this point: 320 and 200 appear again in the
        // expected coordinates.
        pointer.x = 320;
        pointer.y = 200;
    }
    ~PropertyWindows() override
    {
        // Closes every property window still found, not just one, and the list is dropped after
        // them so the next test starts with an empty cache for this serial.
        while (CGump* window = findItemPropertyGump())
            closeGump(window);
        propertyListDrop(kPropsItem);
    }
    void useMode(int32_t mode)
    {
        setItemPropsMode(mode, false);
        // Makes sure a window exists after the mode change, since most tests read window()
        // straight after.
        ensureItemPropertyWindow();
    }
    void frame(uint32_t milliseconds)
    {
        // The clock moves before the tick so that the tick sees the elapsed time; frame(399) then
        // frame(1) crosses the 400 ms delay on the second call.
        clock.advance(milliseconds);
        service<ItemProperties>().tickItemProperties();
    }
    static ItemPropertyGump* window() { return findItemPropertyGump(); }
    // False both when there is no window and when the window is minimised to its icon.
    static bool expanded() { return window() && !window()->isMinimised(); }

    ListsSession session;
    // Declared after session, so it is built after it and torn down before it.
    ScopedService<GameSession> scopedSession { session };
    TextWindowServices textServices;
    ItemProperties& properties = service<ItemProperties>();
};

TEST_F(PropertyWindows, FollowMouseWaits400MsThenShowsBelowLeftOfThePointer)
{
    useMode(item_props::kFollowMouse);
    properties.showItemProperties(kPropsItem, false, true);
    frame(399);
    EXPECT_FALSE(expanded()) << "not before 400 ms";
    frame(1);
    ASSERT_TRUE(expanded());
    // Left of the pointer by the window's width plus 10, and 10 below it: 200 + 10 gives 210.
    EXPECT_EQ(window()->x(), 320 - window()->width() - 10);
    EXPECT_EQ(window()->y(), 210);
    EXPECT_TRUE(window()->titleView()->isVisible());
    EXPECT_NE(window()->icon(), nullptr) << "the icon holds the window's place";

    properties.hideItemProperties();
    EXPECT_FALSE(expanded());
    EXPECT_EQ(window()->icon(), nullptr);
    EXPECT_EQ(itemPropertyState().currentSerial, 0u);
}

TEST_F(PropertyWindows, LeavingBeforeTheDelayShowsNothing)
{
    useMode(item_props::kAtIcon);
    properties.showItemProperties(kPropsItem, false, true);
    // The hide at 300 ms comes before the delay runs out; the next 500 ms would have passed it.
    frame(300);
    properties.hideItemProperties();
    frame(500);
    EXPECT_FALSE(expanded());
}

TEST_F(PropertyWindows, TheDelayRunsAcrossTheTickCountsWrap)
{
    // Moves the tick to 100 ms before the 32-bit wrap: the current tick plus (0 - tick - 100) is
    // 2^32 - 100 modulo 2^32, so the second frame ends 300 ms after the wrap.
    clock.advance(0u - clock.tickMs() - 100);
    useMode(item_props::kFollowMouse);
    properties.showItemProperties(kPropsItem, false, true);
    frame(200);
    EXPECT_FALSE(expanded());
    frame(200);
    EXPECT_TRUE(expanded());
}

// The clock may stand anywhere in its 32-bit range: low, in the upper half
// (where a tick read as signed is negative) or just before the wrap, which
// the list's time spans.
struct ClockStart {
    const char* name;
    // The absolute tick the test starts from, not a delta.
    uint32_t tick;
};

class SingleClickLists : public PropertyWindows, public testing::WithParamInterface<ClockStart> { };

TEST_P(SingleClickLists, ShowBesideThePressAndStayForTheirLines)
{
    // Advance takes a delta, so unsigned subtraction lands the clock exactly on the wanted tick
    // even when that is below the current one.
    clock.advance(GetParam().tick - clock.tickMs());
    useMode(item_props::kSingleClick);
    properties.showItemProperties(kPropsItem, false, true);
    frame(1000);
    EXPECT_FALSE(expanded()) << "hovering shows nothing";

    pointer.pressX = 600;
    pointer.pressY = 460;
    // Only a click (the second argument) shows the list in this mode; the hover above showed
    // nothing.
    properties.showItemProperties(kPropsItem, true, true);
    ASSERT_TRUE(expanded());
    // Too low for below the press: it stands above it.
    EXPECT_EQ(window()->x(), 600 - window()->width() - 10);
    // With the press at 460 on a 480-high screen the window cannot go below, so its bottom edge
    // sits on the press.
    EXPECT_EQ(window()->y(), 460 - window()->height());

    // The base time plus one share per line of the item's two lines; the hide came at the same
    // tick as the click, so the window must still stand one millisecond before this.
    const uint32_t shownFor = item_props::kClickShowMs + item_props::kClickShowPerLineMs * 2;
    properties.hideItemProperties();
    frame(shownFor - 1);
    EXPECT_TRUE(expanded()) << "the pointer left, the list stays";
    frame(1);
    EXPECT_FALSE(expanded());
}

INSTANTIATE_TEST_SUITE_P(PropertyWindows, SingleClickLists,
    testing::Values(ClockStart { "LowTick", 100000 }, ClockStart { "UpperHalf", 0x80000000u + 100000 },
        ClockStart { "BeforeTheWrap", 0u - 1500 }),
    [](const testing::TestParamInfo<ClockStart>& row) { return std::string(row.param.name); });

TEST_F(PropertyWindows, ThePlacementFlipsRightAtTheLeftEdge)
{
    useMode(item_props::kFollowMouse);
    // Placing left would give 5 - width - 10, which is off the screen, so the window goes right: 5
    // + 10 = 15, and 30 + 10 = 40.
    pointer.x = 5;
    pointer.y = 30;
    properties.showItemProperties(kPropsItem, false, true);
    frame(400);
    ASSERT_TRUE(expanded());
    EXPECT_EQ(window()->x(), 15);
    EXPECT_EQ(window()->y(), 40);
}

TEST_F(PropertyWindows, AlwaysUpIsAtLeast278By144AndARightClickCollapsesItToFollowMouse)
{
    useMode(item_props::kAlwaysUp);
    ASSERT_TRUE(expanded());
    EXPECT_GE(window()->width(), 278);
    EXPECT_GE(window()->height(), 144);
    EXPECT_EQ(window()->bodyText(), u"No Data") << "no object yet";
    EXPECT_TRUE(window()->collapseButton()->isVisible());

    properties.showItemProperties(kPropsItem, false, true);
    EXPECT_EQ(itemPropertyState().currentSerial, kPropsItem) << "at once in this mode";
    properties.hideItemProperties();
    EXPECT_TRUE(expanded()) << "it keeps showing the last object";

    int32_t x = 5, y = 5;
    // Converts the window-local point (5, 5) to screen coordinates in place.
    window()->localToScreen(x, y);
    pressRight(x, y);
    releaseRight(x, y);
    EXPECT_FALSE(expanded());
    EXPECT_EQ(itemPropsMode(), item_props::kFollowMouse);
    EXPECT_EQ(settings().getStringSetting(u"ItemPropsMode"), "Follow Mouse");
}

TEST_F(PropertyWindows, DoubleClickingTheIconCyclesSingleClickToAtIcon)
{
    useMode(item_props::kSingleClick);
    ItemPropertyGump* shown = window();
    ASSERT_TRUE(shown->isMinimised());
    shown->moveTo(100, 100, true, nullptr, false);
    // Two press-and-release pairs at one point inside the icon, moved to (100, 100) above, make
    // the double click.
    for (int32_t i = 0; i < 2; ++i) {
        pressLeft(105, 105);
        releaseLeft(105, 105);
    }
    EXPECT_EQ(itemPropsMode(), item_props::kAtIcon);
    EXPECT_EQ(settings().getStringSetting(u"ItemPropsMode"), "At Icon");
}

TEST_F(PropertyWindows, AListArrivingWhileMinimisedDoesNotOpenIt)
{
    useMode(item_props::kFollowMouse);
    // Set as though the item were hovered, so that the arriving list is for the current object.
    itemPropertyState().currentSerial = kPropsItem;
    service<PropertyListViews>().propertyListArrived(kPropsItem);
    EXPECT_FALSE(expanded());
}

// The server answering the shown item's list again with the same lines: the
// window stays as it is made; a list that differs makes it again.
TEST_F(PropertyWindows, AListSentAgainLeavesTheShownWindowAsItIs)
{
    // Routes dispatched packets to the property cache; clearPacketHandlers at the end removes the
    // handlers again.
    registerProtocolHandlers();
    useMode(item_props::kFollowMouse);
    properties.showItemProperties(kPropsItem, false, true);
    frame(400);
    ASSERT_TRUE(expanded());
    // Builds a list packet for the item with one entry, the stack-name message; each character
    // goes out as a low byte then a zero byte, and the length 12 counts the bytes of six units,
    // one for the amount and five after it.
    const auto listOf = [](const char16_t* amount) {
        fixture::ServerPacket packet(0xD6);
        packet.u16(1).u32(kPropsItem).u8(0).u8(0).u32(1).u32(kStackNameMessage).u16(12);
        for (const char16_t* unit = amount; *unit; ++unit)
            packet.u8(uint8_t(*unit)).u8(0);
        packet.u8('\t').u8(0).u8('b').u8(0).u8('o').u8(0).u8('a').u8(0).u8('r').u8(0);
        return packet.u32(0).bytes();
    };
    // The title view's document identifies the made window: making it again gives a new document.
    const auto document = [] { return window() ? window()->titleView()->document() : nullptr; };
    // The first changes the list (one line where there were two).
    dispatchGamePacket(*currentGameConnection(), listOf(u"2").data());
    const void* made = document();
    ASSERT_NE(made, nullptr);
    for (int32_t copy = 0; copy < 5; ++copy)
        dispatchGamePacket(*currentGameConnection(), listOf(u"2").data());
    EXPECT_EQ(document(), made) << "the same list again made the window anew";
    // Nothing is left waiting in the cache after the identical copies.
    EXPECT_TRUE(propertyCache().pending.empty());
    dispatchGamePacket(*currentGameConnection(), listOf(u"3").data());
    EXPECT_NE(document(), made) << "a changed list shows";
    clearPacketHandlers();
}

TEST_F(PropertyWindows, WithoutPropertyListsNothingIsEverVisible)
{
    session.listsOn = false;
    for (int32_t mode = 0; mode < item_props::kModeCount; ++mode) {
        useMode(mode);
        // Single Click needs the click flag to show at all; the other modes are shown by hover.
        properties.showItemProperties(kPropsItem, mode == item_props::kSingleClick, true);
        frame(500);
        ASSERT_NE(window(), nullptr);
        EXPECT_FALSE(window()->isVisible()) << mode;
        EXPECT_FALSE(expanded()) << mode;
    }
}

TEST_F(PropertyWindows, TheDesktopRecordPlacesTheWindowMadeOnEnteringAndIsWrittenBack)
{
    useMode(item_props::kFollowMouse);
    closeGump(window());
    DesktopEntry entry;
    entry.type = DesktopRecordType::kItemProperties;
    // Only the low 16 bits of x are kept, so 0x10000 + 300 reads back as 300.
    entry.x = 0x10000 + 300;
    entry.y = 250;
    ASSERT_TRUE(desktopRead(joinDesktopFile(player()->serial, { encodeDesktopRecord(entry) })));
    EXPECT_EQ(itemPropertyState().savedX, 300) << "the low 16 bits";
    // The window was closed above, so this makes a new one, and it takes the saved place.
    ensureItemPropertyWindow();
    ASSERT_NE(window(), nullptr);
    EXPECT_EQ(window()->x(), 300);
    EXPECT_EQ(window()->y(), 250);

    // Moving the window writes its record back; exactly one property record is expected.
    window()->moveTo(40, 50, true, nullptr, false);
    const std::vector<DesktopEntry> written = windows_test::writtenDesktopRecords(DesktopRecordType::kItemProperties);
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].x, 40);
    EXPECT_EQ(written[0].y, 50);
}

// The window made on entering the world is the icon, at its own size: the
// first placement keeps the icon in the screen's corner. While the list
// shows beside the pointer, the property icon holds that place, and the
// desktop file keeps it; taken down, the window is the icon there again.
TEST_F(PropertyWindows, TheIconKeepsItsPlaceAtItsOwnSize)
{
    useMode(item_props::kFollowMouse);
    const GumpArtSize icon = gumpArtSize(ItemPropertyGump::kMinimisedArt);
    // The screen is taken as 640 by 480, so the icon's corner is the screen size less the icon
    // art's size.
    const int32_t cornerX = 640 - icon.width, cornerY = 480 - icon.height;
    ASSERT_TRUE(window()->isMinimised());
    EXPECT_EQ(window()->x(), cornerX);
    EXPECT_EQ(window()->y(), cornerY);
    EXPECT_EQ(window()->width(), icon.width);

    properties.showItemProperties(kPropsItem, false, true);
    frame(400);
    ASSERT_TRUE(expanded());
    ASSERT_NE(window()->icon(), nullptr);
    EXPECT_EQ(window()->icon()->x(), cornerX);
    EXPECT_EQ(window()->icon()->y(), cornerY);
    EXPECT_NE(window()->x(), cornerX) << "shown beside the pointer";
    // The record keeps the icon's corner, not the place of the shown list.
    const std::vector<DesktopEntry> written = windows_test::writtenDesktopRecords(DesktopRecordType::kItemProperties);
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].x, cornerX);
    EXPECT_EQ(written[0].y, cornerY);

    properties.hideItemProperties();
    ASSERT_FALSE(expanded());
    EXPECT_EQ(window()->x(), cornerX);
    EXPECT_EQ(window()->y(), cornerY);
    EXPECT_EQ(window()->width(), icon.width);
    EXPECT_EQ(window()->height(), icon.height);
}

// The single-click icon is taller than the window's face: dragged up to its
// own bound it stands partly above the screen. Taken down, the window comes
// back to the icon's place as far as its own face stays whole on the screen.
TEST_F(PropertyWindows, TheWindowBackAtTheIconsPlaceStaysWholeOnTheScreen)
{
    useMode(item_props::kSingleClick);
    window()->moveTo(300, 200, true, nullptr, false);
    pointer.pressX = 600;
    pointer.pressY = 460;
    properties.showItemProperties(kPropsItem, true, true);
    ASSERT_TRUE(expanded());
    ItemPropertiesIconGump* icon = window()->icon();
    ASSERT_NE(icon, nullptr);
    // The icon took the window's place at (300, 200).
    ASSERT_EQ(icon->y(), 200);
    ASSERT_GT(icon->height(), window()->minimisedHeight());

    // Drags from inside the icon to y = -300; the icon stops with only part of itself above the
    // top edge.
    pressLeft(305, 205);
    pointAt(305, 100);
    pointAt(305, -300);
    releaseLeft(305, -300);
    ASSERT_LT(icon->y(), 0) << "the icon keeps part of itself on the screen, not all";

    frame(item_props::kClickShowMs + item_props::kClickShowPerLineMs * 2);
    ASSERT_FALSE(expanded());
    EXPECT_EQ(window()->icon(), nullptr);
    // x is unchanged while y is pushed up to 0, so the window's own face is whole on the screen;
    // the saved place follows the clamped position.
    EXPECT_EQ(window()->x(), 300);
    EXPECT_EQ(window()->y(), 0);
    EXPECT_EQ(itemPropertyState().savedX, window()->x());
    EXPECT_EQ(itemPropertyState().savedY, window()->y());
}

// The modes row by row: the setting's text chooses its mode and is what
// choosing the mode stores; the minimised window shows the row's icon art;
// the expanded face is framed (edge art in its corner) or plain (the fill).
TEST_F(PropertyWindows, EveryModeHasItsRowsNameIconAndBackground)
{
    struct ModeRow {
        int32_t mode;
        const char16_t* name;
        int32_t icon;
        bool framed;
    };
    const ModeRow rows[] = { { 0, u"At Icon", 227, true }, { 1, u"Always Up", 227, true },
        { 2, u"Follow Mouse", 225, false }, { 3, u"Single Click", 236, false } };
    // A point where the three icon arts all differ, and one where the edge
    // and the fill differ.
    auto differs = [](std::initializer_list<int32_t> arts, int32_t& px, int32_t& py) {
        for (py = 0; py < 20; ++py)
            for (px = 0; px < 20; ++px) {
                std::vector<uint16_t> seen;
                for (int32_t art : arts)
                    seen.push_back(getGumpArtPixel(art, px, py));
                std::sort(seen.begin(), seen.end());
                if (std::adjacent_find(seen.begin(), seen.end()) == seen.end())
                    return true;
            }
        return false;
    };
    int32_t iconX = 0, iconY = 0, faceX = 0, faceY = 0;
    ASSERT_TRUE(differs({ 225, 227, 236 }, iconX, iconY));
    // The face's background is stippled: of two neighbouring pixels one is
    // laid, so both must tell the edge from the fill.
    const int32_t edge = ItemPropertyGump::kEdgeArt, fill = ItemPropertyGump::kFillArt;
    // Looks in the top-left 8 by 8 for a pixel where, together with its right neighbour, edge and
    // fill differ; the inner break leaves faceX below 8 and the outer loop then stops.
    for (faceY = 0; faceY < 8; ++faceY) {
        for (faceX = 0; faceX < 8; ++faceX)
            if (getGumpArtPixel(edge, faceX, faceY) != getGumpArtPixel(fill, faceX, faceY)
                && getGumpArtPixel(edge, faceX + 1, faceY) != getGumpArtPixel(fill, faceX + 1, faceY))
                break;
        if (faceX < 8)
            break;
    }
    ASSERT_LT(faceY, 8);
    for (const ModeRow& row : rows) {
        SCOPED_TRACE(row.mode);
        // Switches to another mode first, so that setting the text is a real change the next check
        // can see.
        setItemPropsMode(row.mode == 0 ? 1 : 0, true);
        settings().setStringSetting(u"ItemPropsMode", row.name);
        EXPECT_EQ(itemPropsMode(), row.mode) << "the setting's text chooses the mode";
        setItemPropsMode(row.mode == 0 ? 1 : 0, true);
        useMode(row.mode);
        setItemPropsMode(row.mode, true);
        // The char16_t name is narrowed unit by unit, which matches only for names of plain ASCII,
        // as these are.
        EXPECT_EQ(settings().getStringSetting(u"ItemPropsMode"), std::string(row.name, row.name + std::char_traits<char16_t>::length(row.name)));
        ItemPropertyGump* shown = window();
        ASSERT_NE(shown, nullptr);
        // Redrawn so the pages show the art of the mode just set: page 1 is compared with the icon
        // art, page 0 with the background.
        shown->redrawFaces();
        EXPECT_EQ(shown->page(1)->pixel(iconX, iconY), getGumpArtPixel(row.icon, iconX, iconY)) << "the icon";
        // Shown as its mode shows it: a click for Single Click, else a hover.
        properties.showItemProperties(kPropsItem, row.mode == item_props::kSingleClick, true);
        frame(400);
        ASSERT_TRUE(expanded());
        const int32_t background = row.framed ? edge : fill;
        const GumpPage& face = *window()->page(0);
        // Either pixel of the pair may be laid by the stipple, so a match at either one is enough.
        EXPECT_TRUE(face.pixel(faceX, faceY) == getGumpArtPixel(background, faceX, faceY)
            || face.pixel(faceX + 1, faceY) == getGumpArtPixel(background, faceX + 1, faceY))
            << "the face's background";
        properties.hideItemProperties();
    }
}

struct TitleColourCase {
    uint16_t hue;
    uint16_t colour;
};

class TitleColours : public testing::TestWithParam<TitleColourCase> { };

// itemPropsTitleColour maps a notoriety hue to the title's colour value.
TEST_P(TitleColours, FollowTheNotorietyHue) { EXPECT_EQ(itemPropsTitleColour(GetParam().hue), GetParam().colour); }

INSTANTIATE_TEST_SUITE_P(Notoriety, TitleColours,
    testing::Values(TitleColourCase { 89, 0x03FF }, TitleColourCase { 63, 0x03E0 }, TitleColourCase { 946, 0x5AD6 },
        TitleColourCase { 144, 0x7DE0 }, TitleColourCase { 34, 0x5C00 }, TitleColourCase { 53, 0x7FE0 },
        TitleColourCase { 0, 0x7FE0 }),
    [](const testing::TestParamInfo<TitleColourCase>& param) { return "Hue" + std::to_string(param.param.hue); });

} // namespace
