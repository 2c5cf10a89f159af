/*
 * Chooses and plays the background music: playMusic first offers an id to the digital music
 * manager and otherwise opens that id's MIDI file, and it ignores a request that is not forced
 * while a piece started under kGuardMs ago still sounds. Server and combat requests sit on
 * m_stack, and applyStack plays whatever is on top. maintainMusicStack, driven by updateMusic,
 * drops finished one-shots and adds or removes combat music by war mode. A MIDI piece's completion
 * returns through the poster to onMusicNotify, which plays the next rotation id. The free
 * functions at the end all forward to one static instance.
 */
#include "audio/music_player.h"

#include "audio/audio_services.h"
#include "audio/digital_music_manager.h"
#include "audio/sound_effects.h"
#include "core/exit_started.h"
#include "core/process_random.h"
#include "data/client_file_path.h"
#include "data/settings_registry.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/midi_player.h"

#include <algorithm>
#include <optional>
#include <string>

namespace {

// The force flag handed to playMusic when the top request changes, by the
// kind that applied before (rows) and the new top's kind (columns).
constexpr int32_t kForceTable[3][3] = {
    { 0, 1, 1 },
    { 1, 0, 1 },
    { 1, 1, 1 },
};

// "music\" and the name under the client directory, else under the install
// directory; empty when neither holds the file.
std::string buildMidiPath(const char* name)
{
    const std::string relative = std::string("music\\") + name;
    // The client path is tried before the install path, so a client copy of a piece wins over the
    // installed one.
    for (const std::string& candidate : { clientFilePath(relative), installFilePath(relative) }) {
        std::optional<std::string> real = platform::resolvePath(candidate);
        if (real && platform::fileExists(*real))
            return *real;
    }
    return std::string();
}

bool inFacet3CombatArea(int16_t x, int16_t y)
{
    // Two rectangles, each half-open on its upper bounds.
    return (x >= 0 && x < 280 && y >= 0 && y < 712) || (x >= 263 && x < 460 && y >= 623 && y < 1176);
}

} // namespace

void MusicSystem::initMusic(platform::AudioDevice* device, platform::MidiPlayer* midi)
{
    // The stored setting is truncated to 8 bits.
    m_volume = uint8_t(settings().getIntSetting(u"MusicVol"));
    m_musicOn = settings().getBoolSetting(u"Music") != 0;
    m_currentId = kNoMusic;
    m_rotationId = 0;
    m_lastStart = 0;
    // -1 marks no saved volume, so shutdownMusic then leaves the MIDI volume as it is.
    m_savedMidiVolume = -1;
    m_firstStartDone = false;
    m_midi = midi;
    // Seeds the generator that nextRandom draws on when maintainMusicStack picks a combat piece.
    seedRandom(platform::clock().unixSeconds());
    if (m_midi && m_midi->supportsVolume())
        m_savedMidiVolume = m_midi->volume();
    if (device)
        createDigitalMusicManager(*device);
    if (m_musicOn)
        playMusic(0, 1, 0);
}

void MusicSystem::shutdownMusic()
{
    destroyDigitalMusicManager();
    closeMidi();
    if (m_midi && m_midi->supportsVolume() && m_savedMidiVolume >= 0)
        m_midi->setVolume(uint32_t(m_savedMidiVolume));
    m_midi = nullptr;
}

void MusicSystem::closeMidi()
{
    if (m_midi && m_midi->isOpen()) {
        // Marks every piece started so far as closed by the music, so the completion callback of
        // the piece being closed posts kMusicPieceClosed rather than kMusicPieceEnded.
        m_closedPiece = m_pieceCount;
        m_midi->close();
    }
}

void MusicSystem::applyVolume()
{
    const uint32_t volume = m_volume;
    if (m_midi && m_midi->supportsVolume())
        m_midi->setVolume(volume * 0x01000100u);
    if (DigitalMusicManager* manager = getDigitalMusicManager())
        manager->setVolume(uint8_t(volume));
}

