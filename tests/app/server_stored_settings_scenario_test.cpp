// Settings kept on the server as a player meets them: the real program runs
// headless on the sample data against the test server's stage, whose
// character list switches server-stored settings on. The layout kept in
// "Desktop/common/desktop.vos" is a damaged one (a status bar at the ends of
// 32 bits, then thousands more), as a server may have sent it for this
// login: the world entry restores one status bar, whole on the screen, and
// every window composes. On entering, the server sends the shared settings file
// (0xD0, file 3) in a burst of changing contents, the last naming a journal
// file, login servers, a messenger server and folders of its own choice
// beside a plain setting: only the plain setting is taken, once the last
// contents are written, and the player's speech is written to no file. Then
// the server goes away, and one close of the window ends the program. In a
// second session the player changes an option: it is saved into the shared
// file and sent to the server with the close. In a third, the character is
// played with the sync box checked: the server's settings file goes straight
// back to it, and so does the same file sent again. In a fourth, the player
// logs out: the upload notice waits for the server's confirmation, which
// brings the main menu; in a fifth, a close of the window writes the layout
// before it waits for the server. In a sixth, the server sends the macros
// file it sent at the world entry again while a macro waits in its delay:
// the macro goes on to its end. In a seventh, the server sends a macros file
// while the player is in the world: its macro runs from its key at once.

#include "app/main_window.h"
#include "app/scenario_runner.h"
#include "app/startup_cleanups.h"
#include "core/wide_string.h"
#include "data/config_key_rules.h"
#include "data/file_manager.h"
#include "data/server_config_store.h"
#include "data/settings_registry.h"
#include "fixtures/client_directory.h"
#include "fixtures/sample_scene.h"
#include "fixtures/server_packet.h"
#include "fixtures/zlib_payload.h"
#include "frontend/character_selection.h"
#include "gump/desktop_file.h"
#include "gump/desktop_records.h"
#include "gump/gump.h"
#include "gump/gump_manager.h"
#include "gump/toggle_control.h"
#include "platform/clock.h"
#include "platform/virtual_keys.h"
#include "protocol/login_state.h"
#include "support/fast_clock.h"
#include "support/sdl_chords.h"
#include "support/stage_cue.h"
#include "support/stage_world.h"
#include "support/test_shard_server.h"
#include "support/world_packets.h"
#include "support/world_player.h"
#include "windows/option_items.h"
#include "windows/options_gump.h"
#include "world/object_manager.h"

#include "headless_client_fixture.h"
#include "journal_lines.h"
#include "orderly_cleanups.h"
#include "stage_scenario.h"
#include "stepped_scenario.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>
#include <zlib.h>

namespace {

using platform::MessageKind;
constexpr uint32_t kServerStoredSettingsFlag = 0x2;
constexpr int32_t kExtraStatusBars = 3000;
// How long the program is given to end once the server is gone, in client
// time.
constexpr uint32_t kCloseGraceMs = 20000;

CGump* firstStatusBar()
{
    for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next()) {
        if (gump->is(GumpKind::StatusGump))
            return gump;
    }
    return nullptr;
}

std::string dotted(const ServerAddress& server)
{
    const uint32_t a = server.address;
    return std::to_string(a >> 24) + "." + std::to_string((a >> 16) & 0xFF) + "." + std::to_string((a >> 8) & 0xFF)
        + "." + std::to_string(a & 0xFF) + "," + std::to_string(server.port);
}

