#pragma once
// A house in design mode as the running program has it, for the designer's
// tests: the world of the object tests with land under the house, the gump
// desktop with its pointer, the design services installed as at start-up
// (the design window opens for real), one connection whose queue holds what
// the client sends, and the server's packets put through the real
// dispatcher. The pointer moves over the world as the world view reports it,
// and the left button goes, through the hit test, to the program's own world
// view, which answers the design cursor.

#include "core/listener_list.h"
#include "world/world_fixture.h"

#include "data/data_files.h"
#include "data/targeting.h"
#include "fixtures/animation_writer.h"
#include "fixtures/art_writer.h"
#include "fixtures/byte_writer.h"
#include "fixtures/data_file_writer.h"
#include "fixtures/gump_art_writer.h"
#include "fixtures/house_table_files.h"
#include "fixtures/installed_animations.h"
#include "fixtures/sample_house.h"
#include "fixtures/server_packet.h"
#include "gump/gump_manager.h"
#include "gump/gump_test_support.h"
#include "housing/house_design_gump.h"
#include "housing/house_design_services.h"
#include "housing/house_designer.h"
#include "housing/house_piece.h"
#include "net/game_connection.h"
#include "net/packet_dispatcher.h"
#include "platform/message_box.h"
#include "protocol/protocol_handlers.h"
#include "support/queued_packets.h"
#include "support/recording_notices.h"
#include "support/world_view_gump_opener.h"
#include "world/house_designer_view.h"
#include "world/land_tile.h"
#include "world/multi_cache.h"
#include "world/multi_components.h"
#include "world/multi_preview.h"
#include "world/target_choice.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace housing_test {

using namespace test;

// Item tiles of the pieces.
inline constexpr uint16_t kFloorPiece = 0x0519; // flat
inline constexpr uint16_t kWallPiece = 0x0080; // tall wall (the world tests' wall)
inline constexpr uint16_t kNorthRowPiece = 0x0081; // tall, may stand on the north row only
inline constexpr uint16_t kRoofPiece = 0x0600; // tall, roof
inline constexpr uint16_t kLoweredRoofPiece = 1436; // tall, roof, one of the lowered ids
inline constexpr uint16_t kStairPiece = 0x0700; // tall, the stair row's first direction
inline constexpr uint16_t kStairBlock = 0x0701; // tall, the stair row's block
inline constexpr uint16_t kDoorPiece = 0x0675; // tall, a door
inline constexpr uint16_t kCounterPiece = 0x0B40; // tall, a surface to put things on

// The wall piece's picture (installWallArt): neither grey (a partial hue
// passes it over) nor black.
inline constexpr uint16_t kWallColour = 0x7E10;
inline constexpr int32_t kWallArtWidth = 44;
inline constexpr int32_t kWallArtHeight = 100;

// Multis: the designed house (its own records span x -4..5, y -4..3, so it
// is 10 x 8 and its bounds take in the row in front, y 4); a staircase of
// four steps rising north; houses of 14 x 13, 13 x 14 and 13 x 13; a 3 x 3
// house.
inline constexpr int32_t kHouseMulti = 0;
inline constexpr int32_t kStaircaseMulti = 1;
inline constexpr int32_t kWideHouseMulti = 2;
inline constexpr int32_t kDeepHouseMulti = 3;
inline constexpr int32_t kSquareHouseMulti = 4;
inline constexpr int32_t kSmallHouseMulti = 5;

inline constexpr uint32_t kDesignedHouse = 0x40000300;
// The actions of 0xBF 0x20.
inline constexpr uint8_t kAddPiece = 1;
inline constexpr uint8_t kRemovePiece = 2;
inline constexpr uint8_t kBeginDesign = 4;
inline constexpr uint32_t kNeighbour = 0x40000301;

// The sub-commands of the encoded command 0xD7 the designer sends.
inline constexpr uint16_t kEraseComponent = 5;
inline constexpr uint16_t kPlaceComponent = 6;
inline constexpr uint16_t kExitDesign = 12;
inline constexpr uint16_t kPlaceStairs = 13;
inline constexpr uint16_t kPlaceComponentAtHeight = 19;

