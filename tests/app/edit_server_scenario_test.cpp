// An edit server's patches in the running program, as a player meets them.
// A client whose own login.cfg names the stage as its edit server takes the
// edit server's road (no seed, no cipher, the characters listed at once) into
// the world; there the server makes the chronicle lying near the player a
// light source, writes its art in place, appends a larger one and deletes
// it, and the step reads the composed picture at the chronicle's place after
// each. It then sends multi records far past what the multi index can
// address, which leave the index as it was, and one at the last entry it
// addresses, which grows it; and more art than a run may add to the files,
// of which the files take no more than that. A client on the ordinary road
// gets the same packets and nothing changes: no light, the chronicle drawn
// as the data has it, the files untouched. A second session stands on the
// hill's heath, whose slopes are drawn with the texture of 128 x 128, and
// the edit server gives the heath's land record the sand's texture: the
// slopes are drawn in sand, on the edit server's road only.

#include "data/data_files.h"
#include "fixtures/art_writer.h"
#include "fixtures/facet_writer.h"
#include "fixtures/sample_reading_art.h"
#include "fixtures/sample_scene.h"
#include "fixtures/server_packet.h"
#include "gump/gump.h"
#include "gump/gump_manager.h"
#include "platform/clock.h"
#include "platform/headless/headless_display.h"
#include "support/fast_clock.h"
#include "support/shown_picture.h"
#include "support/stage_reading.h"
#include "support/test_shard_server.h"
#include "support/world_packets.h"
#include "windows/damage_numbers.h"
#include "windows/paperdoll_gump.h"
#include "world/item.h"
#include "world/mobile.h"
#include "world/object_manager.h"
#include "world/static_object.h"
#include "world/world_screen.h"

#include "app/scenario_runner.h"
#include "headless_client_fixture.h"
#include "stage_scenario.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace edit_server {
namespace {

using app_test::StageLog;
using app_test::StageScenario;
using fixture::ServerPacket;
using test::WirePacket;

constexpr uint32_t kStaticArtBase = 0x4000;
constexpr uint32_t kDeleteFlag = 0xFFFFFFFF;
// The sample chronicle's picture is 16 x 12: a record of that size fits
// where it lies, a larger one is appended.
constexpr uint16_t kBookWidth = 16;
constexpr uint16_t kBookHeight = 12;
constexpr uint16_t kLargerWidth = 24;
constexpr uint16_t kLargerHeight = 20;
// The patches' colours: nothing of the scene is drawn in either.
constexpr uint16_t kGreen = 31 << 5;
constexpr uint16_t kBlue = 31;
// The paperdoll's combat ability book icon: its place on the paperdoll and
// the sample art's colour inside its frame.
constexpr int32_t kIconX = 156 + 1;
constexpr int32_t kIconY = 198 + 1;
constexpr int32_t kIconSize = 18;
constexpr uint16_t kIconColour = 20 << 10 | 4 << 5 | 4;
// The clock runs five times faster than real time, as in the other sessions.
constexpr uint32_t kSpeedUp = 5;

enum class Road { EditServer, Ordinary };

WirePacket chronicleArt(uint16_t width, uint16_t height, uint16_t colour)
{
    return ServerPacket(0x42)
        .u32(kStaticArtBase + fixture::kSampleBookGraphic)
        .u32(0)
        .u32(0)
        .bytes(fixture::sentStaticArtRecord(width, height, colour))
        .bytes();
}

DamageNumbersGump* damageOver(uint32_t serial)
{
    for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next()) {
        if (gump->is(GumpKind::DamageNumbers) && static_cast<DamageNumbersGump*>(gump)->serial() == serial)
            return static_cast<DamageNumbersGump*>(gump);
    }
    return nullptr;
}

CGump* findGumpOfKind(GumpKind kind)
{
    for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next()) {
        if (gump->is(kind))
            return gump;
    }
    return nullptr;
}

// What the picture shows in a part of the game area.
struct PlaceColours {
    size_t green = 0;
    size_t blue = 0;
    size_t cover = 0; // the chronicle's own cover, as it was drawn before the patches
};

