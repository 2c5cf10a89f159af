#include "app/sound_startup.h"

#include "app/game_tick.h"
#include "app/main_loop.h"
#include "app/main_window.h"
#include "app/startup_cleanups.h"
#include "app/world_audio.h"
#include "audio/music_player.h"
#include "audio/sound_effects.h"
#include "audio/video_playback.h"
#include "data/settings_readers.h"
#include "data/settings_registry.h"
#include "data/settings_services.h"
#include "platform/audio_device.h"
#include "platform/midi_player.h"
#include "platform/window.h"
#include "windows/video_gump.h"

#include <memory>
#include <optional>
#include <utility>

namespace {

struct SoundRuntime {
    std::unique_ptr<platform::AudioDevice> device;
    std::unique_ptr<platform::MidiPlayer> midi;
};

SoundRuntime& runtime()
{
    static SoundRuntime state;
    return state;
}

// The Sound, Music, SoundVol and MusicVol settings as the options, the world
// entry and the desktop file apply them: on the eight channels and the music.
class ChannelSoundSettings final : public SoundSettingsService {
public:
    void toggleSound(bool on) override { soundEffects().toggleSound(on); }
    void toggleMusic(bool on) override { musicSystem().toggleMusic(on); }
    void setSoundVolume(uint8_t volume) override { soundEffects().setSoundVolume(volume); }
    void setMusicVolume(uint8_t volume) override { musicSystem().setMusicVolume(volume); }
};

// The rows the sound and the music follow.
struct SoundRows {
    bool sound = false;
    bool music = false;
    int32_t soundVolume = 0;
    int32_t musicVolume = 0;
};

SoundRows soundRowsNow()
{
    const SettingsRegistry& registry = settings();
    return { registry.getBoolSetting(u"Sound") != 0, registry.getBoolSetting(u"Music") != 0,
        registry.getIntSetting(u"SoundVol"), registry.getIntSetting(u"MusicVol") };
}

// A settings file read while the program runs (one the server stores)
// changes the rows alone: the sound and the music follow a row that changed
// since it was last seen and that they do not show yet (the options window
// and the world entry have told them already). A row left as it was leaves
// them: the menu's toggles change the sound and the music, not the rows.
void followSoundRows(std::optional<SoundRows>& seen)
{
    const SoundRows now = soundRowsNow();
    if (seen) {
        SoundSettingsService& sound = soundSettings();
        if (now.sound != seen->sound && now.sound != soundEffects().isSoundOn())
            sound.toggleSound(now.sound);
        if (now.music != seen->music && now.music != musicSystem().isMusicOn())
            sound.toggleMusic(now.music);
        if (now.soundVolume != seen->soundVolume && now.soundVolume != soundEffects().masterVolume())
            sound.setSoundVolume(uint8_t(now.soundVolume));
        if (now.musicVolume != seen->musicVolume && now.musicVolume != musicSystem().musicVolume())
            sound.setMusicVolume(uint8_t(now.musicVolume));
    }
    seen = now;
}

} // namespace

void initSoundLayer()
{
    installWorldAudio();
    static ChannelSoundSettings soundSettingsService;
    installSoundSettings(&soundSettingsService);
    soundEffects().initSoundDefaults();
    // Once for the whole process: a program run again in one process, as the
    // tests do, finds it listening.
    static SettingsCopy followed { [seen = std::optional<SoundRows>()]() mutable { followSoundRows(seen); } };
    // Registered in this order so that music stops before the channels and
    // the device it streams into go.
    registerCleanup("shutdownSound", [] {
        // A film still open plays its sound on the device.
        closeVideo();
        soundEffects().shutdownSound();
        runtime().device.reset();
    });
    registerCleanup("shutdownMusic", [] {
        musicSystem().shutdownMusic();
        runtime().midi.reset();
    });
}

void startSoundAndMusic(platform::Window& window)
{
    SoundRuntime& state = runtime();
    state.device = platform::createAudioDevice();
    soundEffects().initDirectSound(state.device.get());
    state.midi = platform::createMidiPlayer(*state.device, platform::defaultSoundFontPath());
    postMusicNoticesTo(window);
    musicSystem().initMusic(state.device.get(), state.midi.get());
}

void postMusicNoticesTo(platform::Window& window)
{
    musicSystem().setNotifyPoster(
        [&window](uint32_t code) { window.postMessage({ platform::MessageKind::MusicNotify, code, 0, 0, 0 }); });
}

void wireMusicNotices(WindowServices& services)
{
    services.musicNotify = [](uint32_t code) { onMusicNotify(code); };
}

void wireSoundSteps(MainLoop& loop, GameTick& tick)
{
    loop.setStep(LoopStep::UpdateSound, [] { soundEffects().updateSound(); });
    tick.setStep(TickStep::MusicStep, [] { updateMusic(); });
    tick.setStep(TickStep::UpdateSound, [] { soundEffects().updateSound(); });
}

bool runSoundCommand(uint16_t id)
{
    if (id == command::kToggleMusic) {
        toggleMusic(!musicSystem().isMusicOn());
        return true;
    }
    if (id == command::kToggleSound) {
        soundEffects().toggleSound(!soundEffects().isSoundOn());
        return true;
    }
    return false;
}

void wireVideoWindow(GameTick& tick, std::function<void()> redrawScreen)
{
    installVideoWindowServices(&gumpVideoWindowServices());
    // A film keeps its own pace between game frames: while one is open every
    // pass whose frame gate stayed shut redraws the whole screen, which runs
    // the video window's draw.
    tick.setStep(TickStep::VideoRedraw, [redraw = std::move(redrawScreen)] {
        if (isVideoOpen() && redraw)
            redraw();
    });
}

void stopSoundAndVideoOutput(GameTick& tick)
{
    tick.setStep(TickStep::MusicStep, nullptr);
    tick.setStep(TickStep::UpdateSound, nullptr);
    tick.setStep(TickStep::VideoRedraw, nullptr);
    musicSystem().setNotifyPoster(nullptr);
    // A video window still open is destroyed with the desktop, in bulk: it
    // neither restarts music nor moves on to its next step.
    closeVideo();
}
