#pragma once

#include <cstddef>
#include <cstdint>
#include <map>

// The status values the server sets on an object (16-bit key, 8-bit value;
// a value of 0 is no entry). The server chooses the keys, so what one object
// and the whole world hold is bounded: a new key past either bound is
// dropped on purpose. The keys the status bar reads are always taken, two
// per object at most.
class StatusValues {
public:
    using Entries = std::map<uint16_t, uint8_t>;

    // Entries besides the read keys, per object and over every object alive.
    static constexpr size_t kMaxPerObject = 32;
    static constexpr size_t kMaxInWorld = 16384;

    StatusValues() = default;
    StatusValues(const StatusValues&) = delete;
    StatusValues& operator=(const StatusValues&) = delete;
    ~StatusValues() { clear(); }

    // Sets the key (0 removes it); false when a new key is dropped at a bound.
    bool set(uint16_t key, uint8_t value);
    void clear();
    // 0 when the key has no entry.
    uint8_t value(uint16_t key) const;

    const Entries& entries() const { return m_entries; }
    size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }
    bool operator==(const Entries& other) const { return m_entries == other; }

    // The entries besides the read keys held by every object alive.
    static size_t heldInWorld();

private:
    static bool isReadKey(uint16_t key) { return key == 1 || key == 2; }

    Entries m_entries;
    // The entries besides the read keys.
    size_t m_counted = 0;
};
