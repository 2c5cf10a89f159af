#include "platform/locale.h"
#include "support/scoped_environment.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

struct LocaleCase {
    const char* name;
    const char* locale;
    const char* code;
};

class LanguageCodeForLocale : public ::testing::TestWithParam<LocaleCase> { };

TEST_P(LanguageCodeForLocale, Maps)
{
    EXPECT_EQ(platform::languageCodeForLocale(GetParam().locale), GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(Table, LanguageCodeForLocale,
    ::testing::Values(LocaleCase { "German", "de_DE.UTF-8", "deu" }, LocaleCase { "Austrian", "de_AT", "dea" },
        LocaleCase { "GermanOtherCountry", "de_BE.UTF-8@euro", "deu" }, LocaleCase { "American", "en_US.UTF-8", "enu" },
        LocaleCase { "British", "en_GB", "eng" }, LocaleCase { "LanguageOnly", "fr", "fra" },
        LocaleCase { "Taiwan", "zh_TW.Big5", "cht" }, LocaleCase { "Japanese", "ja_JP.eucJP", "jpn" },
        LocaleCase { "CLocale", "C", "" }, LocaleCase { "CUtf8", "C.UTF-8", "" }, LocaleCase { "Posix", "POSIX", "" },
        LocaleCase { "AnyCaseWithHyphen", "PT-br", "ptb" }, LocaleCase { "UpperCaseLanguage", "DE_at", "dea" },
        LocaleCase { "Unknown", "xx_YY", "" }, LocaleCase { "Empty", "", "" }),
    [](const ::testing::TestParamInfo<LocaleCase>& p) { return std::string(p.param.name); });

TEST(SystemLanguageCode, FollowsThePosixPrecedence)
{
    test::ScopedEnvironment all("LC_ALL", nullptr);
    test::ScopedEnvironment messages("LC_MESSAGES", nullptr);
    test::ScopedEnvironment lang("LANG", "de_DE.UTF-8");
    EXPECT_EQ(platform::systemLanguageCode(), "deu");
    {
        test::ScopedEnvironment overridden("LC_MESSAGES", "fr_CA.UTF-8");
        EXPECT_EQ(platform::systemLanguageCode(), "frc");
        test::ScopedEnvironment strongest("LC_ALL", "C");
        EXPECT_EQ(platform::systemLanguageCode(), "");
    }
    test::ScopedEnvironment none("LANG", nullptr);
    EXPECT_EQ(platform::systemLanguageCode(), "");
}

// The time zones as POSIX rules (no zone database needed), each asked in its
// winter and in its summer: the bias is the standard time's, minutes west of
// UTC, whatever the season; the shard list takes it in whole hours, cut
// toward zero.
struct ZoneCase {
    const char* name;
    const char* rule;
    int32_t biasMinutes;
    int32_t biasHours;
};

class StandardTimeZoneBias : public ::testing::TestWithParam<ZoneCase> { };

TEST_P(StandardTimeZoneBias, IsTheSameInSummerAndWinter)
{
    test::ScopedEnvironment zone("TZ", GetParam().rule);
    // Noon UTC in mid-January, in mid-July, and a few days from where summer
    // time starts or ends in one hemisphere or the other.
    for (std::time_t when : { std::time_t(1768478400), std::time_t(1784116800), std::time_t(1773057600),
             std::time_t(1775390400), std::time_t(1791288000), std::time_t(1792584000) }) {
        const int32_t bias = platform::standardTimeZoneBiasMinutes(when);
        EXPECT_EQ(bias, GetParam().biasMinutes) << "at " << when;
        EXPECT_EQ(bias / 60, GetParam().biasHours) << "at " << when;
    }
}

INSTANTIATE_TEST_SUITE_P(Zones, StandardTimeZoneBias,
    ::testing::Values(ZoneCase { "Utc", "UTC0", 0, 0 },
        ZoneCase { "SydneySummerTimeInJanuary", "AEST-10AEDT,M10.1.0,M4.1.0/3", -600, -10 },
        ZoneCase { "SantiagoSummerTimeInJanuary", "<-04>4<-03>,M9.1.6/24,M4.1.6/24", 240, 4 },
        ZoneCase { "NewYorkSummerTimeInJuly", "EST5EDT,M3.2.0,M11.1.0", 300, 5 },
        ZoneCase { "LondonSummerTimeInJuly", "GMT0BST,M3.5.0/1,M10.5.0", 0, 0 },
        // Irish time is the standard time there, and winter the "saving".
        ZoneCase { "DublinWinterTimeSaving", "IST-1GMT0,M10.5.0,M3.5.0/1", 0, 0 },
        ZoneCase { "StJohnsHalfHourWithSummerTime", "NST3:30NDT,M3.2.0,M11.1.0", 210, 3 },
        ZoneCase { "TokyoNoSummerTime", "JST-9", -540, -9 }, ZoneCase { "KolkataHalfHour", "IST-5:30", -330, -5 },
        ZoneCase { "KathmanduQuarterHour", "<+0545>-5:45", -345, -5 },
        ZoneCase { "ChathamQuarterHourWithSummerTime", "<+1245>-12:45<+1345>,M9.5.0/2:45,M4.1.0/3:45", -765, -12 }),
    [](const ::testing::TestParamInfo<ZoneCase>& p) { return std::string(p.param.name); });

} // namespace
