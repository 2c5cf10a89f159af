/*
 * Implements a single combat ability book window that lists weapon abilities on index spreads and
 * shows one ability per later spread, with its icon and the weapons that carry it. The current
 * page number holds the shown spread, which is always an odd number from 1 to 63. Page 0 is
 * repainted as the open face by redraw, and page 1 holds the fixed minimised art. draw swaps the
 * current page to the right face only while the base class paints, then puts the spread back.
 * Clicks on the corner art turn spreads, clicks on index rows jump to an ability's spread, and
 * double-clicks on the two icons activate the current abilities.
 */
#include "windows/ability_book_gump.h"

#include "gfx/gump_art.h"
#include "gfx/pixel_spans.h"
#include "gump/button.h"
#include "gump/gump_manager.h"
#include "gump/gump_painters.h"
#include "gump/gump_services.h"
#include "text/ascii_font.h"
#include "windows/icon_gumps.h"
#include "windows/weapon_abilities.h"
#include "world/tile_data.h"
#include "world/world_services.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace {

constexpr int32_t kAbilityBookTurnSound = 85;
constexpr int32_t kAbilityBookPreviousCorner = 2235;
constexpr int32_t kAbilityBookNextCorner = 2236;
constexpr int32_t kAbilityBookRuleArt = 2101;
constexpr int32_t kAbilityBookTitleFont = 6;
constexpr int32_t kAbilityBookListFont = 9;
constexpr int32_t kAbilityBookListHue = 648;
constexpr int32_t kAbilityBookLeftX = 56;
constexpr int32_t kAbilityBookRightX = 218;
constexpr int32_t kAbilityBookFirstSpread = 7;
constexpr int32_t kAbilityBookLastSpread = 63;
constexpr int32_t kAbilityBookLeftWeapons = 6;

// Holds the one book that open() reuses; the destructor clears it, and current() checks it against
// live gumps before returning it.
AbilityBookGump*& currentAbilityBook()
{
    static AbilityBookGump* book = nullptr;
    return book;
}

void playAbilityBookSound()
{
    worldService<WorldSounds>().playSound(kAbilityBookTurnSound, 0, 0, false, 0, false);
}

// Zeroes both outputs first, so art that cannot be measured yields a 0×0 size instead of leftover
// values.
void abilityBookArtSize(int32_t art, int32_t& width, int32_t& height)
{
    width = height = 0;
    getGumpArtSize(art, width, height);
}

// The baseline and the height of "Aq" in the ASCII list font.
void abilityBookListMetrics(int32_t& baseline, int32_t& height)
{
    int32_t width = 0;
    baseline = height = 0;
    measureAsciiText(kAbilityBookListFont, "Aq", width, height, baseline);
}

// The tile-data name of a weapon with every word capitalised; graphic 0
// stands for bare hands.
std::string abilityBookWeaponName(uint16_t graphic)
{
    // Graphic 0 returns "bare hands" as written, with no capitals.
    if (graphic == 0)
        return "bare hands";
    std::string name(tileNameText(tileData().item(graphic).name));
    // Capitalises the first character and any character that follows a space, so "war axe" becomes
    // "War Axe"; runs of spaces just keep the next character marked as a word start.
    bool wordStart = true;
    for (char& c : name) {
        if (wordStart)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        wordStart = c == ' ';
    }
    return name;
}

// The ability number the index row shows on the spread: rows 0..8 are the
// left page, 9..12 the right.
int32_t abilityOfIndexRow(int32_t spread, int32_t row) { return row + 13 * ((spread - 1) / 2) + 1; }

} // namespace

