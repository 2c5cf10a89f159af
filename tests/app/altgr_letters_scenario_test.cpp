// Letters typed with AltGr in the running program, against the test server's
// stage, pressed through the platform's key events as an SDL keyboard
// reports them (the right Alt held, the display's text input with the
// key-down): the Polish "ó" (AltGr+O), the Czech "{" (AltGr+B) and the Polish
// "ś" (AltGr+S, with a macro on Alt+S), and "ś" typed with Ctrl+Alt on a
// layout that types with it (Ctrl+Alt+S switches the sound otherwise). Each
// goes into the speech line and is said, and none opens the options, asks for
// the spellbook, runs the macro or switches the sound. The same keys with the
// left Alt, typing nothing, still do all of that and type nothing.

#include "audio/sound_effects.h"
#include "fixtures/font_writers.h"
#include "fixtures/sample_front_end.h"
#include "platform/clock.h"
#include "platform/sdl/sdl_key_map.h"
#include "platform/virtual_keys.h"
#include "support/sdl_chords.h"
#include "support/world_packets.h"
#include "windows/options_gump.h"
#include "windows/speech_entry.h"

#include "headless_client_fixture.h"
#include "stage_scenario.h"

#include <gtest/gtest.h>

#include <string>

// The test programs are built in batches of files that share one unnamed
// namespace: the names are the file's own.
namespace {
namespace altgr_letters {

using app_test::StageLog;
using app_test::StageScenario;
namespace sdl_mod = test::sdl_mod;
namespace vk = platform::vk;

// Long enough after a key for anything it started to show.
constexpr uint32_t kActingMs = 1500;

// The sample set's Unicode font with the Polish letters added (drawn as the
// plain ones): the speech line leaves out a letter its font cannot draw.
std::string fontWithPolishLetters()
{
    fixture::UnicodeFontWriter writer;
    auto add = [&writer](char16_t code, int face) {
        fixture::UnicodeFontWriter::Glyph glyph;
        glyph.yOffset = 6;
        glyph.width = 5;
        glyph.height = 7;
        glyph.rows = fixture::dotFaceRows(face);
        writer.setGlyph(code, glyph);
    };
    for (int code = 33; code <= 126; ++code)
        add(char16_t(code), code);
    add(u'\u00F3', 'o');
    add(u'\u015B', 's');
    return writer.bytes();
}

class AltGrLettersSession final : public StageScenario {
public:
    AltGrLettersSession(test::StageWorld& stage, StageLog& log)
        : StageScenario(stage)
        , m_log(log)
    {
    }

private:
    void press(uint16_t key, uint32_t sdlModifiers, const char* text)
    {
        test::deliverStrokes(window(), test::sdlChord(key, sdlModifiers, text));
        m_pressedAt = platform::clock().tickMs();
    }
    bool acted() const { return platform::clock().tickMs() - m_pressedAt > kActingMs; }

    // What a key did, once it has had its time.
    std::string seen() const
    {
        std::string line = "line \"" + platform::utf16ToUtf8(speechEntry().text()) + "\"";
        line += openOptionsWindow() ? ", options open" : ", no options";
        line += ", " + std::to_string(m_log.count(0x12)) + " spellbook requests";
        line += ", " + std::to_string(m_log.count(0x72)) + " war-mode requests";
        line += soundEffects().isSoundOn() != m_soundWas ? ", sound switched" : ", sound as it was";
        return line;
    }

    void addKeyStep(const char* name, uint16_t key, uint32_t sdlModifiers, const char* text)
    {
        step(
            name, [this, key, sdlModifiers, text] { press(key, sdlModifiers, text); },
            [this, name] {
                if (!acted() || !settled(true))
                    return false;
                say(std::string(name) + ": " + seen());
                return true;
            });
    }

    void addSteps() override
    {
        step("the world", nullptr, [this] {
            m_soundWas = soundEffects().isSoundOn();
            return settled(true);
        });
        addKeyStep("AltGr+O", vk::letter('O'), sdl_mod::kRightAlt, "\xC3\xB3");
        addKeyStep("AltGr+B", vk::letter('B'), sdl_mod::kRightAlt, "{");
        addKeyStep("AltGr+S", vk::letter('S'), sdl_mod::kRightAlt, "\xC5\x9B");
        addKeyStep("Ctrl+Alt+S typing", vk::letter('S'), sdl_mod::kLeftControl | sdl_mod::kLeftAlt, "\xC5\x9B");
        step(
            "Enter", [this] { press(vk::kReturn, 0, nullptr); },
            [this] {
                if (!acted() || m_log.count(0xAD) == 0)
                    return false;
                say("said \"" + platform::utf16ToUtf8(test::spokenText(m_log.last(0xAD))) + "\"");
                return true;
            });
        // The left Alt's chords, with the letter an X display reports for them.
        addKeyStep("left Alt+B", vk::letter('B'), sdl_mod::kLeftAlt, "b");
        addKeyStep("left Alt+S", vk::letter('S'), sdl_mod::kLeftAlt, "s");
        addKeyStep("Ctrl+Alt+S", vk::letter('S'), sdl_mod::kLeftControl | sdl_mod::kLeftAlt, nullptr);
        addKeyStep("left Alt+O", vk::letter('O'), sdl_mod::kLeftAlt, "o");
        addQuitStep();
    }

    StageLog& m_log;
    uint32_t m_pressedAt = 0;
    bool m_soundWas = false;
};

class HeadlessAltGrLetters : public app_test::HeadlessClientTest {
protected:
    HeadlessAltGrLetters()
        : HeadlessClientTest("600000")
    {
        client.write("vo.cfg", "MouseThread=off\nUnicodeSpeech=on\n");
        client.write("macros.txt", "S 0 1 0\r\nWar/Peace\r\n########\r\n");
        for (const char* name : { "unifont.mul", "unifont1.mul", "unifont2.mul" })
            client.write(name, fontWithPolishLetters());
    }
};

TEST_F(HeadlessAltGrLetters, AreTypedAndRunNoCommandOrMacroWhileTheLeftAltsChordsDo)
{
    EXPECT_EXIT(app_test::playStageSession<AltGrLettersSession>(client.path()), ::testing::ExitedWithCode(0),
        "AltGr\\+O: line \"\xC3\xB3\", no options, 0 spellbook requests, 0 war-mode requests, sound as it was\n"
        "AltGr\\+B: line \"\xC3\xB3\\{\", no options, 0 spellbook requests, 0 war-mode requests, sound as it was\n"
        "AltGr\\+S: line \"\xC3\xB3\\{\xC5\x9B\", no options, 0 spellbook requests, 0 war-mode requests, sound as it "
        "was\n"
        "Ctrl\\+Alt\\+S typing: line \"\xC3\xB3\\{\xC5\x9B\xC5\x9B\", no options, 0 spellbook requests, 0 war-mode "
        "requests, sound as it was\n"
        "said \"\xC3\xB3\\{\xC5\x9B\xC5\x9B\"\n"
        "left Alt\\+B: line \"\", no options, 1 spellbook requests, 0 war-mode requests, sound as it was\n"
        "left Alt\\+S: line \"\", no options, 1 spellbook requests, 1 war-mode requests, sound as it was\n"
        "Ctrl\\+Alt\\+S: line \"\", no options, 1 spellbook requests, 1 war-mode requests, sound switched\n"
        "left Alt\\+O: line \"\", options open, 1 spellbook requests, 1 war-mode requests, sound switched\n$");
}

} // namespace altgr_letters
} // namespace
