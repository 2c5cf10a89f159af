// The elements of server-described gumps: how each kind draws itself into
// the gump's page, and how buttons, switches and text entries answer the
// pointer and the keys.
#include "gump/generic_gump.h"

#include "gfx/art_blitter.h"
#include "gfx/art_cache.h"
#include "gfx/colour_tables.h"
#include "gfx/gump_art.h"
#include "gfx/hue_table.h"
#include "gfx/pixel_spans.h"
#include "gump/entry_core.h"
#include "gump/gump_manager.h"
#include "gump/gump_painters.h"
#include "gump/html_view.h"
#include "net/game_connection.h"
#include "net/packet_table.h"
#include "text/unicode_font.h"
#include "world/object_manager.h"

#include <algorithm>

namespace {

// The outline drawn around text ink. It is non-zero, so copyIntoPage copies it. outlineInk does
// not count pixels of this value as ink, so an outline never grows outlines of its own.
constexpr uint16_t kElementOutlineColour = 1;
// The frame colour of a highlighted label, given in 5-5-5 form like the text pixels and converted
// the same way on a 5-6-5 page.
constexpr uint16_t kLabelFrameColour = 0x7FC0;
// The position in a hue entry's colour ramp that textColour reads.
constexpr int32_t kTextColourIndex = 30;
// Drawing a character costs about as much as this many pixels.
constexpr int64_t kWorkPerCharacter = 32;
// The point on the page where a virtue item's hover label is centred; enter() subtracts half the
// label's size from it.
constexpr int32_t kLabelCentreX = 155;
constexpr int32_t kLabelCentreY = 165;

// Table hues run from 1 to kEntryCount, and hue n names entry n - 1. For example, hue 1 names
// entry 0 and hue kEntryCount names the last entry.
bool isTableHue(int32_t hue) { return hue >= 1 && hue <= HueTable::kEntryCount; }

// The text colour of a hue: colour 30 of its ramp. Hues outside the table
// (0 included) use the first entry rather than reading past the table.
uint16_t textColour(int32_t hue)
{
    // Worked example: hue 0 and hue kEntryCount + 1 both read entry 0, and hue 3 reads entry 2.
    const HueEntry& entry = hueTable().entry(isTableHue(hue) ? hue - 1 : 0);
    return entry.colours[kTextColourIndex];
}

// A buffer for the part of `rect` inside the page, addressed in page
// coordinates, so that drawing into it needs no offsets.
struct PageBuffer {
    // The requested rect cut to the page's bounds, in page coordinates.
    ScreenRect visible;
    std::vector<uint16_t> pixels;
    BlitTarget target;