class ServerStoredSession final : public app_test::SteppedScenario {
public:
    ServerStoredSession(test::TestShardServer& server, std::string elsewhere)
        : m_server(server)
        , m_elsewhere(std::move(elsewhere))
    {
    }

private:
    // What the server's settings file named that the client took.
    std::string takenFromTheServer() const
    {
        std::string taken;
        const ConfigValues& values = configValues();
        if (!values.journalFile.empty())
            taken += " JournalSaveFile";
        if (!values.loginServerFile.empty())
            taken += " LoginServerFile";
        if (!values.cdRomDataPath.empty())
            taken += " CdRomDataPath";
        if (dotted(values.userCentral) == "10.9.8.7,9999")
            taken += " UserCentral";
        if (dotted(values.editServer) == "10.9.8.7,7776")
            taken += " EditServer";
        for (const LoginServerEntry& entry : values.loginServers) {
            if (entry.address == 0x0A090807u)
                taken += " LoginServer";
        }
        for (size_t index = 0; index < fileManager().searchPathCount(); ++index) {
            if (fileManager().getSearchPath(index)->directory.find(m_elsewhere) == 0)
                taken += " FileManagerAddSearchPath";
        }
        return taken.empty() ? " nothing else" : taken;
    }

    void addSteps() override
    {
        addLoginRoad();
        step("in the world", nullptr, [this] {
            if (!settled(loginSession().loggedIn && player() && firstStatusBar()))
                return false;
            int32_t bars = 0;
            bool reachable = true;
            for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next()) {
                bars += gump->is(GumpKind::StatusGump) ? 1 : 0;
                const ScreenRect place = gump->screenRect();
                for (int32_t edge : { place.left, place.top, place.right, place.bottom })
                    reachable = reachable && edge >= 2 * kDesktopMinPosition && edge <= 2 * kDesktopMaxPosition;
            }
            CGump* bar = firstStatusBar();
            std::fprintf(stderr, "%d status bar, at %d,%d; every window %s\n", bars, bar->x(), bar->y(),
                reachable ? "within reach" : "out of reach");
            return true;
        });
        step("the server's settings file", nullptr, [this] {
            if (!settled(settings().getBoolSetting(u"AlwaysRun") != 0))
                return false;
            std::fprintf(stderr, "the server's file set AlwaysRun and%s\n", takenFromTheServer().c_str());
            return true;
        });
        step(
            "a line spoken", [this] { type("Fair winds\r"); },
            [this] {
                if (!settled(journalHolds("Fair winds")))
                    return false;
                namespace fs = std::filesystem;
                const bool written = fs::exists(m_elsewhere + "/journal.txt")
                    || fs::exists(fileManager().getClientDir() + "server-journal.txt");
                std::fprintf(stderr, "the journal shows it and %s\n",
                    written ? "a file the server named holds it" : "no file the server named holds it");
                return true;
            });
        // The close uploads the settings files and waits for the server's
        // confirmation; the server goes away instead.
        step(
            "one close of the window", [this] { post({ MessageKind::Close, 0, 0, 0, 0 }); },
            [this] {
                if (!settled(serverConfigStore().isQuitPending()))
                    return false;
                std::fprintf(stderr, "the close waits for the server to confirm the upload\n");
                return true;
            });
        step(
            "the server goes away",
            [this] {
                m_droppedAt = platform::clock().tickMs();
                m_server.dropClientsSoon();
            },
            [this] {
                if (platform::clock().tickMs() - m_droppedAt < kCloseGraceMs)
                    return false;
                std::fprintf(stderr, "still running %u ms after the server went away\n", unsigned(kCloseGraceMs));
                end();
                return true;
            });
    }

    test::TestShardServer& m_server;
    std::string m_elsewhere;
    uint32_t m_droppedAt = 0;
};

// The layout a server may have sent: the player's status bar at the ends
// of 32 bits, then many more status bars.
std::vector<uint8_t> damagedLayout()
{
    std::vector<DesktopRecord> records;
    DesktopEntry bar;
    bar.type = DesktopRecordType::kStatusBar;
    bar.x = INT32_MAX;
    bar.y = INT32_MIN;
    records.push_back(encodeDesktopRecord(bar));
    for (int32_t i = 0; i < kExtraStatusBars; ++i) {
        bar.x = 10 + i % 300;
        bar.y = 10 + i % 200;
        records.push_back(encodeDesktopRecord(bar));
    }
    return joinDesktopFile(fixture::kScenePlayerSerial, records);
}

