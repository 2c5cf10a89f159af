/*
 * Shows a character's profile window from the server's profile packet: a title, the profile text
 * (editable when it is the player's own) and an optional fixed text, laid out on one scrolling
 * page. handleProfilePacket reads the packet and either raises the serial's open window or links a
 * new ProfileGump. redraw selects font 1 and repeats layOut until the scroll settles. layOut
 * paints the page and sets m_largestScroll, which onSlider uses to map the thumb to a scroll.
 * Clicks start editing and onKey changes m_profile at m_caret. The destructor compares the text
 * with the m_unchanged snapshot and sends it back only if it changed.
 */
#include "windows/profile_gump.h"

#include "core/wide_text.h"
#include "data/config_key_rules.h"
#include "gfx/gump_art.h"
#include "gfx/pixel_spans.h"
#include "gump/button.h"
#include "gump/entry_core.h"
#include "gump/gump_canvas.h"
#include "gump/gump_manager.h"
#include "gump/gump_painters.h"
#include "gump/gump_services.h"
#include "gump/thumb.h"
#include "net/packet_dispatcher.h"
#include "protocol/packet_reader.h"
#include "text/text_surface.h"
#include "text/unicode_font.h"
#include "windows/window_packets.h"
#include "windows/window_services.h"
#include "world/object_manager.h"
#include "world/world_services.h"

#include <algorithm>
#include <optional>

namespace {

constexpr int32_t kProfileTextFont = 1;
constexpr int32_t kX = 170;
constexpr int32_t kY = 90;
constexpr int32_t kProfileThumbX = 256;
constexpr int32_t kProfileThumbY = 72;
constexpr int32_t kProfileButtonX = 137;
constexpr int32_t kProfileTextLeft = 40;
constexpr int32_t kProfileTitleX = 90;
constexpr int32_t kProfileTitleTop = 56;
constexpr int32_t kTextBottomMargin = 70;
constexpr int32_t kSeparatorGap = 30;
constexpr int32_t kProfileGap = 44;
constexpr int32_t kFixedGap = 26;
constexpr int32_t kLowerMiddleDrop = 9;

// The colours the settings files give (ProfileColor1 for the fixed text,
// ProfileColor2 for the profile); the title's colour until one is given.
// They are 5-5-5, and a 5-6-5 page takes them in its own form.
uint16_t profileColour(int32_t colour)
{
    // A colour of 0 or below picks kTitleColour, which is how the title call with 0 gets 2144.
    return colourInPixelFormat(uint16_t(colour > 0 ? colour : ProfileGump::kTitleColour));
}

int32_t profileTextHeight(const std::u16string& text, int32_t width)
{
    // An empty text measures as 0 rows without asking the font.
    if (text.empty())
        return 0;
    int32_t maxWidth = 0, height = 0, zero = 0;
    // Only the wrapped height is used; the width and the last output are discarded.
    measureUnicodeTextWrapped(text.c_str(), width, maxWidth, height, zero);
    return height;
}

// 16-bit units to a 0 unit; none when the packet ends first.
std::optional<std::u16string> readWideText(PacketReader& reader)
{
    std::u16string text;
    for (;;) {
        const uint16_t unit = reader.u16();
        // A read past the packet's end shows only through ok(), so the unit is checked after the
        // read and a text cut off before its 0 unit is refused.
        if (!reader.ok())
            return std::nullopt;
        if (unit == 0)
            break;
        // Longer texts are cut; the rest is read to find the terminator.
        if (text.size() < ProfileGump::kMaxText)
            text.push_back(char16_t(unit));
    }
    return text;
}

} // namespace

