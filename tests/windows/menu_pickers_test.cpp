// The answers of the two choice menus and the text query, clicked as a
// player clicks them: the picture picker answers the picture double-clicked
// (its graphic and hue) and a right click answers none; the text picker
// answers the checked choice with its value, keeps itself open with a notice
// while none is checked, and its Cancel and a right click answer none; the
// query's OK sends the text typed (a number entry's as its value), an empty
// one as its end alone, and Cancel answers with button 0 and the text typed.

#include "trade_windows_fixture.h"

#include "gump/button.h"
#include "gump/gump_manager.h"
#include "gump/toggle_control.h"
#include "gump/waiting_gump.h"
#include "windows/menu_pickers.h"
#include "windows/text_query_gump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using fixture::ServerPacket;
using windows_test::hexOf;

struct Choice {
    uint16_t graphic;
    uint16_t hue;
    const char* name;
};

// A menu of serial 0x40000001, id 3.
std::vector<uint8_t> menu(const std::vector<Choice>& choices)
{
    ServerPacket packet(0x7C);
    packet.u32(0x40000001).u16(3).u8(13).text("Which saddle?", 13).u8(uint8_t(choices.size()));
    for (const Choice& choice : choices) {
        const std::string name = choice.name;
        packet.u16(choice.graphic).u16(choice.hue).u8(uint8_t(name.size())).text(name, name.size());
    }
    return packet.bytes();
}

class Pickers : public windows_test::TradeWindows {
protected:
    // A left click at a local point of a window.
    void clickIn(CGump* window, int32_t x, int32_t y)
    {
        screenPoint(window, x, y);
        clickAt(x, y);
    }
    void rightClickIn(CGump* window, int32_t x, int32_t y)
    {
        screenPoint(window, x, y);
        pointAt(x, y);
        pressRight(x, y);
        releaseRight(x, y);
    }
    std::vector<std::string> sentWithId(uint8_t id)
    {
        std::vector<std::string> found;
        for (const windows_test::Bytes& packet : takePackets())
            if (!packet.empty() && packet[0] == id)
                found.push_back(hexOf(packet));
        return found;
    }
};

const std::vector<Choice> kSaddles { { fixture::kSampleGoodsGraphics[2], 0, "a plain saddle" },
    { fixture::kSampleGoodsGraphics[0], 0x21, "a fine saddle" }, { fixture::kSampleGoodsGraphics[1], 0, "no saddle" } };

TEST_F(Pickers, APictureDoubleClickedIsAnsweredWithItsIndexGraphicAndHue)
{
    dispatch(menu(kSaddles));
    auto* picker = static_cast<ObjPickerGump*>(findTopLevel("objpicker gump"));
    ASSERT_NE(picker, nullptr);
    takePackets();
    // The second picture lies right of the first in the strip.
    doubleClickAt(ObjPickerGump::kStripLeft + picker->pictureWidth(0) + 2, ObjPickerGump::kStripTop + 20);
    EXPECT_EQ(findTopLevel("objpicker gump"), nullptr) << "the choice closes it";
    const std::vector<std::string> sent = sentWithId(0x7D);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], "7D 40 00 00 01 00 03 00 02 09 7B 00 21");
}

// One click on the first picture and, `gap` milliseconds after its press,
// one on the third, the pointer resting on the picker between them (each
// pointer update gives it its hover tick): within the double-click time
// the pair is a double click, which chooses the third picture; past it they
// are two single clicks, which choose nothing, and the picker stays.
struct PairCase {
    const char* name;
    uint32_t gap;
    bool chooses;
};

class PicturePairs : public Pickers, public testing::WithParamInterface<PairCase> { };

TEST_P(PicturePairs, ChooseOnlyWithinTheDoubleClickTime)
{
    dispatch(menu(kSaddles));
    auto* picker = static_cast<ObjPickerGump*>(findTopLevel("objpicker gump"));
    ASSERT_NE(picker, nullptr);
    const GumpHandle open(picker);
    takePackets();
    const int32_t y = picker->y() + ObjPickerGump::kStripTop + 20;
    const int32_t first = picker->x() + ObjPickerGump::kStripLeft + 2;
    const int32_t third = first + picker->pictureWidth(0) + picker->pictureWidth(1);
    constexpr uint32_t kHeld = 60;
    constexpr uint32_t kUpdate = 20;
    pointAt(first, y);
    pressLeft(first, y);
    advance(kHeld);
    releaseLeft(first, y);
    pointAt(third, y);
    for (uint32_t waited = kHeld; waited < GetParam().gap;) {
        const uint32_t step = std::min(kUpdate, GetParam().gap - waited);
        advance(step);
        waited += step;
    }
    pressLeft(third, y);
    advance(kHeld);
    releaseLeft(third, y);

    const std::vector<std::string> sent = sentWithId(0x7D);
    if (!GetParam().chooses) {
        EXPECT_TRUE(sent.empty()) << "a choice the player never made";
        ASSERT_TRUE(open);
        EXPECT_EQ(picker->chosen(), 0);
        return;
    }
    EXPECT_FALSE(open) << "the choice closes it";
    const uint16_t graphic = kSaddles[2].graphic;
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], hexOf({ 0x7D, 0x40, 0x00, 0x00, 0x01, 0x00, 0x03, 0x00, 0x03, uint8_t(graphic >> 8),
                           uint8_t(graphic), 0x00, 0x00 }));
}

