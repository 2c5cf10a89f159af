/*
 * Draws and runs one window per spellbook item, found again by the item's serial through a static
 * list of open books. Page 0 is the open face, repainted into its pixel buffer by redrawBook, and
 * page 1 the minimised art, drawn once. The window's current page number holds the spread, the odd
 * number of its left page; draw switches to a face page only for the base class's draw. Spreads 1
 * to m_indexPages list the spells by circle, and later spreads show two spells of m_spells each,
 * read from the item again on every redraw. Clicks turn pages by corner, tab or index line, and a
 * double click on a spell's icon casts it, minimises the book and redraws it.
 */
#include "windows/spellbook_gump.h"

#include "gfx/gump_art.h"
#include "gfx/pixel_spans.h"
#include "gump/button.h"
#include "gump/gump_canvas.h"
#include "gump/gump_manager.h"
#include "gump/gump_painters.h"
#include "gump/gump_services.h"
#include "protocol/world_packet_windows.h"
#include "text/ascii_font.h"
#include "windows/icon_gumps.h"
#include "windows/spell_table.h"
#include "world/container_item.h"
#include "world/mobile.h"
#include "world/object_manager.h"
#include "world/world_services.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// The art a kind's spell pages take the icon's size from (for the name's
// width, the rule under the icon and the icon's box).
struct BookArt {
    // The book kind a row serves, matched by artOf.
    uint8_t kind;
    int32_t window;
    // Drawn once into page 1 by the constructor; its size is the minimised window's size.
    int32_t minimised;
    // Measured only for its size, which sets the icon's hit box, the text offset beside the icon
    // and the rule's position under it.
    int32_t iconSize;
};

// Kind 4 has no row, so it and kind 0 (an unrecognised graphic) draw with the first row's art.
constexpr BookArt kSpellbookArts[] = {
    { 1, 2220, 2234, 2240 },
    { 2, 11008, 11011, 2240 },
    { 3, 11009, 11012, 2240 },
    { 5, 11015, 11017, 0x5400 },
    { 6, 11014, 11016, 0x5300 },
    { 7, 11055, 11053, 2240 },
};

constexpr int32_t kSpellbookTitleFont = 6;
constexpr int32_t kSpellbookListFont = 9;
constexpr int32_t kSpellbookListHue = 648;
constexpr int32_t kSpellbookLeftX = 56;
constexpr int32_t kSpellbookRightX = 223;
constexpr int32_t kSpellbookRuleArt = 2101;
constexpr int32_t kSpellbookHighlightHue = 33;
// Tab t is drawn with art kCircleTabArt + t at this x on kind-1 books only, and a click on it
// turns to spread t + 1.
constexpr std::array<int32_t, 8> kCircleTabX { 58, 93, 130, 164, 227, 260, 297, 332 };
constexpr int32_t kCircleTabY = 175;
constexpr int32_t kCircleTabArt = 2225;
// The marks of the last spell cast: the ribbon's top at the left and the
// right page's head, its end beside the spell's line or icon.
constexpr int32_t kLeftRibbonArt = 2221;
constexpr int32_t kRightRibbonArt = 2222;
constexpr int32_t kLeftRibbonEndArt = 2223;
constexpr int32_t kRightRibbonEndArt = 2224;
constexpr std::array<const char*, 8> kCircleNames { "First Circle", "Second Circle", "Third Circle",
    "Fourth Circle", "Fifth Circle", "Sixth Circle", "Seventh Circle", "Eighth Circle" };

const BookArt& artOf(uint8_t kind)
{
    for (const BookArt& art : kSpellbookArts) {
        if (art.kind == kind)
            return art;
    }
    return kSpellbookArts[0];
}

// Each constructed book pushes itself here and its destructor erases it, so findFor and the redraw
// loops reach only live windows.
std::vector<SpellbookGump*>& openSpellbooks()
{
    static std::vector<SpellbookGump*> books;
    return books;
}

// The baseline (ascent minus one) and height of "Aq" in an ASCII font.
void spellbookTextMetrics(int32_t font, int32_t& baseline, int32_t& height)
{
    // The width is measured and discarded; only the baseline and height go out.
    int32_t width = 0;
    baseline = 0;
    height = 0;
    measureAsciiText(font, "Aq", width, height, baseline);
}

