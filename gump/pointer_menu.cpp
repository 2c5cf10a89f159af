#include "gump/pointer_menu.h"

#include "gump/control_gump.h"
#include "gump/entry_core.h"
#include "gump/gump_manager.h"
#include "gump/gump_services.h"
#include "gump/popup_list.h"
#include "gump/text_list.h"

#include <algorithm>

namespace {

// Greyed lines: a mid grey in the lists' 15-bit colours.
constexpr int32_t kGreyedColour = 0x4210;
constexpr std::u16string_view kSeparatorText = u"----------";
constexpr std::u16string_view kSubmenuMark = u"  >";

// The menu's list: its right click closes the whole menu, not only itself.
class PointerMenuList final : public PopupList {
public:
    using PopupList::PopupList;
    void onRightUp(int32_t, int32_t) override { closeGump(parent()); }
};

// The menu is as large as the lists it shows (the top one and an open
// submenu), each kept at its own place on the screen.
class PointerMenu final : public ControlGump {
public:
    PointerMenu(std::vector<PointerMenuItem> items, std::function<void(int32_t)> chosen)
        : m_items(std::move(items))
        , m_chosen(std::move(chosen))
    {
        setTypeName("pointer menu");
        PopupList* list = makeList(m_items);
        m_top = GumpHandle(list);
        int32_t x = 0;
        int32_t y = 0;
        service<GumpPointer>().pointerPosition(x, y);
        const GumpScreen& screen = gumpScreen();
        m_topX = std::clamp(x, 0, std::max(0, screen.width - list->width()));
        m_topY = std::clamp(y, 0, std::max(0, screen.height - list->height()));
        fitToLists();
        gumpLink(this, nullptr);
        gumpSetModal(this);
        gumpSetFocus(this);
    }
    ~PointerMenu() override { gumpClearModalIf(this); }

    void draw(GumpCanvas& canvas) override
    {
        if (isVisible())
            drawChildren(canvas);
    }
    // Every click reaches the menu while it is open; those off its lines close it.
    bool containsPoint(int32_t, int32_t) override { return true; }
    void onLeftDown(int32_t, int32_t) override { }
    void onLeftUp(int32_t x, int32_t y) override
    {
        if (!isOnList(m_top.get(), x, y) && !isOnList(m_sub.get(), x, y))
            closeGump(this);
    }
    void onRightUp(int32_t, int32_t) override { closeGump(this); }
    void onKey(uint32_t code) override
    {
        if (code == GumpKey::kEscape)
            closeGump(this);
    }
    void notify(const std::u16string& text, CGump* sender) override
    {
        const bool fromSubmenu = sender && sender == m_sub.get();
        const std::vector<PointerMenuItem>& items = fromSubmenu ? m_items[m_openLine].submenu : m_items;
        auto found = std::find_if(items.begin(), items.end(), [&](const PointerMenuItem& item) {
            return !item.greyed && !item.separator && menuLineText(item) == text;
        });
        if (found == items.end())
            return;
        if (!fromSubmenu && !found->submenu.empty()) {
            openSubmenu(size_t(found - items.begin()));
            return;
        }
        const int32_t id = found->id;
        std::function<void(int32_t)> chosen = std::move(m_chosen);
        m_chosen = nullptr;
        closeGump(this);
        if (chosen)
            chosen(id);
    }

private:
    // A list of `items`, made while the menu spans the screen so that it may
    // take the room it needs.
    PopupList* makeList(const std::vector<PointerMenuItem>& items)
    {
        const GumpScreen& screen = gumpScreen();
        resizePage(screen.width, screen.height);
        std::vector<std::u16string> labels;
        std::vector<int32_t> colours;
        for (const PointerMenuItem& item : items) {
            labels.push_back(menuLineText(item));
            colours.push_back(item.greyed || item.separator ? kGreyedColour : -1);
        }
        return new PointerMenuList(this, labels, 0, colours);
    }

    // Line `index` of the top list opens its submenu at the list's right
    // edge beside the line (left of the list where the screen ends).
    void openSubmenu(size_t index)
    {
        closeGump(m_sub.get());
        m_openLine = index;
        auto* top = static_cast<PopupList*>(m_top.get());
        PopupList* sub = makeList(m_items[index].submenu);
        m_sub = GumpHandle(sub);
        TextList* lines = top->list();
        int32_t lineTop = lines->height() + lines->maxScroll() - lines->scrollPos();
        for (size_t line = lines->lines().size(); line-- > index;)
            lineTop -= lines->lines()[line].height;
        const GumpScreen& screen = gumpScreen();
        m_subX = m_topX + top->width();
        if (m_subX + sub->width() > screen.width)
            m_subX = m_topX - sub->width();
        m_subX = std::clamp(m_subX, 0, std::max(0, screen.width - sub->width()));
        m_subY = std::clamp(m_topY + lines->y() + lineTop, 0, std::max(0, screen.height - sub->height()));
        fitToLists();
    }

    // The menu's place and size: the box around its lists.
    void fitToLists()
    {
        CGump* top = m_top.get();
        CGump* sub = m_sub.get();
        int32_t left = m_topX;
        int32_t upper = m_topY;
        int32_t right = m_topX + top->width();
        int32_t lower = m_topY + top->height();
        if (sub) {
            left = std::min(left, m_subX);
            upper = std::min(upper, m_subY);
            right = std::max(right, m_subX + sub->width());
            lower = std::max(lower, m_subY + sub->height());
        }
        setLocation(left, upper);
        resizePage(right - left, lower - upper);
        top->setLocation(m_topX - left, m_topY - upper);
        if (sub)
            sub->setLocation(m_subX - left, m_subY - upper);
    }

    static bool isOnList(const CGump* list, int32_t x, int32_t y)
    {
        return list && x >= list->x() && y >= list->y() && x < list->x() + list->width()
            && y < list->y() + list->height();
    }

    std::vector<PointerMenuItem> m_items;
    std::function<void(int32_t)> m_chosen;
    GumpHandle m_top;
    GumpHandle m_sub;
    size_t m_openLine = 0;
    // Screen places of the lists.
    int32_t m_topX = 0;
    int32_t m_topY = 0;
    int32_t m_subX = 0;
    int32_t m_subY = 0;
};

} // namespace

PointerMenuItem pointerMenuSeparator()
{
    PointerMenuItem item;
    item.separator = true;
    return item;
}

std::u16string menuLabelText(std::u16string_view label)
{
    std::u16string text;
    for (size_t i = 0; i < label.size(); ++i) {
        if (label[i] == u'&' && i + 1 < label.size())
            ++i;
        text += label[i];
    }
    return text;
}

std::u16string menuLineText(const PointerMenuItem& item)
{
    if (item.separator)
        return std::u16string(kSeparatorText);
    std::u16string text = menuLabelText(item.label);
    if (!item.submenu.empty())
        text += kSubmenuMark;
    return text;
}

CGump* openPointerMenu(std::vector<PointerMenuItem> items, std::function<void(int32_t)> chosen)
{
    if (items.empty())
        return nullptr;
    return new PointerMenu(std::move(items), std::move(chosen));
}
