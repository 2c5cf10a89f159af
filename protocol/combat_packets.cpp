/*
 * Each handler wraps the raw packet in a PacketReader, reads its fields in order, and acts only
 * when reader.ok() confirms every read landed inside the packet. The one state kept here is the
 * combatant serial in a function-local static: handleCombatant sets it, forgetCombatant clears it,
 * and combatantSerial reads it. handleSwing hands its defender to setCombatantSerial. The player's
 * death closes windows, starts the fade and the death music, and leaves war mode. Damage packets
 * go through showDamageNumber, which picks the hue by whether the serial is the player's.
 */
#include "protocol/combat_packets.h"

#include "audio/music_player.h"
#include "data/view_range.h"
#include "gump/gump_manager.h"
#include "protocol/packet_reader.h"
#include "protocol/protocol_services.h"
#include "protocol/protocol_text.h"
#include "protocol/window_walks.h"
#include "protocol/world_object_packets.h"
#include "protocol/world_packet_windows.h"
#include "world/mobile.h"
#include "world/object_manager.h"
#include "world/overhead_texts.h"
#include "world/path_walk.h"
#include "world/recorded_sequence.h"
#include "world/walking.h"

namespace {

// The death-screen action that means resurrection; for it the handler only closes the closable and
// modal gumps and returns, with no fade, music or war-mode change.
constexpr uint8_t kResurrectAction = 1;
// Hue of damage numbers over the player; every other serial gets kOtherDamageHue.
constexpr uint16_t kPlayerDamageHue = 52;
constexpr uint16_t kOtherDamageHue = 33;

void closeModal()
{
    // The modal gump is closed only when isValidGump still accepts it, so a stale pointer is never
    // passed to closeGump.
    if (CGump* modal = gumpModal(); modal && isValidGump(modal))
        closeGump(modal);
}

// Starts at 0, meaning no combatant; returning a reference lets the handlers assign through it.
uint32_t& combatant()
{
    static uint32_t serial = 0;
    return serial;
}

} // namespace

uint32_t combatantSerial() { return combatant(); }

void forgetCombatant() { combatant() = 0; }

void handleDeathScreen(const uint8_t* packet)
{
    PacketReader reader(packet);
    uint8_t action = reader.u8();
    if (!reader.ok())
        return;
    // These two closes run for every action, resurrection included; the drag and overhead-text
    // closes below only run for the other actions.
    gumpCloseAllClosable();
    closeModal();
    if (action == kResurrectAction)
        return;
    closeTopLevelGumps(GumpKind::DragGump);
    closeTopLevelGumps(GumpKind::OverheadText);
    service<WorldEventWindows>().playerDied();
    // Walking stops while the world fades; the end of the fade starts it again.
    setDeathScreenShown(true);
    clientShell().startDeathFade();
    playWorldPiece(kDeathMusic);
    // War mode is switched off only when a player exists and is in war mode.
    if (PlayerMobile* self = player(); self && self->warMode)
        setWarMode(0);
}

void handleSwing(const uint8_t* packet)
{
    PacketReader reader(packet);
    // The first byte and the first serial are read only to reach the defender, the one field used.
    reader.u8();
    reader.u32();
    uint32_t defender = reader.u32();
    if (reader.ok())
        setCombatantSerial(defender);
}

void handleAttackAccepted(const uint8_t* packet)
{
    PacketReader reader(packet);
    uint32_t serial = reader.u32();
    PlayerMobile* self = player();
    if (!reader.ok() || !self)
        return;
    // The target is kept only when the serial names a known object; an unknown serial clears it to
    // 0.
    self->attackTarget = findObjectBySerial(serial) ? serial : 0;
}

void handleAttackEnded(const uint8_t* packet)
{
    PacketReader reader(packet);
    // Every field is read and discarded. For example, serial, count 1, serial, count 0 runs the
    // loop once and stops.
    reader.u32();
    uint8_t count = reader.u8();
    // Each record names how many follow it; the walk ends where the packet does.
    while (reader.ok() && count > 0) {
        reader.u32();
        count = reader.u8();
    }
}

