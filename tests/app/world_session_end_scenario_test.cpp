// Leaving the world in the running program against the test server's stage:
// everything the world session kept ends with it, and what the player keeps
// for the whole run stays. The player meets the main menu, logs in, and puts
// every part of the session out of its first state, by what the server
// sends (rain, light, a season, music, an ambient sound, an effect, a flight
// on its way, a show playing and one being recorded, a target cursor, a
// prompt, property lists in the form it announces, counts of the difference
// lists, a fighting style, the terrain check, the player's strength) and by
// his own actions (a
// party joined, a trade opened, an item used, a target answered, a macro's
// next target, his skills asked for and one used, a skill's change not yet
// told, a weapon ability switched on, lines said past the spam budget, war
// mode, an attack, a death with its music, a waiting macro, a line said and
// one half typed, a spell cast from the book and one marked active, an
// object's context menu, the conference chat opened and closed, a GM's call
// with its customer marked);
// then he logs out through the paperdoll while the world still fades after
// his death, with the target cursor still up,
// stays at the main menu for a while, and logs in again as another
// character of another account. Each part is compared, at the main menu
// with the first main menu and in the world with the first login. The parts
// are the resets the program runs on leaving the world, by their names, and
// beside them the world's own reset (light and season, walking, the server's
// path requests), the party, the modal
// window, the pointer capture and the list of windows: a reset put in
// without a way here to see it fails the test, and so does a part seen here
// that the program no longer resets. The things the program's rules keep for
// the whole run are compared with what the player left them as: kept at the
// menu and at the next login, and the speech line's history recalled there
// with Ctrl+Q and Ctrl+W.
// A shard switch instead of the log-out: once every part is disturbed,
// another shard logs in behind and its login confirmation shows it. The
// resets of the world shown find the parts as a first login on it does; the
// ones of the login (and the things kept for the run) leave them as they
// were.

#include "app/pointer.h"
#include "audio/music_player.h"
#include "audio/sound_effects.h"
#include "data/difference_lists.h"
#include "data/skill_values.h"
#include "data/targeting.h"
#include "data/view_range.h"
#include "fixtures/data_file_writer.h"
#include "fixtures/sample_figures.h"
#include "fixtures/sample_house.h"
#include "fixtures/sample_scene.h"
#include "fixtures/sample_spell_art.h"
#include "fixtures/sample_window_art.h"
#include "fixtures/server_packet.h"
#include "gump/button.h"
#include "gump/gump.h"
#include "gump/gump_manager.h"
#include "gump/gump_services.h"
#include "gump/property_cache.h"
#include "gump/weather.h"
#include "housing/house_designer.h"
#include "messenger/chat_window.h"
#include "net/game_connection.h"
#include "net/ping_monitor.h"
#include "net/shard_sessions.h"
#include "protocol/combat_packets.h"
#include "protocol/login_state.h"
#include "protocol/target_cursor.h"
#include "protocol/world_session_resets.h"
#include "platform/virtual_keys.h"
#include "support/stage_cue.h"
#include "support/stage_gm.h"
#include "support/stage_skills.h"
#include "support/stage_spells.h"
#include "support/sdl_chords.h"
#include "support/window_input.h"
#include "support/world_point.h"
#include "windows/context_menu.h"
#include "windows/gm_page_queue.h"
#include "windows/incoming_speech.h"
#include "windows/macro_runner.h"
#include "windows/menubar.h"
#include "windows/overhead_text.h"
#include "windows/paperdoll_gump.h"
#include "windows/party_table.h"
#include "windows/skill_gump.h"
#include "windows/skill_packets.h"
#include "windows/speech_entry.h"
#include "windows/speech_services.h"
#include "windows/speech_throttle.h"
#include "windows/spell_table.h"
#include "windows/spellbook_gump.h"
#include "windows/trade_gump.h"
#include "windows/translation_client.h"
#include "windows/window_packets.h"
#include "windows/weapon_abilities.h"
#include "world/light_pass.h"
#include "world/terrain_blocks.h"
#include "world/map_view.h"
#include "world/mobile.h"
#include "world/mobile_services.h"
#include "world/object_interaction.h"
#include "world/object_manager.h"
#include "world/overhead_texts.h"
#include "world/static_object.h"
#include "world/path_walk.h"
#include "world/recorded_sequence.h"
#include "world/seasons.h"
#include "world/walking.h"
#include "world/world_services.h"

#include "headless_client_fixture.h"
#include "journal_lines.h"
#include "peer_shard.h"
#include "stage_scenario.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <numeric>
#include <string>
#include <vector>

namespace world_session_end {
namespace {

using app_test::StageLog;
using app_test::StageScenario;
using fixture::ServerPacket;

constexpr int32_t kYesArt = 2074;
constexpr int32_t kPeaceArt = 2021;
constexpr int32_t kSkillsArt = 2015;
constexpr int32_t kPaperdollButton = 1;
constexpr int32_t kBackpackButton = 2;
constexpr int32_t kChatButton = 5;
// The shirt in the backpack, which the woman takes as the start of a trade.
constexpr uint32_t kShirtSerial = 0x40000205;
constexpr uint32_t kCursorId = 0x00C3C3C3;
constexpr uint32_t kPromptId = 77;
constexpr uint8_t kAmbientSound = 5;
constexpr uint16_t kOneShotMusic = 0x1000 | 7;
// Lines enough to keep the queue busy past the log-out.
constexpr int32_t kSpamLines = 20;
constexpr size_t kSpamLineLength = 50;
// F2 chooses the next target; F3 waits (for ever, here) and then speaks; F4
// uses the skill the stage raises by a tenth; F5 switches the weapon's
// first ability on.
constexpr const char* kSessionMacros = "F2 0 0 0\r\nTargetNext\r\n########\r\n"
                                       "F3 0 0 0\r\nDelay 600000\r\nSay never\r\n########\r\n"
                                       "F4 0 0 0\r\nUseSkill Hiding\r\n########\r\n"
                                       "F5 0 0 0\r\nPrimaryAbility\r\n########\r\n";
// Property lists on: the weapon abilities are the server's to switch.
constexpr uint32_t kPropertyListsFlag = 0x20;
// The blocks the difference lists name: each list's first entries are the
// record numbers 0, 1 and 2, once the server tells counts of three.
constexpr uint32_t kPatchedBlocks[] = { 100, 7, 9 };
// The spell the server marks active.
constexpr uint16_t kMarkedSpell = 7;
// A sequence the player has not reached, and the goal of the server's path.
constexpr uint8_t kStraySequence = 200;
constexpr uint16_t kPathGoalX = 1000;
constexpr uint16_t kPathGoalY = 1000;
// The woman's notoriety as a shard counting from 100 sends it (innocent),
// and the way she faces in the scene.
constexpr uint8_t kInnocentCountedFrom100 = 101;
constexpr uint8_t kWomanFacing = 2;
// A house north of the player, its item in range and its far walls not.
constexpr uint32_t kFarHouse = 0x40000778;
constexpr int32_t kFarHouseDistance = 19;
// A thing the server shows, lets speak and deletes.
constexpr uint32_t kSpeakingThing = 0x40000777;
// Path requests the server sends before the client serves one.
constexpr int32_t kFirstServedPathRequest = 19;
// The weather step runs this many updates over the main menu before it is
// looked at.
constexpr int32_t kMenuUpdates = 60;
// The last line the player says before he leaves, which Ctrl+Q recalls.
constexpr const char* kLastLineSaid = "farewell";
// The player's strength, once the server has raised it.
constexpr uint16_t kRaisedStrength = 61;
// The fighting style the server sets: the second style, its two values.
constexpr uint8_t kServerStyle[] = { 1, 30, 70 };

std::string number(int64_t value) { return std::to_string(value); }

CGump* shownGump(std::string_view name)
{
    for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next()) {
        if (gump->typeName() == name && gump->isVisible())
            return gump;
    }
    return nullptr;
}

Menubar* shownMenubar()
{
    CGump* bar = gumpManager().menubar;
    return isValidGump(bar) ? static_cast<Menubar*>(bar) : nullptr;
}

size_t gumpsNamed(std::string_view name)
{
    size_t found = 0;
    for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next())
        found += gump->typeName() == name ? 1 : 0;
    return found;
}

