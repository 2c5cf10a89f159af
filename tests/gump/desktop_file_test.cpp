// The desktop file: its records, choosing and reading it, the windows the
// server reopens, writing it back (records of windows this client does not
// show yet included), and damaged files.
#include "generic_gump_test_support.h"

#include "data/client_services.h"
#include "data/config_file.h"
#include "data/config_key_rules.h"
#include "data/server_config_store.h"
#include "data/settings_registry.h"
#include "gump/desktop_file.h"
#include "gump/desktop_services.h"
#include "gump/gump_factory.h"
#include "world/mobile.h"
#include "world/multi_cache.h"
#include "world/object_manager.h"
#include "world/tile_data.h"

#include "support/settable_game_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>

namespace {

using Bytes = std::vector<uint8_t>;
namespace Type = DesktopRecordType;

constexpr uint32_t kPlayer = 0x00000F01;
constexpr uint32_t kBackpack = 0x40000020;
constexpr uint32_t kPouch = 0x40000021;
constexpr uint32_t kBook = 0x40000022;
constexpr uint32_t kChest = 0x40000023;
constexpr uint16_t kBackpackGraphic = 0x0E75;
constexpr uint16_t kPouchGraphic = 0x0E79;

// A desktop file written field by field, little-endian, independently of
// the client's own record code.
class LayoutFile {
public:
    // The constructor writes the player serial as the file's first four bytes, so every file
    // starts with that head and records follow it; tests that splice records from several
    // LayoutFile objects drop each one's first four bytes.
    explicit LayoutFile(uint32_t serial) { u32(serial); }
    LayoutFile& type(uint8_t value) { return u8(value); }
    // Only the low byte is kept, and the wider writers build on this one, lowest byte first:
    // u16(0x1234) pushes 0x34 and then 0x12.
    LayoutFile& u8(uint32_t value)
    {
        bytes.push_back(uint8_t(value));
        return *this;
    }
    LayoutFile& u16(uint32_t value) { return u8(value).u8(value >> 8); }
    // Low half first, so u32(kBackpack) pushes 0x20, 0x00, 0x00, 0x40.
    LayoutFile& u32(uint32_t value) { return u16(value).u16(value >> 16); }
    // The bits are passed through unchanged, so i32(-1) writes four 0xFF bytes; the tests rely on
    // this to store INT32_MIN and other negative places.
    LayoutFile& i32(int32_t value) { return u32(uint32_t(value)); }
    LayoutFile& xy(int32_t x, int32_t y) { return i32(x).i32(y); }

    // Records of the fixture.
    LayoutFile& paperdoll(int32_t x, int32_t y) { return type(Type::kPaperdoll).xy(x, y).u8(0); }
    // The compact flag is the record's last byte, 1 or 0; the reader takes that byte as the
    // minimised state, as the status-bar row of the field table shows.
    LayoutFile& statusBar(int32_t x, int32_t y, bool compact) { return type(Type::kStatusBar).xy(x, y).u8(compact); }
    // Payload is x, y, serial and a minimised byte, 13 bytes in all; the serial starts at payload
    // offset 8, which the round-trip test reads back.
    LayoutFile& container(int32_t x, int32_t y, uint32_t serial) { return type(Type::kContainer).xy(x, y).u32(serial).u8(0); }
    LayoutFile& geometry(int32_t width, int32_t height)
    {
        // View place (4, 6), window left and top (100, 50), then width and height, and a last byte
        // of 1 in the maximised field; the width given here is what the shell later receives as
        // screenWidth.
        return type(Type::kWindowGeometry).xy(4, 6).xy(100, 50).xy(width, height).u8(1);
    }
    LayoutFile& options(int32_t x, int32_t y) { return type(Type::kOptions).xy(x, y).u8(0); }

    // Public so tests can cut, resize or splice the raw bytes into damaged files.
    Bytes bytes;
};

// One record of every type the reader knows, for windows this client does
// not show: all of them are kept.
LayoutFile everyKeptRecord()
{
    // The record types left out are 11 (older window geometry), 18 (which ends the reading) and 19
    // (skipped); the container type appears twice, once for the backpack and once for the pouch.
    LayoutFile file(kPlayer);
    file.paperdoll(10, 20);
    file.statusBar(30, 40, true);
    // Text window: place, minimised byte, then 16-bit width 300 and height 200.
    file.type(Type::kTextWindow).xy(1, 2).u8(1).u16(300).u16(200);
    file.container(50, 60, kBackpack).container(70, 80, kPouch);
    file.type(Type::kSkillWindow).xy(3, 4).u8(0).u16(250).u16(400);
    // Spellbook: minimised 1, page 3, then the book's serial.
    file.type(Type::kSpellbook).xy(5, 6).u8(1).u8(3).u32(kBook);
    file.options(7, 8);
    file.type(Type::kFightingStyle).xy(9, 10).u8(1);
    file.type(Type::kOldSpellIcon).xy(11, 12).u8(4);
    // Chat in the field-table order: width 300, height 200, layout values 7 and 8, minimised 0,
    // open 1.
    file.type(Type::kChat).xy(13, 14).i32(300).i32(200).i32(7).i32(8).i32(0).u32(1);
    // GM chat, web page and message list share one layout: place, 32-bit width and height,
    // minimised, open.
    file.type(Type::kGmChat).xy(15, 16).i32(100).i32(90).i32(1).u32(1);
    file.type(Type::kWebPage).xy(17, 18).i32(110).i32(91).i32(0).u32(0);
    file.type(Type::kMessageList).xy(19, 20).i32(120).i32(92).i32(0).u32(1);
    file.type(Type::kRadar).xy(21, 22).u8(1);
    file.geometry(800, 600);
    file.type(Type::kSizedContainer).xy(23, 24).u32(kChest).u8(0).u16(180).u16(120);
    file.type(Type::kSkillIcon).xy(25, 26).u8(12);
    file.type(Type::kAbilityIcon).xy(27, 28).u8(2);
    file.type(Type::kAbilityBook).xy(29, 30).u8(0).u8(2);
    file.type(Type::kItemProperties).xy(31, 32);
    file.type(Type::kSpellIcon).xy(33, 34).u32(0x12345);
    // The help popup comes last here, and the round-trip test expects it last in the written file
    // as well.
    file.type(Type::kHelpPopup).xy(35, 36);
    return file;
}

// Each record becomes its type byte followed by its payload, collected in a multiset, so a
// comparison ignores record order but counts duplicates such as the two container records. A
// failed split marks the test failed and returns an empty set.
std::multiset<Bytes> recordsOf(const Bytes& file)
{
    DesktopFileImage image;
    EXPECT_TRUE(splitDesktopFile(file, image));
    std::multiset<Bytes> records;
    for (const DesktopRecord& record : image.records) {
        Bytes bytes { record.type };
        bytes.insert(bytes.end(), record.payload.begin(), record.payload.end());
        records.insert(bytes);
    }
    return records;
}

// The world objects as the gumps see them: container windows own real items.
class LayoutWorld final : public GumpWorld {
public:
    // Any non-null object counts as valid, so the gumps never drop an owner for being unknown.
    bool isValidObject(WorldObject* object) override { return object != nullptr; }
    // The player is the only mobile this world has.
    bool isPlayer(WorldObject* object) override { return object && object == static_cast<WorldObject*>(player()); }
    bool isMobile(WorldObject* object) override { return isPlayer(object); }
    bool isCorpse(WorldObject*) override { return false; }
    // An object counts as a container only after a test has registered it through object().
    bool isContainer(WorldObject* object) override { return serials.count(object) != 0; }
    bool isLiftableItem(WorldObject*) override { return false; }
    uint32_t serialOf(WorldObject* object) override
    {
        auto found = serials.find(object);
        return found == serials.end() ? 0 : found->second;
    }
    // The parent is found through the registered serial and the item's own container, so an
    // unregistered object has no parent.
    WorldObject* parentObject(WorldObject* object) override
    {
        auto found = serials.find(object);
        Item* item = found == serials.end() ? nullptr : findItemBySerial(found->second);
        return item ? static_cast<WorldObject*>(item->container()) : nullptr;
    }
    void forgetOpenGump(WorldObject*, CGump*) override { }
    std::vector<NameCandidate> nameCandidates(const ScreenRect&) override { return {}; }

