// Every volume and switch of the sound, changed while something plays, met
// as a player meets it: the real program runs headless against the test
// server's stage and enters the world, where a MIDI piece plays; the server
// then plays a digital piece and a long sound effect at the player's feet,
// and the player walks. Each row of the table changes one setting the way
// the program offers it (the options window's slider or check box and
// Apply, or the window menu's switch) while its thing plays, and what the
// program then mixes for the speakers is heard: the thing follows at once.
// The table's settings are the registry's rows that act on the sound,
// walked by the second test.

#include "app/main_window.h"
#include "audio/sound_effects.h"
#include "data/settings_registry.h"
#include "data/settings_services.h"
#include "fixtures/facet_writer.h"
#include "fixtures/language_files.h"
#include "fixtures/midi_writer.h"
#include "fixtures/mpeg_layer1_writer.h"
#include "fixtures/server_packet.h"
#include "platform/clock.h"
#include "platform/headless/null_audio_device.h"
#include "platform/virtual_keys.h"
#include "support/stage_cue.h"
#include "support/test_shard_server.h"
#include "support/window_input.h"
#include "support/world_packets.h"
#include "windows/option_items.h"
#include "windows/options_gump.h"

#include "headless_client_fixture.h"
#include "stage_scenario.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace sound_while_playing {
namespace {

using platform::MessageKind;

// The digital piece's music id (a server needs the music feature for it;
// the MIDI piece is the one the stage plays in the world).
constexpr uint16_t kDigitalMusic = 7;
constexpr uint16_t kFeatureWordWithMusic = 0x8008;
// The long sound the server plays at the player's feet, and the footsteps.
constexpr int32_t kLongSound = 600;
constexpr int32_t kFootstepSoundA = 299;
constexpr int32_t kFootstepSoundB = 300;
// Client milliseconds: what a change takes to reach the mix (a fade out its
// two seconds), and how long a level is heard (the steady tones, and a
// round of the digital piece's changing loudness).
constexpr uint32_t kChangeMs = 300;
constexpr uint32_t kFadeMs = 2600;
constexpr uint32_t kListenMs = 280;
constexpr uint32_t kDigitalListenMs = 560;
// Levels in dB of full scale.
constexpr double kSilent = -60;
constexpr double kHeard = -50;
// The options window's Close and Apply buttons.
constexpr int32_t kCloseX = 164;
constexpr int32_t kApplyX = 258;

enum class Playing : uint8_t { MidiPiece, DigitalPiece, Effect, Steps };
enum class Change : uint8_t { SliderDown, SliderUp, CheckBox, MenuSwitch };
// What the thing then sounds like: silent, as loud as when it began, or
// quieter by the row's decibels; or the steps then make no footsteps.
enum class Heard : uint8_t { Silent, AsBefore, Quieter, NoFootsteps };

struct WhilePlayingRow {
    const char* setting;
    Change change;
    Playing playing;
    Heard heard;
    double quieterDb = 0;
};

const char* playingName(Playing playing)
{
    switch (playing) {
    case Playing::MidiPiece:
        return "the MIDI piece";
    case Playing::DigitalPiece:
        return "the digital piece";
    case Playing::Effect:
        return "the sound effect";
    case Playing::Steps:
        return "the steps";
    }
    return "";
}

std::string changeName(const WhilePlayingRow& row)
{
    const char* turned = row.heard == Heard::AsBefore ? "switched on" : "switched off";
    switch (row.change) {
    case Change::SliderDown:
        return "lowered in the options window";
    case Change::SliderUp:
        return "raised in the options window";
    case Change::CheckBox:
        return std::string(turned) + " in the options window";
    case Change::MenuSwitch:
        return std::string(turned) + " by the menu";
    }
    return "";
}

// The row as its verdict names it.
std::string rowName(const WhilePlayingRow& row)
{
    return std::string(row.setting) + " " + changeName(row) + " while " + playingName(row.playing)
        + (row.playing == Playing::Steps ? " go on" : " plays");
}

// In the order they are played. The music volume's base volumes are -10 at
// 255 and -2500 at 0 hundredths of a decibel; the sound effect at the
// player's feet plays at 0, and at -2500 under a master volume of 0.
const WhilePlayingRow kRows[] = {
    { "MusicVol", Change::SliderDown, Playing::MidiPiece, Heard::Silent },
    { "MusicVol", Change::SliderUp, Playing::MidiPiece, Heard::AsBefore },
    { "Music", Change::CheckBox, Playing::MidiPiece, Heard::Silent },
    { "MusicVol", Change::SliderDown, Playing::DigitalPiece, Heard::Quieter, 24.9 },
    { "MusicVol", Change::SliderUp, Playing::DigitalPiece, Heard::AsBefore },
    { "Music", Change::MenuSwitch, Playing::DigitalPiece, Heard::Silent },
    { "SoundVol", Change::SliderDown, Playing::Effect, Heard::Quieter, 25 },
    { "SoundVol", Change::SliderUp, Playing::Effect, Heard::AsBefore },
    { "Sound", Change::CheckBox, Playing::Effect, Heard::Silent },
    { "Sound", Change::CheckBox, Playing::Effect, Heard::AsBefore },
    { "Sound", Change::MenuSwitch, Playing::Effect, Heard::Silent },
    { "Sound", Change::MenuSwitch, Playing::Effect, Heard::AsBefore },
    { "Footsteps", Change::MenuSwitch, Playing::Steps, Heard::NoFootsteps },
};

// The settings a program run keeps whatever the options say until it starts
// again, and the one that only decides whether war mode asks for a piece.
const char* const kNotWhilePlaying[] = { "Sound8Bit", "ReverseSpeakers", "CombatMusic" };

double levelDb(const std::vector<int16_t>& samples)
{
    if (samples.empty())
        return -200;
    double sum = 0;
    for (int16_t sample : samples)
        sum += double(sample) * sample;
    const double rms = std::sqrt(sum / double(samples.size()));
    return rms > 0 ? 20 * std::log10(rms / 32768) : -200;
}

std::string decibels(double level) { return std::to_string(int(std::lround(level))) + " dB"; }

class WhilePlayingSession final : public app_test::StageScenario {
public:
    WhilePlayingSession(test::StageWorld& stage, app_test::StageLog&)
        : StageScenario(stage)
    {
    }

private:
    platform::NullAudioDevice& device() { return static_cast<platform::NullAudioDevice&>(*soundEffects().device()); }

