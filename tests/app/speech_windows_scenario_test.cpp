// The server's speech as the player meets it: the real program runs headless
// against the test server's stage, which sends each line over the network
// while the player stands in the world, and each step reads where the
// program put the line: the texts over the speaker or in the system area, as
// the program's own text windows made them, and the journal. A line of the
// woman shows over her; a focused line of hers takes her other texts away
// first; a GM's conversation (type 15) opens with the notice "A GM is
// talking to you." before its first line, type 16 ends it, and the next
// conversation opens with the notice again. A line of hers cut before its
// text is refused whole: the journal holds only the line after it.
// With automatic translation on, a line of hers in another language goes to
// the translation server the settings name and only its translation shows;
// once that server has gone away the client refuses to send, and her next
// line shows as she said it.

#include "app/scenario_runner.h"
#include "fixtures/sample_front_end.h"
#include "fixtures/sample_scene.h"
#include "fixtures/server_packet.h"
#include "gump/gump.h"
#include "gump/gump_manager.h"
#include "platform/clock.h"
#include "support/fast_clock.h"
#include "support/test_shard_server.h"
#include "support/translation_wire.h"
#include "support/world_packets.h"
#include "windows/incoming_speech.h"
#include "windows/journal.h"
#include "windows/overhead_text.h"
#include "windows/translation_client.h"
#include "world/item.h"
#include "world/object_manager.h"

#include "headless_client_fixture.h"
#include "stage_scenario.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace speech_windows {
namespace {

using test::WirePacket;

// A GM the world does not hold, and the woman's body.
constexpr uint32_t kGmSerial = 0x00000ABC;
constexpr uint16_t kGmBody = 0x03DB;
constexpr uint16_t kWomanBody = 0x0191;
constexpr uint16_t kSpeechHue = 53;
constexpr uint16_t kSpeechFont = 3;
// The speech types the steps send.
constexpr uint8_t kSay = 0;
constexpr uint8_t kFocus = 7;
constexpr uint8_t kGmLine = 15;
constexpr uint8_t kGmEnd = 16;

std::string narrowed(std::u16string_view text) { return std::string(text.begin(), text.end()); }

// The journal's lines from the one at `first` on, wide ones narrowed.
std::vector<std::string> journalLinesFrom(size_t first)
{
    std::vector<std::string> lines;
    const auto& entries = journal().entries();
    for (size_t i = std::min(first, entries.size()); i < entries.size(); ++i)
        lines.push_back(entries[i].wide ? narrowed(entries[i].text) : entries[i].narrow);
    return lines;
}

std::string textOf(const BarkGump& text)
{
    return text.isAsciiBark() ? text.text() : narrowed(static_cast<const UnicodeBarkGump&>(text).wideText());
}

// The texts shown over the object (null: in the system area), newest first.
std::vector<std::string> textsOver(const StaticObject* owner)
{
    std::vector<std::string> texts;
    for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next()) {
        if (gump->is(GumpKind::OverheadText) && static_cast<BarkGump*>(gump)->owner() == owner)
            texts.push_back(textOf(*static_cast<BarkGump*>(gump)));
    }
    return texts;
}

bool shows(const std::vector<std::string>& texts, const std::string& text)
{
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

const StaticObject* woman() { return findItemBySerial(fixture::kSceneWomanSerial); }

std::string joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += (text.empty() ? "" : " / ") + line;
    return text.empty() ? "nothing" : text;
}

