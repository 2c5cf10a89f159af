/*
 * Implements Button and LabelButton. Pointer events set the pressed and hovered flags and switch
 * between page 0 (up) and page 1 (down). fire() runs the callback on the parent window, and a
 * GumpHandle tells whether the button survived it, so nothing of the button is touched after a
 * callback destroyed it. Button::draw and Button::lookKey both rest on faceArt, so the key changes
 * exactly when the drawn art or its disabled hue does. LabelButton instead renders art and label
 * into its own page 0 only when its wanted face state changes, and blits that page on every draw.
 */
#include "gump/button.h"

#include "gfx/gump_art.h"
#include "gfx/pixel_spans.h"
#include "gump/gump_canvas.h"
#include "gump/gump_manager.h"
#include "gump/gump_services.h"
#include "platform/clock.h"
#include "text/cliloc_table.h"
#include "text/unicode_font.h"

#include <algorithm>

namespace {

// m_faceState starts at 0 and wantedFaceState never returns 0, so the first draw of a LabelButton
// always renders its face.
enum class FaceState : uint8_t {
    NotRendered = 0,
    Normal = 1,
    Highlighted = 2,
    Pressed = 3,
};

constexpr int32_t kLabelFont = 1;

// Keeps Unicode font 1 selected for the life of the object.
class LabelFont {
public:
    // Saves the selected font before switching, and the destructor restores it, so every return
    // path out of centreLabel or draw leaves the caller's font in place.
    LabelFont()
        : m_previous(getUnicodeFont())
    {
        selectUnicodeFont(kLabelFont);
    }
    ~LabelFont() { selectUnicodeFont(m_previous); }

private:
    int32_t m_previous;
};

} // namespace

// The id comes from the parent, which fire() sets to the button's id only when passId is set;
// otherwise the parent's last stored id is used.
void forwardButtonToOwner(CGump* parent)
{
    if (parent)
        parent->onCommand(parent->lastCommandId());
}

void closeButtonParent(CGump* parent) { closeGump(parent); }

// initialPage picks the starting face: 0 shows the up art, 1 the down art.
Button::Button(int32_t x, int32_t y, ButtonBehaviour behaviour, int32_t initialPage, GumpCallback callback,
    int32_t upArt, int32_t downArt, bool showWhileParentMinimised)
    : m_behaviour(behaviour)
    , m_downArt(downArt)
    , m_callback(callback)
{
    setTypeName("Button gump");
    addKind(GumpKind::Button);
    setLocation(x, y);
    setArtId(upArt);
    setPageCount(2);
    setCurrentPage(initialPage);
    setShowsWhileParentMinimised(showWhileParentMinimised);
    int32_t width = 0;
    int32_t height = 0;
    // The up art's size is used when it exists and the lookup succeeds, else the down art's; with
    // neither (as for a hot spot) the size stays 0 x 0.
    if (!(upArt != 0 && getGumpArtSize(upArt, width, height)) && downArt != 0)
        getGumpArtSize(downArt, width, height);
    setSize(width, height);
}

Button* Button::hotSpot(int32_t left, int32_t top, int32_t right, int32_t bottom, ButtonBehaviour behaviour,
    int32_t initialPage, GumpCallback callback, bool showWhileParentMinimised)
{
    auto* button = new Button(left, top, behaviour, initialPage, callback, 0, 0, showWhileParentMinimised);
    // The rectangle is inclusive: left 10, right 15 gives 6, kept; right 16 gives 7, raised to 8.
    int32_t width = right - left + 1;
    if (width & 1)
        ++width;
    button->setSize(width, bottom - top + 1);
    return button;
}

// The id copy and the callback both need a parent; without one nothing runs, and the result is
// true.
bool Button::fire()
{
    GumpHandle self(this);
    CGump* window = parent();
    if (m_passId && window)
        window->setLastCommandId(m_id);
    if (m_callback && window)
        m_callback(window);
    return self.get() != nullptr;
}