    // Listening: what was mixed since the last call is dropped, and what is
    // mixed over the next while is heard.
    void listenStep(const char* name, Playing playing, std::function<void(double)> heard)
    {
        const uint32_t ms = playing == Playing::DigitalPiece ? kDigitalListenMs : kListenMs;
        step(
            name,
            [this] {
                device().setCapture(true);
                device().takeCaptured();
                m_from = platform::clock().tickMs();
            },
            [this, heard, ms] {
                if (platform::clock().tickMs() - m_from < ms)
                    return false;
                heard(levelDb(device().takeCaptured()));
                return true;
            });
    }
    void waitStep(const char* name, uint32_t ms, std::function<void()> act = nullptr)
    {
        step(
            name,
            [this, act] {
                m_from = platform::clock().tickMs();
                if (act)
                    act();
            },
            [this, ms] { return platform::clock().tickMs() - m_from >= ms; });
    }
    // Listens until the thing is heard (a MIDI piece's instruments load
    // first).
    void untilHeardStep(const char* name, std::function<void()> act)
    {
        step(
            name,
            [this, act] {
                device().setCapture(true);
                device().takeCaptured();
                m_from = platform::clock().tickMs();
                act();
            },
            [this] {
                if (platform::clock().tickMs() - m_from < kListenMs)
                    return false;
                m_from = platform::clock().tickMs();
                return levelDb(device().takeCaptured()) > kHeard;
            });
    }

