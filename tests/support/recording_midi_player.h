#pragma once
// A MIDI player that plays nothing and records what it is asked: the files
// opened, and the pieces closed while they still played. A piece still
// playing reports its end when closed, as the synthesizer does; finish()
// ends it as if it ran out.

#include "platform/midi_player.h"

#include <functional>
#include <string>
#include <vector>

namespace test {

class RecordingMidiPlayer final : public platform::MidiPlayer {
public:
    bool isAvailable() const override { return true; }
    bool open(const std::string& path) override
    {
        close();
        opened.push_back(path.substr(path.rfind('/') + 1));
        m_open = true;
        return true;
    }
    bool play(std::function<void()> onFinished) override
    {
        m_onFinished = std::move(onFinished);
        m_playing = true;
        return true;
    }
    bool isOpen() const override { return m_open; }
    bool isPlaying() const override { return m_playing; }
    void close() override
    {
        m_open = false;
        if (m_playing) {
            m_playing = false;
            ++closedWhilePlaying;
            if (m_onFinished)
                m_onFinished();
        }
    }
    void finish()
    {
        m_playing = false;
        if (m_onFinished)
            m_onFinished();
    }
    bool supportsVolume() const override { return true; }
    uint32_t volume() const override { return m_volume; }
    void setVolume(uint32_t word) override { m_volume = word; }

    std::vector<std::string> opened;
    int closedWhilePlaying = 0;

private:
    bool m_open = false;
    bool m_playing = false;
    uint32_t m_volume = 0x12345678;
    std::function<void()> m_onFinished;
};

} // namespace test
