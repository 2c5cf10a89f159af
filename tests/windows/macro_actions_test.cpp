// The macro executor's table of actions row by row: each action run through
// the macro runner as a key starts it, on a desktop with the player in the
// game, and what it sends, shows or changes compared with its row.

#include "windows/windows_test_support.h"

#include "data/settings_registry.h"
#include "protocol/protocol_test_state.h"
#include "protocol/server_requests.h"
#include "data/targeting.h"
#include "data/view_range.h"
#include "protocol/target_cursor.h"
#include "windows/journal.h"
#include "windows/macro_files.h"
#include "windows/macro_runner.h"
#include "windows/window_services.h"
#include "world/container_item.h"
#include "world/mobile.h"
#include "world/object_interaction.h"
#include "world/object_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace macro_action_walk {
namespace {

using windows_test::Bytes;
using windows_test::hexOf;
using namespace macro;

// Stands in for the macro window service: each call it receives is kept as a short string in
// calls, in order, and lastSpell answers with whatever last holds, so a row can set the spell
// reported and read back what the action asked for.
class RecordedMacroWindows final : public MacroWindows {
public:
    void pasteClipboard() override { calls.push_back("paste"); }
    void toggleWeaponAbility(bool primary) override { calls.push_back(primary ? "primary" : "secondary"); }
    // Recorded as "cast " and the number, so castSpell(5) leaves "cast 5", the value the CastSpell
    // row expects.
    void castSpell(int32_t spell) override { calls.push_back("cast " + std::to_string(spell)); }
    int32_t lastSpell() override { return last; }
    std::vector<std::string> calls;
    // Starts at -1; with that value the LastSpellNone row expects no call to be recorded at all.
    int32_t last = -1;
};

// Keeps only the text of each question asked and drops the kind and the last argument, so the
// QuitGame row compares the text alone.
class RecordedQuestions final : public YesNoQuestions {
public:
    void ask(QuestionKind, std::string_view text, uint32_t) override { asked.emplace_back(text); }
    std::vector<std::string> asked;
};

// Four bytes of value, most significant first: 0x00001240 becomes the bytes 00 00 12 40, the order
// in which the expected packets spell serials.
std::string hex4(uint32_t value)
{
    return hexOf({ uint8_t(value >> 24), uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value) });
}

// Walks the gump list from its head through next and returns the first window of the given kind,
// or null when none is open; the row loop calls it repeatedly to close every window of a kind.
CGump* topLevelOf(GumpKind kind)
{
    for (CGump* gump = gumpListHead(); gump; gump = gump->next())
        if (gump->is(kind))
            return gump;
    return nullptr;
}

// Only the low two bytes, high one first: 0x0304 gives 03 04, and anything above 16 bits is
// dropped, which is why z is cast to uint16_t before it is passed in.
std::string hex2(uint32_t value) { return hexOf({ uint8_t(value >> 8), uint8_t(value) }); }

// The text command 0x12: its type and a NUL-ended text.
std::string textCommand(uint8_t type, const std::string& text)
{
    // The third byte counts the whole packet: three header bytes, the type byte, the text and its
    // NUL. For example, textCommand(0x24, "7 0") is 12 00 08 24, then the three characters, then
    // 00.
    Bytes bytes { 0x12, 0, uint8_t(3 + 1 + text.size() + 1), type };
    bytes.insert(bytes.end(), text.begin(), text.end());
    bytes.push_back(0);
    return hexOf(bytes);
}