    void openOptions()
    {
        step(
            "the options window", [this] { post({ MessageKind::Command, command::kOptions, 0, 0, 0 }); },
            [this] { return settled(openOptionsWindow() != nullptr); });
    }
    void closeOptions()
    {
        waitStep("the options window's Close", 2 * test::kClickPressMs, [this] { clickWindow(kCloseX + 5, OptionsGump::kButtonY + 5); });
        step("the options window closed", nullptr, [this] { return settled(openOptionsWindow() == nullptr); });
    }
    void clickWindow(int32_t x, int32_t y)
    {
        if (OptionsGump* window = openOptionsWindow()) {
            window->localToScreen(x, y);
            click(x, y);
        }
    }
    // The options row of the setting, pressed at its slider's end or its box.
    void pressRow(const char* setting, Change change)
    {
        OptionsGump* window = openOptionsWindow();
        if (!window)
            return;
        int32_t top = OptionsGump::kRowsTop;
        for (OptionItem* row : window->tabRows()) {
            if (row->key().equals(WString(setting))) {
                if (change == Change::CheckBox)
                    clickWindow(OptionItem::kControlX + 3, top + 3);
                else
                    clickWindow(
                        change == Change::SliderUp ? OptionItem::kControlX + 300 : OptionItem::kControlX - 20,
                        top + row->height() - 5);
                return;
            }
            top += row->height();
        }
    }
    void changeSteps(const WhilePlayingRow& row)
    {
        if (row.change == Change::MenuSwitch) {
            const uint16_t id = std::string_view(row.setting) == "Music" ? command::kToggleMusic
                : std::string_view(row.setting) == "Sound"                 ? command::kToggleSound
                                                                           : command::kToggleFootsteps;
            step("the menu's switch", [this, id] { post({ MessageKind::Command, id, 0, 0, 0 }); }, [] { return true; });
            return;
        }
        waitStep("the row pressed", 2 * test::kClickPressMs, [this, row] { pressRow(row.setting, row.change); });
        waitStep("Apply", 2 * test::kClickPressMs, [this] { clickWindow(kApplyX + 5, OptionsGump::kButtonY + 5); });
    }

    void rowSteps(const WhilePlayingRow& row)
    {
        const std::string name = rowName(row);
        if (row.playing == Playing::Steps) {
            footstepSteps("steps east with footsteps", platform::vk::kRight, m_footstepsBefore);
            changeSteps(row);
            footstepSteps("steps west after the change", platform::vk::kLeft, m_footstepsAfter);
            step("the verdict", nullptr, [this, name] {
                say(name + ": " + (m_footstepsBefore && !m_footstepsAfter ? "follows" : "does not follow"));
                return true;
            });
            return;
        }
        changeSteps(row);
        const bool fades = row.heard == Heard::Silent && row.playing == Playing::DigitalPiece;
        waitStep("the change reaching the mix", fades ? kFadeMs : kChangeMs);
        listenStep("after the change", row.playing, [this, row, name](double level) {
            bool follows = false;
            std::string expected;
            switch (row.heard) {
            case Heard::Silent:
                follows = level < kSilent;
                expected = "silence";
                break;
            case Heard::AsBefore:
                follows = std::abs(level - m_before) < 2;
                expected = decibels(m_before);
                break;
            case Heard::Quieter:
                follows = std::abs(level - (m_before - row.quieterDb)) < 2;
                expected = decibels(m_before - row.quieterDb);
                break;
            case Heard::NoFootsteps:
                break;
            }
            say(name + ": " + (follows ? "follows" : "heard " + decibels(level) + " where " + expected + " was due"));
        });
    }

    // Two presses of an arrow key (the first may only turn the player); the
    // channels are watched for a footstep all the while.
    void footstepSteps(const char* name, uint16_t direction, bool& heard)
    {
        for (int press = 0; press < 2; ++press) {
            step(
                name,
                [this, direction, press, &heard] {
                    heard = heard && press > 0;
                    m_moves = m_stage.counts().stepsTaken + m_stage.counts().turns;
                    test::pressKey(window(), direction);
                },
                [this, &heard] {
                    for (int index = 0; index < kSoundChannelCount; ++index) {
                        const SoundChannel* channel = soundEffects().channel(index);
                        heard = heard
                            || (channel && (channel->soundId == kFootstepSoundA || channel->soundId == kFootstepSoundB));
                    }
                    return settled(m_stage.counts().stepsTaken + m_stage.counts().turns > m_moves);
                });
        }
    }

    void addSteps() override
    {
        std::optional<Playing> playing;
        for (const WhilePlayingRow& row : kRows) {
            // Each thing starts with the options window closed: the player
            // speaks and walks.
            if (row.playing != playing) {
                if (m_optionsOpen)
                    closeOptions();
                m_optionsOpen = false;
                startSteps(row.playing);
                playing = row.playing;
            }
            if (row.change != Change::MenuSwitch && !m_optionsOpen) {
                openOptions();
                m_optionsOpen = true;
            }
            rowSteps(row);
        }
        if (m_optionsOpen)
            closeOptions();
        addQuitStep();
    }

