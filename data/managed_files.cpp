/*
 * Reads and replaces files found through the file manager. Whole reads go through
 * readBoundedStream within the bound of the file's kind. Line reads either split such a read with
 * nextTextLine, for kinds that refuse, or stream the file in 4096-byte chunks and give each line
 * to the callback as it ends. Writes ask managedRealPath for the path the file manager resolves,
 * creating the file when none is found, then hand the bytes to platform::replaceFileContents.
 * Failed saves reach the player through tellPlayer.
 */
#include "data/managed_files.h"

#include "data/client_file_path.h"
#include "data/client_services.h"
#include "data/file_manager.h"
#include "platform/ascii_text.h"
#include "platform/file_system.h"

#include <algorithm>
#include <cstdio>
#include <utility>

// The scan stops at the first CR or LF, and a following end of the other kind is taken with it.
// For "ab\r\ncd" from 0, end is 2, text is "ab" and next is 4. For "a\n\nb" the second LF is the
// same kind, so next is 2 and the following call gives an empty line.
bool nextTextLine(std::string_view bytes, size_t at, TextLineSpan& line)
{
    if (at >= bytes.size())
        return false;
    size_t end = at;
    while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r')
        ++end;
    line.begin = at;
    // The text is capped at kMaxTextLineLength, but next still lies past the whole line, so an
    // overlong line's tail is dropped and never read as a line of its own.
    line.text = bytes.substr(at, std::min(end - at, kMaxTextLineLength));
    line.next = end;
    if (end < bytes.size()) {
        char first = bytes[end];
        line.next = end + 1;
        if (line.next < bytes.size() && (bytes[line.next] == '\n' || bytes[line.next] == '\r')
            && bytes[line.next] != first)
            ++line.next;
    }
    return true;
}

bool readManagedTextLines(const std::string& name, FileKind kind, const std::function<void(std::string_view)>& each)
{
    FileManager& files = fileManager();
    FILE* stream = files.open(name, "rb");
    if (!stream)
        return false;
    const FileBound& bound = fileBound(kind);
    if (bound.past == PastBound::Refuse) {
        // Nothing may be given before the whole file is known to fit.
        std::string bytes;
        const BoundedRead read = readBoundedStream(stream, name, kind, bytes);
        files.close(stream);
        if (read == BoundedRead::Failed)
            notePassedOverFiles({ name }, "it could not be read");
        // Only a read that left usable bytes goes on to be split; a refused or failed read gives
        // no line at all.
        if (!readSomething(read))
            return false;
        TextLineSpan line;
        for (size_t at = 0; nextTextLine(bytes, at, line); at = line.next)
            each(line.text);
        return true;
    }
    std::string line;
    line.reserve(kMaxTextLineLength);
    bool inLine = false;
    // The line end just read: the other one right after it (LF after CR,
    // CR after LF) ends the same line, even in the next chunk.
    char lineEnd = 0;
    size_t read = 0;
    size_t lines = 0;
    bool cut = false;
    bool cutByLines = false;
    char chunk[4096];
    size_t got;
    while (!cut && (got = std::fread(chunk, 1, sizeof chunk, stream)) > 0) {
        for (size_t at = 0; at < got; ++at) {
            const char c = chunk[at];
            const bool ends = c == '\n' || c == '\r';
            // lineEnd is cleared on every byte, so a pair is seen only when its second half comes
            // straight after the first.
            const char before = std::exchange(lineEnd, 0);
            if (before && ends && c != before) {
                // The second half of a pair counts toward the byte bound, but it gives no line and
                // is not checked against the bounds.
                ++read;
                continue;
            }
            // The bound's bytes and lines are given; what follows the last
            // of them is left out.
            cutByLines = bound.maxLines > 0 && lines == bound.maxLines;
            // The check runs before each byte is taken, so at most maxBytes bytes are accepted.
            // With maxBytes 3, "abcd" takes a, b and c, and the d sets cut with read at 3. A line
            // bound of 2 on "a\nb\nc" cuts at the c, after both lines were given.
            if (read >= bound.maxBytes || cutByLines) {
                cut = true;
                break;
            }
            ++read;
            if (ends) {
                each(line);
                line.clear();
                inLine = false;
                lineEnd = c;
                ++lines;
            } else {
                inLine = true;
                if (line.size() < kMaxTextLineLength)
                    line.push_back(c);
            }
        }
    }
    const bool failed = std::ferror(stream) != 0;
    files.close(stream);
    if (failed) {
        notePassedOverFiles({ name }, "it could not be read");
        return false;
    }
    // A last line without a line end counts; one the bound cut is left out
    // with the rest.
    if (inLine && !cut)
        each(line);
    if (cut)
        noteBoundedFile(name, bound, BoundedRead::Cut, cutByLines ? bound.maxLines : read, cutByLines);
    return true;
}

