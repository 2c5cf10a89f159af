// The server's terrain-block check switch in the running program against the
// test server's stage: packet 0xC6 turns on the very check the map view
// reads (which runs only with a digest table; none ships).

#include "fixtures/server_packet.h"
#include "support/stage_cue.h"
#include "windows/journal.h"
#include "world/terrain_blocks.h"

#include "headless_client_fixture.h"
#include "stage_scenario.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using app_test::StageLog;
using app_test::StageScenario;

// Goes through every journal entry, reading the narrow text of entries not marked wide and the
// UTF-16 text of those that are, so the typed word counts in either form. It returns true at the
// first match and false while no line holds "survey".
bool saidBack()
{
    for (const JournalEntry& entry : journal().entries()) {
        if (!entry.wide && entry.narrow.find("survey") != std::string::npos)
            return true;
        if (entry.wide && entry.text.find(u"survey") != std::u16string::npos)
            return true;
    }
    return false;
}

// The StageLog is taken only to fit the shape playStageScenario expects. This scenario reads the
// switch itself and never the packets.
class TerrainCheckSession final : public StageScenario {
public:
    TerrainCheckSession(test::StageWorld& stage, StageLog&)
        : StageScenario(stage)
    {
    }

private:
    void addSteps() override
    {
        step(
            "the server turns the check on",
            [this] {
                // The first reading is taken before the cue word is typed, so the test also pins
                // the check as off when the program starts.
                say(std::string("before 0xC6 the check is ") + (isTerrainCheckEnabled() ? "on" : "off"));
                // Typing the cue word makes the stage send the 0xC6 built in playTerrainCheck.
                type("survey\r");
            },
            [] {
                // The line said back comes after the switch.
                if (!saidBack())
                    return false;
                say(std::string("after 0xC6 the check is ") + (isTerrainCheckEnabled() ? "on" : "off"));
                return true;
            });
        addQuitStep();
    }
};

[[noreturn]] void playTerrainCheck(const std::string& directory)
{
    // The cue answers "survey" with one fixed-length 0xC6 packet that has nothing but its id set.
    test::StageWorld stage(test::stagePartsWithCue(u"survey", [](test::StageWorld&) {
        return std::vector<test::WirePacket> {
            fixture::ServerPacket(0xC6, fixture::ServerPacket::Length::Fixed).bytes()
        };
    }));
    StageLog log;
    TerrainCheckSession session(stage, log);
    app_test::playStageScenario(directory, stage, log, session);
}

class HeadlessTerrainCheck : public app_test::HeadlessClientTest {
protected:
    HeadlessTerrainCheck()
        : HeadlessClientTest("600000")
    {
    }
};

TEST_F(HeadlessTerrainCheck, PacketC6TurnsOnTheCheckTheMapViewReads)
{
    // The trailing "$" makes the two lines the whole of the expected output, so a third report
    // would fail.
    EXPECT_EXIT(playTerrainCheck(client.path()), ::testing::ExitedWithCode(0),
        "before 0xC6 the check is off\n"
        "after 0xC6 the check is on\n$");
}

} // namespace
