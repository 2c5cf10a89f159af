/*
 * Keeps, per facet, two lists read from the client directory that map a block number to the record
 * holding its replacement, one for statics and one for terrain. setLimits has to come before load,
 * since each list reads at most its limit of entries and a limit of 0 leaves it empty. Lookups
 * answer -1 for a block with no entry. A one-entry cache serves repeated terrain lookups and is
 * cleared by reset and load. The free functions act on an installed instance, or else on a
 * process-wide one.
 */
#include "data/difference_lists.h"

#include "core/byte_cursor.h"
#include "core/error_report.h"
#include "data/client_file_path.h"
#include "data/file_bounds.h"
#include "platform/file_system.h"

#include <climits>
#include <cstdio>
#include <string>

namespace {

// The file is a run of 32-bit block numbers; the value at position i maps to record i, and a block
// that appears twice keeps its later position. The map is cleared first, so a missing file or a
// zero limit leaves the list empty, and a trailing piece under 4 bytes is ignored.
void readList(const char* pattern, int facet, uint32_t limit, std::map<uint32_t, int32_t>& map)
{
    map.clear();
    if (limit == 0)
        return;
    char name[32];
    // The facet fills the pattern, e.g. "stadifl%d.mul" with facet 2 gives stadifl2.mul.
    std::snprintf(name, sizeof name, pattern, facet);
    std::string composed = clientFilePath(name);
    std::string bytes;
    if (!readSomething(
            readBoundedPath(platform::resolvePath(composed).value_or(composed), name, FileKind::DifferenceList, bytes)))
        return;
    ByteCursor cursor(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    // Record numbers are signed 32-bit: a limit beyond that range cannot be met.
    for (uint32_t i = 0; i < limit && i <= uint32_t(INT32_MAX) && cursor.remaining() >= 4; ++i)
        map[cursor.readU32()] = int32_t(i);
}

void checkFacet(int facet)
{
    if (facet < 0 || facet >= kDifferenceFacetCount)
        reportFatal("Facet %d is not a valid facet.\n", facet);
}

DifferenceLists*& installedLists()
{
    static DifferenceLists* installed = nullptr;
    return installed;
}

} // namespace

bool DifferenceLists::setLimits(int facet, uint32_t staticsLimit, uint32_t terrainLimit)
{
    // True only when a limit actually changes, so the caller can tell whether the lists need
    // loading again; an unknown facet stores nothing and gives false.
    if (facet < 0 || facet >= kDifferenceFacetCount)
        return false;
    Facet& lists = m_facets[facet];
    const bool changed = lists.staticsLimit != staticsLimit || lists.terrainLimit != terrainLimit;
    lists.staticsLimit = staticsLimit;
    lists.terrainLimit = terrainLimit;
    return changed;
}

uint32_t DifferenceLists::staticsLimit(int facet) const
{
    return facet >= 0 && facet < kDifferenceFacetCount ? m_facets[facet].staticsLimit : 0;
}

uint32_t DifferenceLists::terrainLimit(int facet) const
{
    return facet >= 0 && facet < kDifferenceFacetCount ? m_facets[facet].terrainLimit : 0;
}

void DifferenceLists::reset()
{
    // Both limits and both lists go back to a default Facet, so the limits have to be set again
    // before the next load.
    for (Facet& facet : m_facets)
        facet = Facet {};
    m_cache = {};
}

void DifferenceLists::load()
{
    for (int facet = 0; facet < kDifferenceFacetCount; ++facet)
        readList("stadifl%d.mul", facet, m_facets[facet].staticsLimit, m_facets[facet].statics);
    for (int facet = 0; facet < kDifferenceFacetCount; ++facet)
        readList("mapdifl%d.mul", facet, m_facets[facet].terrainLimit, m_facets[facet].terrain);
    // A cached answer belongs to the lists just replaced.
    m_cache = {};
}

int32_t DifferenceLists::lookupStaticsDif(uint32_t block, int facet) const
{
    checkFacet(facet);
    auto found = m_facets[facet].statics.find(block);
    return found == m_facets[facet].statics.end() ? -1 : found->second;
}

int32_t DifferenceLists::lookupMapDif(uint32_t block, int facet)
{
    // The cache is checked before the facet, so repeating the last facet and block returns the
    // stored answer without a search, a miss of -1 included.
    if (m_cache.valid && m_cache.facet == facet && m_cache.block == block)
        return m_cache.record;
    checkFacet(facet);
    auto found = m_facets[facet].terrain.find(block);
    int32_t record = found == m_facets[facet].terrain.end() ? -1 : found->second;
    m_cache = { true, facet, block, record };
    return record;
}

DifferenceLists& differenceLists()
{
    // An installed instance takes over from the process-wide one until
    // installDifferenceLists(nullptr) restores it.
    if (DifferenceLists* installed = installedLists())
        return *installed;
    static DifferenceLists processLists;
    return processLists;
}

DifferenceLists* installDifferenceLists(DifferenceLists* replacement)
{
    DifferenceLists* previous = installedLists();
    installedLists() = replacement;
    return previous;
}

void loadDifferenceLists() { differenceLists().load(); }

int32_t lookupStaticsDif(uint32_t block, int facet) { return differenceLists().lookupStaticsDif(block, facet); }

int32_t lookupMapDif(uint32_t block, int facet) { return differenceLists().lookupMapDif(block, facet); }