    PageBuffer(const ScreenRect& rect, const GumpPage& page)
        : visible(rect.intersected({ 0, 0, page.width, page.height }))
    {
        if (visible.isEmpty())
            return;
        // One zeroed pixel per visible point. Zero means transparent here, so only pixels that
        // drawing actually writes reach the page.
        pixels.assign(size_t(visible.width()) * size_t(visible.height()), 0);
        target.pixels = pixels.data();
        target.pitch = visible.width();
        // Cancels the visible area's page offset. For left 10, top 5 and width 20 the origin is
        // -(5 * 20 + 10) = -110, which points page point (10, 5) back at the buffer's first pixel.
        target.origin = -(ptrdiff_t(visible.top) * visible.width() + visible.left);
        target.bounds = visible;
    }
    // When the rect lies wholly off the page, no pixels are allocated and target is never set, so
    // every caller checks this before drawing.
    bool isEmpty() const { return visible.isEmpty(); }
    uint16_t& at(int32_t x, int32_t y) { return *target.at(x, y); }
};

// Copies the buffer's non-zero pixels into the page, from 5-5-5 into the
// display's form.
void copyIntoPage(PageBuffer& buffer, GumpPage& page)
{
    // The display's pixel form is asked once per copy, not once per pixel.
    const bool is565 = isTextPixelFormat565();
    for (int32_t y = buffer.visible.top; y < buffer.visible.bottom; ++y) {
        for (int32_t x = buffer.visible.left; x < buffer.visible.right; ++x) {
            uint16_t pixel = buffer.at(x, y);
            // A zero pixel leaves what the page already holds underneath it.
            if (pixel)
                page.pixels[size_t(y) * size_t(page.width) + size_t(x)] = is565 ? convert555To565(pixel) : pixel;
        }
    }
}

// Every pixel off the border that holds ink (not the outline colour) gives
// its empty neighbours the outline colour.
void outlineInk(uint16_t* pixels, int32_t width, int32_t height, uint16_t colour)
{
    // Ink is marked before any outline is written, so outline pixels added in this pass are not
    // taken as ink. That keeps the outline exactly one pixel wide.
    std::vector<uint8_t> ink(size_t(width) * size_t(height), 0);
    for (size_t i = 0; i < ink.size(); ++i)
        ink[i] = pixels[i] != 0 && pixels[i] != colour;
    // The border rows and columns are skipped, so all eight neighbours stay inside the buffer. Ink
    // lying on the buffer's edge therefore gets no outline.
    for (int32_t y = 1; y < height - 1; ++y) {
        for (int32_t x = 1; x < width - 1; ++x) {
            if (!ink[size_t(y) * size_t(width) + size_t(x)])
                continue;
            for (int32_t dy = -1; dy <= 1; ++dy) {
                for (int32_t dx = -1; dx <= 1; ++dx) {
                    uint16_t& neighbour = pixels[size_t(y + dy) * size_t(width) + size_t(x + dx)];
                    // Only empty pixels take the outline; neighbouring ink keeps its own colour.
                    if (neighbour == 0)
                        neighbour = colour;
                }
            }
        }
    }
}

// The longest prefix that fits in `width` together with "...", and the dots.
std::u16string croppedText(const std::u16string& text, int32_t width)
{
    // Text that fits whole comes back unchanged, without dots.
    if (measureUnicodeString(text.c_str()) <= width)
        return text;
    const int32_t dots = measureUnicodeString(u"...");
    int32_t used = 0;
    size_t count = 0;
    // Characters are added while the prefix plus the dots still fits. Worked example: width 50,
    // dots 9 and characters 8 wide keep 5 characters (40 + 9 = 49); a sixth would reach 57. When
    // not even the dots fit, the result is "..." alone.
    while (count < text.size() && used + unicodeCharAdvance(text[count]) + dots <= width)
        used += unicodeCharAdvance(text[count++]);
    return text.substr(0, count) + u"...";
}

void drawFace(const GenericGumpElement& element, GumpPage& page, int32_t art, int32_t hue)
{
    // A hue outside the table copies the art with transparency. A table hue is set as the current
    // hue first, because hueSpanByRed reads that setting while drawing.
    PixelSpanFn fn = copySpanTransparent;
    if (isTableHue(hue)) {
        setCurrentHueNumber(hue);
        fn = hueSpanByRed;
    }
    drawGumpArt(fn, art, page.target(), element.x, element.y);
}

// A static art tile into the part of `clip` inside the page, through the
// hue entry `hueEntry` (-1 for none).
void drawTile(GumpPage& page, const ScreenRect& clip, int32_t graphic, int32_t hueEntry, int32_t x, int32_t y)
{
    // Static art sits at kStaticArtBase in the image cache, so the graphic is added to it.
    const ArtImage* image = getArtImage(ArtImageCache::kStaticArtBase + graphic);
    PageBuffer buffer(clip, page);
    // A missing image, or a clip wholly off the page, draws nothing.
    if (!image || buffer.isEmpty())
        return;
    PixelSpanFn fn = copySpanTransparent;
    // Unlike drawFace, the hue here is already an entry index, so setCurrentHue is used rather
    // than setCurrentHueNumber.
    if (hueEntry >= 0) {
        setCurrentHue(hueEntry);
        fn = hueSpanByRed;
    }
    // The tile is blitted into the buffer, which is clipped to `clip`. Only its non-zero pixels
    // are then copied into the page.
    blitArtClipped(fn, image, buffer.target, &buffer.visible, x, y);
    copyIntoPage(buffer, page);
}

// The hue entry of a button's tile: a table hue selects entry hue - 1, any
// larger hue entry 1, and 0 draws the tile as it is. (Hues between the
// table's end and 60000 would otherwise index past the table.)
int32_t tileHueEntry(int32_t hue)
{
    // Worked example: hue 0 gives -1 (no hue), hue 5 gives entry 4, and a hue past the table gives
    // entry 1.
    if (hue <= 0)
        return -1;
    return isTableHue(hue) ? hue - 1 : 1;
}

void renderText(GenericGumpElement& element, GumpPage& page)
{
    std::u16string shown = element.text;
    // A highlighted label is inset further, which leaves room for the frame drawn on its border.
    const int32_t inset = element.highlighted ? 4 : 1;
    const int32_t insetY = element.highlighted ? 2 : 1;
    // The width minus 2 matches the one-pixel inset on each side.
    if (element.kind == ElementKind::CroppedText)
        shown = croppedText(shown, element.width - 2);
    // onPress sets state to 1 when the entry takes focus. While it is set, an underscore is shown
    // after the text.
    if (element.kind == ElementKind::TextEntry && element.state)
        shown += u'_';

    const ScreenRect rect { element.x, element.y, element.x + element.width, element.y + element.height };
    PageBuffer buffer(rect, page);
    if (buffer.isEmpty())
        return;
    const int32_t width = buffer.visible.width();
    const int32_t height = buffer.visible.height();
    TextSurface surface { buffer.pixels.data(), width, width, height };
    // The wrap width is at least 1. Text origins are relative to the buffer: with element.x = -10
    // and visible.left = 0, the text starts at -9, so its left part is cut off.
    drawUnicodeTextWrapped(surface, std::max(element.width - 2 * inset, 1), shown.c_str(),
        element.x + inset - buffer.visible.left, element.y + insetY - buffer.visible.top, textColour(element.hue),
        wholeSurface(surface), false);
    // Every glyph gets its outline inside the buffer before anything reaches the page.
    outlineInk(buffer.pixels.data(), width, height, kElementOutlineColour);

    // A plain text element is copied like art, with transparent gaps; only labels go on to the
    // frame and darkening below.
    if (!element.highlighted) {
        copyIntoPage(buffer, page);
        return;
    }
    // The label: a frame on the element's border, the page darkened where
    // no text is.
    // On a 5-6-5 page the darkening is the 5-5-5 one in that form, as
    // everything else the page shows.
    const bool is565 = isTextPixelFormat565();
    for (int32_t y = buffer.visible.top; y < buffer.visible.bottom; ++y) {
        for (int32_t x = buffer.visible.left; x < buffer.visible.right; ++x) {
            uint16_t& target = page.pixels[size_t(y) * size_t(page.width) + size_t(x)];
            // The border is tested against the full rect, not the visible part, so edges that lie
            // off the page get no frame.
            bool border = x == rect.left || y == rect.top || x == rect.right - 1 || y == rect.bottom - 1;
            uint16_t pixel = border ? kLabelFrameColour : buffer.at(x, y);
            if (pixel)
                target = is565 ? convert555To565(pixel) : pixel;
            else
                target = is565 ? convert555To565(uint16_t((convert565To555(target) >> 1) & 0x3DEF))
                               : uint16_t((target >> 1) & 0x3DEF);
        }
    }
}

void renderCheckerTrans(const GenericGumpElement& element, GumpPage& page)
{
    // Only the part of the element inside the page is touched.
    const ScreenRect area
        = ScreenRect { element.x, element.y, element.x + element.width, element.y + element.height }.intersected(
            { 0, 0, page.width, page.height });
    for (int32_t y = area.top; y < area.bottom; ++y) {
        for (int32_t x = area.left; x < area.right; ++x) {
            // Parity is taken from page coordinates, not element coordinates, so every other pixel
            // is cleared in one checkerboard that lines up across adjacent elements.
            if (((x ^ y) & 1) == 0)
                page.pixels[size_t(y) * size_t(page.width) + size_t(x)] = 0;
        }
    }
}

bool isTextKind(ElementKind kind)
{
    // These kinds add a per-character cost to their rendering work.
    return kind == ElementKind::Text || kind == ElementKind::TextEntry || kind == ElementKind::CroppedText;
}

} // namespace

