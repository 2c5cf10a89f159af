/*
 * Shows overhead text: short-lived pictures of wrapped ASCII or Unicode text above a world object,
 * beside an item held in a container or paperdoll window, or, with no owner, in the system area at
 * the bottom of the screen. Each text sits in two linked lists: its owner's stack
 * (m_older/m_newer, with the newest kept in newestTexts) and the list of all shown texts, oldest
 * first, whose count and pixel total cap what may show by closing the oldest texts. makeBarkGump
 * and makeUnicodeBarkGump measure the text, then finishText places it, draws it, links it and
 * restacks its owner's stack. Texts follow their owner through followOwner; a deleted text unlinks
 * itself and restacks the rest of its stack unless g_restacking or a bulk close is under way. A
 * text overlapped by an earlier text is drawn half blended.
 */
#include "windows/overhead_text.h"

#include "core/wide_text.h"
#include "data/settings_registry.h"
#include "data/targeting.h"
#include "gfx/colour_tables.h"
#include "gfx/gump_art.h"
#include "gfx/hue_table.h"
#include "gfx/pixel_spans.h"
#include "gump/gump_canvas.h"
#include "gump/gump_factory.h"
#include "gump/gump_manager.h"
#include "gump/gump_services.h"
#include "platform/clock.h"
#include "text/ascii_font.h"
#include "text/localization.h"
#include "text/text_surface.h"
#include "text/unicode_font.h"
#include "windows/incoming_speech.h"
#include "windows/world_view_gump.h"
#include "world/mobile.h"
#include "world/world_screen.h"

#include <algorithm>
#include <map>

namespace {

// A mobile of this graphic is anchored kTextBody47Lift pixels above the bottom of its screen rect
// instead of below its top (see ownerAnchor).
constexpr int32_t kTextBody47 = 47;
constexpr int32_t kTextBody47Lift = 146;
constexpr int32_t kMobileHeadDrop = 4;
// The 50 % blend's halving mask (each channel's lowest bit cleared) in the
// 5-6-5 form: the blend of two 5-6-5 pixels is then their 5-5-5 blend in that
// form, as everything else the screen shows.
constexpr uint16_t kHalveMask565 = convert555To565(kHalveMask);

// The newest text of each owner; the system area's under null. The world
// tells the texts when an object goes (OverheadTextViews::deleteAll), so a
// key never outlives its object.
std::map<const StaticObject*, BarkGump*>& newestTexts()
{
    // Keyed by owner; each value is the newest text of that owner's stack and reaches the older
    // ones through their m_older links.
    static std::map<const StaticObject*, BarkGump*> texts;
    return texts;
}

// Set while a restack deletes texts: their destructors skip the restack.
bool g_restacking = false;

// Every text shown, oldest first, and what they hold together.
struct ShownTexts {
    BarkGump* oldest = nullptr;
    BarkGump* newest = nullptr;
    int32_t count = 0;
    // The sum of width × height over the linked texts, each counted as it was when linked.
    int64_t pixels = 0;
};

ShownTexts& shownTexts()
{
    static ShownTexts texts;
    return texts;
}

// Only dynamic objects are treated as items; any other owner gives null.
const Item* asTextItem(const StaticObject* object)
{
    return object && object->isDynamic() ? static_cast<const Item*>(object) : nullptr;
}

// An item lying in a container or worn by a mobile.
bool isHeldItem(const StaticObject* object)
{
    const Item* item = asTextItem(object);
    return item && item->container() != nullptr;
}

// The window that shows a held item, whatever path made its text: the text
// closes with that window.
CGump* holderWindow(const StaticObject* owner)
{
    // Null for an owner that is not a held item, or for a held item whose paperdoll or container
    // is not open.
    return isHeldItem(owner) ? gumpFindPaperdollOrContainer(const_cast<Item*>(asTextItem(owner))) : nullptr;
}

// The lifetime of a text of `lines` lines.
int32_t barkLifetime(int32_t lines)
{
    // The modifier is a percentage of kMsPerLine: at 50, a line lives half of kMsPerLine; with
    // ScaleBarkTimes on, a 3-line text lives three such units, and with it off one unit whatever
    // its lines.
    const SettingsRegistry& registry = settings();
    int32_t modifier = registry.getIntSetting(u"BarkTimeModifier");
    int32_t unit = modifier * BarkGump::kMsPerLine / 100;
    return registry.getBoolSetting(u"ScaleBarkTimes") ? lines * unit : unit;
}

int32_t lineCount(int32_t height)
{
    // A font smaller than a line would otherwise give texts no life at all.
    return std::max(1, height / BarkGump::kLineHeight);
}

int32_t unicodeBarkFont() { return settings().getFontSetting(u"BarkFontNumber"); }

} // namespace

