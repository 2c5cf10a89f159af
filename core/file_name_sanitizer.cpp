/*
 * Rebuilds a name from the pieces between delimiters, control bytes, bidirectional controls and
 * invalid UTF-8 bytes, putting '_' after each non-empty piece. A name without any of these keeps
 * its text, except that a trailing blank becomes '_'.
 */
#include "core/file_name_sanitizer.h"

#include "core/wide_text.h"

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

// Excluding '\0' is needed because strchr matches it against the string's own terminator.
bool isPathDelimiter(char c) { return c != '\0' && std::strchr("\\/:*?\"<>|.", c) != nullptr; }

bool isBidirectionalControl(uint32_t codePoint)
{
    return codePoint == 0x061C || codePoint == 0x200E || codePoint == 0x200F
        || (codePoint >= 0x202A && codePoint <= 0x202E) || (codePoint >= 0x2066 && codePoint <= 0x2069);
}

} // namespace

void sanitizeFileName(std::string& name)
{
    std::vector<std::string> pieces;
    bool hasDelimiter = false;
    std::string piece;
    // This sets hasDelimiter even when the piece is empty, so a name of delimiters only, such as
    // "..", ends up empty.
    auto endPiece = [&] {
        hasDelimiter = true;
        if (!piece.empty())
            pieces.push_back(std::move(piece));
        piece.clear();
    };
    for (size_t at = 0; at < name.size();) {
        uint32_t codePoint = 0;
        const size_t length = utf8SequenceAt(name, at, codePoint);
        // A zero length marks a byte that starts no valid sequence, so it ends the piece and is
        // stepped over alone.
        if (length == 0) {
            endPiece();
            ++at;
            continue;
        }
        if (isPathDelimiter(name[at]) || isControlByte(name[at]) || isBidirectionalControl(codePoint))
            endPiece();
        else
            piece.append(name, at, length);
        at += length;
    }
    if (!piece.empty())
        pieces.push_back(std::move(piece));
    // For example, "a.b" gives the pieces "a" and "b", which become "a_b_".
    if (hasDelimiter) {
        name.clear();
        for (const std::string& part : pieces)
            name += part + "_";
    }
    if (!name.empty() && name.back() == ' ')
        name.back() = '_';
}

bool isControlByte(char c) { return uint8_t(c) < 0x20 || uint8_t(c) == 0x7F; }

void removeControlBytes(std::string& text) { std::erase_if(text, isControlByte); }
