// Paperdolls over the sample world: what they draw (kept as a pixel hash,
// checked pixel by pixel against the pictures), the body table, the layer
// under the pointer, the packets of their icons, picking worn items off, and
// the preview of a held item.

#include "windows/windows_test_support.h"

#include "data/server_features.h"
#include "data/view_range.h"
#include "fixtures/sample_data_writer.h"
#include "fixtures/sample_figures.h"
#include "fixtures/sample_window_art.h"
#include "fixtures/server_packet.h"
#include "gfx/colour_tables.h"
#include "gfx/hue_table.h"
#include "gump/button.h"
#include "gfx/gump_art.h"
#include "gump/desktop_file.h"
#include "gump/gump_manager.h"
#include "net/game_connection.h"
#include "net/packet_dispatcher.h"
#include "protocol/mobile_status_packets.h"
#include "support/png_writer.h"
#include "windows/drag_gump.h"
#include "windows/equipment_layers.h"
#include "windows/overhead_text.h"
#include "windows/paperdoll_gump.h"
#include "windows/window_services.h"
#include "world/container_item.h"
#include "world/mobile.h"
#include "world/object_interaction.h"
#include "world/object_manager.h"

#include <gtest/gtest.h>

namespace {

using windows_test::Bytes;
using windows_test::hexOf;

constexpr int32_t kDollX = 40;
constexpr int32_t kDollY = 60;
// The second mobile's serial, which the profile request packet below carries as its last four
// bytes.
constexpr uint32_t kPaperdollOther = 0x00000777;

// Each test builds its world through the WindowDesktop helpers; some tests set global flags or
// drag state and put them back before returning so later tests start clean.
class Paperdolls : public windows_test::WindowDesktop {
protected:
    // Gives the mobile four worn items on fixed layers: shirt 5, trousers 4, hair 11 and hat 6.
    // The hit and pixel checks below depend on these layers.
    void dress(uint32_t mobile)
    {
        // Each mobile gets a block of eight serials from its low byte, four of them used. For a
        // player serial ending in 0x34 the shirt is 0x40000500 + 0x34 * 8 = 0x400006A0, the serial
        // in the pick-up and name packets. For 0x777 the block starts at 0x400008B8.
        uint32_t serial = 0x40000500 + (mobile & 0xFF) * 8;
        equip(mobile, serial++, fixture::kSampleShirt.graphic, 5);
        equip(mobile, serial++, fixture::kSampleTrousers.graphic, 4);
        equip(mobile, serial++, fixture::kSampleHair.graphic, 11);
        equip(mobile, serial++, fixture::kSampleHat.graphic, 6);
    }

    // Opens with a last argument of 0, then moves the window to (kDollX, kDollY), so screen checks
    // can add those to gump-local points. A null result is returned as it is, without a move.
    PaperdollGump* open(uint32_t serial, const char* title = "Lord Test the Brave")
    {
        PaperdollGump* doll = openPaperdoll(serial, title, 0);
        if (doll)
            doll->moveTo(kDollX, kDollY, true, nullptr, false);
        return doll;
    }

    // The function-local static loads the sample gump art once and shares it across every test in
    // the process.
    static const fixture::GumpArtPicture& picture(int32_t id)
    {
        static const auto pictures = fixture::sampleGumpArt();
        return pictures.at(id);
    }