BoundedRead readManagedFileWithin(const std::string& name, std::string& bytes, FileKind kind)
{
    bytes.clear();
    FileManager& files = fileManager();
    FILE* stream = files.open(name, "rb");
    if (!stream)
        return BoundedRead::Missing;
    const BoundedRead read = readBoundedStream(stream, name, kind, bytes);
    files.close(stream);
    if (read == BoundedRead::Failed)
        notePassedOverFiles({ name }, "it could not be read");
    return read;
}

bool readManagedFile(const std::string& name, std::string& bytes, FileKind kind)
{
    return readSomething(readManagedFileWithin(name, bytes, kind));
}

bool managedFileExists(const std::string& name)
{
    FileManager& files = fileManager();
    // The name is matched with normalized separators and without regard to ASCII case. A file the
    // manager already has open answers with its own path, and the search paths are not asked.
    const std::string key = platform::normalizeSeparators(name);
    for (const OpenFileEntry& entry : files.openFiles()) {
        if (platform::equalIgnoringAsciiCase(entry.name, key))
            return platform::fileExists(entry.path);
    }
    // Otherwise each search path is tried in order, and the first one that finds an existing file
    // decides.
    for (size_t index = 0; index < files.searchPathCount(); ++index) {
        std::optional<std::string> found = files.findFile(files.getSearchPath(index)->directory.c_str(), key.c_str());
        if (found && platform::fileExists(*found))
            return true;
    }
    return false;
}

std::optional<std::string> managedRealPath(const std::string& name, bool create)
{
    FileManager& files = fileManager();
    FILE* stream = files.open(name, "rb");
    // Only when no existing file opens is the name opened with "ab", a C stdio mode that makes a
    // missing file and leaves an existing one's bytes in place.
    if (!stream && create)
        stream = files.open(name, "ab");
    if (!stream)
        return std::nullopt;
    std::optional<std::string> path;
    // The path is learned by matching the handle in the file manager's table of open files, so
    // this must come before the close.
    for (const OpenFileEntry& entry : files.openFiles()) {
        if (entry.handle == stream)
            path = entry.path;
    }
    files.close(stream);
    return path;
}

bool writeManagedFile(const std::string& name, const std::string& bytes)
{
    std::optional<std::string> path = managedRealPath(name, true);
    return path && platform::replaceFileContents(*path, bytes);
}

bool makeManagedFolderOf(const std::string& name)
{
    const bool made = platform::makeDirectories(platform::parentDirectory(clientFilePath(name)));
    // The file manager's look-ups must see the new folder.
    platform::forgetDirectoryCache();
    return made;
}

bool writeManagedFileInItsFolder(const std::string& name, const std::string& bytes)
{
    // The plain write first: a folder that is there with its name in another
    // case is found by it, and no second one is made beside it.
    if (writeManagedFile(name, bytes))
        return true;
    // The write is tried once more only when the plain write failed and the folder could be made.
    return makeManagedFolderOf(name) && writeManagedFile(name, bytes);
}

namespace {

void tellPlayer(const std::string& text)
{
    constexpr uint16_t kWarningHue = 33;
    constexpr uint16_t kNoticeFont = 3;
    std::fprintf(stderr, "%s\n", text.c_str());
    windowNotices().addSystemMessage(kWarningHue, kNoticeFont, text);
}

} // namespace

void reportSaveFailure(const std::string& name) { tellPlayer("Could not save " + name + "; the file was left as it was."); }

void reportUnreadFileKept(const std::string& name)
{
    tellPlayer("Not saved: " + name + " could not be read whole, so it was kept as it was.");
}

bool saveManagedFile(const std::string& name, const std::string& bytes)
{
    if (writeManagedFile(name, bytes))
        return true;
    reportSaveFailure(name);
    return false;
}