class MacroActions : public windows_test::WindowDesktop {
protected:
    // Marks the player as in game and swaps in the recording services, keeping each previous
    // pointer. It then clears the macro, skill, target, targeting and journal state left by any
    // earlier test.
    MacroActions()
    {
        m_inGame.inGame = true;
        m_previousGameState = installGameState(&m_inGame);
        m_previousWindows = installService<MacroWindows>(&macroWindows);
        m_previousQuestions = installService<YesNoQuestions>(&questions);
        m_previousRequests = installServerRequests(&m_requests);
        macroRunState() = MacroRunState {};
        macroMemory() = MacroMemory {};
        lastSkillUsed() = -1;
        lastTarget() = LastTarget {};
        targetingState().targetingActive = false;
        journal().clear();
    }
    // Undoes the constructor: clears the macro list and state and ends any cursor, then puts the
    // saved services back in the reverse of the order they were installed.
    ~MacroActions() override
    {
        macroList().replace({});
        macroRunState() = MacroRunState {};
        macroMemory() = MacroMemory {};
        lastSkillUsed() = -1;
        lastTarget() = LastTarget {};
        endTargeting();
        journal().clear();
        installServerRequests(m_previousRequests);
        installService<YesNoQuestions>(m_previousQuestions);
        installService<MacroWindows>(m_previousWindows);
        installGameState(m_previousGameState);
    }
    // One action, as its key starts it and the next frame runs it.
    void run(int32_t action, int32_t argument, const std::u16string& text)
    {
        // A single-action macro bound to key 0x70; the same key is then pressed, so
        // startMacroForKey must find this record and report that it started.
        MacroRecord record;
        record.virtualKey = 0x70;
        record.actions[0].action = action;
        record.actions[0].argument = argument;
        record.actions[0].text = text;
        record.count = 1;
        std::vector<MacroRecord> macros;
        macros.push_back(std::move(record));
        // replace drops whatever macro the previous row registered, so only this one can match the
        // key.
        macroList().replace(std::move(macros));
        ASSERT_TRUE(startMacroForKey(0x70, false, false, false));
        // Starting only queues the macro; the action itself runs on this step, which is what sends
        // its packets and writes its journal line.
        runMacroStep();
    }
    // Returns each journal line as one narrow string: the narrow part followed by every UTF-16
    // unit cut to a char, which holds for the plain ASCII lines the rows compare.
    std::vector<std::string> journalTexts() const
    {
        std::vector<std::string> texts;
        for (const JournalEntry& entry : journal().entries()) {
            std::string text = entry.narrow;
            for (char16_t unit : entry.text)
                text.push_back(char(unit));
            texts.push_back(text);
        }
        return texts;
    }

public:
    // Public so the rows' lambdas, which receive the fixture by reference, can read what was
    // recorded.
    RecordedMacroWindows macroWindows;
    RecordedQuestions questions;

private:
    // The fake game state that reports the player as in game; the previous pointers below are null
    // until the constructor fills them.
    test::RecordingGameState m_inGame;
    NetServerRequests m_requests;
    ServerRequests* m_previousRequests = nullptr;
    GameStateService* m_previousGameState = nullptr;
    MacroWindows* m_previousWindows = nullptr;
    YesNoQuestions* m_previousQuestions = nullptr;
};

// One row of the table. Rows are written positionally, so their values must follow this field
// order: name, action, argument, text, setup, packets, speechType, line, state, expectedState.
struct ActionRow {
    const char* name;
    int32_t action;
    int32_t argument = 0;
    std::u16string text {};
    // Makes the row's condition (a cursor up, a value remembered...).
    std::function<void(MacroActions&)> setup {};
    // The packets sent, in hex; for speech, only the type byte is compared.
    std::vector<std::string> packets {};
    // -1 means the row expects no speech; speech packets then land in packets like any other and
    // are compared whole.
    int32_t speechType = -1;
    // A line the journal gains (empty: none).
    std::string line {};
    // What the row changes, read after it ran ("" where it changes nothing
    // else), and the value its row gives.
    std::function<std::string(MacroActions&)> state {};
    std::string expectedState {};
};

