/*
 * Keeps one object's server-set status values in a map and counts the entries besides the two read
 * keys twice: per object in m_counted, and over every StatusValues in one process-wide counter, so
 * set and clear must move both counts together.
 */
#include "world/status_values.h"

namespace {

size_t& worldCount()
{
    static size_t count = 0;
    return count;
}

} // namespace

// Removing or overwriting a key never meets a bound; only a new key other than the read keys is
// checked against both counts before it is stored.
bool StatusValues::set(uint16_t key, uint8_t value)
{
    auto found = m_entries.find(key);
    if (value == 0) {
        if (found == m_entries.end())
            return true;
        m_entries.erase(found);
        if (!isReadKey(key)) {
            --m_counted;
            --worldCount();
        }
        return true;
    }
    if (found != m_entries.end()) {
        found->second = value;
        return true;
    }
    if (!isReadKey(key)) {
        if (m_counted >= kMaxPerObject || worldCount() >= kMaxInWorld)
            return false;
        ++m_counted;
        ++worldCount();
    }
    m_entries.emplace(key, value);
    return true;
}

void StatusValues::clear()
{
    worldCount() -= m_counted;
    m_counted = 0;
    m_entries.clear();
}

uint8_t StatusValues::value(uint16_t key) const
{
    auto found = m_entries.find(key);
    return found == m_entries.end() ? 0 : found->second;
}

size_t StatusValues::heldInWorld() { return worldCount(); }