bool MusicSystem::isMusicSounding()
{
    DigitalMusicManager* manager = getDigitalMusicManager();
    if (manager && manager->isPlaying())
        return true;
    return m_midi && m_midi->isOpen() && m_midi->isPlaying();
}

int32_t MusicSystem::playMusic(uint16_t id, int32_t, int32_t force)
{
    if (isExitStarted())
        return 0;
    const uint32_t now = platform::clock().tickMs();
    // Unsigned subtraction keeps the age right across a wrap of the tick counter. A request that
    // is not forced is dropped inside the guard window, yet it still reports success.
    if (!force && now - m_lastStart < kGuardMs && isMusicSounding())
        return 1;
    // Ids from 67 up are rejected, except kNoMusic, which passes through as a stop.
    if (id >= kMusicIdLimit && id != kNoMusic)
        return 0;
    // With music off, callers are told it succeeded although nothing plays, and the piece already
    // current is not restarted.
    if (!m_musicOn || id == m_currentId)
        return 1;
    // Each return after this point releases the busy state first.
    acquireSoundBusy();
    DigitalMusicManager* manager = getDigitalMusicManager();
    if (manager)
        manager->fadeOutAll();
    closeMidi();
    // Cleared before starting, so a failed start leaves no current id.
    m_currentId = kNoMusic;
    if (id == kNoMusic) {
        releaseSoundBusy();
        return 1;
    }
    int32_t result = 0;
    if (manager && manager->play(id)) {
        // A digital start rereads the saved volume setting, which replaces any volume set only
        // through setMusicVolume.
        m_volume = uint8_t(settings().getIntSetting(u"MusicVol"));
        applyVolume();
        result = 1;
    } else {
        // Id 0 from the rotation or from start-up becomes a random MIDI piece 0..8, e.g.
        // unixSeconds 1000 gives 1000 % 9 = 1. The id chosen is the one recorded as current.
        if (id == 0 && !topIsOneShot())
            id = uint16_t(platform::clock().unixSeconds() % 9);
        // midiFileName is null for ids 57 and up, and openAndPlayMidi then returns 0.
        result = openAndPlayMidi(midiFileName(id));
    }
    releaseSoundBusy();
    if (result == 0)
        return 0;
    // The volume is applied once more after the first successful start.
    if (!m_firstStartDone) {
        applyVolume();
        m_firstStartDone = true;
    }
    m_currentId = id;
    m_lastStart = now;
    return result;
}

int32_t MusicSystem::openAndPlayMidi(const char* name)
{
    // Reports success when music is off, so playMusic records the id as current.
    if (!m_musicOn)
        return 1;
    if (!name || !m_midi)
        return 0;
    const std::string path = buildMidiPath(name);
    if (path.empty() || !m_midi->open(path))
        return 0;
    // Each piece gets a number. The callback compares it with m_closedPiece when it fires, not at
    // start: if closeMidi ran after piece 3 opened, piece 3 reports closed, while piece 4's
    // natural end reports ended.
    const uint32_t piece = ++m_pieceCount;
    const bool started = m_midi->play(
        [this, piece] { postNotify(piece <= m_closedPiece ? kMusicPieceClosed : kMusicPieceEnded); });
    if (!started) {
        m_midi->close();
        return 0;
    }
    return 1;
}

void MusicSystem::setNotifyPoster(std::function<void(uint32_t)> poster)
{
    std::lock_guard<std::mutex> guard(m_posterLock);
    m_notifyPoster = std::move(poster);
}

void MusicSystem::postNotify(uint32_t code)
{
    // The lock keeps setNotifyPoster from replacing the poster while a callback thread is calling
    // it.
    std::lock_guard<std::mutex> guard(m_posterLock);
    if (m_notifyPoster)
        m_notifyPoster(code);
}

void MusicSystem::stopMusic()
{
    if (DigitalMusicManager* manager = getDigitalMusicManager())
        manager->fadeOutAll();
    closeMidi();
    m_currentId = kNoMusic;
}

