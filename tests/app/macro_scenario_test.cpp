// The player's macros in the running program, against the test server's
// stage, each started by its key through the main window: a spell cast by
// its name (the last spell stays as it was) and the server's target cursor
// it brings; the party window opened; AttackLast before any last target
// only says so; TargetNext shows a mobile's bar, and LastTarget and
// AttackLast then act on that mobile; after a spell aimed at the ground
// AttackLast attacks that place's serial 0; the update-range actions ask the
// server for ranges inside 5..18, counting from the range the player set
// though the server gave the player another; Arm/Disarm puts the sword in the backpack
// and takes it back; AllNames asks the names of the mobiles on the screen;
// UseSkill sends the skill's text command; TargetNext picks the mobiles on
// the screen one after another and comes back to the first;
// Open, Minimize, Maximize and Close of the status page, Close of a window
// that is not open, Minimize and Maximize of the mail's message list,
// Minimize of the party window and of the options window (both close) and
// Maximize of the options window (it opens); QuitGame's Yes ends the
// program. The test checks what the client shows and what the server got.

#include "app/main_window.h"
#include "app/scenario_runner.h"
#include "data/targeting.h"
#include "fixtures/server_packet.h"
#include "fixtures/sample_scene.h"
#include "gump/gump_manager.h"
#include "messenger/messenger_windows.h"
#include "platform/clock.h"
#include "platform/window.h"
#include "protocol/target_cursor.h"
#include "support/stage_spells.h"
#include "support/test_shard_server.h"
#include "windows/journal.h"
#include "windows/options_gump.h"
#include "windows/party_gump.h"
#include "windows/spell_table.h"
#include "windows/status_gump.h"
#include "windows/target_gump.h"
#include "world/mobile.h"
#include "world/object_manager.h"

#include "headless_client_fixture.h"
#include "stage_scenario.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>
#include <utility>