// One 0xD7 the client sent: its sub-command and its number arguments.
struct SentCommand {
    uint16_t sub = 0;
    std::vector<int32_t> arguments;
    bool operator==(const SentCommand&) const = default;
};
// "[sub 6: 1305 1 1]" in a failure's message.
inline void PrintTo(const SentCommand& command, std::ostream* out)
{
    *out << "[sub " << command.sub << ":";
    for (int32_t argument : command.arguments)
        *out << " " << argument;
    *out << "]";
}

inline std::string multiRecord(uint16_t graphic, int16_t x, int16_t y, int16_t z = 0, uint32_t flags = 1)
{
    return fixture::le16(graphic) + fixture::le16(uint16_t(x)) + fixture::le16(uint16_t(y))
        + fixture::le16(uint16_t(z)) + fixture::le32(flags);
}

// A house multi of its sign and two corner walls spanning the rectangle.
inline std::string rectangleMulti(int16_t minX, int16_t minY, int16_t maxX, int16_t maxY)
{
    return multiRecord(0x0BD2, 0, 0) + multiRecord(kWallPiece, minX, minY) + multiRecord(kWallPiece, maxX, maxY);
}

class DesignedHouse : public WorldTest {
protected:
    // The gump desktop's doubles and art, kept for the fixture's life.
    struct Desk final : gump_test::Desktop {
        using Desktop::client;
        using Desktop::pointer;
        void TestBody() override { }
    };

    void SetUp() override
    {
        WorldTest::SetUp();
        setItemTile(kFloorPiece, 0, 0, 255, "floor");
        setItemTile(kNorthRowPiece, kTileWall, 20, 255, "post");
        setItemTile(kRoofPiece, kTileRoof, 3, 255, "roof");
        setItemTile(kLoweredRoofPiece, kTileRoof, 3, 255, "roof edge");
        setItemTile(kStairPiece, 0, 5, 255, "stairs");
        setItemTile(kStairBlock, 0, 5, 255, "stair block");
        setItemTile(kDoorPiece, 0, 20, 255, "door");
        setItemTile(kCounterPiece, kTileSurface, 6, 255, "counter");
        writeDataFiles();
        worldCellGrid().follow();
        if (worldCellGrid().drawOrder().empty())
            worldCellGrid().buildDrawOrder();
        // Land under and round the houses; the view shows the designed
        // house's centre at about (320, 240).
        for (int32_t y = kCentreY - 10; y <= kCentreY + 14; ++y)
            for (int32_t x = kCentreX - 10; x <= kCentreX + 18; ++x)
                landTilePool().allocate(3, x, y, 0)->place();
        showHouseCentre();

        connection = new GameConnection;
        setCurrentGameConnection(connection);
        registerProtocolHandlers();
        housing::installHouseDesignServices();
        installWorldService<MultiComponents>(&multis);
        setMultiPreview(&preview);
        worldView = openWorldView();
        onObjectPacket(kDesignedHouse, uint16_t(0x4000 + houseMulti), 0, 1, kCentreX, kCentreY, 0, 0, 0, 0);
        standAt(0);
        if (designAtStart)
            designMode(kDesignedHouse, kBeginDesign);
    }

    void TearDown() override
    {
        installedArt.reset();
        closeGump(housing::houseDesignGump());
        closeGump(worldView);
        // The designer lives for the whole run: the next test starts as the
        // next world does.
        designer().forgetRoofHeight();
        housing::uninstallHouseDesignServices();
        targetingState() = TargetingState {};
        setMultiPreview(nullptr);
        multiCache().clear();
        setCurrentGameConnection(nullptr);
        delete connection;
        worldCellGrid().clearAll();
        WorldTest::TearDown();
        installWorldService<MultiComponents>(nullptr);
        installDataFiles(nullptr);
    }

    static housing::HouseDesigner& designer() { return housing::houseDesigner(); }

