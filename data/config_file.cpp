#include "data/config_file.h"

#include "core/error_report.h"
#include "core/file_name_sanitizer.h"
#include "core/wide_text.h"
#include "data/file_manager.h"
#include "data/managed_files.h"
#include "data/settings_readers.h"
#include "platform/file_system.h"

#include <algorithm>
#include <utility>

namespace {

constexpr size_t kMaxNameCopy = 29;
const char* const kMainFile = "vo.cfg";
const char* const kSharedFile = "Desktop/common/vo.cfg";

bool isKeyDelimiter(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '='; }

bool isValueDelimiter(char c) { return c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

bool isAccountKey(ConfigKeyKind kind)
{
    return kind == ConfigKeyKind::RememberAcctPW || kind == ConfigKeyKind::AcctPassword
        || kind == ConfigKeyKind::NumPassTries;
}

// Keys a per-character copy may not change: they belong to the account or
// the installation, not to one character.
bool isExcludedPerCharacter(ConfigKeyKind kind)
{
    switch (kind) {
    case ConfigKeyKind::RememberAcctPW:
    case ConfigKeyKind::AcctPassword:
    case ConfigKeyKind::NumPassTries:
    case ConfigKeyKind::GlobalQueue:
    case ConfigKeyKind::NextLoginKey:
    case ConfigKeyKind::TranslationServer:
    case ConfigKeyKind::TranslationServerIPAddress:
    case ConfigKeyKind::TranslationServerTranslatorName:
    case ConfigKeyKind::TranslationServerSystranNFWMarker:
    case ConfigKeyKind::TranslationServerSystranTopicalGlossaries:
    case ConfigKeyKind::TranslationServerSystranDocumentType:
    case ConfigKeyKind::ClientLogin:
        return true;
    default:
        return false;
    }
}

// Keys that name a file, a folder or a server. The shared copy is written
// from what the server sends, and a server may not point the client at its
// own choice of them: the journal would append every line to any file it
// named, and a search path or login server of its choosing would be used at
// once. They are taken from the player's own files only.
bool namesAPlace(ConfigKeyKind kind)
{
    switch (kind) {
    case ConfigKeyKind::CdRomDataPath:
    case ConfigKeyKind::EditServer:
    case ConfigKeyKind::UserCentral:
    case ConfigKeyKind::LoginServerFile:
    case ConfigKeyKind::LoginServer:
    case ConfigKeyKind::BackupLoginServer:
    case ConfigKeyKind::JournalSaveFile:
    case ConfigKeyKind::TranslationServerIPAddress:
    case ConfigKeyKind::FileManagerAddSearchPath:
        return true;
    default:
        return false;
    }
}

std::optional<ConfigKeyKind> lineKind(std::string_view text)
{
    std::string_view key;
    std::string_view value;
    if (!parseConfigLine(text, key, value))
        return std::nullopt;
    return findConfigKey(key);
}

bool isLineEnd(char c) { return c == '\n' || c == '\r'; }

// The lines of a text as the bounds count them: one per line end, and one
// for a last line without its end.
size_t settingsLines(std::string_view text)
{
    LineEndCounter lines;
    for (char c : text)
        lines.take(c);
    return lines.count() + (!text.empty() && !isLineEnd(text.back()) ? 1 : 0);
}

// Takes whole lines from the end of `text`, never one that starts before
// `keep`, until the text and `extraBytes` bytes in `extraLines` lines more fit
// the bound of a settings file: a file written up to its bound would lose
// its last line, the key just written, at the next read.
void fitSettingsBound(std::string& text, size_t keep, size_t extraBytes, size_t extraLines)
{
    const FileBound& bound = fileBound(FileKind::Settings);
    size_t lines = settingsLines(text);
    while (text.size() > keep && (text.size() + extraBytes > bound.maxBytes || lines + extraLines > bound.maxLines)) {
        size_t end = text.size();
        // The last line's end (CR LF or LF CR is one), then back to the end
        // of the line before it.
        if (end > 0 && isLineEnd(text[end - 1])) {
            --end;
            if (end > 0 && isLineEnd(text[end - 1]) && text[end - 1] != text[end])
                --end;
        }
        while (end > keep && !isLineEnd(text[end - 1]))
            --end;
        text.resize(std::max(end, keep));
        --lines;
    }
}

ConfigFiles*& installedConfigFiles()
{
    static ConfigFiles* installed = nullptr;
    return installed;
}

} // namespace

bool parseConfigLine(std::string_view line, std::string_view& key, std::string_view& value)
{
    size_t at = 0;
    while (at < line.size() && isKeyDelimiter(line[at]))
        ++at;
    size_t keyEnd = at;
    while (keyEnd < line.size() && !isKeyDelimiter(line[keyEnd]))
        ++keyEnd;
    if (keyEnd == at)
        return false;
    key = line.substr(at, keyEnd - at);
    // Exactly one separator is consumed: "Sound = on" has the value "= on".
    at = keyEnd < line.size() ? keyEnd + 1 : keyEnd;
    while (at < line.size() && isValueDelimiter(line[at]))
        ++at;
    size_t valueEnd = at;
    while (valueEnd < line.size() && !isValueDelimiter(line[valueEnd]))
        ++valueEnd;
    value = line.substr(at, valueEnd - at);
    return true;
}

std::optional<std::string> ConfigFiles::perCharacterPath(const std::string& fileName) const
{
    if (!namesKnown())
        return std::nullopt;
    // Every name is made safe, the shard name above all: it comes from the
    // server, and "../" in it must not lead out of the Desktop folder. The
    // names are bytes of the client's code page and the file system takes
    // UTF-8: each letter beyond ASCII is converted first, so that two names
    // differing in one such letter keep folders of their own (an ASCII name
    // stays as it was).
    std::string account = m_accountName;
    std::string shard = m_shardName;
    std::string character = m_characterName.substr(0, kMaxNameCopy);
    for (std::string* name : { &account, &shard, &character }) {
        *name = narrowToUtf8String(name->c_str());
        sanitizeFileName(*name);
        if (name->empty())
            return std::nullopt;
    }
    return "Desktop/" + account + "/" + shard + "/" + character + "/" + fileName;
}

std::optional<std::string> ConfigFiles::characterSettingsFile() const
{
    if (!namesKnown())
        return std::nullopt;
    return serverStored() ? std::optional<std::string>(kSharedFile) : perCharacterPath(kMainFile);
}

bool ConfigFiles::readConfigFile(const std::string& path, bool perCharacter)
{
    // The file read must not give back a value the program already replaced.
    writeHeldValues();
    bool perCharacterFile = false;
    bool storedByServer = false;
    std::string bytes;
    bool opened;
    bool reset = false;
    if (perCharacter) {
        if (serverStored() && m_rules) {
            m_rules->resetSettingsToDefaults();
            reset = true;
        }
        opened = false;
        if (namesKnown()) {
            perCharacterFile = true;
            std::optional<std::string> own = characterSettingsFile();
            opened = own && readManagedFile(*own, bytes, FileKind::Settings);
            storedByServer = opened && serverStored();
        }
        if (!opened)
            opened = readManagedFile(kMainFile, bytes, FileKind::Settings);
    } else {
        opened = readManagedFile(path, bytes, FileKind::Settings);
    }
    if (!opened) {
        // The defaults stand without a file to read.
        if (reset)
            tellSettingsReaders();
        return false;
    }

    TextLineSpan line;
    for (size_t at = 0; nextTextLine(bytes, at, line); at = line.next) {
        std::string_view key;
        std::string_view value;
        if (!parseConfigLine(line.text, key, value) || value.empty())
            continue;
        std::optional<ConfigKeyKind> kind = findConfigKey(key);
        if (!kind)
            continue;
        if (perCharacterFile && perCharacter) {
            if (isExcludedPerCharacter(*kind))
                continue;
            if (*kind == ConfigKeyKind::FullScreen && !serverStored())
                continue;
        }
        if (storedByServer && namesAPlace(*kind))
            continue;
        if (m_rules)
            m_rules->applyConfigKey(*kind, std::string(value), perCharacter);
    }

    // A first play of an installation starts without the obscenity filter.
    if (!m_obscenityRuleDone) {
        m_obscenityRuleDone = true;
        if (m_loginCount <= 1) {
            if (m_rules)
                m_rules->switchObscenityFilterOff();
            setConfigValue(ConfigKeyKind::ObscenityFilter, "off");
        }
    }
    // The rules wrote the rows and program values themselves.
    tellSettingsReaders();
    return true;
}

std::string ConfigFiles::writerTarget(bool perCharacterWriter) const
{
    if (!perCharacterWriter || !namesKnown())
        return kMainFile;
    if (serverStored())
        return kSharedFile;
    return perCharacterPath(kMainFile).value_or(kMainFile);
}

void ConfigFiles::writeKey(ConfigKeyKind kind, const std::string& value, bool perCharacterWriter)
{
    // A line break in a value would add a line of its own to the file, which
    // the next read applies as a setting: a value with any control character
    // below 0x20 is never written. (0x7F stays: the password scramble makes
    // it of an 'r'.)
    if (std::any_of(value.begin(), value.end(), [](char c) { return uint8_t(c) < 0x20; }))
        return;
    std::string target = writerTarget(perCharacterWriter);
    std::string bytes;
    bool scanned = readManagedFile(target, bytes, FileKind::Settings);
    if (!scanned && perCharacterWriter)
        scanned = readManagedFile(kMainFile, bytes, FileKind::Settings);

    bool remove = isAccountKey(kind) && (m_forgetAccountPassword || (perCharacterWriter && namesKnown()));
    std::string newLine = std::string(configKeyName(kind)) + "=" + value + "\r\n";

    TextLineSpan line {};
    bool found = false;
    for (size_t at = 0; scanned && nextTextLine(bytes, at, line); at = line.next) {
        if (lineKind(line.text) == kind) {
            found = true;
            break;
        }
    }
    if (!found && remove)
        return;

    // The file to write: the target, or for the per-character writer
    // "vo.cfg" when the target cannot be made (its folder is missing).
    std::optional<std::string> path = managedRealPath(target, true);
    if (!path && perCharacterWriter)
        path = managedRealPath(kMainFile, true);
    if (!path) {
        reportFatal("The settings file %s cannot be written: no regular file of that name can be opened or created "
                    "for writing.\n",
            target.c_str());
    }

    std::string content;
    if (found) {
        content.reserve(bytes.size() + newLine.size());
        content.append(bytes, 0, line.begin);
        if (!remove)
            content += newLine;
        const size_t keep = content.size();
        content.append(bytes, line.next);
        fitSettingsBound(content, keep, 0, 0);
    } else {
        // Appended to what the file written holds now, on a line of its own
        // even when the last line has no line end. What lies past the bound
        // of a settings file is not written back.
        if (readBoundedPath(*path, target, FileKind::Settings, content) == BoundedRead::Failed) {
            reportUnreadFileKept(target);
            return;
        }
        if (!content.empty() && content.back() != '\n' && content.back() != '\r')
            content += "\r\n";
        fitSettingsBound(content, 0, newLine.size(), 1);
        content += newLine;
    }
    // A failed replacement leaves the old file as it was.
    if (!platform::replaceFileContents(*path, content))
        reportSaveFailure(target);
}

void ConfigFiles::setConfigValue(ConfigKeyKind kind, const std::string& value) { writeKey(kind, value, true); }

void ConfigFiles::setConfigValueGlobal(ConfigKeyKind kind, const std::string& value) { writeKey(kind, value, false); }

void ConfigFiles::setConfigValueLater(ConfigKeyKind kind, const std::string& value)
{
    for (HeldValue& held : m_held) {
        if (held.kind == kind) {
            held.value = value;
            return;
        }
    }
    m_held.push_back({ kind, value });
}

void ConfigFiles::writeHeldValues()
{
    // Taken first: a write that reports a failure must not write them again.
    const std::vector<HeldValue> held = std::exchange(m_held, {});
    for (const HeldValue& value : held)
        writeKey(value.kind, value.value, true);
}

bool ConfigFiles::lookupConfigValue(ConfigKeyKind kind, std::string& out)
{
    std::string bytes;
    std::optional<std::string> own = perCharacterPath(kMainFile);
    if (!(own && readManagedFile(*own, bytes, FileKind::Settings))
        && !readManagedFile(kMainFile, bytes, FileKind::Settings))
        return false;
    bool found = false;
    TextLineSpan line;
    for (size_t at = 0; nextTextLine(bytes, at, line); at = line.next) {
        std::string_view key;
        std::string_view value;
        if (!parseConfigLine(line.text, key, value) || findConfigKey(key) != kind)
            continue;
        // Here a blank ends the value too.
        value = value.substr(0, value.find(' '));
        if (!value.empty()) {
            out = std::string(value);
            found = true;
        }
    }
    return found;
}

ConfigFiles& configFiles()
{
    if (ConfigFiles* installed = installedConfigFiles())
        return *installed;
    static ConfigFiles processFiles;
    return processFiles;
}

ConfigFiles* installConfigFiles(ConfigFiles* replacement)
{
    ConfigFiles* previous = installedConfigFiles();
    installedConfigFiles() = replacement;
    return previous;
}

bool readConfigFile(const std::string& path, bool perCharacter)
{
    return configFiles().readConfigFile(path, perCharacter);
}

void setConfigValue(ConfigKeyKind kind, const std::string& value) { configFiles().setConfigValue(kind, value); }

void setConfigValueGlobal(ConfigKeyKind kind, const std::string& value)
{
    configFiles().setConfigValueGlobal(kind, value);
}

void setConfigValueLater(ConfigKeyKind kind, const std::string& value)
{
    configFiles().setConfigValueLater(kind, value);
}

bool lookupConfigValue(ConfigKeyKind kind, std::string& out) { return configFiles().lookupConfigValue(kind, out); }