// The names are the file's own: the test programs are built in batches of
// files that share one unnamed namespace.
namespace {
namespace macro_scenario {

using app_test::StageLog;
using app_test::StageScenario;

// The keys and their scan codes, as the window sends them, with Alt held or
// not.
struct MacroKey {
    uint16_t virtualKey;
    int32_t scanCode;
    bool alt = false;
};
constexpr MacroKey kF2 { 0x71, 60 };
constexpr MacroKey kF3 { 0x72, 61 };
constexpr MacroKey kF4 { 0x73, 62 };
constexpr MacroKey kF5 { 0x74, 63 };
constexpr MacroKey kF6 { 0x75, 64 };
constexpr MacroKey kF7 { 0x76, 65 };
constexpr MacroKey kF8 { 0x77, 66 };
constexpr MacroKey kF9 { 0x78, 67 };
constexpr MacroKey kF10 { 0x79, 68 };
constexpr MacroKey kF11 { 0x7A, 87 };
constexpr MacroKey kDigit1 { 0x31, 2 };
constexpr MacroKey kDigit2 { 0x32, 3 };
constexpr MacroKey kDigit3 { 0x33, 4 };
constexpr MacroKey kDigit4 { 0x34, 5 };
constexpr MacroKey kDigit5 { 0x35, 6 };
constexpr MacroKey kDigit6 { 0x36, 7 };
constexpr MacroKey kDigit7 { 0x37, 8 };
constexpr MacroKey kDigit8 { 0x38, 9 };
constexpr MacroKey kDigit9 { 0x39, 10 };
constexpr MacroKey kDigit0 { 0x30, 11 };
constexpr MacroKey kAlt1 { 0x31, 2, true };
constexpr MacroKey kAlt4 { 0x34, 5, true };
constexpr MacroKey kAlt5 { 0x35, 6, true };
constexpr MacroKey kAlt6 { 0x36, 7, true };
constexpr MacroKey kAlt7 { 0x37, 8, true };
constexpr MacroKey kAlt8 { 0x38, 9, true };
constexpr MacroKey kAlt9 { 0x39, 10, true };

constexpr const char* kMacros = "F2 0 0 0\r\nCastSpell Magic Arrow\r\n########\r\n"
                                "F3 0 0 0\r\nOpen PartyManifest\r\n########\r\n"
                                "F4 0 0 0\r\nTargetNext\r\n########\r\n"
                                "F5 0 0 0\r\nLastTarget\r\n########\r\n"
                                "F6 0 0 0\r\nAttackLast\r\n########\r\n"
                                "F7 0 0 0\r\nModifyUpdateRange -3\r\n########\r\n"
                                "F8 0 0 0\r\nSetUpdateRange 10\r\n########\r\n"
                                "F9 0 0 0\r\nArm/Disarm RightHand\r\n########\r\n"
                                "F10 0 0 0\r\nAllNames\r\n########\r\n"
                                "F11 0 0 0\r\nQuitGame\r\n########\r\n"
                                "1 0 0 0\r\nOpen Status\r\n########\r\n"
                                "2 0 0 0\r\nMinimize Status\r\n########\r\n"
                                "3 0 0 0\r\nMaximize Status\r\n########\r\n"
                                "4 0 0 0\r\nClose Mail\r\n########\r\n"
                                "5 0 0 0\r\nMinimize PartyManifest\r\n########\r\n"
                                "6 0 0 0\r\nMaximize Configuration\r\n########\r\n"
                                "7 0 0 0\r\nMinimize Configuration\r\n########\r\n"
                                "8 0 0 0\r\nIncreaseUpdateRange\r\n########\r\n"
                                "9 0 0 0\r\nDecreaseUpdateRange\r\n########\r\n"
                                "0 0 0 0\r\nMinUpdateRange\r\n########\r\n"
                                "1 0 1 0\r\nAttackLast\r\n########\r\n"
                                "4 0 1 0\r\nClose Status\r\n########\r\n"
                                "5 0 1 0\r\nOpen Mail\r\n########\r\n"
                                "6 0 1 0\r\nMinimize Mail\r\n########\r\n"
                                "7 0 1 0\r\nMaximize Mail\r\n########\r\n"
                                "8 0 1 0\r\nUseSkill Anatomy\r\n########\r\n"
                                "9 0 1 0\r\nTargetNext\r\n########\r\n";

std::string hexSerial(uint32_t serial)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", unsigned(serial));
    return text;
}

uint32_t serialAt(const test::WirePacket& packet, size_t at)
{
    return packet.size() < at + 4 ? 0
                                  : uint32_t(packet[at]) << 24 | uint32_t(packet[at + 1]) << 16
            | uint32_t(packet[at + 2]) << 8 | packet[at + 3];
}

// The mobile the bar of the last target shows, or 0.
uint32_t lastTargetBarSerial()
{
    uint32_t serial = 0;
    forEachTargetGump([&serial](TargetGump* bar) {
        if (bar->kind() == TargetGump::kLastTarget)
            serial = bar->mobileSerial();
    });
    return serial;
}

StatusGump* ownStatus() { return player() ? findStatusGumpOf(player()->serial) : nullptr; }

bool journalHas(std::string_view line)
{
    for (const JournalEntry& entry : journal().entries())
        if (!entry.wide && entry.narrow == line)
            return true;
    return false;
}

class MacroSession final : public StageScenario {
public:
    MacroSession(test::StageWorld& stage, StageLog& log)
        : StageScenario(stage)
        , m_log(log)
    {
    }

private:
    void press(MacroKey key)
    {
        const uint32_t keyData = 1u | (uint32_t(key.scanCode) << 16) | (key.alt ? platform::kKeyDataAltHeld : 0);
        post({ platform::MessageKind::KeyDown, key.virtualKey, keyData, 0, 0 });
        post({ platform::MessageKind::KeyUp, key.virtualKey, keyData | (3u << 30), 0, 0 });
        m_pressedAt = platform::clock().tickMs();
    }
    // Long enough after the key for the macro to have run.
    bool waited() const { return platform::clock().tickMs() - m_pressedAt > kPauseMs; }
    // The key again while `done` does not hold, once a pause has passed.
    bool pressUntil(MacroKey key, bool done)
    {
        if (!done && waited())
            press(key);
        return done;
    }