    // The wall piece's picture: an art file of that one record. Pieces and
    // items of its graphic placed from now on are measured by it.
    void installWallArt()
    {
        std::string index;
        std::string data;
        const std::vector<uint8_t> art = fixture::artRecordFromPixels(kWallArtWidth, kWallArtHeight,
            std::vector<uint16_t>(size_t(kWallArtWidth * kWallArtHeight), kWallColour));
        for (int32_t id = 0; id <= 0x4000 + kWallPiece; ++id) {
            if (id < 0x4000 + kWallPiece) {
                index += fixture::idxEntry(-1, 0, 0);
                continue;
            }
            index += fixture::idxEntry(int32_t(data.size()), int32_t(art.size()), 0);
            data += fixture::asString(art);
        }
        fixture::AnimationFileWriter animations;
        animations.setRecord(0, fixture::blockRecord(1, 2, 2));
        installedArt = std::make_unique<fixture::InstalledAnimations>(
            animations, "", std::map<std::string, std::string> { { "artidx.mul", index }, { "art.mul", data } });
    }

    // The server's packets, through the dispatcher.
    void dispatch(const std::vector<uint8_t>& bytes) { dispatchGamePacket(*connection, bytes.data()); }
    // 0xBF 0x20: the house's design mode begins, or a piece of it is added
    // or removed (offsets from the house).
    void designMode(uint32_t house, uint8_t action, uint16_t id = 0, int16_t x = 0, int16_t y = 0, int8_t z = 0)
    {
        dispatch(fixture::ServerPacket(0xBF)
                     .u16(0x20)
                     .u32(house)
                     .u8(action)
                     .u16(id)
                     .u16(uint16_t(x))
                     .u16(uint16_t(y))
                     .u8(uint8_t(z))
                     .bytes());
    }
    // 0xD8: the house's whole design, raw records {id, x, y, z}.
    struct Piece {
        uint16_t id;
        int8_t x;
        int8_t y;
        int8_t z;
    };
    void design(uint32_t house, const std::vector<Piece>& pieces)
    {
        std::vector<uint8_t> data;
        for (const Piece& piece : pieces)
            for (uint8_t byte : { uint8_t(piece.id >> 8), uint8_t(piece.id), uint8_t(piece.x), uint8_t(piece.y),
                     uint8_t(piece.z) })
                data.push_back(byte);
        dispatch(fixture::ServerPacket(0xD8)
                     .u8(0)
                     .u8(0)
                     .u32(house)
                     .u32(++revision)
                     .u16(uint16_t(pieces.size()))
                     .u16(uint16_t(data.size()))
                     .bytes(data)
                     .bytes());
    }

    // The player stands at (x, y, z): by default inside the house, clear of
    // the cells the tests point at.
    void standAt(int32_t z, int32_t x = kCentreX - 2, int32_t y = kCentreY - 2)
    {
        player()->enterWorldAt(x, y, z);
        player()->updateDrawZ();
        showHouseCentre();
        // As a completed step tells the designer.
        HouseDesignerView& view = worldService<HouseDesignerView>();
        if (view.isPlayerInDesign())
            view.playerMovedInDesign();
    }