[[noreturn]] void playServerStored(const fixture::ClientDirectory& client)
{
    setCleanupObserver([](const char* name) { std::fprintf(stderr, "cleanup %s\n", name); });
    const std::string elsewhere = client.root().file("elsewhere");
    std::filesystem::create_directories(elsewhere);
    const std::string settingsFile = "AlwaysRun=on\r\n"
                                     "JournalSaveFile="
        + elsewhere
        + "/journal.txt\r\n"
          "JournalSaveFile=server-journal.txt\r\n"
          "LoginServerFile=server-login.cfg\r\n"
          "LoginServer=10.9.8.7,7775\r\n"
          "UserCentral=10.9.8.7,9999\r\n"
          "EditServer=10.9.8.7,7776\r\n"
          "CdRomDataPath="
        + elsewhere + "\r\nFileManagerAddSearchPath=" + elsewhere + "\r\n";
    test::TestShardConfig config = test::stageShardConfig();
    config.characterListFlags |= kServerStoredSettingsFlag;
    // The file comes in a burst of changing contents, what the server means
    // last: the client writes the first at once and the last when its
    // second is up.
    const std::string other = "AlwaysRun=off\r\n";
    for (const std::string* text : { &other, &settingsFile, &other, &settingsFile }) {
        config.worldPackets.push_back(
            fixture::ServerPacket(0xD0).u8(3).bytes(fixture::zlibCompressed(*text)).bytes());
    }
    test::FastClock clock(5000, app_test::kStageSpeedUp);
    platform::ScopedClock scopedClock(clock);
    test::TestShardServer server(config);
    if (!server.isListening())
        _exit(3);
    test::StageWorld stage;
    stage.attachTo(server);
    const std::vector<uint8_t> layout = damagedLayout();
    client.write(kSharedDesktopFile, std::string(layout.begin(), layout.end()));
    ServerStoredSession session(server, elsewhere);
    const int code = test::runClientAgainstServer(server, client.path(), session);
    std::fflush(nullptr);
    _exit(code);
}

class HeadlessServerStoredSettings : public app_test::HeadlessClientTest {
protected:
    HeadlessServerStoredSettings()
        : HeadlessClientTest("600000")
    {
    }
};

TEST_F(HeadlessServerStoredSettings, TheServersFilesNameNoPlaceAndOneCloseEndsTheProgramAfterTheServerWentAway)
{
    EXPECT_EXIT(playServerStored(client), ::testing::ExitedWithCode(0),
        "1 status bar, at 220,0; every window within reach\n"
        "the server's file set AlwaysRun and nothing else\n"
        "the journal shows it and no file the server named holds it\n"
        "the close waits for the server to confirm the upload\n"
            + app_test::kOrderlyCleanups);
    // The character's house cache is kept in the character's own folder,
    // though the layout went to the shared one.
    std::vector<std::string> caches;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(client.path())) {
        if (entry.path().filename() == "Multicache.dat")
            caches.push_back(std::filesystem::relative(entry.path(), client.path()).generic_string());
    }
    EXPECT_EQ(caches, std::vector<std::string> { "Desktop/tester/Test Shard/Brenna/Multicache.dat" });
}

// The settings file (number 3) as the client last sent it to the server,
// taken on the server's thread.
class SettingsUploads {
public:
    void take(const test::WirePacket& packet)
    {
        if (packet.size() < 4 || packet[0] != 0xD0 || packet[3] != 3)
            return;
        std::string text(64 * 1024, '\0');
        uLongf length = uLongf(text.size());
        if (uncompress(reinterpret_cast<Bytef*>(text.data()), &length, packet.data() + 4, uLong(packet.size() - 4))
            != Z_OK)
            return;
        text.resize(size_t(length));
        std::lock_guard<std::mutex> guard(m_lock);
        m_last = text;
    }
    std::string last() const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_last;
    }

