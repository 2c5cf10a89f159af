// The amount chooser as a player meets it: a stack dragged out of a
// container window without Shift asks how many, the keys and the slider set
// the amount, OK lifts that many (nothing for 0), and its picture.

#include "trade_windows_fixture.h"

#include "fixtures/sample_data_writer.h"
#include "fixtures/sample_status_art.h"
#include "fixtures/sample_window_art.h"
#include "gump/button.h"
#include "gump/gump_manager.h"
#include "gump/thumb.h"
#include "support/png_writer.h"
#include "windows/amount_chooser.h"
#include "windows/container_gump.h"
#include "windows/drag_gump.h"
#include "world/object_interaction.h"

#include <gtest/gtest.h>

namespace {

using windows_test::hexOf;

// Serial of the coin stack. Its bytes 40 00 07 00 appear in the lift packet checked below.
constexpr uint32_t kStack = 0x40000700;
constexpr int32_t kPackX = 200;
constexpr int32_t kPackY = 100;
// Where the stack lies in the backpack's window.
constexpr int32_t kStackX = 60;
constexpr int32_t kStackY = 80;

class AmountChooser : public windows_test::TradeWindows {
protected:
    // A stack of coins in the backpack, its window open.
    void openPackWithStack(uint16_t amount)
    {
        // Moving the window to (200, 100) fixes where the stack lands on screen.
        ContainerItem* pack = playerBackpack();
        addToContainer(kStack, fixture::kSampleCoinGraphic, kStackX, kStackY, pack->serial, amount);
        m_pack = static_cast<ContainerGump*>(openContainerGump(pack->serial, 60));
        m_pack->moveTo(kPackX, kPackY, true, nullptr, false);
    }
    // The player presses on a pixel of the stack's picture and moves the
    // pointer away, the button held, as a hand drags.
    void dragStackOut()
    {
        int32_t x = -1;
        int32_t y = -1;
        // Scans a 40-by-40 area from the stack's place until a pixel hit-tests as the stack,
        // because the picture need not cover its top-left corner.
        for (int32_t dy = 0; dy < 40 && x < 0; ++dy)
            for (int32_t dx = 0; dx < 40 && x < 0; ++dx)
                if (m_pack->itemSerialAt(kStackX + dx, kStackY + dy) == kStack)
                    x = kStackX + dx, y = kStackY + dy;
        ASSERT_GE(x, 0) << "the stack shows in the window";
        // Converts the window-relative point to screen coordinates in place.
        screenPoint(m_pack, x, y);
        pointAt(x, y);
        pressLeft(x, y);
        // Waits 30 before moving. The pointer then moves 12 right and 3 down with the button still
        // held.
        advance(30);
        pointAt(x + 12, y + 3);
    }
    StackGump* chooser() { return static_cast<StackGump*>(findTopLevel(GumpKind::StackGump)); }