// The death fade's words on the screen.
int64_t deathTextsShown()
{
    int64_t shown = 0;
    for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next()) {
        if (gump->typeName() == std::string_view("bark gump") && static_cast<BarkGump*>(gump)->text() == "You are dead.")
            ++shown;
    }
    return shown;
}

// A ground item of the scene, for the player to use.
uint32_t groundItem()
{
    for (const fixture::SceneEntry& entry : fixture::sampleSceneEntries()) {
        if (entry.kind == fixture::SceneEntryKind::Ground)
            return entry.serial;
    }
    return 0;
}

// How each part of the session is seen, as one line of text.
using Observer = std::function<std::string()>;

// The parts the program resets on leaving the world, by the names it puts
// them in under.
const std::map<std::string, Observer>& resetObservers()
{
    static const std::map<std::string, Observer> observers {
        { "weather",
            [] {
                const WeatherState& weather = weatherState();
                return "mode " + number(int32_t(weather.mode)) + ", target " + number(weather.target)
                    + ", intensity " + number(weather.intensity) + ", particles " + number(weatherParticleCount());
            } },
        { "music",
            [] {
                std::string stack;
                for (const MusicRequest& request : musicSystem().stack())
                    stack += number(int32_t(request.kind)) + ":" + number(request.id) + " ";
                return "requests [" + stack + "], applied " + number(musicSystem().appliedId()) + ", world piece "
                    + number(musicSystem().worldPieceId());
            } },
        { "ambient sound", [] { return number(soundEffects().ambient().current.id); } },
        { "target cursor",
            [] {
                return std::string(targetingState().targetingActive ? "up" : "down") + ", cursor "
                    + number(serverTargetCursor().cursorId) + ", pointer kind " + number(getCursorKind());
            } },
        { "last target", [] { return number(int32_t(lastTarget().kind)) + " " + number(lastTarget().serial); } },
        { "combatant", [] { return number(combatantSerial()); } },
        { "player",
            [] {
                const PlayerMobile* self = player();
                if (!self)
                    return std::string("none");
                std::string stats;
                for (int32_t stat : self->rememberedStats)
                    stats += number(stat) + " ";
                return "war " + number(self->warMode) + ", requested " + number(warModeState().warModeRequested)
                    + ", remembered stats " + stats;
            } },
        { "prompt", [] { return std::string(pendingPrompt().pending ? "pending" : "none"); } },
        // The effects and the shows: one playing, one being recorded.
        { "effects",
            [] {
                return number(gumpsNamed("missile gump")) + " running, " + number(int64_t(liveSequenceCount()))
                    + " shows, " + (isEffectRecordingActive() ? "recording" : "not recording");
            } },
        { "last used object", [] { return number(lastUsedObject().serial); } },
        { "skills",
            [] {
                const SkillValues& skills = skillValues();
                int32_t pending = 0;
                for (int32_t skill = 0; skill < SkillValues::kCount; ++skill)
                    pending += std::abs(pendingSkillChange(skill));
                return number(std::accumulate(skills.value.begin(), skills.value.end(), 0)) + ", changes untold "
                    + number(pending);
            } },
        { "weapon abilities",
            [] { return "on " + number(activeWeaponAbility()) + ", weapon " + number(currentWeaponGraphic()); } },
        // A fade left running goes on over the menu: its text shows there
        // after it has ended.
        { "death fade",
            [] {
                return std::string(service<DeathFade>().isRunning() ? "running" : "none") + ", walking "
                    + (stepQueue().deathScreen ? "stopped" : "free") + ", " + number(deathTextsShown())
                    + " texts shown";
            } },
        { "macros",
            [] {
                return std::string(macro::macroRunState().running ? "running" : "none running") + ", next target "
                    + number(macro::macroMemory().nextTarget);
            } },
        { "queued speech", [] { return number(int64_t(queuedSpeechCount())) + " lines queued"; } },
        // No translation server runs here: the requests are never asked for.
        { "translation requests", [] { return number(int64_t(translationClient().pendingCount())) + " pending"; } },
        // What the cache keeps of objects no longer in the world (the last
        // session's, at the menu) and the form the requests go in.
        { "property lists",
            [] {
                const PropertyCache& cache = propertyCache();
                int64_t requests = 0;
                int64_t lists = 0;
                for (const auto& [serial, request] : cache.pending)
                    requests += findObjectBySerial(serial) ? 0 : 1;
                for (const auto& [serial, list] : cache.lists)
                    lists += findObjectBySerial(uint32_t(serial)) ? 0 : 1;
                return "form " + number(cache.requestForm) + ", requests for objects gone " + number(requests)
                    + ", their lists " + number(lists);
            } },
        // The records the terrain and statics of the first facet are read
        // from, by the counts the shard told.
        { "difference lists",
            [] {
                std::string records;
                for (uint32_t block : kPatchedBlocks)
                    records += number(lookupMapDif(block, 0)) + "/" + number(lookupStaticsDif(block, 0)) + " ";
                return "records " + records;
            } },
        { "context menu",
            [] {
                int32_t x = 0, y = 0;
                contextMenuPressPoint(x, y);
                return "asked " + number(contextMenuRequestedSerial()) + " at " + number(x) + "," + number(y) + ", "
                    + number(int64_t(contextMenuEntries().size())) + " entries, "
                    + (isContextMenuOpen() ? "open" : "closed");
            } },
        { "house design height", [] { return "height " + number(housing::houseDesigner().heightAdjust()); } },
        // The call, its view and the customer the world draws marked.
        { "GM call",
            [] {
                return "call " + number(currentGmCall().callId) + ", view " + (gmCallView() ? "open" : "none")
                    + ", customer marked " + number(worldService<MobileHighlights>().gmCustomerSerial());
            } },
        // The window and the place kept for the next one, which the next
        // window opens at and the desktop file records.
        { "conference chat",
            [] {
                const ChatPlacement& kept = chatPlacement();
                return std::string(chatWindow() ? "open" : "closed") + ", place kept "
                    + (kept.saved ? "at " + number(kept.x) + "," + number(kept.y) + " " + number(kept.width) + "x"
                                + number(kept.height) + " split " + number(kept.userListWidth) + "/"
                                + number(kept.inputHeight)
                                  : std::string("none"));
            } },
        { "round-trip monitor",
            [] {
                const PingMonitor* monitor = getPingMonitor();
                return monitor ? "running, " + number(monitor->hostCount()) + " hosts" : std::string("none");
            } },
        { "kept overhead texts", [] { return number(int64_t(overheadTextKeeper().records().size())) + " kept"; } },
    };
    return observers;
}

