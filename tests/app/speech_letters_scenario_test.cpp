// Letters typed and pasted into the speech line with the settings as they
// come (UnicodeSpeech off, so the line holds bytes of the client's code
// page), met as a player meets them: the real program runs headless against
// the test server's stage, the characters go in through the window's message
// queue, and what the stage heard is read back. A letter the code page has no
// byte for is left out; it never acts as the key its low byte names (Enter,
// Backspace, the party slash, a digit).

#include "platform/clock.h"
#include "platform/headless/headless_window.h"
#include "platform/virtual_keys.h"
#include "support/world_packets.h"
#include "windows/speech_entry.h"

#include "headless_client_fixture.h"
#include "stage_scenario.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using app_test::StageLog;
using app_test::StageScenario;
using platform::MessageKind;

// The stage has some time to hear a line after the line has gone.
constexpr uint32_t kHearingMs = 1500;

std::string narrowOf(const std::u16string& text)
{
    std::string out;
    for (char16_t unit : text)
        out += unit < 0x80 ? std::string(1, char(unit)) : "?";
    return out;
}

class SpeechLettersSession final : public StageScenario {
public:
    SpeechLettersSession(test::StageWorld& stage, StageLog& log)
        : StageScenario(stage)
        , m_log(log)
    {
    }

private:
    // What the stage heard said (either speech packet) and told the party.
    std::vector<test::WirePacket> heard() const
    {
        std::vector<test::WirePacket> lines = m_log.all(0x03);
        for (test::WirePacket& packet : m_log.all(0xAD))
            lines.push_back(std::move(packet));
        return lines;
    }

    void begin()
    {
        m_heardBefore = heard().size();
        m_partyBefore = m_log.count(0xBF, 6);
        m_quietSince = 0;
    }

    // The line has gone and the stage has had its time to hear it.
    bool lineDone()
    {
        if (!speechEntry().text().empty()) {
            m_quietSince = 0;
            return false;
        }
        const uint32_t now = platform::clock().tickMs();
        if (m_quietSince == 0)
            m_quietSince = now;
        return now - m_quietSince >= kHearingMs && settled(true);
    }

    void report(const std::string& what)
    {
        const std::vector<test::WirePacket> lines = heard();
        std::string said;
        for (size_t i = m_heardBefore; i < lines.size(); ++i) {
            said += said.empty() ? "" : " | ";
            said += narrowOf(test::spokenText(lines[i]));
            said += (lines[i][3] & 0x3F) == 0 ? " (say)" : " (mode " + std::to_string(lines[i][3] & 0x3F) + ")";
        }
        const size_t party = m_log.count(0xBF, 6) - m_partyBefore;
        say(what + ": " + std::to_string(lines.size() - m_heardBefore) + " said: " + said + ", "
            + std::to_string(party) + " to the party");
    }

    void addTypedLine(const char* what, std::u16string keys)
    {
        step(
            what,
            [this, keys] {
                begin();
                for (char16_t unit : keys + u"\r")
                    post({ MessageKind::Char, unit, 0, 0, 0 });
            },
            [this, what] {
                if (!lineDone())
                    return false;
                report(what);
                return true;
            });
    }

    void addPastedLine(const char* what, std::u16string clipboard)
    {
        step(
            what,
            [this, clipboard] {
                begin();
                window().setClipboardText(clipboard);
                window().setKeyHeld(platform::vk::kControl, true);
                post({ MessageKind::KeyDown, platform::vk::letter('V'), 1, 0, 0 });
                post({ MessageKind::KeyUp, platform::vk::letter('V'),
                    platform::kKeyDataReleased | platform::kKeyDataWasDown | 1, 0, 0 });
                m_pasted = false;
            },
            [this, what] {
                // The paste stays in the line until Return, typed as a key of its own.
                if (!m_pasted) {
                    if (speechEntry().text().empty())
                        return false;
                    window().setKeyHeld(platform::vk::kControl, false);
                    m_pasted = true;
                    post({ MessageKind::Char, u'\r', 0, 0, 0 });
                    return false;
                }
                if (!lineDone())
                    return false;
                report(what);
                return true;
            });
    }

    void addSteps() override
    {
        step("the world", nullptr, [this] { return settled(true); });
        addTypedLine("ab, c with caron, de", u"ab\u010Dde");
        addTypedLine("xy, C with circumflex", u"xy\u0108");
        addTypedLine("Cyrillic Ya, hi", u"\u042Fhi");
        addTypedLine("1, Cyrillic de and a, 2", u"1\u0434\u04302");
        addPastedLine("pasted gh, C with circumflex, Ya, c with caron, ij", u"gh\u0108\u042F\u010Dij");
        addQuitStep();
    }

    StageLog& m_log;
    size_t m_heardBefore = 0;
    size_t m_partyBefore = 0;
    uint32_t m_quietSince = 0;
    bool m_pasted = false;
};

class HeadlessSpeechLetters : public app_test::HeadlessClientTest {
protected:
    HeadlessSpeechLetters()
        : HeadlessClientTest("600000")
    {
    }
};

TEST_F(HeadlessSpeechLetters, ALetterTheByteLineCannotHoldIsLeftOutAndActsAsNoKey)
{
    EXPECT_EXIT(app_test::playStageSession<SpeechLettersSession>(client.path()), ::testing::ExitedWithCode(0),
        "ab, c with caron, de: 1 said: abde \\(say\\), 0 to the party\n"
        "xy, C with circumflex: 1 said: xy \\(say\\), 0 to the party\n"
        "Cyrillic Ya, hi: 1 said: hi \\(say\\), 0 to the party\n"
        "1, Cyrillic de and a, 2: 1 said: 12 \\(say\\), 0 to the party\n"
        "pasted gh, C with circumflex, Ya, c with caron, ij: 1 said: ghij \\(say\\), 0 to the party\n");
}

} // namespace