private:
    mutable std::mutex m_lock;
    std::string m_last;
};

// The line of a settings text that names the key, or "none".
std::string settingLine(const std::string& text, const std::string& key)
{
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find_first_of("\r\n", at);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(at, end - at);
        if (line.compare(0, key.size() + 1, key + "=") == 0)
            return line;
        at = end + 1;
    }
    return "none";
}

// An option changed while the settings are kept on the server: the options
// window's Okay saves it where the next login reads the character's settings
// (the shared file), and the close sends that file to the server with it.
class ServerStoredOptionSession final : public app_test::SteppedScenario {
public:
    ServerStoredOptionSession(
        test::TestShardServer& server, const SettingsUploads& uploads, const fixture::ClientDirectory& client)
        : m_server(server)
        , m_uploads(uploads)
        , m_client(client)
    {
    }

private:
    void clickOptions(int32_t x, int32_t y)
    {
        if (OptionsGump* window = openOptionsWindow()) {
            window->localToScreen(x, y);
            click(x, y);
        }
    }

    void addSteps() override
    {
        addLoginRoad();
        step("the server's settings file", nullptr, [this] { return settled(serverConfigStore().checksum(3) != 0); });
        step(
            "the options window", [this] { post({ MessageKind::Command, command::kOptions, 0, 0, 0 }); },
            [this] { return settled(openOptionsWindow() != nullptr); });
        step(
            "the first row's box clicked",
            [this] {
                OptionsGump* window = openOptionsWindow();
                if (!window || window->tabRows().empty())
                    return;
                m_key = narrowed(window->tabRows().front()->key());
                clickOptions(OptionItem::kControlX + 3, OptionsGump::kRowsTop + 3);
            },
            [this] { return settled(true); });
        step(
            "Okay", [this] { clickOptions(453 + 5, OptionsGump::kButtonY + 5); },
            [this] {
                if (!settled(openOptionsWindow() == nullptr))
                    return false;
                const bool on = settings().getBoolSetting(WString(m_key.c_str())) != 0;
                std::fprintf(stderr, "the options set %s=%s\n", m_key.c_str(), on ? "on" : "off");
                std::fprintf(stderr, "the shared settings file holds %s\n",
                    settingLine(m_client.read(kSharedSettingsFile), m_key).c_str());
                return true;
            });
        step(
            "one close of the window", [this] { post({ MessageKind::Close, 0, 0, 0, 0 }); },
            [this] {
                if (!settled(serverConfigStore().isQuitPending()))
                    return false;
                std::fprintf(stderr, "the settings file the server was sent last holds %s\n",
                    settingLine(m_uploads.last(), m_key).c_str());
                return true;
            });
        step("the server goes away", [this] { m_server.dropClientsSoon(); }, [] { return false; });
    }

    static std::string narrowed(const WString& text)
    {
        std::string out;
        for (const char16_t* unit = text.c_str(); unit && *unit; ++unit)
            out.push_back(char(*unit));
        return out;
    }

    static constexpr const char* kSharedSettingsFile = "Desktop/common/vo.cfg";
    test::TestShardServer& m_server;
    const SettingsUploads& m_uploads;
    const fixture::ClientDirectory& m_client;
    std::string m_key;
};

[[noreturn]] void playServerStoredOption(const fixture::ClientDirectory& client)
{
    setCleanupObserver([](const char* name) { std::fprintf(stderr, "cleanup %s\n", name); });
    test::TestShardConfig config = test::stageShardConfig();
    config.characterListFlags |= kServerStoredSettingsFlag;
    config.worldPackets.push_back(
        fixture::ServerPacket(0xD0).u8(3).bytes(fixture::zlibCompressed("AlwaysRun=on\r\n")).bytes());
    test::FastClock clock(5000, app_test::kStageSpeedUp);
    platform::ScopedClock scopedClock(clock);
    test::TestShardServer server(config);
    if (!server.isListening())
        _exit(3);
    test::StageWorld stage;
    stage.attachTo(server);
    SettingsUploads uploads;
    server.setGamePacketHook([&uploads, &stage](const test::WirePacket& packet) {
        uploads.take(packet);
        return stage.answer(packet);
    });
    ServerStoredOptionSession session(server, uploads, client);
    const int code = test::runClientAgainstServer(server, client.path(), session);
    std::fflush(nullptr);
    _exit(code);
}

