/*
 * A skill row's lock button that reads its state from the parent skill window whenever it draws or
 * is looked up, so its art follows state set anywhere in that window. A release on a window that
 * is not read-only steps the state in the window, sends it to the server and repaints the face.
 */
#include "windows/skill_lock_button.h"

#include "gump/gump_painters.h"
#include "gump/gump_services.h"
#include "windows/skill_gump.h"
#include "windows/window_packets.h"

namespace {

// 0 -> 1 -> 2 -> 0; any other value stays.
uint8_t nextLockState(uint8_t state) { return state < 2 ? uint8_t(state + 1) : state == 2 ? 0 : state; }

} // namespace

SkillLockButton::SkillLockButton(int32_t x, int32_t y, int32_t skill, bool readOnly)
    : m_skill(skill)
    , m_readOnly(readOnly)
{
    setTypeName("skill lock button");
    addKind(GumpKind::SkillLock);
    setLocation(x, y);
    takeStateArt();
}

uint8_t SkillLockButton::state() const
{
    CGump* window = parent();
    // Without a SkillGump parent the state reads as 0, which shows the first art.
    if (!window || !window->is(GumpKind::SkillGump))
        return 0;
    return static_cast<SkillGump*>(window)->lockState(m_skill);
}

void SkillLockButton::takeStateArt()
{
    const uint8_t lock = state();
    // States above 2 show the locked art.
    const int32_t art = kStateArts[lock < 3 ? lock : 2];
    // Up, pressed and hovered alike.
    setArts(art, art, art);
    const GumpArtSize size = gumpArtSize(art);
    setSize(size.width, size.height);
}

void SkillLockButton::draw(GumpCanvas& canvas)
{
    // The art is taken again before each draw, since the window may change the state without this
    // button knowing.
    takeStateArt();
    SimpleButton::draw(canvas);
}

bool SkillLockButton::lookKey(uint64_t& key)
{
    takeStateArt();
    return SimpleButton::lookKey(key);
}

void SkillLockButton::onLeftUp(int32_t, int32_t)
{
    setPressed(false);
    service<GumpPointer>().clearPointerCaptureIf(this);
    CGump* window = parent();
    // Another mobile's list keeps its state, and a 0x3A would set the
    // player's own lock of that skill number: it sends nothing.
    if (!m_readOnly && window && window->is(GumpKind::SkillGump)) {
        auto* skills = static_cast<SkillGump*>(window);
        // The window is updated before the packet is sent, so the art taken below already shows
        // the new state.
        const uint8_t next = nextLockState(skills->lockState(m_skill));
        skills->setLockState(m_skill, next);
        sendSkillLock(uint16_t(m_skill), next);
    }
    takeStateArt();
    paintFace();
}