// The walk is one test: the rows share the desktop's set-up, and each runs
// on a desktop cleared of the previous one's windows and memories.
TEST_F(MacroActions, EveryActionDoesWhatItsRowSays)
{
    // The desktop supplies a player with a backpack, and every row below relies on both.
    PlayerMobile* self = player();
    ASSERT_NE(self, nullptr);
    ContainerItem* backpack = playerBackpack();
    ASSERT_NE(backpack, nullptr);
    const std::string me = hex4(self->serial);
    constexpr uint32_t kStranger = 0x00001240;
    // Placed one tile from the player along x, so AllNames has a mobile to name and the targeting
    // rows have a serial to aim at.
    Mobile* stranger = addMobile(kStranger, self->x + 1, self->y);
    ASSERT_NE(stranger, nullptr);
    constexpr uint32_t kSword = 0x40001300;
    constexpr uint32_t kCursor = 0x00ABCDEF;
    // Opens a server target cursor with id kCursor; the targeting rows expect that id back in
    // their 6C packet.
    const auto cursorUp = [](MacroActions&) {
        beginServerTargeting(kCursor, 0);
    };
    // Helpers that build a row's setup or state reader: a bool setting as "0" or "1", the current
    // update range, whether a window kind is open, and opening a window by name.
    const auto setting = [](const char16_t* name) {
        return [name](MacroActions&) { return std::to_string(settings().getBoolSetting(name)); };
    };
    const auto range = [](MacroActions&) { return std::to_string(currentUpdateRange()); };
    const auto shows = [](GumpKind kind) {
        return [kind](MacroActions&) { return std::to_string(topLevelOf(kind) != nullptr); };
    };
    const auto opened = [](int32_t window) { return [window](MacroActions&) { openGumpByName(window); }; };

    // Rows that give no state reader are judged by their packets and journal line alone.
    const ActionRow rows[] = {
        { "Say", kSay, 0, u"hi", nullptr, {}, 0 },
        { "Emote", kEmote, 0, u"hi", nullptr, {}, 2 },
        { "Whisper", kWhisper, 0, u"hi", nullptr, {}, 8 },
        { "Yell", kYell, 0, u"hi", nullptr, {}, 9 },
        // War mode carries the three bytes the server last sent (4 0 0 at first).
        { "WarPeace", kWarPeace, 0, u"", nullptr, { "72 01 04 00 00" } },
        { "Paste", kPaste, 0, u"", nullptr, {}, -1, "",
            [](MacroActions& f) { return f.macroWindows.calls.empty() ? "" : f.macroWindows.calls.front(); }, "paste" },
        // Minimize closes the options window, Maximize opens it.
        { "MinimizeConfiguration", kMinimize, kConfiguration, u"", opened(kConfiguration), {}, -1, "",
            shows(GumpKind::OptionsGump), "0" },
        { "MaximizeConfiguration", kMaximize, kConfiguration, u"", nullptr, {}, -1, "", shows(GumpKind::OptionsGump),
            "1" },
        { "CloseGumps", kCloseGumps, 0, u"", opened(kJournal), {}, -1, "", shows(GumpKind::TextWindow), "0" },
        { "OpenDoor", kOpenDoor, 0, u"", nullptr, { textCommand(0x58, "") } },
        { "UseSkill", kUseSkill, 21, u"", nullptr, { textCommand(0x24, "21 0") } },
        { "LastSkillNone", kLastSkill, 0, u"", nullptr, {} },
        { "LastSkill", kLastSkill, 0, u"", [](MacroActions&) { lastSkillUsed() = 7; }, { textCommand(0x24, "7 0") } },
        { "CastSpell", kCastSpell, 5, u"", nullptr, {}, -1, "",
            [](MacroActions& f) { return f.macroWindows.calls.empty() ? "" : f.macroWindows.calls.front(); }, "cast 5" },
        { "LastSpellNone", kLastSpell, 0, u"", nullptr, {}, -1, "",
            [](MacroActions& f) { return std::to_string(f.macroWindows.calls.size()); }, "0" },
        { "LastSpell", kLastSpell, 0, u"", [](MacroActions& f) { f.macroWindows.last = 9; }, {}, -1, "",
            [](MacroActions& f) { return f.macroWindows.calls.empty() ? "" : f.macroWindows.calls.front(); }, "cast 9" },
        { "LastObjectGone", kLastObject, 0, u"", [](MacroActions&) { lastUsedObject().serial = 0x4000FFFF; }, {} },
        { "LastObject", kLastObject, 0, u"",
            [backpack](MacroActions&) { lastUsedObject().serial = backpack->serial; }, { "06 " + hex4(backpack->serial) } },
        { "Bow", kBow, 0, u"", nullptr, { textCommand(0xC7, "bow") } },
        { "Salute", kSalute, 0, u"", nullptr, { textCommand(0xC7, "salute") } },
        { "QuitGame", kQuitGame, 0, u"", nullptr, {}, -1, "",
            [](MacroActions& f) { return f.questions.asked.empty() ? "" : f.questions.asked.front(); },
            kLeaveQuestion },
        { "AllNames", kAllNames, 0, u"", nullptr, { "09 " + hex4(kStranger) } },
        { "LastTargetObject", kLastTarget, 0, u"",
            [cursorUp](MacroActions& f) {
                // Object target: the expected packet carries the serial and zeros where 11, 12, 13
                // and 14 were stored, so these numbers must not reach the wire.
                cursorUp(f);
                lastTarget() = LastTarget { LastTargetKind::Object, kStranger, 11, 12, 13, 14 };
            },
            { "6C 00 " + hex4(kCursor) + " 00 " + hex4(kStranger) + " 00 00 00 00 00 00 00 00" }, -1, "",
            [](MacroActions&) { return std::to_string(targetingState().targetingActive); }, "0" },
        { "LastTargetGround", kLastTarget, 0, u"",
            [cursorUp](MacroActions& f) {
                // Land target: the expected packet drops the remembered serial and sends 01 02, 03
                // 04, 00 05 and zeros for the last value, while the Static row below keeps that
                // value as 06 07.
                cursorUp(f);
                lastTarget() = LastTarget { LastTargetKind::Land, kStranger, 0x0102, 0x0304, 5, 0x0607 };
            },
            { "6C 01 " + hex4(kCursor) + " 00 00 00 00 00 01 02 03 04 00 05 00 00" } },
        { "LastTargetStatic", kLastTarget, 0, u"",
            [cursorUp](MacroActions& f) {
                cursorUp(f);
                lastTarget() = LastTarget { LastTargetKind::Static, kStranger, 0x0102, 0x0304, 5, 0x0607 };
            },
            { "6C 01 " + hex4(kCursor) + " 00 00 00 00 00 01 02 03 04 00 05 06 07" } },
        { "TargetSelf", kTargetSelf, 0, u"", cursorUp,
            { "6C 00 " + hex4(kCursor) + " 00 " + me + " " + hex2(uint32_t(self->x)) + " " + hex2(uint32_t(self->y))
                + " " + hex2(uint32_t(uint16_t(self->z))) + " " + hex2(self->graphic) } },
        { "TargetSelfWithoutACursor", kTargetSelf, 0, u"", nullptr, {} },
        { "ArmDisarmDisarms", kArmDisarm, kRightHand, u"",
            [this](MacroActions&) { equip(player()->serial, kSword, 0x0F5E, 1); },
            { "07 " + hex4(kSword) + " 00 00", "08 " + hex4(kSword) + " FF FF FF FF 00 " + hex4(backpack->serial) },
            -1, "",
            [](MacroActions&) {
                // Reads "1" when the sword was remembered for the right hand, followed by the
                // cooldown, so the expected text is "1" joined with kArmCooldownFrames.
                return std::to_string(macroMemory().rememberedWeapon[kRightHand] == kSword)
                    + std::to_string(macroMemory().armCooldown);
            },
            "1" + std::to_string(kArmCooldownFrames) },
        { "ArmDisarmWithNothing", kArmDisarm, kLeftHand, u"", nullptr, {}, -1,
            "You must first disarm a weapon in order to arm one." },
        { "ArmDisarmWithoutAHand", kArmDisarm, 0, u"", nullptr, {}, -1,
            "You must select the right or left arm in the macro options." },
        { "WaitForTarg", kWaitForTarg, 0, u"", nullptr, {}, -1, "",
            [](MacroActions&) { return std::to_string(macroRunState().waitForTarget); }, "1" },
        { "AttackLastNone", kAttackLast, 0, u"", nullptr, {}, -1, "You have no last target set." },
        { "AttackLast", kAttackLast, 0, u"", [](MacroActions&) { lastTarget().serial = kStranger; },
            { "05 " + hex4(kStranger) } },
        { "Delay", kDelay, 0, u"10", nullptr, {}, -1, "",
            [](MacroActions&) {
                // Gives "1 10": a delay is running, and its length is the row's text 10 read as a
                // number.
                return std::to_string(macroRunState().delayActive) + " " + std::to_string(macroRunState().delayLength);
            },
            "1 10" },
        { "CircleTrans", kCircleTrans, 0, u"", nullptr, {}, -1, "", setting(u"UseCircleTrans"), "1" },
        { "Command", kCommand, 0, u"", nullptr, {} },
        { "AlwaysRun", kAlwaysRun, 0, u"", nullptr, {}, -1, "Always Run is now on.", setting(u"AlwaysRun"), "1" },
        { "SaveDesktop", kSaveDesktop, 0, u"", nullptr, {}, -1, "Done saving desktop." },
        { "KillGumpOpen", kKillGumpOpen, 0, u"", nullptr, {}, -1, "Cancelled opening containers." },
        { "PrimaryAbility", kPrimaryAbility, 0, u"", nullptr, { "BF 00 05 00 09" } },
        { "SecondaryAbility", kSecondaryAbility, 0, u"", nullptr, { "BF 00 05 00 0A" } },
        { "EquipLastWeapon", kEquipLastWeapon, 0, u"", nullptr, { "D7 00 0A " + me + " 00 1E 0A" } },
        { "SetUpdateRange", kSetUpdateRange, 0, u"10", nullptr, { "C8 0A" }, -1, "", range, "10" },
        { "SetUpdateRangePastTheMost", kSetUpdateRange, 0, u"30", [](MacroActions&) { setViewRange(10); },
            { "C8 12" }, -1, "", range, "18" },
        { "ModifyUpdateRange", kModifyUpdateRange, 0, u"-3", nullptr, { "C8 0F" }, -1, "", range, "15" },
        { "DecreaseUpdateRange", kDecreaseUpdateRange, 0, u"", nullptr, { "C8 11" }, -1, "", range, "17" },
        { "IncreaseUpdateRange", kIncreaseUpdateRange, 0, u"", [](MacroActions&) { setViewRange(10); },
            { "C8 0B" }, -1, "", range, "11" },
        { "MinUpdateRange", macro::kMinUpdateRange, 0, u"", nullptr, { "C8 05" }, -1, "", range, "5" },
        { "MaxUpdateRange", macro::kMaxUpdateRange, 0, u"", [](MacroActions&) { setViewRange(10); }, { "C8 12" },
            -1, "", range, "18" },
        { "DefaultUpdateRange", kDefaultUpdateRange, 0, u"", [](MacroActions&) { setViewRange(10); },
            { "C8 12" }, -1, "", range, "18" },
        { "DisableRangeColor", kDisableRangeColor, 0, u"", nullptr, {}, -1, "",
            [](MacroActions&) { return std::to_string(isRangeColorOn()); }, "0" },
        { "EnableRangeColor", kEnableRangeColor, 0, u"", [](MacroActions&) { disableRangeColor(); }, {}, -1, "",
            [](MacroActions&) { return std::to_string(isRangeColorOn()); }, "1" },
        { "ToggleRangeColor", kToggleRangeColor, 0, u"", nullptr, {}, -1, "",
            [](MacroActions&) { return std::to_string(isRangeColorOn()); }, "0" },
        { "InvokeVirtue", kInvokeVirtue, 3, u"", nullptr, { textCommand(0xF4, "3") } },
    };
    // Rows run in order on one desktop, so each iteration first undoes anything the previous row
    // could have left behind.
    for (const ActionRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row starts where a first login leaves these: the most range
        // (sent after the pause between two range requests), the colouring
        // on, the settings off, no memories, no cursor.
        advance(kUpdateRangeSendIntervalMs + 1);
        // Every row starts from 18, so Decrease expects 17 and Modify by -3 expects 15.
        setViewRange(18);
        enableRangeColor();
        settings().setBoolSetting(u"UseCircleTrans", 0);
        settings().setBoolSetting(u"AlwaysRun", 0);
        lastSkillUsed() = -1;
        lastTarget() = LastTarget {};
        lastUsedObject() = LastUsedObject {};
        warModeState() = WarModeState {};
        macroMemory() = MacroMemory {};
        macroRunState() = MacroRunState {};
        macroWindows.calls.clear();
        macroWindows.last = -1;
        questions.asked.clear();
        endTargeting();
        // Removes the sword that the ArmDisarmDisarms row equips, so later hand rows find nothing
        // in the hand.
        deleteObjectBySerial(kSword);
        // Closing the top match until none is left also covers windows that earlier rows opened
        // more than once.
        for (GumpKind kind : { GumpKind::OptionsGump, GumpKind::TextWindow })
            while (CGump* window = topLevelOf(kind))
                closeGump(window);
        advance(kUpdateRangeSendIntervalMs + 1);
        // Discards everything the reset sent, such as the range request.
        takePackets();
        journal().clear();
        if (row.setup)
            row.setup(*this);
        // The setup's own packets (a range set to 10, a cursor) are discarded too, and the
        // interval passes again so the action's range request goes out in this step. The range
        // rows then read C8 followed by the new value in hex, e.g. 18 minus 3 gives C8 0F.
        advance(kUpdateRangeSendIntervalMs + 1);
        takePackets();
        run(row.action, row.argument, row.text);
        std::vector<std::string> sent;
        int32_t speechType = -1;
        for (const Bytes& packet : takePackets()) {
            // Only for speech rows: a packet starting 03 or AD with more than three bytes gives
            // its fourth byte as the speech type, and a later one overrides an earlier one. Every
            // other packet is compared as hex.
            if (row.speechType >= 0 && (packet[0] == 0x03 || packet[0] == 0xAD) && packet.size() > 3)
                speechType = packet[3];
            else
                sent.push_back(hexOf(packet));
        }
        EXPECT_EQ(sent, row.packets);
        EXPECT_EQ(speechType, row.speechType);
        const std::vector<std::string> lines = journalTexts();
        // An empty line in the row means the journal must stay empty; otherwise it must hold
        // exactly that one line.
        EXPECT_EQ(lines, row.line.empty() ? std::vector<std::string> {} : std::vector<std::string> { row.line });
        // Rows without a reader compare nothing here, so their expectedState is never used.
        if (row.state) {
            EXPECT_EQ(row.state(*this), row.expectedState);
        }
    }
}

} // namespace
} // namespace macro_action_walk
