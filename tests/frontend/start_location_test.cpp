// The start location: the city table and its hit test, the first city by
// race, the slot of a new character, the start-location index the request
// carries, and the record the confirmation fills.

#include "front_end_test_support.h"

#include "data/config_file.h"
#include "fixtures/server_packet.h"
#include "frontend/char_creation_gump.h"
#include "frontend/front_end_flow.h"
#include "frontend/front_end_state.h"
#include "frontend/login_sequence.h"
#include "frontend/start_location_gump.h"
#include "gump/gump_manager.h"
#include "net/game_connection.h"
#include "net/new_character_record.h"
#include "net/packet_dispatcher.h"
#include "net/shard_sessions.h"
#include "protocol/login_state.h"
#include "protocol/protocol_handlers.h"
#include "support/packet_tap.h"
#include "text/ascii_font.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using front_end_test::Screens;

class StartLocation : public Screens {
protected:
    ~StartLocation() override
    {
        startLocations() = StartLocationList {};
        newCharacterRecord() = NewCharacterRecord {};
    }
};

TEST_F(StartLocation, AHumanStartsInOsthallAndAnElfInFennick)
{
    CharCreationGump* appearance = openAppearanceWindow();
    auto* human = new StartLocationGump(appearance, StartLocationGump::kMapArt);
    EXPECT_EQ(human->chosenCity(), 2);
    EXPECT_EQ(human->selectedCity(), 2);
    closeGump(human);
    appearance->chooseElf();
    auto* elf = new StartLocationGump(appearance, StartLocationGump::kMapArt);
    EXPECT_EQ(elf->chosenCity(), 0);
    closeGump(elf);
    closeGump(appearance);
}

TEST_F(StartLocation, HeskmereIsHitOnItsNameNotItsMarker)
{
    auto* map = new StartLocationGump(nullptr, StartLocationGump::kMapArt);
    gumpLink(map, nullptr);
    int32_t width = 0;
    int32_t height = 0;
    int32_t baseline = 0;
    measureAsciiText(StartLocationGump::kCityFont, "Heskmere", width, height, baseline);
    EXPECT_EQ(map->cityAt(335 + 2, 160), 3);
    EXPECT_EQ(map->cityAt(335 + width, 160 - height), 3);
    EXPECT_EQ(map->cityAt(335 + width + 1, 160), -1);
    EXPECT_EQ(map->cityAt(334, 160), -1);
    map->onLeftDown(337, 160);
    EXPECT_EQ(map->chosenCity(), 3);
    EXPECT_EQ(map->chosenCityName(), "Heskmere");
    EXPECT_EQ(map->cityAt(20, 20), -1);
    closeGump(map);
}

struct SlotCase {
    const char* name;
    std::array<int32_t, 6> keys;
    int32_t limit;
    int32_t slot;
};

class SlotChoice : public ::testing::TestWithParam<SlotCase> { };

TEST_P(SlotChoice, TheLowestFreeSlotIsTaken)
{
    const SlotCase& c = GetParam();
    EXPECT_EQ(lowestFreeSlot(c.keys.data(), c.limit, c.limit), c.slot);
}

INSTANTIATE_TEST_SUITE_P(Cases, SlotChoice,
    ::testing::Values(SlotCase { "NoneUsed", { -1, -1, -1, -1, -1, -1 }, 5, 0 },
        SlotCase { "ZeroOneThree", { 0, 1, 3, -1, -1, -1 }, 5, 2 },
        SlotCase { "OutOfOrder", { 3, 0, 1, -1, -1, -1 }, 5, 2 },
        SlotCase { "KeysPastTheLimitMarkNothing", { 6, 9, 200, 0, -1, -1 }, 5, 1 },
        SlotCase { "AllUsed", { 0, 1, 2, 3, 4, -1 }, 5, 5 },
        SlotCase { "OneSlotAccount", { -1, 0, -1, -1, -1, -1 }, 1, 0 }),
    [](const ::testing::TestParamInfo<SlotCase>& param) { return std::string(param.param.name); });

// Start locations as the server gives them: in a character list through
// the dispatcher, on the connection of the login road's session.
class ServersLists : public StartLocation {
protected:
    ServersLists() { registerProtocolHandlers(); }
    ~ServersLists() override
    {
        m_tap.reset();
        deleteScheduledConnections();
    }

