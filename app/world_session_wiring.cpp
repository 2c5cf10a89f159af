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
#include "platform/clock.h"
#include "protocol/combat_packets.h"
#include "protocol/target_cursor.h"
#include "protocol/world_session_resets.h"
#include "windows/context_menu.h"
#include "windows/gm_page_queue.h"
#include "windows/incoming_speech.h"
#include "windows/macro_runner.h"
#include "windows/skill_packets.h"
#include "windows/speech_entry.h"
#include "windows/speech_services.h"
#include "windows/speech_throttle.h"
#include "windows/spell_table.h"
#include "windows/translation_client.h"
#include "windows/weapon_abilities.h"
#include "world/object_interaction.h"
#include "world/mobile.h"
#include "world/object_manager.h"
#include "world/overhead_texts.h"
#include "world/recorded_sequence.h"
#include "world/walking.h"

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
// status compares) is not the next one's.
void replacePlayer()
{
    warModeState() = WarModeState {};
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

// A running macro stops, and what the macros remember of the world goes;
// the count of failed attempts runs for the whole program.
void endMacros()
{
    macro::MacroRunState& state = macro::macroRunState();
    const int32_t retries = state.retries;
    state = macro::MacroRunState {};
    state.retries = retries;
    macro::macroMemory() = macro::MacroMemory {};
    macro::lastSkillUsed() = -1;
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

// What the last character said past the spam budget is not said by the
// next one, and the budget starts empty again.
void endQueuedSpeech()
{
    clearSpeechQueue();
    startSpeechThrottle(platform::clock().tickMs());
}

// The requests still waiting for the last shard's answers, the lists it
// sent and the form it asked for them in: the next shard announces its own.
void endPropertyLists()
{
    propertyListReset();
    setPropertyRequestForm(0);
}

} // namespace

void addWorldSessionResets()
{
    addWorldSessionReset("weather", endWeather);
    addWorldSessionReset("music", [] { musicSystem().endWorldMusic(); });
    addWorldSessionReset("ambient sound", [] { soundEffects().playAmbientLoop(0); });
    addWorldSessionReset("target cursor", endTargetCursor);
    addWorldSessionReset("last target", [] { lastTarget() = LastTarget {}; });
    addWorldSessionReset("combatant", forgetCombatant);
    // A shard switch restores the player from the session it shows.
    addWorldSessionReset("player", replacePlayer, WorldSessionScope::Login);
    addWorldSessionReset("prompt", [] { pendingPrompt() = PendingPrompt {}; });
    addWorldSessionReset("effects", endEffects);
    addWorldSessionReset("last used object", [] { lastUsedObject() = LastUsedObject {}; });
    addWorldSessionReset("skills", endSkills);
    // The ability the player switched on and the weapon it was for.
    addWorldSessionReset("weapon abilities", resetWeaponAbilities);
    // The last spell cast, which the books open on and the macros cast
    // again, and the spells the server marked active, which hue the icons.
    addWorldSessionReset("spells", resetSpellSession);
    // The object asked about and the press point: an answer the next
    // session did not ask for opens nothing.
    addWorldSessionReset("context menu", endContextMenus);
    addWorldSessionReset("death fade", endDeathFade);
    addWorldSessionReset("macros", endMacros);
    addWorldSessionReset("queued speech", endQueuedSpeech);
    // The half-typed line and the lines said, which the arrow keys recall:
    // the player's own, which a shard switch leaves to him.
    addWorldSessionReset(
        "speech line",
        [] {
            speechEntry().reset();
            speechEntry().refresh();
        },
        WorldSessionScope::Login);
    // A GM's talk with the last character: the next one's '[' is a bracket
    // again, and the next GM line opens with its notice.
    addWorldSessionReset("GM conversation", [] { setGmConversationOpen(false); });
    // The call given to the GM, whose customer the world draws marked: a
    // GM's call follows him onto another shard, so only the login ends it.
    addWorldSessionReset("GM call", endGmCall, WorldSessionScope::Login);
    // The conference chat's window and the place kept for its next one:
    // the next character's chat opens where its own layout puts it.
    addWorldSessionReset("conference chat", endConferenceChat, WorldSessionScope::Login);
    // A reply asked for by the last session would show over whatever of the
    // next one has the speaker's serial.
    addWorldSessionReset("translation requests", [] { translationClient().forgetRequests(); });
    addWorldSessionReset("property lists", endPropertyLists);
    // The height the last character chose for roof pieces.
    addWorldSessionReset("house design height", [] { housing::houseDesigner().forgetRoofHeight(); });
    // The counts the shard told for its difference lists, and the maps read
    // by them: a shard that tells none draws and walks the plain map.
    addWorldSessionReset("difference lists", [] { differenceLists().reset(); });
    // The round trips a shard logging in behind started measuring with its
    // shard list: no list shows them, and the menu's next list starts its own.
    addWorldSessionReset("round-trip monitor", destroyPingMonitor, WorldSessionScope::Login);
    // The texts of objects the last shard deleted, waiting to come back over
    // them: the next session's object of the same serial is another one.
    // After the world's objects are gone, whose leaving keeps none.
    addWorldSessionReset("kept overhead texts", [] { overheadTextKeeper().clear(); });
    // A notoriety of 100 or more is the last shard's way of counting; the
    // next one's attack question asks as a first login's does.
    addWorldSessionReset("attack question wording", [] { notorietyWarnings() = NotorietyWarnings {}; });
}
