#include "data/file_bounds.h"

#include "platform/file_system.h"

#include <algorithm>
#include <iterator>

namespace {

static_assert(std::size(kFileBounds) == size_t(FileKind::PatchCommands) + 1, "one bound per kind");

constexpr bool inKindOrder()
{
    for (size_t at = 0; at < std::size(kFileBounds); ++at) {
        if (size_t(kFileBounds[at].kind) != at)
            return false;
    }
    return true;
}
static_assert(inKindOrder(), "the bounds are listed in the order of their kinds");

constexpr size_t kChunkBytes = 64 * kKiB;

// What is left of the stream from where it stands, when the stream says.
size_t remainingBytes(FILE* stream)
{
    const long at = std::ftell(stream);
    if (at < 0 || std::fseek(stream, 0, SEEK_END) != 0)
        return 0;
    const long end = std::ftell(stream);
    if (std::fseek(stream, at, SEEK_SET) != 0 || end < at)
        return 0;
    return size_t(end - at);
}

// The place after the last line end of `bytes`, or nothing when it holds none.
template <typename Bytes> size_t afterLastLineEnd(const Bytes& bytes)
{
    for (size_t at = bytes.size(); at > 0; --at) {
        if (bytes[at - 1] == '\n' || bytes[at - 1] == '\r')
            return at;
    }
    return 0;
}

template <typename Bytes>
BoundedRead readWithin(FILE* stream, const std::string& name, const FileBound& bound, Bytes& bytes)
{
    bytes.clear();
    // One byte past the bound tells a file past it from one that fills it.
    const size_t limit = bound.maxBytes + 1;
    bytes.reserve(std::min(remainingBytes(stream), limit));
    LineEndCounter lines;
    // Just after the last line the bound allows, once it has been met.
    size_t linesEnd = SIZE_MAX;
    char chunk[kChunkBytes];
    bool pastLines = false;
    while (bytes.size() < limit && !pastLines) {
        const size_t got = std::fread(chunk, 1, std::min(sizeof chunk, limit - bytes.size()), stream);
        if (got == 0)
            break;
        if (bound.maxLines > 0) {
            for (size_t at = 0; at < got; ++at) {
                const size_t place = bytes.size() + at;
                if (lines.take(chunk[at])) {
                    if (lines.count() == bound.maxLines)
                        linesEnd = place + 1;
                } else if (place == linesEnd && (chunk[at] == '\n' || chunk[at] == '\r')) {
                    // The second half of the last line's end belongs to it.
                    linesEnd = place + 1;
                }
            }
        }
        bytes.insert(bytes.end(), chunk, chunk + got);
        pastLines = bytes.size() > linesEnd;
    }
    if (std::ferror(stream)) {
        bytes.clear();
        return BoundedRead::Failed;
    }
    const bool pastBytes = bytes.size() > bound.maxBytes;
    if (!pastLines && !pastBytes)
        return BoundedRead::Whole;
    if (bound.past == PastBound::Refuse) {
        bytes.clear();
        noteBoundedFile(name, bound, BoundedRead::Refused, 0, pastLines);
        return BoundedRead::Refused;
    }
    if (pastLines) {
        bytes.resize(linesEnd);
    } else {
        bytes.resize(bound.maxBytes);
        // A text is cut where a line ends; one line longer than the bound
        // keeps its front, as a long line is cut by every line reader.
        if (bound.maxLines > 0 && afterLastLineEnd(bytes) > 0)
            bytes.resize(afterLastLineEnd(bytes));
    }
    noteBoundedFile(name, bound, BoundedRead::Cut, pastLines ? bound.maxLines : bytes.size(), pastLines);
    return BoundedRead::Cut;
}

} // namespace

BoundedRead readBoundedStream(FILE* stream, const std::string& name, FileKind kind, std::string& bytes)
{
    return readWithin(stream, name, fileBound(kind), bytes);
}

BoundedRead readBoundedStream(FILE* stream, const std::string& name, FileKind kind, std::vector<uint8_t>& bytes)
{
    return readWithin(stream, name, fileBound(kind), bytes);
}

BoundedRead readBoundedPath(const std::string& realPath, const std::string& name, FileKind kind, std::string& bytes)
{
    bytes.clear();
    FILE* stream = platform::openRegularFile(realPath, "rb");
    if (!stream)
        return BoundedRead::Missing;
    const BoundedRead read = readBoundedStream(stream, name, kind, bytes);
    std::fclose(stream);
    return read;
}

void noteBoundedFile(const std::string& name, const FileBound& bound, BoundedRead read, size_t kept, bool byLines)
{
    if (read == BoundedRead::Refused) {
        if (byLines)
            std::fprintf(stderr, "vardun: going on without %s (more than %zu lines)\n", name.c_str(), bound.maxLines);
        else
            std::fprintf(stderr, "vardun: going on without %s (larger than %zu bytes)\n", name.c_str(), bound.maxBytes);
    } else if (byLines) {
        std::fprintf(stderr, "vardun: cut %s after its first %zu lines (a %s has at most %zu)\n", name.c_str(), kept,
            bound.name, bound.maxLines);
    } else {
        std::fprintf(stderr, "vardun: cut %s after its first %zu bytes (a %s has at most %zu)\n", name.c_str(), kept,
            bound.name, bound.maxBytes);
    }
    std::fflush(stderr);
}