    // A worn-to-be item of layer 24 whose paperdoll picture is the shirt's.
    static void makeCloakTile(uint16_t graphic)
    {
        // The tile is marked wearable on layer 24, and its animation is the shirt's, so its
        // preview draws the shirt's paperdoll picture.
        windows_test::setTileRecord(
            graphic, windows_test::tileRecord(DragGump::kWearableFlag, 24, fixture::kSampleShirt.animation));
    }
};

TEST_F(Paperdolls, TheOwnPaperdollShowsTheDressedBodyTheSlotsAndTheButtons)
{
    playerBackpack();
    dress(player()->serial);
    PaperdollGump* doll = open(player()->serial);
    ASSERT_NE(doll, nullptr);
    ASSERT_TRUE(doll->isOwn());
    composeAll();

    // The PNG is written for inspection by eye. The hash pins the whole 640 x 480 screen, and on
    // failure the actual hash is printed in hex so it can be compared.
    std::vector<uint16_t> shown = screenPicture();
    test::writeSurfacePng(test::picturePath("paperdoll_own.png"), shown.data(), 640, 480, 640);
    const uint64_t hash = test::surfaceHash(shown.data(), 640, 480, 640);
    EXPECT_EQ(hash, 0xb8031e5cf8fa6af8ull) << std::hex << hash;

    // Turns gump-local coordinates into screen pixels for the window placed by open().
    auto at = [this](int32_t x, int32_t y) { return screenPixel(kDollX + x, kDollY + y); };
    // The background, the body where nothing covers it, each garment on top.
    EXPECT_EQ(at(250, 300), picture(2000).at(250, 300));
    // The body and its garments are drawn with their origin at (8, 19) inside the gump, so a
    // picture's point (x, y) is found at (8 + x, 19 + y).
    EXPECT_EQ(at(8 + 50, 19 + 120), picture(12).at(50, 120)) << "the arm, bare";
    EXPECT_EQ(at(8 + 90, 19 + 80), picture(50435).at(90, 80)) << "the shirt over the body";
    EXPECT_EQ(at(8 + 70, 19 + 200), picture(50436).at(70, 200)) << "the trousers";
    EXPECT_EQ(at(8 + 90, 19 + 3), picture(50438).at(90, 3)) << "the hat over the hair";
    EXPECT_EQ(at(8 + 146, 19 + 92), picture(50439).at(146, 92)) << "the backpack";
    // The expression reduces to 3 + 146 = 149, the backpack picture's point 146 with the picture
    // placed at x 3.
    EXPECT_EQ(at(3 + 146 - 5 + 5, 19 + 92), picture(50439).at(146, 92)) << "drawn at x 3";
    // The hat's item picture (18 x 12) centred in the first slot (layer 6).
    static const auto items = fixture::sampleWindowItemArt();
    // Item art is keyed by 0x4000 plus the item graphic. The expected point puts the icon's top
    // left at (2, 78) in the gump, so its pixel (5, 5) shows at (7, 83).
    EXPECT_EQ(at(2 + 5, 78 + 5), items.at(0x4000 + fixture::kSampleHat.graphic).at(5, 5));
    // The status button of every paperdoll and the help button of the own.
    EXPECT_EQ(at(185 + 20, 233 + 3), picture(2027).at(20, 3));
    EXPECT_EQ(at(185 + 20, 44 + 3), picture(2031).at(20, 3));
    ASSERT_NE(doll->warButton(), nullptr);
}

// On a 5-6-5 screen the small item slots show the worn item's picture in
// that form, as the gump art round it is.
TEST_F(Paperdolls, TheItemSlotsShowTheirPicturesInTheScreensForm)
{
    // Switches the gump art to the 5-6-5 form for the rest of the test.
    windows_test::ScopedGumpArt565 form565;
    playerBackpack();
    dress(player()->serial);
    PaperdollGump* doll = open(player()->serial);
    ASSERT_NE(doll, nullptr);
    composeAll();
    auto at = [this](int32_t x, int32_t y) { return screenPixel(kDollX + x, kDollY + y); };
    static const auto items = fixture::sampleWindowItemArt();
    const uint16_t hat = items.at(0x4000 + fixture::kSampleHat.graphic).at(5, 5);
    // This precondition is needed: if the sampled hat pixel were the same in both forms, the slot
    // check could not tell which form was drawn.
    ASSERT_NE(convert555To565(hat), hat);
    EXPECT_EQ(at(2 + 5, 78 + 5), convert555To565(hat)) << "the hat in the first slot";
    EXPECT_EQ(at(8 + 50, 19 + 120), convert555To565(picture(12).at(50, 120))) << "the body round it";
}

TEST_F(Paperdolls, AnotherMobilesPaperdollHasOnlyTheStatusButton)
{
    addMobile(kPaperdollOther, player()->x + 1, player()->y, 401);
    dress(kPaperdollOther);
    PaperdollGump* doll = open(kPaperdollOther, "Lady Other");
    ASSERT_NE(doll, nullptr);
    EXPECT_FALSE(doll->isOwn());
    // Counts only the direct children of the doll. The single one expected is the status button,
    // which every paperdoll gets.
    int32_t buttons = 0;
    for (CGump* child = doll->firstChild(); child; child = child->next())
        ++buttons;
    EXPECT_EQ(buttons, 1);
    composeAll();
    std::vector<uint16_t> shown = screenPicture();
    test::writeSurfacePng(test::picturePath("paperdoll_other.png"), shown.data(), 640, 480, 640);
    const uint64_t hash = test::surfaceHash(shown.data(), 640, 480, 640);
    EXPECT_EQ(hash, 0x5dfe4b53c3dc0e94ull) << std::hex << hash;
    // The woman's body, on the other background.
    EXPECT_EQ(screenPixel(kDollX + 250, kDollY + 300), picture(2001).at(250, 300));
    EXPECT_EQ(screenPixel(kDollX + 8 + 50, kDollY + 19 + 120), picture(13).at(50, 120));
}

// A mobile keeps the sex and race its status record gave: a woman of body
// 987 is drawn with the woman's body.
TEST_F(Paperdolls, TheStatusRecordsSexDecidesTheBodyOfAnUnlistedBody)
{
    addMobile(kPaperdollOther, player()->x + 1, player()->y, 987);
    // The 0x11 record is built field by field and given straight to handleStatusInfo, not to the
    // dispatcher. Body 987 has no fixed row of its own, so the sex and race this record leaves on
    // the mobile decide the picture.
    fixture::ServerPacket status(0x11);
    status.u32(kPaperdollOther).text("Gm", 30).u16(40).u16(50).u8(0).u8(1);
    status.u8(1).u16(50).u16(50).u16(50).u16(1).u16(1).u16(1).u16(1).u32(0).u16(0).u16(0);
    handleStatusInfo(status.bytes().data());
    PaperdollGump* doll = open(kPaperdollOther, "Lady Gm");
    ASSERT_NE(doll, nullptr);
    composeAll();
    // The man's and woman's pictures must differ at the probe point, or the check below would pass
    // with either body.
    ASSERT_NE(picture(13).at(58, 150), picture(12).at(58, 150));
    // With the record's sex, body 987 maps to picture 13 like a woman's 401, matching the { 987,
    // true, 1, 13, 401 } row of the table.
    EXPECT_EQ(screenPixel(kDollX + 8 + 58, kDollY + 19 + 150), picture(13).at(58, 150)) << "the woman's body";
}

// One row of paperdollBodyFor: the body id with the sex and race passed in, and the expected body
// picture, base body and ghost flag.
struct BodyCase {
    int32_t body;
    bool female;
    int32_t race;
    int32_t picture;
    int32_t base;
    bool ghost;
};

class BodyTable : public testing::TestWithParam<BodyCase> { };

TEST_P(BodyTable, GivesPictureBaseBodyAndGhostLikeness)
{
    const BodyCase& c = GetParam();
    PaperdollBody body = paperdollBodyFor(c.body, c.female, c.race);
    EXPECT_EQ(body.picture, c.picture);
    EXPECT_EQ(body.base, c.base);
    EXPECT_EQ(body.ghost, c.ghost);
}

// The rows show the patterns: 744 and 745 give the same results as 400 and 401, and 402/403 and
// 607/608 are the ghost forms of 400/401 and 605/606. Body 300 depends on sex and race: female
// race 2 gives 15/606, male race 1 gives 12/400.
INSTANTIATE_TEST_SUITE_P(Bodies, BodyTable,
    testing::Values(BodyCase { 400, false, 1, 12, 400, false }, BodyCase { 401, false, 1, 13, 401, false },
        BodyCase { 744, false, 1, 12, 400, false }, BodyCase { 745, false, 1, 13, 401, false },
        BodyCase { 402, false, 1, 12, 400, true }, BodyCase { 403, false, 1, 13, 401, true },
        BodyCase { 605, false, 1, 14, 605, false }, BodyCase { 606, false, 1, 15, 606, false },
        BodyCase { 607, false, 1, 14, 605, true }, BodyCase { 608, false, 1, 15, 606, true },
        BodyCase { 987, true, 1, 13, 401, false }, BodyCase { 987, false, 2, 12, 400, false },
        BodyCase { 300, true, 2, 15, 606, false }, BodyCase { 300, false, 1, 12, 400, false }),
    [](const testing::TestParamInfo<BodyCase>& c) {
        // Builds names such as body987_female_race1. Every row must give a different name, since
        // gtest rejects duplicate parameter names.
        return "body" + std::to_string(c.param.body) + (c.param.female ? "_female" : "") + "_race"
            + std::to_string(c.param.race);
    });

// The fixed pictures row by row, on the own paperdoll (with the server's
// property lists) and on another mobile's: each element's art at its place
// where its row shows it, the background where it does not. (A point of each
// art that the body, drawn later, leaves alone.)
TEST_F(Paperdolls, EveryFixedPictureStandsWhereItsRowSays)
{
    storeCharacterListFlags(0x20);
    addMobile(kPaperdollOther, player()->x + 1, player()->y, 400);
    // A fixed picture's gump art, its top left (x, y) in the gump, a probe point (dx, dy) inside
    // the art, and whether another mobile's paperdoll shows it too.
    struct PictureRow {
        const char* name;
        int32_t art;
        int32_t x, y;
        int32_t dx, dy;
        bool others;
    };
    // The profile and party manifest icons share art 2002 at x 23 and x 37. Only the profile icon
    // appears on other mobiles' paperdolls.
    const PictureRow rows[] = {
        { "profile icon", 2002, 23, 196, 7, 7, true },
        { "party manifest icon", 2002, 37, 196, 7, 7, false },
        { "virtue icon", 113, 80, 4, 16, 16, true },
        { "item slot 6", 9028, 2, 75, 1, 1, false },
        { "item slot 18", 9028, 2, 96, 1, 1, false },
        { "item slot 10", 9028, 2, 117, 1, 1, false },
        { "item slot 8", 9028, 2, 138, 1, 1, false },
        { "item slot 14", 9028, 2, 159, 1, 1, false },
        { "combat ability book icon", 11060, 156, 198, 10, 10, false },
    };
    for (bool own : { true, false }) {
        PaperdollGump* doll = own ? open(player()->serial) : open(kPaperdollOther, "Visitor");
        ASSERT_NE(doll, nullptr);
        composeAll();
        const fixture::GumpArtPicture& background = picture(own ? 2000 : 2001);
        // Reads the gump's own page 0, not the composed screen, so the coordinates here are
        // gump-local without kDollX and kDollY.
        const GumpPage& face = *doll->page(0);
        EXPECT_EQ(face.pixel(250, 300), background.at(250, 300)) << "the background";
        for (const PictureRow& row : rows) {
            SCOPED_TRACE(testing::Message() << row.name << (own ? " (own)" : " (other)"));
            const int32_t x = row.x + row.dx;
            const int32_t y = row.y + row.dy;
            const uint16_t art = picture(row.art).at(row.dx, row.dy);
            // Value 0 is treated as transparent by the scans below. The probe must be opaque and
            // differ from the background, or the presence and absence checks could not be told
            // apart.
            ASSERT_NE(art, 0);
            ASSERT_NE(art, background.at(x, y));
            // The own paperdoll must show every row. Another mobile's paperdoll must show the
            // background wherever a row is not marked for others.
            EXPECT_EQ(face.pixel(x, y), own || row.others ? art : background.at(x, y));
            if (!own && !row.others)
                continue;
            // The art's whole line through that point and its column down to
            // it (lower down the title may cover it), so that a picture moved
            // by a few pixels shows its edge out of place.
            const fixture::GumpArtPicture& shown = picture(row.art);
            // Example for the profile icon at (23, 196) with probe (7, 7): every opaque point of
            // art row 7 is compared along screen y 203 from x 23 onward, and art column 7 is
            // compared at x 30 from y 196 down to 203.
            int32_t misplaced = 0;
            for (int32_t ax = 0; ax < shown.width; ++ax)
                if (shown.at(ax, row.dy) != 0 && face.pixel(row.x + ax, y) != shown.at(ax, row.dy))
                    ++misplaced;
            for (int32_t ay = 0; ay <= row.dy; ++ay)
                if (shown.at(row.dx, ay) != 0 && face.pixel(x, row.y + ay) != shown.at(row.dx, ay))
                    ++misplaced;
            EXPECT_EQ(misplaced, 0);
        }
        // The doll is closed so the next pass opens a new paperdoll rather than finding this one
        // still open.
        closeGump(doll);
    }
    storeCharacterListFlags(0);
}

// The layer-4 pictures row by row: under a layer-3 item of animation 476
// each listed picture gives way to its substitute; without that item, or in
// another layer, it stays.
TEST_F(Paperdolls, EveryLayerFourPictureUnderAnimation476TakesItsRowsSubstitute)
{
    // Each pair is a layer-4 picture and its substitute. For body 400 the picture comes out as
    // 50000 plus the tile's animation, so the tile below is given picture - 50000, for example 423
    // for 50423.
    const std::pair<int32_t, int32_t> rows[] = { { 50423, 59992 }, { 50487, 59991 }, { 50488, 59990 },
        { 50489, 59989 }, { 50552, 59988 }, { 60423, 59998 }, { 60487, 59997 }, { 60488, 59996 }, { 60489, 59995 },
        { 60552, 59994 } };
    // The layer-3 item whose animation, 476, triggers the substitutes.
    constexpr uint16_t kOverGraphic = 0x1F00;
    windows_test::setTileRecord(kOverGraphic, windows_test::tileRecord(DragGump::kWearableFlag, 3, 476));
    Item* over = equip(player()->serial, 0x40000700, kOverGraphic, 3);
    ASSERT_NE(over, nullptr);
    // Each row gets a fresh serial and graphic, so each tile record and item is new instead of
    // overwriting the last.
    uint32_t serial = 0x40000710;
    uint16_t graphic = 0x1F10;
    for (const auto& [picture, substitute] : rows) {
        SCOPED_TRACE(picture);
        windows_test::setTileRecord(graphic, windows_test::tileRecord(DragGump::kWearableFlag, 4, picture - 50000));
        Item* worn = addItem(serial++, graphic++, player()->x, player()->y);
        ASSERT_NE(worn, nullptr);
        // Value-initialised so every layer is empty except the ones set here.
        LayerItems layers {};
        layers[4] = worn;
        uint16_t hue = 0;
        EXPECT_EQ(paperdollPictureFor(400, false, *worn, layers, 4, hue), picture) << "no layer-3 item";
        layers[3] = over;
        EXPECT_EQ(paperdollPictureFor(400, false, *worn, layers, 4, hue), substitute);
        // The same item looked up as a layer-5 picture keeps its own picture even with the layer-3
        // item present.
        EXPECT_EQ(paperdollPictureFor(400, false, *worn, layers, 5, hue), picture) << "another layer";
    }
}

TEST_F(Paperdolls, TheLayerUnderThePointerIsTheTopmostWornPicture)
{
    playerBackpack();
    dress(player()->serial);
    PaperdollGump* doll = open(player()->serial);
    ASSERT_NE(doll, nullptr);
    // The points are the ones the pixel checks in the first test use. Each returns the layer of
    // the topmost picture there.
    EXPECT_EQ(doll->itemSlotAt(8 + 90, 19 + 80, false), 5) << "the shirt";
    EXPECT_EQ(doll->itemSlotAt(8 + 70, 19 + 200, false), 4) << "the trousers";
    EXPECT_EQ(doll->itemSlotAt(8 + 90, 19 + 3, false), 6) << "the hat";
    EXPECT_EQ(doll->itemSlotAt(8 + 90, 19 + 14, false), -1) << "hair (layer 11) is never hit";
    EXPECT_EQ(doll->itemSlotAt(8 + 146, 19 + 92, false), -1) << "the backpack only when asked for";
    // The backpack is found only when the last argument asks for it, and then as layer 21.
    EXPECT_EQ(doll->itemSlotAt(3 + 146, 19 + 92, true), 21);
    // The first slot (layer 6): its frame less 2 pixels on each side.
    EXPECT_EQ(doll->itemSlotAt(4, 77, false), 6);
    EXPECT_EQ(doll->itemSlotAt(18, 91, false), 6);
    EXPECT_EQ(doll->itemSlotAt(3, 80, false), -1);
    EXPECT_EQ(doll->itemSlotAt(10, 98, false), -1) << "the second slot's layer (18) is empty";
    // Once the doll is minimised, no point hits a worn picture.
    doll->minimize();
    EXPECT_EQ(doll->itemSlotAt(8 + 90, 19 + 80, false), -1);
}

// The pointer resting on a worn item asks the property popup for it once,
// not at every update; off the items the popup is hidden, and back on an
// item it is asked for again.
TEST_F(Paperdolls, RestingOnAWornItemAsksForItsPropertiesOnce)
{
    // Records calls instead of showing anything: the serials asked for, in order, and how many
    // times the popup was hidden.
    struct RecordingProperties final : ItemProperties {
        void hideItemProperties() override { ++hidden; }
        void tickItemProperties() override { }
        void showItemProperties(uint32_t serial, bool, bool) override { shown.push_back(serial); }
        std::vector<uint32_t> shown;
        int32_t hidden = 0;
    } properties;
    // Installs the recorder as the ItemProperties service for the rest of the test.
    ScopedService<ItemProperties> scoped(properties);
    dress(player()->serial);
    PaperdollGump* doll = open(player()->serial);
    ASSERT_NE(doll, nullptr);
    const uint32_t shirt = player()->layerItem(5)->serial;
    pointAt(kDollX + 8 + 90, kDollY + 19 + 80);
    // Five updates 100 ms apart while resting on the shirt must still give a single
    // showItemProperties call.
    for (int32_t tick = 0; tick < 5; ++tick)
        advance(100);
    EXPECT_EQ(properties.shown, std::vector<uint32_t> { shirt });
    EXPECT_EQ(properties.hidden, 0);
    pointAt(kDollX + 250, kDollY + 300);
    // Only requires at least one hide, since moving off the items may hide the popup more than
    // once.
    EXPECT_GE(properties.hidden, 1);
    pointAt(kDollX + 8 + 90, kDollY + 19 + 80);
    EXPECT_EQ(properties.shown, (std::vector<uint32_t> { shirt, shirt }));
}

TEST_F(Paperdolls, TheVirtueAndProfileIconsSendTheirRequests)
{
    addMobile(kPaperdollOther, player()->x + 1, player()->y, 400);
    open(kPaperdollOther);
    takePackets();
    // A double click on the virtue icon, whose art starts at (80, 4). The two clicks together must
    // send exactly one request.
    for (int i = 0; i < 2; ++i) {
        pressLeft(kDollX + 90, kDollY + 10);
        releaseLeft(kDollX + 90, kDollY + 10);
    }
    std::vector<Bytes> sent = takePackets();
    ASSERT_EQ(sent.size(), 1u);
    // 0xB1: the player, gump 461, button 1, one switch: the other mobile.
    EXPECT_EQ(hexOf(sent[0]), "B1 00 17 00 00 12 34 00 00 01 CD 00 00 00 01 00 00 00 01 00 00 07 77");
    // Waits long enough that the next two clicks are not read as part of the earlier ones.
    advance(600);
    for (int i = 0; i < 2; ++i) {
        // The point (25, 200) lies inside the profile icon, which starts at (23, 196).
        pressLeft(kDollX + 25, kDollY + 200);
        releaseLeft(kDollX + 25, kDollY + 200);
    }
    sent = takePackets();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(hexOf(sent[0]), "B8 00 08 00 00 00 07 77");
}

TEST_F(Paperdolls, AWornItemIsPickedUpByAFivePixelMoveNotByFour)
{
    dress(player()->serial);
    PaperdollGump* doll = open(player()->serial);
    ASSERT_NE(doll, nullptr);
    takePackets();
    const int32_t x = kDollX + 8 + 90;
    const int32_t y = kDollY + 19 + 80;
    pressLeft(x, y);
    // A diagonal move of (4, -4) is about 5.7 pixels away yet lifts nothing, while (5, 0) does. So
    // each axis is measured on its own against 5, not the straight-line distance.
    pointAt(x + 4, y - 4);
    EXPECT_EQ(dragGump(), nullptr);
    EXPECT_TRUE(takePackets().empty());
    pointAt(x + 5, y);
    ASSERT_NE(dragGump(), nullptr);
    std::vector<Bytes> sent = takePackets();
    ASSERT_EQ(sent.size(), 1u);
    // 0x07 pick up the shirt (worn items carry no amount).
    EXPECT_EQ(hexOf(sent[0]), "07 40 00 06 A0 00 00");
    // The shirt leaves the player's layer 5 as soon as it is lifted, before any reply from the
    // server.
    EXPECT_EQ(player()->layerItem(5), nullptr);
}

TEST_F(Paperdolls, AClickAsksForTheNameOnlyAfterTheDoubleClickTime)
{
    dress(player()->serial);
    open(player()->serial);
    storeCharacterListFlags(1u << 3);
    takePackets();
    const int32_t x = kDollX + 8 + 90;
    const int32_t y = kDollY + 19 + 80;
    pressLeft(x, y);
    releaseLeft(x, y);
    // Within the double-click time a click sends nothing, because it could still turn into a
    // double click. Only after 501 ms do both requests go out.
    pointAt(x, y);
    EXPECT_TRUE(takePackets().empty());
    advance(501);
    std::vector<Bytes> sent = takePackets();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(hexOf(sent[0]), "BF 00 09 00 13 40 00 06 A0") << "the context menu, menus being on";
    EXPECT_EQ(hexOf(sent[1]), "09 40 00 06 A0") << "then the name";
    storeCharacterListFlags(0);
}

TEST_F(Paperdolls, AHeldWearableItemIsPreviewedAndHidesWhatItCovers)
{
    dress(player()->serial);
    PaperdollGump* doll = open(player()->serial);
    ASSERT_NE(doll, nullptr);
    constexpr uint16_t kCloak = 0x3100;
    makeCloakTile(kCloak);
    Item* cloak = addItem(0x40000600, kCloak, player()->x + 1, player()->y);
    ASSERT_NE(cloak, nullptr);
    // Lifts the cloak from the ground with an amount of 0, which creates the drag gump.
    pickUpItem(*cloak, 0);
    ASSERT_NE(dragGump(), nullptr);
    EXPECT_EQ(equipLayerFor(kCloak), 24);
    // Over the paperdoll, whose layer 24 is free: previewed there.
    pointAt(kDollX + 120, kDollY + 150);
    EXPECT_EQ(doll->pressedLayer(), 24);
    EXPECT_EQ(dragGump()->paperdollTarget(), doll);
    // The drag picture is closed so it does not cover the spot checked. The pressed layer and
    // dragging state are then set by hand to keep the preview drawn.
    closeGump(dragGump());
    // The drag picture is gone: draw the paperdoll alone with the preview.
    doll->setPressedLayer(24);
    dragState().dragging = true;
    doll->render();
    composeAll();
    auto at = [this](int32_t x, int32_t y) { return screenPixel(kDollX + x, kDollY + y); };
    // Layer 24 covers the trousers (layer 4): the legs show bare, and the
    // preview (the shirt's picture) lies half over the body.
    EXPECT_EQ(at(8 + 70, 19 + 200), picture(12).at(70, 200));
    const uint16_t under = picture(50435).at(90, 80);
    EXPECT_NE(at(8 + 90, 19 + 80), under) << "blended, not copied";
    // Clears the global drag state so later tests do not start in the middle of a drag.
    dragState() = DragState {};
}

// On a 5-6-5 screen the preview lies half over the body within that form's
// channels.
TEST_F(Paperdolls, AHeldItemsPreviewIsBlendedHalfInTheScreensForm)
{
    windows_test::ScopedGumpArt565 form565;
    PaperdollGump* doll = open(player()->serial);
    ASSERT_NE(doll, nullptr);
    constexpr uint16_t kCloak = 0x3100;
    makeCloakTile(kCloak);
    Item* cloak = addItem(0x40000600, kCloak, player()->x + 1, player()->y);
    ASSERT_NE(cloak, nullptr);
    pickUpItem(*cloak, 0);
    pointAt(kDollX + 120, kDollY + 150);
    ASSERT_EQ(doll->pressedLayer(), 24);
    composeAll();
    const uint16_t body = convert555To565(picture(12).at(90, 80));
    const uint16_t preview = convert555To565(picture(50435).at(90, 80));
    // Each colour is halved and masked with 0x7BEF, which clears the bits a shift moves across a
    // channel boundary, so the sum cannot carry into the next channel. Example: two pixels of
    // 0xFFFF give 0x7BEF + 0x7BEF = 0xF7DE, and after | 1 that is 0xF7DF.
    const uint16_t half = uint16_t((((body >> 1) & 0x7BEF) + ((preview >> 1) & 0x7BEF)) | 1);
    EXPECT_EQ(screenPixel(kDollX + 8 + 90, kDollY + 19 + 80), half);
    // Ends the drag so no held item is left for the next test.
    closeGump(dragGump());
}

TEST_F(Paperdolls, ADroppedWearableItemIsWornThroughTheWearRequest)
{
    PaperdollGump* doll = open(player()->serial);
    ASSERT_NE(doll, nullptr);
    constexpr uint16_t kCloak = 0x3100;
    makeCloakTile(kCloak);
    Item* cloak = addItem(0x40000600, kCloak, player()->x + 1, player()->y);
    pickUpItem(*cloak, 0);
    takePackets();
    pointAt(kDollX + 120, kDollY + 150);
    // Releasing over the paperdoll drops the held cloak onto its layer, which sends the wear
    // request instead of a ground drop.
    releaseLeft(kDollX + 120, kDollY + 150);
    std::vector<Bytes> sent = takePackets();
    ASSERT_EQ(sent.size(), 1u);
    // 0x13 {item, layer 24, the player}.
    EXPECT_EQ(hexOf(sent[0]), "13 40 00 06 00 18 00 00 12 34");
    EXPECT_EQ(dragGump(), nullptr);
    // After the drop the drag gump is gone and the pressed layer is back to -1, the value for no
    // layer.
    EXPECT_EQ(doll->pressedLayer(), -1);
}

TEST_F(Paperdolls, TheDeadCannotUseWornItems)
{
    dress(player()->serial);
    open(player()->serial);
    player()->deadFlag = 1;
    takePackets();
    const int32_t x = kDollX + 8 + 90;
    const int32_t y = kDollY + 19 + 80;
    for (int i = 0; i < 2; ++i) {
        pressLeft(x, y);
        releaseLeft(x, y);
    }
    EXPECT_TRUE(takePackets().empty());
    BarkGump* text = newestText(player());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "I am dead and cannot do that.");
    player()->deadFlag = 0;
}

