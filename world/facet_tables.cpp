/*
 * Maps facet numbers to a fixed table of names, sizes and rule flags. Numbers outside
 * 0..kFacetCount-1 read the table's Unknown entry. The size getters go through requireFacet, which
 * reports such numbers as fatal.
 */
#include "world/facets.h"

#include "core/error_report.h"
#include "data/server_features.h"
#include "world/map_view.h"

namespace {

// Facets 0 and 1 share the map and statics files and differ only in their
// difference files.
constexpr FacetInfo kFacets[kFacetCount + 1] = {
    { "Verdmoor", 7168, 4096, 5120, 4096, 2, 1, 27, 18, 17, 0, 1 },
    { "Ashfen", 7168, 4096, 5120, 4096, 2, 1, 28, 20, 19, 0, 0 },
    { "Coldreach", 2304, 1600, 2304, 1600, 34, 33, 29, 22, 21, 32, 0 },
    { "Duneholm", 2560, 2048, 2560, 2048, 41, 40, 30, 24, 23, 39, 0 },
    { "Kirath Islands", 1448, 1448, 1448, 1448, 46, 45, 31, 26, 25, 44, 0 },
    { "Unknown", 0, 0, 0, 0, -1, -1, -1, -1, -1, -1, 0 },
};

// The character list's flag that makes every facet follow the first one's
// rules.
constexpr int32_t kAllFacetsRuledListFlag = 2;

} // namespace

bool isValidFacet(int32_t facet) { return facet >= 0 && facet < kFacetCount; }

// An invalid number never indexes past the table; it reads the Unknown entry instead.
const FacetInfo& facetInfo(int32_t facet) { return kFacets[isValidFacet(facet) ? facet : kUnknownFacet]; }

std::string_view getFacetName(int32_t facet) { return facetInfo(facet).name; }

const FacetInfo& requireFacet(int32_t facet)
{
    if (!isValidFacet(facet))
        reportFatal("Unknown facet %d.\n", int(facet));
    // Even after the report, the lookup goes through facetInfo, so the index stays inside the
    // table.
    return facetInfo(facet);
}

int32_t getFacetWidth(int32_t facet) { return requireFacet(facet).width; }
int32_t getFacetHeight(int32_t facet) { return requireFacet(facet).height; }
int32_t getFacetWrapWidth(int32_t facet) { return requireFacet(facet).wrapWidth; }
int32_t getFacetWrapHeight(int32_t facet) { return requireFacet(facet).wrapHeight; }

int32_t findFacetInText(std::string_view text)
{
    for (int32_t facet = 0; facet < kFacetCount; ++facet) {
        // Substring search in table order: the first facet whose name appears wins, and no match
        // gives kUnknownFacet.
        if (text.find(kFacets[facet].name) != std::string_view::npos)
            return facet;
    }
    return kUnknownFacet;
}

bool getCurrentFacetFlag()
{
    // True when the character list's flag is set or the current facet's own rules flag is
    // non-zero.
    return characterListFlag(kAllFacetsRuledListFlag) || facetInfo(mapView().currentFacet).rulesFlag != 0;
}