GenericGumpElement::GenericGumpElement(ElementKind elementKind)
    : kind(elementKind)
{
}

GenericGumpElement::~GenericGumpElement() = default;

// Worked example: a limit (value) of 0 or less gives kMaxTypedCharacters, and a limit of 10 gives
// min(10, kMaxTypedCharacters).
int32_t GenericGumpElement::typingLimit() const
{
    // The server's limit counts too, but typing never passes the reply's cap.
    return value > 0 ? std::min(value, GenericGump::kMaxTypedCharacters) : GenericGump::kMaxTypedCharacters;
}

void GenericGumpElement::render(GenericGump& gump)
{
    // A group draws nothing itself; only its children on its current page are drawn.
    if (kind == ElementKind::Group) {
        renderChildren(gump);
        return;
    }
    // An element outside what the page may show is neither laid out nor
    // drawn: wherever a server puts it, it costs nothing.
    const ScreenRect shown = rect().intersected(GenericGump::pageLimit());
    if (shown.isEmpty()) {
        renderChildren(gump);
        return;
    }
    // The page is grown before page(0) is read, so its width and height already cover the element
    // when the visible part is measured.
    gump.growPage(shown.right, shown.bottom);
    GumpPage& own = *gump.page(0);
    const ScreenRect visible = rect().intersected({ 0, 0, own.width, own.height });
    // Worked example: a 100 by 20 text with 10 characters costs 2000 + 10 * 32 = 2320.
    int64_t work = int64_t(visible.width()) * visible.height();
    if (isTextKind(kind))
        work += int64_t(text.size()) * kWorkPerCharacter;
    // Once the budget is spent, neither this element nor its children are drawn, and their HTML
    // views are hidden.
    if (!gump.spendWork(work)) {
        hideViews();
        return;
    }
    switch (kind) {
    case ElementKind::GumpPic:
        drawFace(*this, own, art, hue);
        break;
    case ElementKind::Button:
    case ElementKind::Checkbox:
    case ElementKind::Radio:
        // Buttons and switches show secondArt while state is set, and are never hued.
        drawFace(*this, own, state ? secondArt : art, 0);
        break;
    case ElementKind::ButtonTileArt:
        drawFace(*this, own, state ? secondArt : art, 0);
        // The tile's clip ends one pixel short of the button's right and bottom edges. The tile is
        // placed at its offset from the button's corner.
        drawTile(own, { x, y, x + width - 1, y + height - 1 }, tileGraphic, tileHueEntry(tileHue), x + tileX,
            y + tileY);
        break;
    case ElementKind::TilePic:
        // A table hue n draws through entry n - 1; any other hue draws the tile unhued.
        drawTile(own, { x, y, x + width, y + height }, art, isTableHue(hue) ? hue - 1 : -1, x, y);
        break;
    case ElementKind::ResizePic:
        drawNinePatchRecord(x, y, width, height, art, own, true);
        break;
    case ElementKind::Text:
    case ElementKind::TextEntry:
    case ElementKind::CroppedText:
        renderText(*this, own);
        break;
    case ElementKind::CheckerTrans:
        renderCheckerTrans(*this, own);
        break;
    case ElementKind::GumpPicTiled:
        tileGumpArtRect(x, y, width, height, art, own, false);
        break;
    case ElementKind::Group:
    // An HtmlElement overrides render, so no drawing reaches this case for HTML areas.
    case ElementKind::Html:
        break;
    }
    // Children are drawn after their parent, on top of it.
    renderChildren(gump);
}

