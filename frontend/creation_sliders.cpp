/*
 * Builds the creation sliders and keeps each group's values summing to its total. A SliderGump
 * paints its track once from the left art, three middle pieces and the right art, and it owns a
 * SliderKnob child. Dragging the knob makes the slider read a value from the knob's x, and the
 * slider then hands its kind to its SliderGroup. The group runs two balancing passes over the
 * other members and tops up one member if the sum is still under the fill target. It then places
 * every knob back on its value before raising its event code. setValue and placeKnob notify
 * nobody, so the group can set values without re-entering itself.
 */
#include "frontend/creation_sliders.h"

#include "gfx/gump_art.h"
#include "gfx/pixel_spans.h"
#include "gump/gump_canvas.h"
#include "gump/gump_manager.h"
#include "gump/gump_painters.h"
#include "gump/gump_services.h"

#include <algorithm>

namespace {

// Clears pointer capture. It is used on any left press or release over the track and when the knob
// is let go.
void releaseCapture() { service<GumpPointer>().setPointerCapture(nullptr); }

} // namespace

SliderGump::SliderGump()
    : CGump(0, 0, nullptr, 1, 0, 0)
{
    setTypeName("slidergump");
    const GumpArtSize left = gumpArtSize(kLeftArt);
    const GumpArtSize middle = gumpArtSize(kMiddleArt);
    const GumpArtSize right = gumpArtSize(kRightArt);
    // The width is the sum of the art widths (left + 3 middle + right); the height comes from the
    // middle piece.
    setSize(left.width + 3 * middle.width + right.width, middle.height);
    GumpPage& face = *page(0);
    face.allocate(width(), height());
    if (face.isAllocated()) {
        drawGumpArt(copySpanTransparent, kLeftArt, face.target(), 0, 0);
        for (int32_t i = 0; i < 3; ++i)
            drawGumpArt(copySpanTransparent, kMiddleArt, face.target(), left.width + i * middle.width, 0);
        drawGumpArt(copySpanTransparent, kRightArt, face.target(), left.width + 3 * middle.width, 0);
    }
    // Read before the knob is made, because placeKnob and onKnobMoved size the track as
    // kTrackLength minus this width.
    m_knobWidth = gumpArtSize(kKnobArt).width;
    m_knob = new SliderKnob(*this);
    gumpLink(m_knob, this);
}

void SliderGump::setRange(int32_t minimum, int32_t maximum)
{
    m_minimum = minimum;
    // A maximum below the minimum is raised to it, so the range is never negative and std::clamp's
    // precondition holds.
    m_maximum = std::max(minimum, maximum);
    m_value = std::clamp(m_value, m_minimum, m_maximum);
}

void SliderGump::setValue(int32_t value) { m_value = std::clamp(value, m_minimum, m_maximum); }

void SliderGump::placeKnob()
{
    // On the scale onKnobMoved reads the value from, so that a knob nudged
    // takes its value its own way, and rounded up to the first pixel that
    // reads back as the value. An empty range (or a knob as wide as the
    // track) leaves the knob at the start of the track.
    const int32_t track = kTrackLength - m_knobWidth;
    const int32_t range = m_maximum - m_minimum;
    // Example with a 16-pixel knob (track 80) and range 10..60: value 35 gives (80 * 25 + 49) / 50
    // = 40, and pixel 40 reads back 10 + 50 * 40 / 80 = 35. Value 11 gives pixel 2, because pixel
    // 1 still reads 10.
    const int32_t x = range > 0 && track > 0 ? (track * (m_value - m_minimum) + range - 1) / range : 0;
    m_knob->setLocation(x, m_knob->y());
}

void SliderGump::onKnobMoved(int32_t x)
{
    const int32_t track = kTrackLength - m_knobWidth;
    // A knob as wide as the track has nowhere to go: the value stays put.
    if (track <= 0)
        return;
    // Example with track 80 and range 10..60: x = 41 reads 10 + 2050 / 80 = 35. The clamp keeps an
    // x past the track at the maximum.
    m_value = std::clamp(m_minimum + (m_maximum - m_minimum) * x / track, m_minimum, m_maximum);
    // Only knob movement reaches the group here; values set by the group itself do not come back
    // through this path.
    if (m_group)
        m_group->onSliderMoved(m_kind);
}

// The track does not grab the pointer; only the knob captures it while held.
void SliderGump::onLeftDown(int32_t, int32_t) { releaseCapture(); }

void SliderGump::onLeftUp(int32_t, int32_t) { releaseCapture(); }

SliderKnob::SliderKnob(SliderGump& slider)
    : CGump(0, 0, nullptr, 1, 0, 0)
    , m_slider(slider)
{
    setTypeName("slidergump");
    const GumpArtSize size = gumpArtSize(SliderGump::kKnobArt);
    setSize(size.width, size.height);
    GumpPage& face = *page(0);
    face.allocate(size.width, size.height);
    if (face.isAllocated())
        drawGumpArt(copySpanTransparent, SliderGump::kKnobArt, face.target(), 0, 0);
}

