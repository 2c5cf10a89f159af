#include "box_texts.h"

#include "program_sources.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <iterator>
#include <map>
#include <utility>

namespace box_texts {

namespace {

// The most bytes a report's text carries (core/error_report.cpp cuts it
// there).
constexpr size_t kReportBytes = 2047;
// The longest data folder the file manager takes (its longest search path,
// 511, less the tutorial folder's name), with its closing '/'.
constexpr size_t kLongestDataFolder = 502;
// The most bytes of a localized text the reader keeps
// (text/cliloc_table.h).
constexpr size_t kLongestLocalizedText = 4080;
// The longest name a profession list keeps (frontend/profession_list.h).
constexpr size_t kLongestProfessionName = 127;
constexpr const char* kLongestInt = "-2147483648";
constexpr const char* kLongestUnsigned = "4294967295";
constexpr const char* kLongestSize = "18446744073709551615";
constexpr const char* kLongestDataFileName = "statics2.mul";

// The calls in the program's sources.

// A function whose call shows a box, and which of its arguments is the
// text and the caption.
struct BoxFunction {
    const char* name;
    // The text's argument; -1 when the function shows a text of its own.
    int32_t text;
    // The caption's argument; -1 when the caption is the function's own.
    int32_t caption;
    const char* ownCaption;
    // What the function adds to the end of the text.
    const char* suffix;
    // A report: its text is cut at kReportBytes.
    bool report;
};

const std::vector<BoxFunction>& boxFunctions()
{
    static const std::vector<BoxFunction> functions {
        { "platform::showMessageBox", 1, 0, "", "", false },
        { "showMessageBox", 0, 1, "", "", false },
        { "showMessageBoxWide", 0, 1, "", "", false },
        { "reportFatal", 0, -1, "fatal: ", "", true },
        // Error reports show no box as the program stands; their texts are
        // walked all the same, as the texts a report can carry.
        { "reportError", 0, -1, "error: ", "", true },
        { "endFatally", 0, -1, "fatal: ", "", true },
        { "stopFatally", -1, -1, "fatal: ", "", true },
        { "refuseToStart", 1, 0, "", "", false },
        { "showSoundError", 0, -1, "DirectSound Error", " ", false },
    };
    return functions;
}

struct Call {
    std::string file;
    int32_t line = 0;
    const BoxFunction* function = nullptr;
    std::vector<std::string> arguments; // as written, spaces folded
};

// Each run of spaces, tabs and line ends outside a literal as one space.
std::string folded(const std::string& text)
{
    std::string out;
    char quote = 0;
    for (size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (quote) {
            out.push_back(c);
            if (c == '\\' && at + 1 < text.size())
                out.push_back(text[++at]);
            else if (c == quote)
                quote = 0;
        } else if (std::isspace(uint8_t(c))) {
            if (out.empty() || out.back() != ' ')
                out.push_back(' ');
        } else {
            if (c == '"' || c == '\'')
                quote = c;
            out.push_back(c);
        }
    }
    return out;
}

std::string trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The end of the bracketed arguments starting after `open` (the index past
// the closing bracket), each argument appended to `arguments`; npos when
// the text ends first.
size_t readArguments(const std::string& code, size_t open, std::vector<std::string>& arguments)
{
    int32_t depth = 1;
    char quote = 0;
    std::string argument;
    for (size_t at = open; at < code.size(); ++at) {
        const char c = code[at];
        if (quote) {
            argument.push_back(c);
            if (c == '\\' && at + 1 < code.size())
                argument.push_back(code[++at]);
            else if (c == quote)
                quote = 0;
            continue;
        }
        if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '(' || c == '{' || c == '[') {
            ++depth;
        } else if (c == ')' || c == '}' || c == ']') {
            if (--depth == 0) {
                if (!trimmed(folded(argument)).empty() || !arguments.empty())
                    arguments.push_back(trimmed(folded(argument)));
                return at + 1;
            }
        } else if (c == ',' && depth == 1) {
            arguments.push_back(trimmed(folded(argument)));
            argument.clear();
            continue;
        }
        argument.push_back(c);
    }
    return std::string::npos;
}

// A source file whole (but for its comment lines), with where each line
// starts and its number in the file.
struct SourceFile {
    std::string code;
    std::vector<std::pair<size_t, int32_t>> lines;

