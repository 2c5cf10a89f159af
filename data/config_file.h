#pragma once
// The settings files: "vo.cfg" in the program folder, its per-character copy
// "Desktop/<account>/<shard>/<character>/vo.cfg" (or the shared copy
// "Desktop/common/vo.cfg" while settings are stored on the server) and the
// login-server file, all text files of key=value lines read against the key
// table. The reader applies each line through the key rules, then tells the
// readers that keep copies (data/settings_readers.h); the single-key writers
// rewrite one line and keep every other byte. Files are found through the
// file manager. Main thread only.

#include "data/config_keys.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the keys mean: the typed settings, the per-key rules and the
// server-stored mode live with the code that owns them.
class ConfigKeyRules {
public:
    virtual ~ConfigKeyRules() = default;
    virtual void applyConfigKey(ConfigKeyKind kind, const std::string& value, bool perCharacter) = 0;
    // Whether settings are stored on the server (the shared copy is used).
    virtual bool isServerStoredMode() = 0;
    virtual void resetSettingsToDefaults() = 0;
    virtual void switchObscenityFilterOff() = 0;
};

// The key and value of one line: the key is the first run of characters that
// are not blank, tab, CR, LF, form feed or '='; one character after it is
// consumed; the value runs from there (leading tabs, CRs, LFs and form feeds
// skipped, blanks kept) to the next tab, CR, LF or form feed. False when the
// line has no key.
bool parseConfigLine(std::string_view line, std::string_view& key, std::string_view& value);

class ConfigFiles {
public:
    // Without rules the files are still read and written, but no key is
    // applied.
    void setRules(ConfigKeyRules* rules) { m_rules = rules; }

    // A change of name changes the file the per-character writer writes:
    // the values held for later go to the file they were meant for first.
    void setAccountName(std::string name) { renamed(m_accountName, std::move(name)); }
    void setShardName(std::string name) { renamed(m_shardName, std::move(name)); }
    void setCharacterName(std::string name) { renamed(m_characterName, std::move(name)); }
    const std::string& accountName() const { return m_accountName; }
    const std::string& shardName() const { return m_shardName; }
    const std::string& characterName() const { return m_characterName; }

    void setLoginCount(int32_t count) { m_loginCount = count; }
    int32_t loginCount() const { return m_loginCount; }
    void setForgetAccountPassword(bool forget) { m_forgetAccountPassword = forget; }
    bool forgetAccountPassword() const { return m_forgetAccountPassword; }

    // "Desktop/<account>/<shard>/<character>/<fileName>" with each name made
    // safe for paths; nothing when the shard or character name is unknown or
    // a name has nothing usable left (".." for example).
    std::optional<std::string> perCharacterPath(const std::string& fileName) const;
    // The character's own settings file, the one a per-character read takes:
    // the shared copy while settings are stored on the server, else the
    // per-character path; nothing before a character is chosen.
    std::optional<std::string> characterSettingsFile() const;

    // Reads one settings file and applies its lines; see the class comment.
    // With `perCharacter` the per-character copy is read when a character is
    // chosen (falling back to "vo.cfg"), and "vo.cfg" otherwise. False when
    // no file could be opened.
    bool readConfigFile(const std::string& path, bool perCharacter);
    // Rewrites one key in the current settings file (the per-character copy
    // once a character is chosen).
    void setConfigValue(ConfigKeyKind kind, const std::string& value);
    // Rewrites one key in the program folder's "vo.cfg".
    void setConfigValueGlobal(ConfigKeyKind kind, const std::string& value);
    // Holds one key's value for the per-character writer until the next save
    // point (the settings savers, a change of character, a new read of the
    // settings, the end of the program): for the values a server may send
    // again and again, where a synced file replacement per packet would hold
    // the main loop. A later value of the same key replaces the held one.
    void setConfigValueLater(ConfigKeyKind kind, const std::string& value);
    // Writes the held values with setConfigValue, each key once.
    void writeHeldValues();
    // The first word of the key's value (the last line naming it wins).
    bool lookupConfigValue(ConfigKeyKind kind, std::string& out);

private:
    bool namesKnown() const { return !m_shardName.empty() && !m_characterName.empty(); }
    bool serverStored() const { return m_rules && m_rules->isServerStoredMode(); }
    std::string writerTarget(bool perCharacterWriter) const;
    void writeKey(ConfigKeyKind kind, const std::string& value, bool perCharacterWriter);
    void renamed(std::string& name, std::string newName)
    {
        if (name != newName)
            writeHeldValues();
        name = std::move(newName);
    }

    struct HeldValue {
        ConfigKeyKind kind;
        std::string value;
    };

    ConfigKeyRules* m_rules = nullptr;
    std::string m_accountName;
    std::string m_shardName;
    std::string m_characterName;
    int32_t m_loginCount = 0;
    bool m_forgetAccountPassword = false;
    bool m_obscenityRuleDone = false;
    // At most one per key.
    std::vector<HeldValue> m_held;
};

// The process-wide settings files, unless others were installed.
ConfigFiles& configFiles();
ConfigFiles* installConfigFiles(ConfigFiles* replacement);

bool readConfigFile(const std::string& path, bool perCharacter);
void setConfigValue(ConfigKeyKind kind, const std::string& value);
void setConfigValueGlobal(ConfigKeyKind kind, const std::string& value);
void setConfigValueLater(ConfigKeyKind kind, const std::string& value);
bool lookupConfigValue(ConfigKeyKind kind, std::string& out);