void SliderKnob::onLeftDown(int32_t x, int32_t y)
{
    m_dragging = true;
    setDragAnchor(x, y);
    // Capture keeps drag events going to the knob after the pointer leaves it. The anchor records
    // where on the knob it was grabbed.
    service<GumpPointer>().setPointerCapture(this);
}

void SliderKnob::onLeftUp(int32_t, int32_t)
{
    m_dragging = false;
    releaseCapture();
}

void SliderKnob::onDrag(int32_t x, int32_t y)
{
    if (!m_dragging)
        return;
    // x follows the pointer's movement from the grab point. It is held between 0 and the slider's
    // width minus the knob's, so the knob stays on the drawn slider.
    const int32_t newX = std::clamp(this->x() + (x - dragAnchorX()), 0, std::max(0, m_slider.width() - width()));
    const int32_t newY = std::clamp(this->y(), 0, std::max(0, m_slider.height()));
    (void)y;
    const bool moved = newX != this->x();
    setLocation(newX, newY);
    // Only a real move reaches the slider, so a drag that stays in place raises no event.
    if (moved)
        m_slider.onKnobMoved(newX);
}

SliderGroup::SliderGroup(int32_t total, int32_t fillTarget, int32_t eventCode, CreationEventListener* listener)
    : m_total(total)
    , m_fillTarget(fillTarget)
    , m_eventCode(eventCode)
    , m_listener(listener)
{
}

void SliderGroup::addMember(SliderGump* slider)
{
    m_members.push_back(slider);
    slider->setGroup(this);
}

int32_t SliderGroup::sum() const
{
    int32_t total = 0;
    for (const SliderGump* member : m_members)
        total += member->value();
    return total;
}

void SliderGroup::onSliderMoved(int32_t kind)
{
    // A kind that matches no member is ignored.
    auto found = std::find_if(m_members.begin(), m_members.end(), [kind](SliderGump* s) { return s->kind() == kind; });
    if (found == m_members.end())
        return;
    // Balancing comes before the event, so the listener reads values that already fit the total.
    redistribute(**found);
    if (m_listener)
        m_listener->onCreationEvent(m_eventCode);
    m_lastMovedKind = kind;
}

void SliderGroup::pass(SliderGump& moved)
{
    std::vector<SliderGump*> others;
    for (SliderGump* member : m_members)
        if (member != &moved)
            others.push_back(member);
    // The passes need two others; other group sizes do not occur.
    if (others.size() < 2)
        return;
    // d is how far the group is over its total (negative when under). The two others share d: A
    // takes half, rounded toward zero, and B takes the rest.
    const int32_t d = sum() - m_total;
    if (d == 0)
        return;
    SliderGump& first = *others[0];
    SliderGump& second = *others[1];
    const int32_t a = first.value();
    const int32_t b = second.value();
    int32_t h = d / 2;
    int32_t r = d - h;
    // A's limits serve the checks on both: the members of a group share them.
    const int32_t lo = first.minimum();
    const int32_t hi = first.maximum();
    // Each check moves onto the other member any share that would push a member past a limit.
    // Example with total 80 and limits 10..60: the moved slider goes 20 to 50 with A = 20 and B =
    // 40, so d = 30 and h = r = 15. A would reach 5, so 5 shifts to B: A becomes 10 and B becomes
    // 20.
    if (a - h < lo) {
        const int32_t k = lo - (a - h);
        h -= k;
        r += k;
    }
    if (b - r < lo) {
        const int32_t k = lo - (b - r);
        r -= k;
        h += k;
    }
    if (a - h > hi) {
        const int32_t k = (a - h) - hi;
        h += k;
        r -= k;
    }
    if (b - r > hi) {
        const int32_t k = (b - r) - hi;
        r += k;
        h -= k;
    }
    // setValue clamps once more, so any share the limits still can't take is dropped here and
    // shows up in the next pass's d.
    first.setValue(a - h);
    second.setValue(b - r);
    first.placeKnob();
    second.placeKnob();
}

void SliderGroup::redistribute(SliderGump& moved)
{
    pass(moved);
    pass(moved);
    // A sum still below the fill target is made up by the first other member that has room for the
    // whole shortfall. A member with less room is skipped, not partly filled.
    const int32_t shortfall = m_fillTarget - sum();
    if (shortfall > 0) {
        for (SliderGump* member : m_members) {
            if (member == &moved || member->maximum() - member->value() < shortfall)
                continue;
            member->setValue(member->value() + shortfall);
            break;
        }
    }
    // Every knob, the moved one included, is placed from its value, so a clamped value and its
    // knob agree.
    for (SliderGump* member : m_members)
        member->placeKnob();
}