void GenericGumpElement::renderChildren(GenericGump& gump)
{
    for (const std::unique_ptr<GenericGumpElement>& child : children) {
        // Children off this element's current page have their views hidden, so HTML areas of other
        // pages do not stay on screen.
        if (child->isActiveOn(currentPage))
            child->render(gump);
        else
            child->hideViews();
    }
}

void GenericGumpElement::hideViews()
{
    // A plain element has no view of its own and only passes the call down; HtmlElement hides its
    // view.
    for (const std::unique_ptr<GenericGumpElement>& child : children)
        child->hideViews();
}

GenericGumpElement* GenericGumpElement::hitTest(int32_t px, int32_t py)
{
    // Later children overwrite earlier hits, so the child drawn last (the topmost) wins, and a
    // child always wins over its parent.
    GenericGumpElement* hit = nullptr;
    for (const std::unique_ptr<GenericGumpElement>& child : children) {
        if (!child->isActiveOn(currentPage))
            continue;
        if (GenericGumpElement* found = child->hitTest(px, py))
            hit = found;
    }
    if (hit)
        return hit;
    // A group is never a target itself, only its children are.
    if (kind != ElementKind::Group && contains(px, py))
        return this;
    return nullptr;
}

void GenericGumpElement::onHover(int32_t px, int32_t py, GenericGump& gump)
{
    // (-1, -1) means the pointer has left. The stored position uses the same value for "outside",
    // so enter and leave each fire once per crossing.
    if (px == -1 && py == -1) {
        bool wasInside = hoverX != -1 || hoverY != -1;
        hoverX = hoverY = -1;
        if (wasInside)
            leave(gump);
        return;
    }
    bool entering = hoverX == -1 && hoverY == -1;
    hoverX = px;
    hoverY = py;
    if (entering)
        enter(gump);
}