    // Registers whatever the object manager holds under this serial, so that isContainer, serialOf
    // and parentObject can answer for it afterwards.
    WorldObject* object(uint32_t serial)
    {
        Item* item = findItemBySerial(serial);
        WorldObject* object = item;
        serials[object] = serial;
        return object;
    }

    std::map<WorldObject*, uint32_t> serials;
};

// The main window as a test sets it.
class TestShell final : public DesktopShell {
public:
    // Reports the fixed geometry held in the geometry field and always succeeds.
    bool windowGeometry(DesktopWindowGeometry& out) override
    {
        out = geometry;
        return true;
    }
    // Every geometry the desktop applies is recorded, so tests can count applications; a file with
    // 300 geometry records is expected to give exactly one.
    bool applyWindowGeometry(const DesktopWindowGeometry& given) override
    {
        applied.push_back(given);
        return true;
    }
    // Counted so the docking test can check that the work area was filled once.
    void fillWorkArea() override { ++workAreaFills; }
    DesktopWindowGeometry geometry { 0, 0, 20, 30, 640, 480, false };
    std::vector<DesktopWindowGeometry> applied;
    int32_t workAreaFills = 0;
};

// A factory that makes plain windows of the asked kinds.
class TestWindows final : public TextWindowFactory,
                          public StatusBarFactory,
                          public OptionsWindowFactory,
                          public RadarFactory {
public:
    // Every window is a 20 by 20 PageGump at 0,0 tagged with the asked kind. Handles are kept in
    // creation order, so made[0], made[1] and so on follow the order of the records that were
    // read.
    CGump* make(GumpKind kind)
    {
        auto* window = new gump_test::PageGump(0, 0, 20, 20, 0x1234);
        window->addKind(kind);
        made.push_back(GumpHandle(window));
        return window;
    }
    CGump* createTextWindow(int32_t, int32_t) override { return make(GumpKind::TextWindow); }
    // The owner is set here, but the compact flag is ignored, so a minimised bar can only come
    // from the desktop code.
    CGump* createStatusBar(WorldObject* owner, bool) override
    {
        CGump* bar = make(GumpKind::StatusGump);
        bar->setOwner(owner);
        return bar;
    }
    void reslotStatusBar(CGump*) override { }
    // No options window exists beforehand, so a record always leads to a call of
    // createOptionsWindow.
    CGump* optionsWindow() override { return nullptr; }
    bool hasOptionsRecord() override { return true; }
    CGump* createOptionsWindow() override { return make(GumpKind::OptionsGump); }
    // The face argument is stored in the window's spare word, where the tests read back the value
    // the record carried.
    CGump* createRadar(int32_t face, int32_t, int32_t) override
    {
        CGump* radar = make(GumpKind::Radar);
        radar->setSpareWord(face);
        return radar;
    }
    // A large radar reports 200, any other face 50.
    int32_t radarSizeValue(CGump* radar) override { return radar->spareWord() == gump_kind::kRadarLarge ? 200 : 50; }

    std::vector<GumpHandle> made;
};

// The test factory installed for every kind it makes.
struct ScopedTestWindows {
    // One TestWindows object serves all four factory services, so windows of every kind land in
    // the same made list.
    explicit ScopedTestWindows(TestWindows& windows)
        : texts(windows)
        , statusBars(windows)
        , options(windows)
        , radars(windows)
    {
    }
    ScopedService<TextWindowFactory> texts;
    ScopedService<StatusBarFactory> statusBars;
    ScopedService<OptionsWindowFactory> options;
    ScopedService<RadarFactory> radars;
};

// The fixture world has a player with serial kPlayer, a backpack equipped on it and a pouch inside
// the backpack, with the game state set to in-world.
class DesktopLayout : public gump_test::Desktop {
protected:
    DesktopLayout()
    {
        // The graphics are marked as container tiles before any item is created with them.
        for (uint16_t graphic : { kBackpackGraphic, kPouchGraphic })
            setContainerTile(graphic);
        // The options window's pictures, which the factory asks for.
        art.add(5000, fixture::solidPicture(20, 20, 0x0421));
        art.add(5001, fixture::solidPicture(20, 20, 0x0842));
        art.install();
        // World objects are cleared before the player is created, so nothing from an earlier test
        // remains.
        initWorldObjects();
        createPlayerObject();
        player()->serial = kPlayer;
        setPlayerSerial(kPlayer);
        // The backpack goes on before the pouch because the pouch is placed inside the backpack's
        // serial.
        EXPECT_TRUE(equipItemOnMobile(kPlayer, kBackpack, kBackpackGraphic, Mobile::kBackpackLayer, 0));
        EXPECT_TRUE(addItemToContainer(kPouch, kPouchGraphic, 0, 1, 40, 50, kBackpack, 0));
        // Clears any desktop state left by the steps above, so each test starts with no kept or
        // pending records.
        desktopReset();
    }
    ~DesktopLayout() override
    {
        // Undoes the global state in turn: gumps, desktop, world objects, player serial, character
        // names and config-store flags, then the game state that was in place before the fixture
        // installed its own.
        gumpSystemShutdown();
        desktopReset();
        initWorldObjects();
        setPlayerSerial(0);
        configFiles().setAccountName("");
        configFiles().setShardName("");
        configFiles().setCharacterName("");
        serverConfigStore().setEnabled(false);
        serverConfigStore().setSyncFlag(0);
        installGameState(previousGameState);
    }

    static void setContainerTile(uint16_t graphic)
    {
        // Tile data is kept in groups of 32 items. For 0x0E75 (3701) that is group offset 115 and
        // slot 21; 0x0E79 (3705) falls in the same group at slot 25.
        int32_t group = TileData::kFirstItemGroup + graphic / 32;
        TileDataItemGroup data;
        // The group's current records are copied first, so only the one slot's flags change.
        for (int32_t i = 0; i < 32; ++i)
            data.records[size_t(i)] = tileData().item((graphic / 32) * 32 + i);
        // The flags are replaced by the container flag, not combined with the flags already there.
        data.records[size_t(graphic % 32)].flags = kTileContainer;
        ItemGroupChange change;
        tileData().applyItemGroup(group, data, change);
    }

    static Bytes write()
    {
        // Returns the bytes the desktop would write, without touching any file.
        return desktopLayoutBytes();
    }

    static void useCharacter(const std::string& account, const std::string& shard, const std::string& character)
    {
        configFiles().setAccountName(account);
        configFiles().setShardName(shard);
        configFiles().setCharacterName(character);
    }

