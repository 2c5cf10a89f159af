// The beginnings a character's name may not have, each refused at the start
// of a name in any case and taken anywhere else.
#include "data/character_names.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace {

class NamePrefixes : public testing::TestWithParam<const char*> { };

TEST_P(NamePrefixes, AreRefusedAtTheStartInAnyCaseOnly)
{
    const std::string prefix = GetParam();
    std::string lower = prefix;
    for (char& c : lower)
        c = char(std::tolower(uint8_t(c)));
    EXPECT_EQ(validateCharacterName(prefix), 1) << prefix;
    EXPECT_EQ(validateCharacterName(lower + "wyn"), 1) << lower << "wyn";
    EXPECT_EQ(validateCharacterName(prefix + " Tomas"), 1) << prefix << " Tomas";
    EXPECT_EQ(validateCharacterName("Tomas " + prefix), 0) << "Tomas " << prefix;
    EXPECT_EQ(validateCharacterName("A" + lower), 0) << "A" << lower;
}

INSTANTIATE_TEST_SUITE_P(Beginnings, NamePrefixes, testing::Values("Lord", "Lady", "GM", "Counselor", "Seer"),
    [](const testing::TestParamInfo<const char*>& row) { return std::string(row.param); });

} // namespace
