/*
 * Implements the hue picker window. Both constructors size the gump from its background art and
 * call addChildren, which allocates page 0, links the shade slider, the two end hot spots and OK,
 * and then paints the page with redraw. The hue and the shade are kept in step: m_hue sits in a
 * grid cell offset by m_shade, so a shade change from the slider, a hot spot or setShade moves
 * m_hue by the same step. Presses on the grid pick a hue, and presses elsewhere drag the window.
 * The destructor delivers the result, and openDyePicker reuses an open picker for the same serial.
 */
#include "windows/hue_gump.h"

#include "gfx/art_blitter.h"
#include "gfx/art_cache.h"
#include "gfx/art_image.h"
#include "gfx/colour_tables.h"
#include "gfx/gump_art.h"
#include "gfx/hue_table.h"
#include "gfx/pixel_spans.h"
#include "gump/button.h"
#include "gump/gump_canvas.h"
#include "gump/gump_manager.h"
#include "gump/gump_services.h"
#include "gump/thumb.h"
#include "text/ascii_font.h"
#include "windows/dialog_window.h"
#include "windows/window_packets.h"

#include <algorithm>
#include <string_view>

namespace {

constexpr int32_t kSliderX = 38;
constexpr int32_t kSliderY = 142;
constexpr int32_t kSliderEnd = 186;
constexpr int32_t kSliderArt = 2117;
constexpr int32_t kSliderHoverArt = 2118;
constexpr int32_t kHueOkX = 208;
constexpr int32_t kHueOkY = 138;
constexpr int32_t kOkArt = 2311;
constexpr int32_t kOkDownArt = 2312;
constexpr int32_t kOkHoverArt = 2313;
constexpr int32_t kMoveCursor = 17;
constexpr int32_t kItemArtBase = 0x4000;
constexpr int32_t kHueTextFont = 3;
constexpr int32_t kTextWrap = 54;

// A hue's swatch colour as the page holds it: a 5-6-5 page takes it in its
// own form, as it takes the art.
uint16_t swatchOf(int32_t hue)
{
    // Hue h reads record h - 1, clamped into the table, so a hue outside it still gets a colour.
    // The swatch is the record's colour at index 16.
    const int32_t record = std::clamp(hue - 1, 0, HueTable::kEntryCount - 1);
    // Setting the low bit keeps the swatch from ever equalling 0, the value redraw fills the page
    // with.
    return uint16_t(colourInGumpArtForm(hueTable().entry(record).colours[16]) | 1);
}

void shadeDown(CGump* parent)
{
    // The hot spots are linked with the picker as their parent, which is what makes this cast
    // hold. setShade clamps, so a press at either end of the range changes nothing.
    auto* picker = static_cast<HueGump*>(parent);
    picker->setShade(picker->shade() - 1);
}

void shadeUp(CGump* parent)
{
    auto* picker = static_cast<HueGump*>(parent);
    picker->setShade(picker->shade() + 1);
}

// The item picture of a graphic, or the first item picture when it has none.
const ArtImage* itemPicture(uint16_t graphic)
{
    // A graphic with no item art falls back to the first item picture, so the preview has
    // something to show.
    const ArtImage* image = getArtImage(kItemArtBase + graphic);
    return image ? image : getArtImage(kItemArtBase);
}

} // namespace

// In a dye request, m_hue and m_shade keep their defaults of 3 and 1, which is cell 0 at shade 1,
// so the pair starts out consistent.
HueGump::HueGump(uint32_t serial, uint16_t value, uint16_t graphic)
    : CGump(0, 0, nullptr, 1, 0, 0)
    , m_serial(serial)
    , m_value(value)
    , m_graphic(graphic)
    , m_replyByPacket(true)
    , m_itemPreview(true)
{
    int32_t width = 0, height = 0;
    getGumpArtSize(kArt, width, height);
    setSize(width, height);
    const GumpScreen& screen = gumpScreen();
    // The picker is centred by integer halves of the free space on each axis.
    setLocation((screen.width - width) / 2, (screen.height - height) / 2);
    addChildren();
}

