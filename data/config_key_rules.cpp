/*
 * Turns each key=value pair of a settings file into its effect: a row in the settings registry, a
 * field of the process-wide ConfigValues, a call on the window, display, translation or world
 * settings services, or a ConfigFiles name. SettingsKeyRules::applyConfigKey offers the pair to
 * five grouped rules in a fixed order, and each group answers false for kinds it does not handle,
 * so the first group that claims a kind decides it. The number, word and dotted-address parsers
 * outside the anonymous namespace can be used by other files. Host names are resolved through a
 * replaceable resolver, and one rotation index, shared by every host, picks which of the returned
 * addresses is used.
 */
#include "data/config_key_rules.h"

#include "core/html_colour.h"
#include "data/file_manager.h"
#include "data/player_lists.h"
#include "data/server_config_store.h"
#include "data/settings_registry.h"
#include "data/settings_services.h"
#include "data/view_range.h"
#include "platform/ascii_text.h"
#include "platform/sockets.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace {

// The translation server falls back to this address and port whenever TranslationServerIPAddress
// is not a full dotted address with a port.
constexpr uint32_t kTranslationAddress = 0x7F000001; // 127.0.0.1
constexpr uint16_t kTranslationPort = 28888;

// A case-folded copy, so that word checks such as "ON" against "on" ignore ASCII case.
std::string lower(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = platform::foldAsciiCase(c);
    return out;
}

// "true", "yes", "on" or a non-zero number.
bool isTrueWord(std::string_view text)
{
    std::string word = lower(text);
    // Any non-zero leading number counts as true, so "2", " 5" and "12abc" are true while "0",
    // "-0" and "none" are not; the words must match the whole text after case folding.
    return word == "true" || word == "yes" || word == "on" || leadingNumber(text) != 0;
}

bool isFalseWord(std::string_view text)
{
    std::string word = lower(text);
    // Only an exact "0" counts as a false number: "00" or " 0" is neither a true nor a false word
    // (leadingNumber gives 0, but the text is not "0"), which matters to the keys that test both.
    return word == "false" || word == "no" || word == "off" || word == "0";
}

// substr from position 0 never throws, and a length past the end keeps the whole text.
std::string cut(std::string_view text, size_t length) { return std::string(text.substr(0, length)); }

void setBool(std::string_view name, bool value)
{
    // A name without a row is ignored, as in the other row setters below; boolean and restart rows
    // store 1 or 0.
    if (BoolSettingRow* row = settings().boolRow(name))
        row->value = value ? 1 : 0;
}

void setRestart(std::string_view name, bool value)
{
    if (RestartSettingRow* row = settings().restartRow(name))
        row->value = value ? 1 : 0;
}

void setColour(std::string_view name, int32_t value)
{
    if (ColourSettingRow* row = settings().colourRow(name))
        row->value = value;
}

void setInteger(std::string_view name, int32_t value)
{
    if (NumberSettingRow* row = settings().integerRow(name))
        row->value = value;
}

void setFont(std::string_view name, int32_t value)
{
    if (NumberSettingRow* row = settings().fontRow(name))
        row->value = value;
}

void setString(std::string_view name, std::string_view text)
{
    // Text rows are cut to kMaxSettingTextLength characters before they are stored.
    if (StringSettingRow* row = settings().stringRow(name))
        row->value = cut(text, kMaxSettingTextLength);
}

// A login-server line: the dotted form, or a host name resolved when
// connecting. The lists hold eight entries; further lines are not kept.
void appendLoginServer(std::vector<LoginServerEntry>& list, std::string_view text)
{
    if (list.size() >= kMaxLoginServers)
        return;
    LoginServerEntry entry;
    // parseDottedAddress writes address and port only on success, so a host-name entry keeps the
    // values a default-constructed LoginServerEntry has, with its text cut to
    // kMaxSettingTextLength.
    if (!parseDottedAddress(text, entry.address, entry.port))
        entry.hostName = cut(text, kMaxSettingTextLength);
    list.push_back(std::move(entry));
}

