/*
 * Runs the player's key-bound macros one action at a time. startMacroForKey finds the first record
 * matching a key and its modifiers, startMacro arms the shared MacroRunState, and each
 * runMacroStep call advances the run through executeMacroAction. The run state carries a delay
 * counter, a wait-for-target counter and a retry count, and a run stops once the macro list's
 * generation changes. executeMacroAction turns each action kind into a request, a setting toggle
 * or a window helper, and most kinds do nothing outside the game. Arm/disarm and next-target keep
 * what they need in MacroMemory between runs, and openGumpByName and findGumpByName map window
 * names to gumps.
 */
#include "windows/macro_runner.h"

#include "core/wide_text.h"
#include "data/client_services.h"
#include "data/settings_registry.h"
#include "data/targeting.h"
#include "data/view_range.h"
#include "gump/desktop_file.h"
#include "gump/gump.h"
#include "gump/gump_factory.h"
#include "gump/gump_manager.h"
#include "net/client_packets.h"
#include "protocol/general_info_packet.h"
#include "protocol/target_cursor.h"
#include "windows/own_character_actions.h"
#include "windows/speech_throttle.h"
#include "windows/status_gump.h"
#include "windows/system_text.h"
#include "windows/target_gump.h"
#include "windows/window_packets.h"
#include "windows/window_services.h"
#include "world/circle_of_transparency.h"
#include "world/container_item.h"
#include "world/item.h"
#include "world/mobile.h"
#include "world/object_interaction.h"
#include "world/object_manager.h"
#include "world/walking.h"
#include "world/world_screen.h"

#include <algorithm>
#include <array>
#include <climits>
#include <string>

