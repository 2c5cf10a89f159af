// Every file the program keeps per character (the numbered files of the
// server-stored configuration, and the house design cache beside the
// layout), written first by a character whose folder is not there yet, as
// the program writes it: the file lands in the character's own folder (or
// in the shared folder of the files kept on the server), which the write
// makes, and never in the file of the program folder that every other
// character starts from. The files the table names that are kept for the
// whole program stay in the program folder and make no character folder.

#include "data/config_file.h"
#include "data/player_lists.h"
#include "data/server_config_store.h"
#include "data/settings_fixture.h"
#include "data/skill_groups.h"
#include "gump/desktop_file.h"
#include "net/game_connection.h"
#include "net/shard_sessions.h"
#include "windows/macro_files.h"
#include "world/multi_cache.h"

#include "key_names_file.h"
#include "support/settable_game_state.h"
#include "support/test_names.h"
#include "support/test_server_peer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

// The names are the file's own: the test programs are built in batches of
// files that share one unnamed namespace.
namespace {
namespace character_files {

// The player in the world on a connection to a loopback peer, as the layout
// writer asks.
class InTheWorld {
public:
    InTheWorld()
        : m_previousState(installGameState(&m_state))
        , m_previousRouting(installSessionRouting())
    {
        if (!m_peer.isListening() || !createGameConnection())
            return;
        GameConnection& connection = *currentGameConnection();
        connection.setGameServer(true);
        m_connected = connection.connect(test::TestServerPeer::address(), m_peer.port()) && m_peer.accept();
    }
    ~InTheWorld()
    {
        destroyAllConnections();
        setGameConnectionHandler(m_previousRouting);
        installGameState(m_previousState);
    }
    InTheWorld(const InTheWorld&) = delete;
    InTheWorld& operator=(const InTheWorld&) = delete;
    bool connected() const { return m_connected; }

private:
    test::SettableGameState m_state;
    test::TestServerPeer m_peer;
    GameStateService* m_previousState;
    GameConnectionHandler* m_previousRouting;
    bool m_connected = false;
};

struct CharacterFile {
    // The name the server-stored table gives it, or the file's own name for
    // a file outside the table.
    const char* name;
    // The name of the file in the program folder and in a character's.
    const char* plainName;
    // Kept per character (else for the whole program).
    bool perCharacter;
    // Kept in the shared folder while settings are kept on the server.
    bool sharedWhileStoredOnTheServer;
    // The program's own first write of it, after the read that comes
    // before it; none for a file this test leaves to its own tests.
    std::function<void(fixture::ClientDirectory&)> write;
};

void writeLayout(fixture::ClientDirectory&)
{
    InTheWorld world;
    ASSERT_TRUE(world.connected());
    multiCache().clear();
    EXPECT_TRUE(desktopWrite());
}

const std::vector<CharacterFile>& characterFiles()
{
    static const std::vector<CharacterFile> files {
        { "ignore.lst", "ignore.lst", false, false, [](fixture::ClientDirectory&) {
                loadPlayerLists();
                savePlayerList(1);
            } },
        { "vobscene.lst", "vobscene.lst", false, false, [](fixture::ClientDirectory&) {
                loadPlayerLists();
                savePlayerList(0);
            } },
        // Left as it is: the settings copy of a character, once there, is
        // read in place of the program file, so it is made by its own rule
        // (its first line written when the folder is there) and not here.
        { "Desktop\\common\\vo.cfg", "vo.cfg", true, true, nullptr },
        { "Desktop\\common\\chardata.mul", "chardata.mul", true, true,
            [](fixture::ClientDirectory&) {
                loadCharacterData();
                saveCharacterData();
            } },
        { "Desktop\\common\\skillgrp.mul", "skillgrp.mul", true, true,
            [](fixture::ClientDirectory&) {
                loadSkillGroupsFile();
                skillGroupTable().addGroup("Crafts");
                saveSkillGroupsFile();
                skillGroupTable().reset();
            } },
        { "Desktop\\common\\desktop.vos", "desktop.vos", true, true, writeLayout },
        { "Desktop\\common\\macros.txt", "macros.txt", true, true,
            [](fixture::ClientDirectory& client) {
                client.write(macro::kKeyNamesFile, windows_test::builtInKeyNamesFile());
                macro::loadMacros();
                macro::saveMacros();
                macro::freeMacros();
            } },
        // Written with the layout, in the character's own folder whatever
        // the server keeps.
        { "Multicache.dat", "Multicache.dat", true, false, writeLayout },
    };
    return files;
}

// Each file the store names has its row, so that a new one is written
// first by a new character before it is kept.
TEST(CharacterFiles, EveryFileOfTheStoreHasItsRow)
{
    for (int number = 0; number < ServerConfigStore::kFileCount; ++number) {
        const std::string name = ServerConfigStore::fileName(number);
        const auto row = std::find_if(characterFiles().begin(), characterFiles().end(),
            [&name](const CharacterFile& file) { return name == file.name; });
        ASSERT_NE(row, characterFiles().end()) << "file " << number << " (" << name << ") has no row";
    }
}

struct FirstWriteCase {
    CharacterFile file;
    bool storedOnTheServer;
};

void PrintTo(const FirstWriteCase& row, std::ostream* out)
{
    *out << row.file.name << (row.storedOnTheServer ? " kept on the server" : "");
}

class FirstWriteOfANewCharacter : public SettingsFixture, public testing::WithParamInterface<FirstWriteCase> {
protected:
    ~FirstWriteOfANewCharacter() override
    {
        serverConfigStore().setEnabled(false);
        m_files.setCharacterName("");
    }

