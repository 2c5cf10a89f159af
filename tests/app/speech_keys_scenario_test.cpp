// The speech line's own keys pressed on the keyboard of the running program
// in the world, against the test server's stage, as an SDL keyboard reports
// them (each modifier key down, the key down and up, the modifiers up), one
// event to a pass of the loop. Ctrl+V pastes the clipboard's first line onto
// the speech line, which Enter then says. A prompt from the server is
// answered by Escape with an empty answer to that prompt, and the Escape
// types nothing.

#include "fixtures/server_packet.h"
#include "platform/virtual_keys.h"
#include "support/sdl_chords.h"
#include "support/stage_cue.h"
#include "support/world_packets.h"
#include "windows/speech_entry.h"

#include "headless_client_fixture.h"
#include "stage_scenario.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {
namespace speech_keys {

using app_test::StageLog;
using app_test::StageScenario;

// The word the stage answers with a prompt, and the prompt it sends.
constexpr char16_t kPromptWord[] = u"riddle";
constexpr uint32_t kPromptSerial = 0x40001234;
constexpr uint32_t kPromptId = 0x00000077;

class SpeechKeysSession final : public StageScenario {
public:
    SpeechKeysSession(test::StageWorld& stage, StageLog& log)
        : StageScenario(stage)
        , m_log(log)
    {
    }

private:
    void press(uint16_t key, uint32_t sdlModifiers, const char* text = nullptr)
    {
        for (const platform::KeyStroke& stroke : test::sdlChord(key, sdlModifiers, text))
            m_strokes.push_back(stroke);
    }
    // Lower-case letters typed on the keyboard.
    void typeKeys(const std::string& letters)
    {
        for (char letter : letters) {
            const char typed[2] = { letter, 0 };
            press(platform::vk::letter(char(letter - 'a' + 'A')), 0, typed);
        }
    }

    // One key event to a pass, the loop running between them.
    void updated() override
    {
        m_strokes.deliverNext(window());
        StageScenario::updated();
    }

    // What the stage heard said, each line as its text.
    std::vector<std::u16string> heard() const
    {
        std::vector<std::u16string> lines;
        for (const test::WirePacket& packet : m_log.all(0x03))
            lines.push_back(test::spokenText(packet));
        for (const test::WirePacket& packet : m_log.all(0xAD))
            lines.push_back(test::spokenText(packet));
        return lines;
    }
    bool stageHeard(const std::u16string& line) const
    {
        for (const std::u16string& said : heard())
            if (said == line)
                return true;
        return false;
    }

    static uint32_t longAt(const test::WirePacket& packet, size_t at)
    {
        return packet.size() < at + 4 ? 0
                                      : uint32_t(packet[at]) << 24 | uint32_t(packet[at + 1]) << 16
                | uint32_t(packet[at + 2]) << 8 | uint32_t(packet[at + 3]);
    }

    void addSteps() override
    {
        step("the world", nullptr, [this] { return settled(true); });
        step(
            "Ctrl+V",
            [this] {
                m_heardBefore = heard().size();
                window().setClipboardText(u"pasted words\nthe next line");
                press(platform::vk::letter('V'), test::sdl_mod::kLeftControl);
            },
            [this] {
                if (!settled(m_strokes.empty() && speechEntry().text() == u"pasted words"))
                    return false;
                say(std::string("Ctrl+V: the first line on the speech line, ")
                    + (heard().size() == m_heardBefore ? "nothing said" : "something said"));
                return true;
            });
        step(
            "Enter after the paste", [this] { press(platform::vk::kReturn, 0); },
            [this] {
                if (!settled(m_strokes.empty() && stageHeard(u"pasted words")))
                    return false;
                say("Enter: the pasted line said");
                return true;
            });
        step(
            "the prompt",
            [this] {
                typeKeys("riddle");
                press(platform::vk::kReturn, 0);
            },
            [this] { return settled(m_strokes.empty() && pendingPrompt().pending); });
        step(
            "Escape", [this] { press(platform::vk::kEscape, 0); },
            [this] {
                if (!settled(m_strokes.empty() && m_log.count(0x9A) > 0 && !pendingPrompt().pending))
                    return false;
                const test::WirePacket answer = m_log.last(0x9A);
                char line[160];
                std::snprintf(line, sizeof line, "Escape: %zu answer to 0x%08X prompt 0x%X, response %u, line \"%s\"",
                    m_log.count(0x9A), longAt(answer, 3), longAt(answer, 7), longAt(answer, 11),
                    speechEntry().text().empty() ? "" : "typed");
                say(line);
                return true;
            });
        addQuitStep();
    }

    StageLog& m_log;
    test::StrokesOnePerPass m_strokes;
    size_t m_heardBefore = 0;
};

[[noreturn]] void playSpeechKeys(const std::string& directory)
{
    test::StageWorld stage(test::stagePartsWithCue(kPromptWord, [](test::StageWorld&) {
        return std::vector<test::WirePacket> {
            fixture::ServerPacket(0x9A).u32(kPromptSerial).u32(kPromptId).u32(0).u8(0).bytes()
        };
    }));
    StageLog log;
    SpeechKeysSession session(stage, log);
    app_test::playStageScenario(directory, stage, log, session);
}

class HeadlessSpeechKeys : public app_test::HeadlessClientTest {
protected:
    HeadlessSpeechKeys()
        : HeadlessClientTest("600000")
    {
    }
};

TEST_F(HeadlessSpeechKeys, ControlVPastesTheLineAndEscapeAnswersThePrompt)
{
    EXPECT_EXIT(playSpeechKeys(client.path()), ::testing::ExitedWithCode(0),
        "Ctrl\\+V: the first line on the speech line, nothing said\n"
        "Enter: the pasted line said\n"
        "Escape: 1 answer to 0x40001234 prompt 0x77, response 0, line \"\"\n$");
}

} // namespace speech_keys
} // namespace