    void addSteps() override
    {
        step("the cast macro", [this] { press(kF2); },
            [this] {
                if (!targetingState().targetingActive || m_log.count(0x12) != 1)
                    return false;
                say("the macro casts \"" + m_log.lastCommandText() + "\", last spell " + std::to_string(lastSpell()));
                return true;
            });
        step("the party macro", [this] { press(kF3); },
            [] {
                if (!currentPartyGump())
                    return false;
                say("the macro opens the party window");
                return true;
            });
        addTargetSteps();
        addRangeSteps();
        step("disarming", [this] { press(kF9); },
            [this] {
                if (m_log.count(0x08) != 1)
                    return false;
                say("Arm/Disarm lifts " + hexSerial(serialAt(m_log.last(0x07), 1)) + " and drops it into "
                    + hexSerial(serialAt(m_log.last(0x08), 10)));
                return true;
            });
        // The second press must wait out the pause after the first.
        step("arming", [this] { press(kF9); },
            [this] {
                if (!pressUntil(kF9, m_log.count(0x13) == 1))
                    return false;
                const test::WirePacket wear = m_log.last(0x13);
                say("Arm/Disarm lifts it again and wears it on layer " + std::to_string(wear.size() > 5 ? wear[5] : 0)
                    + " after " + std::to_string(m_log.count(0x07)) + " lifts");
                return true;
            });
        // Counted from the press: the single clicks of earlier steps are 0x09s too.
        step("all names",
            [this] {
                m_clicksBefore = m_log.count(0x09);
                press(kF10);
            },
            [this] {
                const auto asked = m_log.count(0x09) - m_clicksBefore;
                if (asked < 2 || !waited())
                    return false;
                say("AllNames asks the names of " + std::to_string(asked) + " mobiles");
                return true;
            });
        step("the skill macro",
            [this] {
                m_commandsBefore = m_log.count(0x12);
                press(kAlt8);
            },
            [this] {
                if (m_log.count(0x12) <= m_commandsBefore)
                    return false;
                const test::WirePacket command = m_log.last(0x12);
                say("UseSkill Anatomy sends command " + std::to_string(command.size() > 3 ? command[3] : -1) + " \""
                    + m_log.lastCommandText() + "\"");
                return true;
            });
        // One press a few loop passes after the last, until a pick comes
        // round again (or six presses without).
        step("target next around the screen",
            [this] {
                m_picks.clear();
                m_passes = 0;
                press(kAlt9);
            },
            [this] {
                if (++m_passes < kPassesPerPick)
                    return false;
                m_passes = 0;
                m_picks.push_back(lastTarget().serial);
                const bool round = m_picks.size() > 1 && m_picks.back() == m_picks.front();
                if (!round && m_picks.size() < 6) {
                    press(kAlt9);
                    return false;
                }
                say(round ? "TargetNext comes back to its first pick after " + std::to_string(m_picks.size() - 1)
                            + " picks"
                          : std::string("TargetNext never comes back"));
                return true;
            });
        addWindowSteps();
        step("the quit macro", [this] { press(kF11); },
            [] {
                CGump* question = gumpModal();
                if (!question || std::string(question->typeName()) != "YesNo gump")
                    return false;
                say("the quit macro asks its question");
                return true;
            });
        // Yes ends the program, so the step is never done; a Yes that only
        // logged out would leave it stuck, and say so after the last line.
        step("the question's Yes",
            [this] {
                int32_t x = 0, y = 0;
                pointOf(gumpModal(), 100 + 5, 75 + 5, x, y);
                click(x, y);
            },
            [] { return false; });
    }