bool GenericGumpElement::onPress(int32_t, int32_t, GenericGump& gump)
{
    // A button shows its pressed art at once and is redrawn. A switch only records the press and
    // changes on release.
    if (isButton()) {
        gump.setPressedElement(this);
        state = 1;
        gump.layout();
    } else if (isSwitch()) {
        gump.setPressedElement(this);
    } else if (kind == ElementKind::TextEntry) {
        // gumpReleaseFocus may close this gump, and this element with it. The handle tells whether
        // the gump survived, and nothing is touched when it did not.
        GumpHandle alive(&gump);
        gumpReleaseFocus();
        if (!alive)
            return false;
        gumpSetFocus(&gump);
        gump.setFocusedEntry(this);
        state = 1;
        gump.layout();
    }
    return true;
}

bool GenericGumpElement::onRelease(int32_t px, int32_t py, GenericGump& gump)
{
    // The press is cleared on every release, inside or not.
    gump.setPressedElement(nullptr);
    const bool inside = contains(px, py);
    if (isButton()) {
        // A reply sends the button's id. The reply flag is tested before the page flag, so a
        // button that has both only replies.
        if (inside && (buttonFlags & ButtonFlag::kReplies)) {
            gump.sendReply(uint32_t(id));
            // This element goes with the gump: nothing of it is touched again.
            closeGump(&gump);
            return false;
        }
        if (inside && (buttonFlags & ButtonFlag::kSwitchesPage)) {
            // The page switch applies to the enclosing group's current page, or to the gump's
            // shown page for a top-level button.
            if (parent)
                parent->currentPage = value;
            else
                gump.setShownPage(value);
        }
        // The button returns to its up art whether or not the release came inside it.
        state = 0;
        gump.layout();
    } else if (kind == ElementKind::Checkbox) {
        if (inside) {
            // A checkbox toggles only when released over itself.
            state = state ? 0 : 1;
            gump.layout();
        }
    } else if (kind == ElementKind::Radio) {
        if (inside && !state) {
            // Radios exclude each other only among siblings: the same group's children, or the
            // gump's top level. Releasing on a radio that is already set does nothing.
            auto& siblings = parent ? parent->children : gump.elements();
            for (const std::unique_ptr<GenericGumpElement>& sibling : siblings) {
                if (sibling->kind == ElementKind::Radio)
                    sibling->state = 0;
            }
            state = 1;
            gump.layout();
        }
    }
    return true;
}

void GenericGumpElement::onKey(uint32_t code, GenericGump& gump)
{
    switch (code) {
    // Both keys remove the last character. Text is only edited at its end.
    case 8:
    case GumpKey::kDelete:
        if (!text.empty()) {
            text.pop_back();
            gump.layout();
        }
        return;
    // Tab is swallowed and does not type.
    case 9:
        return;
    // Enter and Escape end typing by releasing focus; the typed text stays.
    case 13:
    case 27:
        gumpReleaseFocus();
        return;
    default:
        break;
    }
    if (GumpKey::isNavigationKey(code))
        return;
    // Only 16-bit codes that have a glyph are typed, and only while under the limit. Worked
    // example: with a limit of 10 and 10 characters already typed, the key is ignored.
    if (code > 0xFFFF || !hasUnicodeGlyph(char16_t(code)) || int32_t(text.size()) >= typingLimit())
        return;
    text.push_back(char16_t(code));
    gump.layout();
}

// ---- HTML areas -------------------------------------------------------------

