#pragma once
// What a part of the stage heard from the client, kept for the tests: added
// to on the server's thread, cleared when a character enters, read by the
// tests on theirs.

#include <mutex>
#include <vector>

namespace test {

template <typename Entry>
class HeardLog {
public:
    void clear()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_entries.clear();
    }
    void add(Entry entry)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_entries.push_back(std::move(entry));
    }
    // A copy of the entries, in the order they were heard.
    std::vector<Entry> entries() const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_entries;
    }

private:
    mutable std::mutex m_lock;
    std::vector<Entry> m_entries;
};

} // namespace test