// A session that sends packets with a mark behind them.
class MarkedSession : public StageScenario {
public:
    explicit MarkedSession(test::StageWorld& stage)
        : StageScenario(stage)
    {
    }

protected:
    // The packets, then a hit on the horse whose number tells that the
    // packets before it were handled.
    void sendMarked(std::vector<WirePacket> packets)
    {
        packets.push_back(test::damagePacket(fixture::kSceneHorseSerial, ++m_mark));
        m_marked = false;
        m_server->sendToWorldSoon(std::move(packets));
    }
    // True once the mark has shown and then the display shows what the
    // world is: what the packets before it did is on the screen.
    bool markedAndSettled()
    {
        DamageNumbersGump* number = damageOver(fixture::kSceneHorseSerial);
        m_marked = m_marked || (number && number->text() == std::to_string(m_mark));
        return m_screen.settled(m_marked, static_cast<platform::HeadlessDisplay&>(m_session->display));
    }

    test::ScreenSettle m_screen;

private:
    bool m_marked = false;
    uint16_t m_mark = 60;
};

class EditPatchesSession final : public MarkedSession {
public:
    EditPatchesSession(test::StageWorld& stage, std::string directory)
        : MarkedSession(stage)
        , m_directory(std::move(directory))
    {
    }

private:
    static Item* chronicle() { return findItemBySerial(test::kStageChronicle); }

    // The chronicle's box in the game area, as the world last placed it.
    bool chronicleBox(ScreenRect& box) const
    {
        const Item* item = chronicle();
        if (!item || item->screenRect.right <= item->screenRect.left)
            return false;
        const WorldScreen& screen = worldScreen();
        box = { item->screenRect.left - screen.viewPixelX, item->screenRect.top - screen.viewPixelY,
            item->screenRect.right - screen.viewPixelX, item->screenRect.bottom - screen.viewPixelY };
        return true;
    }

    PlaceColours coloursAt(const ScreenRect& box)
    {
        const test::ShownPicture picture
            = test::shownPicture(static_cast<platform::HeadlessDisplay&>(m_session->display));
        PlaceColours found;
        for (int32_t y = std::max(0, box.top); y < box.bottom && y < picture.height; ++y) {
            for (int32_t x = std::max(0, box.left); x < box.right && x < picture.width; ++x) {
                const uint16_t pixel = picture.at(x, y);
                const int32_t red = pixel >> 10 & 31, green = pixel >> 5 & 31, blue = pixel & 31;
                found.green += red == 0 && blue == 0 && green > 0;
                found.blue += red == 0 && green == 0 && blue > 0;
                found.cover += pixel == m_cover;
            }
        }
        return found;
    }

    // What shows where the chronicle was drawn so far; then its box now is
    // kept with them, so that a picture that went away is looked for where
    // it was.
    std::string shownAtTheChronicle()
    {
        const PlaceColours colours = coloursAt(m_place);
        ScreenRect now;
        if (chronicleBox(now))
            m_place = { std::min(m_place.left, now.left), std::min(m_place.top, now.top),
                std::max(m_place.right, now.right), std::max(m_place.bottom, now.bottom) };
        return std::string("the chronicle ")
            + (colours.blue         ? "blue"
                    : colours.green ? "green"
                    : colours.cover ? "in its cover"
                                    : "not drawn");
    }

    uintmax_t fileSize(const char* name) const
    {
        std::error_code error;
        return std::filesystem::file_size(std::filesystem::path(m_directory) / name, error);
    }
    uintmax_t artFileSize() const { return fileSize("art.mul"); }
    std::string artFileChange()
    {
        const uintmax_t now = artFileSize();
        const std::string change = now == m_artBytes ? "the art file as long"
            : now > m_artBytes                       ? "the art file longer"
                                                     : "the art file shorter";
        m_artBytes = now;
        return change;
    }

    void patchStep(const char* name, const char* line, std::function<std::vector<WirePacket>()> packets)
    {
        step(
            name, [this, packets] { sendMarked(packets()); },
            [this, line] {
                if (!markedAndSettled())
                    return false;
                say(std::string(line) + ": " + shownAtTheChronicle() + ", " + artFileChange());
                return true;
            });
    }