    struct Location {
        uint8_t index;
        const char* city;
    };
    // A connection as the login road makes it, its session current.
    void connect()
    {
        m_tap = std::make_unique<test::PacketTap>();
        ASSERT_TRUE(m_tap->isConnected());
        setCurrentSession(addShardSession("Test Shard", currentGameConnection()));
        loginSession().loginInProgress = true;
    }
    // A character list of one character with these start locations.
    void characterList(const std::vector<Location>& locations)
    {
        fixture::ServerPacket list(0xA9);
        list.u8(1).text("Ren", 30).text("", 30);
        for (int32_t i = 1; i < 5; ++i)
            list.text("", 30).text("", 30);
        list.u8(uint8_t(locations.size()));
        for (const Location& location : locations)
            list.u8(location.index).text(location.city, 31).text("Inn", 31);
        list.u32(0);
        dispatchGamePacket(*currentGameConnection(), list.bytes().data());
    }
    // A character made on the advanced path with the city chosen on the map:
    // the start location its creation request carries.
    int32_t createdAt(int32_t city)
    {
        m_tap->take();
        CharCreationGump* appearance = openAppearanceWindow();
        frontEnd().advancedMode = true;
        startLocationStep(*appearance);
        auto* map = rememberedWindow<StartLocationGump>(frontEnd().startLocationWindow);
        if (!map)
            return -1;
        map->setChosenCity(city);
        createCharacter(*map);
        closeGump(map);
        closeGump(appearance);
        for (const std::vector<uint8_t>& packet : m_tap->take()) {
            // The start location stands before the slot, the address and the
            // two clothing hues.
            if (packet.size() > 13 && packet[0] == 0x00)
                return packet[packet.size() - 13];
        }
        return -1;
    }

    std::unique_ptr<test::PacketTap> m_tap;
};

TEST_F(ServersLists, TheCityIsBoundedByTheServersList)
{
    EXPECT_EQ(startLocationIndexFor(0), 255);
    connect();
    characterList({ { 7, "a" }, { 8, "b" } });
    EXPECT_EQ(startLocationIndexFor(0), 7);
    EXPECT_EQ(startLocationIndexFor(1), 8);
    EXPECT_EQ(startLocationIndexFor(-4), 7);
    EXPECT_EQ(startLocationIndexFor(2), 255);
    EXPECT_EQ(startLocationIndexFor(8), 255);
    characterList({});
    EXPECT_EQ(startLocationIndexFor(0), 255) << "a list without locations is no list";
}

class ListsOfTwoLogins : public ServersLists, public ::testing::WithParamInterface<bool> { };

// A character list that carries no start locations (an older server, another
// shard) leaves none of an earlier list's in force, whether the player went
// back to the menu in between or not: the new character goes out with "no
// list", not with an index the other list gave.
TEST_P(ListsOfTwoLogins, EachCharacterListSetsItsOwnStartLocations)
{
    connect();
    std::vector<Location> nine;
    for (uint8_t city = 0; city < 9; ++city)
        nine.push_back({ uint8_t(10 + city), "City" });
    characterList(nine);
    EXPECT_EQ(createdAt(4), 14);
    if (GetParam()) {
        logoutToMainMenu();
        m_tap.reset();
        // The way back made the menu's connection; the next login makes its own.
        destroyAllConnections();
        connect();
    }
    characterList({});
    EXPECT_EQ(createdAt(4), 255);
}

INSTANTIATE_TEST_SUITE_P(Logins, ListsOfTwoLogins, ::testing::Bool(),
    [](const ::testing::TestParamInfo<bool>& row) {
        return std::string(row.param ? "BackAtTheMenuInBetween" : "OnTheSameConnection");
    });

TEST_F(StartLocation, EveryOtherCityHasTheGeneralDescription)
{
    EXPECT_EQ(startCityDescription(0), 1075072);
    EXPECT_EQ(startCityDescription(8), 1075080);
    EXPECT_EQ(startCityDescription(9), 1074235);
    EXPECT_EQ(startCityDescription(-1), 1074235);
}

// The city table row by row: each city's name, its point on the window and
// its description.
TEST(StartCityTable, EveryCityHasItsNamePointAndDescription)
{
    const StartCity rows[] = { { "Fennick", 101, 143, 1075072 }, { "Tarvel", 247, 96, 1075073 },
        { "Osthall", 173, 203, 1075074 }, { "Heskmere", 335, 160, 1075075 }, { "Kestrom", 200, 307, 1075076 },
        { "Corvanta", 335, 252, 1075077 }, { "Saltby", 161, 396, 1075078 }, { "Pellin Key", 99, 247, 1075079 },
        { "Orrdale", 277, 133, 1075080 } };
    ASSERT_EQ(startCities().size(), std::size(rows));
    for (size_t city = 0; city < std::size(rows); ++city) {
        SCOPED_TRACE(city);
        EXPECT_STREQ(startCities()[city].name, rows[city].name);
        EXPECT_EQ(startCities()[city].x, rows[city].x);
        EXPECT_EQ(startCities()[city].y, rows[city].y);
        EXPECT_EQ(startCityDescription(int32_t(city)), rows[city].description);
    }
}