// Pixel 0 is transparent: every 0 pixel next to a drawn pixel takes the outline colour. Pixels on
// the edge are never centres, so the text needs a 1-pixel margin. Outline pixels written ahead of
// the scan equal `colour` and are skipped when reached, so the outline stays one pixel wide.
void outlineText(uint16_t* pixels, int32_t width, int32_t height, uint16_t colour)
{
    for (int32_t y = 1; y + 1 < height; ++y) {
        for (int32_t x = 1; x + 1 < width; ++x) {
            uint16_t pixel = pixels[y * width + x];
            if (pixel == 0 || pixel == colour)
                continue;
            for (int32_t dy = -1; dy <= 1; ++dy) {
                for (int32_t dx = -1; dx <= 1; ++dx) {
                    uint16_t& neighbour = pixels[(y + dy) * width + x + dx];
                    if (neighbour == 0)
                        neighbour = colour;
                }
            }
        }
    }
}

// In the 5-6-5 form each channel is halved by dropping its lowest bit before the two are summed; a
// 0 source pixel is transparent and leaves the destination as it is. The lowest bit of the result
// is set, so a blend never comes out as 0.
void blendRowsHalf(int32_t rows, int32_t width, uint16_t* destination, const uint16_t* source,
    int32_t destinationPitch, int32_t sourcePitch, bool form565)
{
    for (int32_t row = 0; row < rows; ++row) {
        uint16_t* to = destination + ptrdiff_t(row) * destinationPitch;
        const uint16_t* from = source + ptrdiff_t(row) * sourcePitch;
        if (!form565) {
            blendSpan50(to, from, width);
            continue;
        }
        for (int32_t i = 0; i < width; ++i) {
            if (from[i] != 0)
                to[i] = uint16_t((((to[i] & kHalveMask565) + (from[i] & kHalveMask565)) >> 1) | 1);
        }
    }
}

// Only the part inside the clip is blended; the source starts at the same offset, so a text at
// left -10 with the clip at 0 reads its page from column 10.
void drawPageHalfBlended(GumpCanvas& canvas, const ScreenRect& at, const GumpPage& face)
{
    const ScreenRect area = at.intersected(canvas.clip());
    if (area.isEmpty() || !face.isAllocated())
        return;
    const BlitTarget& target = canvas.target();
    const uint16_t* source = face.pixels.data() + ptrdiff_t(area.top - at.top) * face.width + (area.left - at.left);
    blendRowsHalf(area.bottom - area.top, area.right - area.left, target.at(area.left, area.top), source,
        target.pitch, face.width, isGumpArt565());
}

// With no container given, a held item's text takes the window showing the item, so it closes with
// that window.
BarkGump::BarkGump(StaticObject* owner, uint16_t hue, uint16_t font, CGump* containerGump, int32_t kind)
    : m_storedKind(kind)
    , m_containerGump(containerGump ? containerGump : holderWindow(owner))
    , m_owner(owner)
    , m_inWindow(isHeldItem(owner))
    , m_hue(hue)
    , m_font(font)
{
    setTypeName("bark gump");
    addKind(GumpKind::OverheadText);
    setPageCount(1);
}

