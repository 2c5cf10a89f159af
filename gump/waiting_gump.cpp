/*
 * Builds and runs the modal message box. The constructors cut the text to the buffer limit and
 * call build. build takes keyboard focus, sizes and centres the box, paints a background page and
 * copies it into the face page before drawing the text, then links one button whose action is
 * onCancel. The destructor undoes what build set up: the busy cursor, the modal slot, the front
 * end's record and the focus, which goes back to the gump that held it before. A small box can be
 * dragged by its drawn pixels; a large one catches every click and never moves.
 */
#include "gump/waiting_gump.h"

#include "gfx/gump_art.h"
#include "gump/button.h"
#include "gump/gump_manager.h"
#include "gump/gump_painters.h"
#include "gump/gump_services.h"
#include "text/ascii_font.h"
#include "text/unicode_font.h"

#include <algorithm>

namespace {

// Inner sizes leave out the frame; build adds the frame art's width twice across and its height
// twice down.
constexpr int32_t kLargeInnerWidth = 320;
constexpr int32_t kLargeInnerHeight = 200;
constexpr int32_t kSmallInnerWidth = 115;
constexpr int32_t kSmallInnerHeight = 33;
// The text's origin in the box's own pixels, the same for both sizes and both kinds of text.
constexpr int32_t kWaitingTextLeft = 44;
constexpr int32_t kWaitingTextTop = 44;
constexpr int32_t kLargeWrapWidth = 312;
constexpr int32_t kSmallWrapWidth = 115;
constexpr int32_t kNarrowTextHue = 902;
// A small box's 8-bit text is in font 1; a large one's in the default
// font, font 0.
constexpr int32_t kSmallNarrowTextFont = 1;
constexpr int32_t kLargeNarrowTextFont = 0;
constexpr int32_t kWideTextFont = 0;
constexpr int32_t kWideSpaceWidth = 6;
constexpr uint16_t kWideTextColour = 1;
// The front end's screen, on which boxes outside the world are centred.
constexpr int32_t kWaitingScreenWidth = 640;
constexpr int32_t kWaitingScreenHeight = 480;
// The carriage-return code, compared against in onKey.
constexpr uint32_t kEnterKey = 13;

// The Unicode text state the box changes while drawing, put back after.
class SavedUnicodeState {
public:
    // Captures the current font, space width and tight flag, so layOutText can change them freely.
    SavedUnicodeState()
        : m_font(getUnicodeFont())
        , m_spaceWidth(getSpaceWidth())
        , m_tight(getUnicodeTightFlag())
    {
    }
    // Runs when layOutText's Unicode branch leaves scope, so the earlier text settings come back
    // even through its early return.
    ~SavedUnicodeState()
    {
        selectUnicodeFont(m_font);
        setSpaceWidth(m_spaceWidth);
        setUnicodeTightFlag(m_tight);
    }

private:
    int32_t m_font;
    int32_t m_spaceWidth;
    bool m_tight;
};

} // namespace

// Both public constructors delegate here. A covered gump that is already invalid is stored as null
// at once.
WaitingGump::WaitingGump(const Options& options, bool unicode)
    : m_large(options.large)
    , m_returnToMenu(options.returnToMenu)
    , m_covered(isValidGump(options.covered) ? options.covered : nullptr)
    , m_unicode(unicode)
{
    setTypeName("waiting gump");
    addKind(GumpKind::WaitingGump);
    // The frame's first piece; it gives the box its border size.
    setArtId(kFrameArt);
}

WaitingGump::WaitingGump(const std::u16string& text, const Options& options)
    : WaitingGump(options, true)
{
    // Cut to kMaxWideText UTF-16 units before build draws it; shorter text is kept whole.
    m_wideText = text.substr(0, kMaxWideText);
    build(options);
}

WaitingGump::WaitingGump(const std::string& text, const Options& options)
    : WaitingGump(options, false)
{
    m_narrowText = text.substr(0, kMaxNarrowText);
    build(options);
}

