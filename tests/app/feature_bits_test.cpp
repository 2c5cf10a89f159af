// The tables of the server's feature word and of the character list's flags,
// row by row: each bit is tested for what its row says, by the program's own
// tests of it, and by nothing else. A row that needs a bit of the other word
// as well (the skills, the slots, the race) is given it in both runs; only
// the row's own bit differs. The flags come in a character list, through its
// packet handler, as a server sends them.

#include "data/server_config_store.h"
#include "data/server_features.h"
#include "fixtures/client_directory.h"
#include "fixtures/data_file_writer.h"
#include "fixtures/loaded_data_files.h"
#include "fixtures/server_packet.h"
#include "frontend/feature_flags.h"
#include "frontend/profession_list.h"
#include "protocol/login_packets.h"
#include "windows/skill_gump.h"
#include "windows/spell_table.h"
#include "windows/window_packets.h"
#include "world/facets.h"
#include "world/map_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

class FeatureBits : public ::testing::Test {
protected:
    FeatureBits()
    {
        fixture::writeRequiredDataFiles(client.root(), "client");
        // Both files of animation sets 1 and 2.
        for (const char* name : { "anim2.idx", "anim3.idx" })
            client.write(name, std::string(12, '\0'));
        for (const char* name : { "anim2.mul", "anim3.mul" })
            client.write(name, std::string(4, '\0'));
        files = std::make_unique<fixture::LoadedDataFiles>();
        // A facet whose own rules flag is clear.
        mapView() = MapView {};
        mapView().currentFacet = 1;
    }
    ~FeatureBits() override
    {
        setServerFeatures(0);
        receiveCharacterList(0);
        mapView() = MapView {};
    }

    // A character list of no characters and no start locations, whose flags
    // the program takes as it takes a server's.
    static void receiveCharacterList(uint32_t listFlags)
    {
        fixture::ServerPacket packet(0xA9);
        packet.u8(0);
        for (int entry = 0; entry < 5; ++entry)
            packet.text("", 30).text("", 30);
        packet.u8(0).u32(listFlags);
        handleCharacterList(packet.bytes().data());
    }

    // Sets the two words, then asks the row.
    static bool ask(const std::function<bool()>& row, uint32_t features, uint32_t listFlags)
    {
        setServerFeatures(features);
        receiveCharacterList(listFlags);
        return row();
    }

    fixture::ClientDirectory client;
    std::unique_ptr<fixture::LoadedDataFiles> files;
};

struct BitRow {
    uint32_t bit;
    const char* testedFor;
    // The other word's bits the row needs.
    uint32_t withOther;
    std::function<bool()> holds;
};

// The bits the tables say nothing tests: feature bits 0x01, 0x02 and 0x04,
// list flags 0 and 9.
constexpr uint32_t kUntestedFeatureBits = 0x07;
constexpr uint32_t kUntestedListFlags = 0x201;
// The highest bit of each table.
constexpr uint32_t kLastFeatureBit = 0x100;
constexpr uint32_t kLastListFlag = 1u << 9;

// Every bit of a table is a row's, or one nothing tests.
void expectEveryBitWalked(const std::vector<BitRow>& rows, uint32_t lastBit, uint32_t untested)
{
    for (uint32_t bit = 1; bit <= lastBit; bit <<= 1) {
        const bool walked = std::any_of(rows.begin(), rows.end(), [bit](const BitRow& row) { return row.bit == bit; });
        EXPECT_NE(walked, (untested & bit) != 0) << std::hex << "bit " << bit;
    }
}

