#pragma once
// Whole files read and replaced through the file manager: a name is found on
// the search paths (or recorded where it is first created), read in one go,
// and replaced by writing a new file beside it and renaming it over the old
// one, so that a failed write never leaves half a file. Main thread only.

#include "data/file_bounds.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Settings-style text lines keep at most this many characters.
constexpr size_t kMaxTextLineLength = 254;

// One line of a text held in memory: at most kMaxTextLineLength characters of
// it, where it starts and where the next line starts. CR, LF, CR LF and LF CR
// end a line; a final line without a line end counts.
struct TextLineSpan {
    std::string_view text;
    size_t begin = 0;
    size_t next = 0;
};
bool nextTextLine(std::string_view bytes, size_t at, TextLineSpan& line);
// The lines of a file, read in one pass through the file manager with the
// rules of nextTextLine and given to `each` as they come: one chunk and one
// line are held at a time. The file is read within the bound of its kind
// (data/file_bounds.h): the lines past it are not given (a kind that
// refuses gives none), and that is said on standard error. False when no
// search path gives the file, when the kind refused it, or when it cannot be
// read to its end (said on standard error as readManagedFile says it; the
// lines before the fault have been given by then).
bool readManagedTextLines(const std::string& name, FileKind kind, const std::function<void(std::string_view)>& each);

// Reads a whole file within the bound of its kind (data/file_bounds.h).
// Missing when no search path gives the file; an existing empty file is
// read whole. A file past the bound gives its front (Cut) or nothing
// (Refused), as its kind says, with a line on standard error; one that
// opens but cannot be read to its end gives nothing (Failed), said the same
// way.
BoundedRead readManagedFileWithin(const std::string& name, std::string& bytes, FileKind kind);
// Whether readManagedFileWithin gave bytes to use: the whole file, or the
// front of one its kind cuts.
bool readManagedFile(const std::string& name, std::string& bytes, FileKind kind);
// Whether a file of that name is there (where the name was recorded, else on
// a search path), whether it can be read or not.
bool managedFileExists(const std::string& name);
// The real path the file manager finds for a name, or with `create` the one
// where it makes it (its folder must exist).
std::optional<std::string> managedRealPath(const std::string& name, bool create);
// Replaces the whole file; false (the old file untouched) when it cannot be
// made or written.
bool writeManagedFile(const std::string& name, const std::string& bytes);
// Makes the folder a file name lies in, under the client directory; false
// when it cannot be made.
bool makeManagedFolderOf(const std::string& name);
// writeManagedFile for a file of a folder the program makes (a character's
// own files, the shared copies of the files kept on the server): when the
// folder is missing it is made first, so that a character's first save never
// lands in a file another character reads.
bool writeManagedFileInItsFolder(const std::string& name, const std::string& bytes);
// A save that failed for good (a read-only folder, a full disk): the old file
// was kept, and the player is told so in the system-message area, with the
// same line on standard error.
void reportSaveFailure(const std::string& name);
// A file that is there but could not be read whole (too large, or
// unreadable) is never written over, since what it holds would be lost: the
// player is told it was kept, the same two ways.
void reportUnreadFileKept(const std::string& name);
// writeManagedFile, with the failure reported.
bool saveManagedFile(const std::string& name, const std::string& bytes);