// m_editable needs a nonzero serial equal to the player's, so serial 0 is never editable even
// while the player's serial is 0. The width comes from the frame art and the height is kHeight,
// 300.
ProfileGump::ProfileGump(uint32_t serial, std::u16string title, std::u16string fixedText, std::u16string profile)
    : CGump(kX, kY, nullptr, 2, gumpArtSize(kFrameArt).width, kHeight)
    , m_title(std::move(title))
    , m_fixed(std::move(fixedText))
    , m_profile(std::move(profile))
    , m_editable(serial != 0 && serial == playerSerial())
{
    setTypeName("profile gump");
    addKind(GumpKind::Profile);
    setOwnerSerial(serial);
    // All three texts are cut to kMaxText, 511 units, whatever the caller passed.
    m_title.resize(std::min(m_title.size(), kMaxText));
    m_fixed.resize(std::min(m_fixed.size(), kMaxText));
    m_profile.resize(std::min(m_profile.size(), kMaxText));
    // The snapshot is taken after the cut, so an over-long server text that was only shortened
    // does not count as an edit and is not sent back.
    m_unchanged = m_profile;
    int32_t minimisedWidth = 0, minimisedHeight = 0;
    getGumpArtSize(kMinimisedArt, minimisedWidth, minimisedHeight);
    setMinimisedSize(minimisedWidth, minimisedHeight);
    // Page 1 holds the minimised picture. If allocation fails it stays unpainted.
    page(1)->allocate(minimisedWidth, minimisedHeight);
    if (page(1)->isAllocated())
        drawGumpArt(copySpanTransparent, kMinimisedArt, page(1)->target(), 0, 0);

    const int32_t grip = gumpArtSize(kGripArt).height;
    // The thumb runs vertically from y 72 down to 72 + 300 - grip height - 56, so it stops above
    // the resize grip.
    auto* scrollThumb = new Thumb(kProfileThumbX, kProfileThumbY, true, kProfileThumbY + kHeight - grip - 56, kThumbArt);
    gumpLink(scrollThumb, this);
    m_thumb = GumpHandle(scrollThumb);
    auto* minimise = new Button(kProfileButtonX, 0, ButtonBehaviour::ClickOnRelease, 0,
        [](CGump* parent) { parent->minimize(); }, kMinimiseArt, kMinimiseArt, false);
    gumpLink(minimise, this);
    // The grip sits 3 pixels above the bottom edge. resize moves it down with the height because
    // it lies below the middle.
    auto* resizeGrip = new Button(kProfileButtonX, kHeight - grip - 3, ButtonBehaviour::ClickOnRelease, 0,
        [](CGump* parent) { service<WindowResizing>().startResize(parent); }, kGripArt, kGripArt, false);
    resizeGrip->setHoverArt(kGripHoverArt);
    gumpLink(resizeGrip, this);
    // Lays the page out once so the window has a face before its first draw.
    redraw();
}

ProfileGump::~ProfileGump()
{
    // Sends only for the player's own profile, only when it differs from the snapshot, and only
    // while connected. answering() routes the send to the session that opened the window.
    if (m_editable && m_profile != m_unchanged && isWorldConnected()) {
        const ScopedSendTarget answering = m_opener.answering();
        sendProfileUpdate(ownerSerial(), m_profile);
    }
    // Children are deleted here, after any send, so the window's own state is still whole while
    // the reply is built.
    deleteChildren();
}

bool ProfileGump::isPlayersOwn() { return m_editable; }

Thumb* ProfileGump::thumb() const { return static_cast<Thumb*>(m_thumb.get()); }

void ProfileGump::redraw()
{
    // The Unicode font is a shared selection, so it is restored afterwards for other drawers.
    const int32_t previousFont = getUnicodeFont();
    selectUnicodeFont(kProfileTextFont);
    // Each pass that moves the scroll lays the page out again; the scroll
    // only moves towards a fixed point, so this ends.
    for (int32_t pass = 0; pass < 4 && !layOut(); ++pass) { }
    selectUnicodeFont(previousFont);
}