TEST_F(StartLocation, ConfirmingFillsTheRecordFromTheAppearance)
{
    CharCreationGump* appearance = openAppearanceWindow();
    appearance->chooseFemale();
    auto* map = new StartLocationGump(appearance, StartLocationGump::kMapArt);
    gumpLink(map, nullptr);
    startLocations().indexes = { 4, 5, 6 };
    startLocations().texts = { "a", "b", "c" };
    createCharacter(*map);
    const NewCharacterRecord& record = newCharacterRecord();
    EXPECT_EQ(record.female, 1);
    EXPECT_EQ(record.race, 0);
    EXPECT_EQ(record.skinHue, appearance->skinHue() + 1);
    EXPECT_EQ(record.hairStyle, appearance->hairItemId());
    EXPECT_EQ(record.hairHue, appearance->hairHue() + 1);
    EXPECT_EQ(record.facialHairStyle, 0);
    EXPECT_EQ(record.facialHairHue, 0);
    EXPECT_EQ(record.shirtHue, appearance->shirtHue() + 1);
    EXPECT_EQ(record.trousersHue, appearance->trousersHue() + 1);
    EXPECT_EQ(record.startLocation, 6);
    EXPECT_EQ(record.characterSlot, 0u);
    closeGump(map);
    closeGump(appearance);
}

// A new character is the character the settings writers go by from then
// on: its name and slot go to the program folder's file (the new
// character has no copy of its own yet), and the copy of the character
// played last keeps its own name and slot.
TEST_F(StartLocation, TheNewCharactersNameGoesToTheProgramsFileNotTheLastCharactersCopy)
{
    ConfigFiles& files = configFiles();
    files.setAccountName("acct");
    files.setShardName("Shard");
    files.setCharacterName("Aldric");
    const std::string aldric = "Desktop/acct/Shard/Aldric/vo.cfg";
    client.write(aldric, "PlayerName=Aldric\r\nDefaultChar=0\r\n");
    client.write("vo.cfg", "PlayerName=Aldric\r\n");
    CharCreationGump* appearance = openAppearanceWindow();
    auto* map = new StartLocationGump(appearance, StartLocationGump::kMapArt);
    gumpLink(map, nullptr);
    std::snprintf(newCharacterRecord().name, sizeof newCharacterRecord().name, "%s", "Newbie");
    createCharacter(*map);
    const std::string name = files.characterName();
    files.setAccountName("");
    files.setShardName("");
    files.setCharacterName("");
    closeGump(map);
    closeGump(appearance);
    EXPECT_EQ(name, "Newbie");
    EXPECT_EQ(client.read(aldric), "PlayerName=Aldric\r\nDefaultChar=0\r\n");
    const std::string program = client.read("vo.cfg");
    EXPECT_EQ(program.rfind("PlayerName=Newbie\r\nDefaultChar=0\r\n", 0), 0u) << program;
}

TEST_F(StartLocation, ATemplateCharacterNeverSeesTheMap)
{
    CharCreationGump* appearance = openAppearanceWindow();
    frontEnd().advancedMode = false;
    startLocationStep(*appearance);
    auto* map = rememberedWindow<StartLocationGump>(frontEnd().startLocationWindow);
    ASSERT_NE(map, nullptr);
    EXPECT_FALSE(map->isVisible());
    EXPECT_GE(map->chosenCity(), 0);
    EXPECT_LT(map->chosenCity(), kStartCityCount);
    EXPECT_EQ(newCharacterRecord().startLocation, 255);
    // A second step finds the window and does nothing more.
    startLocationStep(*appearance);
    EXPECT_EQ(rememberedWindow<StartLocationGump>(frontEnd().startLocationWindow), map);
    closeGump(map);
    closeGump(appearance);
}

TEST_F(StartLocation, TheAdvancedPathShowsTheMapAndBackReturns)
{
    CharCreationGump* appearance = openAppearanceWindow();
    appearance->setVisible(false);
    frontEnd().advancedMode = true;
    startLocationStep(*appearance);
    auto* map = rememberedWindow<StartLocationGump>(frontEnd().startLocationWindow);
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(map->isVisible());
    map->back();
    EXPECT_FALSE(frontEnd().startLocationWindow);
    EXPECT_TRUE(appearance->isVisible());
    frontEnd().advancedMode = false;
    closeGump(appearance);
}

} // namespace