// The face page is 20 pixels taller than the window art, and the minimised page is painted once
// here because redraw only repaints page 0.
AbilityBookGump::AbilityBookGump(int32_t x, int32_t y)
    : IconPageBook(x, y, nullptr, 2, 0, 0)
{
    setTypeName("combat ability book gump");
    addKind(GumpKind::Book);
    addKind(GumpKind::AbilityBook);
    int32_t width = 0, height = 0;
    abilityBookArtSize(kWindowArt, width, height);
    setSize(width, height + 20);
    page(0)->allocate(width, height + 20);
    int32_t minimisedWidth = 0, minimisedHeight = 0;
    abilityBookArtSize(kMinimisedArt, minimisedWidth, minimisedHeight);
    setMinimisedSize(minimisedWidth, minimisedHeight);
    page(1)->allocate(minimisedWidth, minimisedHeight);
    drawGumpArt(copySpanTransparent, kMinimisedArt, page(1)->target(), 0, 0);
    // An x of -1 centres the book in the game view; open() passes it, and other positions are kept
    // as given.
    if (x == -1) {
        const GumpScreen& screen = gumpScreen();
        moveTo(screen.gameViewX + (screen.gameWidth - width) / 2, screen.gameViewY + (screen.gameHeight - height) / 2,
            true, nullptr, false);
    }
    // Selects spread 1 so the first redraw shows the first index spread.
    setCurrentPage(1);
    currentAbilityBook() = this;
    // A hot spot on the strip from (3,100) to (21,118) minimises the book when the click is
    // released.
    auto* strip = Button::hotSpot(
        3, 100, 21, 118, ButtonBehaviour::ClickOnRelease, 0, [](CGump* parent) { parent->minimize(); }, false);
    gumpLink(strip, this);
    redraw();
    playAbilityBookSound();
    // The book is linked with no parent only after its child, art and sound are set up.
    gumpLink(this, nullptr);
}

AbilityBookGump::~AbilityBookGump()
{
    // The static is reset only when it still points at this book, so an older or different
    // instance cannot clear a newer one.
    if (currentAbilityBook() == this)
        currentAbilityBook() = nullptr;
    deleteChildren();
    // Pointer capture held by this gump is released, so the pointer is not left bound to a
    // destroyed window.
    service<GumpPointer>().clearPointerCaptureIf(this);
}

AbilityBookGump* AbilityBookGump::current()
{
    AbilityBookGump* book = currentAbilityBook();
    // The stored pointer is returned only when isValidGump still accepts it; otherwise callers get
    // null.
    return book && isValidGump(book) ? book : nullptr;
}

AbilityBookGump* AbilityBookGump::open()
{
    // A live book is raised and returned instead of opening a second one, so at most one is
    // tracked at a time.
    if (AbilityBookGump* book = current()) {
        book->raiseReopened(false);
        return book;
    }
    return new AbilityBookGump(-1, -1);
}

int32_t AbilityBookGump::shownAbility() const
{
    // Index spreads give 0, and every later spread maps to one ability, counted in steps of two
    // pages.
    return spread() > kIndexPages ? (spread() - kIndexPages) / 2 + 1 : 0;
}

void AbilityBookGump::turnTo(int32_t spread)
{
    setCurrentPage(spread);
    redraw();
}

void AbilityBookGump::redraw()
{
    // Any page number (the desktop file's too) shows the spread holding it.
    int32_t shown = std::clamp(currentPage(), 1, kAbilityBookLastSpread);
    // Even pages fall back to the odd spread before them, so page 0 shows spread 1, page 10 shows
    // spread 9 and page 70 shows spread 63.
    setCurrentPage((shown & 1) ? shown : shown - 1);
    GumpPage& face = *page(0);
    // Nothing is painted before the face page has pixels, but the spread number above is still
    // normalised.
    if (!face.isAllocated())
        return;
    // Clearing to 0 keeps the parts outside the art transparent, which containsPoint relies on to
    // let clicks pass through.
    std::fill(face.pixels.begin(), face.pixels.end(), uint16_t(0));
    drawGumpArt(copySpanTransparent, kWindowArt, face.target(), 0, 0);
    // The previous corner is drawn only when spread 1 is not shown, and the next corner only while
    // another spread follows; singleClick and doubleClick test the same conditions.
    if (spread() > 1)
        drawGumpArt(copySpanTransparent, kAbilityBookPreviousCorner, face.target(), 50, 8);
    if (spread() + 1 < kPageCount)
        drawGumpArt(copySpanTransparent, kAbilityBookNextCorner, face.target(), 321, 8);
    if (spread() <= kIndexPages)
        drawIndexSpread();
    else
        drawAbilitySpread(shownAbility());
    markLookChanged();
}