HostResolver& hostResolver()
{
    // The default resolver asks the platform for every address of the name; installHostResolver
    // can swap it, and an empty function makes every resolution fail.
    static HostResolver resolver = [](const std::string& name) { return platform::resolveHostAddresses(name.c_str()); };
    return resolver;
}

size_t& rotationIndex()
{
    // One index for all host names: resolving a host with three addresses three times yields its
    // first, second and third, and a later host with two addresses, finding the index at 3, starts
    // again from its first.
    static size_t index = 0;
    return index;
}

// The value rule of the boolean settings.
bool applyBooleanSetting(ConfigKeyKind kind, const std::string& value)
{
    // Answers false for any kind it does not list, which passes the pair on to the next group. Two
    // truth rules are used: isOnOrYes accepts only "on" or "yes", while isTrueWord also takes
    // "true" and non-zero numbers, so "1" switches Sound off but EnableMessenger on.
    switch (kind) {
    case ConfigKeyKind::Sound:
    case ConfigKeyKind::Music:
    case ConfigKeyKind::ObscenityFilter:
    case ConfigKeyKind::FullScreen:
    case ConfigKeyKind::ShowIntroAnim:
    case ConfigKeyKind::OrderCacheOnStartup:
    case ConfigKeyKind::RememberAcctPW:
    case ConfigKeyKind::JournalSaveUnicode:
    case ConfigKeyKind::NotorietyQuery:
    case ConfigKeyKind::UseCircleTrans:
    case ConfigKeyKind::FilterPWOn:
    case ConfigKeyKind::Footsteps:
    case ConfigKeyKind::ScaleBarkTimes:
    case ConfigKeyKind::FrameSkipping:
    case ConfigKeyKind::AllowPathfind:
    case ConfigKeyKind::HoldTabForCombat:
    case ConfigKeyKind::OffsetGumps:
    case ConfigKeyKind::AutoArrangeMinimized:
    case ConfigKeyKind::AssumePlayAsGhost:
    case ConfigKeyKind::UseToolTips:
    case ConfigKeyKind::ColoredLighting:
    case ConfigKeyKind::ShowIncomingNames:
    case ConfigKeyKind::StatReport:
    case ConfigKeyKind::DarkNights:
    case ConfigKeyKind::AlwaysRun:
    case ConfigKeyKind::NewbieDesktop:
    case ConfigKeyKind::TreeCanopies:
    case ConfigKeyKind::Desolation:
    case ConfigKeyKind::CombatMusic:
    case ConfigKeyKind::ShiftForContext:
    case ConfigKeyKind::DisableMenubar:
    case ConfigKeyKind::ItemPropsIcon:
    case ConfigKeyKind::CollectMetrics:
    case ConfigKeyKind::ObjectHandles:
        // The row is found by the key's own name; a listed key without a row of that name changes
        // nothing.
        setBool(configKeyName(kind), isOnOrYes(value));
        return true;
    case ConfigKeyKind::ShadedFonts:
        setBool("ShadedFonts", isOnOrYes(value));
        displaySettings().setShadedFonts(isOnOrYes(value));
        return true;
    case ConfigKeyKind::UnicodeSpeech:
    case ConfigKeyKind::Sound8Bit:
    case ConfigKeyKind::ReverseSpeakers:
        setRestart(configKeyName(kind), isOnOrYes(value));
        return true;
    case ConfigKeyKind::EnableMessenger:
    case ConfigKeyKind::VOMessengerPing:
        setRestart(configKeyName(kind), isTrueWord(value));
        return true;
    case ConfigKeyKind::IgnoreGuildChat:
    case ConfigKeyKind::IgnoreAllianceChat:
        setBool(configKeyName(kind), isTrueWord(value));
        return true;
    case ConfigKeyKind::PopupHelpSticky:
        setBool("PopupHelpSticky", isTrueWord(value));
        // Only a true value reaches the window settings; a false one changes the row alone.
        if (isTrueWord(value))
            windowSettings().setHelpPopupSticky(true);
        return true;
    case ConfigKeyKind::TranslationServer:
        setBool("TranslationServer", isTrueWord(value));
        // As with the help pop-ups, only a true value reaches the translation settings.
        if (isTrueWord(value))
            translationSettings().setEnabled(true);
        return true;
    case ConfigKeyKind::TranslationServerAutomatic:
        setBool("TranslationServerAutomatic", isTrueWord(value));
        translationSettings().setAutomatic(isTrueWord(value));
        return true;
    case ConfigKeyKind::PopupHelpPersistant: {
        // Anything that is not a false word keeps help pop-ups persistent, "maybe" or "00" for
        // example.
        bool on = !isFalseWord(value);
        setBool("PopupHelpPersistant", on);
        windowSettings().setHelpPopupPersistent(on);
        return true;
    }
    case ConfigKeyKind::PopupHelpEnabled:
        // Giving the key at all switches the pop-ups off and fixes that choice.
        windowSettings().switchHelpPopupsOff();
        setBool("PopupHelpEnabled", false);
        configValues().popupHelpEnabledGiven = true;
        return true;
    case ConfigKeyKind::ColorOutOfRange:
        setBool("ColorOutOfRange", isOnOrYes(value));
        setRangeColor(isOnOrYes(value));
        return true;
    default:
        return false;
    }
}