TEST_F(HeadlessServerStoredSettings, AnOptionChangedIsSavedWhereTheNextLoginReadsItAndSentToTheServer)
{
    EXPECT_EXIT(playServerStoredOption(client), ::testing::ExitedWithCode(0),
        "the options set AlwaysRun=off\n"
        "the shared settings file holds AlwaysRun=off\n"
        "the settings file the server was sent last holds AlwaysRun=off\n"
            + app_test::kOrderlyCleanups);
}

// The settings files (number 3) the server was sent, each as it arrived,
// taken on the server's thread. At the first, the server sends the same
// file again: the one the client holds by then.
class SyncedEchoes {
public:
    explicit SyncedEchoes(std::vector<uint8_t> file)
        : m_file(std::move(file))
    {
    }

    // What the server sends back besides the stage's answers.
    std::vector<test::WirePacket> take(const test::WirePacket& packet)
    {
        if (packet.size() < 4 || packet[0] != 0xD0 || packet[3] != 3)
            return {};
        std::string text(64 * 1024, '\0');
        uLongf length = uLongf(text.size());
        if (uncompress(reinterpret_cast<Bytef*>(text.data()), &length, packet.data() + 4, uLong(packet.size() - 4))
            != Z_OK)
            return {};
        text.resize(size_t(length));
        std::lock_guard<std::mutex> guard(m_lock);
        m_echoes.push_back(text);
        if (m_echoes.size() != 1)
            return {};
        return { m_file };
    }
    std::vector<std::string> echoes() const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_echoes;
    }

private:
    mutable std::mutex m_lock;
    std::vector<std::string> m_echoes;
    const std::vector<uint8_t> m_file;
};

// A character played with the character list's sync box checked: each
// settings file the server sends goes straight back to it, the one the
// client holds already too.
class SyncedSettingsSession final : public app_test::SteppedScenario {
public:
    SyncedSettingsSession(test::TestShardServer& server, const SyncedEchoes& echoes, std::string sent)
        : m_server(server)
        , m_echoes(echoes)
        , m_sent(std::move(sent))
    {
    }

private:
    static CharacterSelectionGump* characterList()
    {
        return static_cast<CharacterSelectionGump*>(test::findGump("Login gump"));
    }

    void addSteps() override
    {
        step("the main menu", nullptr, [this] {
            actOnScreen(
                test::findGump("MainMenu gump") && !test::findGump("Splash gump") && !test::findMessage(), [this] {
                    click(420, 357);
                    type("tester\tsecret\r");
                });
            return test::findGump("ShardList gump") != nullptr;
        });
        step("the shard list", nullptr, [this] {
            actOnScreen(test::findGump("ShardList gump") != nullptr, [this] { click(260, 104); });
            return characterList() != nullptr;
        });
        step("the sync box", nullptr, [this] {
            CharacterSelectionGump* list = characterList();
            ToggleControl* box = list ? list->syncToggle() : nullptr;
            if (box && box->isChecked())
                return true;
            actOnScreen(box != nullptr, [this, box] {
                const ScreenRect place = box->screenRect();
                click((place.left + place.right) / 2, (place.top + place.bottom) / 2);
            });
            return false;
        });
        step("the character played", nullptr, [this] {
            CharacterSelectionGump* list = characterList();
            actOnScreen(list && list->entry(1), [this, list] {
                const ScreenRect second = list->entry(1)->screenRect();
                doubleClick((second.left + second.right) / 2, (second.top + second.bottom) / 2);
            });
            return loginSession().loggedIn;
        });
        step("the server's file, sent again", nullptr, [this] {
            const std::vector<std::string> echoes = m_echoes.echoes();
            if (!settled(echoes.size() >= 2))
                return false;
            bool same = true;
            for (const std::string& echo : echoes)
                same = same && echo == m_sent;
            std::fprintf(stderr, "the server was sent the settings file back %zu times, %s\n", echoes.size(),
                same ? "each as it sent it" : "not as it sent it");
            return true;
        });
        step(
            "one close of the window", [this] { post({ MessageKind::Close, 0, 0, 0, 0 }); },
            [this] { return settled(serverConfigStore().isQuitPending()); });
        step("the server goes away", [this] { m_server.dropClientsSoon(); }, [] { return false; });
    }