HueGump::HueGump(
    int32_t x, int32_t y, int32_t previewArt, bool textPreview, std::string text, int32_t hue, HueChosen chosen)
    : CGump(x, y, nullptr, 1, 0, 0)
    , m_artPreview(!textPreview)
    , m_textPreview(textPreview)
    , m_previewArt(previewArt)
    , m_text(std::move(text))
    , m_hue(std::clamp(hue, kFirstHue, kLastHue))
    , m_shade((m_hue - kFirstHue) % kShades)
    , m_chosen(std::move(chosen))
{
    int32_t width = 0, height = 0;
    getGumpArtSize(kArt, width, height);
    setSize(width, height);
    addChildren();
}

HueGump::~HueGump()
{
    // A request is always answered with the current hue. Its m_cancelled flag stays false because
    // onRightUp returns early for requests.
    if (m_replyByPacket) {
        // The scope from the opening session is held for the send, so the reply goes out with the
        // target that session gives.
        const ScopedSendTarget answering = m_opener.answering();
        sendDyeResponse(m_serial, m_value, uint16_t(m_hue));
    } else if (m_chosen)
        m_chosen(m_cancelled ? -1 : m_hue);
    deleteChildren();
}

std::optional<WindowFamily> HueGump::boundFamily() const
{
    // Only request pickers count against the DyeRequests bound that openDyePicker makes room in.
    return m_replyByPacket ? std::optional(WindowFamily::DyeRequests) : std::nullopt;
}

void HueGump::addChildren()
{
    setTypeName("hue gump");
    addKind(GumpKind::HuePicker);
    // The page must be allocated before the first redraw, because redraw returns early on an
    // unallocated page.
    page(0)->allocate(width(), height());
    auto* slider = new Thumb(kSliderX, kSliderY, false, kSliderEnd, kSliderArt);
    slider->setHoverArt(kSliderHoverArt);
    gumpLink(slider, this);
    // The slider opens at the current shade, out of kShades - 1 steps.
    slider->setPosition(m_shade, kShades - 1);
    m_slider = GumpHandle(slider);
    // These hot spots sit at the slider's two ends and step the shade down or up by one.
    gumpLink(Button::hotSpot(26, 142, 39, 158, ButtonBehaviour::ClickOnRelease, 0, shadeDown, false), this);
    gumpLink(Button::hotSpot(184, 142, 197, 158, ButtonBehaviour::ClickOnRelease, 0, shadeUp, false), this);
    auto* ok = new Button(
        kHueOkX, kHueOkY, ButtonBehaviour::ClickOnRelease, 0, onParent<&HueGump::accept>, kOkArt, kOkDownArt, false);
    ok->setHoverArt(kOkHoverArt);
    gumpLink(ok, this);
    redraw();
}

int32_t HueGump::hueAt(int32_t x, int32_t y) const
{
    if (x < kGridLeft || x > kGridRight || y < kGridTop || y > kGridBottom)
        return -1;
    // Example: at shade 1, x = 50 and y = 42 give column 16 / 8 = 2 and row 8 / 8 = 1, so the hue
    // is 100 + 10 + 1 + 2 = 113.
    return 100 * ((y - kGridTop) / kCell) + 5 * ((x - kGridLeft) / kCell) + m_shade + kFirstHue;
}

void HueGump::setShade(int32_t shade)
{
    shade = std::clamp(shade, 0, kShades - 1);
    // The cell is kept and only the shade part moves. For example, hue 113 at shade 1 with
    // setShade(3) becomes 115.
    m_hue += shade - m_shade;
    m_shade = shade;
    // The handle yields null once the slider is gone, and then only the hue and the page change.
    if (auto* slider = static_cast<Thumb*>(m_slider.get()))
        slider->setPosition(m_shade, kShades - 1);
    redraw();
}

void HueGump::previewItem(uint16_t graphic)
{
    m_graphic = graphic;
    m_itemPreview = true;
    m_artPreview = false;
    m_textPreview = false;
    redraw();
}

