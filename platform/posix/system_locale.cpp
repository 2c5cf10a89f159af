/*
 * Maps POSIX locale settings to three-letter language codes, and works out the local standard time
 * zone offset. systemLanguageCode takes the first non-empty value of LC_ALL, LC_MESSAGES and LANG,
 * and languageCodeForLocale looks that value up in a table where country rows are tried before the
 * language's default row. standardTimeZoneBiasMinutes samples the local UTC offset in mid-January
 * and mid-July of the given year and reports the standard offset as minutes west of UTC.
 */
#include "platform/locale.h"
#include "platform/ascii_text.h"

#include <cstdlib>
#include <ctime>
#include <string_view>

namespace platform {

namespace {

struct LocaleCode {
    const char* language; // ISO 639 language
    const char* country; // ISO 3166 country, or "" for the language's default
    const char* code;
};

// Country-specific entries come before the language's default entry.
constexpr LocaleCode kLocaleCodes[] = {
    { "en", "GB", "eng" }, { "en", "AU", "ena" }, { "en", "CA", "enc" }, { "en", "NZ", "enz" },
    { "en", "IE", "eni" }, { "en", "", "enu" },
    { "de", "CH", "des" }, { "de", "AT", "dea" }, { "de", "LU", "del" }, { "de", "LI", "dec" },
    { "de", "", "deu" },
    { "fr", "CA", "frc" }, { "fr", "BE", "frb" }, { "fr", "CH", "frs" }, { "fr", "LU", "frl" },
    { "fr", "", "fra" },
    { "es", "MX", "esm" }, { "es", "", "esp" },
    { "it", "CH", "its" }, { "it", "", "ita" },
    { "pt", "BR", "ptb" }, { "pt", "", "ptg" },
    { "nl", "BE", "nlb" }, { "nl", "", "nld" },
    { "zh", "TW", "cht" }, { "zh", "HK", "zhh" }, { "zh", "SG", "zhi" }, { "zh", "", "chs" },
    { "ja", "", "jpn" }, { "ko", "", "kor" },
    { "sv", "", "sve" }, { "nb", "", "nor" }, { "no", "", "nor" }, { "nn", "", "non" },
    { "da", "", "dan" }, { "fi", "", "fin" }, { "pl", "", "plk" }, { "ru", "", "rus" },
    { "cs", "", "csy" }, { "sk", "", "sky" }, { "hu", "", "hun" }, { "tr", "", "trk" },
    { "el", "", "ell" }, { "uk", "", "ukr" }, { "he", "", "heb" }, { "ar", "", "ara" },
};

} // namespace

// For example, "de_AT.UTF-8@euro" gives language "de" and country "AT" and matches "dea"; "de_DE"
// matches no country row and falls through to "deu"; "C", "POSIX" and unlisted languages give an
// empty string.
std::string languageCodeForLocale(const std::string& localeName)
{
    // language[_COUNTRY][.charset][@modifier]; both parts match in any case.
    std::string_view base = std::string_view(localeName).substr(0, localeName.find_first_of(".@"));
    // A hyphen is also taken as the separator, so "en-GB" finds "eng" just as "en_GB" does.
    size_t underscore = base.find_first_of("_-");
    std::string_view language = base.substr(0, underscore);
    std::string_view country = underscore == std::string_view::npos ? std::string_view() : base.substr(underscore + 1);
    if (language.empty() || equalIgnoringAsciiCase(language, "c") || equalIgnoringAsciiCase(language, "posix"))
        return {};
    for (const LocaleCode& entry : kLocaleCodes) {
        if (!equalIgnoringAsciiCase(language, entry.language))
            continue;
        // A row with an empty country matches any country, and also a name that has no country at
        // all.
        if (entry.country[0] == '\0' || equalIgnoringAsciiCase(country, entry.country))
            return entry.code;
    }
    return {};
}

std::string systemLanguageCode()
{
    for (const char* variable : { "LC_ALL", "LC_MESSAGES", "LANG" }) {
        const char* value = std::getenv(variable);
        // The first variable that is set decides, even when it maps to no code; the later
        // variables are not tried.
        if (value && value[0] != '\0')
            return languageCodeForLocale(value);
    }
    return {};
}

int32_t standardTimeZoneBiasMinutes(std::time_t when)
{
    // localtime_r need not read TZ again once it was read.
    tzset();
    std::tm utc {};
    if (!gmtime_r(&when, &utc))
        return 0;
    // Summer time never covers mid-January in the north nor mid-July in the
    // south; the standard offset is the lesser (the one further west).
    long eastOfUtc = 0;
    bool found = false;
    for (int month : { 0, 6 }) {
        std::tm probe {};
        probe.tm_year = utc.tm_year;
        probe.tm_mon = month;
        probe.tm_mday = 15;
        probe.tm_hour = 12;
        // timegm reads the fields as UTC, so the probe is noon UTC on the 15th, and localtime_r
        // gives that instant's local offset in tm_gmtoff.
        std::time_t at = timegm(&probe);
        std::tm local {};
        if (at == std::time_t(-1) || !localtime_r(&at, &local))
            continue;
        if (!found || local.tm_gmtoff < eastOfUtc)
            eastOfUtc = local.tm_gmtoff;
        found = true;
    }
    // Example: Central Europe has offsets of 3600 and 7200 seconds, the lesser is 3600, and the
    // result is -60. New York has -18000 and -14400, giving 300. If no sample can be converted,
    // the result is 0.
    return found ? int32_t(-eastOfUtc / 60) : 0;
}

int32_t standardTimeZoneBiasMinutes() { return standardTimeZoneBiasMinutes(std::time(nullptr)); }

} // namespace platform