// A button's name, its y at x 185, the start of the packet it sends (empty for none), its up, down
// and hover arts, and whether it appears on every paperdoll.
struct ButtonCase {
    const char* name;
    int32_t y;
    const char* packet;
    int32_t up;
    int32_t down;
    int32_t hover;
    // Defaults to false, so only rows that say otherwise, here the status row, are expected on
    // other mobiles' paperdolls.
    bool everyPaperdoll = false;
};

class PaperdollButtons : public Paperdolls, public testing::WithParamInterface<ButtonCase> { };

// The own paperdoll's buttons (all at x 185) and what each sends.
TEST_P(PaperdollButtons, SendTheirRequests)
{
    const ButtonCase& c = GetParam();
    open(player()->serial);
    takePackets();
    // Resets the war mode requests, so the -1 read below means no request was made.
    warModeState() = WarModeState {};
    // Probes 30 pixels right of and 4 below the button's top left, a point inside every button in
    // the table.
    const int32_t x = kDollX + 185 + 30;
    const int32_t y = kDollY + c.y + 4;
    // The button the hit test finds at its row's place, with its row's arts.
    CGump* hit = gumpHitTest(x, y, nullptr, true);
    ASSERT_NE(hit, nullptr);
    ASSERT_TRUE(hit->is(GumpKind::Button));
    EXPECT_EQ(hit->x(), 185);
    EXPECT_EQ(hit->y(), c.y);
    EXPECT_EQ(static_cast<Button*>(hit)->upArt(), c.up);
    EXPECT_EQ(static_cast<Button*>(hit)->downArt(), c.down);
    EXPECT_EQ(static_cast<Button*>(hit)->hoverArt(), c.hover);
    pointAt(x, y);
    pressLeft(x, y);
    releaseLeft(x, y);
    std::vector<Bytes> sent = takePackets();
    // The war mode request goes through the session's requests.
    EXPECT_EQ(warModeState().warModeRequested, std::string(c.name) == "war_peace" ? 1 : -1);
    // An empty packet string means the button sends no packet at all.
    if (!*c.packet) {
        EXPECT_TRUE(sent.empty());
        return;
    }
    ASSERT_EQ(sent.size(), 1u);
    // Only the start of the packet is compared, as long as the row's string.
    EXPECT_EQ(hexOf(sent[0]).substr(0, std::string(c.packet).size()), c.packet);
}