    test::TestShardServer& m_server;
    const SyncedEchoes& m_echoes;
    const std::string m_sent;
};

[[noreturn]] void playSyncedSettings(const fixture::ClientDirectory& client)
{
    setCleanupObserver([](const char* name) { std::fprintf(stderr, "cleanup %s\n", name); });
    const std::string text = "AlwaysRun=on\r\n";
    const std::vector<uint8_t> file = fixture::ServerPacket(0xD0).u8(3).bytes(fixture::zlibCompressed(text)).bytes();
    test::TestShardConfig config = test::stageShardConfig();
    config.characterListFlags |= kServerStoredSettingsFlag;
    config.worldPackets.push_back(file);
    test::FastClock clock(5000, app_test::kStageSpeedUp);
    platform::ScopedClock scopedClock(clock);
    test::TestShardServer server(config);
    if (!server.isListening())
        _exit(3);
    test::StageWorld stage;
    stage.attachTo(server);
    SyncedEchoes echoes(file);
    server.setGamePacketHook([&echoes, &stage](const test::WirePacket& packet) {
        std::vector<test::WirePacket> answers = echoes.take(packet);
        for (test::WirePacket& answer : stage.answer(packet))
            answers.push_back(std::move(answer));
        return answers;
    });
    SyncedSettingsSession session(server, echoes, text);
    const int code = test::runClientAgainstServer(server, client.path(), session);
    std::fflush(nullptr);
    _exit(code);
}

TEST_F(HeadlessServerStoredSettings, WhileSyncingEveryFileTheServerSendsGoesBackTheOneAlreadyHeldToo)
{
    EXPECT_EXIT(playSyncedSettings(client), ::testing::ExitedWithCode(0),
        "the server was sent the settings file back 2 times, each as it sent it\n"
            + app_test::kOrderlyCleanups);
}

// A log-out through the paperdoll while the settings are kept on the server:
// the changed files go up and the server is asked to confirm, and until it
// does only the upload notice shows; its confirmation brings the main menu.
class ServerStoredLogoutSession final : public app_test::StageScenario {
public:
    ServerStoredLogoutSession(test::StageWorld& stage, app_test::StageLog& log)
        : StageScenario(stage)
        , m_log(log)
    {
    }

private:
    static constexpr int32_t kYesArt = 2074;

    static const char* yesNo(bool value) { return value ? "yes" : "no"; }

    void addSteps() override
    {
        addLogOutQuestionSteps();
        step(
            "Yes on the question",
            [this] { clickMiddleOf(childButtonWithArt(test::findGump("YesNo gump"), kYesArt)); },
            [this] {
                const bool notice = test::findGump("IGRSave gump") != nullptr;
                const bool menu = test::findGump("MainMenu gump") != nullptr;
                // The server's thread logs the request a little after the
                // client sent it.
                if (!settled(menu || (notice && m_log.count(0xD1) > 0)))
                    return false;
                say(std::string("after the Yes: the upload notice ") + yesNo(notice) + ", the main menu "
                    + yesNo(menu) + ", the server asked to confirm " + std::to_string(m_log.count(0xD1)) + " time");
                return true;
            });
        step(
            "the server's confirmation",
            [this] { confirmSettingsUpload(); },
            [this] {
                if (!settled(test::findGump("MainMenu gump") && !test::findGump("IGRSave gump")))
                    return false;
                say("the main menu once the server confirmed");
                return true;
            });
        addQuitStep();
    }