void HueGump::redraw()
{
    GumpPage& face = *page(0);
    if (!face.isAllocated())
        return;
    // The page is cleared, the background is drawn, and then all 20 x 10 swatches are drawn at the
    // current shade, so any redraw fully repaints the grid.
    std::fill(face.pixels.begin(), face.pixels.end(), uint16_t(0));
    drawGumpArt(copySpanTransparent, kArt, face.target(), 0, 0);
    for (int32_t row = 0; row < kRows; ++row) {
        for (int32_t column = 0; column < kColumns; ++column) {
            const uint16_t colour = swatchOf(kFirstHue + 100 * row + 5 * column + m_shade);
            for (int32_t y = 0; y < kCell; ++y) {
                const int32_t py = kGridTop + row * kCell + y;
                for (int32_t x = 0; x < kCell; ++x) {
                    const int32_t px = kGridLeft + column * kCell + x;
                    // Pixels outside the page are skipped, so a page smaller than the grid is
                    // never written past.
                    if (px < face.width && py < face.height)
                        face.pixels[size_t(py) * size_t(face.width) + size_t(px)] = colour;
                }
            }
        }
    }
    // A cross on the current hue's cell.
    const uint16_t mark = colourInGumpArtForm(kMarkColour);
    // The cell comes from the hue with its shade removed. For hue 113, (111 % 100) / 5 = 2 gives x
    // = 50, and 111 / 100 = 1 gives y = 42.
    const int32_t cellX = kGridLeft + (((m_hue - kFirstHue) % 100) / 5) * kCell;
    const int32_t cellY = kGridTop + ((m_hue - kFirstHue) / 100) * kCell;
    // The mark is a plus shape of 3-pixel arms crossing at offset (4, 4) inside the 8 x 8 cell.
    for (int32_t i = 3; i < 6; ++i) {
        if (cellX + i < face.width && cellY + 4 < face.height && m_hue >= kFirstHue)
            face.pixels[size_t(cellY + 4) * size_t(face.width) + size_t(cellX + i)] = mark;
        if (cellX + 4 < face.width && cellY + i < face.height && m_hue >= kFirstHue)
            face.pixels[size_t(cellY + i) * size_t(face.width) + size_t(cellX + 4)] = mark;
    }
    // The preview is drawn last and is clipped only by the page.
    drawPreview(face);
}

void HueGump::drawPreview(GumpPage& face)
{
    const BlitTarget target = face.target();
    // The text and item previews are centred in the strip to the right of the grid.
    const int32_t areaLeft = kGridRight + 1;
    const int32_t areaWidth = face.width - areaLeft;
    if (m_artPreview) {
        if (m_hue == 0) {
            drawGumpArt(copySpanTransparent, m_previewArt, target, kGridRight - 40, kGridTop - 70);
        } else {
            // This sets the hue that the hueSpanByRed blit then applies.
            setCurrentHueNumber(m_hue);
            drawGumpArt(hueSpanByRed, m_previewArt, target, kGridRight - 40, kGridTop - 70);
        }
    } else if (m_textPreview) {
        TextSurface surface = face.surface();
        int32_t wrappedWidth = 0, wrappedHeight = 0, baseline = 0;
        // The text is wrapped first only to learn its width, so the block can be centred in the
        // strip.
        wrapAsciiText(kHueTextFont, m_text.c_str(), kTextWrap, wrappedWidth, wrappedHeight, baseline, 0);
        drawAsciiTextWrapped(areaLeft + (areaWidth - wrappedWidth) / 2, kGridTop, kHueTextFont, m_hue, m_text.c_str(),
            kTextWrap, surface, wholeSurface(surface), 0, 0, true);
    } else if (m_itemPreview) {
        const ArtImage* image = itemPicture(m_graphic);
        if (!image)
            return;
        setCurrentHueNumber(m_hue);
        // The picture is centred across the strip and over the grid's height.
        drawItemPicture(face, image, hueSpanByRed, areaLeft + (areaWidth - image->width()) / 2,
            kGridTop + (kGridBottom - kGridTop - image->height()) / 2, { 0, 0, face.width, face.height });
    }
}