class SpeechSession final : public app_test::StageScenario {
public:
    SpeechSession(test::StageWorld& stage, app_test::StageLog&)
        : StageScenario(stage)
    {
    }

private:
    void send(std::vector<WirePacket> packets)
    {
        m_journalBefore = journal().entries().size();
        m_server->sendToWorldSoon(std::move(packets));
    }
    static WirePacket womanSays(uint8_t type, const std::u16string& text)
    {
        return test::unicodeSpeechPacket(
            fixture::kSceneWomanSerial, kWomanBody, type, kSpeechHue, kSpeechFont, "Mirela", text);
    }
    // Her line cut off where its text begins.
    static WirePacket womanSaysNothing()
    {
        return fixture::ServerPacket(0xAE)
            .u32(fixture::kSceneWomanSerial)
            .u16(kWomanBody)
            .u8(kSay)
            .u16(kSpeechHue)
            .u16(kSpeechFont)
            .text("ENU", 4)
            .text("Mirela", 30)
            .unicode(u"")
            .truncatedBy(2);
    }
    static WirePacket gmSays(uint8_t type, const std::u16string& text)
    {
        return test::unicodeSpeechPacket(kGmSerial, kGmBody, type, kSpeechHue, kSpeechFont, "Gm", text);
    }
    // The journal's lines since the last packets were sent.
    std::vector<std::string> newJournalLines() const { return journalLinesFrom(m_journalBefore); }
    // Once the journal's newest line is `last` (and has stayed so a few
    // updates), the lines since the send and where the texts are.
    bool journalEndsWith(const std::string& last)
    {
        const std::vector<std::string> lines = newJournalLines();
        return settled(!lines.empty() && lines.back() == last);
    }

    void addSteps() override
    {
        step(
            "a line of the woman", [this] { send({ womanSays(kSay, u"Good day") }); },
            [this] {
                if (!journalEndsWith("Mirela: Good day"))
                    return false;
                say(std::string("her line: over her ") + (shows(textsOver(woman()), "Good day") ? "yes" : "no")
                    + ", in the system area " + (shows(textsOver(nullptr), "Good day") ? "yes" : "no")
                    + "; the journal " + joined(newJournalLines()));
                return true;
            });
        step(
            "a focused line of the woman",
            [this] {
                send({ womanSays(kSay, u"One"), womanSays(kFocus, u"Two") });
            },
            [this] {
                if (!journalEndsWith("Mirela: Two"))
                    return false;
                say("her focused line: over her " + joined(textsOver(woman())));
                return true;
            });
        step(
            "two conversations of a GM",
            [this] {
                send({ gmSays(kGmLine, u"Are you stuck?"), gmSays(kGmLine, u"Let me look"), gmSays(kGmEnd, u"Goodbye"),
                    gmSays(kGmLine, u"One more thing") });
            },
            [this] {
                if (!journalEndsWith("[GM][Gm]: One more thing"))
                    return false;
                size_t notices = 0;
                for (const std::string& text : textsOver(nullptr))
                    notices += text == "A GM is talking to you.";
                say("the GM: " + joined(newJournalLines()) + "; notices in the system area " + std::to_string(notices));
                return true;
            });
        step(
            "a line of hers cut before its text",
            [this] {
                send({ womanSaysNothing(), womanSays(kSay, u"After") });
            },
            [this] {
                if (!journalEndsWith("Mirela: After"))
                    return false;
                say("after the cut line the journal holds " + joined(newJournalLines()));
                return true;
            });
        addQuitStep();
    }

    size_t m_journalBefore = 0;
};

// The woman speaks German to a player who has the translation server translate
// every line of another language as it comes.
class TranslatedSpeechSession final : public app_test::StageScenario {
public:
    TranslatedSpeechSession(test::StageWorld& stage, test::TestServerPeer& translator)
        : StageScenario(stage)
        , m_translator(translator)
    {
    }

private:
    void send(const std::u16string& text)
    {
        m_journalBefore = journal().entries().size();
        m_server->sendToWorldSoon({ test::unicodeSpeechPacket(
            fixture::kSceneWomanSerial, kWomanBody, kSay, kSpeechHue, kSpeechFont, "Mirela", text, "DEU") });
    }
    std::vector<std::string> newJournalLines() const { return journalLinesFrom(m_journalBefore); }
    // The program reads the translation server after each window message:
    // the player's pointer moves while the program waits for it.
    void stir() { moveTo(300 + (m_moves++ & 1), 300); }
    // Once the journal's newest line is hers reading `line`: whether that
    // (and the line she said, when it is another) shows over her, and the
    // journal since she said it.
    bool shownOverHer(const std::string& line, const std::string& said)
    {
        const std::vector<std::string> lines = newJournalLines();
        if (!settled(!lines.empty() && lines.back() == "Mirela: " + line)) {
            stir();
            return false;
        }
        const std::vector<std::string> over = textsOver(woman());
        std::string seen = "over her \"" + line + "\" " + (shows(over, line) ? "yes" : "no");
        if (said != line)
            seen += ", \"" + said + "\" " + (shows(over, said) ? "yes" : "no");
        say(seen + "; the journal " + joined(lines));
        return true;
    }

