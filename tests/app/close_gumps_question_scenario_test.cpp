// The CloseGumps macro while a yes/no question is up, in the running program
// against the test server's stage: the server puts up a harmful target
// cursor, the player picks the woman (an innocent) and is asked "This may
// flag you criminal!"; the CloseGumps key then closes the open status page
// and leaves the question, whose Yes still answers the server's cursor with
// the woman. The test checks what the client shows and what the server got.

#include "app/main_window.h"
#include "data/targeting.h"
#include "fixtures/sample_scene.h"
#include "fixtures/server_packet.h"
#include "gump/button.h"
#include "gump/gump.h"
#include "gump/gump_manager.h"
#include "platform/clock.h"
#include "platform/virtual_keys.h"
#include "platform/window.h"
#include "support/stage_world.h"
#include "support/window_input.h"
#include "support/world_point.h"
#include "support/test_shard_server.h"
#include "windows/status_gump.h"
#include "world/mobile.h"
#include "world/object_manager.h"

#include "headless_client_fixture.h"
#include "stage_scenario.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>

// The names are the file's own: the test programs are built in batches of
// files that share one unnamed namespace.
namespace {
namespace close_gumps_question {

using app_test::StageLog;
using app_test::StageScenario;

constexpr uint32_t kHarmfulCursor = 0x00C0FFEE;
constexpr uint8_t kHarmful = 1;
constexpr const char* kAskText = "harm";

// The stage's part that answers the word "harm" said aloud with a harmful
// target cursor for an object.
class HarmfulCursorPart final : public test::StagePart {
public:
    bool answer(test::StageWorld&, const test::WirePacket& packet, std::vector<test::WirePacket>& out) override
    {
        if (packet.empty() || (packet[0] != 0x03 && packet[0] != 0xAD) || !says(packet, kAskText))
            return false;
        out.push_back(fixture::ServerPacket(0x6C, fixture::ServerPacket::Length::Fixed)
                          .u8(0)
                          .u32(kHarmfulCursor)
                          .u8(kHarmful)
                          .fill(12, 0)
                          .bytes());
        return true;
    }

private:
    // The word in the speech, in 8-bit or in UTF-16 text.
    static bool says(const test::WirePacket& packet, const std::string& word)
    {
        std::string narrow;
        std::string wide;
        for (uint8_t byte : packet)
            narrow.push_back(char(byte));
        for (char letter : word) {
            wide.push_back('\0');
            wide.push_back(letter);
        }
        return narrow.find(word) != std::string::npos || narrow.find(wide) != std::string::npos;
    }
};

struct MacroKey {
    uint16_t virtualKey;
    int32_t scanCode;
};
constexpr MacroKey kF2 { 0x71, 60 };
constexpr MacroKey kF3 { 0x72, 61 };
constexpr MacroKey kF4 { 0x73, 62 };

constexpr const char* kMacros = "F2 0 0 0\r\nOpen Status\r\n########\r\n"
                                "F3 0 0 0\r\nSay harm\r\n########\r\n"
                                "F4 0 0 0\r\nCloseGumps\r\n########\r\n";

std::string hexSerial(uint32_t serial)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", unsigned(serial));
    return text;
}

uint32_t serialAt(const test::WirePacket& packet, size_t at)
{
    return packet.size() < at + 4
        ? 0
        : uint32_t(packet[at]) << 24 | uint32_t(packet[at + 1]) << 16 | uint32_t(packet[at + 2]) << 8 | packet[at + 3];
}

CGump* question()
{
    CGump* modal = gumpModal();
    return modal && std::string(modal->typeName()) == "YesNo gump" ? modal : nullptr;
}

StatusGump* ownStatus() { return player() ? findStatusGumpOf(player()->serial) : nullptr; }

// A session that presses the macro keys, through the window's queue.
class MacroKeySession : public StageScenario {
public:
    using StageScenario::StageScenario;

protected:
    void press(MacroKey key)
    {
        const uint32_t keyData = 1u | (uint32_t(key.scanCode) << 16);
        post({ platform::MessageKind::KeyDown, key.virtualKey, keyData, 0, 0 });
        post({ platform::MessageKind::KeyUp, key.virtualKey, keyData | (3u << 30), 0, 0 });
        m_pressedAt = platform::clock().tickMs();
    }
    // Long enough after the key for the macro to have run.
    bool waited() const { return platform::clock().tickMs() - m_pressedAt > kPauseMs; }