    app_test::StageLog& m_log;
};

TEST_F(HeadlessServerStoredSettings, ALogOutWaitsUnderTheUploadNoticeForTheServersConfirmation)
{
    test::TestShardConfig config = test::stageShardConfig();
    config.characterListFlags |= kServerStoredSettingsFlag;
    EXPECT_EXIT(app_test::playStageSession<ServerStoredLogoutSession>(client.path(), config),
        ::testing::ExitedWithCode(0),
        "after the Yes: the upload notice yes, the main menu no, the server asked to confirm 1 time\n"
        "the main menu once the server confirmed\n");
}

// A close of the window in the world while the settings are kept on the
// server: the layout is written where the next login reads it before the
// files go up, and the server's confirmation ends the program.
class ServerStoredQuitSession final : public app_test::StageScenario {
public:
    ServerStoredQuitSession(test::StageWorld& stage, app_test::StageLog&)
        : StageScenario(stage)
    {
    }

private:
    void addSteps() override
    {
        step(
            "one close of the window", [this] { post({ MessageKind::Close, 0, 0, 0, 0 }); },
            [this] {
                if (!settled(serverConfigStore().isQuitPending()))
                    return false;
                const bool written
                    = std::filesystem::exists(fileManager().getClientDir() + kSharedDesktopFile);
                say(std::string("the close waits for the server, the layout ") + (written ? "written" : "not written"));
                return true;
            });
        step(
            "the server's confirmation",
            [this] { confirmSettingsUpload(); },
            [] { return false; });
    }
};

TEST_F(HeadlessServerStoredSettings, ACloseInTheWorldWritesTheLayoutBeforeItWaitsForTheServer)
{
    test::TestShardConfig config = test::stageShardConfig();
    config.characterListFlags |= kServerStoredSettingsFlag;
    EXPECT_EXIT(app_test::playStageSession<ServerStoredQuitSession>(client.path(), config),
        ::testing::ExitedWithCode(0), "the close waits for the server, the layout written\n");
}

// The macros file the server keeps, sent at the world entry and once more,
// unchanged, while one of its macros waits in a delay: the file the client
// holds already is neither replaced nor read again, so the macro goes on.
constexpr const char* kServerMacros = "F7 0 0 0\r\nSay one\r\nDelay 30\r\nSay two\r\n########\r\n";
constexpr uint8_t kMacrosNumber = 11;
constexpr uint32_t kMacroWaitMs = 15000;

std::vector<uint8_t> serverMacrosPacket()
{
    return fixture::ServerPacket(0xD0).u8(kMacrosNumber).bytes(fixture::zlibCompressed(kServerMacros)).bytes();
}

class ServerMacrosAgainSession final : public app_test::StageScenario {
public:
    ServerMacrosAgainSession(test::StageWorld& stage, app_test::StageLog& log)
        : StageScenario(stage)
        , m_log(log)
    {
    }

private:
    // How many times the player said `word`.
    size_t said(std::u16string_view word) const
    {
        size_t times = 0;
        for (uint8_t id : { uint8_t(0x03), uint8_t(0xAD) }) {
            for (const test::WirePacket& packet : m_log.all(id))
                times += test::spokenText(packet) == word ? 1 : 0;
        }
        return times;
    }