    void addSteps() override
    {
        step("the translation server's connection", nullptr, [this] { return m_translator.accept(10); });
        step(
            "a German line of the woman", [this] { send(u"Guten Tag"); },
            [this] {
                int32_t id = 0;
                std::u16string text;
                if (!test::receiveTranslationRequest(m_translator, id, text, 1))
                    return false;
                say("the translation server is asked for: " + narrowed(text));
                m_translator.sendRaw(test::translationReply(id, u"Good day"));
                return true;
            });
        step("her line translated", nullptr, [this] { return shownOverHer("Good day", "Guten Tag"); });
        step(
            "the translation server gone", [this] { m_translator.closeConnection(); },
            [this] {
                if (translationClient().isRunning()) {
                    stir();
                    return false;
                }
                return true;
            });
        step(
            "her next German line", [this] { send(u"Auf Wiedersehen"); },
            [this] { return shownOverHer("Auf Wiedersehen", "Auf Wiedersehen"); });
        addQuitStep();
    }

    test::TestServerPeer& m_translator;
    size_t m_journalBefore = 0;
    int32_t m_moves = 0;
};

[[noreturn]] void playTranslatedSpeech(const std::string& directory)
{
    test::TestServerPeer translator;
    test::StageWorld stage;
    app_test::StageLog log;
    TranslatedSpeechSession session(stage, translator);
    app_test::playStageScenarioWithTranslator(directory, stage, log, session, translator, true);
}

class HeadlessSpeechWindows : public app_test::HeadlessClientTest {
protected:
    HeadlessSpeechWindows()
        : HeadlessClientTest("600000")
    {
        fixture::writeFrontEndFiles(client.path(), { { kGmNoticeCliloc, "A GM is talking to you." } });
    }
};

TEST_F(HeadlessSpeechWindows, EachLineGoesOverItsSpeakerOrToTheSystemAreaAsItsTypeSays)
{
    EXPECT_EXIT(app_test::playStageSession<SpeechSession>(client.path()), ::testing::ExitedWithCode(0),
        "her line: over her yes, in the system area no; the journal Mirela: Good day\n"
        "her focused line: over her Two\n"
        "the GM: A GM is talking to you. / \\[GM\\]\\[Gm\\]: Are you stuck\\? / \\[GM\\]\\[Gm\\]: Let me look / "
        "\\[GM\\]\\[Gm\\]: Goodbye / A GM is talking to you. / \\[GM\\]\\[Gm\\]: One more thing; notices in the "
        "system area 2\n"
        "after the cut line the journal holds Mirela: After\n");
}

TEST_F(HeadlessSpeechWindows, AnAutomaticTranslationShowsTheAnswerAndALineTheClientCannotSendShowsAsItCame)
{
    EXPECT_EXIT(playTranslatedSpeech(client.path()), ::testing::ExitedWithCode(0),
        "the translation server is asked for: Guten Tag\n"
        "over her \"Good day\" yes, \"Guten Tag\" no; the journal Mirela: Good day\n"
        "over her \"Auf Wiedersehen\" yes; the journal Mirela: Auf Wiedersehen\n");
}

} // namespace
} // namespace speech_windows