    static constexpr uint32_t kPauseMs = 1000;
    uint32_t m_pressedAt = 0;
};

class QuestionSession final : public MacroKeySession {
public:
    QuestionSession(test::StageWorld& stage, StageLog& log)
        : MacroKeySession(stage)
        , m_log(log)
    {
    }

private:

    void addSteps() override
    {
        step(
            "the status page", [this] { press(kF2); },
            [] {
                if (!ownStatus())
                    return false;
                say("the status page is open");
                return true;
            });
        step(
            "the harmful cursor", [this] { press(kF3); },
            [] {
                const TargetingState& targeting = targetingState();
                if (!targeting.targetingActive || targeting.intent != TargetIntent::Harmful)
                    return false;
                say("the server's harmful cursor is up");
                return true;
            });
        step(
            "the woman picked",
            [this] {
                int32_t x = -1, y = -1;
                findOnScreen(fixture::kSceneWomanSerial, x, y);
                click(x, y);
            },
            [] {
                if (!question())
                    return false;
                say(std::string("picking the woman asks first, the cursor ")
                    + (targetingState().targetingActive ? "still up" : "waiting on the answer"));
                return true;
            });
        step(
            "close the gumps", [this] { press(kF4); },
            [this] {
                if (ownStatus() || !waited())
                    return false;
                say(std::string("CloseGumps closes the status page and leaves the question ")
                    + (question() ? "up" : "gone"));
                return true;
            });
        step(
            "the question's Yes",
            [this] {
                int32_t x = 0, y = 0;
                pointOf(question(), 100 + 5, 75 + 5, x, y);
                click(x, y);
            },
            [this] {
                if (question() || m_log.count(0x6C) == 0)
                    return false;
                const test::WirePacket answer = m_log.last(0x6C);
                say("Yes answers cursor " + hexSerial(serialAt(answer, 2)) + " with " + hexSerial(serialAt(answer, 7))
                    + ", " + std::to_string(m_log.count(0x6C)) + " answer in all");
                return true;
            });
        addQuitStep();
    }

    StageLog& m_log;
};

class CloseGumpsQuestion : public app_test::HeadlessClientTest {
protected:
    CloseGumpsQuestion()
        : HeadlessClientTest("600000")
    {
        client.write("macros.txt", kMacros);
    }
};

// Plays a `Session` made on a stage whose server answers "harm" with a
// harmful cursor, the log and `more`.
template <typename Session, typename... More>
[[noreturn]] void playWithHarmfulCursor(const std::string& directory, const More&... more)
{
    std::vector<std::unique_ptr<test::StagePart>> parts;
    parts.push_back(std::make_unique<HarmfulCursorPart>());
    for (std::unique_ptr<test::StagePart>& part : test::stageParts())
        parts.push_back(std::move(part));
    test::StageWorld stage(std::move(parts));
    StageLog log;
    Session session(stage, log, more...);
    app_test::playStageScenario(directory, stage, log, session);
}

TEST_F(CloseGumpsQuestion, TheMacroLeavesTheCriminalWarningUpAndItsYesStillAnswersTheCursor)
{
    EXPECT_EXIT(playWithHarmfulCursor<QuestionSession>(client.path()), ::testing::ExitedWithCode(0),
        "the status page is open\n"
        "the server's harmful cursor is up\n"
        "picking the woman asks first, the cursor waiting on the answer\n"
        "CloseGumps closes the status page and leaves the question up\n"
        "Yes answers cursor 0x00C0FFEE with 0x00000301, 1 answer in all\n$");
}

// The world view's two questions, each answered both ways by a click on the
// question's Yes or No button: the attack asked by a double click on the
// innocent woman in war mode, and the harmful target on her. Yes sends the
// attack request, or hands her to the server's cursor; No sends nothing for
// the attack and cancels the cursor. Either way the question closes.
struct QuestionRow {
    const char* name;
    bool attack;
    bool yes;
    const char* said;
};

void PrintTo(const QuestionRow& row, std::ostream* out) { *out << row.name; }

class AnsweredQuestion final : public MacroKeySession {
public:
    AnsweredQuestion(test::StageWorld& stage, StageLog& log, const QuestionRow& row)
        : MacroKeySession(stage)
        , m_log(log)
        , m_row(row)
    {
    }

private:
    void woman(bool twice)
    {
        int32_t x = 0, y = 0;
        test::worldObjectPoint(findObjectBySerial(fixture::kSceneWomanSerial), m_session->mainWindow.gameWidth(),
            m_session->mainWindow.gameHeight(), 2, x, y);
        if (twice)
            doubleClick(x, y);
        else
            click(x, y);
    }

