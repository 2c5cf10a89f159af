#pragma once
// How much of each kind of file the client reads. A damaged install, a disk
// another program filled or a planted file may hold anything where a small
// table is expected: millions of empty lines, one line of hundreds of
// megabytes. Every reader reads through the bound of its file's kind, so
// that what a file costs in memory and time follows from the bound and not
// from the file. The bounds lie far above any real file of the kind.
//
// Past its bound a file is cut (its front is read, ending at a line end in
// a text file) or, where a cut would leave a file the program would misread
// or write back short, refused whole; either is said on standard error with
// the file's name. Main thread only.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

enum class FileKind : uint8_t {
    // Text tables of the data folder: the .def tables, mobtypes.txt,
    // prof.txt, credits.dat, verinfo, the house tables, suppinfo.txt, the
    // help index, the digital music list.
    TextTable,
    // Binary tables of the data folder read whole: hues, palette, tile and
    // animation data, radar colours, fonts, string tables, the language
    // list, speech keywords.
    BinaryTable,
    // The lists of patched blocks (mapdifl*.mul, stadifl*.mul).
    DifferenceList,
    // vo.cfg (the program folder's, a character's, the shared copy) and the
    // login-server file.
    Settings,
    // The small files the client keeps for the player: character data, the
    // ignore and filter lists, the server's feature word, the error list.
    PlayerFile,
    // Window layouts (desktop files): binary, read as a whole or not at all.
    Layout,
    // Macro files: a cut would end inside a macro.
    Macros,
    // The key names file.
    KeyNames,
    // The skill groups file: binary, written back whole.
    SkillGroups,
    // The command file a patcher leaves for the next start.
    PatchCommands,
};

enum class PastBound : uint8_t {
    // The front is read, up to the bound.
    Cut,
    // Nothing is read.
    Refuse,
};

struct FileBound {
    FileKind kind;
    // What a message calls a file of the kind.
    const char* name;
    size_t maxBytes;
    // The most lines of a text file, counted as the line readers count them
    // (CR, LF, CR LF and LF CR each end one); 0 for a binary file.
    size_t maxLines;
    PastBound past;
};

inline constexpr size_t kKiB = 1024;
inline constexpr size_t kMiB = 1024 * 1024;

// Every kind once, in the order of FileKind. The real game's text tables
// are a few hundred KiB at most and its largest binary tables (tile data,
// string tables) a few MiB; a settings file holds a few hundred lines, a
// layout or macro file a few KiB.
inline constexpr FileBound kFileBounds[] = {
    { FileKind::TextTable, "text table", 4 * kMiB, 65536, PastBound::Cut },
    { FileKind::BinaryTable, "data table", 16 * kMiB, 0, PastBound::Cut },
    { FileKind::DifferenceList, "difference list", 2 * kMiB, 0, PastBound::Cut },
    { FileKind::Settings, "settings file", 1 * kMiB, 16384, PastBound::Cut },
    { FileKind::PlayerFile, "player file", 64 * kKiB, 0, PastBound::Cut },
    { FileKind::Layout, "window layout", 1 * kMiB, 0, PastBound::Refuse },
    { FileKind::Macros, "macro file", 1 * kMiB, 65536, PastBound::Refuse },
    { FileKind::KeyNames, "key names file", 64 * kKiB, 4096, PastBound::Refuse },
    { FileKind::SkillGroups, "skill groups file", 64 * kKiB, 0, PastBound::Refuse },
    { FileKind::PatchCommands, "patch command file", 1 * kMiB - 1, 0, PastBound::Refuse },
};

constexpr const FileBound& fileBound(FileKind kind) { return kFileBounds[size_t(kind)]; }
inline std::span<const FileBound> fileBounds() { return kFileBounds; }

enum class BoundedRead : uint8_t {
    // No such file (or none that opens).
    Missing,
    // Read to its end.
    Whole,
    // Past its bound and cut: the bytes are its front.
    Cut,
    // Past its bound and refused: no bytes.
    Refused,
    // It could not be read to its end (or its bound): no bytes.
    Failed,
};

// Whether the read gave bytes the reader may use: the whole file or its front.
inline bool readSomething(BoundedRead read) { return read == BoundedRead::Whole || read == BoundedRead::Cut; }

// Reads an open stream from where it stands, within the kind's bound, into
// `bytes`. A cut or a refusal is said on standard error with `name`, a read
// error is left to the caller. The stream stays open.
BoundedRead readBoundedStream(FILE* stream, const std::string& name, FileKind kind, std::string& bytes);
BoundedRead readBoundedStream(FILE* stream, const std::string& name, FileKind kind, std::vector<uint8_t>& bytes);
// The same for a regular file at a real path; Missing when it does not open.
BoundedRead readBoundedPath(const std::string& realPath, const std::string& name, FileKind kind, std::string& bytes);

// Counts line ends as the bounds count them, a byte at a time, across the
// chunks of a stream.
class LineEndCounter {
public:
    // Whether `c` ends a line (the second half of a pair does not).
    bool take(char c)
    {
        const bool ends = c == '\n' || c == '\r';
        const char before = m_lastEnd;
        m_lastEnd = 0;
        if (!ends)
            return false;
        if (before && c != before)
            return false;
        m_lastEnd = c;
        ++m_count;
        return true;
    }
    size_t count() const { return m_count; }

private:
    char m_lastEnd = 0;
    size_t m_count = 0;
};

// The line said for a file cut (after `kept` bytes, or lines with
// `byLines`) or refused, on standard error with the file's name.
void noteBoundedFile(const std::string& name, const FileBound& bound, BoundedRead read, size_t kept, bool byLines);