    LayoutWorld layoutWorld;
    // Declared after layoutWorld so the world exists before it is installed as the gump world
    // service.
    ScopedService<GumpWorld> scopedLayoutWorld { layoutWorld };
    test::SettableGameState inWorld;
    // Installing inWorld happens during member initialisation, before the constructor body runs,
    // so the world is set up while the game state reports in-world; the old service is restored in
    // the destructor.
    GameStateService* previousGameState = installGameState(&inWorld);
};

// ---- Records -----------------------------------------------------------------

TEST(DesktopRecords, EveryTypeDecodesAndEncodesItsWholePayload)
{
    // Each type up to kLast gets a payload of exactly its table size, filled with bytes that
    // differ by position and by type: for type 3 the first byte is 0x11 + 3 = 0x14.
    for (int type = 0; type <= Type::kLast; ++type) {
        const int32_t size = desktopRecordSize(uint8_t(type));
        // The invalid type has no size, so nothing is decoded for it.
        if (type == Type::kInvalid) {
            EXPECT_EQ(size, -1);
            continue;
        }
        ASSERT_GT(size, 0) << type;
        DesktopRecord record { uint8_t(type), {} };
        for (int32_t i = 0; i < size; ++i)
            record.payload.push_back(uint8_t(0x11 * (i + 1) + type));
        DesktopEntry entry;
        ASSERT_TRUE(decodeDesktopRecord(record, entry)) << type;
        // The skipped type must decode, but it is not re-encoded; every other type must give back
        // the same bytes.
        if (type == Type::kSkipped)
            continue;
        EXPECT_EQ(encodeDesktopRecord(entry), record) << "type " << type << " keeps every byte";
    }
    // Types beyond the table have no size either.
    EXPECT_EQ(desktopRecordSize(25), -1);
    EXPECT_EQ(desktopRecordSize(255), -1);
}

// The record table row by row: each type's payload, field by field in the
// table's order and sizes, each field a value of its own, read back into its
// place; type 18 and the types past 24 end the reading, 19 is 24 bytes
// passed over.
TEST(DesktopRecords, EveryTypeReadsTheFieldsOfItsRow)
{
    enum Field { X, Y, Min8, Min32, Width16, Height16, Width32, Height32, Serial, Page, Number8, Number32, LayoutA,
        LayoutB, Open, Left, Top, Maximised };
    // Each field's value, and the entry member it lands in.
    const auto value = [](Field field) -> uint32_t {
        switch (field) {
        case X: return 101;
        case Y: return 102;
        case Min8: case Min32: return 1;
        case Width16: case Width32: return 103;
        case Height16: case Height32: return 104;
        case Serial: return 0x40000105;
        case Page: return 6;
        case Number8: return 7;
        case Number32: return 0x10008;
        case LayoutA: return 109;
        case LayoutB: return 110;
        case Open: return 1;
        case Left: return 111;
        case Top: return 112;
        case Maximised: return 1;
        }
        return 0;
    };
    const auto size = [](Field field) {
        switch (field) {
        case Min8: case Page: case Number8: case Maximised: return 1;
        case Width16: case Height16: return 2;
        default: return 4;
        }
    };
    const auto landed = [](Field field, const DesktopEntry& entry) -> uint32_t {
        switch (field) {
        case X: return uint32_t(entry.x);
        case Y: return uint32_t(entry.y);
        case Min8: case Min32: return uint32_t(entry.minimised);
        case Width16: case Width32: return uint32_t(entry.width);
        case Height16: case Height32: return uint32_t(entry.height);
        case Serial: return entry.serial;
        case Page: return entry.page;
        case Number8: case Number32: return entry.number;
        case LayoutA: return uint32_t(entry.layoutA);
        case LayoutB: return uint32_t(entry.layoutB);
        case Open: return entry.open;
        case Left: return uint32_t(entry.windowLeft);
        case Top: return uint32_t(entry.windowTop);
        case Maximised: return entry.maximised;
        }
        return 0;
    };
    // Shared by types 12 to 14, which have the same field layout.
    const std::vector<Field> twelve { X, Y, Width32, Height32, Min32, Open };
    const std::vector<std::vector<Field>> rows {
        { X, Y, Min8 }, // 0 paperdoll
        { X, Y, Min8 }, // 1 status bar
        { X, Y, Min8, Width16, Height16 }, // 2 text window
        { X, Y, Serial, Min8 }, // 3 container
        { X, Y, Min8, Width16, Height16 }, // 4 skill window
        { X, Y, Min8, Page, Serial }, // 5 spellbook
        { X, Y, Min8 }, // 6 options
        { X, Y, Min8 }, // 7 fighting style
        { X, Y, Number8 }, // 8 spell icon, older form
        { X, Y }, // 9 help-text popup
        { X, Y, Width32, Height32, LayoutA, LayoutB, Min32, Open }, // 10 chat
        { X, Y, Left, Top, Width32, Height32 }, // 11 window geometry, older form
        twelve, twelve, twelve, // 12 GM chat, 13 web page, 14 message list
        { X, Y, Number8 }, // 15 radar
        { X, Y, Left, Top, Width32, Height32, Maximised }, // 16 window geometry
        { X, Y, Serial, Min8, Width16, Height16 }, // 17 sized container
        {}, // 18 ends the reading
        {}, // 19: 24 bytes passed over
        { X, Y, Number8 }, // 20 skill icon
        { X, Y, Number8 }, // 21 ability icon
        { X, Y, Min8, Page }, // 22 ability book
        { X, Y }, // 23 item properties
        { X, Y, Number32 }, // 24 spell icon
    };
    // One row for each type from 0 to 24.
    ASSERT_EQ(rows.size(), 25u);
    for (uint8_t type = 0; type < 25; ++type) {
        SCOPED_TRACE("type " + std::to_string(type));
        // Type 18 has no size and so no payload to build.
        if (type == 18) {
            EXPECT_EQ(desktopRecordSize(type), -1);
            continue;
        }
        DesktopRecord record { type, {} };
        for (Field field : rows[type]) {
            const uint32_t v = value(field);
            // Each field is written little-endian at its own width: Number32, 0x10008, becomes 08
            // 00 01 00.
            for (int32_t i = 0; i < size(field); ++i)
                record.payload.push_back(uint8_t(v >> (8 * i)));
        }
        // Type 19's row is empty, so its payload is replaced by 24 filler bytes, which the reader
        // passes over.
        if (type == 19)
            record.payload.assign(24, 0x5A);
        // The size table must equal the sum of the row's field widths: a container is 4 + 4 + 4 +
        // 1 = 13 bytes.
        EXPECT_EQ(desktopRecordSize(type), int32_t(record.payload.size()));
        DesktopEntry entry;
        ASSERT_TRUE(decodeDesktopRecord(record, entry));
        for (Field field : rows[type])
            EXPECT_EQ(landed(field, entry), value(field)) << "field " << int(field);
    }
    // Every type byte above 24 has no size, which is what ends the reading.
    for (int type = 25; type < 256; ++type)
        EXPECT_EQ(desktopRecordSize(uint8_t(type)), -1) << type;
}

TEST(DesktopRecords, FieldsLieWhereTheFileHasThem)
{
    // A negative x checks that places are read back as signed 32-bit values.
    const Bytes file = LayoutFile(kPlayer).type(Type::kSpellbook).xy(-5, 7).u8(1).u8(3).u32(kBook).bytes;
    DesktopFileImage image;
    ASSERT_TRUE(splitDesktopFile(file, image));
    ASSERT_EQ(image.records.size(), 1u);
    DesktopEntry entry;
    ASSERT_TRUE(decodeDesktopRecord(image.records[0], entry));
    EXPECT_EQ(image.playerSerial, kPlayer);
    EXPECT_EQ(entry.x, -5);
    EXPECT_EQ(entry.y, 7);
    EXPECT_EQ(entry.minimised, 1);
    EXPECT_EQ(entry.page, 3);
    EXPECT_EQ(entry.serial, kBook);
    // Joining the split parts must rebuild the file byte for byte.
    EXPECT_EQ(joinDesktopFile(image.playerSerial, image.records), file);
}

// ---- Reading and writing back ------------------------------------------------

TEST_F(DesktopLayout, RoundTripKeepsRecordsOfWindowsNotShownYet)
{
    const Bytes original = everyKeptRecord().bytes;
    ASSERT_TRUE(desktopRead(original));
    // Each write comes from the state after a read, so the second write checks that a written file
    // reads back into the same state.
    const Bytes first = write();
    desktopReset();
    ASSERT_TRUE(desktopRead(first));
    const Bytes second = write();
    EXPECT_EQ(second, first) << "write, read, write gives the same bytes";
    // Compared as multisets, so the written order may differ from the file's order.
    EXPECT_EQ(recordsOf(first), recordsOf(original)) << "every record survived";

    // Parents before their contents, and the window geometry before them.
    DesktopFileImage image;
    ASSERT_TRUE(splitDesktopFile(first, image));
    std::vector<uint8_t> types;
    for (const DesktopRecord& record : image.records)
        types.push_back(record.type);
    auto at = [&types](uint8_t type) { return std::find(types.begin(), types.end(), type) - types.begin(); };
    // The geometry record must come before the first container record.
    EXPECT_LT(at(Type::kWindowGeometry), at(Type::kContainer));
    // The first container record written is the backpack's, since the low byte of the serial at
    // payload offset 8 is checked; the pouch inside it comes later.
    EXPECT_EQ(image.records[size_t(at(Type::kContainer))].payload[8], uint8_t(kBackpack));
    // The help popup record is written last.
    EXPECT_EQ(image.records.back().type, Type::kHelpPopup);
}

TEST_F(DesktopLayout, LiveWindowsReplaceTheirKeptRecords)
{
    TestShell shell;
    // The shell is installed before reading, so the geometry record is applied to it once, with
    // width 800.
    ScopedService<DesktopShell> scopedShell { shell };
    ASSERT_TRUE(desktopRead(everyKeptRecord().bytes));
    EXPECT_EQ(shell.applied.size(), 1u);
    EXPECT_EQ(shell.applied[0].screenWidth, 800);
    EXPECT_FALSE(desktopWindowRecordMissing());

    // The server opened the backpack: its window now says where it is.
    auto* pack = new gump_test::PageGump(200, 210, 50, 50, 0x0101);
    pack->addKind(GumpKind::ContainerGump);
    pack->setOwner(layoutWorld.object(kBackpack));
    gumpLink(pack, nullptr);
    desktopOnContainerOpened(kBackpack, pack, nullptr);
    EXPECT_EQ(pack->x(), 50) << "the stored place";
    // The window is then moved, and the written record must follow the window, not the stored
    // place.
    pack->setLocation(300, 310);
    // The pouch window is only linked and gets no open notification, yet being live is enough for
    // it to be written in place of its kept record.
    auto* pouch = new gump_test::PageGump(0, 0, 50, 50, 0x0101);
    pouch->addKind(GumpKind::ContainerGump);
    pouch->setOwner(layoutWorld.object(kPouch));
    gumpLink(pouch, nullptr);

    DesktopFileImage image;
    ASSERT_TRUE(splitDesktopFile(write(), image));
    std::vector<DesktopEntry> containers;
    int32_t geometries = 0;
    for (const DesktopRecord& record : image.records) {
        DesktopEntry entry;
        ASSERT_TRUE(decodeDesktopRecord(record, entry));
        if (record.type == Type::kContainer || record.type == Type::kSizedContainer)
            containers.push_back(entry);
        geometries += record.type == Type::kWindowGeometry ? 1 : 0;
    }
    EXPECT_EQ(geometries, 1) << "the live window's geometry, not the kept one";
    // Three containers in this order: the live backpack, then the live pouch, then the kept chest
    // record.
    ASSERT_EQ(containers.size(), 3u) << "the live backpack and pouch; the kept ones for them are left out";
    EXPECT_EQ(containers[0].serial, kBackpack);
    EXPECT_EQ(containers[0].x, 300);
    EXPECT_EQ(containers[1].serial, kPouch);
    EXPECT_EQ(containers[2].serial, kChest) << "a container whose window never opened is kept";
}

TEST_F(DesktopLayout, FileOfAnotherCharacterRestoresNothing)
{
    // The file's head serial differs from the player's, and no first-time layout is set.
    LayoutFile file(0x00000999);
    file.container(10, 10, kBackpack).options(5, 5);
    EXPECT_FALSE(desktopRead(file.bytes));
    EXPECT_TRUE(desktopKeptRecords().empty());
    EXPECT_TRUE(desktopPendingEntries().empty());
    EXPECT_TRUE(desktopReopenList().empty());
}

TEST_F(DesktopLayout, FirstTimeLayoutPutsContainersOnTheOwnBackpack)
{
    // In a first-time layout the head serial need not match, and every container record is pointed
    // at the player's own backpack while its stored place is kept.
    desktopLoginFlags().firstTimeLayout = true;
    LayoutFile file(0x00000999);
    file.container(10, 10, 0x40000777).container(20, 20, 0x40000778);
    ASSERT_TRUE(desktopRead(file.bytes));
    EXPECT_EQ(desktopReopenList(), (std::vector<uint32_t> { kBackpack, kBackpack }));
    ASSERT_EQ(desktopPendingEntries().size(), 2u);
    EXPECT_EQ(desktopPendingEntries()[1].serial, kBackpack);
    EXPECT_EQ(desktopPendingEntries()[1].x, 20);
}

// A server may tell of the player's backpack after the layout is read: the
// first-time layout's containers wait for it, and the records after them
// are read all the same.
TEST_F(DesktopLayout, FirstTimeLayoutReadBeforeTheBackpackPutsItsContainersOnItOnceKnown)
{
    // The loopback server captures what the client sends, so requests can be checked byte for
    // byte.
    gump_test::LoopbackServer server;
    ASSERT_TRUE(server.isReady());
    desktopLoginFlags().firstTimeLayout = true;
    // The backpack is removed before reading, so the container record cannot be pointed at it yet
    // and stays pending.
    deleteObjectBySerial(kBackpack);
    LayoutFile file(0x00000999);
    file.options(1, 1).container(10, 10, 0x40000777).type(Type::kHelpPopup).xy(2, 2);
    ASSERT_TRUE(desktopRead(file.bytes));
    int32_t x = 0, y = 0;
    desktopHelpPopupPosition(x, y);
    EXPECT_EQ(x, 2) << "the record after the container";
    ASSERT_EQ(desktopPendingEntries().size(), 1u);

    // Once the backpack is back and three seconds have passed, a reopen pass asks for it and
    // retargets the waiting entry.
    EXPECT_TRUE(equipItemOnMobile(kPlayer, kBackpack, kBackpackGraphic, Mobile::kBackpackLayer, 0));
    clock.advance(3000);
    desktopReopenPending();
    EXPECT_EQ(server.sent(5), (Bytes { 0x06, 0x40, 0x00, 0x00, 0x20 })) << "the backpack asked for";
    EXPECT_EQ(desktopPendingEntries()[0].serial, kBackpack);
    DesktopFileImage image;
    ASSERT_TRUE(splitDesktopFile(write(), image));
    bool written = false;
    // The written file must hold a container record on the backpack at x 10.
    for (const DesktopRecord& record : image.records) {
        DesktopEntry entry;
        if (record.type == Type::kContainer && decodeDesktopRecord(record, entry))
            written = written || (entry.serial == kBackpack && entry.x == 10);
    }
    EXPECT_TRUE(written) << "the waiting record is written back on the backpack";
}

TEST_F(DesktopLayout, FirstTimeLayoutContainersWhoseBackpackNeverCameAreDroppedAtTheirTurn)
{
    gump_test::LoopbackServer server;
    ASSERT_TRUE(server.isReady());
    desktopLoginFlags().firstTimeLayout = true;
    // The backpack is removed and never comes back.
    deleteObjectBySerial(kBackpack);
    LayoutFile file(0x00000999);
    file.options(1, 1).container(10, 10, 0x40000777).options(2, 2);
    ASSERT_TRUE(desktopRead(file.bytes));
    clock.advance(3000);
    desktopReopenPending();
    // After three seconds nothing is sent, the container leaves the reopen list, and no container
    // record remains to be written.
    EXPECT_TRUE(server.sentWithin(20).empty());
    EXPECT_TRUE(desktopReopenList().empty());
    for (const DesktopRecord& record : desktopKeptRecords())
        EXPECT_NE(record.type, Type::kContainer) << "not written back";
}

TEST_F(DesktopLayout, WindowsTheFactoryMakesAreRestoredAndAskedFor)
{
    TestWindows windows;
    ScopedTestWindows scopedWindows { windows };
    gump_test::LoopbackServer server;
    ASSERT_TRUE(server.isReady());
    LayoutFile file(kPlayer);
    // Four records, each making one window in record order: status bar, options, radar, then text
    // window.
    file.statusBar(30, 40, true).options(7, 8).type(Type::kRadar).xy(21, 22).u8(1);
    file.type(Type::kTextWindow).xy(1, 2).u8(0).u16(300).u16(200);
    ASSERT_TRUE(desktopRead(file.bytes));
    // Each record turned into a window, so none of them is held as a kept record.
    EXPECT_TRUE(desktopKeptRecords().empty()) << "every window exists";
    ASSERT_EQ(windows.made.size(), 4u);
    CGump* bar = windows.made[0].get();
    ASSERT_NE(bar, nullptr);
    // The record's compact flag of 1 shows up as a minimised bar.
    EXPECT_TRUE(bar->isMinimised()) << "a compact status bar";
    EXPECT_EQ(bar->owner(), static_cast<WorldObject*>(player()));
    EXPECT_EQ(desktopLoginFlags().restoredStatusBar.get(), bar);
    // The options window is placed at its record's x of 7.
    EXPECT_EQ(windows.made[1].get()->x(), 7);
    EXPECT_EQ(windows.made[2].get()->spareWord(), gump_kind::kRadarSmall);
    EXPECT_EQ(desktopLoginFlags().restoredRadar.get(), windows.made[2].get());
    EXPECT_EQ(server.sent(10), (Bytes { 0x34, 0xED, 0xED, 0xED, 0xED, 4, 0, 0, 0x0F, 0x01 }))
        << "the status of the player";

    // Written back from the windows themselves.
    bar->setLocation(60, 70);
    DesktopFileImage image;
    ASSERT_TRUE(splitDesktopFile(write(), image));
    ASSERT_GE(image.records.size(), 4u);
    std::set<uint8_t> types;
    for (const DesktopRecord& record : image.records)
        types.insert(record.type);
    // The written types are exactly the four windows that exist.
    EXPECT_EQ(types, (std::set<uint8_t> { Type::kStatusBar, Type::kOptions, Type::kRadar, Type::kTextWindow }));
}

TEST_F(DesktopLayout, PaperdollTakesItsPlaceAndIsThenWrittenByItsWindow)
{
    // The paperdoll's record stays pending and kept until a paperdoll window takes it.
    ASSERT_TRUE(desktopRead(LayoutFile(kPlayer).paperdoll(10, 20).bytes));
    EXPECT_TRUE(desktopRestorePending());
    EXPECT_EQ(desktopKeptRecords().size(), 1u);
    std::optional<DesktopPendingEntry> entry = desktopTakePending(Type::kPaperdoll, kPlayer);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->x, 10);
    // A second take finds nothing, and the kept record is gone as well.
    EXPECT_FALSE(desktopTakePending(Type::kPaperdoll, kPlayer)) << "taken once";
    EXPECT_TRUE(desktopKeptRecords().empty()) << "its window writes it from now on";
}