// The parts beside them: the world's own reset, the party, and what the
// gump layer and the pointer keep.
const std::vector<std::pair<std::string, Observer>>& otherObservers()
{
    static const std::vector<std::pair<std::string, Observer>> observers {
        { "light and season",
            [] {
                return "light " + number(lightLevels().global) + "/" + number(lightLevels().personal) + ", season "
                    + number(getSeason()) + ", facet " + number(mapView().currentFacet);
            } },
        // The resync request that went out unanswered (the next one would
        // not go out) and the mobile war mode turns the player to.
        { "walking",
            [] {
                return std::string(stepQueue().resyncSent ? "resync asked" : "no resync asked") + ", fighting "
                    + number(stepQueue().combatantSerial);
            } },
        { "server path requests", [] { return number(serverPathRequestsUntilServed()) + " until one is served"; } },
        // The pieces of a house too far off to stand in the world.
        { "house pieces",
            [] {
                int64_t out = 0;
                for (const StaticObject* part = worldLists().multiParts.head(); part; part = MultiPartList::next(part))
                    out += part->isDetached() ? 1 : 0;
                return number(int64_t(worldLists().multiParts.size())) + ", out of the world " + number(out);
            } },
        { "party",
            [] {
                return "leader " + number(partyTable().memberSerial(0)) + ", invited "
                    + number(partyTable().isInvitationPending()) + ", the player leads "
                    + number(partyTable().isLeader());
            } },
        { "modal window", [] { return std::string(gumpModal() ? gumpModal()->typeName() : "none"); } },
        { "pointer capture",
            [] {
                CGump* capture = service<GumpPointer>().pointerCapture();
                return std::string(capture ? capture->typeName() : "none");
            } },
        // Every window and picture but those that stay for the whole run by
        // design: the world view, the speech line, the game area's edges and
        // the pointer.
        { "windows",
            [] {
                std::map<std::string, int32_t> counts;
                for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next()) {
                    if (!gump->is(GumpKind::WorldView) && !gump->is(GumpKind::SpeechLine)
                        && !gump->is(GumpKind::GameAreaEdge) && !gump->is(GumpKind::PointerGump))
                        ++counts[std::string(gump->typeName()) + (gump->isVisible() ? "" : " (hidden)")];
                }
                std::string list;
                for (const auto& [name, count] : counts)
                    list += name + " x" + number(count) + "; ";
                return list;
            } },
    };
    return observers;
}

// What the program's rules keep for the whole run, each with the words that
// keep it: none is reset when the player leaves the world or switches
// shards. A reset put in under one of these names fails the test.
const std::vector<std::pair<std::string, Observer>>& keptObservers()
{
    static const std::vector<std::pair<std::string, Observer>> observers {
        // "Mode and text persist while the player is in the world; entering
        // or leaving the world does not clear them, and the history
        // survives for the whole run."
        { "speech line",
            [] {
                const SpeechEntry& entry = speechEntry();
                return "\"" + std::string(entry.text().begin(), entry.text().end()) + "\", mode "
                    + number(entry.mode()) + ", " + number(int64_t(entry.historyCount())) + " lines said";
            } },
        // "Active flags accumulate for the whole run (they are not cleared at
        // logout)"; the last spell is of "the memory of last actions", which
        // "lives for the whole process".
        { "spells",
            [] {
                std::string marked;
                for (int32_t index = 0; index < spellCount(); ++index) {
                    if (isSpellActive(spellIdByIndex(index)))
                        marked += number(spellIdByIndex(index)) + " ";
                }
                return "last " + number(lastSpell()) + ", marked [" + marked + "]";
            } },
        // The last skill, of "the memory of last actions".
        { "last skill", [] { return number(macro::lastSkillUsed()); } },
        // "gmConversationOpen lives for the run; only received speech
        // changes it."
        { "GM conversation", [] { return std::string(isGmConversationOpen() ? "open" : "closed"); } },
        // "A value of 100 or more clears, for the rest of the run, the flag
        // that picks" the attack question's words.
        { "attack question wording",
            [] { return std::string(notorietyWarnings().criminal ? "may flag criminal" : "will lower notoriety"); } },
        // "Process-wide fighting style values (kept for the whole run; the
        // server's war-mode packet 0x72 sets all three".
        { "fighting style",
            [] {
                const std::array<uint8_t, 3>& style = warModeState().trailing;
                return number(style[0]) + " " + number(style[1]) + " " + number(style[2]);
            } },
        // "The list lives for the whole process and survives logins, shard
        // switches and the closing of every journal view."
        { "journal", [] { return std::string(app_test::journalHolds("Greetings") ? "holds" : "lacks") + " the GM's line"; } },
        // The terrain check goes on "for the rest of the run".
        { "terrain check", [] { return std::string(isTerrainCheckEnabled() ? "on" : "off"); } },
    };
    return observers;
}