namespace macro {

namespace {

constexpr uint8_t kOpenDoorCommand = 0x58;
constexpr uint8_t kMacroUseSkillCommand = 0x24;
constexpr uint8_t kActionCommand = 0xC7;
constexpr uint8_t kVirtueCommand = 0xF4;
constexpr uint16_t kEquipLastWeaponCommand = 30;
// The four speech actions index this as action minus kSay, so each speech action sends its own
// speech type.
constexpr uint8_t kSpeechTypes[4] = { 0, 2, 8, 9 };
constexpr uint8_t kHiddenFlag = 0x80;
constexpr uint16_t kMacroNoticeFont = 3;

MacroWindows& macroWindows() { return service<MacroWindows>(); }

// Both halves are needed: actions guarded by this dereference player() without checking it again,
// as walking and equip-last-weapon do.
bool inGame() { return gameState().isInGame() && player() != nullptr; }

void notice(std::string_view text) { addSystemMessage(0, kMacroNoticeFont, text); }

// The book kind of each spellbook window name; 0 for the other names.
int32_t spellbookKind(int32_t window)
{
    switch (window) {
    case kMageSpellbook:
        return 1;
    case kNecroSpellbook:
        return 2;
    case kPaladinSpellbook:
        return 3;
    case kBushidoSpellbook:
        return 5;
    case kNinjitsuSpellbook:
        return 6;
    case kSpellWeavingSpellbook:
        return 7;
    default:
        return 0;
    }
}

// The first check keeps an unowned gump from matching when player() is also null, since null would
// otherwise equal null.
bool ownedByPlayer(const CGump& gump) { return gump.owner() && gump.owner() == player(); }

// Walks the gump list from its head and returns the first gump the predicate accepts, so list
// order decides which of several matching gumps is found.
CGump* findTopGump(bool (*matches)(const CGump&))
{
    for (CGump* gump = gumpListHead(); gump; gump = gump->next()) {
        if (matches(*gump))
            return gump;
    }
    return nullptr;
}

// The requests without a sender of their own: built into a small buffer and
// queued as the windows queue theirs.
template <typename Build>
void buildAndQueue(Build build)
{
    // A builder that reports failure, or that overruns the 32 bytes and leaves the buffer failed,
    // queues nothing.
    std::array<uint8_t, 32> storage {};
    PacketBuffer packet(storage.data(), storage.size());
    if (build(packet) && !packet.failed())
        sendWindowPacket(packet);
}

// Answers the server's open cursor with its own id and flag, then ends targeting on this side, so
// one cursor gets one answer.
void sendTargetAnswer(uint8_t type, uint32_t serial, uint16_t x, uint16_t y, uint16_t z, uint16_t graphic)
{
    const ServerTargetCursor& cursor = serverTargetCursor();
    buildAndQueue([&](PacketBuffer& p) {
        return buildTargetResponsePacket(p, type, cursor.cursorId, cursor.cursorFlag, serial, x, y, z, graphic);
    });
    endTargeting();
}

// Type 0 answers with an object's serial and type 1 with a location. A static target adds its
// graphic, while land sends graphic 0. It returns false only when no cursor is open, which lets
// runMacroStep retry the step; a None target just closes the cursor and counts as done.
bool answerLastTarget()
{
    if (!targetingState().targetingActive)
        return false;
    const LastTarget& last = lastTarget();
    switch (last.kind) {
    case LastTargetKind::Object:
        sendTargetAnswer(0, last.serial, 0, 0, 0, 0);
        break;
    case LastTargetKind::Land:
        sendTargetAnswer(1, 0, last.x, last.y, last.z, 0);
        break;
    case LastTargetKind::Static:
        sendTargetAnswer(1, 0, last.x, last.y, last.z, last.graphic);
        break;
    case LastTargetKind::None:
        endTargeting();
        break;
    }
    return true;
}

// Does nothing without an open cursor, so unlike the last-target action it never makes a macro
// step retry.
void targetSelf()
{
    PlayerMobile* self = player();
    if (!self || !targetingState().targetingActive)
        return;
    sendTargetAnswer(0, self->serial, uint16_t(self->x), uint16_t(self->y), uint16_t(self->z), self->graphic);
}

// An object counts when its screen rectangle overlaps the game view at any point, so one only
// partly visible is included.
bool isOnScreen(const WorldObject& object)
{
    const WorldScreen& screen = worldScreen();
    const GumpScreen& area = gumpScreen();
    const ScreenRect& rect = object.screenRect;
    return rect.right >= screen.viewPixelX && rect.left <= screen.viewPixelX + area.gameWidth
        && rect.bottom >= screen.viewPixelY && rect.top <= screen.viewPixelY + area.gameHeight;
}

// Lifting is noted for the drag code, as a pick-up by hand does.
void noteLifted(const Item& item)
{
    DragState& drag = dragState();
    drag.serial = item.serial;
    drag.graphic = item.graphic;
    drag.hue = item.hue;
    drag.flags = item.flags;
}

void sendPickUp(uint32_t serial)
{
    buildAndQueue([serial](PacketBuffer& p) { return buildPickUpItemPacket(p, serial, 0); });
}

// The text's number may be anything a macro file holds: the sum is taken
// wide and cut to 32 bits before the view range clamps it.
void changeUpdateRange(int64_t range)
{
    // With a current range of 20 and text "2147483647", the sum 2147483667 is clamped to
    // 2147483647 before the view range applies its own limits.
    setViewRange(int32_t(std::clamp<int64_t>(range, INT32_MIN, INT32_MAX)));
}

void closeWindow(int32_t window)
{
    if (CGump* gump = findGumpByName(window))
        closeGump(gump);
}

// findGumpByName has no case for party chat, so resizing looks that window up here; mail goes
// through the same MacroWindows lookup either way.
CGump* windowForResize(int32_t window)
{
    switch (window) {
    case kMail:
        return macroWindows().findMessageList();
    case kPartyChat:
        return macroWindows().findPartyChat();
    default:
        return findGumpByName(window);
    }
}

void minimizeWindow(int32_t window)
{
    // These two are closed, not minimised; the gump is gone after that.
    if (window == kConfiguration || window == kPartyManifest) {
        closeWindow(window);
        return;
    }
    if (CGump* gump = windowForResize(window))
        gump->minimize();
}

// The mirror of minimizeWindow: the two windows that minimising closes are opened again here.
void maximizeWindow(int32_t window)
{
    if (window == kConfiguration || window == kPartyManifest) {
        openGumpByName(window);
        return;
    }
    if (CGump* gump = windowForResize(window))
        gump->restore();
}

void askQuit()
{
    // No quit question is asked while a modal gump is up.
    if (gumpModal())
        return;
    service<YesNoQuestions>().ask(QuestionKind::Quit, kLeaveQuestion, 0);
}

void toggleBoolSetting(const char16_t* name)
{
    SettingsRegistry& registry = settings();
    // Reads the setting and writes back the opposite as 0 or 1.
    registry.setBoolSetting(name, registry.getBoolSetting(name) ? 0 : 1);
}

int32_t textNumber(const MacroAction& action) { return wstrToInt(action.text.c_str()); }

} // namespace

// -1 means no skill has been used yet, and the last-skill action then sends nothing.
int32_t& lastSkillUsed()
{
    static int32_t skill = -1;
    return skill;
}

MacroRunState& macroRunState()
{
    static MacroRunState state;
    return state;
}

MacroMemory& macroMemory()
{
    static MacroMemory memory;
    return memory;
}

// Returns true on any match, even when startMacro only interrupts a macro that is already running.
// The record's position in the list is the macro number.
bool startMacroForKey(uint16_t virtualKey, bool control, bool alt, bool shift)
{
    const std::vector<MacroRecord>& macros = macroList().macros;
    for (size_t i = 0; i < macros.size(); ++i) {
        const MacroRecord& record = macros[i];
        if (record.virtualKey == virtualKey && record.control == control && record.alt == alt && record.shift == shift) {
            startMacro(int32_t(i));
            return true;
        }
    }
    return false;
}

// A second start while a run is going does not switch macros. It clears any delay and target wait
// so the current run goes on at its next step. The stored generation lets runMacroStep notice a
// reloaded list.
void startMacro(int32_t n)
{
    MacroRunState& state = macroRunState();
    if (state.running) {
        state.delayActive = false;
        state.delayCounter = 0;
        state.waitForTarget = 0;
        return;
    }
    if (n < 0 || size_t(n) >= macroList().macros.size())
        return;
    state.running = true;
    state.macro = n;
    state.generation = macroList().generation;
    state.step = 0;
}

// The order matters. A pending delay counts down first, even after the run has ended. After that
// the list check, then the target wait, and only then one action. With a delay of 3, the counter
// reaches 1, 2, 3 and then 4, which exceeds it; that makes four idle calls before the next action
// runs.
void runMacroStep()
{
    MacroRunState& state = macroRunState();
    if (state.delayActive) {
        if (++state.delayCounter > state.delayLength) {
            state.delayCounter = 0;
            state.delayActive = false;
        }
        return;
    }
    if (!state.running)
        return;
    const MacroList& list = macroList();
    // The list was read again or edited: the record is gone.
    if (state.generation != list.generation || size_t(state.macro) >= list.macros.size()) {
        state.running = false;
        return;
    }
    if (state.waitForTarget != 0) {
        // The wait ends on the call that sees a cursor open or the frame limit passed. That call
        // still runs no action, so the next step starts on the following call.
        if (++state.waitForTarget > kMaxWaitForTargetFrames || targetingState().targetingActive)
            state.waitForTarget = 0;
        return;
    }
    const MacroRecord& record = list.macros[size_t(state.macro)];
    // A step that returns false stays current and is tried again on later calls. Once the failures
    // pass kMaxRetries, the whole macro stops.
    if (state.step < record.count) {
        if (executeMacroAction(record, state.step)) {
            ++state.step;
        } else if (++state.retries > kMaxRetries) {
            state.running = false;
            state.retries = 0;
            return;
        }
    }
    // Checked after the action too, so a macro with no actions, or one whose last step just ran,
    // ends on this same call.
    if (state.step >= record.count)
        state.running = false;
}

// Counts the arm/disarm cooldown down to zero, and toggleArmDisarm refuses while it is above zero.
void lowerMacroDelay()
{
    int32_t& cooldown = macroMemory().armCooldown;
    if (cooldown > 0)
        --cooldown;
}

// Returns true for every action except a last-target answer with no cursor open, which is the only
// case runMacroStep retries. Steps out of range count as done, so the run moves past them.
bool executeMacroAction(const MacroRecord& macro, int32_t step)
{
    if (step < 0 || step >= macro.count || step >= kMaxActions)
        return true;
    const MacroAction& action = macro.actions[size_t(step)];
    const bool game = inGame();
    PlayerMobile* self = player();
    switch (action.action) {
    case kSay:
    case kEmote:
    case kWhisper:
    case kYell:
        if (game)
            sendSpeech(action.text, kSpeechTypes[action.action - kSay]);
        break;
    case kWalk:
        if (game) {
            // Following is stopped before the step is requested.
            if (self->following != 0)
                stopFollowing();
            // Runs or walks by the pointer's distance from the centre, as
            // the pointer's own walking does.
            requestStep(action.argument, -1, true);
        }
        break;
    case kWarPeace:
        if (game)
            setWarMode(-1);
        break;
    case kPaste:
        macroWindows().pasteClipboard();
        break;
    case kOpen:
        if (game)
            openGumpByName(action.argument);
        break;
    case kClose:
        if (game)
            closeWindow(action.argument);
        break;
    case kMinimize:
        if (game)
            minimizeWindow(action.argument);
        break;
    case kMaximize:
        if (game)
            maximizeWindow(action.argument);
        break;
    case kOpenDoor:
        if (game)
            sendTextCommand(kOpenDoorCommand, "");
        break;
    case kUseSkill:
        if (game)
            sendTextCommand(kMacroUseSkillCommand, std::to_string(action.argument) + " 0");
        break;
    case kLastSkill:
        // Repeats the skill number lastSkillUsed holds, sent in the same text form as the
        // use-skill action.
        if (game && lastSkillUsed() != -1)
            sendTextCommand(kMacroUseSkillCommand, std::to_string(lastSkillUsed()) + " 0");
        break;
    case kCastSpell:
        if (game)
            macroWindows().castSpell(action.argument);
        break;
    case kLastSpell:
        if (game && macroWindows().lastSpell() != -1)
            macroWindows().castSpell(macroWindows().lastSpell());
        break;
    case kLastObject:
        if (game && lastUsedObject().serial != 0) {
            // The object must still be known by its serial; if it is gone, nothing is used.
            if (WorldObject* object = findObjectBySerial(lastUsedObject().serial))
                useObject(*object);
        }
        break;
    case kBow:
        if (game)
            sendTextCommand(kActionCommand, "bow");
        break;
    case kSalute:
        if (game)
            sendTextCommand(kActionCommand, "salute");
        break;
    case kQuitGame:
        if (game)
            askQuit();
        break;
    case kAllNames:
        if (game)
            requestAllNames();
        break;
    case kLastTarget:
        // Outside the game this falls through and returns true, so the macro moves on instead of
        // retrying.
        if (game)
            return answerLastTarget();
        break;
    case kTargetSelf:
        if (game)
            targetSelf();
        break;
    case kArmDisarm:
        // Not allowed while an item is being dragged.
        if (game && !dragState().dragging)
            toggleArmDisarm(action.argument);
        break;
    case kWaitForTarg:
        // Setting 1 starts runMacroStep's counter. This action still returns true, so the step
        // advances and the wait holds back the next action.
        macroRunState().waitForTarget = 1;
        break;
    case kTargetNext:
        targetNext();
        break;
    case kAttackLast:
        if (lastTarget().serial == kNoLastTarget)
            notice("You have no last target set.");
        else
            sendAttackRequest(lastTarget().serial);
        break;
    case kDelay: {
        MacroRunState& state = macroRunState();
        // The length comes from the action's text. "10", for example, idles eleven calls before
        // the next action.
        state.delayLength = textNumber(action);
        state.delayCounter = 0;
        state.delayActive = true;
        break;
    }
    case kCircleTrans:
        toggleBoolSetting(u"UseCircleTrans");
        // The whole screen is redrawn so the changed transparency shows at once.
        invalidateWholeScreen();
        break;
    // Text commands take no action here; the step just advances.
    case kCommand:
        break;
    case kCloseGumps:
        gumpCloseAllClosableKinds();
        break;
    case kAlwaysRun:
        toggleBoolSetting(u"AlwaysRun");
        showSystemBark(settings().getBoolSetting(u"AlwaysRun") ? "Always Run is now on." : "Always Run is now off.", 0,
            kMacroNoticeFont);
        break;
    case kSaveDesktop:
        desktopWrite();
        notice("Done saving desktop.");
        break;
    case kKillGumpOpen:
        desktopPendingClear();
        notice("Cancelled opening containers.");
        break;
    case kPrimaryAbility:
    case kSecondaryAbility:
        // With property lists on, the ability goes through the weapon-ability window toggle;
        // otherwise a direct request is sent.
        if (areObjectPropertyListsOn()) {
            macroWindows().toggleWeaponAbility(action.action == kPrimaryAbility);
        } else if (action.action == kPrimaryAbility) {
            // The ability requests of servers without property lists.
            sendUsePrimaryAbility();
        } else {
            sendUseSecondaryAbility();
        }
        break;
    case kEquipLastWeapon:
        if (game)
            sendEncodedCommand(self->serial, kEquipLastWeaponCommand);
        break;
    case kSetUpdateRange:
        if (game)
            changeUpdateRange(textNumber(action));
        break;
    case kModifyUpdateRange:
        // Relative change. At a current range of 18, the text "-5" asks for 13, then setViewRange
        // limits it.
        if (game)
            changeUpdateRange(int64_t(currentUpdateRange()) + textNumber(action));
        break;
    case kIncreaseUpdateRange:
        if (game)
            increaseUpdateRange();
        break;
    case kDecreaseUpdateRange:
        if (game)
            decreaseUpdateRange();
        break;
    case kMaxUpdateRange:
    // Setting the default range does the same as setting the maximum.
    case kDefaultUpdateRange:
        if (game)
            maxUpdateRange();
        break;
    case kMinUpdateRange:
        if (game)
            minUpdateRange();
        break;
    case kUpdateRangeInfo:
        if (game)
            updateRangeInfo();
        break;
    case kEnableRangeColor:
        if (game)
            enableRangeColor();
        break;
    case kDisableRangeColor:
        if (game)
            disableRangeColor();
        break;
    case kToggleRangeColor:
        if (game)
            toggleRangeColor();
        break;
    case kInvokeVirtue:
        if (game)
            sendTextCommand(kVirtueCommand, std::to_string(action.argument));
        break;
    default:
        break;
    }
    return true;
}

// Needs a player, and names with no case here are ignored. Spellbook names are tried first through
// spellbookKind, then the rest go to the player's own actions or to MacroWindows.
void openGumpByName(int32_t window)
{
    PlayerMobile* self = player();
    if (!self)
        return;
    if (const int32_t book = spellbookKind(window)) {
        macroWindows().openSpellbook(book);
        return;
    }
    switch (window) {
    case kConfiguration:
        own_actions::openOptions();
        break;
    case kPaperdoll:
        own_actions::openPaperdoll();
        break;
    case kStatus:
        own_actions::openStatus(*self);
        break;
    case kJournal:
        own_actions::openJournal();
        break;
    case kSkills:
        own_actions::requestSkills();
        break;
    case kChat:
        own_actions::openChat();
        break;
    case kBackpack:
        own_actions::openBackpack();
        break;
    case kOverview:
        own_actions::openMap();
        break;
    case kMail:
        macroWindows().showMessageList();
        break;
    case kPartyManifest:
        macroWindows().showPartyWindow();
        break;
    case kPartyChat:
        macroWindows().showPartyChat();
        break;
    case kCombatBook:
        gumpOpenByKind(nullptr, gump_kind::kAbilityBook, nullptr, false, false);
        break;
    case kGuild:
        own_actions::requestGuild();
        break;
    case kQuestLog:
        own_actions::requestQuests();
        break;
    default:
        break;
    }
}

// Returns null for any name without a lookup, which includes party chat, guild and quest log. The
// paperdoll and status lookups also require the player as owner, so another mobile's window never
// matches.
CGump* findGumpByName(int32_t window)
{
    if (const int32_t book = spellbookKind(window))
        return macroWindows().findSpellbook(book);
    switch (window) {
    case kConfiguration:
        return findTopGump([](const CGump& g) { return g.is(GumpKind::OptionsGump); });
    case kPaperdoll:
        return findTopGump([](const CGump& g) { return g.is(GumpKind::Paperdoll) && ownedByPlayer(g); });
    case kStatus:
        return findTopGump([](const CGump& g) { return g.is(GumpKind::StatusGump) && ownedByPlayer(g); });
    case kJournal:
        return findTopGump([](const CGump& g) { return g.is(GumpKind::TextWindow); });
    case kSkills:
        return findTopGump([](const CGump& g) { return g.is(GumpKind::SkillGump); });
    case kChat:
        return findTopGump([](const CGump& g) { return g.is(GumpKind::ChatWindow); });
    case kBackpack:
        // Matches the container gump whose owner is the item on the player's backpack layer; with
        // no player or no backpack, nothing matches.
        return findTopGump([](const CGump& g) {
            const PlayerMobile* self = player();
            const Item* backpack = self ? self->layerItem(Mobile::kBackpackLayer) : nullptr;
            return g.is(GumpKind::ContainerGump) && backpack && g.owner() == backpack;
        });
    case kOverview:
        return findTopGump([](const CGump& g) { return g.is(GumpKind::Radar); });
    case kMail:
        return macroWindows().findMessageList();
    case kPartyManifest:
        return macroWindows().findPartyWindow();
    case kCombatBook:
        return findTopGump([](const CGump& g) { return g.is(GumpKind::AbilityBook); });
    default:
        return nullptr;
    }
}

void requestAllNames()
{
    const uint32_t self = playerSerial();
    // A single click for each, so the server shows each name over its
    // owner (a name request would only refresh the kept name). Mobiles
    // first, then the corpses.
    for (int pass = 0; pass < 2; ++pass) {
        for (Item* item = itemList().head(); item; item = ItemList::next(item)) {
            // The player's own entry and anything off the view are skipped in both passes.
            if (item->serial == self || !isOnScreen(*item))
                continue;
            // Pass 0 takes mobiles that are not hidden and have a graphic. Pass 1 takes placed
            // corpse items.
            const bool wanted = pass == 0
                ? item->isMobile() && !(item->flags & kHiddenFlag) && item->graphic != 0
                : !item->isMobile() && item->graphic == Corpse::kCorpseGraphic && item->isPlaced();
            if (wanted)
                sendSingleClick(item->serial);
        }
    }
}

// Alternates a hand between empty and armed. A held item is moved to the backpack and remembered
// per hand; an empty hand re-wears the remembered item. The cooldown is set before the hand is
// checked, so a wrongly set hand also starts it.
void toggleArmDisarm(int32_t hand)
{
    MacroMemory& memory = macroMemory();
    if (memory.armCooldown != 0) {
        notice("You must wait to perform another action.");
        return;
    }
    memory.armCooldown = kArmCooldownFrames;
    if (hand != kLeftHand && hand != kRightHand) {
        notice("You must select the right or left arm in the macro options.");
        return;
    }
    PlayerMobile* self = player();
    if (!self)
        return;
    // The right hand uses layer 1 and the left hand layer 2, for both lifting and wearing.
    const int32_t layer = hand == kRightHand ? 1 : 2;
    Item* held = self->layerItem(layer);
    uint32_t& remembered = memory.rememberedWeapon[hand];
    if (held) {
        Item* backpack = self->layerItem(Mobile::kBackpackLayer);
        // Without a backpack the weapon stays in hand, but the cooldown has already been set.
        if (!backpack)
            return;
        noteLifted(*held);
        sendPickUp(held->serial);
        sendDropRequest(held->serial, 0xFFFF, 0xFFFF, 0, backpack->serial);
        // Remembered under the same hand index, so each hand re-arms its own item.
        remembered = held->serial;
        return;
    }
    if (remembered == 0) {
        notice("You must first disarm a weapon in order to arm one.");
        return;
    }
    // The weapon may have gone since it was put away.
    Item* weapon = findItemBySerial(remembered);
    if (!weapon) {
        // The stale serial is dropped, so the next use reports that nothing is disarmed.
        remembered = 0;
        return;
    }
    noteLifted(*weapon);
    sendPickUp(weapon->serial);
    sendWearRequest(weapon->serial, uint8_t(layer), self->serial);
}

// Cycles through mobiles in item-list order, starting after the last one chosen and wrapping to
// the head. With list A, player, B and A last chosen, B comes next and then A again. If the last
// choice no longer exists, the search starts from the head.
void targetNext()
{
    MacroMemory& memory = macroMemory();
    // The player is never its own next target.
    const auto firstMobile = [](Item* from) {
        for (Item* item = from; item; item = ItemList::next(item)) {
            if (item->isMobile() && !item->isPlayer())
                return item;
        }
        return static_cast<Item*>(nullptr);
    };
    Item* chosen = nullptr;
    Item* kept = nullptr;
    if (memory.nextTarget != 0) {
        for (Item* item = itemList().head(); item; item = ItemList::next(item)) {
            // The kept serial only counts if it still belongs to a mobile in the list.
            if (item->serial == memory.nextTarget && item->isMobile()) {
                kept = item;
                break;
            }
        }
    }
    if (kept) {
        chosen = firstMobile(ItemList::next(kept));
        if (!chosen)
            chosen = firstMobile(itemList().head());
    } else {
        chosen = firstMobile(itemList().head());
    }
    if (!chosen) {
        notice("There are no mobiles on screen to select.");
        return;
    }
    // The serial is stored before the target gump is shown, so the next call continues from this
    // mobile.
    memory.nextTarget = chosen->serial;
    TargetGump::showLastTarget(static_cast<Mobile&>(*chosen));
}

} // namespace macro