// Another mobile's paperdoll has only the buttons its rows give every
// paperdoll; the own war button wears the war arts in war.
TEST_P(PaperdollButtons, StandOnTheirRowsPaperdolls)
{
    const ButtonCase& c = GetParam();
    addMobile(kPaperdollOther, player()->x + 1, player()->y, 400);
    PaperdollGump* other = open(kPaperdollOther, "Visitor");
    ASSERT_NE(other, nullptr);
    CGump* hit = gumpHitTest(kDollX + 185 + 30, kDollY + c.y + 4, nullptr, true);
    // Expected true only for rows marked everyPaperdoll: a hit on a button owned by the other
    // doll.
    EXPECT_EQ(hit && hit->parent() == other && hit->is(GumpKind::Button), c.everyPaperdoll);
    closeGump(other);
    if (std::string(c.name) == "war_peace") {
        // Opened with a last argument of 1, the own paperdoll's war button carries arts 2024 to
        // 2026 instead of the row's 2021 to 2023.
        PaperdollGump* own = openPaperdoll(player()->serial, "Me", 1);
        ASSERT_NE(own, nullptr);
        ASSERT_NE(own->warButton(), nullptr);
        EXPECT_EQ(own->warButton()->upArt(), 2024);
        EXPECT_EQ(own->warButton()->downArt(), 2025);
        EXPECT_EQ(own->warButton()->hoverArt(), 2026);
    }
}