// ---- Reopening containers -----------------------------------------------------

TEST_F(DesktopLayout, BackpackIsAskedForEveryThreeSecondsAndOnlyThenThePouch)
{
    gump_test::LoopbackServer server;
    ASSERT_TRUE(server.isReady());
    // The backpack's record is listed before the pouch's, and the pouch is only asked for after
    // the backpack has opened.
    ASSERT_TRUE(desktopRead(LayoutFile(kPlayer).container(1, 2, kBackpack).container(3, 4, kPouch).bytes));
    const Bytes useBackpack { 0x06, 0x40, 0x00, 0x00, 0x20 };
    const Bytes usePouch { 0x06, 0x40, 0x00, 0x00, 0x21 };
    // A pass straight after reading sends nothing: the first request waits 3000 ms.
    desktopReopenPending();
    EXPECT_TRUE(server.sentWithin(20).empty()) << "not before 3 seconds";
    clock.advance(3000);
    desktopReopenPending();
    EXPECT_EQ(server.sent(5), useBackpack);
    // 2999 ms after a request is still too early; one more millisecond completes three seconds and
    // the same request is sent again.
    clock.advance(2999);
    desktopReopenPending();
    EXPECT_TRUE(server.sentWithin(20).empty());
    clock.advance(1);
    desktopReopenPending();
    EXPECT_EQ(server.sent(5), useBackpack) << "asked again until the server opens it";

    // An open notification for a serial that is not listed leaves both entries in place.
    desktopOnContainerOpened(kPouch + 7, nullptr, nullptr);
    EXPECT_EQ(desktopReopenList().size(), 2u) << "a container not listed changes nothing";
    desktopOnContainerOpened(kBackpack, nullptr, nullptr);
    EXPECT_TRUE(desktopBackpackReopened());
    // With the backpack open, the next three-second pass asks for the pouch, and opening the pouch
    // finishes the reopening.
    clock.advance(3000);
    desktopReopenPending();
    EXPECT_EQ(server.sent(5), usePouch);
    desktopOnContainerOpened(kPouch, nullptr, nullptr);
    EXPECT_TRUE(desktopReopenFinished());
}