void playTurnSound() { worldService<WorldSounds>().playSound(SpellbookGump::kTurnSound, 0, 0, false, 0, false); }

int32_t spellbookArtWidth(int32_t art)
{
    int32_t width = 0, height = 0;
    getGumpArtSize(art, width, height);
    return width;
}

int32_t spellbookArtHeight(int32_t art)
{
    int32_t width = 0, height = 0;
    getGumpArtSize(art, width, height);
    return height;
}

// Where a heading of the page starts: centred over the left page but clear
// of the previous corner, over the right page but clear of the next corner.
int32_t pageHeadingX(const char* text, bool left)
{
    int32_t width = 0, height = 0, baseline = 0;
    measureAsciiText(kSpellbookListFont, text, width, height, baseline);
    // A left heading 79 wide starts at 56 + (139 - 79) / 2 = 86, moved right if the previous
    // corner's art would reach past that.
    if (left)
        return std::max(kSpellbookLeftX + (139 - width) / 2, 50 + spellbookArtWidth(SpellbookGump::kPreviousCornerArt));
    // A right heading 79 wide gives 223 + 25 = 248, clamped down to 321 - 79 = 242 so it ends
    // where the next corner starts; a heading wider than 98 stays at 223.
    return std::clamp(kSpellbookRightX + (129 - width) / 2, kSpellbookRightX, std::max(321 - width, kSpellbookRightX));
}

// The mark of the last spell cast: the ribbon's top at the page's head, its
// end at `endY`; on the right page the top stands at `rightTopX` (the index
// and the spell page place it apart).
void drawLastSpellMark(GumpPage& face, bool left, int32_t endY, int32_t rightTopX)
{
    if (left) {
        // On the left page the ribbon hangs at the fixed x 184; only its end moves down with
        // `endY`.
        drawGumpArt(copySpanTransparent, kLeftRibbonArt, face.target(), 184, 2);
        drawGumpArt(copySpanTransparent, kLeftRibbonEndArt, face.target(), 184, endY);
    } else {
        drawGumpArt(copySpanTransparent, kRightRibbonArt, face.target(), rightTopX, 3);
        drawGumpArt(copySpanTransparent, kRightRibbonEndArt, face.target(), 203, endY);
    }
}

} // namespace

// The kind comes from the item's graphic; an unrecognised graphic gives kind 0, the first art row
// and two index pages.
SpellbookGump::SpellbookGump(int32_t x, int32_t y, SpellbookItem& book)
    : IconPageBook(x, y, &book, 2, 0, 0)
    , m_bookSerial(book.serial)
    , m_kind(spellbookKindForGraphic(book.graphic))
{
    setTypeName("spellbook gump");
    addKind(GumpKind::Book);
    addKind(GumpKind::Spellbook);
    setOwnerSerial(book.serial);
    m_indexPages = spellbookIndexPages(m_kind);
    const BookArt& art = artOf(m_kind);
    int32_t width = 0, height = 0;
    getGumpArtSize(art.window, width, height);
    setSize(width, height + 20);
    // The face is sized to the window art; nothing is drawn on it until redrawBook.
    page(0)->allocate(width, height + 20);
    int32_t minimisedWidth = 0, minimisedHeight = 0;
    getGumpArtSize(art.minimised, minimisedWidth, minimisedHeight);
    setMinimisedSize(minimisedWidth, minimisedHeight);
    page(1)->allocate(minimisedWidth, minimisedHeight);
    drawGumpArt(copySpanTransparent, art.minimised, page(1)->target(), 0, 0);
    // openFor passes (-1, -1), which centres the book over the game view.
    if (x == -1 && y == -1) {
        const GumpScreen& screen = gumpScreen();
        moveTo(screen.gameViewX + (screen.gameWidth - width) / 2, screen.gameViewY + (screen.gameHeight - height) / 2,
            true, nullptr, false);
    }
    openSpellbooks().push_back(this);
    // A hot spot on the window that minimises the book on release.
    auto* strip = Button::hotSpot(
        3, 100, 21, 118, ButtonBehaviour::ClickOnRelease, 0, [](CGump* parent) { parent->minimize(); }, false);
    gumpLink(strip, this);
    // Starts on the first index spread; showLastSpellIndex may then turn to the spread that lists
    // the last spell.
    setCurrentPage(1);
    showLastSpellIndex();
    redrawBook();
    playTurnSound();
}

