#pragma once
// The layouts the program wrote under a client directory, read back record by
// record with the program's own reader of the layout file, and the first-time
// layout a client directory starts with.

#include "gump/desktop_file.h"
#include "gump/desktop_records.h"
#include "fixtures/client_directory.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace app_test {

// Every record of `type` in every layout file under `root` (one per character
// the program wrote a layout for), in the order the directory walk finds them.
inline std::vector<DesktopEntry> writtenLayoutRecords(const std::string& root, uint8_t type)
{
    std::vector<DesktopEntry> found;
    for (const auto& file : std::filesystem::recursive_directory_iterator(root)) {
        if (file.path().filename() != kDesktopFileName)
            continue;
        std::ifstream in(file.path(), std::ios::binary);
        const std::vector<uint8_t> bytes { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
        DesktopFileImage image;
        if (!splitDesktopFile(bytes, image))
            continue;
        for (const DesktopRecord& record : image.records) {
            DesktopEntry entry;
            if (record.type == type && decodeDesktopRecord(record, entry))
                found.push_back(entry);
        }
    }
    return found;
}

// Writes the first-time layout (the one a character without a layout of its
// own starts from) holding the one record.
inline void writeFirstTimeLayout(const fixture::ClientDirectory& client, const DesktopEntry& entry)
{
    const std::vector<uint8_t> bytes = joinDesktopFile(0, { encodeDesktopRecord(entry) });
    client.write(kFirstTimeDesktopFile, std::string(bytes.begin(), bytes.end()));
}

} // namespace app_test