INSTANTIATE_TEST_SUITE_P(Gaps, PicturePairs,
    testing::Values(PairCase { "Quick", 120, true }, PairCase { "AtTheDoubleClickTime", kDoubleClickMs, true },
        PairCase { "JustPastTheDoubleClickTime", kDoubleClickMs + 1, false },
        PairCase { "SecondsApart", 3000, false }),
    [](const testing::TestParamInfo<PairCase>& row) { return std::string(row.param.name); });

TEST_F(Pickers, ARightClickOnThePicturePickerAnswersNone)
{
    dispatch(menu(kSaddles));
    CGump* picker = findTopLevel("objpicker gump");
    ASSERT_NE(picker, nullptr);
    takePackets();
    rightClickIn(picker, 150, 20);
    EXPECT_EQ(findTopLevel("objpicker gump"), nullptr);
    const std::vector<std::string> sent = sentWithId(0x7D);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], "7D 40 00 00 01 00 03 00 00 00 00 00 00");
}

// Text choices: the first has no picture; the graphics are values.
const std::vector<Choice> kWords { { 0, 0, "Yes" }, { 0x1234, 0x21, "No" }, { 0x0042, 0, "Maybe" } };

TEST_F(Pickers, TheTextPickerAnswersTheCheckedChoiceWithItsValueAndNoHue)
{
    dispatch(menu(kWords));
    auto* picker = static_cast<StringPickerGump*>(findTopLevel("stringpicker gump"));
    ASSERT_NE(picker, nullptr);
    ASSERT_EQ(gumpModal(), picker);
    takePackets();
    // OK with nothing checked: a notice, and the picker stays.
    clickIn(picker, 160 + 3, picker->height() - 44 + 3);
    ASSERT_EQ(findTopLevel("stringpicker gump"), picker);
    auto* notice = static_cast<WaitingGump*>(findTopLevel("waiting gump"));
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->narrowText(), StringPickerGump::kChooseOne);
    closeGump(notice);
    EXPECT_TRUE(sentWithId(0x7D).empty());
    // The second choice checked, then the first, then the second again: one
    // box at a time.
    for (int32_t box : { 1, 0, 1 }) {
        ToggleControl* toggle = picker->boxes()[size_t(box)];
        clickIn(picker, toggle->x() + 3, toggle->y() + 3);
    }
    EXPECT_FALSE(picker->boxes()[0]->isChecked());
    EXPECT_TRUE(picker->boxes()[1]->isChecked());
    clickIn(picker, 160 + 3, picker->height() - 44 + 3);
    EXPECT_EQ(findTopLevel("stringpicker gump"), nullptr);
    EXPECT_EQ(gumpModal(), nullptr);
    const std::vector<std::string> sent = sentWithId(0x7D);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], "7D 40 00 00 01 00 03 00 02 12 34 00 00");
}

struct NoneCase {
    const char* name;
    bool rightClick;
};

class TextPickerNone : public Pickers, public testing::WithParamInterface<NoneCase> { };

TEST_P(TextPickerNone, AnswersIndexZero)
{
    dispatch(menu(kWords));
    CGump* picker = findTopLevel("stringpicker gump");
    ASSERT_NE(picker, nullptr);
    takePackets();
    ToggleControl* first = static_cast<StringPickerGump*>(picker)->boxes()[0];
    clickIn(picker, first->x() + 3, first->y() + 3);
    if (GetParam().rightClick)
        rightClickIn(picker, 200, 10);
    else
        clickIn(picker, 40 + 3, picker->height() - 44 + 3);
    EXPECT_EQ(findTopLevel("stringpicker gump"), nullptr);
    const std::vector<std::string> sent = sentWithId(0x7D);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], "7D 40 00 00 01 00 03 00 00 00 00 00 00");
}

