// The context menu as the server's answer opens it and the player clicks
// it: the compact form leaves out the secondary entries and a click sends the
// tag of the entry shown in the row clicked; an answer about another object
// leaves the open popup as it is; a popup that would cross the screen's edge
// ends 10 pixels inside it; the "more" button opens the full form in the
// same place once its own release is over.

#include "trade_windows_fixture.h"

#include "data/server_features.h"
#include "gfx/colour_tables.h"
#include "gump/gump_manager.h"
#include "protocol/protocol_handlers.h"
#include "text/text_surface.h"
#include "windows/context_menu.h"
#include "windows/window_packets.h"
#include "windows/windows_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using fixture::ServerPacket;
using windows_test::hexOf;

constexpr uint32_t kWoman = 0x00000301;
constexpr uint32_t kStranger = 0x00000302;

struct MenuEntry {
    uint16_t tag;
    int32_t text;
    uint16_t flags;
};

// The first entry is secondary: the compact form shows the other two.
const std::vector<MenuEntry> kEntries { { 0x21, fixture::kSampleSaddleText, ContextMenuGump::kSecondaryFlag },
    { 0x22, fixture::kSampleNameHorseText, 0 }, { 0x23, fixture::kSampleBrushText, 0 } };

std::vector<uint8_t> menuAnswer(uint32_t serial, const std::vector<MenuEntry>& entries)
{
    ServerPacket packet(0xBF);
    packet.u16(0x14).u16(1).u32(serial).u8(uint8_t(entries.size()));
    for (const MenuEntry& entry : entries)
        packet.u16(entry.tag).u16(uint16_t(entry.text - 3000000)).u16(entry.flags);
    return packet.bytes();
}

class ContextMenus : public windows_test::TradeWindows {
protected:
    ContextMenus()
    {
        registerProtocolHandlers();
        storeCharacterListFlags(0x08);
        addMobile(kWoman, player()->x - 1, player()->y + 1, 401);
        addMobile(kStranger, player()->x + 1, player()->y + 1, 400);
    }
    ~ContextMenus() override
    {
        closeContextMenu();
        storeCharacterListFlags(0);
    }

    // A left press where the player asks, the request, the server's answer.
    ContextMenuGump* askAt(
        int32_t x, int32_t y, uint32_t serial = kWoman, const std::vector<MenuEntry>& entries = kEntries)
    {
        pointAt(x, y);
        pressLeft(x, y);
        releaseLeft(x, y);
        requestContextMenu(serial);
        takePackets();
        dispatch(menuAnswer(serial, entries));
        return contextMenuGump();
    }
    void clickPopupAt(ContextMenuGump& popup, int32_t x, int32_t y)
    {
        popup.localToScreen(x, y);
        pointAt(x, y);
        pressLeft(x, y);
        releaseLeft(x, y);
    }
};

struct RowCase {
    const char* name;
    int32_t row;
    const char* sent;
};

class ContextMenuRows : public ContextMenus, public testing::WithParamInterface<RowCase> { };

TEST_P(ContextMenuRows, SendTheTagOfTheEntryShownThere)
{
    ContextMenuGump* popup = askAt(300, 200);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->form(), ContextMenuGump::Form::Compact);
    clickPopupAt(*popup, ContextMenuGump::kMargin + 4,
        ContextMenuGump::kMargin + GetParam().row * popup->lineHeight() + popup->lineHeight() / 2);
    const std::vector<windows_test::Bytes> sent = takePackets();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(hexOf(sent[0]), GetParam().sent);
    EXPECT_EQ(contextMenuGump(), nullptr) << "a choice closes the popup";
}

INSTANTIATE_TEST_SUITE_P(Compact, ContextMenuRows,
    testing::Values(RowCase { "FirstRowIsTheFirstShownEntry", 0, "BF 00 0B 00 15 00 00 03 01 00 22" },
        RowCase { "SecondRowIsTheEntryBelowIt", 1, "BF 00 0B 00 15 00 00 03 01 00 23" }),
    [](const testing::TestParamInfo<RowCase>& row) { return std::string(row.param.name); });

TEST_F(ContextMenus, AnAnswerAboutAnotherObjectLeavesTheOpenPopupAsItIs)
{
    ContextMenuGump* popup = askAt(300, 200);
    ASSERT_NE(popup, nullptr);
    const GumpHandle open(popup);
    dispatch(menuAnswer(kStranger, { { 0x31, fixture::kSampleBrushText, 0 } }));
    ASSERT_TRUE(open) << "the popup stays";
    EXPECT_EQ(contextMenuGump(), popup);
    EXPECT_EQ(popup->shownTags(), (std::vector<uint16_t> { 0x22, 0x23 }));
    EXPECT_EQ(contextMenuEntries().size(), kEntries.size()) << "the other answer's entries are not kept";
}