// m_linked is not cleared by unlinking, so it tells whether the text was ever linked; a text that
// failed finishText returns here without touching the stack.
BarkGump::~BarkGump()
{
    const StaticObject* owner = m_owner;
    unlinkFromStack();
    if (g_restacking || gumpManager().bulkClosing || !m_linked)
        return;
    BarkGump* newest = newestText(owner);
    for (BarkGump* text = newest; text; text = text->m_older)
        text->followOwner();
    if (newest)
        restackOwnerChain(newest);
}

StaticObject* BarkGump::owner() const { return m_owner; }

WorldObject* BarkGump::overheadOwner() const { return m_owner; }

int32_t BarkGump::shownCount() { return shownTexts().count; }

int64_t BarkGump::shownPixels() { return shownTexts().pixels; }

// Closes the oldest texts of any owner until one more text of `pixels` fits under both kMaxTexts
// and kMaxTextPixels; it stops at an oldest that is no longer a valid gump.
void BarkGump::makeRoomForText(int64_t pixels)
{
    ShownTexts& shown = shownTexts();
    while (BarkGump* oldest = shown.oldest) {
        if (shown.count < kMaxTexts && shown.pixels + pixels <= kMaxTextPixels)
            return;
        if (!isValidGump(oldest))
            return;
        closeGump(oldest);
    }
}

// Makes this the newest text of its owner and of the shown list; the pixels counted here are kept
// so that unlinking takes off exactly the same amount.
void BarkGump::linkIntoStack()
{
    BarkGump*& newest = newestTexts()[m_owner];
    m_older = newest;
    m_newer = nullptr;
    if (newest)
        newest->m_newer = this;
    newest = this;
    m_linked = true;
    ShownTexts& shown = shownTexts();
    m_earlier = shown.newest;
    m_later = nullptr;
    (m_earlier ? m_earlier->m_later : shown.oldest) = this;
    shown.newest = this;
    m_shownPixels = int64_t(width()) * height();
    ++shown.count;
    shown.pixels += m_shownPixels;
}

// Removes the text from both lists; only the newest text of a stack is in the map, so removing it
// hands the map entry to the next older one, or erases the entry when none is left.
void BarkGump::unlinkFromStack()
{
    if (!m_linked)
        return;
    ShownTexts& shown = shownTexts();
    (m_earlier ? m_earlier->m_later : shown.oldest) = m_later;
    (m_later ? m_later->m_earlier : shown.newest) = m_earlier;
    m_earlier = m_later = nullptr;
    --shown.count;
    shown.pixels -= m_shownPixels;
    if (m_older)
        m_older->m_newer = m_newer;
    if (m_newer) {
        m_newer->m_older = m_older;
    } else {
        auto found = newestTexts().find(m_owner);
        if (found != newestTexts().end() && found->second == this) {
            if (m_older)
                found->second = m_older;
            else
                newestTexts().erase(found);
        }
    }
    m_older = m_newer = nullptr;
}

// Only texts of mobiles and corpses highlight on hover, double-click their owner and answer a
// pending target.
bool BarkGump::hasSpeakerOwner() const
{
    const Item* item = asTextItem(m_owner);
    return item && (item->isMobile() || item->isCorpse());
}

// A world owner is anchored at the centre of its screen rect, 4 pixels below its top, less the
// view's scroll: a rect from 100 to 140 with top 50, in a view at 20, 10, gives 100, 44.
bool BarkGump::ownerAnchor(int32_t& x, int32_t& y)
{
    if (!m_owner)
        return false;
    if (m_inWindow) {
        CGump* window = holderWindow(m_owner);
        if (!window)
            return false;
        heldItemPoint(*window, x, y);
        window->localToScreen(x, y);
        return true;
    }
    const WorldScreen& view = worldScreen();
    const ScreenRect& bounds = m_owner->screenRect;
    x = ((bounds.left + bounds.right) >> 1) - view.viewPixelX;
    y = bounds.top - view.viewPixelY + kMobileHeadDrop;
    if (m_owner->isMobile() && static_cast<const Mobile*>(m_owner)->graphic == kTextBody47)
        y = bounds.bottom - view.viewPixelY - kTextBody47Lift;
    return true;
}