// The value rule of the program values and numbers.
bool applyValueKey(ConfigKeyKind kind, const std::string& value)
{
    ConfigValues& values = configValues();
    // Parsed once for every case; text without digits gives 0, so a word given for a numeric key
    // stores 0.
    int32_t number = leadingNumber(value);
    switch (kind) {
    case ConfigKeyKind::FrameCounter:
        values.frameCounter = isOnOrYes(value);
        return true;
    case ConfigKeyKind::AutoLogIn:
        values.autoLogIn = isOnOrYes(value);
        return true;
    case ConfigKeyKind::UseVerData:
        values.useVerData = isOnOrYes(value);
        return true;
    case ConfigKeyKind::ShowTips:
        values.showTips = isOnOrYes(value);
        return true;
    case ConfigKeyKind::ChatAntiAlias:
        values.chatAntiAlias = isOnOrYes(value);
        return true;
    case ConfigKeyKind::CensorFlesh:
        values.censorFlesh = isOnOrYes(value);
        return true;
    case ConfigKeyKind::CensorBlood:
        values.censorBlood = isOnOrYes(value);
        return true;
    case ConfigKeyKind::OmitBlood:
        values.omitBlood = isOnOrYes(value);
        return true;
    case ConfigKeyKind::ClientFirstLaunch:
        values.clientFirstLaunch = isOnOrYes(value);
        return true;
    case ConfigKeyKind::FilterWeather:
        values.filterWeather = isOnOrYes(value);
        return true;
    case ConfigKeyKind::SoundVol:
    case ConfigKeyKind::MusicVol:
    case ConfigKeyKind::QuestionFlags:
        setInteger(configKeyName(kind), number);
        return true;
    case ConfigKeyKind::BarkTimeModifier:
        // A percentage of the time an overhead text stays: a negative one
        // would keep texts for ever, a huge one overflow their lifetime.
        setInteger("BarkTimeModifier", std::clamp(number, 0, kMaxBarkTimeModifier));
        return true;
    case ConfigKeyKind::ChatFontNumber:
    case ConfigKeyKind::BarkFontNumber:
        setFont(configKeyName(kind), number);
        return true;
    case ConfigKeyKind::GuildChatColor:
    case ConfigKeyKind::AllianceChatColor:
        setColour(configKeyName(kind), number);
        return true;
    case ConfigKeyKind::CacheSize:
        values.cacheSize = number;
        return true;
    case ConfigKeyKind::LastTip:
        values.lastTip = number;
        return true;
    case ConfigKeyKind::CurrentVer:
        values.currentVersion = number;
        return true;
    case ConfigKeyKind::AltKeyModNum:
        values.altKeyModNum = number;
        return true;
    case ConfigKeyKind::ChatSpaceWidth:
        values.chatSpaceWidth = number;
        return true;
    case ConfigKeyKind::SpamLimit:
        values.spamLimit = number;
        return true;
    case ConfigKeyKind::ClientLogin:
        // ClientLogin sets the login count that the settings reader checks once, after applying
        // every line, to switch the obscenity filter off on a first play (a count of 1 or less); a
        // ClientLogin line in the same file therefore already counts.
        configFiles().setLoginCount(number);
        return true;
    case ConfigKeyKind::PartyMessageColor:
        setColour("PartyMessageColor", number);
        windowSettings().setPartySpeechHue(number);
        return true;
    case ConfigKeyKind::HighlightColorInnocent:
    case ConfigKeyKind::HighlightColorFriend:
    case ConfigKeyKind::HighlightColorCanAttack:
    case ConfigKeyKind::HighlightColorCriminal:
    case ConfigKeyKind::HighlightColorEnemy:
    case ConfigKeyKind::HighlightColorMurderer:
        setColour(configKeyName(kind), number);
        return true;
    case ConfigKeyKind::CircleTransRadius:
        setInteger("CircleTransRadius", number);
        worldSettingsService().setCircleRadius(number);
        return true;
    case ConfigKeyKind::CircleTransPos: {
        int x = 0;
        int y = 0;
        // Both numbers are needed: "10,20" and "10, 20" set the centre, while "10 ,20" or "10"
        // leave the previous centre and hasCircleCentre unchanged.
        if (std::sscanf(value.c_str(), "%d,%d", &x, &y) == 2) {
            values.hasCircleCentre = true;
            values.circleCentreX = x;
            values.circleCentreY = y;
            worldSettingsService().setCircleCentre(x, y);
        }
        return true;
    }
    case ConfigKeyKind::ToolTipFont:
    case ConfigKeyKind::PopupHelpTextFont: {
        // Fonts are held to 0..2: 5 becomes 2 and -1 becomes 0.
        int32_t font = std::clamp(number, 0, 2);
        setFont(configKeyName(kind), font);
        if (kind == ConfigKeyKind::ToolTipFont)
            windowSettings().setToolTipFont(font);
        else
            windowSettings().setHelpPopupFont(font);
        return true;
    }
    case ConfigKeyKind::ToolTipPreDelay:
        // A floor of 100, so "20" is stored as 100; PopupHelpPreDelay below applies the same floor
        // to both its row and the window settings.
        setInteger("ToolTipPreDelay", std::max(number, 100));
        return true;
    case ConfigKeyKind::PopupHelpPreDelay:
        setInteger("PopupHelpPreDelay", std::max(number, 100));
        windowSettings().setHelpPopupDelay(std::max(number, 100));
        return true;
    case ConfigKeyKind::SkillReportDiff:
        // Only capped from above: 250 gives 100, and a negative difference is kept.
        setInteger("SkillReportDiff", std::min(number, 100));
        return true;
    case ConfigKeyKind::LastServerID:
        // A negative server id is stored as 0.
        values.lastServerId = std::max(number, 0);
        return true;
    case ConfigKeyKind::HouseCacheSize:
        setInteger("HouseCacheSize", number);
        worldSettingsService().setMultiCacheLimit(number);
        return true;
    case ConfigKeyKind::NextLoginKey:
        // Only the low byte is kept: 300 becomes 44.
        values.nextLoginKey = uint8_t(number & 0xFF);
        return true;
    case ConfigKeyKind::DefaultChar:
        // A slot outside 0..4 leaves both the slot and the position as they were.
        if (number >= 0 && number <= 4) {
            values.defaultCharacterSlot = number;
            values.defaultCharacterPosition = number;
        }
        return true;
    default:
        return false;
    }
}

