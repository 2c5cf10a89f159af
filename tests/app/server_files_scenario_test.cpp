// Files the server keeps for the player, sent while the player plays, in the
// running program against the test server's stage, whose character list
// keeps the settings on the server: the skill groups the server sends show
// at once in the skill window the player has open, and the macros it sends
// are the keys' from then on (F2 opens the player's status).

#include "data/server_config_store.h"
#include "data/skill_groups.h"
#include "fixtures/server_packet.h"
#include "fixtures/zlib_payload.h"
#include "gump/button.h"
#include "gump/gump_manager.h"
#include "platform/clock.h"
#include "platform/window.h"
#include "windows/menubar.h"
#include "windows/skill_gump.h"
#include "windows/status_gump.h"
#include "world/mobile.h"
#include "world/object_manager.h"

#include "headless_client_fixture.h"
#include "stage_scenario.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <utility>

namespace {
namespace server_files {

using app_test::StageLog;
using app_test::StageScenario;

constexpr uint32_t kServerStoredSettingsFlag = 0x2;
constexpr uint8_t kSkillGroupsFile = 7;
constexpr uint8_t kMacrosFile = 11;
constexpr uint16_t kF2 = 0x71;
constexpr uint32_t kF2ScanCode = 60;
// How long after F2 its macro has surely run.
constexpr uint32_t kMacroPauseMs = 1000;

// Two groups: "Crafts" holds the first three skills.
std::string skillGroups()
{
    SkillGroupTable table;
    table.addGroup("Crafts");
    for (int32_t skill = 0; skill < 3; ++skill)
        table.moveSkill(skill, 1);
    return skillGroupBytes(table);
}

test::WirePacket storedFile(uint8_t number, const std::string& text)
{
    return fixture::ServerPacket(0xD0).u8(number).bytes(fixture::zlibCompressed(text)).bytes();
}

class ServerFilesSession final : public StageScenario {
public:
    ServerFilesSession(test::StageWorld& stage, std::string directory)
        : StageScenario(stage)
        , m_directory(std::move(directory))
    {
    }

private:
    static StatusGump* ownStatus() { return player() ? findStatusGumpOf(player()->serial) : nullptr; }
    static std::string groupRows()
    {
        SkillGump* window = playerSkillGump();
        return window ? std::to_string(window->rows().size()) + " groups' rows" : "no skill window";
    }
    // The file as the client wrote it, once it holds `bytes`.
    bool written(const std::string& path, const std::string& bytes) const
    {
        std::ifstream file(m_directory + "/" + path, std::ios::binary);
        const std::string held((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        return held == bytes;
    }

    void addSteps() override
    {
        step("the skill window from the menubar",
            [this] { clickMiddleOf(static_cast<Menubar*>(gumpManager().menubar)->button(kMenubarSkills)); },
            [this] {
                if (!settled(playerSkillGump() != nullptr))
                    return false;
                say("the skill window: " + groupRows());
                return true;
            });
        step("the server's skill groups", [this] { m_server->sendToWorldSoon({ storedFile(kSkillGroupsFile, m_groups) }); },
            [this] {
                if (!settled(written("Desktop/common/skillgrp.mul", m_groups)))
                    return false;
                say("the server's groups: " + groupRows());
                return true;
            });
        step("the server's macros", [this] { m_server->sendToWorldSoon({ storedFile(kMacrosFile, m_macros) }); },
            [this] { return settled(written("Desktop/common/macros.txt", m_macros)); });
        step("F2",
            [this] {
                const uint32_t keyData = 1u | (kF2ScanCode << 16);
                post({ platform::MessageKind::KeyDown, kF2, keyData, 0, 0 });
                post({ platform::MessageKind::KeyUp, kF2, keyData | (3u << 30), 0, 0 });
                m_pressedAt = platform::clock().tickMs();
            },
            [this] {
                if (!ownStatus() && platform::clock().tickMs() - m_pressedAt <= kMacroPauseMs)
                    return false;
                say(std::string("F2: ") + (ownStatus() ? "the status open" : "nothing"));
                return true;
            });
        // The close sends the files kept on the server and ends once the
        // server confirms.
        addCloseTheServerConfirms();
    }

    const std::string m_groups = skillGroups();
    const std::string m_macros = "F2 0 0 0\r\nOpen Status\r\n########\r\n";
    const std::string m_directory;
    uint32_t m_pressedAt = 0;
};

[[noreturn]] void playServerFiles(const std::string& directory)
{
    test::TestShardConfig config = test::stageShardConfig();
    config.characterListFlags |= kServerStoredSettingsFlag;
    test::StageWorld stage;
    StageLog log;
    ServerFilesSession session(stage, directory);
    app_test::playStageScenario(directory, stage, log, session, config);
}

class HeadlessServerFiles : public app_test::HeadlessClientTest {
protected:
    HeadlessServerFiles()
        : HeadlessClientTest("600000")
    {
    }
};

TEST_F(HeadlessServerFiles, SkillGroupsAndMacrosTheServerSendsActAtOnce)
{
    EXPECT_EXIT(playServerFiles(client.path()), ::testing::ExitedWithCode(0),
        "the skill window: 1 groups' rows\n"
        "the server's groups: 2 groups' rows\n"
        "F2: the status open\n$");
}

} // namespace server_files
} // namespace
