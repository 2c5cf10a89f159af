#pragma once
// The readers that keep their own copy of some settings or program values
// for speed (the world's drawing switches, the window manager's, the main
// window's keys, the main loop's) take them again whenever they may have
// changed: after every settings file is read (the start-up's, the
// character's own, one the server stored) and after every change made
// through the typed setters (the options window, a menu command, a macro).
// A copy is added for its life (core/listener_list.h) and only reads while
// it is told. Main thread only.

#include "core/listener_list.h"

#include <functional>

class SettingsReader {
public:
    virtual ~SettingsReader() = default;
    virtual void settingsChanged() = 0;
};

// Tells every reader that the settings may have changed.
void tellSettingsReaders();

// A reader's copy: `take` runs when the copy is made and again each time
// the readers are told, for the life of the object.
class SettingsCopy final : public SettingsReader {
public:
    explicit SettingsCopy(std::function<void()> take);
    SettingsCopy(const SettingsCopy&) = delete;
    SettingsCopy& operator=(const SettingsCopy&) = delete;

    void settingsChanged() override { m_take(); }

private:
    std::function<void()> m_take;
    ScopedListener<SettingsReader> m_listening { *this };
};