bool isKeptForTheRun(const std::string& name)
{
    for (const auto& [kept, observer] : keptObservers()) {
        if (kept == name)
            return true;
    }
    return false;
}

using Snapshot = std::vector<std::pair<std::string, std::string>>;

// Every part as it is now: the resets in the order the program runs them,
// then the others. A part this test watches that the program no longer
// resets is named by compare().
Snapshot snapshot()
{
    Snapshot parts;
    const std::vector<std::string> resets = worldSessionResetNames();
    for (const std::string& name : resets) {
        // Seen with the things kept, below, and named there as reset.
        if (isKeptForTheRun(name))
            continue;
        auto observer = resetObservers().find(name);
        parts.emplace_back(name, observer == resetObservers().end() ? std::string() : observer->second());
    }
    for (const auto& [name, observer] : otherObservers())
        parts.emplace_back(name, observer());
    for (const auto& [name, observer] : keptObservers())
        parts.emplace_back(name, observer());
    return parts;
}

// How the player leaves the world he disturbed.
enum class Leaving {
    // He logs out, and in again.
    LogOutAndIn,
    // Another shard is shown.
    ShardSwitch,
};

class LeaveTheWorld final : public StageScenario {
public:
    LeaveTheWorld(test::StageWorld& stage, StageLog&, Leaving leaving)
        : StageScenario(stage)
        , m_leaving(leaving)
    {
    }

    void updated() override
    {
        // The first main menu, before the login steps click on it.
        if (m_firstMenu.empty() && shownGump("MainMenu gump") && !shownGump("Splash gump"))
            m_firstMenu = snapshot();
        // One key event to a pass, the loop running between them.
        m_strokes.deliverNext(window());
        StageScenario::updated();
    }

private:
    void clickMenubar(int32_t index)
    {
        int32_t x = 0, y = 0;
        pointOf(shownMenubar()->button(index), 10, 10, x, y);
        click(x, y);
    }

    void clickAt(CGump* gump, int32_t dx, int32_t dy)
    {
        int32_t x = 0, y = 0;
        pointOf(gump, dx, dy, x, y);
        click(x, y);
    }

    void doubleClickObject(uint32_t serial) { doubleClickOnScreen(serial); }

    static PaperdollGump* ownPaperdoll() { return player() ? findPaperdoll(*player()) : nullptr; }

    void addDisturbingSteps()
    {
        step("a party", [this] { type("party\r"); }, [] { return partyTable().isInvitationPending(); });
        step("the party joined", [this] { type("/accept\r"); }, [] { return partyTable().memberSerial(0) != 0; });
        addSpellAndMenuSteps();
        step("the backpack", [this] { clickMenubar(kBackpackButton); },
            [] {
                int32_t x = 0, y = 0;
                return test::backpackItemPoint(kShirtSerial, x, y);
            });
        step("a trade opened with the shirt dropped on the woman",
            [this] {
                int32_t fromX = 0, fromY = 0, toX = 0, toY = 0;
                test::backpackItemPoint(kShirtSerial, fromX, fromY);
                findOnScreen(fixture::kSceneWomanSerial, toX, toY);
                test::dragAt(window(), fromX, fromY, (fromX + toX) / 2, (fromY + toY) / 2, toX, toY);
            },
            [] { return tradeGumpWith(fixture::kSceneWomanSerial) != nullptr; });
        step("an item used", [this] { doubleClickObject(groundItem()); },
            [] { return lastUsedObject().serial == groundItem(); });
        step("the server's weather, light, season, music, sound, effects, style and a GM's line",
            [this] { type("storm\r"); },
            [this] {
                return settled(weatherParticleCount() > 30 && isEffectRecordingActive() && liveSequenceCount() == 2
                    && isGmConversationOpen() && isTerrainCheckEnabled()
                    && warModeState().trailing[1] == kServerStyle[1]);
            });
        step("a target cursor", [this] { type("aim\r"); }, [] { return targetingState().targetingActive; });
        step("the target answered with the woman", [this] { doubleClickObject(fixture::kSceneWomanSerial); },
            [this] { return settled(!targetingState().targetingActive && lastTarget().serial != kNoLastTarget); });
        step("the next target macro", [this] { test::pressKey(window(), platform::vk::function(2)); },
            [] { return macro::macroMemory().nextTarget != 0; });
        step("the paperdoll", [this] { clickMenubar(kPaperdollButton); },
            [] { return ownPaperdoll() != nullptr; });
        step("the skills asked for", [this] { clickMiddleOf(childButtonWithArt(ownPaperdoll(), kSkillsArt)); },
            [this] { return settled(playerSkillGump() != nullptr); });
        step("the first group of skills opened",
            [this] { clickAt(playerSkillGump(), SkillGump::kListLeft + 4, SkillGump::kListTop + 4); },
            [] { return playerSkillGump()->isExpanded(0); });
        step("its first skill used",
            [this] {
                clickAt(playerSkillGump(), SkillGump::kListLeft + 8 + 4, SkillGump::kListTop + SkillGump::kRowHeight + 4);
            },
            [] { return macro::lastSkillUsed() != -1; });
        step("the rising skill used by a macro", [this] { test::pressKey(window(), platform::vk::function(4)); },
            [] { return pendingSkillChange(test::kStageRisingSkill) != 0; });
        step("the weapon's ability switched on", [this] { test::pressKey(window(), platform::vk::function(5)); },
            [] { return activeWeaponAbility() != 0; });
        step("the skill window closed",
            [this] {
                int32_t x = 0, y = 0;
                pointOf(playerSkillGump(), playerSkillGump()->width() / 2, playerSkillGump()->height() / 2, x, y);
                rightClick(x, y);
            },
            [] { return playerSkillGump() == nullptr; });
        step("the conference chat", [this] { clickMenubar(kChatButton); }, [this] { return settled(chatWindow()); });
        step("the chat closed", [this] { clickMiddleOf(chatWindow()->closeButton()); },
            [] { return !chatWindow() && chatPlacement().saved; });
        step("a GM's call", [this] { type("page\r"); },
            [] { return worldService<MobileHighlights>().gmCustomerSerial() == fixture::kSceneWomanSerial; });
        // The server's fight with the woman, a path it asks the player to
        // walk (not yet the one it serves) and a step the player never
        // asked for: the resync request it brings stays unanswered.
        step("a fight, a path asked for and a stray acknowledgement", [this] { type("duel\r"); },
            [this] {
                return settled(stepQueue().combatantSerial == fixture::kSceneWomanSerial
                    && stepQueue().resyncSent && serverPathRequestsUntilServed() < kFirstServedPathRequest);
            });
        // Past the spam budget: the lines wait in the queue, each leaving
        // as the budget allows.
        step("lines said faster than the budget",
            [this] {
                for (int32_t line = 0; line < kSpamLines; ++line)
                    type(std::string(kSpamLineLength, 'o') + "\r");
            },
            [] { return queuedSpeechCount() > 0; });
        step("war mode", [this] { clickMiddleOf(childButtonWithArt(ownPaperdoll(), kPeaceArt)); },
            [this] { return settled(player()->warMode != 0); });
        // Said before the attack brings a prompt, which the line would answer.
        step("a line said", [this] { type(std::string(kLastLineSaid) + "\r"); },
            [] { return speechEntry().text().empty() && speechEntry().historyCount() > 0; });
        // She is innocent: the attack is asked about first. The server
        // answers it with a target cursor and a prompt, both left open, and
        // the player's death, whose fade still runs when he leaves.
        step("an attack on the woman", [this] { doubleClickObject(fixture::kSceneWomanSerial); },
            [] { return shownGump("YesNo gump") != nullptr; });
        step("the attack confirmed", [this] { clickMiddleOf(childButtonWithArt(shownGump("YesNo gump"), kYesArt)); },
            [] {
                return combatantSerial() == fixture::kSceneWomanSerial && targetingState().targetingActive
                    && pendingPrompt().pending && service<DeathFade>().isRunning()
                    && musicSystem().worldPieceId() != kNoMusic;
            });
        step("a macro that waits", [this] { test::pressKey(window(), platform::vk::function(3)); },
            [] { return macro::macroRunState().running; });
        step("a line half typed", [this] { type("half"); }, [] { return speechEntry().text() == u"half"; });
        step("a shard logging in behind sends its list", [] { listFromAShardBehind(); },
            [] { return getPingMonitor() != nullptr; });
    }