// The skills by number the skill windows hide: 49 and 51 with feature 0x10,
// 52 and 53 with feature 0x40.
std::vector<BitRow> featureRows()
{
    return {
        { 0x08, "animation set 1", 0, [] { return isAnimSetEnabled(1); } },
        { 0x10, "animation set 2", 0, [] { return isAnimSetEnabled(2); } },
        { 0x10, "necromancy and chivalry offered and shown (with list flag 5)", 1u << 5,
            [] {
                return isSkillNameOffered("necromancy") && isSkillNameOffered("chivalry") && !isSkillHidden(49)
                    && !isSkillHidden(51);
            } },
        { 0x20, "six character slots (with list flag 6)", 1u << 6, [] { return maxCharacterSlots() == 6; } },
        { 0x40, "bushido and ninjitsu offered and shown (with list flag 7)", 1u << 7,
            [] { return isSkillNameOffered("bushido") && isSkillNameOffered("ninjitsu") && !isSkillHidden(52); } },
        { 0x40, "splash picture 272", 0, [] { return splashPictureFor("enu", serverFeatures()) == 272; } },
        { 0x80, "the race choice (with list flag 8)", 1u << 8, [] { return elfRefusalTooltip() == 0; } },
        { 0x80, "splash picture 273", 0, [] { return splashPictureFor("enu", serverFeatures()) == 273; } },
        { 0x100, "splash picture 277", 0, [] { return splashPictureFor("enu", serverFeatures()) == 277; } },
    };
}

std::vector<BitRow> listFlagRows()
{
    return {
        { 1u << 1, "settings stored on the server", 0, [] { return serverConfigStore().isEnabled(); } },
        { 1u << 2, "the facet rules check", 0, [] { return getCurrentFacetFlag(); } },
        { 1u << 3, "context menus", 0, [] { return areContextMenusAvailable(); } },
        { 1u << 4, "one character slot", 0, [] { return maxCharacterSlots() == 1; } },
        { 1u << 5, "object property lists, the extended spells, the skill focus", 0,
            [] { return areObjectPropertyListsOn() && extendedSpellMode() && isSkillNameOffered("focus"); } },
        { 1u << 5, "necromancy and chivalry (with feature 0x10)", 0x10,
            [] { return isSkillNameOffered("necromancy") && !isSkillHidden(49); } },
        { 1u << 6, "six character slots (with feature 0x20)", 0x20, [] { return maxCharacterSlots() == 6; } },
        { 1u << 7, "bushido and ninjitsu (with feature 0x40)", 0x40,
            [] { return isSkillNameOffered("bushido") && !isSkillHidden(53); } },
        { 1u << 8, "the race choice (with feature 0x80)", 0x80, [] { return elfRefusalTooltip() == 0; } },
    };
}

TEST_F(FeatureBits, EveryFeatureBitIsTestedForWhatItsRowSays)
{
    for (const BitRow& row : featureRows()) {
        EXPECT_TRUE(ask(row.holds, row.bit, row.withOther)) << std::hex << row.bit << ": " << row.testedFor;
        EXPECT_FALSE(ask(row.holds, 0, row.withOther))
            << std::hex << row.bit << ": " << row.testedFor << ", without the bit";
    }
    expectEveryBitWalked(featureRows(), kLastFeatureBit, kUntestedFeatureBits);
}

TEST_F(FeatureBits, EveryListFlagIsTestedForWhatItsRowSays)
{
    for (const BitRow& row : listFlagRows()) {
        EXPECT_TRUE(ask(row.holds, row.withOther, row.bit)) << std::hex << row.bit << ": " << row.testedFor;
        EXPECT_FALSE(ask(row.holds, row.withOther, 0))
            << std::hex << row.bit << ": " << row.testedFor << ", without the flag";
    }
    expectEveryBitWalked(listFlagRows(), kLastListFlag, kUntestedListFlags);
}

// The bits the tables say nothing tests change no answer of any row.
TEST_F(FeatureBits, TheBitsNothingTestsChangeNoAnswer)
{
    std::vector<BitRow> rows = featureRows();
    for (const BitRow& row : listFlagRows())
        rows.push_back(row);
    for (const BitRow& row : rows) {
        for (uint32_t features : { 0u, 0x1F8u }) {
            for (uint32_t listFlags : { 0u, 0x1FEu }) {
                const bool plain = ask(row.holds, features, listFlags);
                EXPECT_EQ(ask(row.holds, features | kUntestedFeatureBits, listFlags | kUntestedListFlags), plain)
                    << row.testedFor;
            }
        }
    }
}

} // namespace
