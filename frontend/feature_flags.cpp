/*
 * Turns the character list's flags, the server's feature word and the presence of animation files
 * into front-end answers: the slot limit, which extra animation sets may be drawn, the elf refusal
 * tooltip and the splash picture, each worked out afresh on every call.
 */
#include "frontend/feature_flags.h"

#include "data/config_key_rules.h"
#include "data/data_files.h"
#include "data/server_features.h"
#include "platform/ascii_text.h"
#include "world/def_table_world.h"

#include <string_view>

namespace {

constexpr int32_t kOneSlotFlag = 4;
constexpr int32_t kSixSlotsFlag = 6;
constexpr uint32_t kSixSlotsFeature = 0x20;
constexpr uint32_t kAnimSetOneFeature = 0x08;
constexpr uint32_t kAnimSetTwoFeature = 0x10;
constexpr int32_t kElfListFlag = 8;
constexpr uint32_t kElfFeature = 0x80;
constexpr int32_t kElfNoEntitlementTooltip = 1072217;
constexpr int32_t kElfNoFeatureTooltip = 1072218;

} // namespace

int32_t maxCharacterSlots()
{
    // Checked first, so list flag 4 caps the account at one slot even when list flag 6 and feature
    // 0x20 are both present.
    if (characterListFlag(kOneSlotFlag))
        return 1;
    if (characterListFlag(kSixSlotsFlag) && hasServerFeature(kSixSlotsFeature))
        return 6;
    return 5;
}

bool isAnimSetEnabled(int32_t set)
{
    switch (set) {
    case 1:
        return hasServerFeature(kAnimSetOneFeature) && isAnimationSetPresent(1);
    case 2:
        return hasServerFeature(kAnimSetTwoFeature) && isAnimationSetPresent(2);
    case 3:
    case 4:
        return true;
    default:
        return false;
    }
}

int32_t elfRefusalTooltip()
{
    // An edit server with a nonzero address stands in for list flag 8; the entitlement test runs
    // first, so lacking both the flag and feature 0x80 yields 1072217.
    if (!characterListFlag(kElfListFlag) && configValues().editServer.address == 0)
        return kElfNoEntitlementTooltip;
    if (!hasServerFeature(kElfFeature))
        return kElfNoFeatureTooltip;
    return 0;
}

void installAnimSetRule() { defTableWorld().setAnimSetRule([](int set) { return isAnimSetEnabled(set); }); }

int32_t splashPictureFor(const std::string& languageCode, uint32_t serverFeatures)
{
    // substr never throws here: a code shorter than three characters gives a shorter view that
    // cannot match, and case is ignored, so "JPN" matches too.
    if (platform::equalIgnoringAsciiCase(std::string_view(languageCode).substr(0, 3), "jpn"))
        return 274;
    int32_t picture = 271;
    if (serverFeatures & 0x40)
        picture = 272;
    // Each later bit overwrites the picture; e.g. features 0x140 give 272 at 0x40, then 277 at
    // 0x100.
    if (serverFeatures & 0x80)
        picture = 273;
    if (serverFeatures & 0x100)
        picture = 277;
    return picture;
}