int32_t SpellbookGump::windowArt() const { return artOf(m_kind).window; }

int32_t SpellbookGump::minimisedArt() const { return artOf(m_kind).minimised; }

int32_t SpellbookGump::iconSizeArt() const { return artOf(m_kind).iconSize; }

SpellbookGump::~SpellbookGump()
{
    auto& books = openSpellbooks();
    books.erase(std::remove(books.begin(), books.end(), this), books.end());
    deleteChildren();
    service<GumpPointer>().clearPointerCaptureIf(this);
    // No turn sound while the manager is closing many windows at once.
    if (!gumpManager().bulkClosing)
        playTurnSound();
}

SpellbookGump* SpellbookGump::findFor(uint32_t bookSerial)
{
    for (SpellbookGump* gump : openSpellbooks()) {
        if (gump->m_bookSerial == bookSerial)
            return gump;
    }
    return nullptr;
}

SpellbookGump* SpellbookGump::openFor(SpellbookItem& book)
{
    // A window already open for the serial is redrawn and raised instead of opening a second one.
    if (SpellbookGump* open = findFor(book.serial)) {
        open->redrawBook();
        open->raiseReopened(false);
        return open;
    }
    // A server may open ever new books: past the bound the lowest closes.
    gumpMakeRoomFor(WindowFamily::Spellbooks);
    auto* gump = new SpellbookGump(-1, -1, book);
    gumpLink(gump, nullptr);
    return gump;
}

void SpellbookGump::redrawAll(bool showLastSpell)
{
    // Iterates over a copy, so a book opened or closed during a redraw does not disturb the loop.
    for (SpellbookGump* gump : std::vector<SpellbookGump*>(openSpellbooks())) {
        if (showLastSpell)
            gump->showLastSpellIndex();
        gump->redrawBook();
    }
}

void SpellbookGump::redrawPaladinBooks()
{
    for (SpellbookGump* gump : std::vector<SpellbookGump*>(openSpellbooks())) {
        if (gump->m_kind == kPaladinBookKind)
            gump->redrawBook();
    }
}

SpellbookItem* SpellbookGump::book() const
{
    Item* object = findItemBySerial(m_bookSerial);
    // Null once the item is gone or is no spellbook; the spell pages are then left blank.
    return object && object->isSpellbook() ? static_cast<SpellbookItem*>(object) : nullptr;
}

// 8 index pages and 10 spells give 18: spreads 1 to 7 are index spreads, and 9 to 17 show spells 0
// to 9, two to a spread.
int32_t SpellbookGump::spreadPageCount() const { return m_spellCount + m_indexPages + (m_indexPages & 1); }

int32_t SpellbookGump::indexPageOfSpell(int32_t spell) const
{
    // The clamp puts a spell whose circle lies past the book's index pages on the last index page,
    // and unknown ids on page 1.
    return std::clamp(spellCircle(spell), 1, m_indexPages);
}

void SpellbookGump::readSpells()
{
    const SpellbookItem* shown = book();
    m_spells = shown ? spellbookSpells(*shown) : std::vector<int32_t>();
    m_spellCount = int32_t(m_spells.size());
}

int32_t SpellbookGump::spellAt(int32_t ordinal) const
{
    return ordinal >= 0 && ordinal < int32_t(m_spells.size()) ? m_spells[size_t(ordinal)] : -1;
}

void SpellbookGump::showLastSpellIndex()
{
    readSpells();
    const int32_t last = lastSpell();
    // Nothing changes when no spell has been cast yet or the last spell is not in this book.
    if (last == 0 || std::find(m_spells.begin(), m_spells.end(), last) == m_spells.end())
        return;
    const int32_t page = indexPageOfSpell(last);
    // Index page 4 gives spread 3, page 5 spread 5.
    setCurrentPage((page & 1) ? page : page - 1);
}

void SpellbookGump::turnTo(int32_t spread)
{
    setCurrentPage(spread);
    redrawBook();
}

void SpellbookGump::tick()
{
    // The flag is cleared before the redraw, and the last spell's spread is chosen again first.
    if (!m_redrawDue)
        return;
    m_redrawDue = false;
    showLastSpellIndex();
    redrawBook();
}