    void addTargetSteps()
    {
        step("attack last before a last target", [this] { press(kAlt1); },
            [this] {
                if (!journalHas("You have no last target set.") || !waited())
                    return false;
                say("AttackLast without a last target says so and asks to attack "
                    + std::to_string(m_log.count(0x05)) + " times");
                return true;
            });
        step("the next target", [this] { press(kF4); },
            [this] {
                m_target = lastTargetBarSerial();
                if (m_target == 0)
                    return false;
                say("TargetNext shows the bar of " + hexSerial(m_target));
                return true;
            });
        step("the last target", [this] { press(kF5); },
            [this] {
                if (targetingState().targetingActive || !waited())
                    return false;
                say("LastTarget answers the cursor " + std::to_string(m_log.count(0x6C)) + " time with "
                    + hexSerial(serialAt(m_log.last(0x6C), 7)));
                return true;
            });
        step("attack last", [this] { press(kF6); },
            [this] {
                if (!waited())
                    return false;
                say("AttackLast asks to attack " + std::to_string(m_log.count(0x05)) + " time: "
                    + hexSerial(serialAt(m_log.last(0x05), 1)));
                return true;
            });
        // A spell aimed at the ground in between makes the place, serial 0,
        // the last target, and it is the one attacked.
        step("a second cast", [this] { press(kF2); },
            [this] { return targetingState().targetingActive && m_log.count(0x12) == 2; });
        step("the ground targeted",
            [this] { click(m_session->mainWindow.gameWidth() - 80, m_session->mainWindow.gameHeight() - 60); },
            [this] {
                if (targetingState().targetingActive || m_log.count(0x6C) != 2)
                    return false;
                const test::WirePacket answer = m_log.last(0x6C);
                say("the cast is answered with target type " + std::to_string(answer.size() > 1 ? answer[1] : -1)
                    + " and serial " + hexSerial(serialAt(answer, 7)));
                return true;
            });
        step("attack last after the ground", [this] { press(kF6); },
            [this] {
                if (!waited())
                    return false;
                say("AttackLast then asks to attack " + std::to_string(m_log.count(0x05)) + " times, last "
                    + hexSerial(serialAt(m_log.last(0x05), 1)));
                return true;
            });
    }

    // The stage does not confirm a range: the player's stays 18, the
    // range the first change starts from. Once the player has set one, the
    // server gives the player another: the next step counts from the range
    // the player set, not from the server's.
    void addRangeSteps()
    {
        step("modify the range", [this] { press(kF7); },
            [this] {
                if (m_log.count(0xC8) != 1)
                    return false;
                say("ModifyUpdateRange -3 asks for " + std::to_string(m_log.last(0xC8)[1]));
                return true;
            });
        step("set the range", [this] { press(kF8); },
            [this] {
                if (m_log.count(0xC8) != 2)
                    return false;
                say("SetUpdateRange 10 asks for " + std::to_string(m_log.last(0xC8)[1]));
                return true;
            });
        step("the server's range",
            [this] {
                m_server->sendToWorldSoon(
                    { fixture::ServerPacket(0xC8, fixture::ServerPacket::Length::Fixed).u8(kServersRange).bytes() });
            },
            [] {
                if (!player() || player()->getUpdateRange() != kServersRange)
                    return false;
                say("the server gives the player " + std::to_string(kServersRange));
                return true;
            });
        // One more and one less than the range asked for last; then the least.
        const std::pair<const char*, MacroKey> steps[] = { { "IncreaseUpdateRange", kDigit8 },
            { "DecreaseUpdateRange", kDigit9 }, { "MinUpdateRange", kDigit0 } };
        size_t sent = 3;
        for (const auto& entry : steps) {
            const char* name = entry.first;
            const MacroKey key = entry.second;
            step(name, [this, key] { press(key); },
                [this, name, sent] {
                    if (m_log.count(0xC8) != sent)
                        return false;
                    say(std::string(name) + " asks for " + std::to_string(m_log.last(0xC8)[1]));
                    return true;
                });
            ++sent;
        }
    }