    void addSteps() override
    {
        step("the chronicle as the data has it", nullptr, [this] {
            if (!settled(chronicleBox(m_place)))
                return false;
            // The cover's colour, in the middle of the chronicle's picture.
            const test::ShownPicture picture
                = test::shownPicture(static_cast<platform::HeadlessDisplay&>(m_session->display));
            m_cover = picture.at((m_place.left + m_place.right) / 2, (m_place.top + m_place.bottom) / 2);
            m_artBytes = artFileSize();
            say("before: " + shownAtTheChronicle());
            return true;
        });
        step(
            "its tile record made a light",
            [this] { sendMarked({ test::lightSourceTilePatch(fixture::kSampleBookGraphic) }); },
            [this] {
                if (!markedAndSettled())
                    return false;
                Item* item = chronicle();
                say(std::string("the tile record: the chronicle ")
                    + (item && LightSourceList::isLinked(item) ? "a light" : "no light"));
                return true;
            });
        patchStep("its art written in place", "written in place",
            [] { return std::vector<WirePacket> { chronicleArt(kBookWidth, kBookHeight, kGreen) }; });
        patchStep("a larger art appended", "appended",
            [] { return std::vector<WirePacket> { chronicleArt(kLargerWidth, kLargerHeight, kBlue) }; });
        patchStep("its art deleted", "deleted", [] {
            return std::vector<WirePacket> {
                ServerPacket(0x42).u32(kStaticArtBase + fixture::kSampleBookGraphic).u32(0).u32(kDeleteFlag).bytes()
            };
        });
        addGrowthSteps();
        addPaperdollSteps();
        addQuitStep();
    }

    // Records the files cannot take: ids past what the multi index
    // addresses, and more art than a run may add.
    void addGrowthSteps()
    {
        step(
            "multi records far past the index, then one at its last entry",
            [this] {
                m_multiBytes = fileSize("multi.idx");
                std::vector<WirePacket> packets;
                for (uint32_t n = 1; n <= kFarMultiPackets; ++n)
                    packets.push_back(ServerPacket(0x92).u32(n << 16).u32(0).bytes());
                packets.push_back(ServerPacket(0x92).u32(kLastMultiEntry).u32(0).bytes());
                sendMarked(std::move(packets));
            },
            [this] {
                if (!markedAndSettled())
                    return false;
                const uintmax_t now = fileSize("multi.idx");
                say(std::string("multi records past the index and at its last entry: the index ")
                    + (now == m_multiBytes                       ? "as long"
                            : now == (kLastMultiEntry + 1) * 12u ? "as long as its entries"
                                                                 : "of another length"));
                return true;
            });
        step(
            "more art than a run may add",
            [this] {
                m_artBytes = artFileSize();
                std::vector<WirePacket> packets;
                const std::vector<uint8_t> record = fixture::sentStaticArtRecord(kWideArt, kHighArt, kGreen);
                for (uint32_t n = 0; n < kGrowthPackets; ++n) {
                    packets.push_back(ServerPacket(0x42)
                                          .u32(kStaticArtBase + kFirstSpareGraphic + n)
                                          .u32(0)
                                          .u32(0)
                                          .bytes(record)
                                          .bytes());
                    m_sentArtBytes += record.size();
                }
                sendMarked(std::move(packets));
            },
            [this] {
                if (!markedAndSettled())
                    return false;
                const uintmax_t grown = artFileSize() - m_artBytes;
                say(std::string("more art than a run may add: the art file ")
                    + (grown == 0                                      ? "as long"
                            : grown >= m_sentArtBytes                  ? "grew by all of it"
                            : grown <= uintmax_t(kMaxDataGrowthPerRun) ? "grew within the run's bound"
                                                                       : "grew past the run's bound"));
                return true;
            });
    }