INSTANTIATE_TEST_SUITE_P(Own, PaperdollButtons,
    testing::Values(ButtonCase { "status", 233, "34 ED ED ED ED 04 00 00 12 34", 2027, 2028, 2029, true },
        ButtonCase { "skills", 151, "34 ED ED ED ED 05 00 00 12 34", 2015, 2016, 2017 },
        ButtonCase { "guild", 179, "D7 00 0A 00 00 12 34 00 28 0A", 22450, 22452, 22451 },
        ButtonCase { "quests", 124, "D7 00 0A 00 00 12 34 00 32 0A", 22453, 22455, 22454 },
        ButtonCase { "help", 44, "9B 00 00 00 00", 2031, 2032, 2033 },
        ButtonCase { "war_peace", 205, "", 2021, 2022, 2023 }, ButtonCase { "options", 71, "", 2006, 2007, 2008 },
        ButtonCase { "log_out", 98, "", 2009, 2010, 2011 }),
    [](const testing::TestParamInfo<ButtonCase>& c) { return std::string(c.param.name); });

TEST_F(Paperdolls, TheOwnPaperdollTakesThePendingDesktopPosition)
{
    // A desktop file of the player's with the paperdoll at (123, 45), not
    // minimised: the serial, then type 0, x and y (little-endian), flag.
    std::vector<uint8_t> layout;
    // Appends a 32-bit value in little-endian order, the order of the desktop file.
    auto put32 = [&layout](uint32_t value) {
        for (int32_t shift = 0; shift < 32; shift += 8)
            layout.push_back(uint8_t(value >> shift));
    };
    put32(player()->serial);
    layout.push_back(0);
    put32(123);
    put32(45);
    layout.push_back(0);
    ASSERT_TRUE(desktopRead(layout));
    addMobile(kPaperdollOther, player()->x + 1, player()->y, 400);
    // The other mobile's paperdoll is opened first to show that the stored place is not used for
    // it and stays pending for the own one.
    PaperdollGump* other = openPaperdoll(kPaperdollOther, "", 0);
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other->x(), 123) << "the stored place is the player's own paperdoll's";
    PaperdollGump* own = openPaperdoll(player()->serial, "", 0);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->x(), 123);
    EXPECT_EQ(own->y(), 45);
    // The own paperdoll took the pending record, so asking again finds nothing. desktopReset then
    // clears the desktop state.
    EXPECT_FALSE(desktopTakePending(DesktopRecordType::kPaperdoll, player()->serial)) << "taken once";
    desktopReset();
}