void BarkGump::heldItemPoint(const CGump& window, int32_t& x, int32_t& y) const
{
    x = window.dragAnchorX();
    y = window.dragAnchorY();
}

// Held texts may use the whole screen; the others stay inside the game view.
void BarkGump::maxPoint(int32_t& maxX, int32_t& maxY) const
{
    const GumpScreen& screen = gumpScreen();
    maxX = (m_inWindow ? screen.width : screen.gameWidth) - 1;
    maxY = (m_inWindow ? screen.height : screen.gameHeight) - 1;
}

// An owner's text is centred on its anchor and ends just above it: anchor 100, 44 with a 60 × 20
// text gives 70, 24. A system text rises by systemLift from the lower of the game and screen
// heights. The desired position is kept before clamping, so the text's later moves start from
// where it wanted to be.
bool BarkGump::place(int32_t systemLift, int32_t width, int32_t height)
{
    const GumpScreen& screen = gumpScreen();
    int32_t x = 0;
    int32_t y = 0;
    if (!m_owner) {
        y = std::min(screen.gameHeight, screen.height) - systemLift;
    } else if (!ownerAnchor(x, y)) {
        return false;
    }
    m_anchorX = x;
    m_anchorY = y;
    // The name of a clicked item (not a corpse) starts where it was clicked;
    // it follows the item from there.
    const Item* item = asTextItem(m_owner);
    WorldViewGump* view = worldViewGump();
    // The name of a clicked item starts at the point where the world view was clicked.
    if (m_youSee && !m_inWindow && item && !item->isMobile() && !item->isCorpse() && view) {
        x = view->dragAnchorX();
        y = view->dragAnchorY();
    }
    int32_t maxX = 0;
    int32_t maxY = 0;
    maxPoint(maxX, maxY);
    if (m_owner)
        x -= width / 2;
    m_desiredX = x;
    if (x + width > maxX)
        x = maxX - width;
    x = std::max(x, 0);
    y -= height;
    m_desiredY = y;
    if (y + height > maxY)
        y = maxY - height;
    y = std::max(y, 0);
    setLocation(x, y);
    setSize(width, height);
    return true;
}

bool BarkGump::finishText(int32_t systemLift, int32_t width, int32_t height)
{
    // A server's text may wrap to more lines than the area it stands in can
    // show: its page is cut to the area before it is made, and the lines
    // past the area's bottom, which could never be seen, are left out.
    int32_t maxX = 0;
    int32_t maxY = 0;
    maxPoint(maxX, maxY);
    width = std::clamp(width, 1, std::max(maxX, 1));
    height = std::clamp(height, 1, std::max(maxY, 1));
    // Placing comes first, so a text whose owner cannot be placed allocates nothing; room is made
    // before linking, so the new text cannot close itself.
    if (!place(systemLift, width, height))
        return false;
    makeRoomForText(int64_t(width) * height);
    page(0)->allocate(width, height);
    redrawText(m_hue);
    linkIntoStack();
    // The lifetime counts the lines the text actually shows, which may be fewer after the height
    // was cut.
    setTimes(platform::clock().tickMs(), barkLifetime(lineCount(height)));
    // The older texts of the stack move up by the new one's height.
    for (BarkGump* older = m_older; older; older = older->m_older) {
        older->m_desiredY -= height;
        older->clampInto();
    }
    restackOwnerChain(this);
    gumpLink(this, nullptr);
    return true;
}

