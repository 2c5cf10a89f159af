#pragma once
// Line ends of text that comes from a server or a data file. Such text may
// end its lines with CR, LF or CR LF, whatever system wrote it: each of the
// three ends one line, so a CR LF never leaves an empty line or a stray
// control character behind. Text the player types goes through the same
// rule where it is shown line by line.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// How many units the line end at `at` takes: 2 for CR LF, 1 for a lone CR
// or LF, 0 where no line ends.
size_t lineEndLength(std::string_view text, size_t at);
size_t lineEndLength(std::u16string_view text, size_t at);

inline bool isLineEndUnit(char16_t unit) { return unit == u'\r' || unit == u'\n'; }

// The text's lines without their ends. A text ending in a line end has an
// empty last line, and an empty text is one empty line.
std::vector<std::string_view> cutAtLineEnds(std::string_view text);
std::vector<std::u16string_view> cutAtLineEnds(std::u16string_view text);

// The text with every CR LF and lone CR turned into one LF, for the code
// that breaks lines at LF alone.
std::string withLineFeeds(std::string_view text);
std::u16string withLineFeeds(std::u16string_view text);