// The server's open-paperdoll packet (0x88): a serial, a 60-byte title that
// may fill its field without a terminator, and flags: bit 0 the war mode,
// bit 1 letting items be taken off another mobile's paperdoll.
std::vector<uint8_t> openPaperdollBytes(uint32_t serial, const std::string& title, uint8_t flags)
{
    // The serial is written most significant byte first, unlike the little-endian desktop file
    // above.
    std::vector<uint8_t> packet { 0x88, uint8_t(serial >> 24), uint8_t(serial >> 16), uint8_t(serial >> 8),
        uint8_t(serial) };
    // Cuts the title to 60 bytes and pads it with zeros. A title of exactly 60 characters
    // therefore has no terminator, and every packet is 1 + 4 + 60 + 1 = 66 bytes.
    std::string field = title.substr(0, 60);
    field.resize(60, '\0');
    packet.insert(packet.end(), field.begin(), field.end());
    packet.push_back(flags);
    return packet;
}

struct OpenPaperdollCase {
    const char* name;
    uint8_t flags;
    bool liftAllowed;
};

class OpenPaperdollPacket : public Paperdolls, public testing::WithParamInterface<OpenPaperdollCase> { };

TEST_P(OpenPaperdollPacket, OpensTheMobilesPaperdollAndOnlyBitOneLetsItemsBeTakenOff)
{
    Mobile* other = addMobile(kPaperdollOther, player()->x + 1, player()->y, 400);
    ASSERT_NE(other, nullptr);
    // A full 60-byte title, so reading it must stop at the field's end rather than at a zero byte.
    const std::string title(60, 'T'); // fills the field: no terminator
    // The window keeps its longest title.
    const std::vector<uint8_t> packet = openPaperdollBytes(kPaperdollOther, title, GetParam().flags);
    ASSERT_EQ(packet.size(), 66u);
    handleOpenPaperdoll(packet.data());
    PaperdollGump* doll = findPaperdoll(*other);
    ASSERT_NE(doll, nullptr);
    // The stored title is the 60 characters cut to kTitleMaxLength.
    EXPECT_EQ(doll->title(), title.substr(0, PaperdollGump::kTitleMaxLength));
    EXPECT_EQ(doll->isLiftAllowed(), GetParam().liftAllowed);
}