void AbilityBookGump::drawIndexSpread()
{
    GumpPage& face = *page(0);
    const TextSurface surface = face.surface();
    const TextClip whole = wholeSurface(surface);
    int32_t baseline = 0, rowHeight = 0;
    abilityBookListMetrics(baseline, rowHeight);
    // The title is drawn on both the left and the right page of the index spread.
    drawAsciiText(100, baseline + 10, kAbilityBookTitleFont, 0, "INDEX", surface, whole);
    drawAsciiText(262, baseline + 10, kAbilityBookTitleFont, 0, "INDEX", surface, whole);
    // Rows are numbered across both pages, and abilityOfIndexRow turns the row and spread into an
    // ability: on spread 1 row 0 is ability 1, and on spread 3 it is ability 14.
    for (int32_t row = 0; row < kLeftIndexRows + kRightIndexRows; ++row) {
        const int32_t ability = abilityOfIndexRow(spread(), row);
        // Listing stops at the first number of 30 or more, so the last index spread ends partway
        // down its rows.
        if (ability >= 30)
            break;
        const bool left = row < kLeftIndexRows;
        const int32_t x = left ? kAbilityBookLeftX : kAbilityBookRightX;
        // Right-page rows restart at the top, so row 9 sits at the same height as row 0.
        const int32_t y = baseline + 41 + (left ? row : row - kLeftIndexRows) * rowHeight;
        const std::string name(abilityName(ability));
        // Each name is clipped to a 144-pixel column that starts at its x.
        drawAsciiTextClipped(x, y, kAbilityBookListFont, kAbilityBookListHue, name.c_str(), surface,
            TextClip { x, 0, x + 144, face.height });
    }
    int32_t iconWidth = 0, iconHeight = 0;
    abilityBookArtSize(AbilityIconGump::kSizeArt, iconWidth, iconHeight);
    // Four pixels of spacing are added to the icon width, so the labels sit beside the icon and
    // wrap in the width that is left from 141.
    iconWidth += 4;
    // The two icons show the currently selected primary and secondary abilities; iconAtPoint and
    // tooltipIdAt use the same kIconX and Y positions.
    drawGumpArt(copySpanTransparent, abilityIconArt(currentPrimaryAbility()), face.target(), kIconX, kPrimaryIconY);
    drawAsciiTextWrapped(kIconX + 2 + iconWidth, kPrimaryIconY, kAbilityBookTitleFont, 0, "Primary Ability Icon",
        141 - iconWidth, surface, whole, 0, 0, false);
    drawGumpArt(
        copySpanTransparent, abilityIconArt(currentSecondaryAbility()), face.target(), kIconX, kSecondaryIconY);
    drawAsciiTextWrapped(kIconX + 2 + iconWidth, kSecondaryIconY, kAbilityBookTitleFont, 0, "Secondary Ability Icon",
        141 - iconWidth, surface, whole, 0, 0, false);
}

