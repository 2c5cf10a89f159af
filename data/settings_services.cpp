/*
 * Gives each settings service its accessor and installer, each a thin call to service<T>() or
 * installService<T>() keyed by the interface type, so every caller reaches the same instance. Only
 * the window service has no installer here.
 */
#include "data/settings_services.h"

DisplaySettingsService& displaySettings() { return service<DisplaySettingsService>(); }
DisplaySettingsService* installDisplaySettings(DisplaySettingsService* service)
{
    return installService<DisplaySettingsService>(service);
}

SoundSettingsService& soundSettings() { return service<SoundSettingsService>(); }
SoundSettingsService* installSoundSettings(SoundSettingsService* service)
{
    return installService<SoundSettingsService>(service);
}

// With no installer here, windows take their share by listening to the WindowSettingListeners
// fallback, not by replacing it.
WindowSettingsService& windowSettings() { return service<WindowSettingsService>(); }

WorldSettingsService& worldSettingsService() { return service<WorldSettingsService>(); }
WorldSettingsService* installWorldSettings(WorldSettingsService* service)
{
    return installService<WorldSettingsService>(service);
}

TranslationSettingsService& translationSettings()
{
    return service<TranslationSettingsService>();
}
TranslationSettingsService* installTranslationSettings(TranslationSettingsService* service)
{
    return installService<TranslationSettingsService>(service);
}
