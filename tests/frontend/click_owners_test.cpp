// Every window of the front end that counts double clicks, opened as the
// program opens it: each click counter the program lists for it is found a
// point a click reaches, where two clicks just past the double-click time
// stay two single clicks and two at the double-click time make a double
// click.
#include "front_end_test_support.h"

#include "frontend/char_creation_gump.h"
#include "frontend/front_end_state.h"
#include "frontend/shard_list_gump.h"
#include "frontend/start_location_gump.h"
#include "gump/click_owners.h"

#include <gtest/gtest.h>

#include <string>

// The names are the file's own: the test programs are built in batches of
// files that share one unnamed namespace.
namespace {
namespace front_end_clicks {

struct OwnerRow {
    const char* name;
    CGump* (*open)();
};

const OwnerRow kRows[] = {
    // The shard list's scrolling list of shards.
    { "ShardList",
        []() -> CGump* {
            auto* list = new ShardListGump();
            gumpLink(list, nullptr);
            return list;
        } },
    // The appearance window's choice panels.
    { "AppearancePanels", []() -> CGump* { return openAppearanceWindow(); } },
    { "StartLocation",
        []() -> CGump* {
            frontEnd().advancedMode = true;
            CharCreationGump* appearance = openAppearanceWindow();
            if (!appearance)
                return nullptr;
            startLocationStep(*appearance);
            return frontEnd().startLocationWindow.get();
        } },
};

class EachFrontEndClickOwner : public front_end_test::Screens, public testing::WithParamInterface<OwnerRow> {
protected:
    ~EachFrontEndClickOwner() override
    {
        while (CGump* gump = gumpListHead())
            closeGump(gump);
    }
};

TEST_P(EachFrontEndClickOwner, TakesTwoSlowClicksForTwoSingleClicks)
{
    gump_test::ClickDriver driver(pointer, clock);
    gump_test::expectWindowCountsSlowClicksAsSingles(GetParam().name, GetParam().open(), driver);
}

INSTANTIATE_TEST_SUITE_P(Windows, EachFrontEndClickOwner, testing::ValuesIn(kRows),
    [](const testing::TestParamInfo<OwnerRow>& row) { return std::string(row.param.name); });

} // namespace front_end_clicks
} // namespace
