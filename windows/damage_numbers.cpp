/*
 * Creates, places and retires the damage numbers that rise over mobiles. A function-local list
 * holds every live number, newest first. The constructor first closes the oldest numbers to make
 * room, renders the text once into page 0, anchors it over the mobile and moves it below that
 * mobile's latest number if they would overlap. riseStep runs on every update: it closes the
 * number when its life ends, turns on fading after its fade time and calls rise, which works out
 * the screen position from the anchor, the view scroll, the spacing and the height risen so far.
 * The destructor takes the number back out of the list.
 */
#include "windows/damage_numbers.h"

#include "gump/gump_canvas.h"
#include "gump/gump_manager.h"
#include "gfx/gump_art.h"
#include "platform/clock.h"
#include "text/ascii_font.h"
#include "windows/overhead_text.h"
#include "world/mobile.h"
#include "world/object_manager.h"
#include "world/world_screen.h"

#include <algorithm>
#include <list>

namespace {

constexpr int32_t kWrapWidth = 200;
constexpr uint16_t kPlayerHue = 52;
constexpr uint16_t kOtherHue = 33;
constexpr int32_t kBody47 = 47;
constexpr int32_t kBody47Lift = 150;
constexpr int32_t kLooseX = 10;
constexpr int32_t kLooseY = 400;
constexpr int32_t kAnchorShift = 10;

// Newest first.
std::list<DamageNumbersGump*>& damageNumberList()
{
    static std::list<DamageNumbersGump*> list;
    return list;
}

} // namespace

DamageNumbersGump::DamageNumbersGump(uint32_t serial, int32_t damage, uint16_t hue)
    : m_serial(serial)
    , m_creationTime(platform::clock().tickMs())
    , m_endTime(m_creationTime + kLifeMs)
    , m_fadeTime(m_creationTime + kFadeAfterMs)
    , m_lastStepTime(m_creationTime)
    , m_text(std::to_string(damage))
    , m_hue(hue)
{
    setTypeName("DamageNumbers Gump");
    addKind(GumpKind::DamageNumbers);
    std::list<DamageNumbersGump*>& shown = damageNumberList();
    // The oldest numbers are closed until there is room for this one.
    while (shown.size() >= kMaxShown)
        closeGump(shown.back());
    int32_t width = 0, height = 0, baseline = 0;
    wrapAsciiText(kFont, m_text.c_str(), kWrapWidth, width, height, baseline, 0);
    // A floor of 1 keeps the page allocation from getting a zero size when the text measures as
    // empty.
    width = std::max(width, 1);
    height = std::max(height, 1);
    setPageCount(1);
    setSize(width, height);
    page(0)->allocate(width, height);
    TextSurface surface = page(0)->surface();
    drawAsciiTextWrapped(0, 0, kFont, hue, m_text.c_str(), width, surface, wholeSurface(surface), 0, 0, false);
    gumpLink(this, nullptr);
    // The number is placed before it joins the list, so y() is its unspaced position when it is
    // compared with the other numbers.
    placeOverMobile();
    std::list<DamageNumbersGump*>& list = damageNumberList();
    list.push_front(this);
    // The list runs newest first, so the first other entry with the same serial is that mobile's
    // latest number. The break means only that one is compared.
    for (DamageNumbersGump* other : list) {
        if (other == this || other->m_serial != m_serial)
            continue;
        if (y() < other->y() + kMinimumGap) {
            // With the other number at y 100 and this one at 95, the spacing is 100 − 95 + 20 =
            // 25, which puts this one 20 pixels below. A spacing over 100 falls back to 0.
            m_spacing = other->y() - y() + kMinimumGap;
            if (m_spacing > kMaximumSpacing)
                m_spacing = 0;
            placeOverMobile();
        }
        break;
    }
}

// Removing the pointer here keeps the list from holding closed gumps.
DamageNumbersGump::~DamageNumbersGump() { damageNumberList().remove(this); }

void DamageNumbersGump::placeOverMobile()
{
    WorldObject* object = findObjectBySerial(m_serial);
    // When the object is gone, the anchor keeps its last value, or (0, 0) if the object was never
    // found.
    if (object) {
        // Objects that are not mobiles get the fixed kLooseX, kLooseY anchor.
        int32_t x = kLooseX;
        int32_t y = kLooseY;
        if (object->isMobile()) {
            const ScreenRect& bounds = object->screenRect;
            x = bounds.left + (bounds.right - bounds.left) / 2;
            // Mobiles whose graphic is kBody47 are anchored kBody47Lift pixels above their bottom
            // edge; all other mobiles are anchored at their top edge.
            y = static_cast<Mobile*>(object)->graphic == kBody47 ? bounds.bottom - kBody47Lift : bounds.top;
        }
        m_anchorX = x - width() / 2 - kAnchorShift;
        m_anchorY = y;
    }
    rise();
}

void DamageNumbersGump::rise()
{
    const WorldScreen& view = worldScreen();
    const GumpScreen& screen = gumpScreen();
    const uint32_t now = platform::clock().tickMs();
    int32_t x = m_anchorX - view.viewPixelX + screen.gameViewX;
    int32_t y = m_anchorY - view.viewPixelY + m_spacing + screen.gameViewY;
    // The rise is the elapsed milliseconds / 24 × 1.2 pixels: 240 ms adds 12 pixels, and a whole
    // 1500 ms life adds 75.
    m_risen += float(now - m_lastStepTime) * (1.0f / 24.0f) * kSpeed;
    m_lastStepTime = now;
    y -= int32_t(m_risen);
    // The number is kept inside the game area. The max with 0 handles a number wider than that
    // area.
    x = std::clamp(x, 0, std::max(0, screen.gameWidth - 1 - width()));
    // The anchor marks the text's bottom, so the text sits above it.
    y -= height();
    y = std::clamp(y, 0, std::max(0, screen.gameHeight - 1 - height()));
    if (x != this->x() || y != this->y())
        moveTo(x, y, true, nullptr, false);
}

void DamageNumbersGump::riseStep()
{
    const uint32_t now = platform::clock().tickMs();
    // A signed difference keeps the comparison right across a wrap of the tick count, as long as
    // the times are less than 2^31 ms apart.
    if (int32_t(now - m_endTime) > 0) {
        closeGump(this);
        return;
    }
    if (int32_t(now - m_fadeTime) > 0)
        m_fading = true;
    rise();
}

void DamageNumbersGump::draw(GumpCanvas& canvas)
{
    GumpPage* face = page(0);
    if (!isVisible() || !face || !face->isAllocated())
        return;
    // After its fade time the page is drawn half blended.
    if (m_fading)
        drawPageHalfBlended(canvas, screenRect(), *face);
    else
        drawPage(canvas);
}

void showDamageNumber(uint32_t serial, int32_t damage)
{
    // A zero hit shows nothing.
    if (damage == 0)
        return;
    // The constructor links the gump to the gump manager, which owns it from then on.
    new DamageNumbersGump(serial, damage, serial == playerSerial() ? kPlayerHue : kOtherHue);
}