bool applyColourKey(ConfigKeyKind kind, const std::string& value)
{
    ConfigValues& values = configValues();
    switch (kind) {
    case ConfigKeyKind::CombatHueColor:
        values.combatHueColour = parseHtmlColor(value);
        return true;
    case ConfigKeyKind::ProfileColor1:
        values.profileColour1 = parseHtmlColor(value);
        return true;
    case ConfigKeyKind::ProfileColor2:
        values.profileColour2 = parseHtmlColor(value);
        return true;
    case ConfigKeyKind::CensoredBloodColor:
        values.censoredBloodColour = parseHtmlColor(value);
        // The display settings take the colour converted to uint16_t, which keeps its low 16 bits.
        displaySettings().setCensoredBloodColour(uint16_t(values.censoredBloodColour));
        return true;
    case ConfigKeyKind::PopupHelpTextColor:
        setColour("PopupHelpTextColor", parseHtmlColor(value));
        windowSettings().setHelpPopupTextColour(parseHtmlColor(value));
        return true;
    case ConfigKeyKind::ChatColorSelfText:
    case ConfigKeyKind::ChatColorSelfName:
    case ConfigKeyKind::ChatColorOpsText:
    case ConfigKeyKind::ChatColorOpsName:
    case ConfigKeyKind::ChatColorMutedText:
    case ConfigKeyKind::ChatColorMutedName:
    case ConfigKeyKind::ChatColorText:
    case ConfigKeyKind::ChatColorName:
    case ConfigKeyKind::ChatColorMenuOption:
    case ConfigKeyKind::ChatColorInput:
    case ConfigKeyKind::ChatColorSystemMessage:
    case ConfigKeyKind::ChatColorConferenceMenuBackground:
    case ConfigKeyKind::ChatColorCommandMenuBackground:
    case ConfigKeyKind::ChatColorUserListBackground:
    case ConfigKeyKind::ChatColorTextBackground:
    case ConfigKeyKind::ChatColorInputBackground:
    case ConfigKeyKind::ChatColorDialogBackground:
    case ConfigKeyKind::ToolTipTextColor:
        setColour(configKeyName(kind), parseHtmlColor(value));
        return true;
    default:
        return false;
    }
}