    void addWindowSteps()
    {
        step("open the status page", [this] { press(kDigit1); },
            [] {
                StatusGump* status = ownStatus();
                if (!status || status->isMinimised())
                    return false;
                say("Open Status shows the full status page");
                return true;
            });
        step("minimise the status page", [this] { press(kDigit2); },
            [] {
                if (!ownStatus()->isMinimised())
                    return false;
                say("Minimize Status lays it down");
                return true;
            });
        step("maximise the status page", [this] { press(kDigit3); },
            [] {
                if (ownStatus()->isMinimised())
                    return false;
                say("Maximize Status stands it up");
                return true;
            });
        step("close the status page", [this] { press(kAlt4); },
            [] {
                if (ownStatus())
                    return false;
                say("Close Status closes it");
                return true;
            });
        step("close the mail", [this] { press(kDigit4); },
            [this] {
                if (!waited())
                    return false;
                say(std::string("Close Mail leaves the party window ") + (currentPartyGump() ? "open" : "closed"));
                return true;
            });
        step("minimise the party window", [this] { press(kDigit5); },
            [] {
                if (currentPartyGump())
                    return false;
                say("Minimize PartyManifest closes the party window");
                return true;
            });
        step("maximise the options", [this] { press(kDigit6); },
            [] {
                if (!openOptionsWindow())
                    return false;
                say("Maximize Configuration opens the options window");
                return true;
            });
        step("minimise the options", [this] { press(kDigit7); },
            [] {
                if (openOptionsWindow())
                    return false;
                say("Minimize Configuration closes it");
                return true;
            });
        step("open the mail", [this] { press(kAlt5); },
            [] {
                MessageListWindow* mail = messageListWindow();
                if (!mail || mail->isMinimised())
                    return false;
                say("Open Mail shows the message list");
                return true;
            });
        step("minimise the mail", [this] { press(kAlt6); },
            [] {
                if (!messageListWindow()->isMinimised())
                    return false;
                say("Minimize Mail lays the message list down");
                return true;
            });
        step("maximise the mail", [this] { press(kAlt7); },
            [] {
                if (messageListWindow()->isMinimised())
                    return false;
                say("Maximize Mail stands it up");
                return true;
            });
    }

    static constexpr uint32_t kPauseMs = 1000;
    static constexpr uint8_t kServersRange = 13;
    StageLog& m_log;
    uint32_t m_pressedAt = 0;
    uint32_t m_target = 0;
    size_t m_clicksBefore = 0;
    size_t m_commandsBefore = 0;
    std::vector<uint32_t> m_picks;
    int32_t m_passes = 0;
    static constexpr int32_t kPassesPerPick = 5;
};

class MacroPlay : public app_test::HeadlessClientTest {
protected:
    MacroPlay()
        : HeadlessClientTest("600000")
    {
        client.write("macros.txt", kMacros);
    }
};

TEST_F(MacroPlay, MacroKeysCastTargetAttackSetTheRangeArmOpenFoldAndCloseWindowsAndQuit)
{
    EXPECT_EXIT(app_test::playStageSession<MacroSession>(client.path()), ::testing::ExitedWithCode(0),
        "the macro casts \"5\", last spell 0\n"
        "the macro opens the party window\n"
        "AttackLast without a last target says so and asks to attack 0 times\n"
        "TargetNext shows the bar of 0x00000303\n"
        "LastTarget answers the cursor 1 time with 0x00000303\n"
        "AttackLast asks to attack 1 time: 0x00000303\n"
        "the cast is answered with target type 1 and serial 0x00000000\n"
        "AttackLast then asks to attack 2 times, last 0x00000000\n"
        "ModifyUpdateRange -3 asks for 15\n"
        "SetUpdateRange 10 asks for 10\n"
        "the server gives the player 13\n"
        "IncreaseUpdateRange asks for 11\n"
        "DecreaseUpdateRange asks for 10\n"
        "MinUpdateRange asks for 5\n"
        "Arm/Disarm lifts 0x40000720 and drops it into 0x40000100\n"
        "Arm/Disarm lifts it again and wears it on layer 1 after 2 lifts\n"
        "AllNames asks the names of 3 mobiles\n"
        "UseSkill Anatomy sends command 36 \"1 0\"\n"
        "TargetNext comes back to its first pick after 3 picks\n"
        "Open Status shows the full status page\n"
        "Minimize Status lays it down\n"
        "Maximize Status stands it up\n"
        "Close Status closes it\n"
        "Close Mail leaves the party window open\n"
        "Minimize PartyManifest closes the party window\n"
        "Maximize Configuration opens the options window\n"
        "Minimize Configuration closes it\n"
        "Open Mail shows the message list\n"
        "Minimize Mail lays the message list down\n"
        "Maximize Mail stands it up\n"
        "the quit macro asks its question\n$");
}

} // namespace macro_scenario
} // namespace