    // What starts each thing: the stage's piece in the world (heard once
    // its instruments are in); the music switched on again and the server's
    // digital piece; the server's long sound; nothing for the steps.
    void startSteps(Playing playing)
    {
        switch (playing) {
        case Playing::MidiPiece:
            untilHeardStep("the stage's MIDI piece", [] { });
            break;
        case Playing::DigitalPiece:
            // The music switched on again where the MIDI rows left it off.
            openOptions();
            changeSteps({ "Music", Change::CheckBox, playing, Heard::AsBefore });
            closeOptions();
            untilHeardStep("the digital piece", [this] { type("tune\r"); });
            // Its fade in.
            waitStep("the digital piece faded in", kFadeMs);
            break;
        case Playing::Effect:
            // The music switched off where the menu left its row on, so
            // that the window's Apply keeps it off.
            openOptions();
            changeSteps({ "Music", Change::CheckBox, playing, Heard::AsBefore });
            closeOptions();
            untilHeardStep("the long sound", [this] { type("ring\r"); });
            break;
        case Playing::Steps:
            return;
        }
        listenStep("the level it plays at", playing, [this](double level) { m_before = level; });
    }

    uint32_t m_from = 0;
    double m_before = 0;
    bool m_optionsOpen = false;
    bool m_footstepsBefore = false;
    bool m_footstepsAfter = false;
    uint32_t m_moves = 0;
};

// A tone of `seconds` at 440 Hz and half of full scale, as a sound record
// (its 40-byte header, then 16-bit samples at the channels' rate).
std::string toneRecord(double seconds)
{
    constexpr double kRate = 22048;
    std::string record(kSoundRecordHeaderBytes, '\0');
    const size_t samples = size_t(seconds * kRate);
    for (size_t i = 0; i < samples; ++i) {
        const auto sample = int16_t(std::lround(16384 * std::sin(2 * M_PI * 440 * double(i) / kRate)));
        record += char(uint16_t(sample) & 0xFF);
        record += char(uint16_t(sample) >> 8);
    }
    return record;
}

class HeadlessWhilePlaying : public app_test::HeadlessClientTest {
protected:
    HeadlessWhilePlaying()
        : HeadlessClientTest("600000")
    {
        // The options window's one tab holds the rows the table changes.
        std::vector<std::u16string> texts { u"Some changes take effect when the game starts again.", u"##", u"#TAB0",
            u"Sound", u"What is heard." };
        for (const char16_t* slider : { u"MusicVol", u"SoundVol" }) {
            texts.push_back(slider);
            texts.push_back(std::u16string(u"#SLIDER[0-255]%") + slider);
        }
        for (const char16_t* box : { u"Music", u"Sound", u"Footsteps" }) {
            texts.push_back(box);
            texts.push_back(std::u16string(u"#CHECKBOX%") + box);
        }
        client.write(
            "options.enu", fixture::StringFileWriter("enu", 2, "options", int32_t(texts.size())).texts(texts).image());
        // The digital piece: a steady layer I stream, repeated.
        client.write("MUSIC/DIGITAL/CONFIG.TXT", std::to_string(kDigitalMusic) + " tune,loop\n");
        client.write("MUSIC/DIGITAL/tune.mp3", test::writeLayer1Stream(44100, 2, 400, false));
        // The stage's piece in the world: an organ chord struck every
        // quarter for ten minutes (a synthesizer ends the notes it plays
        // at no volume).
        std::vector<fixture::MidiNote> chord;
        for (uint32_t quarter = 0; quarter < 1200; ++quarter)
            for (uint8_t key : { 60, 64, 67 })
                chord.push_back({ 480 * quarter, 480, key, 100 });
        client.write("music/tavern01.mid", fixture::midiFile(chord, 480, 500000, 19));
        client.addIndexedRecord("soundidx.mul", "sound.mul", kLongSound, toneRecord(30));
        client.addIndexedRecord("soundidx.mul", "sound.mul", kFootstepSoundA, toneRecord(0.2));
        client.addIndexedRecord("soundidx.mul", "sound.mul", kFootstepSoundB, toneRecord(0.2));
    }
};

[[noreturn]] void playWhilePlaying(const std::string& directory)
{
    std::vector<std::unique_ptr<test::StagePart>> parts = test::stageParts();
    parts.push_back(std::make_unique<test::StageCue>(std::u16string(u"tune"), [](test::StageWorld&) {
        return std::vector<test::WirePacket> { test::musicPacket(0x1000 | kDigitalMusic) };
    }));
    parts.push_back(std::make_unique<test::StageCue>(std::u16string(u"ring"), [](test::StageWorld&) {
        return std::vector<test::WirePacket> { test::soundPacket(
            1, kLongSound, uint16_t(fixture::kSampleCentreX), uint16_t(fixture::kSampleCentreY), 0) };
    }));
    test::StageWorld stage(std::move(parts));
    app_test::StageLog log;
    WhilePlayingSession session(stage, log);
    test::TestShardConfig config = test::stageShardConfig();
    // The server's music feature: digital music for every id.
    config.worldPackets.push_back(
        fixture::ServerPacket(0xB9, fixture::ServerPacket::Length::Fixed).u16(kFeatureWordWithMusic).bytes());
    app_test::playStageScenario(directory, stage, log, session, config);
}

std::string expectedVerdicts()
{
    std::string lines;
    for (const WhilePlayingRow& row : kRows)
        lines += rowName(row) + ": follows\n";
    return lines + "$";
}

TEST_F(HeadlessWhilePlaying, EverySoundSettingReachesWhatPlaysAtOnce)
{
    EXPECT_EXIT(playWhilePlaying(client.path()), ::testing::ExitedWithCode(0), expectedVerdicts());
}

// A recording of what changing a setting does to the sound.
struct RecordedSound final : SoundSettingsService {
    void toggleSound(bool) override { ++calls; }
    void toggleMusic(bool) override { ++calls; }
    void setSoundVolume(uint8_t) override { ++calls; }
    void setMusicVolume(uint8_t) override { ++calls; }
    int calls = 0;
};

bool namesTheSound(std::string_view name)
{
    for (const char* word : { "Sound", "Music", "Footstep", "Speaker" })
        if (name.find(word) != std::string_view::npos)
            return true;
    return false;
}

// Every row of the settings registry that acts on the sound when it changes,
// or that names the sound, is a row of the table above or one that cannot
// change what plays: a restart row holds its value for the run.
TEST(WhilePlayingTable, EverySettingOfTheSoundHasItsRow)
{
    RecordedSound recorded;
    SoundSettingsService* before = installSoundSettings(&recorded);
    SettingsRegistry registry;
    std::set<std::string> picked;
    auto pick = [&](const char* name, const std::function<void()>& change) {
        const int calls = recorded.calls;
        change();
        if (recorded.calls != calls || namesTheSound(name))
            picked.insert(name);
    };
    auto wide = [](const char* name) { return WString(name); };
    for (const BoolSettingRow& row : std::vector<BoolSettingRow>(registry.boolRows()))
        pick(row.name, [&] { registry.setBoolSetting(wide(row.name), row.value ? 0 : 1); });
    for (const NumberSettingRow& row : std::vector<NumberSettingRow>(registry.integerRows()))
        pick(row.name, [&] { registry.setIntSetting(wide(row.name), row.value ^ 1); });
    for (const NumberSettingRow& row : std::vector<NumberSettingRow>(registry.fontRows()))
        pick(row.name, [&] { registry.setFontSetting(wide(row.name), row.value ^ 1); });
    for (const ColourSettingRow& row : std::vector<ColourSettingRow>(registry.colourRows()))
        pick(row.name, [&] { registry.setColourSetting(wide(row.name), row.value ^ 1); });
    for (const StringSettingRow& row : std::vector<StringSettingRow>(registry.stringRows()))
        pick(row.name, [&] { registry.setStringSetting(wide(row.name), wide("x")); });
    for (const RestartSettingRow& row : std::vector<RestartSettingRow>(registry.restartRows())) {
        pick(row.name, [&] { registry.setBoolSetting(wide((std::string(row.name) + "$").c_str()), row.value ? 0 : 1); });
        EXPECT_EQ(registry.restartRow(row.name)->value, row.value) << row.name << " holds for the run";
    }
    installSoundSettings(before);

    std::set<std::string> covered;
    for (const WhilePlayingRow& row : kRows)
        covered.insert(row.setting);
    for (const char* name : kNotWhilePlaying)
        covered.insert(name);
    EXPECT_EQ(picked, covered);
}

} // namespace
} // namespace sound_while_playing