bool ProfileGump::layOut()
{
    GumpPage& face = *page(0);
    face.allocate(width(), height());
    if (!face.isAllocated())
        return true;
    // Each pass starts from a cleared page, so a pass after a scroll change leaves no trace of the
    // earlier one.
    std::fill(face.pixels.begin(), face.pixels.end(), uint16_t(0));
    drawVerticalGumpStrip(kFrameArt, 2, face, gumpArtSize(kMinimiseArt).height - 1, gumpArtSize(kGripArt).height);
    TextSurface surface = face.surface();
    // Text is clipped to the band between the minimise button's height and the grip's height, so
    // scrolled text never covers the buttons.
    const TextClip clip { 0, gumpArtSize(kMinimiseArt).height, width(), height() - gumpArtSize(kGripArt).height };
    const ScreenRect wholePage { 0, 0, face.width, face.height };
    const int32_t textBottom = height() - kTextBottomMargin;

    drawUnicodeTextWrapped(surface, width() - 160, m_title.c_str(), kProfileTitleX, kProfileTitleTop - m_scroll,
        profileColour(0), clip, false);
    // Example: a 16-pixel title at scroll 0 puts the separator at 46. Scrolling by 20 lifts it to
    // 26.
    const int32_t separatorY = profileTextHeight(m_title, width() - 160) - m_scroll + kSeparatorGap;
    drawSeparatorStrip(face, 92, kProfileTextLeft, separatorY, width() - 85, 0, wholePage);

    // Profile and fixed text wrap at width - 90: 40 on the left and 50 on the right.
    const int32_t wrap = width() - 50 - 40;
    const int32_t profileY = separatorY + kProfileGap;
    const uint16_t profileTextColour = profileColour(configValues().profileColour2);
    drawUnicodeTextWrapped(
        surface, wrap, m_profile.c_str(), kProfileTextLeft, profileY, profileTextColour, clip, false);
    int32_t contentBottom = profileY + profileTextHeight(m_profile, wrap);
    if (m_editing) {
        int32_t caretX = 0, caretY = 0;
        unicodeCaretPosition(m_caret, m_profile.c_str(), wrap, caretX, caretY);
        const int32_t lineHeight = std::max(profileTextHeight(u"A", wrap), 1);
        const int32_t caretBottom = profileY + caretY + lineHeight;
        // Keeps the caret's line above height - 70. Example: caretBottom 250 with textBottom 230
        // adds 20 to the scroll and aborts the pass, so the next pass draws the caret line ending
        // exactly at 230.
        if (caretBottom > textBottom) {
            m_scroll += caretBottom - textBottom;
            return false;
        }
        drawUnicodeTextLine(surface, u"_", kProfileTextLeft + caretX, profileY + caretY, profileTextColour, clip);
    }
    // With no fixed text, neither the second separator nor its text is drawn, and contentBottom
    // stays at the profile's end.
    if (!m_fixed.empty()) {
        const int32_t secondY = contentBottom + 4;
        drawSeparatorStrip(face, 95, kProfileTextLeft, secondY, width() - 85, kLowerMiddleDrop, wholePage);
        const int32_t fixedY = secondY + kFixedGap;
        drawUnicodeTextWrapped(surface, wrap, m_fixed.c_str(), kProfileTextLeft, fixedY,
            profileColour(configValues().profileColour1), clip, false);
        contentBottom = fixedY + profileTextHeight(m_fixed, wrap);
    }
    // contentBottom already has the scroll subtracted, so adding it back gives the unscrolled
    // bottom. Example: height 300 and an unscrolled bottom of 500 give 500 - 300 + 80 = 280.
    // Content that fits gives 0.
    m_largestScroll = std::max(contentBottom + m_scroll - height() + 80, 0);
    // A scroll past the new limit, for example after text was deleted or the window grew, is
    // pulled back and the page is laid out again.
    if (m_scroll > m_largestScroll) {
        m_scroll = m_largestScroll;
        return false;
    }
    return true;
}

// Draws page 0 and its controls when open, or page 1 when minimised.
void ProfileGump::draw(GumpCanvas& canvas) { drawOpenOrMinimisedPage(canvas); }