// Moves the text as near its desired position as the area allows, and only when that differs from
// where it is now.
void BarkGump::clampInto()
{
    int32_t maxX = 0;
    int32_t maxY = 0;
    maxPoint(maxX, maxY);
    int32_t x = std::clamp(m_desiredX, 0, std::max(0, maxX - width()));
    int32_t y = std::clamp(m_desiredY, 0, std::max(0, maxY - height()));
    if (x != this->x() || y != this->y())
        moveTo(x, y, true, nullptr, false);
}

// Shifts the desired position by however far the owner's anchor has moved; held texts and the
// player's own texts stay where they were put.
void BarkGump::followOwner()
{
    if (!m_owner || m_inWindow || m_owner->isPlayer())
        return;
    int32_t x = 0;
    int32_t y = 0;
    if (!ownerAnchor(x, y))
        return;
    m_desiredX += x - m_anchorX;
    m_desiredY += y - m_anchorY;
    m_anchorX = x;
    m_anchorY = y;
    clampInto();
}

// Only the newest text restacks, so that the stack is restacked once when each of its texts
// follows the view.
void BarkGump::followView()
{
    followOwner();
    if (newestText(m_owner) == this)
        restackOwnerChain(this);
}

// Any text of a stack may be passed; the whole stack is found from it. While the stack is taller
// than its area, the oldest texts are deleted, never `text` itself: heights 200, 200 and 200
// against an area of 480 lose the oldest and leave 400. A stack that wants to rise above the top
// is then pinned down from its oldest, and one that would pass the bottom is pinned up from its
// newest, each text butting against the last.
void BarkGump::restackOwnerChain(BarkGump* text)
{
    if (!text)
        return;
    BarkGump* newest = text;
    while (newest->m_newer)
        newest = newest->m_newer;
    BarkGump* oldest = text;
    int32_t total = 0;
    for (BarkGump* t = newest; t; t = t->m_older) {
        total += t->height();
        oldest = t;
    }
    const GumpScreen& screen = gumpScreen();
    const int32_t maxY = (text->isInGameView() ? screen.gameHeight : screen.height) - 1;
    // Keeps the destructors of the deleted texts from restacking this same stack while it is being
    // walked.
    g_restacking = true;
    while (total > maxY && oldest != text) {
        BarkGump* newer = oldest->m_newer;
        total -= oldest->height();
        delete oldest;
        oldest = newer;
    }
    g_restacking = false;
    if (oldest->m_desiredY < 0) {
        oldest->moveTo(oldest->x(), 0, true, nullptr, false);
        for (BarkGump* t = oldest->m_newer; t; t = t->m_newer)
            t->moveTo(t->x(), t->m_older->y() + t->m_older->height(), true, nullptr, false);
    } else if (newest->m_desiredY + newest->height() > maxY + 1) {
        newest->moveTo(newest->x(), maxY + 1 - newest->height(), true, nullptr, false);
        for (BarkGump* t = newest->m_older; t; t = t->m_older)
            t->moveTo(t->x(), t->m_newer->y() - t->height(), true, nullptr, false);
    }
}

// Clears the page to transparent and draws the ASCII text wrapped to the page's width in the given
// hue; hovering calls it again with the highlight hue.
void BarkGump::redrawText(uint16_t hue)
{
    GumpPage* face = page(0);
    if (!face || !face->isAllocated())
        return;
    std::fill(face->pixels.begin(), face->pixels.end(), uint16_t(0));
    TextSurface surface = face->surface();
    drawAsciiTextWrapped(0, 0, m_font, hue, m_text.c_str(), face->width, surface, wholeSurface(surface), 0, 0, false);
    markLookChanged();
}

// True when a visible overhead text before this one in the gump list overlaps it; the walk gives
// up with false at a gump that is no longer valid.
bool BarkGump::isOverlappedByBark()
{
    const ScreenRect mine = screenRect();
    for (CGump* gump = previous(); gump; gump = gump->previous()) {
        if (!isValidGump(gump))
            return false;
        if (gump->is(GumpKind::OverheadText) && gump->isVisible() && rectIntersects(gump->screenRect(), mine))
            return true;
    }
    return false;
}