bool applyTextKey(ConfigKeyKind kind, const std::string& value)
{
    ConfigValues& values = configValues();
    ConfigFiles& files = configFiles();
    switch (kind) {
    case ConfigKeyKind::CdRomDataPath:
        // Texts are cut to their limits before they are stored: kMaxPathText for paths and
        // kMaxAccountText for names and passwords.
        values.cdRomDataPath = cut(value, kMaxPathText);
        return true;
    case ConfigKeyKind::PlayerName:
        // When a name changes, the ConfigFiles name setters first write any held values. A
        // PlayerName or AcctID line naming another character or account can therefore write
        // pending settings to the file the old names chose.
        files.setCharacterName(cut(value, kMaxAccountText));
        return true;
    case ConfigKeyKind::AcctID:
        files.setAccountName(cut(value, kMaxAccountText));
        return true;
    case ConfigKeyKind::AcctLastName:
        values.accountLastName = cut(value, kMaxAccountText);
        return true;
    case ConfigKeyKind::Password:
    case ConfigKeyKind::FilterPassword:
    case ConfigKeyKind::AcctPassword: {
        // With the forget flag set, a stored account password is skipped and the one already held
        // stays.
        if (kind == ConfigKeyKind::AcctPassword && files.forgetAccountPassword())
            return true;
        std::string text = cut(value, kMaxAccountText);
        // The length cut comes before unscrambling, so the limit applies to the stored form.
        unshiftScrambleText(text);
        if (kind == ConfigKeyKind::Password)
            values.characterPassword = text;
        else if (kind == ConfigKeyKind::FilterPassword)
            values.filterPassword = text;
        else
            values.accountPassword = text;
        return true;
    }
    case ConfigKeyKind::FullScreenRes:
        setString("FullScreenRes", value);
        // The display settings get the row's text, so they see the value already cut to
        // kMaxSettingTextLength.
        displaySettings().setFullScreenRes(settings().stringRow("FullScreenRes")->value);
        return true;
    case ConfigKeyKind::GamePlayWindowSize: {
        setString("GamePlayWindowSize", value);
        int width = 0;
        int height = 0;
        // "800x600" sets 800 by 600; a value without both numbers leaves the window size alone,
        // though the row still keeps the text.
        if (std::sscanf(value.c_str(), "%dx%d", &width, &height) == 2)
            displaySettings().setGameWindowSize(width, height);
        return true;
    }
    case ConfigKeyKind::JournalSaveFile:
        values.journalFile = cut(value, kMaxPathText);
        // Naming a journal file also switches the SaveJournal row on.
        setBool("SaveJournal", true);
        return true;
    case ConfigKeyKind::LoginServerFile:
        values.loginServerFile = cut(value, kMaxPathText);
        return true;
    case ConfigKeyKind::ItemPropsMode: {
        setString("ItemPropsMode", value);
        int32_t mode = itemPropsModeFor(value);
        // A negative mode is not passed on; the row keeps the text either way.
        if (mode >= 0)
            windowSettings().setItemPropsMode(mode);
        return true;
    }
    case ConfigKeyKind::FileManagerAddSearchPath:
        fileManager().addSearchPathOnce(value);
        return true;
    case ConfigKeyKind::TranslationServerTranslatorName:
    case ConfigKeyKind::TranslationServerSystranNFWMarker:
    case ConfigKeyKind::TranslationServerSystranTopicalGlossaries:
    case ConfigKeyKind::TranslationServerSystranDocumentType:
        translationSettings().setRequestText(configKeyName(kind), cut(value, kMaxSettingTextLength));
        return true;
    case ConfigKeyKind::TranslationServerIPAddress: {
        uint32_t address = kTranslationAddress;
        uint16_t port = kTranslationPort;
        // Anything but a full dotted address with a port, a bare host name for example, selects
        // the local default instead of being resolved.
        if (!parseDottedAddress(value, address, port)) {
            address = kTranslationAddress;
            port = kTranslationPort;
        }
        translationSettings().setServerAddress(address, port);
        return true;
    }
    default:
        return false;
    }
}