    // A further shard's login connection, secondary and not yet compressed,
    // as the speech line's command makes it; its shard list starts measuring
    // the round trips to the shards it names.
    static void listFromAShardBehind()
    {
        auto* connection = new GameConnection;
        connection->setSecondary(true);
        ShardSession* behind = addShardSession("Behind", connection);
        const std::vector<uint8_t> list = ServerPacket(0xA8)
                                              .u8(1)
                                              .u16(2)
                                              .u16(3)
                                              .text("Ash", 32)
                                              .u8(0)
                                              .u8(0)
                                              .u32(0x7F000001)
                                              .u16(7)
                                              .text("Birch", 32)
                                              .u8(0)
                                              .u8(0)
                                              .u32(0x7F000001)
                                              .bytes();
        connection->receiveBytes(list.data(), list.size());
        // The pump forgets the session it dispatched for after its pass.
        setCurrentSession(nullptr);
        discardSession(behind);
    }

    // A spell cast from the first line of the book's index (its target put
    // down), and a context menu asked for where the horse stands (its
    // answer opens a popup) and closed.
    void addSpellAndMenuSteps()
    {
        step("the spellbook by Alt+B",
            [this] {
                window().setKeyHeld(platform::vk::kAlt, true);
                post({ platform::MessageKind::SysKeyDown, uint32_t(platform::vk::letter('B')), 1, 0, 0 });
            },
            [this] {
                if (!SpellbookGump::findFor(test::kStageSpellbookSerial))
                    return false;
                window().setKeyHeld(platform::vk::kAlt, false);
                return true;
            });
        // Property lists are on: the book's spells come as a content record.
        step("its spells", [this] { type("learn\r"); },
            [] {
                SpellbookGump* book = SpellbookGump::findFor(test::kStageSpellbookSerial);
                return book && book->spellCount() == test::kStageSpellCount;
            });
        step("a spell cast from its index",
            [this] {
                SpellbookGump* book = SpellbookGump::findFor(test::kStageSpellbookSerial);
                for (int32_t y = SpellbookGump::kIndexFirstRow; book && y < book->height(); ++y) {
                    if (book->indexEntryAtPoint(60, y) == 0) {
                        int32_t x = 0, screenY = 0;
                        pointOf(book, 60, y + 2, x, screenY);
                        doubleClick(x, screenY);
                        return;
                    }
                }
            },
            [] { return lastSpell() != 0 && targetingState().targetingActive; });
        step("its target put down", [this] { type("\x1b"); },
            [this] { return settled(!targetingState().targetingActive); });
        step("the book closed",
            [this] {
                SpellbookGump* book = SpellbookGump::findFor(test::kStageSpellbookSerial);
                // The lower half of the laid-down book: the menubar may
                // cover its top.
                int32_t x = 0, y = 0;
                pointOf(book, 20, 26, x, y);
                rightClick(x, y);
            },
            [] { return SpellbookGump::findFor(test::kStageSpellbookSerial) == nullptr; });
        step("a context menu",
            [this] {
                int32_t x = 0, y = 0;
                findOnScreen(fixture::kSceneHorseSerial, x, y);
                click(x, y);
            },
            [] { return isContextMenuOpen(); });
        step("the menu closed",
            [this] {
                ContextMenuGump* menu = contextMenuGump();
                clickAt(menu, menu->width() - 2, menu->height() - 2);
            },
            [] { return !isContextMenuOpen(); });
    }

    void addLeavingSteps()
    {
        addLogOutSteps();
        step("a while at the main menu", nullptr, [this] {
            if (++m_menuUpdates <= kMenuUpdates)
                return false;
            m_menu = snapshot();
            return true;
        });
        // Another account, made of the name the menu shows; any account logs
        // in, with the first account's characters.
        addLogInAgainSteps("2\tpw\r", 0);
        step("the second login seen", nullptr, [this] {
            m_secondLogin = snapshot();
            return true;
        });
    }

    // Ctrl with Q or W, as the keyboard sends it; the line it recalls.
    void addRecallStep(const char* name, char letter)
    {
        step(name,
            [this, letter] {
                for (const platform::KeyStroke& stroke :
                    test::sdlChord(platform::vk::letter(letter), test::sdl_mod::kLeftControl, nullptr))
                    m_strokes.push_back(stroke);
            },
            [this, name] {
                if (!m_strokes.empty() || !settled(true))
                    return false;
                const std::u16string& text = speechEntry().text();
                say(std::string(name) + ": \"" + std::string(text.begin(), text.end()) + "\"");
                return true;
            });
    }