HtmlElement::HtmlElement(GenericGump& gump, std::u16string_view content, int32_t background, int32_t scrollBar,
    int32_t colour, int32_t left, int32_t top, int32_t areaWidth, int32_t areaHeight)
    : GenericGumpElement(ElementKind::Html)
{
    x = left;
    y = top;
    width = areaWidth;
    height = areaHeight;
    uint32_t flags = HtmlViewFlag::kReadOnly | HtmlViewFlag::kFrame3000;
    // No background drops the frame, and no scroll bar flag drops the scroll bar.
    if (background == 0)
        flags |= HtmlViewFlag::kNoFrame;
    if (scrollBar == 0)
        flags |= HtmlViewFlag::kNoScrollBar;
    auto* view = new HtmlView(&gump, 0, flags, false, true);
    // A given colour is used as is. Without one, a scroll bar with no background picks 0x7BDE, and
    // anything else picks 1.
    int32_t textColour = colour != 0 ? colour : (scrollBar != 0 && background == 0 ? 0x7BDE : 1);
    view->setText(content, textColour);
    view->setRect(left, top, areaWidth, areaHeight);
    // The element reaches its view only through this handle, and its destructor closes the view.
    m_view = GumpHandle(view);
}

HtmlElement::~HtmlElement()
{
    // The view is closed only if the handle still yields it.
    if (CGump* view = m_view.get())
        closeGump(view);
}

HtmlView* HtmlElement::view() const { return static_cast<HtmlView*>(m_view.get()); }

void HtmlElement::render(GenericGump& gump)
{
    // The element draws no pixels of its own: it grows the page to its area and lets the view draw
    // itself.
    gump.growPage(int64_t(x) + width, int64_t(y) + height);
    if (HtmlView* shown = view())
        shown->setVisible(true);
}

void HtmlElement::hideViews()
{
    if (HtmlView* shown = view())
        shown->setVisible(false);
}

GenericGumpElement* HtmlElement::hitTest(int32_t px, int32_t py)
{
    HtmlView* shown = view();
    // The point must lie in the element and in the view's own shape, which is tested in
    // coordinates relative to the view's origin.
    if (!shown || !contains(px, py) || !shown->containsPoint(px - shown->x(), py - shown->y()))
        return nullptr;
    return GenericGumpElement::hitTest(px, py);
}

// ---- Virtue items -----------------------------------------------------------

VirtueItem::VirtueItem(GenericGump& gump)
    : GenericGumpElement(ElementKind::GumpPic)
    , m_clicks(gump)
{
}

bool VirtueItem::onPress(int32_t, int32_t, GenericGump& gump)
{
    // The counter records each press. On the second press of a double click (clickState 2), a 0xB1
    // packet is built with the player serial, the virtue type id and this item's art.
    m_clicks.press();
    GameConnection* connection = gump.replyConnection();
    if (m_clicks.clickState == 2 && connection) {
        PacketStorage<15> packet;
        // Each write is checked, and the packet is queued only when all three fit and a connection
        // exists.
        if (packetBegin(packet, 0xB1) && packetPutLong(packet, gump.replyPlayerSerial())
            && packetPutLong(packet, uint32_t(GenericGump::kVirtueTypeId)) && packetPutLong(packet, uint32_t(art)))
            connection->queuePacket(packet);
    }
    return false;
}

bool VirtueItem::onRelease(int32_t, int32_t, GenericGump&)
{
    // The double click asked at its second press; its release ends it.
    if (m_clicks.clickState == 2)
        m_clicks.reset();
    return true;
}

void VirtueItem::enter(GenericGump& gump)
{
    // The label is made at the first hover and reused after that.
    if (!m_label)
        m_label = gump.addMessageLabel(hue);
    m_label->text = virtueLabelText(art, hue);
    m_label->hue = hue;
    int32_t textWidth = 0;
    int32_t textHeight = 0;
    int32_t zero = 0;
    measureUnicodeText(m_label->text.c_str(), textWidth, textHeight, zero);
    // Worked example: a 60 by 12 text gives a 68 by 16 label placed at (155 - 34, 165 - 8) = (121,
    // 157).
    m_label->width = textWidth + 8;
    m_label->height = textHeight + 4;
    m_label->x = kLabelCentreX - m_label->width / 2;
    m_label->y = kLabelCentreY - m_label->height / 2;
    gump.layout();
}

void VirtueItem::leave(GenericGump& gump)
{
    if (!m_label)
        return;
    // Leaving hides the label by emptying its text and size; the label itself stays in the gump.
    m_label->text.clear();
    m_label->width = 0;
    m_label->height = 0;
    gump.layout();
}