// A server repeating its answer costs no new popup: the one open stays;
// other entries for the object replace it.
TEST_F(ContextMenus, ARepeatedAnswerLeavesTheOpenPopupAsItIs)
{
    ContextMenuGump* popup = askAt(300, 200);
    ASSERT_NE(popup, nullptr);
    const GumpHandle open(popup);
    for (int32_t i = 0; i < 50; ++i)
        dispatch(menuAnswer(kWoman, kEntries));
    ASSERT_TRUE(open) << "the popup was built again";
    EXPECT_EQ(contextMenuGump(), popup);
    dispatch(menuAnswer(kWoman, { { 0x31, fixture::kSampleBrushText, 0 } }));
    EXPECT_FALSE(open);
    ASSERT_NE(contextMenuGump(), nullptr);
    EXPECT_EQ(contextMenuGump()->shownTags(), std::vector<uint16_t> { 0x31 });
}

TEST_F(ContextMenus, APopupThatWouldCrossTheScreensEdgeEndsTenPixelsInside)
{
    ContextMenuGump* popup = askAt(630, 470);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->x(), 640 - popup->width() - 10);
    EXPECT_EQ(popup->y(), 480 - popup->height() - 10);
    ContextMenuGump* inside = askAt(20, 30);
    ASSERT_NE(inside, nullptr);
    EXPECT_EQ(inside->x(), 20);
    EXPECT_EQ(inside->y(), 30);
}

TEST_F(ContextMenus, MoreOpensTheFullFormInThePlaceOfTheCompactOneAfterItsRelease)
{
    ContextMenuGump* compact = askAt(200, 150);
    ASSERT_NE(compact, nullptr);
    ASSERT_TRUE(compact->hasMoreButton());
    const GumpHandle first(compact);
    // The button stands 10 pixels in from the text and 5 up into the margin
    // below the two rows.
    clickPopupAt(*compact, ContextMenuGump::kMargin + 10 + 3,
        2 * compact->lineHeight() + 2 * ContextMenuGump::kMargin - 5 + 3);
    EXPECT_TRUE(first) << "the compact popup lives through its button's release";
    EXPECT_TRUE(takePackets().empty()) << "more chooses nothing";
    gumpManagerUpdate();
    EXPECT_FALSE(first);
    ContextMenuGump* full = contextMenuGump();
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->form(), ContextMenuGump::Form::Full);
    EXPECT_EQ(full->shownTags(), (std::vector<uint16_t> { 0x21, 0x22, 0x23 }));
    EXPECT_FALSE(full->hasMoreButton());
    EXPECT_EQ(full->x(), 200);
    EXPECT_EQ(full->y(), 150);
    // Its first row is now the secondary entry.
    clickPopupAt(*full, ContextMenuGump::kMargin + 4, ContextMenuGump::kMargin + full->lineHeight() / 2);
    const std::vector<windows_test::Bytes> sent = takePackets();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(hexOf(sent[0]), "BF 00 0B 00 15 00 00 03 01 00 21");
}

// The popup's colours are 5-5-5 values: a disabled entry is grey, a hovered
// row lies on the highlight fill. On a 5-6-5 screen (the switch the Use565
// setting turns) both reach the popup in that form, never as stored; the
// disabled entry still sends its tag.
TEST_F(ContextMenus, ADisabledEntryIsGreyAndTheHighlightFilledInTheScreensPixelFormat)
{
    struct Format {
        bool is565;
        uint16_t (*convert)(uint16_t);
    };
    const Format formats[] = { { false, [](uint16_t p) { return p; } }, { true, convert555To565 } };
    for (const Format& format : formats) {
        // As the Use565 setting switches it: the text and the window art alike.
        const windows_test::ScopedPixelForm screenForm(format.is565);
        ContextMenuGump* popup = askAt(300, 200, kWoman,
            { { 0x22, fixture::kSampleNameHorseText, ContextMenuGump::kDisabledFlag },
                { 0x23, fixture::kSampleBrushText, 0 } });
        ASSERT_NE(popup, nullptr);
        const int32_t margin = ContextMenuGump::kMargin;
        const int32_t line = popup->lineHeight();
        // The pixels of the first row's band that show one colour.
        const auto countInFirstRow = [&](uint16_t colour) {
            const GumpPage& face = *popup->page(0);
            int32_t count = 0;
            for (int32_t y = margin; y < margin + line; ++y)
                for (int32_t x = margin; x < face.width - margin; ++x)
                    count += face.pixel(x, y) == colour ? 1 : 0;
            return count;
        };
        const char* form = format.is565 ? "5-6-5" : "5-5-5";
        EXPECT_GT(countInFirstRow(format.convert(ContextMenuGump::kDisabledColour)), 0) << form;
        int32_t x = margin + 2;
        int32_t y = margin + line / 2;
        popup->localToScreen(x, y);
        pointAt(x, y);
        ASSERT_EQ(popup->hoveredRow(), 0) << form;
        EXPECT_GT(countInFirstRow(format.convert(ContextMenuGump::kHighlightColour)), 0) << form;
        EXPECT_GT(countInFirstRow(format.convert(ContextMenuGump::kDisabledColour)), 0) << form;
        if (format.is565) {
            EXPECT_EQ(countInFirstRow(ContextMenuGump::kHighlightColour), 0) << "the fill as stored";
            EXPECT_EQ(countInFirstRow(ContextMenuGump::kDisabledColour), 0) << "the grey as stored";
        }
        clickPopupAt(*popup, margin + 2, margin + line / 2);
        const std::vector<windows_test::Bytes> sent = takePackets();
        ASSERT_EQ(sent.size(), 1u) << form;
        EXPECT_EQ(hexOf(sent[0]), "BF 00 0B 00 15 00 00 03 01 00 22") << form;
    }
}