    // The history the player left, recalled at the next login.
    void addRecallSteps()
    {
        addRecallStep("Ctrl+Q", 'Q');
        addRecallStep("Ctrl+Q again", 'Q');
        addRecallStep("Ctrl+W", 'W');
    }

    // Another shard logs in behind, with the packets the stage's world
    // gives a login, and its login confirmation shows it.
    void addSwitchSteps()
    {
        step("another shard logs in behind", [this] { m_peerUp = m_peer.connect(); },
            [this] { return m_peerUp && settled(true); });
        step("it is shown",
            [this] {
                int32_t x = 0, y = 0;
                m_stage.cellOf(m_stage.playerSerial(), x, y);
                m_peer.send({ m_peer.loginConfirmation(), test::overallLightPacket(0), test::gameTimePacket(12, 0, 0),
                    test::musicPacket(test::StageWorld::kMusic),
                    test::soundPacket(1, test::StageWorld::kSound, uint16_t(x), uint16_t(y), 0) });
            },
            [this] { return settled(m_peer.isShown()); });
        step("the other shard seen", nullptr, [this] {
            m_secondLogin = snapshot();
            return true;
        });
    }

    void addSteps() override
    {
        step("the first login seen", nullptr, [this] {
            m_firstLogin = snapshot();
            return true;
        });
        addDisturbingSteps();
        step("every part disturbed", nullptr, [this] {
            m_disturbed = snapshot();
            return true;
        });
        if (m_leaving == Leaving::ShardSwitch) {
            addSwitchSteps();
            step("the parts compared", nullptr, [this] {
                compareAfterTheSwitch();
                return true;
            });
            addQuitStep();
            return;
        }
        addLeavingSteps();
        step("the parts compared", nullptr, [this] {
            compare();
            return true;
        });
        addRecallSteps();
        addQuitStep();
    }

    static std::string valueOf(const Snapshot& parts, const std::string& name)
    {
        for (const auto& [part, value] : parts) {
            if (part == name)
                return value;
        }
        return "(missing)";
    }

    // One line per part: whether the main menu and the next login show it
    // as the first ones did, and for a reset, whether the steps above moved
    // it from both at all (else the comparison could show nothing).
    void compare() const
    {
        const std::vector<std::string> resets = worldSessionResetNames();
        for (const auto& [name, observer] : resetObservers()) {
            if (std::find(resets.begin(), resets.end(), name) == resets.end())
                say(name + ": not reset on leaving the world");
        }
        for (const auto& [name, first] : m_firstLogin) {
            const bool isReset = std::find(resets.begin(), resets.end(), name) != resets.end();
            if (isReset && !resetObservers().count(name) && !isKeptForTheRun(name)) {
                say(name + ": not seen by this test");
                continue;
            }
            if (isKeptForTheRun(name)) {
                sayKept(name, isReset, { { "the menu", &m_menu }, { "the login", &m_secondLogin } });
                continue;
            }
            std::string line = name + ":";
            const std::string firstMenu = valueOf(m_firstMenu, name);
            const std::string disturbed = valueOf(m_disturbed, name);
            if (isReset && disturbed == first && disturbed == firstMenu)
                line += " never disturbed (" + first + ");";
            const std::string menu = valueOf(m_menu, name);
            if (isComparedAtTheMenu(name))
                line += menu == firstMenu ? " the menu as the first;" : " the menu shows " + menu + ", the first " + firstMenu + ";";
            const std::string second = valueOf(m_secondLogin, name);
            line += second == first ? " the login as the first" : " the login shows " + second + ", the first " + first;
            say(line);
        }
    }

    // A thing kept for the run: as the player left it wherever it is looked
    // at again, once the steps above moved it from the first login's.
    void sayKept(const std::string& name, bool isReset,
        const std::vector<std::pair<const char*, const Snapshot*>>& seenAgain) const
    {
        const std::string first = valueOf(m_firstLogin, name);
        const std::string disturbed = valueOf(m_disturbed, name);
        std::string line = name + ":";
        if (isReset)
            line += " reset, but kept for the run;";
        if (disturbed == first)
            line += " never disturbed (" + first + ");";
        bool kept = true;
        for (const auto& [where, parts] : seenAgain) {
            const std::string again = valueOf(*parts, name);
            if (again != disturbed) {
                line += std::string(" ") + where + " shows " + again + ", the player left " + disturbed + ";";
                kept = false;
            }
        }
        say(line + (kept ? " kept" : ""));
    }

    // One line per reset and per thing kept, as the other shard shows it:
    // as a first login on it, as the player left it, or otherwise; and the
    // scope the program put the reset in.
    void compareAfterTheSwitch() const
    {
        const std::vector<std::string> login = worldSessionResetNames(WorldSessionScope::Login);
        for (const std::string& name : worldSessionResetNames()) {
            if (isKeptForTheRun(name))
                continue;
            if (!resetObservers().count(name)) {
                say(name + ": not seen by this test");
                continue;
            }
            const std::string first = valueOf(m_firstLogin, name);
            const std::string disturbed = valueOf(m_disturbed, name);
            const std::string switched = valueOf(m_secondLogin, name);
            const bool ofTheLogin = std::find(login.begin(), login.end(), name) != login.end();
            std::string line = name + (ofTheLogin ? " (login):" : " (world shown):");
            if (disturbed == first)
                line += " never disturbed (" + first + ");";
            if (switched == first)
                line += " as a first login";
            else if (switched == disturbed)
                line += " as the player left it";
            else
                line += " shows " + switched;
            say(line);
        }
        const std::vector<std::string> resets = worldSessionResetNames();
        for (const auto& [name, observer] : keptObservers()) {
            const bool isReset = std::find(resets.begin(), resets.end(), name) != resets.end();
            sayKept(name, isReset, { { "the shard", &m_secondLogin } });
        }
    }

    // The world's own reset leaves the season a login confirmation gives
    // (0), where start-up has 1; no world is shown at the menu to tell.
    static bool isComparedAtTheMenu(const std::string& name) { return name != "light and season"; }