// Returns true once it fired, even if the button did not survive; the page is not changed, so no
// pressed face shows.
bool Button::pressFromKey()
{
    if (!isVisible() || m_disabled)
        return false;
    fire();
    return true;
}

// Raising the window may destroy this button, so the handle is checked before anything else of it
// is touched. Text gumps are not raised.
void Button::onLeftDown(int32_t, int32_t)
{
    GumpHandle self(this);
    if (CGump* window = parent()) {
        if (!window->is(GumpKind::TextGump))
            window->bringToFront(false);
        if (!self.get())
            return;
        window->setSpareWord(0);
    }
    // Set even when disabled, so that the matching release clears it.
    m_pressed = true;
    if (m_disabled)
        return;
    switch (m_behaviour) {
    case ButtonBehaviour::ClickOnRelease:
        setCurrentPage(1);
        break;
    case ButtonBehaviour::RepeatOnPress:
        setCurrentPage(1);
        // A repeating button fires at once on the press; onHoverTick repeats it after
        // kRepeatDelayMs from this time.
        m_pressedAtMs = platform::clock().tickMs();
        fire();
        break;
    case ButtonBehaviour::Toggle:
        break;
    }
}

// Pressed state and pointer capture are released before the disabled check, so a disabled button
// never keeps the capture.
void Button::onLeftUp(int32_t, int32_t)
{
    m_pressed = false;
    service<GumpPointer>().setPointerCapture(nullptr);
    if (CGump* window = parent())
        window->setSpareWord(0);
    if (m_disabled)
        return;
    switch (m_behaviour) {
    case ButtonBehaviour::ClickOnRelease:
        setCurrentPage(0);
        fire();
        break;
    case ButtonBehaviour::Toggle: {
        // Toggle acts only on release: each full click flips between page 0 and page 1.
        setCurrentPage(currentPage() == 0 ? 1 : 0);
        GumpHandle window(parent());
        // The callback may have closed the window: it is told of the change
        // only while it and this button still live.
        if (fire() && window.get())
            window.get()->onControlChanged(this);
        break;
    }
    case ButtonBehaviour::RepeatOnPress:
        setCurrentPage(0);
        break;
    }
}

void Button::onHoverTick()
{
    // Held, a repeating button waits its delay, then fires on every tick:
    // twice a pointer update while the pointer is on it (it is hovered and
    // holds the capture), once while the pointer is off it.
    if (!m_pressed || m_disabled || m_behaviour != ButtonBehaviour::RepeatOnPress)
        return;
    // Pressed at 1000 ms, it fires again from the tick at 1500 ms onwards, since only a gap below
    // the delay returns.
    if (platform::clock().tickMs() - m_pressedAtMs < kRepeatDelayMs)
        return;
    fire();
}

// Right clicks are passed to the parent with the coordinates unchanged.
void Button::onRightDown(int32_t x, int32_t y)
{
    if (CGump* window = parent())
        window->onRightDown(x, y);
}

void Button::onRightUp(int32_t x, int32_t y)
{
    if (CGump* window = parent())
        window->onRightUp(x, y);
}

void Button::onMouseOver(int32_t, int32_t)
{
    m_hovered = true;
    service<GumpPointer>().setCursorForGumpType(0);
}

void Button::onMouseLeave() { m_hovered = false; }

// Phase is on while the counter is above off and, on the tick it passes off + on, it resets to 0
// still on. With the defaults (10, 1) that gives 10 ticks off, then 2 on, in a cycle of 12.
void Button::tick()
{
    m_flashPhase = false;
    ++m_flashCounter;
    if (m_flashCounter > m_flashOffTicks) {
        if (m_flashCounter > m_flashOffTicks + m_flashOnTicks)
            m_flashCounter = 0;
        m_flashPhase = true;
    }
}