bool ProfileGump::containsPoint(int32_t x, int32_t y)
{
    // As the journal: the minimised face stands alone; the open one is hit
    // on its face and on its controls, which stand partly above and below it.
    return isMinimised() ? faceContains(page(1), x, y) : faceOrChildContains(page(0), x, y);
}

void ProfileGump::onLeftDown(int32_t x, int32_t y)
{
    GumpHandle self(this);
    // Bringing the window to the front may destroy it, so the handle is checked before any member
    // is touched.
    bringToFront(true);
    if (!self)
        return;
    setDragAnchor(x, y);
    m_pressed = true;
    // A first press older than the double-click time starts a new count.
    m_clicks.expire();
    m_clicks.press();
}

void ProfileGump::onLeftUp(int32_t x, int32_t y)
{
    GumpHandle self(this);
    // Any movement since the press counts as a drag, not a click.
    const bool moved = x != dragAnchorX() || y != dragAnchorY();
    m_pressed = false;
    if (isMinimised()) {
        // Only a double click stands the laid-down window up again.
        if (m_clicks.clickState == 2) {
            m_clicks.reset();
            restore();
        }
    } else if (m_editable && !m_editing && !moved) {
        // A still click on the open, player-owned window starts editing. Clicks while editing are
        // ignored here and do not move the caret.
        startEditing();
    }
    // Pointer capture is released only if restore or editing left the window alive.
    if (self)
        service<GumpPointer>().clearPointerCaptureIf(this);
}

void ProfileGump::startEditing()
{
    // Focus is taken from whoever holds it before this window claims it. The caret then goes to
    // the end of the text.
    gumpReleaseFocus();
    gumpSetFocus(this);
    m_editing = true;
    m_caret = int32_t(m_profile.size());
    redraw();
}

void ProfileGump::onFocusLost()
{
    // Leaving the keyboard ends editing, and the redraw removes the caret.
    m_editing = false;
    redraw();
}

void ProfileGump::onRightUp(int32_t, int32_t)
{
    service<GumpPointer>().clearPointerCaptureIf(this);
    // Closing runs the destructor, which sends any edit.
    closeGump(this);
}

void ProfileGump::onDrag(int32_t x, int32_t y)
{
    if (m_pressed)
        moveBy(x - dragAnchorX(), y - dragAnchorY(), true, nullptr, true);
}

void ProfileGump::onSlider(int32_t position, int32_t range, CGump*)
{
    // Maps the thumb proportionally. Example: position 50 of range 100 with m_largestScroll 280
    // gives 140. A range of 0 gives 0. An unchanged result skips the relayout.
    const int32_t scroll = range > 0 ? position * m_largestScroll / range : 0;
    if (scroll == m_scroll)
        return;
    m_scroll = scroll;
    redraw();
}

void ProfileGump::resize(int32_t newWidth, int32_t newHeight, bool)
{
    const int32_t dx = newWidth - width();
    const int32_t dy = newHeight - height();
    // The middles come from the old size, before setSize. A child right of or below the middle
    // follows the moving edge by dx or dy; one left of or above it stays where it is.
    const int32_t middleX = width() / 2;
    const int32_t middleY = height() / 2;
    forEachChildBottomUp([&](CGump* child) {
        if (child == thumb())
            return;
        child->setLocation(child->x() + (child->x() > middleX ? dx : 0), child->y() + (child->y() > middleY ? dy : 0));
    });
    // The thumb always shifts right by dx. Its track keeps its top, and its bottom grows by dy.
    if (Thumb* knob = thumb()) {
        knob->setLocation(knob->x() + dx, knob->y());
        knob->setRange(knob->minX() + dx, knob->maxX() + dx, knob->minY(), knob->maxY() + dy);
    }
    setSize(newWidth, newHeight);
    redraw();
}

