/*
 * Keeps the server's feature word and the character list's flags in one process-wide Features
 * record, and stores the word's low two bytes in "entitled.def" through the managed-file calls.
 * The word is read back low byte first, so a file holding 0x34 then 0x12 gives 0x1234.
 */
#include "data/server_features.h"

#include "data/managed_files.h"

#include <array>
#include <string>

namespace {

const char* const kEntitledFile = "entitled.def";
constexpr int32_t kListFlagCount = 10;
constexpr int32_t kServerStoredBit = 1;

struct Features {
    uint32_t word { 0 };
    std::array<bool, kListFlagCount> listFlags {};
};

Features& features()
{
    static Features granted;
    return granted;
}

} // namespace

void setServerFeatures(uint32_t word) { features().word = word; }
uint32_t serverFeatures() { return features().word; }
bool hasServerFeature(uint32_t mask) { return (features().word & mask) != 0; }

bool writeEntitledFile(uint32_t word)
{
    // Only bits 0 to 15 reach the file, so reading back after a write gives word & 0xFFFF.
    const char bytes[2] = { char(word & 0xFF), char((word >> 8) & 0xFF) };
    const std::string content(bytes, sizeof bytes);
    // The server sends its features on every login and may send them again
    // and again: the file is replaced only when it would change.
    std::string held;
    if (readManagedFile(kEntitledFile, held, FileKind::PlayerFile) && held == content)
        return true;
    return writeManagedFile(kEntitledFile, content);
}

uint32_t readEntitledFile()
{
    std::string bytes;
    if (!readManagedFile(kEntitledFile, bytes, FileKind::PlayerFile))
        return 0;
    uint32_t word = 0;
    // At most four bytes are taken; missing higher bytes stay zero.
    for (size_t i = 0; i < bytes.size() && i < 4; ++i)
        word |= uint32_t(uint8_t(bytes[i])) << (8 * i);
    return word;
}

void storeCharacterListFlags(uint32_t word)
{
    for (int32_t bit = 0; bit < kListFlagCount; ++bit) {
        // Bit 1 is skipped, so its slot keeps the false it starts with.
        if (bit != kServerStoredBit)
            features().listFlags[size_t(bit)] = (word >> bit) & 1u;
    }
}

// A bit outside 0 to 9 reads as false.
bool characterListFlag(int32_t bit) { return bit >= 0 && bit < kListFlagCount && features().listFlags[size_t(bit)]; }

uint32_t characterListFlags()
{
    uint32_t word = 0;
    for (int32_t bit = 0; bit < kListFlagCount; ++bit) {
        if (features().listFlags[size_t(bit)])
            word |= uint32_t(1) << bit;
    }
    return word;
}
