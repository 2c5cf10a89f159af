#pragma once
// The spellbook window of a spellbook item: index spreads listing the book's
// spells, then one spell per page with its icon, words, reagents and costs.
// The corners turn the spreads (a double click on them jumps to the first or
// last), a click on an index entry opens its spell's spread, a double click
// on a spell casts it and lays the book down minimised; the strip at the left
// edge minimises it too. A spell's icon dragged off its page becomes a spell
// icon window; a drag elsewhere moves the book. Main thread only.

#include "gump/window_families.h"
#include "windows/icon_page_book.h"

#include <cstdint>
#include <vector>

class SpellbookItem;

class SpellbookGump final : public IconPageBook {
public:
    static constexpr int32_t kTurnSound = 85;
    // The book kind whose spells cost tithing points.
    static constexpr uint8_t kPaladinBookKind = 3;
    static constexpr int32_t kPreviousCornerArt = 2235;
    static constexpr int32_t kNextCornerArt = 2236;
    static constexpr int32_t kIndexFirstRow = 48;
    // The books of this many serials may stand open at once.
    static constexpr int32_t kMaxOpen = windowFamilyCap(WindowFamily::Spellbooks);

    // x = y = -1 centres the book on the game area.
    SpellbookGump(int32_t x, int32_t y, SpellbookItem& book);
    ~SpellbookGump() override;

    std::optional<WindowFamily> boundFamily() const override { return WindowFamily::Spellbooks; }

    // The open window of the book, or null.
    static SpellbookGump* findFor(uint32_t bookSerial);
    // Opens the book's window, or redraws the one already open.
    static SpellbookGump* openFor(SpellbookItem& book);
    // Every open book shows its content again (new content or flags).
    static void redrawAll(bool showLastSpell);
    // Every open paladin book shows the player's tithing points again.
    static void redrawPaladinBooks();

    uint8_t bookKind() const { return m_kind; }
    // The kind's arts: the open book, the laid-down book, and the art whose
    // size the spell pages give the icon.
    int32_t windowArt() const;
    int32_t minimisedArt() const;
    int32_t iconSizeArt() const;
    // The spread shown (the odd number of its left page), kept as the gump's
    // current page, which the desktop file saves and restores; the open and
    // minimised faces are pages 0 and 1, drawn by draw().
    int32_t spread() const { return currentPage(); }
    int32_t spellCount() const { return m_spellCount; }
    int32_t indexPages() const { return m_indexPages; }
    // Index pages plus one page per spell, made even.
    int32_t spreadPageCount() const;
    // The page of the book's spell (its index page for index lookups).
    int32_t indexPageOfSpell(int32_t spell) const;
    // The content ordinal of the index entry under the point, -1 for none.
    int32_t indexEntryAtPoint(int32_t x, int32_t y) const;
    // The spell under the point: the index entry (none while dragging) or
    // the icon of a spell page; -1 for none.
    int32_t spellAtPoint(int32_t x, int32_t y, bool drag) const;

    void redrawBook();
    void showLastSpellIndex();
    void turnTo(int32_t spread);
    // Content items come one packet each: the book is drawn anew once, at
    // its next tick, however many came.
    void redrawAtNextTick() { m_redrawDue = true; }
    void kindAction() override { redrawBook(); }
    void tick() override;

    void draw(GumpCanvas& canvas) override;
    bool containsPoint(int32_t x, int32_t y) override;
    WString getTooltipText(int32_t x, int32_t y) override;
    bool acceptsItemDrop() override { return true; }

private:
    SpellbookItem* book() const;
    int32_t iconAtPress(int32_t x, int32_t y) override { return spellAtPoint(x, y, true); }
    GumpKind pulledIconKind() const override { return GumpKind::SpellIcon; }
    void singleClick(int32_t x, int32_t y) override;
    void doubleClick(int32_t x, int32_t y) override;
    bool inCorner(int32_t art, int32_t cornerX, int32_t x, int32_t y) const;
    void drawIndexSpread();
    void drawSpellPage(int32_t spell, int32_t x0);

    // The book's spells in content order, read once per redraw: a book of
    // content items is a list, walked once instead of once per spell.
    void readSpells();
    // The spell at the content ordinal, -1 outside.
    int32_t spellAt(int32_t ordinal) const;

    uint32_t m_bookSerial;
    uint8_t m_kind;
    std::vector<int32_t> m_spells;
    int32_t m_spellCount = 0;
    bool m_redrawDue = false;
    int32_t m_indexPages = 2;
};
