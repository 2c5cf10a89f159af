// The menu at the pointer: where it opens, which lines can be chosen, and the
// ways it closes, driven through the hit test as the mouse buttons drive it.
#include "gump_test_support.h"

#include "gump/entry_core.h"
#include "gump/pointer_menu.h"
#include "gump/popup_list.h"
#include "gump/text_list.h"

#include <gtest/gtest.h>

namespace {

class PointerMenuTest : public gump_test::Desktop {
protected:
    PointerMenuTest()
    {
        for (int32_t i = 0; i < 4; ++i)
            art.add(250 + i, fixture::solidPicture(10, 8, uint16_t(0x1000 + i)));
        art.add(256, fixture::solidPicture(10, 4, 0x0421));
        art.add(2700, fixture::solidPicture(6, 5, 0x0842));
        art.add(2701, fixture::solidPicture(5, 6, 0x0C63));
        art.install();
    }

    CGump* open(int32_t x, int32_t y)
    {
        pointer.x = x;
        pointer.y = y;
        return openPointerMenu({ { u"First", 11, true }, { u"Second", 12, false }, { u"&Third && Co", 13, false } },
            [this](int32_t id) { chosen.push_back(id); });
    }

    // A press and release at a screen point, to whatever the hit test finds
    // (the modal menu holds every click while it is open).
    void click(int32_t x, int32_t y, bool right = false)
    {
        pointer.x = x;
        pointer.y = y;
        CGump* target = gumpHitTest(x, y, nullptr, false);
        ASSERT_NE(target, nullptr);
        GumpHandle held(target);
        int32_t localX = x;
        int32_t localY = y;
        target->screenToLocal(localX, localY);
        right ? target->onRightDown(localX, localY) : target->onLeftDown(localX, localY);
        if (CGump* still = held.get())
            right ? still->onRightUp(localX, localY) : still->onLeftUp(localX, localY);
    }

    // The screen point in the middle of line `index` of the menu's list.
    void linePoint(CGump* menu, int32_t index, int32_t& x, int32_t& y)
    {
        listLinePoint(static_cast<PopupList*>(menu->firstChild()), index, x, y);
    }
    // The same in one of its lists.
    static void listLinePoint(PopupList* popup, int32_t index, int32_t& x, int32_t& y)
    {
        TextList* list = popup->list();
        int32_t bottom = list->height() + list->maxScroll() - list->scrollPos();
        for (int32_t i = list->lineCount(); i-- > index;)
            bottom -= list->lines()[size_t(i)].height;
        x = list->width() / 2;
        y = bottom + list->lines()[size_t(index)].height / 2;
        list->localToScreen(x, y);
    }
    // The submenu a line of the menu opened: its list other than `top`.
    static PopupList* submenuOf(CGump* menu, const PopupList* top)
    {
        PopupList* sub = nullptr;
        for (CGump* child = menu->firstChild(); child; child = child->next())
            if (child != top)
                sub = static_cast<PopupList*>(child);
        return sub;
    }

    std::vector<int32_t> chosen;
};

TEST_F(PointerMenuTest, OpensAtThePointerKeptOnTheScreenAndHoldsEveryClick)
{
    CGump* menu = open(100, 120);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->x(), 100);
    EXPECT_EQ(menu->y(), 120);
    EXPECT_EQ(gumpModal(), menu);
    closeGump(menu);
    EXPECT_EQ(gumpModal(), nullptr);

    menu = open(639, 479);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->x() + menu->width(), 640);
    EXPECT_EQ(menu->y() + menu->height(), 480);
    closeGump(menu);
    EXPECT_EQ(openPointerMenu({}, [this](int32_t id) { chosen.push_back(id); }), nullptr);
}

TEST_F(PointerMenuTest, AClickOnALineChoosesItAfterTheMenuClosesAndGreyedLinesAreNoChoice)
{
    GumpHandle menu(open(50, 60));
    int32_t x = 0;
    int32_t y = 0;
    linePoint(menu.get(), 0, x, y);
    click(x, y);
    EXPECT_TRUE(chosen.empty()) << "the greyed line";
    ASSERT_NE(menu.get(), nullptr);
    // A label's key-letter mark is not shown; "&&" shows one '&'.
    auto* popup = static_cast<PopupList*>(menu.get()->firstChild());
    EXPECT_EQ(popup->list()->lines()[2].text, u"Third & Co");
    linePoint(menu.get(), 2, x, y);
    click(x, y);
    EXPECT_EQ(chosen, std::vector<int32_t> { 13 });
    EXPECT_EQ(menu.get(), nullptr);
    EXPECT_EQ(gumpModal(), nullptr);
}

