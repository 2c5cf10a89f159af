// Settings kept on the server as a player meets them: the real program runs
// headless on the sample data against the test server's stage, whose
// character list switches server-stored settings on. The layout kept in
// "Desktop/common/desktop.vos" is a damaged one (a status bar at the ends of
// 32 bits, then thousands more), as a server may have sent it for this
// login: the world entry restores one status bar within reach and every
// window composes. On entering, the server sends the shared settings file
// (0xD0, file 3) naming a journal file, login servers, a messenger server
// and folders of its own choice beside a plain setting: only the plain
// setting is taken, and the player's speech is written to no file. Then the
// server goes away, and one close of the window ends the program.

#include "app/main_window.h"
#include "app/scenario_runner.h"
#include "app/startup_cleanups.h"
#include "data/config_key_rules.h"
#include "data/file_manager.h"
#include "data/server_config_store.h"
#include "data/settings_registry.h"
#include "fixtures/client_directory.h"
#include "fixtures/sample_scene.h"
#include "fixtures/server_packet.h"
#include "fixtures/zlib_payload.h"
#include "gump/desktop_file.h"
#include "gump/desktop_records.h"
#include "gump/gump.h"
#include "gump/gump_manager.h"
#include "platform/clock.h"
#include "protocol/login_state.h"
#include "support/fast_clock.h"
#include "support/stage_world.h"
#include "support/test_shard_server.h"
#include "support/world_player.h"
#include "world/object_manager.h"

#include "headless_client_fixture.h"
#include "orderly_cleanups.h"
#include "stepped_scenario.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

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
    config.worldPackets.push_back(
        fixture::ServerPacket(0xD0).u8(3).bytes(fixture::zlibCompressed(settingsFile)).bytes());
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
        "1 status bar, at 32767,-32768; every window within reach\n"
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

} // namespace