TEST_F(DesktopLayout, ContainersNoLongerCarriedAreDroppedWithoutARequest)
{
    gump_test::LoopbackServer server;
    ASSERT_TRUE(server.isReady());
    // Serial 0x40000555 does not exist in the world. The first pass drops it without sending
    // anything, and the backpack behind it is only asked for at the following pass.
    ASSERT_TRUE(desktopRead(LayoutFile(kPlayer).container(1, 2, 0x40000555).container(3, 4, kBackpack).bytes));
    clock.advance(3000);
    desktopReopenPending();
    EXPECT_TRUE(server.sentWithin(20).empty());
    EXPECT_EQ(desktopReopenList(), (std::vector<uint32_t> { kBackpack }));
    ASSERT_EQ(desktopKeptRecords().size(), 1u) << "the missing container is not written back";
    clock.advance(3000);
    desktopReopenPending();
    EXPECT_EQ(server.sent(5), (Bytes { 0x06, 0x40, 0x00, 0x00, 0x20 }));
}

TEST_F(DesktopLayout, OutOfTheWorldNothingIsAskedFor)
{
    ASSERT_TRUE(desktopRead(LayoutFile(kPlayer).container(1, 2, kBackpack).bytes));
    // Once out of game, a pass clears the list and ends the reopening without asking for anything.
    inWorld.inGame = false;
    clock.advance(3000);
    desktopReopenPending();
    EXPECT_TRUE(desktopReopenList().empty());
    EXPECT_TRUE(desktopReopenFinished());
}

TEST_F(DesktopLayout, OpenedContainerTakesItsStoredPlace)
{
    desktopLoginFlags().firstTimeLayout = false;
    LayoutFile file(kPlayer);
    // The last byte of 1 stores the container as minimised, at 33,44.
    file.type(Type::kContainer).xy(33, 44).u32(kBackpack).u8(1);
    ASSERT_TRUE(desktopRead(file.bytes));
    auto* pack = new gump_test::PageGump(0, 0, 50, 50, 0x0101);
    gumpLink(pack, nullptr);
    desktopOnContainerOpened(kBackpack, pack, nullptr);
    // The opened window starts minimised, and restoring it puts it at the stored place.
    ASSERT_TRUE(pack->isMinimised());
    pack->restore();
    EXPECT_EQ(pack->x(), 33) << "un-minimised where it stood open";
    EXPECT_EQ(pack->y(), 44);
}