// A line with a submenu opens it beside itself instead of being chosen; a
// separator is no choice; a line of the submenu is chosen and closes both.
TEST_F(PointerMenuTest, ASubmenuOpensBesideItsLineAndItsLinesAreChosen)
{
    pointer.x = 50;
    pointer.y = 60;
    PointerMenuItem more { u"&More", 1 };
    more.submenu = { { u"Inner", 21 }, pointerMenuSeparator(), { u"Last", 22 } };
    GumpHandle menu(openPointerMenu({ { u"Plain", 11 }, pointerMenuSeparator(), std::move(more) },
        [this](int32_t id) { chosen.push_back(id); }));
    ASSERT_NE(menu.get(), nullptr);
    auto* top = static_cast<PopupList*>(menu.get()->firstChild());
    EXPECT_EQ(top->list()->lines()[1].text, u"----------");
    EXPECT_EQ(top->list()->lines()[2].text, u"More  >");
    int32_t x = 0;
    int32_t y = 0;
    linePoint(menu.get(), 1, x, y);
    click(x, y);
    linePoint(menu.get(), 2, x, y);
    click(x, y);
    EXPECT_TRUE(chosen.empty());
    ASSERT_NE(menu.get(), nullptr);
    // The submenu stands right of the line that opened it.
    PopupList* sub = submenuOf(menu.get(), top);
    ASSERT_NE(sub, nullptr);
    int32_t subX = 0, subY = 0, topX = 0, topY = 0;
    sub->localToScreen(subX, subY);
    top->localToScreen(topX, topY);
    EXPECT_EQ(subX, topX + top->width());
    EXPECT_GT(subY, topY);
    ASSERT_EQ(sub->list()->lineCount(), 3);
    listLinePoint(sub, 1, x, y);
    click(x, y);
    EXPECT_TRUE(chosen.empty()) << "the separator";
    listLinePoint(sub, 2, x, y);
    click(x, y);
    EXPECT_EQ(chosen, std::vector<int32_t> { 22 });
    EXPECT_EQ(menu.get(), nullptr);
    EXPECT_EQ(gumpModal(), nullptr);
}

// At the screen's right edge a submenu has no room right of its line: it
// opens left of the menu, and its lines are still chosen through the hit
// test.
TEST_F(PointerMenuTest, ASubmenuAtTheRightEdgeOpensLeftOfItsLine)
{
    pointer.x = gumpScreen().width - 1;
    pointer.y = 20;
    PointerMenuItem more { u"More", 1 };
    more.submenu = { { u"Inner", 21 }, { u"Last", 22 } };
    GumpHandle menu(openPointerMenu({ std::move(more), { u"Plain", 11 } },
        [this](int32_t id) { chosen.push_back(id); }));
    ASSERT_NE(menu.get(), nullptr);
    auto* top = static_cast<PopupList*>(menu.get()->firstChild());
    int32_t x = 0;
    int32_t y = 0;
    linePoint(menu.get(), 0, x, y);
    click(x, y);
    ASSERT_NE(menu.get(), nullptr);
    PopupList* sub = submenuOf(menu.get(), top);
    ASSERT_NE(sub, nullptr);
    int32_t subX = 0, subY = 0, topX = 0, topY = 0;
    sub->localToScreen(subX, subY);
    top->localToScreen(topX, topY);
    EXPECT_EQ(topX + top->width(), gumpScreen().width) << "the menu keeps to the screen";
    EXPECT_EQ(subX + sub->width(), topX);
    listLinePoint(sub, 0, x, y);
    click(x, y);
    EXPECT_EQ(chosen, std::vector<int32_t> { 21 });
    EXPECT_EQ(menu.get(), nullptr);
}

TEST_F(PointerMenuTest, AClickElsewhereARightClickOrEscapeClosesItWithoutAChoice)
{
    GumpHandle menu(open(50, 60));
    click(400, 400);
    EXPECT_EQ(menu.get(), nullptr);

    menu = GumpHandle(open(50, 60));
    int32_t x = 0;
    int32_t y = 0;
    linePoint(menu.get(), 1, x, y);
    click(x, y, true);
    EXPECT_EQ(menu.get(), nullptr);

    menu = GumpHandle(open(50, 60));
    // Escape goes to the gump with the keyboard focus.
    ASSERT_EQ(gumpFocus(), menu.get());
    gumpFocus()->onKey(GumpKey::kEscape);
    EXPECT_EQ(menu.get(), nullptr);
    EXPECT_TRUE(chosen.empty());
    EXPECT_EQ(gumpModal(), nullptr);
}

} // namespace
