/*
 * Refills the single settings copy from the registry's switches and the program's censor values,
 * then gives followDrawingSwitches the previous copy.
 */
#include "world/world_settings.h"

#include "data/config_key_rules.h"
#include "data/settings_registry.h"
#include "world/world_drawing.h"

WorldSettings& worldObjectSettings()
{
    static WorldSettings settings;
    return settings;
}

void takeWorldObjectSettings()
{
    const SettingsRegistry& registry = settings();
    const ConfigValues& values = configValues();
    WorldSettings& copy = worldObjectSettings();
    // Taken before any field is overwritten, so it still holds the old values.
    const WorldSettings before = copy;
    copy.treeCanopies = registry.getBoolSetting(u"TreeCanopies") != 0;
    copy.footsteps = registry.getBoolSetting(u"Footsteps") != 0;
    copy.useCircleTrans = registry.getBoolSetting(u"UseCircleTrans") != 0;
    copy.censorFlesh = values.censorFlesh;
    copy.censorBlood = values.censorBlood;
    copy.omitBlood = values.omitBlood;
    followDrawingSwitches(before);
}