// The overlap goes into the lowest bit, so the look changes when the text starts or stops being
// overlapped, even if its face is the same.
bool BarkGump::lookKey(uint64_t& key)
{
    key = faceLookKey() * 2 + uint64_t(isOverlappedByBark());
    return true;
}

void BarkGump::draw(GumpCanvas& canvas)
{
    if (!isVisible())
        return;
    GumpPage* face = page(0);
    if (!face || !face->isAllocated())
        return;
    if (isOverlappedByBark())
        drawPageHalfBlended(canvas, screenRect(), *face);
    else
        drawPage(canvas);
}

void BarkGump::onMouseOver(int32_t, int32_t)
{
    if (gumpListHead() != this)
        bringToFront(true);
    if (hasSpeakerOwner())
        redrawText(kHighlightHue);
}

void BarkGump::onMouseLeave()
{
    m_clicks.clickState = 0;
    if (hasSpeakerOwner())
        redrawText(m_hue);
}

void BarkGump::onLeftDown(int32_t x, int32_t y)
{
    setDragAnchor(x, y);
    m_clicks.press();
}

// A single click is handled only once its double-click time has run out, so the first click of a
// double click does not also act as a single one.
void BarkGump::onHoverTick()
{
    switch (m_clicks.expire()) {
    case ClickEvent::Hold:
        m_clicks.dragStarted = true;
        break;
    case ClickEvent::Single:
        singleClick();
        break;
    default:
        break;
    }
}

void BarkGump::onLeftUp(int32_t, int32_t)
{
    // The double click may close this text, so the capture is cleared only if the text still
    // exists.
    GumpHandle self(this);
    if (m_clicks.release() == ClickEvent::Double && hasSpeakerOwner())
        doubleClickObject(m_owner);
    if (self)
        service<GumpPointer>().clearPointerCaptureIf(this);
}

// A right click closes the text at once.
void BarkGump::onRightUp(int32_t, int32_t)
{
    service<GumpPointer>().clearPointerCaptureIf(this);
    closeGump(this);
}

// A pending target is given a speaking owner first; only if it does not complete that way is the
// text offered for translation.
void BarkGump::singleClick()
{
    GumpHandle self(this);
    // A text handed to the target is still offered for translation, unless
    // the target asked first: the question is what the player deals with.
    if (hasSpeakerOwner() && isTargetPending() && completeTarget(m_owner, TargetQuestionScope::RuledFacet))
        return;
    if (!self)
        return;
    std::u16string wide
        = isAsciiBark() ? bytesToWideString(m_text) : static_cast<UnicodeBarkGump*>(this)->wideText();
    const Item* item = asTextItem(m_owner);
    translateClickedText(m_languageCode, wide, item ? item->serial : 0);
}

UnicodeBarkGump::UnicodeBarkGump(StaticObject* owner, uint16_t hue, uint16_t font, CGump* containerGump)
    : BarkGump(owner, hue, font, containerGump, 0)
{
    setTypeName("unicode bark gump");
}

// Draws in the bark font and puts the previous font back, since the selected Unicode font is
// shared. The text starts at 1, 1 in a width two pixels smaller, which leaves outlineText the
// margin it needs.
void UnicodeBarkGump::redrawText(uint16_t hue)
{
    GumpPage* face = page(0);
    if (!face || !face->isAllocated())
        return;
    std::fill(face->pixels.begin(), face->pixels.end(), uint16_t(0));
    const int32_t previousFont = getUnicodeFont();
    selectUnicodeFont(unicodeBarkFont());
    TextSurface surface = face->surface();
    // The hue's colours are 5-5-5; a 5-6-5 screen takes the text in its form.
    const uint16_t colour = colourInPixelFormat(hueTable().entry(hue - 1).colours[kTextColourIndex]);
    drawUnicodeTextWrapped(surface, face->width - 2, m_wideText.c_str(), 1, 1, colour, wholeSurface(surface), false);
    outlineText(face->pixels.data(), face->width, face->height, kOutlineColour);
    selectUnicodeFont(previousFont);
    markLookChanged();
}