    std::optional<std::string> plainBytes(const std::string& name) const
    {
        if (!std::filesystem::exists(m_client.path() + "/" + name))
            return std::nullopt;
        return m_client.read(name);
    }
};

TEST_P(FirstWriteOfANewCharacter, LandsInTheCharactersOwnFolder)
{
    const CharacterFile& file = GetParam().file;
    const bool stored = GetParam().storedOnTheServer;
    // Another character played before: the program folder holds settings.
    m_client.write("vo.cfg", "MusicVol=200\r\n");
    m_files.setAccountName("acct");
    m_files.setShardName("Shard");
    m_files.setCharacterName("Newcomer");
    serverConfigStore().setEnabled(stored);
    ASSERT_FALSE(std::filesystem::exists(m_client.path() + "/Desktop"));
    const std::optional<std::string> plainBefore = plainBytes(file.plainName);

    file.write(m_client);

    if (!file.perCharacter) {
        EXPECT_TRUE(plainBytes(file.plainName)) << "kept in the program folder";
        EXPECT_FALSE(std::filesystem::exists(m_client.path() + "/Desktop/acct")) << "no character folder";
        return;
    }
    const std::string folder
        = stored && file.sharedWhileStoredOnTheServer ? "Desktop/common/" : "Desktop/acct/Shard/Newcomer/";
    EXPECT_TRUE(std::filesystem::is_regular_file(m_client.path() + "/" + folder + file.plainName))
        << "not in " << folder;
    EXPECT_EQ(plainBytes(file.plainName), plainBefore) << "the program folder's file was written";
}

std::vector<FirstWriteCase> firstWriteRows()
{
    std::vector<FirstWriteCase> rows;
    for (bool stored : { false, true }) {
        for (const CharacterFile& file : characterFiles()) {
            if (file.write)
                rows.push_back({ file, stored });
        }
    }
    return rows;
}

INSTANTIATE_TEST_SUITE_P(Files, FirstWriteOfANewCharacter, testing::ValuesIn(firstWriteRows()),
    [](const testing::TestParamInfo<FirstWriteCase>& row) {
        return test::lettersAndDigitsOf(row.param.file.name) + (row.param.storedOnTheServer ? "KeptOnTheServer" : "");
    });

}
} // namespace
