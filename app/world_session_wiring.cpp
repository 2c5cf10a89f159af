#include "app/world_session_wiring.h"

#include "audio/music_player.h"
#include "audio/sound_effects.h"
#include "data/difference_lists.h"
#include "data/skill_values.h"
#include "data/targeting.h"
#include "data/view_range.h"
#include "gump/gump_manager.h"
#include "gump/property_cache.h"
#include "gump/weather.h"
#include "housing/house_designer.h"
#include "messenger/chat_window.h"
#include "net/ping_monitor.h"
#include "protocol/combat_packets.h"
#include "protocol/target_cursor.h"
#include "protocol/world_session_resets.h"
#include "windows/context_menu.h"
#include "windows/gm_page_queue.h"
#include "windows/macro_runner.h"
#include "windows/skill_packets.h"
#include "windows/speech_services.h"
#include "windows/speech_throttle.h"
#include "windows/translation_client.h"
#include "windows/weapon_abilities.h"
#include "world/object_interaction.h"
#include "world/mobile.h"
#include "world/object_manager.h"
#include "world/overhead_texts.h"
#include "world/recorded_sequence.h"
#include "world/walking.h"

#include <array>
#include <cstdint>

namespace {

// The rain or snow stops and its particles go: the weather step runs over
// the main menu too.
void endWeather()
{
    stopWeather();
    weatherState() = WeatherState {};
}

// The server's target cursor is put down without an answer: the connection
// it would go on is gone.
void endTargetCursor()
{
    TargetingState& state = targetingState();
    state.callback = nullptr;
    state.command = {};
    state.suspended = false;
    endTargeting();
    serverTargetCursor() = ServerTargetCursor {};
}

// The player's own mobile is made anew, as at start-up: what the last
// character was (war mode, followed mobile, attack target, the stats the
// status compares) is not the next one's. The fighting style the player
// chose is his for the whole run and stays.
void replacePlayer()
{
    const std::array<uint8_t, 3> style = warModeState().trailing;
    warModeState() = WarModeState {};
    warModeState().trailing = style;
    deletePlayerObject();
    createPlayerObject();
}

// The sequences recorded or being recorded, then the effects running. In
// this order: an effect of a show still playing starts the show's next
// effect as it closes, above the walk that closes them, and that one would
// play on in the next world.
void endEffects()
{
    deleteAllRecordedSequences();
    missileGumpsCloseAll();
}

// A running macro stops, and of what the macros remember, the objects of
// the world left by their serials: the weapons put away and the mobile
// chosen last. The last skill, the pause of Arm/Disarm and the count of
// failed attempts are the player's for the whole run.
void endMacros()
{
    macro::MacroRunState& state = macro::macroRunState();
    const int32_t retries = state.retries;
    state = macro::MacroRunState {};
    state.retries = retries;
    macro::MacroMemory& memory = macro::macroMemory();
    const int32_t cooldown = memory.armCooldown;
    memory = macro::MacroMemory {};
    memory.armCooldown = cooldown;
}

// The skills the server sent, and the changes of each added up towards the
// next notice: the next character's first change is told from nothing.
void endSkills()
{
    skillValues().clear();
    resetSkillChangeReports();
}

// A death fade still running ends where it is, with no resurrection choice
// for a connection that is gone, and the player may walk again.
void endDeathFade()
{
    service<DeathFade>().end();
    setDeathScreenShown(false);
}

// The requests still waiting for the last shard's answers, the lists it
// sent and the form it asked for them in: the next shard announces its own.
void endPropertyLists()
{
    propertyListReset();
    setPropertyRequestForm(0);
}

} // namespace