void ProfileGump::onKey(uint32_t code)
{
    // Keys reach the profile only while editing.
    if (!m_editing)
        return;
    const int32_t length = int32_t(m_profile.size());
    switch (code) {
    case GumpKey::kBackspace:
        if (m_caret > 0) {
            --m_caret;
            m_profile.erase(size_t(m_caret), 1);
        }
        break;
    case GumpKey::kTab:
        // Tab is swallowed without a redraw.
        return;
    case GumpKey::kEscape:
        // Escape gives the focus away and returns without redrawing here.
        gumpReleaseFocus();
        return;
    case GumpKey::kEnd:
    // Up and Down do not move by lines: they jump to the end or the start of the whole text.
    case GumpKey::kDown:
        m_caret = length;
        break;
    case GumpKey::kHome:
    case GumpKey::kUp:
        m_caret = 0;
        break;
    case GumpKey::kLeft:
    case GumpKey::kRight:
    case GumpKey::kDelete:
        stepCaretOrDelete(m_profile, m_caret, code);
        break;
    default: {
        // The other navigation keys type nothing; a 16-bit character,
        // private-use ones too, is typed when the font draws it.
        if (GumpKey::isNavigationKey(code) || code > 0xFFFF)
            return;
        const int32_t previousFont = getUnicodeFont();
        selectUnicodeFont(kProfileTextFont);
        // Enter is accepted even without a glyph. Other characters are tested against the profile
        // font, not whatever font is selected.
        const bool drawable = code == GumpKey::kEnter || hasUnicodeGlyph(char16_t(code));
        selectUnicodeFont(previousFont);
        // At 511 units, typing is refused rather than cutting the text.
        if (!drawable || m_profile.size() >= kMaxText)
            return;
        m_profile.insert(size_t(m_caret), 1, char16_t(code));
        ++m_caret;
        break;
    }
    }
    // The redraw may scroll so the caret stays above the bottom margin.
    redraw();
}

ProfileGump* findProfileGump(uint32_t serial)
{
    // Walks the gump list until it ends or reaches an invalid gump, and returns the first profile
    // window owned by the serial.
    for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next()) {
        if (gump->is(GumpKind::Profile) && gump->ownerSerial() == serial)
            return static_cast<ProfileGump*>(gump);
    }
    return nullptr;
}

void handleProfilePacket(const uint8_t* packet)
{
    PacketReader reader(packet);
    const uint32_t serial = reader.u32();
    // A title without its NUL takes the rest of the packet, and the texts
    // after it are then missing: the packet is refused.
    const std::string title = reader.textToEnd();
    const std::optional<std::u16string> fixedText = readWideText(reader);
    // The profile is read only when the fixed text ended properly. A missing profile, from either
    // read, refuses the whole packet.
    const std::optional<std::u16string> profile = fixedText ? readWideText(reader) : std::nullopt;
    if (!profile)
        return;
    // The texts just received are dropped. The open window keeps its own texts and any edit in
    // progress.
    if (ProfileGump* open = findProfileGump(serial)) {
        // Raised as the player's request for it asks, leaving the keyboard
        // where it is: he may be writing in another window.
        GumpHandle alive(open);
        open->raiseReopened(true);
        // Raising may destroy the window, so it is clamped only if it still exists.
        if (alive.get())
            open->clampToScreen();
        return;
    }
    // Makes room in the profile family before the new window joins it.
    gumpMakeRoomFor(WindowFamily::Profiles);
    std::u16string wideTitle = bytesToWideString(title);
    // The 8-bit title is widened, then cut to 511 like the other texts.
    wideTitle.resize(std::min(wideTitle.size(), ProfileGump::kMaxText));
    // A null parent links the window at the top level.
    gumpLink(new ProfileGump(serial, std::move(wideTitle), *fixedText, *profile), nullptr);
}

// Packet 0xB8 is routed to handleProfilePacket.
void registerProfileHandler() { registerPacketHandler(0xB8, handleProfilePacket); }