    void addSteps() override
    {
        step("the server's macros", nullptr,
            [this] { return settled(serverConfigStore().checksum(kMacrosNumber) != 0); });
        step(
            "the macro's key",
            [this] {
                constexpr uint32_t kF7ScanCode = 65;
                post({ MessageKind::KeyDown, 0x76, 1u | kF7ScanCode << 16, 0, 0 });
                post({ MessageKind::KeyUp, 0x76, 1u | kF7ScanCode << 16 | 3u << 30, 0, 0 });
            },
            [this] { return said(u"one") == 1; });
        step(
            "the same macros again",
            [this] {
                m_sentAgainAt = platform::clock().tickMs();
                m_server->sendToWorldSoon({ serverMacrosPacket() });
            },
            [this] {
                const bool ended = said(u"two") == 1;
                if (!ended && platform::clock().tickMs() - m_sentAgainAt < kMacroWaitMs)
                    return false;
                say(std::string("the macro went on to its end: ") + (ended ? "yes" : "no"));
                return true;
            });
        // The close waits for the server's confirmation, which ends the program.
        addCloseTheServerConfirms();
    }

    app_test::StageLog& m_log;
    uint32_t m_sentAgainAt = 0;
};

TEST_F(HeadlessServerStoredSettings, TheSameMacrosFileSentAgainLeavesARunningMacroGoingOn)
{
    test::TestShardConfig config = test::stageShardConfig();
    config.characterListFlags |= kServerStoredSettingsFlag;
    config.worldPackets.push_back(serverMacrosPacket());
    EXPECT_EXIT(app_test::playStageSession<ServerMacrosAgainSession>(client.path(), config),
        ::testing::ExitedWithCode(0), "the macro went on to its end: yes\n");
}

// The macros file the server sends in the world: a macro on F7.
std::vector<test::WirePacket> serverMacros(test::StageWorld&)
{
    return { fixture::ServerPacket(0xD0)
                 .u8(11)
                 .bytes(fixture::zlibCompressed("F7 0 0 0\r\nSay From the server\r\n########\r\n"))
                 .bytes() };
}

class ServerMacrosSession final : public app_test::StageScenario {
public:
    ServerMacrosSession(test::StageWorld& stage, app_test::StageLog&)
        : StageScenario(stage)
    {
    }

private:
    // F7 is pressed now and then for a while after the server was asked
    // for the file; the clock moves only while the program waits.
    static constexpr uint32_t kPressEveryMs = 1000;
    static constexpr uint32_t kTriesMs = 8000;

    void addSteps() override
    {
        step(
            "the server's macros, then F7",
            [this] {
                type("macros\r");
                m_askedAt = m_pressedAt = platform::clock().tickMs();
            },
            [this] {
                const uint32_t now = platform::clock().tickMs();
                const bool spoke = app_test::journalHolds("From the server");
                if (!spoke && now - m_askedAt < kTriesMs) {
                    if (now - m_pressedAt >= kPressEveryMs) {
                        test::deliverStrokes(window(), test::sdlChord(platform::vk::function(7), 0, nullptr));
                        m_pressedAt = now;
                    }
                    return false;
                }
                say(std::string("F7 after the server's macros: ") + (spoke ? "its macro speaks" : "nothing"));
                return true;
            });
        // The close waits for the server's word that the files went up.
        addCloseTheServerConfirms();
    }

    uint32_t m_askedAt = 0;
    uint32_t m_pressedAt = 0;
};

[[noreturn]] void playServerMacros(const std::string& directory)
{
    test::TestShardConfig config = test::stageShardConfig();
    config.characterListFlags |= kServerStoredSettingsFlag;
    test::StageWorld stage(test::stagePartsWithCue(u"macros", serverMacros));
    app_test::StageLog log;
    ServerMacrosSession session(stage, log);
    app_test::playStageScenario(directory, stage, log, session, config);
}

TEST_F(HeadlessServerStoredSettings, AMacrosFileTheServerSendsInTheWorldRunsFromItsKeyAtOnce)
{
    EXPECT_EXIT(playServerMacros(client.path()), ::testing::ExitedWithCode(0),
        "F7 after the server's macros: its macro speaks\n");
}

} // namespace