void WaitingGump::build(const Options& options)
{
    // The handle reads null later if that gump goes away, and the destructor uses that to choose
    // between restoring focus and only releasing it.
    m_previousFocus = GumpHandle(gumpFocus());
    if (gumpFocus() != this)
        gumpSetFocus(this);

    int32_t frameWidth = 0;
    int32_t frameHeight = 0;
    // Example: with 10 x 10 frame pieces a small box is 135 x 53, and outside the world it sits at
    // (320 - 67, 240 - 26) = (253, 214).
    getGumpArtSize(kFrameArt, frameWidth, frameHeight);
    const int32_t innerWidth = m_large ? kLargeInnerWidth : kSmallInnerWidth;
    const int32_t innerHeight = m_large ? kLargeInnerHeight : kSmallInnerHeight;
    setSize(innerWidth + 2 * frameWidth, innerHeight + 2 * frameHeight);
    if (service<GameSession>().isInWorld()) {
        const GumpScreen& screen = gumpScreen();
        setLocation(screen.gameWidth / 2 - width() / 2, screen.gameHeight / 2 - height() / 2);
    } else {
        setLocation(kWaitingScreenWidth / 2 - width() / 2, kWaitingScreenHeight / 2 - height() / 2);
    }

    // Page 1 keeps the bare background; page 0 is the face that is drawn and hit-tested.
    setPageCount(2);
    GumpPage& background = *page(1);
    background.allocate(width(), height());
    drawNinePatch(kFrameArt, background, false);
    // The inner frame starts 15 pixels before the inner area and is 30 wider and taller, so it
    // reaches 15 pixels past the inner area on every side.
    if (options.framed) {
        drawNinePatchRecord(frameWidth - 15, frameHeight - 15, innerWidth + 30, innerHeight + 30, kInnerFrameArt,
            background, false);
    }
    GumpPage& face = *page(0);
    // Copying the background first puts the text on a face that already holds the frame.
    face = background;
    layOutText(face);

    const int32_t firstArt = options.busy ? kBusyButtonArt : kButtonArt;
    int32_t buttonWidth = 0;
    int32_t buttonHeight = 0;
    // Placed from the busy art's size, whichever art is shown: centred across, with its top two
    // button heights above the bottom edge.
    getGumpArtSize(kBusyButtonArt, buttonWidth, buttonHeight);
    auto* button = new Button((width() - buttonWidth) / 2, height() - 2 * buttonHeight, ButtonBehaviour::ClickOnRelease,
        0, onParent<&WaitingGump::onCancel>, firstArt, firstArt + 1, false);
    button->setHoverArt(firstArt + 2);
    gumpLink(button, this);
    m_button = GumpHandle(button);

    // Only a large busy box takes the busy cursor; m_busy records this so the destructor ends the
    // cursor only when it was begun.
    if (options.busy && m_large) {
        service<GumpPointer>().beginBusyCursor();
        service<GumpPointer>().setCursorKind(kBusyCursorKind);
        m_busy = true;
    }
}

void WaitingGump::layOutText(GumpPage& page)
{
    // There is nothing to draw on until the page has pixels.
    if (!page.isAllocated())
        return;
    const TextClip clip = m_large ? TextClip { kWaitingTextLeft, kWaitingTextTop, 356, 244 } : TextClip { kWaitingTextLeft, kWaitingTextTop, 159, 77 };
    const int32_t wrapWidth = m_large ? kLargeWrapWidth : kSmallWrapWidth;
    if (m_unicode) {
        SavedUnicodeState saved;
        selectUnicodeFont(kWideTextFont);
        setSpaceWidth(kWideSpaceWidth);
        setUnicodeTightFlag(false);
        drawUnicodeTextWrapped(
            page.surface(), wrapWidth, m_wideText.c_str(), kWaitingTextLeft, kWaitingTextTop, kWideTextColour, clip, true);
        return;
    }
    const int32_t font = m_large ? kLargeNarrowTextFont : kSmallNarrowTextFont;
    drawAsciiTextWrapped(kWaitingTextLeft, kWaitingTextTop, font, kNarrowTextHue, m_narrowText.c_str(), wrapWidth,
        page.surface(), clip, 0, 0, true);
}