    // The view shows the designed house's centre at about (320, 240) of the
    // game area, wherever the player stands.
    static void showHouseCentre()
    {
        const ScreenRect& centre = landAt(kCentreX, kCentreY)->screenRect;
        worldScreen().viewPixelX = centre.left - 300;
        worldScreen().viewPixelY = centre.top - 220;
    }
    static LandTile* landAt(int32_t x, int32_t y)
    {
        for (WorldObject* object = worldCellGrid().head(WorldCellGrid::cellIndex(x, y)); object;
             object = object->cellNext())
            if (object->isLand() && object->x == x && object->y == y)
                return static_cast<LandTile*>(object);
        return nullptr;
    }
    // The game-area point where the cell's floor at height z is drawn: a
    // height lifts a picture 4 pixels a unit above its land.
    static std::pair<int32_t, int32_t> pointOf(int32_t x, int32_t y, int32_t z = 0)
    {
        const ScreenRect& land = landAt(x, y)->screenRect;
        return { (land.left + land.right) / 2 - worldScreen().viewPixelX,
            (land.top + land.bottom) / 2 - 4 * z - worldScreen().viewPixelY };
    }
    // The pointer moves there over the world view (the game area starts at
    // the window's corner).
    void moveTo(std::pair<int32_t, int32_t> point)
    {
        desk.pointer.x = point.first;
        desk.pointer.y = point.second;
        worldService<HouseDesignerView>().pointerOverWorld(point.first, point.second);
    }
    // The left button as the mouse code hands it on: the press goes to the
    // gump the hit test finds at the point, which holds the pointer until the
    // release; every tick in between it hears where the pointer is and ticks.
    void leftDown(std::pair<int32_t, int32_t> point)
    {
        moveTo(point);
        held = gumpHitTest(point.first, point.second, nullptr, true);
        ASSERT_EQ(held, worldView) << "the world view lies under the point";
        desk.pointer.held = true;
        desk.pointer.pressX = point.first;
        desk.pointer.pressY = point.second;
        held->onLeftDown(point.first, point.second);
    }
    // Two ticks with the button held and the pointer at the point.
    void dragTo(std::pair<int32_t, int32_t> point)
    {
        moveTo(point);
        for (int tick = 0; tick < 2 && isValidGump(held); ++tick) {
            held->onDrag(point.first, point.second);
            if (isValidGump(held))
                held->onHoverTick();
        }
    }
    void leftUp(std::pair<int32_t, int32_t> point)
    {
        moveTo(point);
        desk.pointer.held = false;
        if (isValidGump(held))
            held->onLeftUp(point.first, point.second);
        held = nullptr;
    }
    // A click there with the design cursor up: the press and the release at
    // the one point.
    void pressAt(std::pair<int32_t, int32_t> point)
    {
        ASSERT_TRUE(targetingState().targetingActive && targetingState().callback) << "the design cursor is up";
        leftDown(point);
        leftUp(point);
    }

    // The tool and piece the design window sets when a picker cell is chosen.
    static void choose(int32_t tool, int32_t piece)
    {
        designer().setCurrentComponent(piece);
        designer().setTool(tool);
        if (tool == housing::kStaircaseTool)
            designer().beginStairsPlacement();
        else
            designer().beginPlacement();
    }

    // The 0xD7 commands the client queued since the last call (ExitDesign
    // and the other sends leave the queue with them).
    std::vector<SentCommand> sentCommands()
    {
        std::vector<SentCommand> commands;
        for (const std::vector<uint8_t>& packet : queuedPackets(*connection)) {
            if (packet[0] != 0xD7 || packet.size() < 10)
                continue;
            SentCommand command;
            command.sub = uint16_t(packet[7] << 8 | packet[8]);
            // Number arguments (type 0, a 32-bit word) up to the closing 0x0A.
            for (size_t arg = 9; arg + 5 < packet.size() && packet[arg] == 0; arg += 5)
                command.arguments.push_back(int32_t(uint32_t(packet[arg + 1]) << 24 | uint32_t(packet[arg + 2]) << 16
                    | uint32_t(packet[arg + 3]) << 8 | packet[arg + 4]));
            commands.push_back(command);
        }
        connection->resetState();
        return commands;
    }