void SpellbookGump::redrawBook()
{
    // Any page number (the desktop file's too) shows the spread holding it.
    setCurrentPage(std::max(1, (currentPage() & 1) ? currentPage() : currentPage() - 1));
    GumpPage& face = *page(0);
    // Without an allocated face there is nowhere to draw, though the page number has already been
    // normalised.
    if (!face.isAllocated())
        return;
    readSpells();
    const SpellbookItem* shown = book();
    // Cleared to 0 first: containsPoint counts 0 pixels as outside, so only what is drawn below
    // catches the mouse.
    std::fill(face.pixels.begin(), face.pixels.end(), uint16_t(0));
    drawGumpArt(copySpanTransparent, artOf(m_kind).window, face.target(), 0, 0);
    // The previous corner shows from spread 3 on, the next corner while a later spread exists.
    if (spread() > 1)
        drawGumpArt(copySpanTransparent, kPreviousCornerArt, face.target(), 50, 8);
    if (spread() + 1 < spreadPageCount())
        drawGumpArt(copySpanTransparent, kNextCornerArt, face.target(), 321, 8);
    if (m_kind == 1) {
        for (size_t tab = 0; tab < kCircleTabX.size(); ++tab)
            drawGumpArt(copySpanTransparent, kCircleTabArt + int32_t(tab), face.target(), kCircleTabX[tab], kCircleTabY);
    }
    // Index spreads are drawn even without the item; only their headings then appear.
    if (spread() <= m_indexPages) {
        drawIndexSpread();
        return;
    }
    if (!shown)
        return;
    // With 8 index pages, spread 9 gives left 0 (spells 0 and 1) and spread 11 gives 2.
    const int32_t left = spread() - m_indexPages - (m_indexPages & 1) - 1;
    drawSpellPage(spellAt(left), kSpellbookLeftX);
    // Past the end spellAt gives -1 and drawSpellPage draws nothing, so an odd spell count leaves
    // the last right page blank.
    drawSpellPage(spellAt(left + 1), kSpellbookRightX);
}

void SpellbookGump::drawIndexSpread()
{
    GumpPage& face = *page(0);
    const TextSurface surface = face.surface();
    const TextClip whole = wholeSurface(surface);
    int32_t ascent = 0, height = 0, listHeight = 0, unused = 0;
    // Font 7 gives the ascent that all headings are placed by; the list font gives only the line
    // height.
    spellbookTextMetrics(7, ascent, height);
    spellbookTextMetrics(kSpellbookListFont, unused, listHeight);
    drawAsciiText(100, ascent + 10, kSpellbookTitleFont, 0, "INDEX", surface, whole);
    drawAsciiText(267, ascent + 10, kSpellbookTitleFont, 0, "INDEX", surface, whole);
    for (int32_t side = 0; side < 2; ++side) {
        // The left page's number is the spread, the right page's the next number.
        const int32_t pageNumber = spread() + side;
        const int32_t x = side == 0 ? kSpellbookLeftX : kSpellbookRightX;
        if (m_kind == 1) {
            // On kind-1 books each index page is headed by its circle; a page outside 1 to 8 reads
            // "Bad Circle".
            const char* circle = pageNumber >= 1 && pageNumber <= 8 ? kCircleNames[size_t(pageNumber - 1)] : "Bad Circle";
            drawAsciiText(x, ascent + 30, kSpellbookTitleFont, 0, circle, surface, whole);
        }
        const SpellbookItem* shown = book();
        if (!shown)
            continue;
        int32_t y = ascent + 46;
        // A book of content items may hold thousands: the lines past the
        // page's foot are not drawn.
        for (int32_t i = 0; i < m_spellCount && y < face.height; ++i) {
            // A spell whose clamped circle is not this page is skipped, so each page lists its own
            // spells in book order.
            const int32_t spell = m_spells[size_t(i)];
            if (indexPageOfSpell(spell) != pageNumber)
                continue;
            const std::string name(spellName(spell));
            // Each name is clipped to 139 pixels from the page's left x.
            drawAsciiTextClipped(x, y, kSpellbookListFont, kSpellbookListHue, name.c_str(), surface,
                TextClip { x, 0, x + 139, face.height });
            // The ribbon ends 6 pixels below the last spell's line, with the right page's top at x
            // 203.
            if (spell == lastSpell())
                drawLastSpellMark(face, side == 0, y + 6, 203);
            y += listHeight;
        }
    }
    if (m_kind == kPaladinBookKind) {
        drawAsciiText(56, 170, kSpellbookTitleFont, 0, "Tithing Points", surface, whole);
        char available[48];
        const PlayerMobile* self = player();
        // Shows 0 when there is no player mobile.
        std::snprintf(available, sizeof available, "Available: %u", self ? unsigned(self->reportedTithing) : 0u);
        drawAsciiText(56, 172 + listHeight, kSpellbookTitleFont, 0, available, surface, whole);
    }
}