    // The player's own paperdoll shows the combat ability book's icon only
    // where the extended packets are on, and a double-click on it opens the
    // book.
    void addPaperdollSteps()
    {
        step(
            "the own paperdoll", [this] { doubleClickOnScreen(fixture::kScenePlayerSerial); },
            [this] {
                PaperdollGump* doll = player() ? findPaperdoll(*player()) : nullptr;
                if (!m_screen.settled(doll != nullptr, static_cast<platform::HeadlessDisplay&>(m_session->display)))
                    return false;
                const test::ShownPicture picture
                    = test::shownPicture(static_cast<platform::HeadlessDisplay&>(m_session->display));
                size_t shown = 0;
                for (int32_t dy = 0; dy < kIconSize; ++dy) {
                    for (int32_t dx = 0; dx < kIconSize; ++dx) {
                        int32_t x = 0, y = 0;
                        pointOf(doll, kIconX + dx, kIconY + dy, x, y);
                        shown += x < picture.width && y < picture.height && picture.at(x, y) == kIconColour;
                    }
                }
                say(std::string("the paperdoll's combat book icon: ") + (shown ? "shown" : "not shown"));
                return true;
            });
        step(
            "a double-click on the icon's place",
            [this] {
                int32_t x = 0, y = 0;
                pointOf(findPaperdoll(*player()), kIconX + kIconSize / 2, kIconY + kIconSize / 2, x, y);
                doubleClick(x, y);
                m_clickedAt = platform::clock().tickMs();
            },
            [this] {
                // A book that does not come is waited for a while.
                const bool opened = findGumpOfKind(GumpKind::AbilityBook) != nullptr;
                const bool waited = platform::clock().tickMs() - m_clickedAt > kBookWaitMs;
                if (!m_screen.settled(opened || waited, static_cast<platform::HeadlessDisplay&>(m_session->display)))
                    return false;
                say(std::string("a double-click there: ") + (opened ? "the combat book opened" : "nothing opened"));
                return true;
            });
    }

    std::string m_directory;
    static constexpr uint32_t kBookWaitMs = 3000;
    uint32_t m_clickedAt = 0;
    ScreenRect m_place {};
    uint16_t m_cover = 0;
    uintmax_t m_artBytes = 0;
    uintmax_t m_multiBytes = 0;
    uintmax_t m_sentArtBytes = 0;
    static constexpr uint32_t kFarMultiPackets = 300;
    // Multis are graphics from 0x4000 up of a 16-bit graphic number.
    static constexpr uint32_t kLastMultiEntry = 0xBFFF;
    // Records of about 60,000 bytes, each for a graphic of its own, so that
    // each is appended: more than the run's bound in all.
    static constexpr uint16_t kWideArt = 250;
    static constexpr uint16_t kHighArt = 120;
    static constexpr uint32_t kGrowthPackets = 80;
    static constexpr uint32_t kFirstSpareGraphic = 0x1000;
};

// The player stands on the hill of heath, whose slopes are drawn with the
// texture of 128 x 128; the edit server then gives the heath's land record
// the sand's texture, and the slopes are drawn in sand.
class HillPatchSession final : public MarkedSession {
public:
    explicit HillPatchSession(test::StageWorld& stage)
        : MarkedSession(stage)
    {
    }

private:
    void addSteps() override
    {
        step("the hill as the data has it", nullptr, [this] {
            if (!m_screen.settled(player() != nullptr, static_cast<platform::HeadlessDisplay&>(m_session->display)))
                return false;
            say("before: the hill's slopes in " + quartersShown());
            return true;
        });
        step(
            "the heath's land record given the sand's texture",
            [this] {
                sendMarked({ test::landTexturePatch(
                    fixture::kSampleHeath, fixture::sampleLandTexture(fixture::kSampleSand)) });
            },
            [this] {
                if (!markedAndSettled())
                    return false;
                say("the heath's record patched: the hill's slopes in " + quartersShown());
                return true;
            });
        addQuitStep();
    }

    // Which quarters of the heath's texture the picture shows: a quarter
    // counts when a good part of the pixels of a quarter on the hill's
    // slopes in view show it.
    std::string quartersShown()
    {
        const test::ShownPicture picture
            = test::shownPicture(static_cast<platform::HeadlessDisplay&>(m_session->display));
        const int32_t heath = fixture::sampleLandTexture(fixture::kSampleHeath);
        size_t counts[4] = {};
        for (int32_t y = 0; y < picture.height; ++y) {
            for (int32_t x = 0; x < picture.width; ++x) {
                const int32_t quarter = fixture::sampleTextureQuarter(heath, picture.at(x, y));
                if (quarter >= 0)
                    ++counts[quarter];
            }
        }
        std::string shown;
        for (int32_t quarter = 0; quarter < 4; ++quarter) {
            if (counts[quarter] >= kLeastQuarterPixels)
                shown += std::string(shown.empty() ? "" : ", ")
                    + fixture::sampleTextureQuarterName(heath, quarter);
        }
        return shown.empty() ? "none of the heath's quarters" : "the heath's quarters " + shown;
    }

    static constexpr size_t kLeastQuarterPixels = 2000;
};