    static Item* houseItem(uint32_t serial = kDesignedHouse) { return findItemBySerial(serial); }
    static bool houseHas(int32_t dx, int32_t dy, int32_t dz, uint16_t id, uint32_t serial = kDesignedHouse)
    {
        Item* house = houseItem(serial);
        return house && house->multi() && house->multi()->find(dx, dy, dz, id);
    }
    // The preview piece marking the empty cell (x, y, z), or null.
    static const housing::HousePiece* emptyCellPiece(int32_t x, int32_t y, int32_t z)
    {
        for (WorldObject* object = worldCellGrid().head(WorldCellGrid::cellIndex(x, y)); object;
             object = object->cellNext())
            if (object->x == x && object->y == y && object->z == z && object->hasItemTile() && !object->isMobile()
                && static_cast<StaticObject*>(object)->graphic == housing::HousePiece::kGraphic)
                return static_cast<housing::HousePiece*>(object);
        return nullptr;
    }
    // The hue the designer draws a piece of the house with, -1 for its own.
    static int32_t shownHue(int32_t dx, int32_t dy, int32_t dz, uint16_t id)
    {
        const MultiComponent* piece = houseItem()->multi()->find(dx, dy, dz, id);
        return piece && piece->object ? designer().componentHue(*piece->object) : -2;
    }
    // The hue of the designer's mark on a piece of the house, -1 for none.
    static int32_t markOf(int32_t dx, int32_t dy, int32_t dz, uint16_t id)
    {
        Item* house = houseItem();
        for (const housing::ComponentMark& mark : designer().marks())
            if (mark.id == id && mark.x == house->x + dx && mark.y == house->y + dy && mark.z == house->z + dz)
                return mark.hue;
        return -1;
    }

    Desk desk;
    GameConnection* connection = nullptr;
    // The world view under the design window, and the gump holding the
    // pointer while the left button is down.
    CGump* worldView = nullptr;
    CGump* held = nullptr;
    platform::RecordingMessageBoxSink boxes;
    platform::ScopedMessageBoxSink boxGuard { boxes };
    std::unique_ptr<DataFiles> files;
    MultiComponentService multis;
    RecordingNotices notices;
    ScopedListener<WindowNotices> m_noticesHeard { notices };
    MultiPreview preview;
    std::unique_ptr<fixture::InstalledAnimations> installedArt;
    uint32_t revision = 0;
    // The multi of the designed house, and whether the server starts its
    // design mode before the test.
    int32_t houseMulti = kHouseMulti;
    bool designAtStart = true;
    // Whether the design window's pictures are in the data files (its
    // buttons then have their sizes, and the hit test finds them).
    bool withWindowArt = false;

private:
    void writeDataFiles()
    {
        const fixture::ClientDirectory& client = desk.client;
        fixture::writeRequiredDataFiles(client.root(), "client", { "multi.idx", "multi.mul" });
        if (withWindowArt) {
            fixture::GumpArtFiles art(client, false);
            for (const auto& [id, picture] : fixture::sampleHouseGumpArt())
                art.add(id, picture);
            // The face of the six action buttons.
            art.add(2445, fixture::solidPicture(80, 22, 0x294A));
            art.write();
        }
        const std::string staircase = multiRecord(kStairPiece, 0, 3, 0, 1) + multiRecord(kStairPiece, 0, 2, 5, 0)
            + multiRecord(kStairPiece, 0, 1, 10, 0) + multiRecord(kStairPiece, 0, 0, 15, 0);
        fixture::writeIndexedPair(client.root(), "client", "multi.idx", "multi.mul",
            { { rectangleMulti(-4, -4, 5, 3), 0 }, { staircase, 0 }, { rectangleMulti(0, 0, 13, 12), 0 },
                { rectangleMulti(0, 0, 12, 13), 0 }, { rectangleMulti(0, 0, 12, 12), 0 }, { rectangleMulti(0, 0, 2, 2), 0 } });
        // One stair page: the directional piece, the block and the staircase.
        client.write("stairs.txt",
            fixture::HouseTableFile()
                .row({ 0, kStairBlock, kStairPiece, 0, 0, 0, 0, 0, 0, 0, kStaircaseMulti, 0, 0, 0, 0 })
                .text());
        client.write("doors.txt", fixture::HouseTableFile().row({ 0, kDoorPiece, 0, 0, 0, 0, 0, 0, 0, 0 }).text());
        client.write("suppinfo.txt", fixture::supportInfoText({ { "post", kNorthRowPiece, { 1, 11 } } }));
        files = std::make_unique<DataFiles>();
        installDataFiles(files.get());
        files->reset();
        files->load();
    }
};

} // namespace housing_test