INSTANTIATE_TEST_SUITE_P(Closing, TextPickerNone,
    testing::Values(NoneCase { "CancelButton", false }, NoneCase { "RightClick", true }),
    [](const testing::TestParamInfo<NoneCase>& row) { return std::string(row.param.name); });

struct QueryCase {
    const char* name;
    bool cancelAllowed;
    // Local x of the button clicked: OK alone stands at 161, beside Cancel
    // at 117; Cancel at 204.
    int32_t buttonX;
    const char* sent;
    // 1 a text entry, 2 a number entry; what is typed into it first.
    uint8_t style = 1;
    const char* typed = "";
};

class QueryAnswers : public Pickers, public testing::WithParamInterface<QueryCase> { };

TEST_P(QueryAnswers, SendTheButtonAndTheEntrysText)
{
    dispatch(windows_test::textQueryPacket(GetParam().cancelAllowed, 500, 0x40000001, GetParam().style));
    CGump* asked = findTopLevel("Stringquery gump");
    ASSERT_NE(asked, nullptr);
    ASSERT_EQ(gumpModal(), asked);
    takePackets();
    // Keys go to the focused gump, as the main window sends them.
    for (const char* key = GetParam().typed; *key; ++key)
        gumpFocus()->onKey(uint8_t(*key));
    clickIn(asked, GetParam().buttonX + 4, 190 + 4);
    EXPECT_EQ(findTopLevel("Stringquery gump"), nullptr);
    EXPECT_EQ(gumpModal(), nullptr);
    const std::vector<std::string> sent = sentWithId(0xAC);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], GetParam().sent);
}

INSTANTIATE_TEST_SUITE_P(Buttons, QueryAnswers,
    testing::Values(QueryCase { "AnEmptyTextIsItsEndAlone", false, 161, "AC 00 0D 40 00 00 01 00 07 01 00 01 00" },
        QueryCase { "OkBesideCancel", true, 117, "AC 00 0D 40 00 00 01 00 07 01 00 01 00" },
        QueryCase { "CancelAnswersButtonZero", true, 204, "AC 00 0D 40 00 00 01 00 07 00 00 01 00" },
        QueryCase { "ATypedNumberIsSentAsItsValue", false, 161, "AC 00 0F 40 00 00 01 00 07 01 00 03 34 32 00", 2,
            "042" },
        QueryCase { "CancelStillSendsTheTypedText", true, 204, "AC 00 10 40 00 00 01 00 07 00 00 04 41 6E 6E 00", 1,
            "Ann" }),
    [](const testing::TestParamInfo<QueryCase>& row) { return std::string(row.param.name); });

// A server repeating its question costs no new window and no answer: the
// window open stays as it is; another question of the kind replaces it,
// answering the open one as cancelled.
struct RepeatCase {
    const char* name;
    std::vector<uint8_t> (*question)(bool other);
    const char* type;
    uint8_t answerId;
};

std::vector<uint8_t> pictureMenu(bool other)
{
    return other ? menu({ kSaddles[1], kSaddles[0] }) : menu(kSaddles);
}

std::vector<uint8_t> textMenu(bool other)
{
    return menu({ { 0, 0, other ? "east" : "north" }, { 0, 0, "south" } });
}

std::vector<uint8_t> query(bool other) { return windows_test::textQueryPacket(other, 12); }

class RepeatedQuestions : public Pickers, public testing::WithParamInterface<RepeatCase> { };

TEST_P(RepeatedQuestions, LeaveTheOpenWindowAsItIs)
{
    dispatch(GetParam().question(false));
    const GumpHandle asked(findTopLevel(GetParam().type));
    ASSERT_TRUE(asked);
    takePackets();
    for (int32_t i = 0; i < 30; ++i)
        dispatch(GetParam().question(false));
    EXPECT_TRUE(asked) << "the same question built the window again";
    EXPECT_TRUE(sentWithId(GetParam().answerId).empty());
    dispatch(GetParam().question(true));
    EXPECT_FALSE(asked);
    EXPECT_NE(findTopLevel(GetParam().type), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Kinds, RepeatedQuestions,
    testing::Values(RepeatCase { "PictureMenu", pictureMenu, "objpicker gump", 0x7D },
        RepeatCase { "TextMenu", textMenu, "stringpicker gump", 0x7D },
        RepeatCase { "TextQuery", query, "Stringquery gump", 0xAC }),
    [](const testing::TestParamInfo<RepeatCase>& row) { return std::string(row.param.name); });

} // namespace