    int32_t lineAt(size_t offset) const
    {
        const auto after = std::upper_bound(lines.begin(), lines.end(), std::make_pair(offset, INT32_MAX));
        return after == lines.begin() ? 0 : std::prev(after)->second;
    }
};

std::map<std::string, SourceFile> programFiles()
{
    std::map<std::string, SourceFile> files;
    for (const program_sources::SourceLine& line : program_sources::programLines()) {
        SourceFile& file = files[line.file];
        file.lines.emplace_back(file.code.size(), line.number);
        file.code += line.text + "\n";
    }
    return files;
}

bool identifierLetter(char c) { return std::isalnum(uint8_t(c)) || c == '_'; }

// Every call of a box function in the program's sources, leaving out the
// functions' own declarations and definitions.
std::vector<Call> boxCalls(const std::map<std::string, SourceFile>& files)
{
    std::vector<Call> calls;
    for (const auto& [name, file] : files) {
        const std::string& code = file.code;
        for (const BoxFunction& function : boxFunctions()) {
            // The platform's box is called with its namespace; the
            // program's functions with none or the global one.
            const std::string called = function.name;
            const bool platform = called.rfind("platform::", 0) == 0;
            const std::string bare = platform ? called.substr(10) : called;
            for (size_t at = code.find(bare + "("); at != std::string::npos; at = code.find(bare + "(", at + 1)) {
                const bool qualified = at >= 10 && code.compare(at - 10, 10, "platform::") == 0;
                if (qualified != platform)
                    continue;
                size_t nameStart = qualified ? at - 10 : at;
                if (!platform && at >= 2 && code.compare(at - 2, 2, "::") == 0)
                    nameStart = at - 2;
                if (nameStart > 0 && (identifierLetter(code[nameStart - 1]) || code[nameStart - 1] == ':'))
                    continue;
                Call call;
                call.file = name;
                call.line = file.lineAt(at);
                call.function = &function;
                if (readArguments(code, at + bare.size() + 1, call.arguments) == std::string::npos)
                    continue;
                // A declaration or definition: a return type before the
                // name, or parameters rather than arguments.
                size_t before = nameStart;
                while (before > 0 && code[before - 1] == ' ')
                    --before;
                const size_t word = code.find_last_not_of(
                    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_", before - 1);
                const std::string previous = code.substr(word + 1, before - word - 1);
                const bool declared = previous == "void" || previous == "bool" || previous == "int"
                    || (!call.arguments.empty() && call.arguments.front().rfind("const ", 0) == 0);
                if (!declared)
                    calls.push_back(std::move(call));
            }
        }
    }
    return calls;
}

// The text of the string literals an argument is made of (pieces written
// one after another, narrow or wide); false when it is not only literals.
bool literalText(const std::string& argument, std::string& text)
{
    text.clear();
    size_t at = 0;
    bool any = false;
    while (at < argument.size()) {
        if (argument[at] == ' ') {
            ++at;
            continue;
        }
        if (argument.compare(at, 2, "u\"") == 0)
            ++at;
        if (argument[at] != '"')
            return false;
        for (++at; at < argument.size() && argument[at] != '"'; ++at) {
            if (argument[at] != '\\') {
                text.push_back(argument[at]);
                continue;
            }
            const char escaped = argument[++at];
            text.push_back(escaped == 'n' ? '\n' : escaped == 't' ? '\t' : escaped == 'r' ? '\r' : escaped);
        }
        ++at;
        any = true;
    }
    return any;
}

// The literal text of a constant the file defines (NAME = "..." "...";).
bool constantText(const std::string& code, const std::string& name, std::string& text)
{
    for (size_t at = code.find(name); at != std::string::npos; at = code.find(name, at + 1)) {
        if ((at > 0 && identifierLetter(code[at - 1])) || identifierLetter(code[at + name.size()]))
            continue;
        const size_t equals = code.find_first_not_of(" \n", at + name.size());
        if (equals == std::string::npos || code[equals] != '=')
            continue;
        const size_t end = code.find(';', equals);
        if (end != std::string::npos && literalText(folded(code.substr(equals + 1, end - equals - 1)), text))
            return true;
    }
    return false;
}

// The rows: the longest text of each call.

struct BoxRow {
    const char* file;
    const char* function;
    // How the call's text argument begins, as written (spaces folded).
    const char* start;
    // A literal format's longest value for each of its conversions.
    std::vector<std::string> fills;
    // For a text made elsewhere: its longest form.
    std::string made;
    // The call only hands on a text that a caller of its function gives.
    bool forwards = false;
};

// A path of exactly `length` bytes of distinct folder names, ending in
// '/' when `folder`.
std::string longPath(size_t length, bool folder, char first = 'a')
{
    std::string path = "/";
    for (int32_t index = 0; path.size() < length; ++index)
        path += std::string(1, char(first + index % 26)) + "older" + std::to_string(index) + "/";
    path.resize(length);
    if (folder)
        path.back() = '/';
    else if (path.back() == '/')
        path.back() = 'x';
    return path;
}

// The longer of the notes naming the data folder (data/client_file_path.cpp).
std::string dataFolderNote(const std::string& folder)
{
    return "\nThe data directory " + folder
        + " does not exist. Start the client with -r DIR to name the folder that holds the game's data files.";
}

// Words of a text from a data file, as long as its reader keeps, some of
// them past ASCII.
std::string longLocalizedText()
{
    static const char* const words[] = { "Zugriff", "verweigert:", "dieser", "Charakter", "ist", "gesperrt,", "bitte",
        "wende", "dich", "an", "den", "Kundendienst", "über", "die", "Webseite", "fürs", "Spiel." };
    std::string text;
    for (size_t index = 0; text.size() < kLongestLocalizedText; ++index)
        text += std::string(text.empty() ? "" : " ") + words[index % std::size(words)];
    while (text.size() > kLongestLocalizedText || (uint8_t(text.back()) & 0xC0) == 0xC0)
        text.pop_back();
    return text;
}

const std::vector<BoxRow>& boxRows()
{
    const std::string dataFolder = longPath(kLongestDataFolder, true);
    const std::string dataFile = dataFolder + kLongestDataFileName;
    const std::string mapError
        = "Failed to open file " + dataFile + ": it is a directory, not a file (Error " + kLongestInt + ").";
    static const std::vector<BoxRow> rows {
        // The functions that hand a text on.
        { "core/error_report.cpp", "platform::showMessageBox", "reportTextToUtf8String(text)", {}, "", true },
        { "core/error_report.cpp", "platform::showMessageBox", "reportTextToUtf8String(state.text)", {}, "", true },
        { "core/message_boxes.cpp", "platform::showMessageBox", "reportTextToUtf8String(text)", {}, "", true },
        { "core/message_boxes.cpp", "platform::showMessageBox", "wideToUtf8String(text)", {}, "", true },
        { "app/client_entry.cpp", "platform::showMessageBox", "text", {}, "", true },
        { "audio/sound_effects.cpp", "platform::showMessageBox", "std::string(text)", {}, "", true },
        // The texts.
        { "core/error_report.cpp", "endFatally", "\"\"", {}, "" },
        { "core/message_boxes.cpp", "platform::showMessageBox", "\"There is not enough memory", {}, "" },
        { "app/client_entry.cpp", "refuseToStart", "existedBefore ?", {},
            "Another instance of VO may already be running." },
        { "app/client_entry.cpp", "refuseToStart", "\"An instance of VO Patch", {}, "" },
        { "app/client_entry.cpp", "platform::showMessageBox", "\"Another copy of VO", {}, "" },
        { "app/client_entry.cpp", "refuseToStart", "kColourModeText", {}, "" },
        { "app/client_entry.cpp", "reportFatal", "\"The main window could not", {}, "" },
        { "app/client_entry.cpp", "reportFatal", "\"Out of memory creating", {}, "" },
        { "audio/digital_music_manager.cpp", "reportError", "\"digital music:", { kLongestUnsigned }, "" },
        // The longest of its three failures.
        { "audio/sound_effects.cpp", "showSoundError", "failure", {}, "DirectSound SetFrequency failed." },
        { "audio/sound_effects.cpp", "showSoundError", "\"Failed to create sound buffer\"", {}, "" },
        { "data/config_file.cpp", "reportFatal", "\"The settings file %s",
            { dataFolder + "Shard Of A Long Name/Character With A Long Name/desktop.vos" }, "" },
        // The longest of the four errors a mapping gives.
        { "data/data_files.cpp", "showMessageBox", "m_mapError.c_str()", {}, mapError },
        { "data/data_files.cpp", "reportFatal", "\"Failed to open '%s': %s is a directory",
            { kLongestDataFileName, dataFile, dataFolderNote(dataFolder) }, "" },
        { "data/data_files.cpp", "reportFatal", "\"Failed to open '%s' from HD",
            { kLongestDataFileName, dataFolderNote(dataFolder) }, "" },
        { "data/data_files.cpp", "reportFatal", "\"%s\\n%s\"", { mapError, dataFolderNote(dataFolder) }, "" },
        { "data/data_files.cpp", "platform::showMessageBox", "\"Your \\\"animinfo.mul\\\" file", {}, "" },
        { "data/difference_lists.cpp", "reportFatal", "\"Facet %d", { kLongestInt }, "" },
        { "data/file_manager.cpp", "reportFatal", "\"%s\"", { "" }, "" },
        { "data/file_manager.cpp", "stopFatally", "", {}, "" },
        { "data/file_manager.cpp", "reportError", "\"FileManager::getModuleDirAlloc()", { kLongestInt }, "" },
        // A folder too long: as long as a report carries.
        { "data/file_manager.cpp", "reportFatal", "\"The data directory path is too long",
            { kLongestSize, std::to_string(kLongestDataFolder), longPath(kReportBytes, true, 'k') }, "" },
        { "data/file_manager.cpp", "reportFatal", "\"The folder %s cannot be searched for game files: its path",
            { longPath(kReportBytes, true, 'p'), kLongestSize, "511" }, "" },
        { "data/file_manager.cpp", "reportFatal", "\"The folder %s cannot be searched for game files: at most",
            { longPath(511, true, 'g'), "9" }, "" },
        { "data/post_patch.cpp", "reportFatal", "\"%s\"", { "" }, "" },
        { "frontend/igr_sessions.cpp", "reportFatal", "\"%s\"", { "" }, "" },
        { "frontend/profession_gump.cpp", "showMessageBox", "text.c_str()", {},
            "Couldn't find Profession " + longPath(kLongestProfessionName, false, 'r')
                + " in profession.txt.  Please insure that VO is fully installed on your computer." },
        { "gump/gump_factory.cpp", "showMessageBox", "\"Missing ClientCfg GUMP art!\"", {}, "" },
        // A text of the localized strings file, as long as it keeps one.
        { "protocol/session_packets.cpp", "showMessageBoxWide", "message.text.c_str()", {}, longLocalizedText() },
        { "text/ascii_font.cpp", "reportFatal", "\"Cannot open '%s'", { "fonts.mul", dataFolderNote(dataFolder) }, "" },
        { "text/ascii_font.cpp", "reportFatal", "\"Cannot read '%s'", { "fonts.mul", dataFolderNote(dataFolder) }, "" },
        { "text/ascii_font.cpp", "platform::showMessageBox", "\"Missing Font!\"", {}, "" },
        { "text/cliloc_table.cpp", "reportError", "\"Couldn't open file (%s)!\"", { "cliloc.enu" }, "" },
        { "text/localization.cpp", "reportFatal", "\"No language entry", { "xyz" }, "" },
        { "text/string_file.cpp", "reportFatal", "\"%s\"", { "" }, "" },
        { "text/unicode_font.cpp", "platform::showMessageBox", "\"Unreasonable width", {}, "" },
        { "windows/skill_gump_input.cpp", "showMessageBox", "\"Too many skill groups.\"", {}, "" },
        { "windows/skill_gump_input.cpp", "showMessageBox", "\"Cannot delete this group.\"", {}, "" },
        { "windows/translation_client.cpp", "showMessageBox", "\"Translation server must", {}, "" },
        { "world/facet_tables.cpp", "reportFatal", "\"Unknown facet %d", { kLongestInt }, "" },
    };
    return rows;
}

// The format with each conversion (%s, %d, %u, %zu) replaced by the next
// value; false when the values do not match the conversions.
bool filled(const std::string& format, const std::vector<std::string>& values, std::string& text)
{
    text.clear();
    size_t next = 0;
    for (size_t at = 0; at < format.size(); ++at) {
        if (format[at] != '%') {
            text.push_back(format[at]);
            continue;
        }
        if (format.compare(at, 2, "%%") == 0) {
            text.push_back('%');
            ++at;
            continue;
        }
        const size_t length = format.compare(at, 3, "%zu") == 0 ? 3 : 2;
        if (next >= values.size())
            return false;
        text += values[next++];
        at += length - 1;
    }
    return next == values.size();
}

} // namespace

std::vector<BoxText> boxTexts(std::vector<std::string>& faults)
{
    const std::map<std::string, SourceFile> files = programFiles();
    if (files.empty()) {
        faults.push_back("the program's sources were not found");
        return {};
    }
    std::vector<BoxText> texts;
    std::vector<bool> used(boxRows().size(), false);
    for (const Call& call : boxCalls(files)) {
        const std::string where = call.file + ":" + std::to_string(call.line) + " " + call.function->name;
        const int32_t textArgument = call.function->text;
        const std::string argument = textArgument >= 0 && size_t(textArgument) < call.arguments.size()
            ? call.arguments[size_t(textArgument)]
            : "";
        const BoxRow* row = nullptr;
        for (size_t index = 0; index < boxRows().size(); ++index) {
            const BoxRow& candidate = boxRows()[index];
            if (candidate.file == call.file && candidate.function == std::string(call.function->name)
                && argument.rfind(candidate.start, 0) == 0) {
                if (row)
                    faults.push_back(where + ": more than one row fits it");
                row = &candidate;
                used[index] = true;
            }
        }
        if (!row) {
            faults.push_back(where + " (" + argument + "): no row gives its longest text");
            continue;
        }
        if (row->forwards)
            continue;
        BoxText box { where, call.function->ownCaption, {} };
        std::string literal;
        if (call.function->caption >= 0 && size_t(call.function->caption) < call.arguments.size()
            && !literalText(call.arguments[size_t(call.function->caption)], box.caption))
            faults.push_back(where + ": its caption is not a literal");
        if (!row->made.empty()) {
            box.text = row->made;
        } else if (textArgument < 0) {
            box.text.clear();
        } else if (literalText(argument, literal) || constantText(files.at(call.file).code, argument, literal)) {
            if (!filled(literal, row->fills, box.text))
                faults.push_back(where + ": the row's values do not match its format's conversions");
        } else {
            faults.push_back(where + ": its text is made elsewhere, and the row gives none");
        }
        if (call.function->report && box.text.size() > kReportBytes)
            box.text.resize(kReportBytes);
        box.text += call.function->suffix;
        texts.push_back(std::move(box));
    }
    for (size_t index = 0; index < used.size(); ++index) {
        if (!used[index])
            faults.push_back(std::string(boxRows()[index].file) + " " + boxRows()[index].function + " ("
                + boxRows()[index].start + "): the row's call is gone");
    }
    return texts;
}

size_t rowCount() { return boxRows().size(); }

} // namespace box_texts