void SpellbookGump::drawSpellPage(int32_t spell, int32_t x0)
{
    // Negative ids come from spellAt past the spell list.
    if (spell < 0)
        return;
    GumpPage& face = *page(0);
    const TextSurface surface = face.surface();
    const TextClip whole = wholeSurface(surface);
    int32_t ascent = 0, unused = 0;
    spellbookTextMetrics(7, ascent, unused);
    const int32_t iconArt = spellIconArt(spell);
    int32_t iconWidth = 0, iconHeight = 0;
    getGumpArtSize(iconSizeArt(), iconWidth, iconHeight);
    // Four pixels of gap between the icon box and the text beside it.
    iconWidth += 4;
    const std::string name(spellName(spell));
    const bool left = x0 == kSpellbookLeftX;
    // The ribbon ends at y 40, the icon's top; here its top on the right page stands at x 200,
    // against 203 on the index.
    if (spell == lastSpell())
        drawLastSpellMark(face, left, 40, 200);
    if (m_kind == 1) {
        // The circle's name centred over the page, clear of the corners;
        // the spell's name beside its icon with the initials of its words.
        const char* circle = kCircleNames[size_t(std::clamp(spellCircle(spell), 1, 8) - 1)];
        const int32_t x = pageHeadingX(circle, left);
        drawAsciiTextClipped(x, ascent + 10, kSpellbookTitleFont, 0, circle, surface, TextClip { x, 0, 321, face.height });
        // The name wraps within the page width less the icon box: 137 on the left, 127 on the
        // right. Its returned height puts the initials below it, with a negative height counted as
        // 0.
        const int32_t nameHeight = drawAsciiTextWrapped(x0 + 2 + iconWidth, 34, kSpellbookTitleFont, 0, name.c_str(),
            (left ? 137 : 127) - iconWidth, surface, whole, 0, 0, false);
        drawAsciiText(x0 + 2 + iconWidth, 38 + std::max(nameHeight, 0) + ascent, 8, kSpellbookListHue,
            spellWordInitials(spell).c_str(), surface, whole);
    } else {
        // The spell's name heads the page; its words stand beside the icon.
        const int32_t x = left ? pageHeadingX(name.c_str(), true) : kSpellbookRightX;
        // A left heading wraps before x 195, a right heading within 109 pixels from x 223.
        drawAsciiTextWrapped(x, 6, kSpellbookTitleFont, 0, name.c_str(), left ? 195 - x : 109, surface, whole, 0, 0,
            false);
        const std::string words(spellWords(spell));
        drawAsciiText(x0 + 2 + iconWidth, 38 + ascent, kSpellbookTitleFont, kSpellbookListHue, words.c_str(), surface,
            whole);
    }
    // An active spell's icon is tinted with the highlight hue through hueSpanByRed; others are
    // copied as they are.
    if (isSpellActive(spell)) {
        setCurrentHueNumber(kSpellbookHighlightHue);
        drawGumpArt(hueSpanByRed, iconArt, face.target(), x0, 40);
    } else {
        drawGumpArt(copySpanTransparent, iconArt, face.target(), x0, 40);
    }
    if (m_kind == 3) {
        char tithing[40];
        // The cost from spellTithingCost: 10, 15 or 30 within the paladin range, 0 outside it.
        std::snprintf(tithing, sizeof tithing, "Tithing Cost:  %d", int(spellTithingCost(spell)));
        drawAsciiText(x0, 164, kSpellbookTitleFont, 0, tithing, surface, whole);
    }
    // Every book but the paladin's and the three books of kinds 5 to 7 lists
    // its spells' reagents.
    if (m_kind != kPaladinBookKind && (m_kind < 5 || m_kind > 7)) {
        // The rule spans 129 pixels under the icon and is at least 1 pixel high even when the art
        // reports no height.
        const int32_t ruleY = iconHeight + 44;
        tileGumpArtArea(copySpanTransparent, kSpellbookRuleArt, face,
            ScreenRect { x0, ruleY, x0 + 129, ruleY + std::max(spellbookArtHeight(kSpellbookRuleArt), 1) }, x0, ruleY);
        drawAsciiText(x0, ascent + iconHeight + 48, kSpellbookTitleFont, 0, "Reagents:", surface, whole);
        std::string_view reagents = spellReagents(spell);
        // Reagents are split at line feeds, one per 14-pixel line, each losing a single leading
        // space: "Garlic\n Ginseng" draws "Garlic" then "Ginseng". An unknown spell shows "Bad
        // Spell" as one line.
        int32_t y = ascent + iconHeight + 64;
        while (!reagents.empty()) {
            const size_t end = reagents.find('\n');
            std::string line(reagents.substr(0, end));
            if (!line.empty() && line.front() == ' ')
                line.erase(0, 1);
            drawAsciiText(x0, y, kSpellbookListFont, kSpellbookListHue, line.c_str(), surface, whole);
            y += 14;
            reagents = end == std::string_view::npos ? std::string_view() : reagents.substr(end + 1);
        }
    }
    // Kind-1 pages leave out mana and skill; other kinds print both, and 0 for ids outside their
    // arrays.
    if (m_kind != 1) {
        char line[40];
        std::snprintf(line, sizeof line, "Mana Cost:  %d", int(spellManaCost(spell)));
        drawAsciiText(x0, 178, kSpellbookTitleFont, 0, line, surface, whole);
        std::snprintf(line, sizeof line, "Min. Skill:  %d", int(spellMinSkill(spell)));
        drawAsciiText(x0, 192, kSpellbookTitleFont, 0, line, surface, whole);
    }
}