// ---- Damaged files ---------------------------------------------------------------

struct DamagedCase {
    // The expected counts after reading the case's file: kept records and pending entries.
    const char* name;
    Bytes file;
    size_t keptRecords;
    size_t pendingEntries;
};

class DamagedDesktop : public DesktopLayout, public testing::WithParamInterface<DamagedCase> { };

TEST_P(DamagedDesktop, LosesOnlyWhatIsDamaged)
{
    // The result is not checked because some cases, such as the empty file, fail to read.
    desktopRead(GetParam().file);
    EXPECT_EQ(desktopKeptRecords().size(), GetParam().keptRecords);
    EXPECT_EQ(desktopPendingEntries().size(), GetParam().pendingEntries);
    const Bytes written = write();
    desktopReset();
    ASSERT_TRUE(desktopRead(written));
    // Whatever survived the damage must write, read and write again to the same bytes.
    EXPECT_EQ(write(), written) << "what was kept survives another round";
}

std::vector<DamagedCase> damagedCases()
{
    // Each options record is 10 bytes; removing 4 cuts the second one short, so only the first is
    // kept.
    Bytes cut = LayoutFile(kPlayer).options(1, 1).options(2, 2).bytes;
    cut.resize(cut.size() - 4);
    // Each generated record's four-byte head is dropped before it is appended. All 51 container
    // records are kept, but the pending entries stop at kMaxDesktopPending.
    Bytes many = LayoutFile(kPlayer).bytes;
    for (int i = 0; i < 51; ++i) {
        Bytes record = LayoutFile(0).container(i, i, kBackpack).bytes;
        many.insert(many.end(), record.begin() + 4, record.end());
    }
    // The fixture: the reading ends at record 18.
    LayoutFile stopped(kPlayer);
    stopped.paperdoll(1, 2).statusBar(3, 4, true).container(5, 6, kBackpack).container(7, 8, kPouch);
    // The options record after the type-18 byte is never read: the five records before it are kept
    // and three of them are pending.
    stopped.geometry(640, 480).type(Type::kInvalid).options(9, 9);
    return {
        { "Empty", {}, 0, 0 },
        { "SerialCut", { 0x01, 0x0F }, 0, 0 },
        { "SerialOnly", LayoutFile(kPlayer).bytes, 0, 0 },
        { "RecordCutShort", cut, 1, 0 },
        { "StopsAtType18", stopped.bytes, 5, 3 },
        { "StopsAboveType24", LayoutFile(kPlayer).options(1, 1).type(25).options(2, 2).bytes, 1, 0 },
        { "TypeOnlyAtTheEnd", LayoutFile(kPlayer).options(1, 1).type(Type::kOptions).bytes, 1, 0 },
        { "FiftyOnePendingEntries", many, 51, kMaxDesktopPending },
        { "HugeSizes", LayoutFile(kPlayer).type(Type::kTextWindow).xy(-99999, 99999).u8(7).u16(65535).u16(65535)
                           .geometry(0x7FFFFFFF, -1)
                           .bytes,
            2, 0 },
        { "PlacesAtTheEndsOf32Bits",
            LayoutFile(kPlayer)
                .paperdoll(INT32_MAX, INT32_MIN)
                .container(INT32_MIN, INT32_MAX, kBackpack)
                .type(Type::kTextWindow)
                .xy(INT32_MIN, INT32_MIN)
                .u8(0)
                .u16(65535)
                .u16(65535)
                .bytes,
            3, 2 },
        { "SkippedRecord", LayoutFile(kPlayer).type(Type::kSkipped).xy(0, 0).xy(0, 0).xy(0, 0).options(1, 1).bytes, 1,
            0 },
    };
}

// Each case's name becomes the name of its test.
INSTANTIATE_TEST_SUITE_P(Files, DamagedDesktop, testing::ValuesIn(damagedCases()),
    [](const testing::TestParamInfo<DamagedCase>& row) { return std::string(row.param.name); });

// The windows the factory makes and the main window, restored from the
// character's own file as the world entry opens it.
class RestoredDesktop : public DesktopLayout {
protected:
    // The server member is built before SetUp runs, so this only checks that it is ready.
    void SetUp() override { ASSERT_TRUE(server.isReady()); }
    // Writes the bytes to the per-character path for acct, shard and Hero, then lets desktopOpen
    // find and read them as it does on entering the world.
    void openAtWorldEntry(const LayoutFile& file)
    {
        useCharacter("acct", "shard", "Hero");
        const std::optional<std::string> path = configFiles().perCharacterPath(kDesktopFileName);
        ASSERT_TRUE(path);
        client.write(*path, std::string(file.bytes.begin(), file.bytes.end()));
        desktopOpen();
    }

    // The shell and the factory are installed for the whole fixture, so windows and geometry from
    // the file reach them.
    TestShell shell;
    ScopedService<DesktopShell> scopedShell { shell };
    TestWindows windows;
    ScopedTestWindows scopedWindows { windows };
    gump_test::LoopbackServer server;
};

// A layout whose places and sizes lie at the ends of 32 bits, read from the
// character's file as the world entry reads it: what the windows, the
// pending table, the help popup and the main window are given stays within
// the bounds, and the frame composes.
TEST_F(RestoredDesktop, PlacesAndSizesAtTheEndsOf32BitsAreBoundedAndTheFrameComposes)
{
    // Every place and size is INT32_MAX or INT32_MIN, written as raw 32-bit values.
    constexpr int32_t kMost = INT32_MAX;
    constexpr int32_t kLeast = INT32_MIN;
    LayoutFile file(kPlayer);
    file.statusBar(kMost, kLeast, false).options(kLeast, kMost).type(Type::kRadar).xy(kMost, kMost).u8(1);
    file.type(Type::kTextWindow).xy(kLeast, kLeast).u8(0).u16(65535).u16(65535);
    file.paperdoll(kMost, kLeast).container(kLeast, kMost, kBackpack);
    file.type(Type::kHelpPopup).xy(kMost, kLeast);
    file.type(Type::kWindowGeometry).xy(kMost, kLeast).xy(kLeast, kMost).xy(kMost, kLeast).u8(0);
    openAtWorldEntry(file);
    // Composing every gump with these places must not fail.
    composeAll(false);

    auto bounded = [](int32_t position) { return position >= -32768 && position <= 32767; };
    ASSERT_EQ(windows.made.size(), 4u);
    for (const GumpHandle& made : windows.made) {
        CGump* window = made.get();
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(bounded(window->x()) && bounded(window->y())) << window->x() << "," << window->y();
        const ScreenRect place = window->screenRect();
        // A window's screen rectangle must not come out inverted.
        EXPECT_GE(place.right, place.left);
        EXPECT_GE(place.bottom, place.top);
    }
    // The paperdoll and the backpack container wait as pending entries, with bounded places.
    ASSERT_EQ(desktopPendingEntries().size(), 2u);
    for (const DesktopPendingEntry& entry : desktopPendingEntries())
        EXPECT_TRUE(bounded(entry.x) && bounded(entry.y)) << entry.x << "," << entry.y;
    int32_t helpX = 0;
    int32_t helpY = 0;
    desktopHelpPopupPosition(helpX, helpY);
    // The popup's place is clamped to the 16-bit range: 32767 and -32768.
    EXPECT_EQ(helpX, 32767);
    EXPECT_EQ(helpY, -32768);
    ASSERT_EQ(shell.applied.size(), 1u);
    const DesktopWindowGeometry& geometry = shell.applied[0];
    // Each geometry field is clamped to 16 bits as well, except the height: INT32_MIN gives 0
    // there, not -32768.
    EXPECT_EQ(std::vector<int32_t>({ geometry.viewX, geometry.viewY, geometry.left, geometry.top,
                  geometry.screenWidth, geometry.screenHeight }),
        std::vector<int32_t>({ 32767, -32768, -32768, 32767, 32767, 0 }));
}

