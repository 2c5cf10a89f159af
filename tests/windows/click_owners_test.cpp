// Every game window that counts double clicks, opened as the program opens
// it (click_owner_rows.h): each click counter the program lists for the
// window (ClickCounter::live()) is found a point a click reaches, where two
// clicks just past the double-click time stay two single clicks and two at
// the double-click time make a double click.
#include "click_owner_rows.h"

#include "gump/click_owners.h"

#include <gtest/gtest.h>

#include <string>

namespace {
namespace click_owners {

class EachClickOwner : public ClickOwners, public testing::WithParamInterface<OwnerRow> { };

TEST_P(EachClickOwner, TakesTwoSlowClicksForTwoSingleClicks)
{
    gump_test::ClickDriver driver(pointer, clock);
    gump_test::expectWindowCountsSlowClicksAsSingles(GetParam().name, GetParam().open(*this), driver);
}

INSTANTIATE_TEST_SUITE_P(Windows, EachClickOwner, testing::ValuesIn(kRows),
    [](const testing::TestParamInfo<OwnerRow>& row) { return std::string(row.param.name); });

} // namespace click_owners
} // namespace
