#pragma once
// The user's language as the client names languages: a 3-letter code such as
// "enu" or "deu", taken from the environment's locale (LC_ALL, then
// LC_MESSAGES, then LANG, as POSIX orders them). Any thread.

#include <cstdint>
#include <ctime>
#include <string>

namespace platform {

// The code of the user's language, lower-case; empty when the locale is unset,
// "C"/"POSIX", or names a language the client has no code for.
std::string systemLanguageCode();

// The mapping itself, for a locale name such as "de_AT.UTF-8" or "fr".
std::string languageCodeForLocale(const std::string& localeName);


// The local time zone's standard-time offset from UTC in minutes, positive
// west of UTC (UTC = local standard time + bias), whatever the season: the
// lesser of the zone's offsets in mid-January and mid-July of the year of
// `when`, so that neither hemisphere's summer time counts (nor a zone's
// "negative" winter time). The zone is read afresh from TZ at each call; 0
// when the system gives no time-zone information.
int32_t standardTimeZoneBiasMinutes(std::time_t when);
// The same for the present moment.
int32_t standardTimeZoneBiasMinutes();

} // namespace platform