// Items may be taken off only when bit 1 (value 2) is set, in flags 2 and 3. The war bit alone
// does not allow it.
INSTANTIATE_TEST_SUITE_P(Flags, OpenPaperdollPacket,
    testing::Values(OpenPaperdollCase { "none", 0, false }, OpenPaperdollCase { "war_mode_bit", 1, false },
        OpenPaperdollCase { "lift_bit", 2, true }, OpenPaperdollCase { "both", 3, true }),
    [](const testing::TestParamInfo<OpenPaperdollCase>& c) { return std::string(c.param.name); });

TEST_F(Paperdolls, OpenPaperdollOnAnOpenOneLetsItemsBeTakenOffWithoutASecondWindow)
{
    Mobile* other = addMobile(kPaperdollOther, player()->x + 1, player()->y, 400);
    ASSERT_NE(other, nullptr);
    handleOpenPaperdoll(openPaperdollBytes(kPaperdollOther, "Visitor", 0).data());
    PaperdollGump* first = findPaperdoll(*other);
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->isLiftAllowed());
    // A second packet for the same mobile reuses the open window and takes the new title and
    // permission. The third packet shows the permission follows whichever packet came last.
    handleOpenPaperdoll(openPaperdollBytes(kPaperdollOther, "Visitor the Bold", 2).data());
    EXPECT_EQ(findPaperdoll(*other), first);
    EXPECT_TRUE(first->isLiftAllowed());
    EXPECT_EQ(first->title(), "Visitor the Bold");
    handleOpenPaperdoll(openPaperdollBytes(kPaperdollOther, "Visitor the Bold", 0).data());
    EXPECT_FALSE(first->isLiftAllowed()) << "a later packet without the bit takes the permission back";
    EXPECT_EQ(windows_test::topLevelCount(GumpKind::Paperdoll), 1);
}