// Closing destroys the picker, and its destructor sends the answer or calls the callback.
void HueGump::accept() { closeGump(this); }

void HueGump::draw(GumpCanvas& canvas)
{
    if (!isVisible())
        return;
    drawPage(canvas);
    drawChildren(canvas);
}

bool HueGump::containsPoint(int32_t x, int32_t y)
{
    return isVisible() && x >= 0 && y >= 0 && x < width() && y < height();
}

void HueGump::onLeftDown(int32_t x, int32_t y)
{
    // bringToFront can delete this gump, and the handle going null shows that it did.
    GumpHandle self(this);
    bringToFront(false);
    if (!self)
        return;
    setDragAnchor(x, y);
    m_dragging = true;
    // A press on the grid starts picking. Anywhere else it starts moving the window, with the move
    // cursor.
    const int32_t picked = hueAt(x, y);
    m_picking = picked >= 0;
    if (m_picking) {
        m_hue = picked;
        redraw();
    } else {
        service<GumpPointer>().setCursorKind(kMoveCursor);
    }
}

void HueGump::onDrag(int32_t x, int32_t y)
{
    if (!m_dragging)
        return;
    if (m_picking) {
        const int32_t picked = hueAt(x, y);
        // While picking, dragging off the grid keeps the last hue, and the page is redrawn only
        // when the hue really changes.
        if (picked >= 0 && picked != m_hue) {
            m_hue = picked;
            redraw();
        }
        return;
    }
    // The window moves by the pointer's offset from the press point.
    moveBy(x - dragAnchorX(), y - dragAnchorY(), true, nullptr, true);
}

void HueGump::onLeftUp(int32_t, int32_t)
{
    m_dragging = false;
    m_picking = false;
    service<GumpPointer>().clearPointerCaptureIf(this);
}

void HueGump::onRightUp(int32_t, int32_t)
{
    service<GumpPointer>().clearPointerCaptureIf(this);
    // A dye request must be answered: only OK closes it.
    if (m_replyByPacket)
        return;
    // The destructor reads this flag and reports -1.
    m_cancelled = true;
    closeGump(this);
}

void HueGump::onSlider(int32_t position, int32_t range, CGump*)
{
    // The thumb position is scaled onto 0..4. For example, position 74 of range 148 gives 74 * 4 /
    // 148 = 2. A range of 0 gives shade 0.
    const int32_t shade = range > 0 ? std::clamp(position * (kShades - 1) / range, 0, kShades - 1) : 0;
    m_hue += shade - m_shade;
    m_shade = shade;
    redraw();
}

HueGump* findDyePicker(uint32_t serial)
{
    // The walk stops at the first gump that fails isValidGump.
    for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next()) {
        // A match needs the picker kind, the type name, a packet reply and the same serial, so
        // colour-choice pickers are never matched.
        if (gump->is(GumpKind::HuePicker) && std::string_view(gump->typeName()) == "hue gump"
            && static_cast<HueGump*>(gump)->repliesByPacket() && static_cast<HueGump*>(gump)->serialOfRequest() == serial)
            return static_cast<HueGump*>(gump);
    }
    return nullptr;
}

HueGump* openDyePicker(uint32_t serial, uint16_t value, uint16_t graphic)
{
    // The same serial asked again reuses the open window instead of stacking another.
    if (HueGump* open = findDyePicker(serial)) {
        // The request asked again comes to the front, the keyboard left
        // where it is.
        open->raiseReopened(true);
        open->clampToScreen();
        return open;
    }
    // A server may ask about ever new serials: past the bound the lowest
    // request is answered with its hue, as its OK answers it, and closes.
    // The player's own colour choices are no requests and stay.
    gumpMakeRoomFor(WindowFamily::DyeRequests);
    // The new picker is created only after gumpMakeRoomFor, so the count stays within the family
    // bound.
    auto* picker = new HueGump(serial, value, graphic);
    gumpLink(picker, nullptr);
    return picker;
}