// The spellbook's place is 16-bit in the file: the window the server opens
// is placed at the low 16 bits of each, taken as signed.
TEST_F(RestoredDesktop, TheSpellbookWaitsAtTheLow16BitsOfItsPlace)
{
    // x is 0x10028, whose low 16 bits are 40; y is 0xFFFF, which as signed 16 bits is -1.
    openAtWorldEntry(LayoutFile(kPlayer).type(Type::kSpellbook).xy(0x10000 + 40, 0xFFFF).u8(0).u8(1).u32(kBook));
    ASSERT_EQ(desktopPendingEntries().size(), 1u);
    EXPECT_EQ(desktopPendingEntries()[0].serial, kBook);
    EXPECT_EQ(desktopPendingEntries()[0].x, 40);
    EXPECT_EQ(desktopPendingEntries()[0].y, -1);
}

// A file with more records of one family than the player could make: the
// windows the client makes itself are restored once, icons up to their
// bound, and the records past it are neither restored nor written back.
struct FamilyCase {
    const char* name;
    // Builds the record for one index; its head serial is dropped before the record is appended.
    LayoutFile (*record)(int32_t index);
    int32_t records;
    // Expected counts: windows made, geometries applied to the shell, and kept records.
    size_t made;
    size_t geometries;
    size_t kept;
};

class DesktopFamily : public RestoredDesktop, public testing::WithParamInterface<FamilyCase> { };

TEST_P(DesktopFamily, IsBoundedWhereTheFileIsRead)
{
    LayoutFile file(kPlayer);
    // The test appends as many records of one family as the case asks for, after a single head
    // serial.
    for (int32_t i = 0; i < GetParam().records; ++i) {
        const Bytes record = GetParam().record(i).bytes;
        file.bytes.insert(file.bytes.end(), record.begin() + 4, record.end());
    }
    openAtWorldEntry(file);
    EXPECT_EQ(windows.made.size(), GetParam().made);
    EXPECT_EQ(shell.applied.size(), GetParam().geometries);
    EXPECT_EQ(desktopKeptRecords().size(), GetParam().kept);
}

INSTANTIATE_TEST_SUITE_P(Families, DesktopFamily,
    testing::Values(
        FamilyCase { "StatusBars", [](int32_t i) { return LayoutFile(0).statusBar(i, i, false); }, 5000, 1, 0, 0 },
        FamilyCase { "OptionsWindows", [](int32_t i) { return LayoutFile(0).options(i, i); }, 300, 1, 0, 0 },
        FamilyCase { "Geometries", [](int32_t) { return LayoutFile(0).geometry(800, 600); }, 300, 0, 1, 0 },
        FamilyCase { "OldAndNewGeometries",
            [](int32_t i) {
                return i % 2 ? LayoutFile(0).geometry(800, 600)
                             : LayoutFile(0).type(Type::kOldWindowGeometry).xy(0, 0).xy(0, 0).xy(640, 480);
            },
            300, 0, 1, 0 },
        // The icons are this client's windows only through the game
        // windows: here they are kept, up to their bound.
        FamilyCase { "SpellIconsOfBothForms",
            [](int32_t i) {
                return i % 2 ? LayoutFile(0).type(Type::kSpellIcon).xy(i, i).u32(5)
                             : LayoutFile(0).type(Type::kOldSpellIcon).xy(i, i).u8(4);
            },
            1000, 0, 0, 128 },
        FamilyCase { "SkillIcons", [](int32_t i) { return LayoutFile(0).type(Type::kSkillIcon).xy(i, i).u8(3); },
            1000, 0, 0, 128 }),
    [](const testing::TestParamInfo<FamilyCase>& row) { return std::string(row.param.name); });

TEST_F(DesktopLayout, FileCutAtEveryByteKeepsTheWholeRecordsBeforeTheCut)
{
    // Where the whole file's records end is found first, and then every prefix of the file is
    // read.
    const Bytes whole = everyKeptRecord().bytes;
    DesktopFileImage full;
    ASSERT_TRUE(splitDesktopFile(whole, full));
    // Where each kept record ends (the help popup's place is not kept: it
    // is written from what the popup remembers).
    std::vector<size_t> ends;
    // Starts after the four-byte head; each record adds its type byte and payload, so the
    // paperdoll's record ends at 4 + 1 + 9 = 14.
    size_t at = 4;
    for (const DesktopRecord& record : full.records) {
        at += 1 + record.payload.size();
        if (record.type != Type::kHelpPopup)
            ends.push_back(at);
    }
    // A cut at 4 leaves only the head, so nothing is kept; a cut at 14 keeps the paperdoll.
    for (size_t cut = 4; cut <= whole.size(); ++cut) {
        desktopReset();
        // Reading must succeed even when the cut falls inside a record.
        ASSERT_TRUE(desktopRead(Bytes(whole.begin(), whole.begin() + ptrdiff_t(cut))));
        // The expected count is the number of records that end at or before the cut.
        const size_t wholeRecords = size_t(std::count_if(ends.begin(), ends.end(), [cut](size_t end) { return end <= cut; }));
        EXPECT_EQ(desktopKeptRecords().size(), wholeRecords) << "cut at " << cut;
    }
}

// ---- Choosing and writing the file ---------------------------------------------------

TEST_F(DesktopLayout, WritesTheCharactersOwnFileWithSafeNames)
{
    gump_test::LoopbackServer server;
    ASSERT_TRUE(server.isReady());
    // The shard name holds path separators and "..".
    useCharacter("acct", "../../evil", "Hero");
    ASSERT_TRUE(desktopRead(LayoutFile(kPlayer).options(5, 6).bytes));
    ASSERT_TRUE(desktopWrite());
    const std::optional<std::string> path = configFiles().perCharacterPath(kDesktopFileName);
    ASSERT_TRUE(path);
    // The per-character path must contain no "..".
    EXPECT_EQ(path->find(".."), std::string::npos);
    const std::string first = client.read(*path);
    // The file holds exactly the bytes the desktop would write.
    EXPECT_EQ(Bytes(first.begin(), first.end()), write());
    ASSERT_TRUE(desktopWrite()) << "a second write replaces the file";
    EXPECT_EQ(client.read(*path), first);

    desktopReset();
    desktopOpen();
    // After a reset, opening finds the file just written for this character, so no first-time
    // layout is used.
    EXPECT_FALSE(desktopLoginFlags().firstTimeLayout) << "the character's own file was found";
    EXPECT_EQ(desktopKeptRecords().size(), 1u);
}

TEST_F(DesktopLayout, TheHouseDesignCacheGoesWithTheLayout)
{
    gump_test::LoopbackServer server;
    ASSERT_TRUE(server.isReady());
    useCharacter("acct", "Shard", "Hero");
    multiCache().clear();
    // A design entry with two records, one of them with a negative field, put in the multi cache
    // before the layout is written.
    auto design = std::make_unique<MultiCacheEntry>(0x40000777u, 3, 2, 100, 200, 5);
    design->records[0] = DesignRecord { 0x0080, 0, 1, 2, 0 };
    design->records[1] = DesignRecord { 0x0083, 0x21, -1, 0, 7 };
    const std::vector<DesignRecord> records = design->records;
    multiCache().insert(std::move(design), true);
    ASSERT_TRUE(desktopRead(LayoutFile(kPlayer).options(5, 6).bytes));
    ASSERT_TRUE(desktopWrite());
    // The cache goes to its own per-character file next to the layout.
    const std::optional<std::string> path = configFiles().perCharacterPath("Multicache.dat");
    ASSERT_TRUE(path);
    EXPECT_FALSE(client.read(*path).empty()) << "the cache is written beside the layout";

    multiCache().clear();
    desktopReset();
    desktopOpen();
    ASSERT_EQ(multiCache().size(), 1u) << "opening the layout reads the cache back";
    const MultiCacheEntry& back = *multiCache().entries().front();
    // Serial, revision and every design record must come back unchanged.
    EXPECT_EQ(back.serial, 0x40000777u);
    EXPECT_EQ(back.revision, 3);
    EXPECT_EQ(back.records, records);
    // Cleared so that no cached design is left for later tests.
    multiCache().clear();
}