// The table of what a world session leaves behind. Each row names the
// sentence of the program's own rules it follows: a state whose life ends
// with the world it was made in is reset when the player leaves the world,
// and at a shard switch too when it belongs to the world shown rather than
// to the player. What the rules keep "for the whole run", "until exit" or
// "while the program runs" has no row: the speech line, its mode and its
// history; the last spell and the spells marked active; the last skill;
// the GM conversation; the wording of the attack question; the fighting
// style; the journal. Where a row departs from such a sentence, it says why.
void addWorldSessionResets()
{
    // "none -> rain, storm or snow (packet) -> fading ... -> none": the
    // server's weather of the world shown.
    addWorldSessionReset("weather", endWeather);
    // "Music requests live on MusicStack from packet arrival until replaced
    // or removed": the requests of a server that is no longer heard.
    addWorldSessionReset("music", [] { musicSystem().endWorldMusic(); });
    // The loop the server started: "a looping channel stays bound until
    // another sound takes it" is how a channel plays, not a sound of the
    // world left kept over the menu or another shard.
    addWorldSessionReset("ambient sound", [] { soundEffects().playAmbientLoop(0); });
    // "Targeting is active from beginTargeting ... until ... the network's
    // target handling ends it": the connection that would end it is gone.
    addWorldSessionReset("target cursor", endTargetCursor);
    // "The memory of last actions lives for the whole process", but a last
    // target is an object of the world it was chosen in, by its serial: in
    // another world the serial names another object or none.
    addWorldSessionReset("last target", [] { lastTarget() = LastTarget {}; });
    // "The current combatant (0xAA)", which only the server clears: a
    // mobile of the world shown.
    addWorldSessionReset("combatant", forgetCombatant);
    // "It exists for the whole run and keeps the player's own state": a
    // player object always stands; the values of the character that left
    // do not pass to the next. A shard switch restores the player from the
    // session it shows.
    addWorldSessionReset("player", replacePlayer, WorldSessionScope::Login);
    // "The PendingPrompt lives from the prompt packet to the answer": the
    // answer has no connection to go on.
    addWorldSessionReset("prompt", [] { pendingPrompt() = PendingPrompt {}; });
    // "A missile gump lives from its factory until its tick deletes it ...,
    // until missileGumpsCloseAll"; a sequence "deletes itself after its last
    // repetition": the effects of the world left.
    addWorldSessionReset("effects", endEffects);
    // "The memory of last actions lives for the whole process", but the last
    // object is one of the world left, by its serial.
    addWorldSessionReset("last used object", [] { lastUsedObject() = LastUsedObject {}; });
    // The skill values, "filled by the skills packet": the server's, for
    // the character it shows.
    addWorldSessionReset("skills", endSkills);
    // "The current weapon graphic ... and the active ability": the ability
    // the player switched on and the weapon it was for.
    addWorldSessionReset("weapon abilities", resetWeaponAbilities);
    // "Closed until a reply matches the last request": the object asked
    // about and the press point; an answer the next session did not ask
    // for opens nothing.
    addWorldSessionReset("context menu", endContextMenus);
    // "The death fade runs from the death notice until the counter reaches
    // 32": a fade of the world left ends where it is.
    addWorldSessionReset("death fade", endDeathFade);
    // "Idle until a key starts a macro; running until its last action is
    // done": the runner stops, and the serials it remembers go (endMacros).
    addWorldSessionReset("macros", endMacros);
    // "The budget and the queue live for the whole run; nothing empties the
    // queue except sending": the budget stays, but the lines waiting were
    // said on a connection that is closed, and sent later they would be said
    // on another (the login server's, or the next character's).
    addWorldSessionReset("queued speech", clearSpeechQueue);
    // "The current call stays until the next 0xC3", and a GM's call follows
    // him onto another shard; once he has logged out, the call, its view
    // and the customer the world draws marked are of a session that ended.
    addWorldSessionReset("GM call", endGmCall, WorldSessionScope::Login);
    // "The window exists from message 1005 until message 1004 or its close
    // button destroys it (or the gump framework closes it)": the conference
    // chat's window, and the place kept for its next one, so that the next
    // character's chat opens where its own layout puts it.
    addWorldSessionReset("conference chat", endConferenceChat, WorldSessionScope::Login);
    // "Pending requests stay in the list until exit", but a reply names the
    // speaker by serial and would show over whatever of the next world has
    // that serial.
    addWorldSessionReset("translation requests", [] { translationClient().forgetRequests(); });
    // "propertyListReset at login confirm clears the pending map and every
    // list": the requests still waiting for the last shard's answers and
    // the lists it sent. A shard switch keeps the form it asked for them in
    // with that shard's session.
    addWorldSessionReset("property lists", endPropertyLists);
    // "heightAdjust 0" at start: the height the last character chose for
    // roof pieces.
    addWorldSessionReset("house design height", [] { housing::houseDesigner().forgetRoofHeight(); });
    // "Statics-difference limit and terrain-difference limit ... set by the
    // server": the counts are those of the server that told them, and a
    // shard switch keeps them with its session; once every session has
    // ended, the next shard tells its own, and one that tells none draws
    // and walks the plain map.
    addWorldSessionReset("difference lists", [] { differenceLists().reset(); }, WorldSessionScope::Login);
    // "The monitor lives from the shard-list packet until the shard list
    // window closes or a new list arrives": the round trips a shard logging
    // in behind started measuring with its shard list; the menu's next list
    // starts its own.
    addWorldSessionReset("round-trip monitor", destroyPingMonitor, WorldSessionScope::Login);
    // The texts of objects the last shard deleted, waiting to come back over
    // them: the next session's object of the same serial is another one.
    // After the world's objects are gone, whose leaving keeps none.
    addWorldSessionReset("kept overhead texts", [] { overheadTextKeeper().clear(); });
}