    ContainerGump* m_pack = nullptr;
};

TEST_F(AmountChooser, DraggingAStackWithoutShiftAsksAndOkLiftsTheAmount)
{
    openPackWithStack(40);
    dragStackOut();
    StackGump* asked = chooser();
    ASSERT_NE(asked, nullptr) << "the drag asks how many";
    // The chooser opens 50 left of and 37 above the pointer, at the stack's full amount of 40.
    EXPECT_EQ(asked->x(), pointer.x - 50);
    EXPECT_EQ(asked->y(), pointer.y - 37);
    EXPECT_EQ(asked->amount(), 40);
    EXPECT_TRUE(takePackets().empty()) << "nothing lifted yet";
    // The chooser follows the pointer while the button is held.
    pointAt(pointer.x + 10, pointer.y + 4);
    EXPECT_EQ(asked->x(), pointer.x - 50);
    // Releasing the button leaves the chooser open and sends nothing.
    releaseLeft(pointer.x, pointer.y);
    EXPECT_EQ(chooser(), asked);
    EXPECT_TRUE(takePackets().empty()) << "the release is no click on the stack";
    // Typing 1 and 2 sets the amount to 12, and 13 confirms it through the focused gump.
    for (uint32_t key : { uint32_t('1'), uint32_t('2'), uint32_t(13) })
        gumpFocus()->onKey(key);
    EXPECT_EQ(chooser(), nullptr);
    std::vector<windows_test::Bytes> sent = takePackets();
    ASSERT_EQ(sent.size(), 1u);
    // A single lift carries the stack's serial bytes and ends in 00 0C, the twelve that were
    // typed.
    EXPECT_EQ(hexOf(sent[0]), "07 40 00 07 00 00 0C");
    EXPECT_NE(dragGump(), nullptr) << "twelve coins follow the pointer";
}

TEST_F(AmountChooser, TheSliderAtTheLeftLiftsNothing)
{
    openPackWithStack(40);
    dragStackOut();
    releaseLeft(pointer.x, pointer.y);
    StackGump* asked = chooser();
    ASSERT_NE(asked, nullptr);
    Thumb* thumb = asked->thumb();
    // The knob dragged to the left end of its track.
    int32_t x = thumb->width() / 2;
    // Presses at the knob's centre, then moves 200 to the left, past the left end of its track.
    int32_t y = thumb->height() / 2;
    screenPoint(thumb, x, y);
    pointAt(x, y);
    pressLeft(x, y);
    pointAt(x - 200, y);
    releaseLeft(x - 200, y);
    EXPECT_EQ(asked->amount(), 0);
    EXPECT_EQ(asked->text(), "0");
    // Point (5, 5) inside the OK button, converted to screen coordinates.
    int32_t okX = 5;
    int32_t okY = 5;
    screenPoint(asked->okButton(), okX, okY);
    clickAt(okX, okY);
    EXPECT_EQ(chooser(), nullptr) << "OK closes";
    // Confirming 0 sends nothing and starts no drag.
    EXPECT_TRUE(takePackets().empty()) << "and lifts nothing";
    EXPECT_EQ(dragGump(), nullptr);
}

TEST_F(AmountChooser, AStackOfOneOpensAtOneOnASliderOfOne)
{
    Item* single = addItem(kStack, fixture::kSampleCoinGraphic, player()->x + 1, player()->y, 1);
    // Built directly on a ground item of amount 1, without a drag.
    auto* asked = new StackGump(100, 100, single);
    gumpLink(asked, nullptr);
    EXPECT_EQ(asked->amount(), 1);
    EXPECT_EQ(asked->maximum(), 1);
    EXPECT_EQ(asked->thumb()->x(), asked->thumb()->maxX()) << "at the right end";
    // The left end of the slider gives 0 and its right end, the whole range, gives 1.
    asked->onSlider(0, asked->thumb()->range(), asked->thumb());
    EXPECT_EQ(asked->amount(), 0);
    asked->onSlider(asked->thumb()->range(), asked->thumb()->range(), asked->thumb());
    EXPECT_EQ(asked->amount(), 1);
}

TEST_F(AmountChooser, ARightClickLiftsNothing)
{
    openPackWithStack(40);
    dragStackOut();
    releaseLeft(pointer.x, pointer.y);
    StackGump* asked = chooser();
    ASSERT_NE(asked, nullptr);
    int32_t x = 10;
    int32_t y = 10;
    screenPoint(asked, x, y);
    // A right press and release on the chooser closes it without a lift.
    pressRight(x, y);
    releaseRight(x, y);
    EXPECT_EQ(chooser(), nullptr);
    EXPECT_TRUE(takePackets().empty());
}

struct KeyCase {
    const char* name;
    std::vector<uint32_t> keys;
    std::string text;
    int32_t amount;
};

class AmountKeys : public AmountChooser, public testing::WithParamInterface<KeyCase> { };

TEST_P(AmountKeys, TypeTheAmount)
{
    // With 50 coins the field starts at "50", so the first digit typed replaces it.
    Item* stack = addItem(kStack, fixture::kSampleCoinGraphic, player()->x + 1, player()->y, 50);
    auto* asked = new StackGump(100, 100, stack);
    gumpLink(asked, nullptr);
    for (uint32_t key : GetParam().keys)
        asked->onKey(key);
    EXPECT_EQ(asked->text(), GetParam().text);
    EXPECT_EQ(asked->amount(), GetParam().amount);
    // The knob follows the amount.
    Thumb expected(asked->thumb()->minX(), 0, false, asked->thumb()->maxX() + asked->thumb()->width(),
        StackGump::kThumbArt);
    // A thumb with the same track, set to the expected amount out of 50, gives the knob position
    // the chooser should have.
    expected.setPosition(GetParam().amount, 50);
    EXPECT_EQ(asked->thumb()->x(), expected.x());
}

// 497 and 60 both exceed the 50 coins, so the last digit is taken back. A first '0' leaves the
// field empty at 0. Backspace drops the last digit or clears the full text.
INSTANTIATE_TEST_SUITE_P(Keys, AmountKeys,
    testing::Values(KeyCase { "ZeroFirstStaysEmpty", { '0' }, "", 0 },
        KeyCase { "TheFirstDigitReplacesTheText", { '7' }, "7", 7 },
        KeyCase { "ANumberOverTheStackTakesTheDigitBack", { '4', '9', '7' }, "49", 49 },
        KeyCase { "SixtyIsRefusedAtItsZero", { '6', '0' }, "6", 6 },
        KeyCase { "BackspaceTakesTheLastDigit", { '1', '2', 8 }, "1", 1 },
        KeyCase { "BackspaceFirstClears", { 8 }, "", 0 },
        KeyCase { "OtherKeysAreIgnored", { 'a', ' ' }, "50", 50 }),
    [](const testing::TestParamInfo<KeyCase>& key) { return key.param.name; });

TEST_F(AmountChooser, ThePicture)
{
    // 250 coins, with the chooser placed at (100, 100).
    Item* stack = addItem(kStack, fixture::kSampleCoinGraphic, player()->x + 1, player()->y, 250);
    auto* asked = new StackGump(100, 100, stack);
    gumpLink(asked, nullptr);
    composeAll();
    std::vector<uint16_t> shown = screenPicture();
    test::writeSurfacePng(test::picturePath("amount_chooser.png"), shown.data(), 640, 480, 640);
    // The hash covers the whole 640 by 480 screen, one row of 640 pixels per line.
    const uint64_t hash = test::surfaceHash(shown.data(), 640, 480, 640);
    EXPECT_EQ(hash, 0x681131be83622427ull) << std::hex << hash;
    // The face, the knob at the right end, the OK button.
    static const auto art = fixture::sampleGumpArt();
    static const auto thumbArt = fixture::sampleGumpArt().at(StackGump::kThumbArt);
    // Each screen point is the chooser's origin (100, 100) plus an offset inside it: the face at
    // (10, 60), the knob 16 down, the OK button at (102, 37).
    EXPECT_EQ(screenPixel(100 + 10, 100 + 60), art.at(StackGump::kFaceArt).at(10, 60));
    EXPECT_EQ(screenPixel(100 + asked->thumb()->x() + 5, 100 + 16 + 5), thumbArt.at(5, 5));
    EXPECT_EQ(screenPixel(100 + 102 + 2, 100 + 37 + 2), art.at(StackGump::kOkArt).at(2, 2));
}

} // namespace