void MusicSystem::toggleMusic(bool on)
{
    m_musicOn = on;
    // Turning music on starts nothing; the next playMusic or notice starts it.
    if (on)
        return;
    closeMidi();
    if (DigitalMusicManager* manager = getDigitalMusicManager())
        manager->fadeOutAll();
}

void MusicSystem::setMusicVolume(uint8_t volume)
{
    m_volume = volume;
    applyVolume();
}

void MusicSystem::removeFirst(MusicRequestKind kind)
{
    auto found = std::find_if(m_stack.begin(), m_stack.end(), [kind](const MusicRequest& r) { return r.kind == kind; });
    if (found != m_stack.end())
        m_stack.erase(found);
}

void MusicSystem::applyStack()
{
    // An empty stack resets what was applied and silences the music.
    if (m_stack.empty()) {
        m_appliedKind = MusicRequestKind::Base;
        m_appliedId = kNoMusic;
        stopMusic();
        return;
    }
    const MusicRequest top = m_stack.back();
    // An unchanged id on top plays nothing and only updates the applied kind. Force is 0 only when
    // Base follows Base or Combat follows Combat, e.g. Base to Combat forces past the guard.
    if (top.id != m_appliedId) {
        if (top.id == kNoMusic)
            stopMusic();
        else
            playMusic(top.id, 1, kForceTable[int(m_appliedKind)][int(top.kind)]);
    }
    m_appliedKind = top.kind;
    m_appliedId = top.id;
}

void MusicSystem::queueServerMusic(uint16_t id, uint16_t mode)
{
    auto firstOf = [this](MusicRequestKind kind) {
        return std::find_if(m_stack.begin(), m_stack.end(), [kind](const MusicRequest& r) { return r.kind == kind; });
    };
    // The first base request gets the id, or one is appended.
    auto setBase = [this, &firstOf](uint16_t baseId) {
        auto base = firstOf(MusicRequestKind::Base);
        if (base != m_stack.end())
            base->id = baseId;
        else
            m_stack.push_back({ MusicRequestKind::Base, baseId });
    };
    if (mode == 0) {
        setBase(id);
        applyStack();
    } else if (mode == 1 && id == kNoMusic) {
        auto oneShot = firstOf(MusicRequestKind::OneShot);
        if (oneShot != m_stack.end())
            m_stack.erase(oneShot);
        else
            setBase(kNoMusic);
        applyStack();
    } else if (mode == 1) {
        const uint16_t topId = m_stack.empty() ? kNoMusic : m_stack.back().id;
        if (id == topId) {
            // Asking again for the piece on top restarts it: stop it first.
            removeFirst(MusicRequestKind::OneShot);
            // Applying a one-shot silence stops the piece and clears the current id, so the push
            // below restarts the same id instead of finding it already playing.
            m_stack.push_back({ MusicRequestKind::OneShot, kNoMusic });
            applyStack();
        }
        removeFirst(MusicRequestKind::OneShot);
        m_stack.push_back({ MusicRequestKind::OneShot, id });
        applyStack();
    }
}

int32_t MusicSystem::playWorldPiece(uint16_t id)
{
    m_worldPieceId = id;
    return playMusic(id, 1, 1);
}

void MusicSystem::endWorldMusic()
{
    // With no request of the server's and no piece of the world's own
    // playing, the pieces of the rotation go on (and a second leave of the
    // same log-out finds nothing to end).
    const bool worldPiece = m_worldPieceId != kNoMusic && m_worldPieceId == m_currentId;
    m_worldPieceId = kNoMusic;
    if (m_stack.empty() && !worldPiece)
        return;
    m_stack.clear();
    m_appliedKind = MusicRequestKind::Base;
    m_appliedId = kNoMusic;
    // The next maintainMusicStack call does its checks at once.
    m_maintenanceCount = 0;
    m_rotationId = 0;
    stopMusic();
    if (m_musicOn)
        playMusic(0, 1, 1);
}