void handleCombatant(const uint8_t* packet)
{
    PacketReader reader(packet);
    uint32_t serial = reader.u32();
    if (!reader.ok())
        return;
    // The old combatant is looked up only when nonzero, and invalidated before the serial is
    // overwritten.
    if (WorldObject* previous = combatant() ? findObjectBySerial(combatant()) : nullptr)
        previous->invalidate();
    combatant() = serial;
    // Serial 0 clears the combatant without touching the status windows.
    if (serial == 0)
        return;
    if (WorldObject* object = findObjectBySerial(serial)) {
        object->invalidate();
        // The status window opens only for a known object; an unknown serial is still stored as
        // the combatant.
        service<StatusWindows>().showCombatant(serial);
    }
}

void handleDamage(const uint8_t* packet)
{
    PacketReader reader(packet);
    uint32_t serial = reader.u32();
    uint16_t amount = reader.u16();
    // A zero amount or a short packet shows no number.
    if (!reader.ok() || amount == 0)
        return;
    showDamageNumber(serial, amount);
}

void showDamageNumber(uint32_t serial, uint16_t amount)
{
    uint16_t hue = isPlayerSerial(serial) ? kPlayerDamageHue : kOtherDamageHue;
    service<DamageWindows>().showDamage(serial, amount, hue);
}

void handleDeathAnimation(const uint8_t* packet)
{
    PacketReader reader(packet);
    uint32_t serial = reader.u32();
    uint32_t corpse = reader.u32();
    uint32_t fall = reader.u32();
    // The mobile is looked up only when all three fields were read.
    Mobile* mobile = reader.ok() ? packetMobile(serial) : nullptr;
    // The body kinds' actions for a fall value of 0 are the forward ones.
    if (mobile)
        mobile->die(corpse, fall == 0);
}

void handleAnimation(const uint8_t* packet)
{
    PacketReader reader(packet);
    uint32_t serial = reader.u32();
    uint16_t action = reader.u16();
    uint16_t frameCount = reader.u16();
    uint16_t repeatCount = reader.u16();
    uint8_t reverse = reader.u8();
    uint8_t repeat = reader.u8();
    uint8_t delay = reader.u8();
    // Any nonzero reverse or repeat byte counts as true.
    Mobile* mobile = reader.ok() ? packetMobile(serial) : nullptr;
    // While the server records a show, its animation is kept for the show.
    if (mobile && !recordMobileAnimation(*mobile, action, frameCount, delay, repeatCount, reverse != 0, repeat != 0))
        mobile->playAnimation(action, frameCount, delay, repeatCount, reverse != 0, repeat != 0);
}

void handleFollow(const uint8_t* packet)
{
    PacketReader reader(packet);
    uint32_t follower = reader.u32();
    uint32_t followed = reader.u32();
    if (!reader.ok())
        return;
    // A zero in either serial ends following: the message appears over the player if there is one,
    // and server follow is turned off.
    if (follower == 0 || followed == 0) {
        if (PlayerMobile* self = player())
            showOverheadText(*self, "No longer following.", 0, kSystemMessageFont, 0, false);
        setServerFollow(false);
    }
    // A nonzero followed serial that names an item shows the message over that item and turns
    // server follow on.
    if (Item* object = followed ? findItemBySerial(followed) : nullptr) {
        showOverheadText(*object, "Now following.", 0, kSystemMessageFont, 0, false);
        setServerFollow(true);
    }
}

void handlePathfind(const uint8_t* packet)
{
    PacketReader reader(packet);
    uint16_t x = reader.u16();
    uint16_t y = reader.u16();
    // z is read as unsigned and reinterpreted as signed, so 0xFFFE becomes -2.
    int16_t z = int16_t(reader.u16());
    if (reader.ok())
        onServerPathfind(x, y, z);
}
