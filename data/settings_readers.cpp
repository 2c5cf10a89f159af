/*
 * Tells the listening readers to take their values again; a SettingsCopy also takes them once when
 * built.
 */
#include "data/settings_readers.h"

#include <utility>

void tellSettingsReaders()
{
    tellListeners<SettingsReader>([](SettingsReader& reader) { reader.settingsChanged(); });
}

SettingsCopy::SettingsCopy(std::function<void()> take)
    : m_take(std::move(take))
{
    m_take();
}