void MusicSystem::maintainMusicStack()
{
    if (!m_musicOn)
        return;
    // Only one call in kMaintenanceEvery does the work, the first one after a reset included.
    const bool due = m_maintenanceCount == 0;
    m_maintenanceCount = (m_maintenanceCount + 1) % kMaintenanceEvery;
    if (!due)
        return;
    // A one-shot whose piece has stopped is popped, and whatever lies below it plays.
    if (!isMusicSounding() && topIsOneShot()) {
        m_stack.pop_back();
        applyStack();
    }
    int16_t x = 0;
    int16_t y = 0;
    AudioServices& services = audioServices();
    // Without a player position, combat music is neither added nor removed.
    if (!services.playerPosition(x, y))
        return;
    const bool warMode = services.isPlayerInWarMode();
    const bool hasCombat = std::any_of(
        m_stack.begin(), m_stack.end(), [](const MusicRequest& r) { return r.kind == MusicRequestKind::Combat; });
    // Combat music already stacked is only removed once war mode ends; it is never chosen again
    // while it stays.
    if (hasCombat) {
        if (!warMode) {
            removeFirst(MusicRequestKind::Combat);
            applyStack();
        }
        return;
    }
    if (!warMode || !settings().getBoolSetting(u"CombatMusic"))
        return;
    const int32_t facet = services.currentFacet();
    uint16_t id;
    // Facet 4 and the two rectangles on facet 3 get piece 51; elsewhere a random piece 38..40.
    if (facet == 4 || (facet == 3 && inFacet3CombatArea(x, y)))
        id = 51;
    else
        id = uint16_t(38 + nextRandom() % 3);
    m_stack.push_back({ MusicRequestKind::Combat, id });
    applyStack();
}

void MusicSystem::onMusicNotify(uint32_t code)
{
    // While a one-shot is on top, its end is handled by maintainMusicStack, and the rotation does
    // not advance.
    if (topIsOneShot())
        return;
    // The server asked for silence, and the notice is that of the piece its
    // stop word closed: the next piece of the rotation would undo the stop.
    if (code == kMusicPieceClosed && !m_stack.empty() && m_stack.back().id == kNoMusic)
        return;
    // With nothing sounding, the piece the current id names is over. The
    // rotation's random first piece can be the very piece it asks for next:
    // found "already playing", it would start nothing, and with no piece
    // left to end no notice would ever come again.
    if (!isMusicSounding())
        m_currentId = kNoMusic;
    // A failed start leaves the rotation id unchanged, so the same id is tried on the next notice.
    if (playMusic(m_rotationId, 0, 0) == 0)
        return;
    // The rotation wraps by mode: in combat 38..40 (40 becomes 41, then 38), otherwise 0..8, and
    // 0..66 when no position is known.
    ++m_rotationId;
    int16_t x = 0;
    int16_t y = 0;
    AudioServices& services = audioServices();
    if (services.playerPosition(x, y)) {
        if (services.isPlayerInWarMode() && settings().getBoolSetting(u"CombatMusic")) {
            if (m_rotationId >= 41)
                m_rotationId = 38;
        } else if (m_rotationId >= 9) {
            m_rotationId = 0;
        }
    } else if (m_rotationId >= kMusicIdLimit) {
        m_rotationId = 0;
    }
}

void MusicSystem::updateMusic()
{
    maintainMusicStack();
    applyVolume();
}

MusicSystem& musicSystem()
{
    // Constructed on first call; every wrapper below shares this instance.
    static MusicSystem system;
    return system;
}

int32_t playMusic(uint16_t id, int32_t unused, int32_t force) { return musicSystem().playMusic(id, unused, force); }
void stopMusic() { musicSystem().stopMusic(); }
void toggleMusic(bool on) { musicSystem().toggleMusic(on); }
void setMusicVolume(uint8_t volume) { musicSystem().setMusicVolume(volume); }
void queueServerMusic(uint16_t id, uint16_t mode) { musicSystem().queueServerMusic(id, mode); }
int32_t playWorldPiece(uint16_t id) { return musicSystem().playWorldPiece(id); }
void onMusicNotify(uint32_t code) { musicSystem().onMusicNotify(code); }
void updateMusic() { musicSystem().updateMusic(); }