// Coordinates are local. A point inside the rectangle hits only where the up art's pixel is
// nonzero, unless pixel testing is off.
bool Button::containsPoint(int32_t x, int32_t y)
{
    if (!isVisible() || x < 0 || y < 0 || x >= width() || y >= height())
        return false;
    // A hot spot has no art to test: its rectangle is its face.
    if (!m_pixelHitTest || m_drawsOwnBuffer || artId() == 0)
        return true;
    return getGumpArtPixel(artId(), x, y) != 0;
}

// Order of precedence: the down page shows the down art, even 0. Next comes the hover art when not
// disabled. No up art means nothing, so a hot spot never flashes. Then the flash art, never hued.
// Last the up art, hued when disabled.
int32_t Button::faceArt(bool& disabledLook) const
{
    disabledLook = false;
    if (currentPage() == 1) {
        disabledLook = m_disabled;
        return m_downArt;
    }
    if (m_hovered && m_hoverArt != 0 && !m_disabled)
        return m_hoverArt;
    if (artId() == 0)
        return 0;
    if (m_flashPhase && m_flashArt != 0)
        return m_flashArt;
    disabledLook = m_disabled;
    return artId();
}

bool Button::lookKey(uint64_t& key)
{
    // Pixels drawn into its own page by others cannot be told apart here.
    if (m_drawsOwnBuffer)
        return false;
    CGump* window = parent();
    const bool hidden = window && window->isMinimised() && !showsWhileParentMinimised();
    bool disabledLook = false;
    const int32_t art = hidden ? 0 : faceArt(disabledLook);
    // Bits: art id from bit 2 up, disabled look in bit 1, hidden in bit 0. Art 0x1234 drawn
    // disabled gives (0x1234 << 2) | 2; hidden always gives 1. The uint32_t cast keeps a negative
    // id from sign-extending over the flag bits.
    key = (uint64_t(uint32_t(art)) << 2) | (uint64_t(disabledLook) << 1) | uint64_t(hidden);
    return true;
}

void Button::draw(GumpCanvas& canvas)
{
    if (!isVisible())
        return;
    CGump* window = parent();
    if (window && window->isMinimised() && !showsWhileParentMinimised())
        return;
    int32_t x = 0;
    int32_t y = 0;
    localToScreen(x, y);
    if (!rectIntersects({ x, y, x + width(), y + height() }, canvas.clip()))
        return;
    // Shows whichever page is current, and nothing when that page has no pixels.
    if (m_drawsOwnBuffer) {
        GumpPage* shown = page(currentPage());
        if (shown && shown->isAllocated())
            drawImageClipped(copySpanTransparent, shown->pixels.data(), shown->width, shown->height, canvas.target(),
                &canvas.clip(), x, y);
        return;
    }
    bool disabledLook = false;
    int32_t art = faceArt(disabledLook);
    if (art == 0)
        return;
    PixelSpanFn fn = copySpanTransparent;
    // The disabled hue is made current before drawing with the hueing span function.
    if (disabledLook) {
        setCurrentHue(kDisabledHue);
        fn = hueSpanByRed;
    }
    drawGumpArtClipped(fn, art, canvas.target(), &canvas.clip(), x, y);
}

LabelButton::LabelButton(int32_t x, int32_t y, ButtonBehaviour behaviour, int32_t initialPage, GumpCallback callback,
    int32_t upArt, int32_t downArt, bool showWhileParentMinimised)
    : Button(x, y, behaviour, initialPage, callback, upArt, downArt, showWhileParentMinimised)
{
    // A LabelButton flash stays on for 5 ticks, against Button's 1.
    m_flashOnTicks = 5;
    // Page 0 becomes the render target for the composed face, at the button's size.
    if (GumpPage* face = page(0))
        face->allocate(width(), height());
    // Registers for a tick every game frame; the destructor must unregister, or the list would
    // keep a dangling pointer.
    gumpFollowFrames(this);
}

LabelButton::~LabelButton() { gumpStopFollowingFrames(this); }