// Near the screen's corner the full form, taller and wider than the compact
// one, is placed by its own size: every one of its rows stays on the screen.
TEST_F(ContextMenus, TheFullFormNearTheScreensCornerStaysOnTheScreen)
{
    const uint16_t secondary = ContextMenuGump::kSecondaryFlag;
    ContextMenuGump* compact = askAt(630, 470, kWoman,
        { { 0x21, fixture::kSampleSaddleText, secondary }, { 0x22, fixture::kSampleNameHorseText, secondary },
            { 0x23, fixture::kSampleBrushText, secondary }, { 0x24, fixture::kSampleSaddleText, 0 } });
    ASSERT_NE(compact, nullptr);
    ASSERT_TRUE(compact->hasMoreButton());
    const int32_t compactHeight = compact->height();
    CGump* more = compact->moreButton();
    int32_t x = more->width() / 2;
    int32_t y = more->height() / 2;
    more->localToScreen(x, y);
    pointAt(x, y);
    pressLeft(x, y);
    releaseLeft(x, y);
    gumpManagerUpdate();
    ContextMenuGump* full = contextMenuGump();
    ASSERT_NE(full, nullptr);
    ASSERT_EQ(full->form(), ContextMenuGump::Form::Full);
    ASSERT_GT(full->height(), compactHeight);
    EXPECT_EQ(full->x(), 640 - full->width() - 10);
    EXPECT_EQ(full->y(), 480 - full->height() - 10);
}

// An answer holds up to 255 entries, a line each: the popup is held to the
// screen's height as to its width. Its rows end inside the screen, the
// last one shown takes a click, and the "more" button of the compact form
// stays on it too.
struct TallCase {
    const char* name;
    uint16_t firstFlags;
};

class TallContextMenus : public ContextMenus, public testing::WithParamInterface<TallCase> { };

TEST_P(TallContextMenus, KeepEveryShownRowOnTheScreen)
{
    std::vector<MenuEntry> entries;
    for (int32_t i = 0; i < 255; ++i)
        entries.push_back({ uint16_t(0x100 + i), i % 2 ? fixture::kSampleBrushText : fixture::kSampleNameHorseText,
            i == 0 ? GetParam().firstFlags : uint16_t(0) });
    ContextMenuGump* popup = askAt(300, 200, kWoman, entries);
    ASSERT_NE(popup, nullptr);
    const GumpScreen& screen = gumpScreen();
    EXPECT_GE(popup->y(), 0);
    EXPECT_LE(popup->y() + popup->height(), screen.height - 10);
    const int32_t rows = int32_t(popup->shownTags().size());
    ASSERT_GT(rows, 1);
    EXPECT_EQ(popup->hasMoreButton(), GetParam().firstFlags == ContextMenuGump::kSecondaryFlag);
    if (CGump* more = popup->moreButton()) {
        EXPECT_LE(more->y() + more->height(), popup->height());
    }
    const uint16_t lastTag = popup->shownTags().back();
    clickPopupAt(*popup, ContextMenuGump::kMargin + 4,
        ContextMenuGump::kMargin + (rows - 1) * popup->lineHeight() + popup->lineHeight() / 2);
    const std::vector<windows_test::Bytes> sent = takePackets();
    ASSERT_EQ(sent.size(), 1u) << "the last row shown takes no click";
    EXPECT_EQ(sent[0][sent[0].size() - 2] << 8 | sent[0][sent[0].size() - 1], lastTag);
}

INSTANTIATE_TEST_SUITE_P(Answers, TallContextMenus,
    testing::Values(TallCase { "EveryEntryShown", 0 }, TallCase { "ASecondaryEntryBehindMore", ContextMenuGump::kSecondaryFlag }),
    [](const testing::TestParamInfo<TallCase>& row) { return std::string(row.param.name); });

} // namespace