    void addSteps() override
    {
        if (m_row.attack) {
            step(
                "war mode",
                [this] { post({ platform::MessageKind::KeyDown, platform::vk::kTab, test::kTabPressKeyData, 0, 0 }); },
                [] { return player() && player()->warMode != 0; });
            step("the woman double-clicked", [this] { woman(true); }, [] { return question() != nullptr; });
        } else {
            step(
                "the harmful cursor", [this] { press(kF3); },
                [] { return targetingState().targetingActive && targetingState().intent == TargetIntent::Harmful; });
            step("the woman picked", [this] { woman(false); }, [] { return question() != nullptr; });
        }
        step(
            "the answer",
            [this] {
                m_pressedAt = platform::clock().tickMs();
                clickMiddleOf(childButtonWithArt(question(), m_row.yes ? kYesButtonArt : kNoButtonArt));
            },
            [this] {
                if (question() || !waited())
                    return false;
                if (m_row.attack) {
                    const test::WirePacket request = m_log.last(0x05);
                    say(std::to_string(m_log.count(0x05)) + " attack request, on "
                        + hexSerial(request.empty() ? 0 : serialAt(request, 1)));
                } else {
                    const test::WirePacket answer = m_log.last(0x6C);
                    const auto word = [&answer](size_t at) {
                        return answer.size() < at + 2 ? -1 : int32_t(answer[at]) << 8 | answer[at + 1];
                    };
                    say(std::to_string(m_log.count(0x6C)) + " cursor answer, on " + hexSerial(serialAt(answer, 7))
                        + " at " + std::to_string(word(11)) + "," + std::to_string(word(13)));
                }
                return true;
            });
        addQuitStep();
    }

    static constexpr int32_t kYesButtonArt = 2074;
    static constexpr int32_t kNoButtonArt = 2071;
    StageLog& m_log;
    const QuestionRow& m_row;
};

class WorldViewQuestions : public CloseGumpsQuestion, public testing::WithParamInterface<QuestionRow> { };

TEST_P(WorldViewQuestions, AnswerAsTheirRowSays)
{
    EXPECT_EXIT(playWithHarmfulCursor<AnsweredQuestion>(client.path(), GetParam()), ::testing::ExitedWithCode(0),
        std::string(GetParam().said) + "\n$");
}

INSTANTIATE_TEST_SUITE_P(WorldView, WorldViewQuestions,
    testing::Values(QuestionRow { "AttackYes", true, true, "1 attack request, on 0x00000301" },
        QuestionRow { "AttackNo", true, false, "0 attack request, on 0x00000000" },
        QuestionRow { "TargetYes", false, true, "1 cursor answer, on 0x00000301 at [0-9]+,[0-9]+" },
        QuestionRow { "TargetNo", false, false, "1 cursor answer, on 0x00000000 at 65535,65535" }),
    [](const testing::TestParamInfo<QuestionRow>& row) { return std::string(row.param.name); });

} // namespace close_gumps_question
} // namespace