void AbilityBookGump::drawAbilitySpread(int32_t ability)
{
    GumpPage& face = *page(0);
    const TextSurface surface = face.surface();
    const TextClip whole = wholeSurface(surface);
    int32_t baseline = 0, rowHeight = 0;
    abilityBookListMetrics(baseline, rowHeight);
    int32_t iconWidth = 0, iconHeight = 0;
    abilityBookArtSize(AbilityIconGump::kSizeArt, iconWidth, iconHeight);
    iconWidth += 4;
    const std::string name(abilityName(ability));
    // The ability name wraps to the right of its icon, in the same width rule the index labels
    // use.
    drawAsciiTextWrapped(iconWidth + 58, 29, kAbilityBookTitleFont, 0, name.c_str(), 141 - iconWidth, surface, whole, 0,
        0, false);
    // The icon is drawn at (56,35), the same box that tooltipIdAt tests for the description
    // tooltip.
    drawGumpArt(copySpanTransparent, abilityIconArt(ability), face.target(), kAbilityBookLeftX, 35);
    // The rule starts four pixels below the icon's bottom edge, given that the icon is drawn at y
    // 35.
    const int32_t ruleY = iconHeight + 39;
    int32_t ruleWidth = 0, ruleHeight = 0;
    abilityBookArtSize(kAbilityBookRuleArt, ruleWidth, ruleHeight);
    // The rule art is tiled from x 56 to 189 and is at least one pixel tall, even if its art
    // measures 0 high.
    tileGumpArtArea(copySpanTransparent, kAbilityBookRuleArt, face,
        ScreenRect { kAbilityBookLeftX, ruleY, 189, ruleY + std::max(ruleHeight, 1) }, kAbilityBookLeftX, ruleY);
    // Each graphic in the list becomes one line of the weapon name.
    const std::span<const uint16_t> weapons = weaponsWithAbility(ability);
    for (size_t j = 0; j < weapons.size(); ++j) {
        const int32_t entry = int32_t(j);
        // The first six weapons go on the left page under the rule, and the rest continue at the
        // top of the right page.
        const bool left = entry < kAbilityBookLeftWeapons;
        const int32_t x = left ? kAbilityBookLeftX : kAbilityBookRightX;
        // With a row height of 12, entry 0 lands at y 99 on the left, and entry 6 lands at y 34 on
        // the right, because right rows count from entry 5.
        const int32_t y = left ? 85 + (entry + 1) * (rowHeight + 2) : 20 + (entry - 5) * (rowHeight + 2);
        const std::string weapon = abilityBookWeaponName(weapons[j]);
        drawAsciiText(x, y, kAbilityBookListFont, kAbilityBookListHue, weapon.c_str(), surface, whole);
    }
}

int32_t AbilityBookGump::abilityAtPoint(int32_t x, int32_t y) const
{
    // Points above the first row are on none (the row would come out 0 or
    // negative there).
    if (spread() > kIndexPages || y < kIndexFirstRow || y > 199)
        return 0;
    // The row is found by dividing by the font's row height, floored at 1, so a 0 height cannot
    // cause a division by zero.
    int32_t baseline = 0, rowHeight = 0;
    abilityBookListMetrics(baseline, rowHeight);
    int32_t row = (y - kIndexFirstRow) / std::max(rowHeight, 1);
    // The left column covers x 56 to 199 and only its first kLeftIndexRows rows; lower points are
    // on none.
    if (x >= kAbilityBookLeftX && x <= 199) {
        if (row >= kLeftIndexRows)
            return 0;
    } else if (x >= kAbilityBookRightX && x <= 361) {
        if (row >= kRightIndexRows)
            return 0;
        row += kLeftIndexRows;
    } else {
        return 0;
    }
    const int32_t ability = abilityOfIndexRow(spread(), row);
    // Numbers outside 1 to kWeaponAbilityCount give 0, so empty rows and out-of-range spreads are
    // on no ability.
    return ability >= 1 && ability <= kWeaponAbilityCount ? ability : 0;
}

int32_t AbilityBookGump::iconAtPoint(int32_t x, int32_t y) const
{
    if (spread() > kIndexPages)
        return 0;
    int32_t width = 0, height = 0;
    abilityBookArtSize(AbilityIconGump::kSizeArt, width, height);
    // Both bounds are inclusive, so a point one pixel past the icon's width still counts as on it.
    if (x < kIconX || x > kIconX + width)
        return 0;
    if (y >= kPrimaryIconY && y <= kPrimaryIconY + height)
        return AbilityIconGump::kPrimary;
    if (y >= kSecondaryIconY && y <= kSecondaryIconY + height)
        return AbilityIconGump::kSecondary;
    return 0;
}