// The player on the hill's slope, at its height.
test::TestShardConfig hillShardConfig()
{
    test::TestShardConfig config = test::stageShardConfig();
    config.playerX = uint16_t(fixture::kSampleHillX + 2);
    config.playerY = uint16_t(fixture::kSampleHillY + 2);
    config.playerZ = fixture::sampleTerrainCell(config.playerX, config.playerY).z;
    return config;
}

// Plays a `Session` made on the stage (and `extra`) against a server of
// `config`, on the road given. The player's own settings name the edit
// server; it replaces every login server.
template <typename Session, typename... Extra>
[[noreturn]] void playOnRoad(const std::string& directory, Road road, test::TestShardConfig config, Extra&... extra)
{
    test::FastClock clock(5000, kSpeedUp);
    platform::ScopedClock scopedClock(clock);
    config.editServer = road == Road::EditServer;
    test::StageWorld stage;
    StageLog log;
    Session session(stage, extra...);
    test::TestShardServer server(config);
    if (!server.isListening())
        _exit(3);
    log.attach(server, stage);
    session.attachServer(server);
    const std::string named
        = road == Road::EditServer ? "EditServer=127.0.0.1," + std::to_string(server.loginPort()) + "\n" : "";
    const int code = test::runClientAgainstServer(server, directory, session, named);
    std::fflush(nullptr);
    _exit(code);
}

[[noreturn]] void playHillPatch(const std::string& directory, Road road)
{
    playOnRoad<HillPatchSession>(directory, road, hillShardConfig());
}

[[noreturn]] void playPatches(const std::string& directory, Road road)
{
    playOnRoad<EditPatchesSession>(directory, road, test::stageShardConfig(), directory);
}

struct RoadCase {
    const char* name;
    Road road;
    const char* lines;
    const char* hillLines;
};

class HeadlessEditServer : public app_test::HeadlessClientTest, public ::testing::WithParamInterface<RoadCase> {
protected:
    HeadlessEditServer()
        : HeadlessClientTest("300000")
    {
    }
};

TEST_P(HeadlessEditServer, ThePatchesActOnTheDrawnWorldOnlyInEditServerMode)
{
    EXPECT_EXIT(playPatches(client.path(), GetParam().road), ::testing::ExitedWithCode(0), GetParam().lines);
}

TEST_P(HeadlessEditServer, ALandRecordPatchRedrawsTheLandOnlyInEditServerMode)
{
    EXPECT_EXIT(playHillPatch(client.path(), GetParam().road), ::testing::ExitedWithCode(0), GetParam().hillLines);
}

INSTANTIATE_TEST_SUITE_P(Road, HeadlessEditServer,
    ::testing::Values(RoadCase { "EditServer", Road::EditServer,
                          "before: the chronicle in its cover\n"
                          "the tile record: the chronicle a light\n"
                          "written in place: the chronicle green, the art file as long\n"
                          "appended: the chronicle blue, the art file longer\n"
                          "deleted: the chronicle not drawn, the art file as long\n"
                          "multi records past the index and at its last entry: the index as long as its entries\n"
                          "more art than a run may add: the art file grew within the run's bound\n"
                          "the paperdoll's combat book icon: shown\n"
                          "a double-click there: the combat book opened\n$",
                          "before: the hill's slopes in the heath's quarters heather, bracken, moss, gorse\n"
                          "the heath's record patched: the hill's slopes in none of the heath's quarters\n$" },
        RoadCase { "Ordinary", Road::Ordinary,
            "before: the chronicle in its cover\n"
            "the tile record: the chronicle no light\n"
            "written in place: the chronicle in its cover, the art file as long\n"
            "appended: the chronicle in its cover, the art file as long\n"
            "deleted: the chronicle in its cover, the art file as long\n"
            "multi records past the index and at its last entry: the index as long\n"
            "more art than a run may add: the art file as long\n"
            "the paperdoll's combat book icon: not shown\n"
            "a double-click there: nothing opened\n$",
            "before: the hill's slopes in the heath's quarters heather, bracken, moss, gorse\n"
            "the heath's record patched: the hill's slopes in the heath's quarters heather, bracken, moss, gorse\n$" }),
    [](const ::testing::TestParamInfo<RoadCase>& row) { return std::string(row.param.name); });

} // namespace
} // namespace edit_server