// The last group; it also answers false for the keys that are recognised but applied nowhere,
// which then have no effect.
bool applySwitchKey(ConfigKeyKind kind, const std::string& value, bool perCharacter)
{
    ConfigValues& values = configValues();
    std::string word = lower(value);
    switch (kind) {
    case ConfigKeyKind::EditServer:
        // A value that is not a dotted address is resolved through the host resolver, which also
        // advances the shared rotation index. When resolution fails the address stays as it was,
        // but resolveServerAddress has already replaced the port.
        if (!parseDottedAddress(value, values.editServer.address, values.editServer.port))
            resolveServerAddress(value, values.editServer.address, values.editServer.port);
        // Edit-server mode follows whether any non-zero address is now held, which may be one from
        // an earlier line.
        displaySettings().setEditServerMode(values.editServer.address != 0);
        return true;
    case ConfigKeyKind::UserCentral: {
        unsigned a = 0, b = 0, c = 0, d = 0, port = 0;
        if (std::sscanf(value.c_str(), "%u.%u.%u.%u,%u", &a, &b, &c, &d, &port) == 5) {
            values.userCentral.address = (a & 0xFF) << 24 | (b & 0xFF) << 16 | (c & 0xFF) << 8 | (d & 0xFF);
            values.userCentral.port = uint16_t(port);
        }
        return true;
    }
    case ConfigKeyKind::LoginServer:
    case ConfigKeyKind::BackupLoginServer:
        // Login servers come from the login-server file, never a character's copy.
        if (perCharacter)
            return true;
        appendLoginServer(kind == ConfigKeyKind::LoginServer ? values.loginServers : values.backupLoginServers, value);
        // The first primary login server becomes the current one only while none is chosen (a
        // negative index); backup lines never change it.
        if (kind == ConfigKeyKind::LoginServer && values.currentLoginServer < 0)
            values.currentLoginServer = 0;
        return true;
    case ConfigKeyKind::HdUsage:
        // Only the word "max" sets it; any other value clears it.
        values.hdUsageMax = word == "max";
        return true;
    case ConfigKeyKind::GDIFullScreen:
        setRestart("GDIFullScreen", isOnOrYes(value));
        // Remembered in ConfigValues until resetConfigValues, so a GDIFullScreen line read
        // earlier, even from another file, keeps PageFlip from touching that row.
        values.gdiFullScreenGiven = true;
        return true;
    case ConfigKeyKind::PageFlip:
        // Without an explicit GDIFullScreen, PageFlip decides that row too: "gdi" turns page
        // flipping off and GDI full screen on, while "on" turns page flipping on and GDI full
        // screen off.
        if (!values.gdiFullScreenGiven)
            setRestart("GDIFullScreen", false);
        setRestart("PageFlip", isOnOrYes(value));
        if (!isOnOrYes(value) && word == "gdi" && !values.gdiFullScreenGiven)
            setRestart("GDIFullScreen", true);
        return true;
    case ConfigKeyKind::Use565:
        setRestart("Use565", isOnOrYes(value));
        displaySettings().setUse565(isOnOrYes(value));
        return true;
    case ConfigKeyKind::MouseThread:
        // "fast" counts as on here, alongside "on" and "yes"; any other word turns the mouse
        // thread off.
        setRestart("MouseThread", word == "on" || word == "yes" || word == "fast");
        return true;
    case ConfigKeyKind::Mouse:
        // Mouse only acts on "slow" and "fast"; other words leave the row as it was.
        if (word == "slow")
            setRestart("MouseThread", false);
        else if (word == "fast")
            setRestart("MouseThread", true);
        return true;
    case ConfigKeyKind::OrderCache: {
        bool startup = false;
        size_t at = 0;
        // The value is split at commas, and an item must equal "startup" exactly after case
        // folding: "fast,Startup" switches start-up ordering on, but "fast, startup" does not
        // because the blank is kept. The <= bound lets the last item be checked, including an
        // empty one after a trailing comma.
        while (at <= word.size()) {
            size_t comma = word.find(',', at);
            if (comma == std::string::npos)
                comma = word.size();
            if (std::string_view(word).substr(at, comma - at) == "startup")
                startup = true;
            at = comma + 1;
        }
        setBool("OrderCacheOnStartup", startup);
        return true;
    }
    case ConfigKeyKind::GlobalQueue:
        // These three keys change state only on words they recognise: GlobalQueue and
        // RuntimeDebugMsg can only switch on, and AllowWindowResize keeps its value for a word
        // that is neither true nor false, such as "00".
        if (isOnOrYes(value))
            setBool("GlobalQueue", true);
        return true;
    case ConfigKeyKind::RuntimeDebugMsg:
        if (word == "on")
            values.runtimeDebugMessages = true;
        return true;
    case ConfigKeyKind::AllowWindowResize:
        if (isTrueWord(value))
            values.allowWindowResize = 1;
        if (isFalseWord(value))
            values.allowWindowResize = 0;
        return true;
    default:
        return false;
    }
}

} // namespace