int32_t AbilityBookGump::tooltipIdAt(int32_t x, int32_t y) const
{
    // -1 means no tooltip; a minimised book shows none.
    if (isMinimised())
        return -1;
    // On an ability spread only the large icon at (56,35) has a tooltip, and it shows that
    // ability's description.
    if (spread() > kIndexPages) {
        int32_t width = 0, height = 0;
        abilityBookArtSize(AbilityIconGump::kSizeArt, width, height);
        const bool overIcon
            = x >= kAbilityBookLeftX && x <= kAbilityBookLeftX + width && y >= 35 && y <= 35 + height;
        // The index icons show the names of the current abilities instead of their descriptions.
        return overIcon ? abilityDescriptionCliloc(shownAbility()) : -1;
    }
    switch (iconAtPoint(x, y)) {
    case AbilityIconGump::kPrimary:
        return abilityNameCliloc(currentPrimaryAbility());
    case AbilityIconGump::kSecondary:
        return abilityNameCliloc(currentSecondaryAbility());
    default:
        return -1;
    }
}

// Both corners sit at y 8; the right and bottom edges are exclusive here, unlike the icon tests.
bool AbilityBookGump::inCorner(int32_t art, int32_t cornerX, int32_t x, int32_t y) const
{
    int32_t width = 0, height = 0;
    abilityBookArtSize(art, width, height);
    return x >= cornerX && x < cornerX + width && y >= 8 && y < 8 + height;
}

void AbilityBookGump::singleClick(int32_t x, int32_t y)
{
    if (isMinimised())
        return;
    // A single click on a corner turns one spread, which is two pages, and plays the turn sound.
    if (spread() > 1 && inCorner(kAbilityBookPreviousCorner, 50, x, y)) {
        turnTo(spread() - 2);
        playAbilityBookSound();
        return;
    }
    if (spread() + 1 < kPageCount && inCorner(kAbilityBookNextCorner, 321, x, y)) {
        turnTo(spread() + 2);
        playAbilityBookSound();
        return;
    }
    // Clicking an index row opens that ability's spread at 2 × ability + 5, so ability 1 goes to
    // spread 7 and ability 2 to spread 9.
    const int32_t ability = abilityAtPoint(x, y);
    if (ability > 0)
        turnTo(2 * ability + 5);
}

void AbilityBookGump::doubleClick(int32_t x, int32_t y)
{
    // A double-click on the minimised book restores it instead of acting on the face.
    if (isMinimised()) {
        restore();
        return;
    }
    // A double-click on a corner jumps to the first or the last spread instead of turning a single
    // spread.
    if (spread() > 1 && inCorner(kAbilityBookPreviousCorner, 50, x, y)) {
        turnTo(1);
        playAbilityBookSound();
        return;
    }
    if (spread() + 1 < kPageCount && inCorner(kAbilityBookNextCorner, 321, x, y)) {
        turnTo(kAbilityBookLastSpread);
        playAbilityBookSound();
        return;
    }
    // Double-clicking an index icon activates the ability it shows, and only on index spreads,
    // since iconAtPoint returns 0 elsewhere.
    switch (iconAtPoint(x, y)) {
    case AbilityIconGump::kPrimary:
        activateWeaponAbility(currentPrimaryAbility());
        break;
    case AbilityIconGump::kSecondary:
        activateWeaponAbility(currentSecondaryAbility());
        break;
    default:
        break;
    }
}

void AbilityBookGump::draw(GumpCanvas& canvas)
{
    // The spread lives in the current page; the base draws the face page
    // chosen for the moment and the spread is put back.
    const int32_t shown = currentPage();
    // Page 1 is the minimised art and page 0 is the open face.
    setCurrentPage(isMinimised() ? 1 : 0);
    CGump::draw(canvas);
    setCurrentPage(shown);
}

bool AbilityBookGump::containsPoint(int32_t x, int32_t y)
{
    // Hit testing uses whichever face is shown, so only painted, nonzero pixels inside its bounds
    // count as part of the book.
    GumpPage* shown = page(isMinimised() ? 1 : 0);
    if (!shown || !shown->isAllocated() || x < 0 || y < 0 || x >= shown->width || y >= shown->height)
        return false;
    return shown->pixel(x, y) != 0;
}

void AbilityBookGump::onHoverTick()
{
    IconPageBook::onHoverTick();
    int32_t x = 0, y = 0;
    // The pointer is turned into book coordinates, so the tooltip test matches the positions used
    // for drawing.
    service<GumpPointer>().pointerPosition(x, y);
    screenToLocal(x, y);
    setTooltipId(tooltipIdAt(x, y));
}