WaitingGump::~WaitingGump()
{
    if (m_busy) {
        service<GumpPointer>().endBusyCursor();
        service<GumpPointer>().setCursorKind(kBusyCursorKind);
    }
    gumpClearModalIf(this);
    service<FrontEnd>().forgetWaitingGump(this);
    // Focus returns to the earlier gump if it still exists, and an input control also gets its
    // kindAction. Otherwise focus is simply released.
    if (CGump* previous = m_previousFocus.get()) {
        gumpReleaseFocus();
        gumpSetFocus(previous);
        if (isValidGump(previous)
            && (previous->is(GumpKind::InputControl) || previous->is(GumpKind::UnicodeInputControl)))
            previous->kindAction();
    } else {
        gumpReleaseFocus();
    }
}

void WaitingGump::onCancel()
{
    // The covered gump may have closed while the box was up, so it is checked before being shown
    // again.
    if (isValidGump(m_covered))
        m_covered->setVisible(true);
    service<FrontEnd>().forgetWaitingGump(this);
    if (m_returnToMenu)
        service<FrontEnd>().logoutToMainMenu();
    else
        closeGump(this);
}

void WaitingGump::draw(GumpCanvas& canvas)
{
    if (!isVisible())
        return;
    // Always draws page 0, the face with the text; page 1 only seeds it.
    setCurrentPage(0);
    drawPage(canvas);
    drawChildren(canvas);
}

bool WaitingGump::containsPoint(int32_t x, int32_t y)
{
    // A large box swallows every click while it is up.
    if (m_large)
        return true;
    // A small box is hit only where its face has a non-zero pixel. Points outside the page miss.
    GumpPage* face = page(0);
    if (!face || !face->isAllocated() || x < 0 || y < 0 || x >= face->width || y >= face->height)
        return false;
    return face->pixel(x, y) != 0;
}

void WaitingGump::onLeftDown(int32_t x, int32_t y)
{
    // bringToFront may close this gump; the handle detects that, so no member is touched
    // afterwards.
    if (gumpModal() != this) {
        GumpHandle self(this);
        bringToFront(false);
        if (!self.get())
            return;
    }
    // onDrag moves the box by the pointer's offset from this anchor.
    m_dragging = true;
    setDragAnchor(x, y);
}

void WaitingGump::onLeftUp(int32_t, int32_t)
{
    m_dragging = false;
    service<GumpPointer>().setPointerCapture(nullptr);
}

void WaitingGump::onDrag(int32_t x, int32_t y)
{
    // A small box follows the pointer only between its left-button press and release.
    if (m_large || !m_dragging)
        return;
    moveBy(x - dragAnchorX(), y - dragAnchorY(), true, nullptr, true);
}

void WaitingGump::onKey(uint32_t code)
{
    // Enter presses the button: a login step may have given it another
    // action (entering the world), and a box whose button was hidden is one
    // the player may not dismiss.
    if (code != kEnterKey)
        return;
    if (auto* button = static_cast<Button*>(m_button.get()))
        button->pressFromKey();
}

void WaitingGump::forgetGump(CGump* dying)
{
    if (m_covered == dying)
        m_covered = nullptr;
}

namespace {

// Shared by both gumpShowWaiting overloads; the text's type picks the constructor, and busy stays
// false from the Options defaults.
template <typename Text>
WaitingGump* showWaiting(const Text& text, CGump* covered, bool large, bool returnToMenu, bool framed)
{
    WaitingGump::Options options;
    options.covered = covered;
    options.large = large;
    options.returnToMenu = returnToMenu;
    options.framed = framed;
    auto* box = new WaitingGump(text, options);
    gumpSetModal(box);
    gumpLink(box, nullptr);
    return box;
}

} // namespace

WaitingGump* gumpShowWaiting(const std::u16string& text, CGump* covered, bool large, bool returnToMenu, bool framed)
{
    return showWaiting(text, covered, large, returnToMenu, framed);
}

WaitingGump* gumpShowWaiting(const std::string& text, CGump* covered, bool large, bool returnToMenu, bool framed)
{
    return showWaiting(text, covered, large, returnToMenu, framed);
}