// The packet as the connection's framing hands it to the dispatcher.
class PaperdollPackets : public Paperdolls {
protected:
    // Registers the paperdoll handlers and resets the desktop. The destructor clears both again,
    // so other fixtures do not see these handlers.
    PaperdollPackets()
    {
        registerPaperdollHandlers();
        desktopReset();
    }
    ~PaperdollPackets() override
    {
        clearPacketHandlers();
        desktopReset();
    }
    static void dispatch(const std::vector<uint8_t>& packet)
    {
        // Goes through the dispatcher on the current connection, the route a packet from the
        // server takes.
        dispatchGamePacket(*currentGameConnection(), packet.data());
    }
    static int32_t artWidth(int32_t id)
    {
        int32_t width = 0, height = 0;
        getGumpArtSize(id, width, height);
        return width;
    }
};

struct WarBitCase {
    const char* name;
    uint8_t flags;
    bool war;
};

class PaperdollWarBit : public PaperdollPackets, public testing::WithParamInterface<WarBitCase> { };

TEST_P(PaperdollWarBit, ShowsTheWarOrPeaceButtonTheServerSays)
{
    // The player stands in the other mode: the packet alone decides.
    player()->warMode = GetParam().war ? 0 : 1;
    dispatch(openPaperdollBytes(player()->serial, "Me", GetParam().flags));
    PaperdollGump* doll = findPaperdoll(*player());
    ASSERT_NE(doll, nullptr);
    composeAll();
    const fixture::GumpArtPicture& face = picture(GetParam().war ? 2024 : 2021);
    // The war button stands at (185, 205), the war_peace row's place. Art 2024 is the war face and
    // 2021 the peace face.
    EXPECT_EQ(screenPixel(doll->x() + 185 + 2, doll->y() + 205 + 2), face.at(2, 2));
}

INSTANTIATE_TEST_SUITE_P(Flags, PaperdollWarBit,
    testing::Values(WarBitCase { "None", 0, false }, WarBitCase { "WarBit", 1, true }, WarBitCase { "LiftBit", 2, false },
        WarBitCase { "Both", 3, true }),
    [](const testing::TestParamInfo<WarBitCase>& c) { return std::string(c.param.name); });

TEST_F(PaperdollPackets, ANewPaperdollStandsAtTheRightEdgeByItsPlacingArt)
{
    // Without different widths the two placements below could not be told apart.
    ASSERT_NE(artWidth(kOwnPaperdollPlaceArt), artWidth(kOtherPaperdollPlaceArt)) << "the two places must differ";
    addMobile(kPaperdollOther, player()->x + 1, player()->y, 400);
    dispatch(openPaperdollBytes(player()->serial, "Me", 0));
    dispatch(openPaperdollBytes(kPaperdollOther, "Visitor", 0));
    PaperdollGump* own = findPaperdoll(*player());
    PaperdollGump* other = findPaperdoll(*static_cast<Mobile*>(findObjectBySerial(kPaperdollOther)));
    ASSERT_NE(own, nullptr);
    ASSERT_NE(other, nullptr);
    // The screen is 640 wide, so each new paperdoll's right edge lines up with the window's right
    // edge by its placing art's width.
    EXPECT_EQ(own->x(), 640 - artWidth(kOwnPaperdollPlaceArt));
    EXPECT_EQ(other->x(), 640 - artWidth(kOtherPaperdollPlaceArt));
    EXPECT_EQ(own->y(), 0);
    EXPECT_EQ(other->y(), 0);
    // Only the starting place uses the other placing art; the window's width is still the
    // background art's.
    EXPECT_EQ(other->width(), artWidth(PaperdollGump::kOwnBackgroundArt)) << "its size is the paperdoll's own";
}

TEST_F(PaperdollPackets, TheFirstPaperdollIsDockedOutsideTheGameAreaWhenTheDesktopAsks)
{
    // A game area smaller than the window leaves room beside it.
    GumpScreen screen = gumpScreen();
    const GumpScreen whole = screen;
    screen.gameWidth = 320;
    screen.gameHeight = 240;
    gumpSetScreen(screen);
    desktopLoginFlags().dockFirstPaperdoll = true;
    addMobile(kPaperdollOther, player()->x + 1, player()->y, 400);
    dispatch(openPaperdollBytes(player()->serial, "Me", 0));
    PaperdollGump* own = findPaperdoll(*player());
    ASSERT_NE(own, nullptr);
    // Docked 5 pixels right of the game area: 320 + 5 = 325.
    EXPECT_EQ(own->x(), screen.gameWidth + 5) << "right of the game area";
    EXPECT_EQ(own->y(), 0);
    // Docking uses up the login flag, so the next paperdoll is placed by its art as usual.
    EXPECT_FALSE(desktopLoginFlags().dockFirstPaperdoll) << "only the first";
    dispatch(openPaperdollBytes(kPaperdollOther, "Visitor", 0));
    PaperdollGump* other = findPaperdoll(*static_cast<Mobile*>(findObjectBySerial(kPaperdollOther)));
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->x(), 640 - artWidth(kOtherPaperdollPlaceArt));
    gumpSetScreen(whole);
}

TEST_F(Paperdolls, OpenPaperdollForAnUnknownSerialOrAnItemOpensNothing)
{
    // Neither serial belongs to any object added here, so each packet must leave no paperdoll gump
    // at all, even with the lift bit set.
    for (uint32_t serial : { 0x00000999u, 0x40000999u }) {
        handleOpenPaperdoll(openPaperdollBytes(serial, "Nobody", 2).data());
        for (CGump* gump = gumpListHead(); gump; gump = gump->next())
            EXPECT_FALSE(gump->is(GumpKind::Paperdoll));
    }
}

} // namespace