int32_t SpellbookGump::indexEntryAtPoint(int32_t x, int32_t y) const
{
    // Points above the first row are no entry (the row would come out 0 or
    // negative there).
    if (spread() > m_indexPages || y < kIndexFirstRow || y > 194)
        return -1;
    // The column 56 to 195 maps to the spread's page and 223 to 352 to the next page; any other x
    // is no entry.
    int32_t pageNumber = 0;
    if (x >= 56 && x <= 195)
        pageNumber = spread();
    else if (x >= 223 && x <= 352)
        pageNumber = spread() + 1;
    else
        return -1;
    int32_t unused = 0, listHeight = 0;
    spellbookTextMetrics(kSpellbookListFont, unused, listHeight);
    // With a line height of 14, a y 30 below kIndexFirstRow gives row 2, the third spell listed on
    // that page; a height of 0 is counted as 1.
    const int32_t row = (y - kIndexFirstRow) / std::max(listHeight, 1);
    int32_t seen = 0;
    // Returns the position in m_spells, not the spell id, counting in the same order
    // drawIndexSpread lists them.
    for (int32_t i = 0; i < m_spellCount; ++i) {
        if (indexPageOfSpell(m_spells[size_t(i)]) != pageNumber)
            continue;
        if (seen++ == row)
            return i;
    }
    return -1;
}

int32_t SpellbookGump::spellAtPoint(int32_t x, int32_t y, bool drag) const
{
    if (!book())
        return -1;
    if (spread() <= m_indexPages) {
        // Drags and tooltips pass `drag`, so they take only the icons of spell pages; index lines
        // give nothing.
        if (drag)
            return -1;
        return spellAt(indexEntryAtPoint(x, y));
    }
    const int32_t left = spread() - m_indexPages - (m_indexPages & 1) - 1;
    int32_t width = 0, height = 0;
    getGumpArtSize(iconSizeArt(), width, height);
    // The hit box is the iconSizeArt size at y 40 from each page's left x, inclusive at both ends.
    if (y < 40 || y > 40 + height)
        return -1;
    if (x >= kSpellbookLeftX && x <= kSpellbookLeftX + width)
        return spellAt(left);
    if (x >= kSpellbookRightX && x <= kSpellbookRightX + width)
        return spellAt(left + 1);
    return -1;
}