TEST_F(DesktopLayout, NothingIsWrittenOutOfTheWorld)
{
    gump_test::LoopbackServer server;
    ASSERT_TRUE(server.isReady());
    useCharacter("acct", "shard", "Hero");
    inWorld.inGame = false;
    // Out of game, a write is refused.
    EXPECT_FALSE(desktopWrite());
}

TEST_F(DesktopLayout, FolderThatCannotBeMadeIsReportedAndPlayGoesOn)
{
    gump_test::LoopbackServer server;
    ASSERT_TRUE(server.isReady());
    useCharacter("acct", "shard", "Hero");
    // A file where the account's folder should be.
    client.write("Desktop/acct", "in the way");
    EXPECT_FALSE(desktopWrite());
}

// A 10 MB file in the character's place is no layout: it is passed over as
// if it were missing, and the next write puts a layout in its place.
TEST_F(DesktopLayout, AnOversizedFileIsPassedOverAndReplacedByTheNextWrite)
{
    gump_test::LoopbackServer server;
    ASSERT_TRUE(server.isReady());
    useCharacter("acct", "shard", "Hero");
    LayoutFile huge(kPlayer);
    huge.options(1, 2);
    // Each pass adds a skipped type byte and 24 zero bytes, 25 bytes in all, until the file passes
    // 10 MiB.
    while (huge.bytes.size() < 10 * 1024 * 1024) {
        huge.type(Type::kSkipped);
        huge.bytes.resize(huge.bytes.size() + 24);
    }
    const std::optional<std::string> heroFile = configFiles().perCharacterPath(kDesktopFileName);
    ASSERT_TRUE(heroFile);
    client.write(*heroFile, std::string(huge.bytes.begin(), huge.bytes.end()));
    testing::internal::CaptureStderr();
    desktopOpen();
    const std::string said = testing::internal::GetCapturedStderr();
    // The refusal names the file and the 1048576-byte limit on standard error.
    EXPECT_NE(said.find("desktop.vos (larger than 1048576 bytes)"), std::string::npos) << said;
    EXPECT_TRUE(desktopLoginFlags().firstTimeLayout);
    EXPECT_TRUE(desktopKeptRecords().empty());
    ASSERT_TRUE(desktopWrite());
    // The next write replaces the huge file with a layout under 1 KiB.
    EXPECT_LT(client.read(*heroFile).size(), size_t(1024));
}

TEST_F(DesktopLayout, SlotFileWhenTheCharactersOwnIsMissing)
{
    // Only the slot file written below exists, and no file for this character, so the slot file is
    // read; the slot is set back to 0 at the end.
    configValues().defaultCharacterSlot = 2;
    const Bytes layout = LayoutFile(kPlayer).options(1, 2).bytes;
    client.write("desktop.vo3", std::string(layout.begin(), layout.end()));
    useCharacter("acct", "shard", "Hero");
    desktopOpen();
    EXPECT_FALSE(desktopLoginFlags().firstTimeLayout);
    EXPECT_EQ(desktopKeptRecords().size(), 1u);
    configValues().defaultCharacterSlot = 0;
}

TEST_F(DesktopLayout, FirstTimeLayoutWhenNoFileIsFound)
{
    // The first-time file carries a foreign head serial and a container that does not exist.
    const Bytes layout = LayoutFile(0).container(5, 5, 0x40000777).bytes;
    client.write(kFirstTimeDesktopFile, std::string(layout.begin(), layout.end()));
    useCharacter("acct", "shard", "Newcomer");
    desktopOpen();
    EXPECT_TRUE(desktopLoginFlags().firstTimeLayout);
    // Using the first-time file also sets the paperdoll docking flag and the NewbieDesktop
    // setting, and its container record is pointed at the player's backpack.
    EXPECT_TRUE(desktopLoginFlags().dockFirstPaperdoll);
    EXPECT_EQ(settings().getBoolSetting(u"NewbieDesktop"), 1);
    EXPECT_EQ(desktopReopenList(), (std::vector<uint32_t> { kBackpack }));
}

TEST_F(DesktopLayout, ANewLoginAppliesNothingOfTheSessionBefore)
{
    // The first character's own layout: a skill window and two containers.
    LayoutFile first(kPlayer);
    first.type(Type::kSkillWindow).xy(3, 4).u8(0).u16(250).u16(400);
    first.container(1, 2, kBackpack).container(3, 4, kPouch).options(9, 9);
    useCharacter("acct", "shard", "Hero");
    const std::optional<std::string> heroFile = configFiles().perCharacterPath(kDesktopFileName);
    ASSERT_TRUE(heroFile);
    client.write(*heroFile, std::string(first.bytes.begin(), first.bytes.end()));
    desktopOpen();
    // The skill window and the two containers are pending, and the two containers wait to be
    // reopened.
    ASSERT_EQ(desktopPendingEntries().size(), 3u);
    ASSERT_EQ(desktopReopenList().size(), 2u);

    // Logging out, then in with another character that has no layout of its
    // own anywhere.
    desktopPendingClear();
    EXPECT_TRUE(desktopReopenList().empty());
    EXPECT_TRUE(desktopReopenFinished());
    player()->serial = kPlayer + 1;
    setPlayerSerial(kPlayer + 1);
    useCharacter("acct", "shard", "Other");
    desktopOpen();
    EXPECT_TRUE(desktopPendingEntries().empty());
    EXPECT_FALSE(desktopRestorePending());
    EXPECT_TRUE(desktopReopenList().empty());
    // Nothing the first character left pending can be taken by the second.
    EXPECT_FALSE(desktopTakePending(Type::kSkillWindow, 0)) << "the skill window is not placed as the first one's";
    EXPECT_TRUE(desktopKeptRecords().empty()) << "nothing of the first layout is written into the second";
}

TEST_F(DesktopLayout, SharedFileIsAFirstTimeLayoutWhileSynchronised)
{
    const Bytes layout = LayoutFile(kPlayer).options(5, 5).bytes;
    client.write(kSharedDesktopFile, std::string(layout.begin(), layout.end()));
    useCharacter("acct", "shard", "Hero");
    // With the server config store enabled and synchronised, the shared file counts as a
    // first-time layout.
    serverConfigStore().setEnabled(true);
    serverConfigStore().setSyncFlag(1);
    desktopOpen();
    EXPECT_TRUE(desktopLoginFlags().firstTimeLayout);
    EXPECT_EQ(desktopKeptRecords().size(), 1u) << "the shared file is still read";
}

TEST_F(DesktopLayout, DockingAfterAFirstTimeLayout)
{
    TestShell shell;
    ScopedService<DesktopShell> scopedShell { shell };
    TestWindows windows;
    ScopedTestWindows scopedWindows { windows };
    desktopLoginFlags().firstTimeLayout = true;
    desktopLoginFlags().dockFirstPaperdoll = true;
    // The radar record is restored as a window and registered as the restored radar.
    ASSERT_TRUE(desktopRead(LayoutFile(0).type(Type::kRadar).xy(300, 300).u8(0).bytes));
    CGump* radar = desktopLoginFlags().restoredRadar.get();
    ASSERT_NE(radar, nullptr);
    // Docking after a first-time layout fills the work area exactly once.
    desktopDockRestoredWindows();
    EXPECT_EQ(shell.workAreaFills, 1);
}

} // namespace