    Leaving m_leaving;
    Snapshot m_firstMenu;
    Snapshot m_firstLogin;
    Snapshot m_disturbed;
    Snapshot m_menu;
    // The next login, or the other shard shown.
    Snapshot m_secondLogin;
    int32_t m_menuUpdates = 0;
    test::StrokesOnePerPass m_strokes;
    app_test::PeerShard m_peer { "Other Shard" };
    bool m_peerUp = false;
};

// The server answers a war-mode request with the mode, as game servers do.
class WarModeAnswer final : public test::StagePart {
public:
    bool answer(test::StageWorld&, const test::WirePacket& packet, std::vector<test::WirePacket>& out) override
    {
        if (packet[0] != 0x72 || packet.size() < 5)
            return false;
        out.push_back(packet);
        return true;
    }
};

// The server answers an attack with a target cursor, a prompt and the
// player's death besides the combatant (as a script of a game server may).
class AttackAnswer final : public test::StagePart {
public:
    bool answer(test::StageWorld& stage, const test::WirePacket& packet, std::vector<test::WirePacket>& out) override
    {
        if (packet[0] != 0x05 || packet.size() < 5)
            return false;
        out.push_back(ServerPacket(0x6C, ServerPacket::Length::Fixed).u8(0).u32(kCursorId).u8(0).fill(12, 0).bytes());
        out.push_back(ServerPacket(0x9A).u32(stage.playerSerial()).u32(kPromptId).u32(0).text("", 1).bytes());
        out.push_back(test::deathScreenPacket(0));
        // The stage's own part names the combatant.
        return false;
    }
};

// What the server sends on the player's words and deeds: "storm" brings a
// season (it resets the map, so it comes first), rain, both lights, a piece
// of music played once, an ambient sound, a lasting effect, the start of an
// effect recording, counts for the first facet's difference lists, a
// fighting style, the terrain check, a raised strength and a GM's line; "aim" a target cursor; a war-mode request its answer; an
// attack a target cursor and a prompt; "page" the GM queue's call.
std::vector<std::unique_ptr<test::StagePart>> sessionStage()
{
    std::vector<std::unique_ptr<test::StagePart>> parts;
    parts.push_back(std::make_unique<AttackAnswer>());
    parts.push_back(std::make_unique<WarModeAnswer>());
    for (std::unique_ptr<test::StagePart>& part : test::stageParts())
        parts.push_back(std::move(part));
    parts.push_back(std::make_unique<test::StageCue>(u"storm", [](test::StageWorld& stage) {
        const uint32_t self = stage.playerSerial();
        int32_t x = 0, y = 0;
        stage.cellOf(self, x, y);
        return std::vector<test::WirePacket> {
            test::seasonPacket(3, 1),
            test::weatherPacket(0, 70),
            test::overallLightPacket(25),
            test::personalLightPacket(self, 12),
            test::musicPacket(kOneShotMusic),
            test::soundPacket(0, kAmbientSound, 0, 0, 0),
            ServerPacket(0x70, ServerPacket::Length::Fixed)
                .u8(3)
                .u32(self)
                .u32(0)
                .u16(0x3709)
                .fill(2 * 5, 0)
                .u8(10)
                .u8(255)
                .fill(4, 0)
                .bytes(),
            // A show that plays on without end, each of its effects starting
            // as the one before ends, and a flight from afar still on its way.
            test::sequencePacket(0),
            test::graphicalEffectPacket(2, 0, 0, 0x3709, uint16_t(x + 1), uint16_t(y), 0, 40),
            test::graphicalEffectPacket(2, 0, 0, 0x3709, uint16_t(x), uint16_t(y + 1), 0, 40),
            test::sequencePacket(255),
            test::longFlightPacket(0x3709, uint16_t(x), uint16_t(y)),
            test::sequencePacket(0),
            ServerPacket(0xBF).u16(0x25).u16(kMarkedSpell).u8(1).bytes(),
            ServerPacket(0xBF).u16(0x18).u32(1).u32(3).u32(3).bytes(),
            // Peace, in the second fighting style; the terrain check on.
            ServerPacket(0x72, ServerPacket::Length::Fixed)
                .u8(0)
                .u8(kServerStyle[0])
                .u8(kServerStyle[1])
                .u8(kServerStyle[2])
                .bytes(),
            ServerPacket(0xC6, ServerPacket::Length::Fixed).bytes(),
            // The character's strength grown by one.
            test::statusPacket(self, stage.playerName(), 72, 90, kRaisedStrength),
            test::unicodeSpeechPacket(fixture::kSceneWomanSerial, 0x191, 15, 34, 3, "Seer", u"Greetings"),
        };
    }));
    parts.push_back(std::make_unique<test::StageCue>(u"learn", [](test::StageWorld&) {
        // Spells 1 to 12, the ones the stage answers a cast of.
        return std::vector<test::WirePacket> { ServerPacket(0xBF)
                .u16(0x1B)
                .u16(1)
                .u32(test::kStageSpellbookSerial)
                .u16(fixture::kSampleMageBookGraphic)
                .u16(1)
                .u8(0xFF)
                .u8(0x0F)
                .fill(6, 0)
                .bytes() };
    }));
    parts.push_back(std::make_unique<test::StageCue>(u"duel", [](test::StageWorld& stage) {
        // She stays innocent, counted from 100: the attack question's
        // wording changes for what is left of the session.
        int32_t x = 0, y = 0;
        stage.cellOf(fixture::kSceneWomanSerial, x, y);
        return std::vector<test::WirePacket> {
            test::swingPacket(stage.playerSerial(), fixture::kSceneWomanSerial),
            test::pathfindPacket(kPathGoalX, kPathGoalY, 0),
            test::walkAcceptedPacket(kStraySequence, 1),
            test::mobileMovingPacket(fixture::kSceneWomanSerial, uint16_t(fixture::kSampleWomanBody), uint16_t(x),
                uint16_t(y), 0, kWomanFacing, 0, 0, kInnocentCountedFrom100),
            // A house whose far side lies beyond the range of the world.
            test::worldItemPacket(kFarHouse, uint16_t(0x4000 + fixture::kSampleHouseMulti), 1,
                uint16_t(x - kFarHouseDistance), uint16_t(y - kFarHouseDistance), 0, 0),
            // A thing that speaks and goes: its text is kept for it.
            test::worldItemPacket(kSpeakingThing, fixture::kSampleCoinGraphic, 1, uint16_t(x + 1), uint16_t(y), 0, 0),
            test::asciiSpeechPacket(kSpeakingThing, fixture::kSampleCoinGraphic, 0, 946, 3, "coin", "clink"),
            test::deleteObjectPacket(kSpeakingThing),
        };
    }));
    parts.push_back(std::make_unique<test::StageCue>(u"page", [](test::StageWorld& stage) {
        return std::vector<test::WirePacket> { test::stageGmCallPacket(stage, false) };
    }));
    parts.push_back(std::make_unique<test::StageCue>(u"aim", [](test::StageWorld&) {
        return std::vector<test::WirePacket> {
            ServerPacket(0x6C, ServerPacket::Length::Fixed).u8(0).u32(kCursorId).u8(0).fill(12, 0).bytes()
        };
    }));
    return parts;
}