void LabelButton::centreLabel()
{
    LabelFont font;
    // Centred in font 1: width 100 and text 40 wide give x 30; height 22 gives y (22 - 16) / 2 - 1
    // = 2. A null string is measured as empty.
    m_labelX = std::max((width() - measureUnicodeString(m_label.c_str() ? m_label.c_str() : u"")) / 2, 0);
    m_labelY = std::max((height() - 16) / 2 - 1, 0);
    if (m_labelX < 1)
        m_labelX = 0;
    if (m_labelY < 1)
        m_labelY = 0;
}

void LabelButton::setText(const WString& text)
{
    m_label = text;
    centreLabel();
}

void LabelButton::setTextById(int32_t messageId)
{
    getClilocString(m_label, messageId, 0);
    centreLabel();
}

// Without flash art the counter is parked at off, so once flash art is set the very next tick
// turns the phase on. Each phase then lasts its count plus one tick: 6 on and 11 off with 5 and
// 10.
void LabelButton::tick()
{
    if (m_flashArt == 0) {
        m_flashPhase = false;
        m_flashCounter = m_flashOffTicks;
        return;
    }
    ++m_flashCounter;
    if (m_flashCounter > m_flashOffTicks && !m_flashPhase) {
        m_flashCounter = 0;
        m_flashPhase = true;
    } else if (m_flashCounter > m_flashOnTicks && m_flashPhase) {
        m_flashCounter = 0;
        m_flashPhase = false;
    }
}

void LabelButton::renderFace(int32_t art, int32_t labelTop, uint16_t colour)
{
    GumpPage* face = page(0);
    // Cleared first, so no pixel of the previous face or label remains where the new art is
    // transparent.
    std::fill(face->pixels.begin(), face->pixels.end(), uint16_t(0));
    drawGumpArt(copySpanTransparent, art, face->target(), 0, 0);
    if (m_label.c_str())
        drawUnicodeTextLine(face->surface(), m_label.c_str(), m_labelX, labelTop, colourInPixelFormat(colour),
            wholeSurface(face->surface()));
}

uint8_t LabelButton::wantedFaceState() const
{
    if (currentPage() == 1)
        return uint8_t(FaceState::Pressed);
    // Flashing shows the hover art, not the flash art. Flash art only enables the flash, and
    // without hover art neither hover nor flash changes the face.
    if ((m_hovered || (m_flashPhase && m_flashArt != 0)) && m_hoverArt != 0)
        return uint8_t(FaceState::Highlighted);
    return uint8_t(FaceState::Normal);
}

bool LabelButton::lookKey(uint64_t& key)
{
    // The face is rendered again only when its state changes (a new label
    // shows then too, and the flash's turns are state the frame sets), so
    // the state names the pixels.
    key = wantedFaceState();
    return true;
}

void LabelButton::draw(GumpCanvas& canvas)
{
    GumpPage* face = page(0);
    if (!isVisible() || !face || !face->isAllocated())
        return;
    // Selected before any rendering, so the label is drawn in the same font it was measured in.
    LabelFont font;
    int32_t x = 0;
    int32_t y = 0;
    localToScreen(x, y);
    if (!rectIntersects({ x, y, x + width(), y + height() }, canvas.clip()))
        return;
    const uint8_t wanted = wantedFaceState();
    // The state is recorded even when there is no art for it; the page then keeps the previous
    // face.
    if (m_faceState != wanted) {
        m_faceState = wanted;
        if (wanted == uint8_t(FaceState::Pressed)) {
            if (m_downArt != 0)
                renderFace(m_downArt, m_labelY + 2, kHighlightColour);
        } else if (wanted == uint8_t(FaceState::Highlighted)) {
            renderFace(m_hoverArt, m_labelY, kHighlightColour);
        } else if (artId() != 0) {
            renderFace(artId(), m_labelY, m_labelColour);
        }
    }
    drawImageClipped(
        copySpanTransparent, face->pixels.data(), face->width, face->height, canvas.target(), &canvas.clip(), x, y);
}