bool isOnOrYes(std::string_view text)
{
    // A whole-text match ignoring ASCII case, with no trimming: "On" and "YES" pass, but " on" and
    // "on " do not.
    return platform::equalIgnoringAsciiCase(text, "on") || platform::equalIgnoringAsciiCase(text, "yes");
}

int32_t leadingNumber(std::string_view text)
{
    // Skips blanks and tabs, takes one sign, then reads digits up to the first non-digit: text
    // with no digits gives 0, and "12abc" gives 12.
    size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t'))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) {
        negative = text[at] == '-';
        ++at;
    }
    int64_t value = 0;
    for (; at < text.size() && platform::isAsciiDigit(text[at]); ++at) {
        value = value * 10 + (text[at] - '0');
        // Holding the running value at INT32_MAX + 1 keeps the 64-bit sum from overflowing on long
        // digit runs. It also lets "-2147483648" come out as INT32_MIN, while "2147483648" or more
        // saturates to INT32_MAX.
        if (value > int64_t(std::numeric_limits<int32_t>::max()) + 1)
            value = int64_t(std::numeric_limits<int32_t>::max()) + 1;
    }
    if (negative)
        return int32_t(std::max(-value, int64_t(std::numeric_limits<int32_t>::min())));
    return int32_t(std::min(value, int64_t(std::numeric_limits<int32_t>::max())));
}

ConfigValues& configValues()
{
    // One instance for the process, created on first use.
    static ConfigValues values;
    return values;
}

// Assigning a fresh ConfigValues also clears the flags that record a key was given, such as
// gdiFullScreenGiven and popupHelpEnabledGiven.
void resetConfigValues() { configValues() = ConfigValues {}; }