// Returns null, with the text already deleted, when its owner cannot be placed. Owner texts and
// system texts wrap at different widths, and a text that measures empty still gets a 1 × 1 page.
BarkGump* makeBarkGump(StaticObject* owner, std::string_view text, uint16_t hue, uint16_t font, CGump* containerGump,
    int32_t kind, bool youSee)
{
    auto* bark = new BarkGump(owner, hue, font, containerGump, kind);
    bark->setText(std::string(text));
    bark->m_youSee = youSee;
    const int32_t wrap = owner ? BarkGump::kOwnerWrapWidth : BarkGump::kSystemWrapWidth;
    int32_t width = 0, height = 0, baseline = 0;
    wrapAsciiText(font, bark->text().c_str(), wrap, width, height, baseline, 0);
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (!bark->finishText(BarkGump::kSystemAreaLift, width, height)) {
        delete bark;
        return nullptr;
    }
    bark->setLanguageCode(getLanguageCode());
    return bark;
}

// The measured size grows by 2 each way for the outline's border; measuring uses the bark font, as
// drawing does. A text with no language is marked "enu".
UnicodeBarkGump* makeUnicodeBarkGump(StaticObject* owner, std::u16string_view text, uint16_t hue, uint16_t font,
    std::string_view language, CGump* containerGump, bool youSee)
{
    auto* bark = new UnicodeBarkGump(owner, hue, font, containerGump);
    bark->m_wideText = std::u16string(text);
    bark->m_youSee = youSee;
    const int32_t wrap = owner ? BarkGump::kOwnerWrapWidth : BarkGump::kSystemWrapWidth;
    const int32_t previousFont = getUnicodeFont();
    selectUnicodeFont(unicodeBarkFont());
    int32_t width = 0, height = 0, zero = 0;
    measureUnicodeTextWrapped(bark->m_wideText.c_str(), wrap, width, height, zero);
    selectUnicodeFont(previousFont);
    width += 2;
    height += 2;
    if (!bark->finishText(UnicodeBarkGump::kSystemAreaLift, width, height)) {
        delete bark;
        return nullptr;
    }
    bark->setLanguageCode(language.empty() ? std::string("enu") : std::string(language));
    return bark;
}

BarkGump* newestText(const StaticObject* owner)
{
    auto found = newestTexts().find(owner);
    return found == newestTexts().end() ? nullptr : found->second;
}

// g_restacking stops each deleted text from restacking the ones about to follow it; the newest is
// looked up again each time, because deleting can change the map entry or erase it.
void deleteOwnerTexts(const StaticObject* owner)
{
    // Oldest first, so that each deletion leaves a consistent stack.
    while (BarkGump* newest = newestText(owner)) {
        BarkGump* oldest = newest;
        while (oldest->olderText())
            oldest = oldest->olderText();
        g_restacking = true;
        delete oldest;
        g_restacking = false;
    }
}

// Every text of the owner follows it first, then the stack is restacked once from its newest.
void followOwnerTexts(const StaticObject& owner)
{
    BarkGump* newest = newestText(&owner);
    for (BarkGump* text = newest; text; text = text->olderText())
        text->followOwner();
    if (newest)
        BarkGump::restackOwnerChain(newest);
}

// The cursor takes each gump before it may be closed, so the walk carries on past the closed ones.
void deleteTextsAttachedTo(CGump* window)
{
    GumpListCursor cursor(gumpListHead());
    while (CGump* gump = cursor.take()) {
        if (gump->is(GumpKind::OverheadText) && gump->attachedGump() == window)
            closeGump(gump);
    }
}