[[noreturn]] void playLeaveTheWorld(const std::string& directory, Leaving leaving)
{
    test::TestShardConfig config = test::stageShardConfig();
    config.acceptAnyAccount = true;
    config.characterListFlags |= kPropertyListsFlag;
    test::StageWorld stage(sessionStage());
    StageLog log;
    LeaveTheWorld session(stage, log, leaving);
    app_test::playStageScenario(directory, stage, log, session, config);
}

class HeadlessWorldSessionEnd : public app_test::HeadlessClientTest {
protected:
    HeadlessWorldSessionEnd()
        : HeadlessClientTest("600000")
    {
        client.write("macros.txt", kSessionMacros);
        const std::vector<uint32_t> patched(std::begin(kPatchedBlocks), std::end(kPatchedBlocks));
        client.write("mapdifl0.mul", fixture::differenceList(patched));
        client.write("stadifl0.mul", fixture::differenceList(patched));
    }
};

// What the program's rules keep for the whole run, as the player left it.
#define KEPT_FOR_THE_RUN                                                                                               \
    "speech line: kept\n"                                                                                              \
    "spells: kept\n"                                                                                                   \
    "last skill: kept\n"                                                                                               \
    "GM conversation: kept\n"                                                                                          \
    "attack question wording: kept\n"                                                                                  \
    "fighting style: kept\n"                                                                                           \
    "journal: kept\n"                                                                                                  \
    "terrain check: kept\n"

TEST_F(HeadlessWorldSessionEnd, TheMenuAndTheNextLoginStartAsTheFirstOnes)
{
    EXPECT_EXIT(playLeaveTheWorld(client.path(), Leaving::LogOutAndIn), ::testing::ExitedWithCode(0),
        "weather: the menu as the first; the login as the first\n"
        "music: the menu as the first; the login as the first\n"
        "ambient sound: the menu as the first; the login as the first\n"
        "target cursor: the menu as the first; the login as the first\n"
        "last target: the menu as the first; the login as the first\n"
        "combatant: the menu as the first; the login as the first\n"
        "player: the menu as the first; the login as the first\n"
        "prompt: the menu as the first; the login as the first\n"
        "effects: the menu as the first; the login as the first\n"
        "last used object: the menu as the first; the login as the first\n"
        "skills: the menu as the first; the login as the first\n"
        "weapon abilities: the menu as the first; the login as the first\n"
        "context menu: the menu as the first; the login as the first\n"
        "death fade: the menu as the first; the login as the first\n"
        "macros: the menu as the first; the login as the first\n"
        "queued speech: the menu as the first; the login as the first\n"
        "GM call: the menu as the first; the login as the first\n"
        "conference chat: the menu as the first; the login as the first\n"
        "translation requests: never disturbed \\(0 pending\\); the menu as the first; the login as the first\n"
        "property lists: the menu as the first; the login as the first\n"
        "house design height: never disturbed \\(height 0\\); the menu as the first; the login as the first\n"
        "difference lists: the menu as the first; the login as the first\n"
        "round-trip monitor: the menu as the first; the login as the first\n"
        "kept overhead texts: the menu as the first; the login as the first\n"
        "light and season: the login as the first\n"
        "walking: the menu as the first; the login as the first\n"
        "server path requests: the menu as the first; the login as the first\n"
        "house pieces: the menu as the first; the login as the first\n"
        "party: the menu as the first; the login as the first\n"
        "modal window: the menu as the first; the login as the first\n"
        "pointer capture: the menu as the first; the login as the first\n"
        "windows: the menu as the first; the login as the first\n" KEPT_FOR_THE_RUN
        "Ctrl\\+Q: \"farewell\"\n"
        "Ctrl\\+Q again: \"o{50}\"\n"
        "Ctrl\\+W: \"farewell\"\n$");
}

TEST_F(HeadlessWorldSessionEnd, AnotherShardShownEndsOnlyTheWorldLeft)
{
    EXPECT_EXIT(playLeaveTheWorld(client.path(), Leaving::ShardSwitch), ::testing::ExitedWithCode(0),
        "weather \\(world shown\\): as a first login\n"
        "music \\(world shown\\): as a first login\n"
        "ambient sound \\(world shown\\): as a first login\n"
        "target cursor \\(world shown\\): as a first login\n"
        "last target \\(world shown\\): as a first login\n"
        "combatant \\(world shown\\): as a first login\n"
        "player \\(login\\): as the player left it\n"
        "prompt \\(world shown\\): as a first login\n"
        "effects \\(world shown\\): as a first login\n"
        "last used object \\(world shown\\): as a first login\n"
        // The other shard tells no skills and arms the player with nothing.
        "skills \\(world shown\\): shows 0, changes untold 0\n"
        "weapon abilities \\(world shown\\): shows on 0, weapon 0\n"
        "context menu \\(world shown\\): as a first login\n"
        "death fade \\(world shown\\): as a first login\n"
        "macros \\(world shown\\): as a first login\n"
        "queued speech \\(world shown\\): as a first login\n"
        "GM call \\(login\\): as the player left it\n"
        "conference chat \\(login\\): as the player left it\n"
        "translation requests \\(world shown\\): never disturbed \\(0 pending\\); as a first login\n"
        // The form the stage asked for its lists in stays with the stage's
        // session: the other shard has asked for none.
        "property lists \\(world shown\\): never disturbed \\(form 1, requests for objects gone 0, their lists 0\\); "
        "shows form 0, requests for objects gone 0, their lists 0\n"
        "house design height \\(world shown\\): never disturbed \\(height 0\\); as a first login\n"
        // The stage's counts stay with the stage's session: the other shard
        // has told none.
        "difference lists \\(login\\): as a first login\n"
        "round-trip monitor \\(login\\): as the player left it\n"
        "kept overhead texts \\(world shown\\): as a first login\n" KEPT_FOR_THE_RUN "$");
}

} // namespace
} // namespace world_session_end