bool parseDottedAddress(std::string_view text, uint32_t& address, uint16_t& port)
{
    uint32_t groups[4] = {};
    size_t at = 0;
    for (int group = 0; group < 4; ++group) {
        size_t digits = 0;
        uint32_t value = 0;
        // At most four digits are read, so a fourth digit makes the group fail instead of running
        // into the next one.
        while (at < text.size() && platform::isAsciiDigit(text[at]) && digits < 4) {
            value = value * 10 + uint32_t(text[at] - '0');
            ++at;
            ++digits;
        }
        if (digits < 1 || digits > 3 || value > 255)
            return false;
        groups[group] = value;
        char separator = group < 3 ? '.' : ',';
        if (at >= text.size() || text[at] != separator)
            return false;
        ++at;
    }
    size_t digits = 0;
    uint32_t value = 0;
    while (at < text.size() && platform::isAsciiDigit(text[at]) && digits < 6) {
        value = value * 10 + uint32_t(text[at] - '0');
        ++at;
        ++digits;
    }
    if (digits < 4 || digits > 5 || value > 0xFFFF)
        return false;
    // Nothing is written until every part has matched, so a failed parse leaves address and port
    // as the caller had them.
    address = groups[0] << 24 | groups[1] << 16 | groups[2] << 8 | groups[3];
    port = uint16_t(value);
    return true;
}

bool isDottedAddress(std::string_view text)
{
    uint32_t address = 0;
    uint16_t port = 0;
    // Only the yes or no answer is kept; the parsed values are discarded.
    return parseDottedAddress(text, address, port);
}

HostResolver installHostResolver(HostResolver resolver)
{
    // The previous resolver is handed back so that a caller can restore it later.
    HostResolver previous = std::move(hostResolver());
    hostResolver() = std::move(resolver);
    return previous;
}

bool resolveServerAddress(std::string_view text, uint32_t& address, uint16_t& port)
{
    // The host is the text before the first comma. The port is the leading number after it,
    // converted to 16 bits (70000 wraps to 4464 and -1 to 65535), or 0 when there is no comma. The
    // port is written before resolving, so it changes even when resolution fails.
    size_t comma = text.find(',');
    std::string host(text.substr(0, comma));
    port = comma == std::string_view::npos ? 0 : uint16_t(leadingNumber(text.substr(comma + 1)));
    std::vector<uint32_t> addresses = hostResolver() ? hostResolver()(host) : std::vector<uint32_t> {};
    if (addresses.empty())
        return false;
    size_t& index = rotationIndex();
    // The index is shared by all hosts, so it is wrapped against this host's list before use and
    // then moved past the address taken.
    if (index >= addresses.size())
        index = 0;
    address = addresses[index++];
    return true;
}

void SettingsKeyRules::applyConfigKey(ConfigKeyKind kind, const std::string& value, bool perCharacter)
{
    // An empty value leaves every setting as it was.
    if (value.empty())
        return;
    // The groups are tried in this order, and the first one that claims the kind ends the search.
    if (applyBooleanSetting(kind, value) || applyValueKey(kind, value) || applyColourKey(kind, value)
        || applyTextKey(kind, value))
        return;
    // The rest are recognised and applied nowhere (ObsceneWord, SavePassword,
    // UserLanguageCodeString, SaveJournal, the help-queue sizes, SaveDesktop,
    // CancelGumpOpen, Season, NumPassTries).
    applySwitchKey(kind, value, perCharacter);
}

// Asked on every call, so ConfigFiles picks its files by whatever the server config store reports
// at that moment.
bool SettingsKeyRules::isServerStoredMode() { return serverConfigStore().isEnabled(); }

void SettingsKeyRules::resetSettingsToDefaults() { settings().resetSettingsToDefaults(); }

// Only the row changes here; the settings reader writes the matching "off" line to the file
// itself.
void SettingsKeyRules::switchObscenityFilterOff() { setBool("ObscenityFilter", false); }

SettingsKeyRules& settingsKeyRules()
{
    // One rule set for the process, created on first use.
    static SettingsKeyRules rules;
    return rules;
}