bool SpellbookGump::inCorner(int32_t art, int32_t cornerX, int32_t x, int32_t y) const
{
    // Both corners sit at y 8, and the box is the corner art's size.
    return x >= cornerX && x < cornerX + spellbookArtWidth(art) && y >= 8 && y < 8 + spellbookArtHeight(art);
}

void SpellbookGump::singleClick(int32_t x, int32_t y)
{
    // Tabs are tested first, on kind-1 books only. Tab t turns to spread t + 1, which redrawBook
    // lowers to an odd page: the second tab shows spread 1.
    if (m_kind == 1 && y >= kCircleTabY && y < kCircleTabY + spellbookArtHeight(kCircleTabArt)) {
        for (size_t tab = 0; tab < kCircleTabX.size(); ++tab) {
            if (x >= kCircleTabX[tab] && x < kCircleTabX[tab] + spellbookArtWidth(kCircleTabArt)) {
                turnTo(int32_t(tab) + 1);
                return;
            }
        }
    }
    // A corner click moves one spread (two pages) back or forward and plays the turn sound; the
    // corners are tested before the index lines.
    if (spread() > 1 && inCorner(kPreviousCornerArt, 50, x, y)) {
        turnTo(spread() - 2);
        playTurnSound();
        return;
    }
    if (spread() + 1 < spreadPageCount() && inCorner(kNextCornerArt, 321, x, y)) {
        turnTo(spread() + 2);
        playTurnSound();
        return;
    }
    const int32_t entry = indexEntryAtPoint(x, y);
    // With 8 index pages, entry 0 turns to 9 and entry 1 to 10, which redrawBook shows as spread
    // 9, with that spell on the right page.
    if (entry >= 0)
        turnTo(m_indexPages + entry + 1);
}

void SpellbookGump::doubleClick(int32_t x, int32_t y)
{
    if (isMinimised()) {
        restore();
        return;
    }
    if (spread() > 1 && inCorner(kPreviousCornerArt, 50, x, y)) {
        // A double click on a corner jumps to the first or the last spread rather than stepping
        // one.
        turnTo(1);
        playTurnSound();
        return;
    }
    if (spread() + 1 < spreadPageCount() && inCorner(kNextCornerArt, 321, x, y)) {
        // The last spread: the page count made odd (an even count is
        // lowered by one).
        turnTo(spreadPageCount());
        playTurnSound();
        return;
    }
    const int32_t spell = spellAtPoint(x, y, false);
    // Misses give -1, and ids of 0 or below cast nothing.
    if (spell <= 0)
        return;
    // Cast without a book serial and remembered as the last spell; the redraw after minimising
    // moves the ribbon to the new last spell.
    castSpell(spell, 0, true);
    minimize();
    redrawBook();
}

void SpellbookGump::draw(GumpCanvas& canvas)
{
    // The spread lives in the current page; the base draws the face page
    // chosen for the moment and the spread is put back.
    const int32_t shown = currentPage();
    // Page 1 holds the minimised art and page 0 the face.
    setCurrentPage(isMinimised() ? 1 : 0);
    CGump::draw(canvas);
    setCurrentPage(shown);
}

bool SpellbookGump::containsPoint(int32_t x, int32_t y)
{
    GumpPage* shown = page(isMinimised() ? 1 : 0);
    if (!shown || x < 0 || y < 0 || x >= shown->width || y >= shown->height)
        return false;
    // Only non-zero pixels of the page on show count as inside, so gaps in the book art let the
    // mouse through.
    return shown->pixels[size_t(y) * size_t(shown->width) + size_t(x)] != 0;
}

WString SpellbookGump::getTooltipText(int32_t x, int32_t y)
{
    // The drag mode leaves index lines without a tooltip; the text is the spell's description
    // text, empty when none is found.
    const int32_t spell = isMinimised() ? -1 : spellAtPoint(x, y, true);
    const WString* text = spell > 0 ? gumpTooltipText(spellDescriptionClilocId(spell)) : nullptr;
    return text ? *text : WString();
}

