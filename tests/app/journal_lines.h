#pragma once
// What the journal shows, for the sessions that run the whole program.

#include "windows/journal.h"

#include <string>

namespace app_test {

// Whether a line of the journal holds the text (wide lines narrowed).
inline bool journalHolds(const std::string& text)
{
    for (const JournalEntry& entry : journal().entries()) {
        std::string line = entry.narrow;
        if (entry.wide) {
            line.clear();
            for (char16_t unit : entry.text)
                line.push_back(char(unit));
        }
        if (line.find(text) != std::string::npos)
            return true;
    }
    return false;
}

// The narrow system lines that begin with the text, one per line (the
// display-mode switches' "Switching to " among them).
inline std::string journalLinesStartingWith(const std::string& start)
{
    std::string lines;
    for (const JournalEntry& entry : journal().entries()) {
        if (!entry.wide && entry.narrow.rfind(start, 0) == 0)
            lines += entry.narrow + "\n";
    }
    return lines;
}

} // namespace app_test
