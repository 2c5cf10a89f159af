// Status gumps over the sample world, opened as the program opens them (the
// factory's kind 8, a drag out of the world view, the paperdoll's button) and
// filled by the status packets: the 20-slot table, the bar fills checked pixel
// by pixel, stat locks, rename, tooltips, docking and target bars.

#include "windows/windows_test_support.h"

#include "data/targeting.h"
#include "data/view_range.h"
#include "fixtures/sample_data_writer.h"
#include "fixtures/server_packet.h"
#include "fixtures/sample_status_art.h"
#include "gfx/colour_tables.h"
#include "gfx/gump_art.h"
#include "gfx/pixel_spans.h"
#include "gump/desktop_file.h"
#include "gump/desktop_records.h"
#include "gump/gump_factory.h"
#include "gump/input_control.h"
#include "net/game_connection.h"
#include "net/packet_dispatcher.h"
#include "protocol/general_info_packet.h"
#include "protocol/mobile_status_packets.h"
#include "protocol/protocol_handlers.h"
#include "support/png_writer.h"
#include "support/window_placement.h"
#include "text/text_surface.h"
#include "windows/party_table.h"
#include "windows/speech_services.h"
#include "windows/status_bar_table.h"
#include "windows/status_gump.h"
#include "windows/status_window_services.h"
#include "windows/system_text.h"
#include "windows/target_gump.h"
#include "windows/window_services.h"
#include "world/map_view.h"
#include "world/mobile.h"
#include "world/object_manager.h"

#include <gtest/gtest.h>

#include <array>
#include <set>

namespace {

using fixture::ServerPacket;
using windows_test::Bytes;
using windows_test::hexOf;

// Serial of the first stranger mobile; the tests add strangers at this value plus small offsets,
// so each stranger's serial ends in bytes 03 xx, as the expected packets below show.
constexpr uint32_t kStranger = 0x00000300;

// The status packet 0x11 at level 1 with hits as given (and strength,
// dexterity, intelligence, stamina, its maximum, mana and its maximum).
Bytes statusPacket(uint32_t serial, const std::string& name, uint16_t hits, uint16_t maxHits,
    std::array<uint16_t, 7> stats = { 40, 35, 25, 30, 60, 20, 40 })
{
    // Bytes 1 and 2 hold the packet length and are left zero here; they are filled in at the end,
    // once every field has been appended and the size is known.
    Bytes packet { 0x11, 0, 0 };
    // Writes a 16-bit value big-endian, high byte first. The comma operator makes both pushes one
    // statement. For example, 0x1234 appends 12 then 34.
    auto u16 = [&](uint16_t v) { packet.push_back(uint8_t(v >> 8)), packet.push_back(uint8_t(v)); };
    // Writes a 32-bit value as two big-endian halves, high half first, so the serial 0x00000300
    // becomes 00 00 03 00.
    auto u32 = [&](uint32_t v) { u16(uint16_t(v >> 16)), u16(uint16_t(v)); };
    u32(serial);
    // The name field is always exactly 30 bytes. Shorter names are padded with zero bytes, and
    // longer ones are cut to 30, so every field after it keeps a fixed offset.
    std::string field = name;
    field.resize(30, '\0');
    packet.insert(packet.end(), field.begin(), field.end());
    u16(hits);
    u16(maxHits);
    // The rename byte sits at offset 3 + 4 + 30 + 4 = 41: the header, then the serial, the name,
    // and the hits pair. The rename tests set packet[41] to 1 to mark the mobile as renamable.
    packet.push_back(0); // rename
    packet.push_back(1); // level
    packet.push_back(0); // kind
    // The seven stats are written in the order named above the function. The default {40, 35, 25,
    // 30, 60, 20, 40} therefore gives stamina 30 of 60 and mana 20 of 40.
    for (uint16_t v : stats)
        u16(v);
    u32(1234);
    u16(12);
    u16(140);
    // With every field written the packet is 66 bytes, so the length bytes read 00 42 in
    // big-endian order.
    packet[1] = uint8_t(packet.size() >> 8);
    packet[2] = uint8_t(packet.size());
    return packet;
}

class PartyOf final : public PartyState {
public:
    // Slots at or past the end of the member list report serial 0, which means the slot is empty.
    uint32_t memberSerial(int32_t slot) override { return slot < int32_t(members.size()) ? members[size_t(slot)] : 0; }
    std::vector<uint32_t> members;
};

class StatusBars : public windows_test::WindowDesktop {
protected:
    // Each test starts with the world drawn once, so screen composition and the world pixels have
    // a background to work with.
    StatusBars() { fillWorld(); }

    // Opens a status gump for a serial the way the gump factory does. It returns null if no object
    // has that serial, if nothing opened, or if the opened gump is not a StatusGump, so tests can
    // use ASSERT_NE on the result.
    StatusGump* openBar(uint32_t serial)
    {
        WorldObject* object = findObjectBySerial(serial);
        CGump* gump = gumpOpenByKind(object, gump_kind::kStatusBar, nullptr, false, true);
        return gump && gump->is(GumpKind::StatusGump) ? static_cast<StatusGump*>(gump) : nullptr;
    }
    // Counts exact byte-for-byte matches. Tests use it to check that a packet was sent exactly
    // once, not merely at least once.
    static int32_t countOf(const std::vector<Bytes>& packets, const Bytes& wanted)
    {
        int32_t n = 0;
        for (const Bytes& packet : packets)
            n += packet == wanted ? 1 : 0;
        return n;
    }
    // The 0xBF packet with subcommand 0x0C and a fixed length of 9: five header bytes, then the
    // serial big-endian. For kStranger this gives BF 00 09 00 0C 00 00 03 00.
    static Bytes closedPacket(uint32_t serial)
    {
        return { 0xBF, 0, 9, 0, 0x0C, uint8_t(serial >> 24), uint8_t(serial >> 16), uint8_t(serial >> 8),
            uint8_t(serial) };
    }
    // The sample art is built on the first call and kept in a function-local static. Later calls
    // in the same run look pictures up by art id without rebuilding them.
    static const fixture::GumpArtPicture& art(int32_t id)
    {
        static const auto pictures = fixture::sampleGumpArt();
        return pictures.at(id);
    }

    // Held as a fixture member, so it lives for exactly as long as each test.
    StatusWindowServices statusServices;
};

// The player's own page takes no slot; the server naming the player as its
// combatant, then a foe, leaves his serial in the first stranger slot while
// his page shows it, and the foe's bar in the next. The stranger bar that
// finds the other eight slots taken reuses the first slot that is neither
// the player's nor a target bar's: the player's page stays open.
TEST_F(StatusBars, TheEleventhStrangerBarReusesTheFirstSlotAndReportsItOnce)
{
    // The foe's serial is far enough past kStranger that none of the nine strangers added below
    // (kStranger to kStranger + 8) reuses it.
    constexpr uint32_t kFoe = kStranger + 0x50;
    // The 0xAA combatant packets below go through the real dispatcher. The handlers registered
    // here are cleared again at the end of the test.
    registerProtocolHandlers();
    auto dispatch = [](const Bytes& packet) { dispatchGamePacket(*currentGameConnection(), packet.data()); };
    const uint32_t self = player()->serial;
    ASSERT_NE(openBar(self), nullptr);
    EXPECT_FALSE(statusBarTable().contains(self)) << "the own page outside a party takes no slot";
    addMobile(kFoe, player()->x + 2, player()->y + 2);
    // Combatant 0xAA names the player first and then the foe. The player's serial takes stranger
    // slot 10, and the foe's target bar takes slot 11.
    dispatch({ 0xAA, uint8_t(self >> 24), uint8_t(self >> 16), uint8_t(self >> 8), uint8_t(self) });
    dispatch({ 0xAA, uint8_t(kFoe >> 24), uint8_t(kFoe >> 16), uint8_t(kFoe >> 8), uint8_t(kFoe) });
    ASSERT_EQ(statusBarTable().serialAt(10), self);
    ASSERT_EQ(statusBarTable().serialAt(11), kFoe);

    std::vector<StatusGump*> bars;
    // Slots 12 to 19 hold the first eight strangers, kStranger to kStranger + 7. The ninth finds
    // every stranger slot taken, skips slot 10 (the player's) and slot 11 (a target bar's), and so
    // reuses slot 12, where kStranger was.
    for (uint32_t i = 0; i < 9; ++i) {
        addMobile(kStranger + i, player()->x + int32_t(i % 3), player()->y + 1);
        bars.push_back(openBar(kStranger + i));
        ASSERT_NE(bars.back(), nullptr);
    }
    // Collects everything the nine opens sent, so the checks below can count how many closed
    // notices went out for each serial.
    const std::vector<Bytes> reused = takePackets();
    EXPECT_NE(findStatusGumpOf(self), nullptr) << "the player's own page stays open";
    EXPECT_EQ(statusBarTable().serialAt(10), self);
    EXPECT_EQ(countOf(reused, closedPacket(self)), 0);
    EXPECT_EQ(statusBarTable().serialAt(12), kStranger + 8) << "the first slot taken over";
    EXPECT_EQ(findStatusGumpOf(kStranger), nullptr) << "its old bar closed";
    EXPECT_EQ(countOf(reused, closedPacket(kStranger)), 1);
    // Slots below kPartySlots belong to party members; the strangers' bars never spill into them.
    for (int32_t slot = 0; slot < StatusBarTable::kPartySlots; ++slot)
        EXPECT_EQ(statusBarTable().serialAt(slot), 0u) << "the party half stays free";

    // bars[5] is kStranger + 5. Closing it sends one closed notice and gives its slot back.
    closeGump(bars[5]);
    const std::vector<Bytes> sent = takePackets();
    EXPECT_EQ(countOf(sent, closedPacket(kStranger + 5)), 1);
    EXPECT_FALSE(statusBarTable().contains(kStranger + 5));
    // Handlers are cleared so later tests start with no handlers registered.
    clearPacketHandlers();
}

TEST_F(StatusBars, ReusingASlotSendsStatusBarClosedOnceAndPrintsOnce)
{
    // Ten strangers fill every stranger slot, so the eleventh open below must reuse one.
    for (uint32_t i = 0; i < 10; ++i) {
        addMobile(kStranger + i, player()->x, player()->y + 1);
        ASSERT_NE(openBar(kStranger + i), nullptr);
    }
    // Drops the packets from filling the table, so only what the eleventh open sends is counted.
    takePackets();
    addMobile(kStranger + 10, player()->x, player()->y + 2);
    ASSERT_NE(openBar(kStranger + 10), nullptr);
    const std::vector<Bytes> sent = takePackets();
    EXPECT_EQ(countOf(sent, closedPacket(kStranger)), 1);
    int32_t reuseLines = 0;
    // The notice about the reused slot is printed as an OverheadText gump. Exactly one such gump
    // in the list means it was printed once, not once per step.
    for (CGump* gump = gumpListHead(); gump; gump = gump->next())
        reuseLines += gump->is(GumpKind::OverheadText) ? 1 : 0;
    EXPECT_EQ(reuseLines, 1);
}

TEST_F(StatusBars, WhenEverySlotBelongsToATargetBarTheTableStaysButTheStatusIsAskedFor)
{
    // Ten target bars, rather than status bars, now hold every stranger slot.
    for (uint32_t i = 0; i < 10; ++i) {
        // Bars of a third kind (the macros' own), which nothing replaces.
        Mobile* mobile = addMobile(kStranger + i, player()->x, player()->y + 1);
        gumpLink(new TargetGump(*mobile, 3), nullptr);
    }
    // Takes a snapshot of all slots so the comparison below can prove the late target changed none
    // of them.
    std::vector<uint32_t> before;
    for (int32_t slot = 0; slot < StatusBarTable::kSlots; ++slot)
        before.push_back(statusBarTable().serialAt(slot));
    takePackets();
    Mobile* late = addMobile(kStranger + 20, player()->x, player()->y + 2);
    TargetGump::showLastTarget(*late);
    for (int32_t slot = 0; slot < StatusBarTable::kSlots; ++slot)
        EXPECT_EQ(statusBarTable().serialAt(slot), before[size_t(slot)]);
    const std::vector<Bytes> sent = takePackets();
    ASSERT_FALSE(sent.empty());
    // When every slot is held by a target bar, no slot is freed, but a status request still goes
    // out. Its last bytes, 03 14, are the late mobile's serial kStranger + 20.
    EXPECT_EQ(hexOf(sent.back()), "34 ED ED ED ED 04 00 00 03 14");
}

TEST_F(StatusBars, ANewTargetReplacesTheLastTargetBarAndTheCombatantStays)
{
    Mobile* first = addMobile(kStranger, player()->x + 1, player()->y);
    Mobile* second = addMobile(kStranger + 1, player()->x + 2, player()->y);
    Mobile* foe = addMobile(kStranger + 2, player()->x, player()->y + 2);
    // The order matters: first becomes the last target, foe becomes the combatant, and then second
    // replaces first as the last target.
    TargetGump::showLastTarget(*first);
    TargetGump::showCombatant(*foe);
    TargetGump::showLastTarget(*second);
    std::vector<std::pair<int32_t, uint32_t>> open;
    forEachTargetGump([&](TargetGump* bar) { open.push_back({ bar->kind(), bar->mobileSerial() }); });
    ASSERT_EQ(open.size(), 2u);
    // Bar kind 2 is the combatant and kind 1 the last target. forEachTargetGump lists the
    // combatant's bar first here, and only one last-target bar is left.
    EXPECT_EQ(open[0], std::make_pair(2, kStranger + 2));
    EXPECT_EQ(open[1], std::make_pair(1, kStranger + 1));
    EXPECT_FALSE(statusBarTable().contains(kStranger)) << "the replaced bar gave its place back";
}

TEST_F(StatusBars, ATargetBarWhoseMobileLeavesClosesOnTheNextTickAndKeepsTheSlotWhileABarShowsIt)
{
    // watched has both a target bar and a status bar. alone has only its target bar, so the two
    // mobiles show whether a slot outlives its target bar.
    Mobile* watched = addMobile(kStranger, player()->x + 1, player()->y);
    Mobile* alone = addMobile(kStranger + 1, player()->x + 2, player()->y);
    TargetGump::showLastTarget(*watched);
    TargetGump::showCombatant(*alone);
    ASSERT_NE(openBar(kStranger), nullptr);
    takePackets();
    watched->destroy();
    alone->destroy();
    // One tick of the gump manager closes target bars whose mobile is gone. Before the tick, both
    // bars are still open.
    gumpManagerUpdate();
    int32_t bars = 0;
    forEachTargetGump([&](TargetGump*) { ++bars; });
    EXPECT_EQ(bars, 0);
    EXPECT_TRUE(statusBarTable().contains(kStranger)) << "its status bar is still shown";
    EXPECT_FALSE(statusBarTable().contains(kStranger + 1));
    // alone held its slot only through its target bar, so closing that bar sends one closed
    // notice. watched sends none, because its status bar keeps the slot.
    EXPECT_EQ(countOf(takePackets(), closedPacket(kStranger + 1)), 1);
}

// With the screen in 5-6-5 (the switch the Use565 setting turns) a target
// bar still lies over the world as three quarters of its own colour and a
// quarter of what is under it, channel by channel in that form (the blend
// keeps 5-5-5 steps, which count twice in the six bits of green).
TEST_F(StatusBars, ATargetBarBlendsOverTheWorldInTheScreensPixelForm)
{
    // The scoped form switches the screen to 5-6-5 for this test only and restores the previous
    // form when it goes out of scope.
    const windows_test::ScopedPixelForm screenIn565(true);
    Mobile* foe = addMobile(kStranger, player()->x + 1, player()->y);
    TargetGump* bar = TargetGump::showCombatant(*foe);
    ASSERT_NE(bar, nullptr);
    // The update lays out the new bar before the world is redrawn and every gump composed, so the
    // screen holds the world with the bar blended over it.
    gumpManagerUpdate();
    fillWorld();
    composeAll();
    const GumpPage& face = *bar->page(0);
    struct Channel {
        int32_t shift;
        int32_t mask;
    };
    // Shift and mask pick out each channel of a 5-6-5 pixel: red in bits 11-15, green in bits
    // 5-10, blue in bits 0-4.
    const Channel channels[] = { { 11, 0x1F }, { 5, 0x3F }, { 0, 0x1F } };
    int32_t blended = 0;
    int32_t upperHalf = 0;
    for (int32_t y = 0; y < face.height; ++y) {
        for (int32_t x = 0; x < face.width; ++x) {
            const uint16_t own = face.pixel(x, y);
            const int32_t sx = bar->x() + x, sy = bar->y() + y;
            // Transparent bar pixels (value 0) and pixels off the 640x480 screen are not blended,
            // so they are skipped.
            if (own == 0 || sx < 0 || sy < 0 || sx >= 640 || sy >= 480)
                continue;
            ++blended;
            for (const Channel& c : channels) {
                const int32_t mine = (own >> c.shift) & c.mask;
                const int32_t under = (worldPixel(sx, sy) >> c.shift) & c.mask;
                const int32_t shown = (screenPixel(sx, sy) >> c.shift) & c.mask;
                // Counts channels above the middle of their range, for example a red above 15 of
                // 31. These are the ones the message below says a 5-5-5 blend would lose.
                upperHalf += mine > c.mask / 2 ? 1 : 0;
                // Expected value: three parts of the bar to one part of the world. For example,
                // green mine 40 over under 8 gives (120 + 8) / 4 = 32. Green is allowed 6 off
                // because one 5-bit step spans two 6-bit steps; red and blue are allowed 3.
                ASSERT_NEAR(shown, (3 * mine + under) / 4, c.mask == 0x3F ? 6 : 3)
                    << "at " << x << "," << y << " shift " << c.shift;
            }
        }
    }
    // Guards against a bar that lay wholly off screen or was fully transparent, which would let
    // the loop pass without checking anything.
    EXPECT_GT(blended, 0);
    EXPECT_GT(upperHalf, 0) << "the bar has channels whose top bit a 5-5-5 blend would lose";
}

// Over a world in the 5-6-5 form, as the light pass leaves it, the bar's
// blend is its 5-5-5 blend in that form, pixel for pixel.
TEST_F(StatusBars, ATargetBarOverA565WorldIsItsBlendOverThe555WorldInThatForm)
{
    Mobile* foe = addMobile(kStranger, player()->x + 1, player()->y);
    std::vector<uint16_t> shown[2];
    // The same bar is drawn once over a 5-5-5 world and once over that world converted to 5-6-5.
    // The pass is chosen by the bool, which also indexes shown as 0 or 1.
    for (bool is565 : { false, true }) {
        windows_test::ScopedPixelForm form(is565);
        TargetGump* bar = TargetGump::showCombatant(*foe);
        ASSERT_NE(bar, nullptr);
        gumpManagerUpdate();
        fillWorld();
        if (is565) {
            // In the 5-6-5 pass, the freshly drawn world is converted pixel by pixel before the
            // bar is composed over it, as the light pass leaves it.
            for (int64_t i = 0; i < buffer.pixelCount(); ++i)
                buffer.pixels()[i] = convert555To565(buffer.pixels()[i]);
        }
        composeAll();
        shown[is565] = screenPicture();
        // The bar is closed and the update run, so the next pass opens a new bar in the new form
        // instead of reusing this one.
        closeGump(bar);
        gumpManagerUpdate();
    }
    ASSERT_EQ(shown[0].size(), shown[1].size());
    int32_t off = 0;
    for (size_t i = 0; i < shown[0].size(); ++i)
        off += shown[1][i] != convert555To565(shown[0][i]) ? 1 : 0;
    // The two pictures must differ, or the conversion had no effect and the equality check below
    // would prove nothing.
    EXPECT_NE(shown[0], shown[1]);
    EXPECT_EQ(off, 0);
}

struct FillCase {
    const char* name;
    int32_t current;
    int32_t maximum;
    int32_t width;
};

class BarFills : public testing::TestWithParam<FillCase> { };

TEST_P(BarFills, TheFillWidthFollowsTheRatioAndAnOddBarDrawsFull)
{
    // fillWidth scales and then truncates: 50 of 100 on 109 pixels is 54.5, drawn as 54. A maximum
    // of 0, or a current above the maximum, draws the full 109.
    EXPECT_EQ(StatusGump::fillWidth(StatusGump::kBarWidth, GetParam().current, GetParam().maximum), GetParam().width);
}

INSTANTIATE_TEST_SUITE_P(StatusGump, BarFills,
    testing::Values(FillCase { "MaximumZero", 5, 0, 109 }, FillCase { "AboveMaximum", 12, 10, 109 },
        FillCase { "Empty", 0, 10, 0 }, FillCase { "Half", 50, 100, 54 }, FillCase { "Full", 7, 7, 109 }),
    [](const testing::TestParamInfo<FillCase>& row) { return std::string(row.param.name); });

// The bar forms row by row: who the bar shows, whether that one is in the
// party and in view, and the mobile's poisoned or yellow flag; each bar of
// the row at its y with its fill art and hue, filled to its own ratio (hits
// 30 of 100, mana 60 of 100, stamina 80 of 100), and nothing drawn on the
// overlay's lines outside the row's bars.
struct BarLine {
    // Top row of the bar within the overlay page. Pixels are checked on row y + 5.
    int32_t y;
    // Art id for the filled part of the bar. The part past the fill shows the background art.
    int32_t fillArt;
    // Hue applied to the filled part; 0 means the art is drawn unhued.
    uint16_t hue;
    // Filled width in pixels out of kBarWidth: 32, 65 and 87 are 30, 60 and 80 of 100 on 109
    // pixels, each truncated.
    int32_t filled;
};

struct BarForm {
    const char* name;
    // True when the bar belongs to the player rather than to the stranger.
    bool player;
    bool inParty;
    // False removes the stranger from the world after the status arrives, so the bar shows a
    // mobile it no longer knows.
    bool known;
    // Written straight into the mobile's flags. The rows use 0x04 for poisoned and 0x08 for
    // yellow.
    uint8_t flags;
    std::vector<BarLine> bars;
};

// Status bars with the protocol's handlers and an empty party table.
class PartyStage : public StatusBars {
public:
    using StatusBars::addMobile;
    using StatusBars::pressLeft;
    using StatusBars::releaseLeft;
    using StatusBars::takePackets;
    // Opens the player's own page and places it at (10, 10), so click points given as page-local
    // offsets land at fixed screen points.
    StatusGump* openOwnPage()
    {
        StatusGump* page = openBar(player()->serial);
        page->moveTo(10, 10, true, nullptr, false);
        return page;
    }

protected:
    PartyStage()
    {
        // Clears first, so handlers left by an earlier test are not registered twice.
        clearPacketHandlers();
        registerProtocolHandlers();
        // Starts each test with an empty party table; the destructor empties it again.
        partyTable().init();
    }
    ~PartyStage() override
    {
        partyTable().init();
        clearPacketHandlers();
    }
};

class BarForms : public PartyStage, public testing::WithParamInterface<BarForm> { };

TEST_P(BarForms, EachFormDrawsTheBarsItsRowSays)
{
    const BarForm& row = GetParam();
    const uint32_t serial = row.player ? player()->serial : kStranger;
    // The stranger exists only for rows that are not the player's own. Every row with known false
    // is such a row, so stranger is never null where it is destroyed below.
    Mobile* stranger = row.player ? nullptr : addMobile(kStranger, player()->x + 1, player()->y);
    if (row.inParty) {
        const uint32_t other = row.player ? kStranger + 1 : player()->serial;
        // A 0xBF party packet listing serial and one other member. Dispatching it makes the bar's
        // owner a party member before the bar opens.
        const Bytes members = ServerPacket(0xBF).u16(6).u8(1).u8(2).u32(serial).u32(other).bytes();
        dispatchGamePacket(*currentGameConnection(), members.data());
        ASSERT_TRUE(isPartyMember(serial));
    }
    (row.player ? static_cast<Mobile*>(player()) : stranger)->flags = row.flags;
    StatusGump* bar = openBar(serial);
    ASSERT_NE(bar, nullptr);
    // Only the player's own bar opens as the full page. It is folded by a click on its corner
    // button at (390, 150) in page coordinates.
    if (!bar->isMinimised()) {
        // The player's full page folds into its bar by its corner button.
        pressLeft(bar->x() + 390, bar->y() + 150);
        releaseLeft(bar->x() + 390, bar->y() + 150);
    }
    ASSERT_TRUE(bar->isMinimised());
    // Hits 30 of 100, stamina 80 of 100 and mana 60 of 100 give the three fills 32, 87 and 65 that
    // the rows expect.
    handleStatusInfo(statusPacket(serial, "Walker", 30, 100, { 40, 35, 25, 80, 100, 60, 100 }).data());
    if (!row.known) {
        stranger->destroy();
        // The bar redraws after its mobile is gone; the not-known rows expect this drawing.
        bar->update();
    }
    // Page 2 of the bar holds the overlay where the bars are drawn.
    const GumpPage& overlay = *bar->page(2);
    const bool party = row.inParty;
    const fixture::GumpArtPicture& background = art(party ? StatusGump::kPartyBackgroundArt : StatusGump::kBarBackgroundArt);
    for (const BarLine& line : row.bars) {
        SCOPED_TRACE(testing::Message() << "bar at y " << line.y);
        for (int32_t x = 0; x < StatusGump::kBarWidth; ++x) {
            // Art row 5 is compared with overlay row line.y + 5, so the check looks at a line
            // inside the bar rather than at its edge.
            uint16_t expected = x < line.filled ? art(line.fillArt).at(x, 5) : background.at(x, 5);
            if (x < line.filled && line.hue != 0) {
                const uint16_t plain = expected;
                setCurrentHueNumber(line.hue);
                // The hue is applied to the expected pixel the same way the bar applies it. The
                // ASSERT_NE below requires the hue to change the pixel, or a missing hue would go
                // unnoticed.
                hueSpanByRed(&expected, &plain, 1);
                ASSERT_NE(expected, plain);
            }
            ASSERT_EQ(overlay.pixel(StatusGump::kBarX + x, line.y + 5), expected) << "x " << x;
        }
    }
    // Scans one column of the overlay from top to bottom. The column must be drawn on exactly the
    // rows covered by the row's bars, kBarHeight rows from each bar's y, and be empty everywhere
    // else.
    for (int32_t y = 0; y < overlay.height; ++y) {
        bool inBar = false;
        for (const BarLine& line : row.bars)
            inBar = inBar || (y >= line.y && y < line.y + StatusGump::kBarHeight);
        EXPECT_EQ(overlay.pixel(StatusGump::kBarX + 5, y) != 0, inBar) << "line " << y;
    }
}

INSTANTIATE_TEST_SUITE_P(StatusGump, BarForms,
    testing::Values(BarForm { "PlayerNotInParty", true, false, true, 0, { { 12, 2054, 0, 32 }, { 25, 2054, 0, 65 }, { 38, 2054, 0, 87 } } },
        BarForm { "PlayerPoisoned", true, false, true, 0x04, { { 12, 2056, 0, 32 }, { 25, 2054, 0, 65 }, { 38, 2054, 0, 87 } } },
        BarForm { "PlayerYellow", true, false, true, 0x08, { { 12, 2057, 0, 32 }, { 25, 2054, 0, 65 }, { 38, 2054, 0, 87 } } },
        BarForm { "PlayerInParty", true, true, true, 0, { { 20, 41, 0, 32 }, { 33, 41, 1153, 65 }, { 46, 41, 16, 87 } } },
        BarForm { "PartyMemberPoisoned", false, true, true, 0x04, { { 20, 41, 368, 32 }, { 33, 41, 1153, 65 }, { 46, 41, 16, 87 } } },
        BarForm { "PartyMemberYellow", false, true, true, 0x08, { { 20, 41, 53, 32 }, { 33, 41, 1153, 65 }, { 46, 41, 16, 87 } } },
        BarForm { "PartyMemberNotKnown", false, true, false, 0, { { 20, 41, 902, 109 }, { 33, 41, 902, 109 }, { 46, 41, 902, 109 } } },
        BarForm { "OtherSeen", false, false, true, 0, { { 38, 2054, 0, 32 } } },
        BarForm { "OtherPoisoned", false, false, true, 0x04, { { 38, 2056, 0, 32 } } },
        BarForm { "OtherYellow", false, false, true, 0x08, { { 38, 2057, 0, 32 } } },
        BarForm { "OtherNotKnown", false, false, false, 0, { { 38, 2054, 0, 0 } } }),
    [](const testing::TestParamInfo<BarForm>& row) { return std::string(row.param.name); });

// The packets a status gump sends, row by row: each row's "when" done the
// program's way on a party member's bar (the stranger, in view), and the
// bytes it sends (the target response: type 0, the server's cursor 0x1234,
// the mobile's serial, place and body).
struct StatusPacketRow {
    // Row name, which also names the test instance.
    const char* name;
    // Performs the row's action on the stage and on the stranger's bar; it runs after the setup's
    // packets have been drained.
    void (*when)(PartyStage& stage, StatusGump& bar);
    // The expected packets, in the order they are sent, each as hex bytes joined by spaces.
    std::vector<std::string> sent;
};

class StatusPackets : public PartyStage, public testing::WithParamInterface<StatusPacketRow> { };

TEST_P(StatusPackets, EachIsSentWhenItsRowSays)
{
    const StatusPacketRow& row = GetParam();
    addMobile(kStranger, player()->x + 1, player()->y);
    // Makes the stranger a party member, so the bar is the party form with its party buttons.
    const Bytes members = ServerPacket(0xBF).u16(6).u8(1).u8(2).u32(player()->serial).u32(kStranger).bytes();
    dispatchGamePacket(*currentGameConnection(), members.data());
    StatusGump* bar = openBar(kStranger);
    ASSERT_NE(bar, nullptr);
    handleStatusInfo(statusPacket(kStranger, "Rex", 30, 100).data());
    bar->moveTo(100, 120, true, nullptr, false);
    // Drops every packet from setup, so the comparison below sees only what row.when sent.
    takePackets();
    row.when(*this, *bar);
    std::vector<std::string> sent;
    for (const Bytes& packet : takePackets())
        sent.push_back(hexOf(packet));
    EXPECT_EQ(sent, row.sent);
}

void findAgain(PartyStage& stage, StatusGump&)
{
    // Removing and re-adding the mobile under the same serial is what the row calls finding it
    // again. The status info that follows is expected to trigger the status request.
    findObjectBySerial(kStranger)->destroy();
    stage.addMobile(kStranger, player()->x + 2, player()->y);
    handleStatusInfo(statusPacket(kStranger, "Rex", 30, 100).data());
}

void paperdollButton(PartyStage&, StatusGump&)
{
    openStatusFromPaperdoll(*static_cast<Mobile*>(findObjectBySerial(kStranger)));
}

void renameAccepted(PartyStage&, StatusGump& bar)
{
    Bytes packet = statusPacket(kStranger, "Rex", 30, 100);
    // Offset 41 is the rename byte, just past the header, the serial, the 30-byte name and the
    // hits pair.
    packet[3 + 4 + 30 + 4] = 1; // the rename flag
    handleStatusInfo(packet.data());
    bar.nameEntry()->setNarrowText("Fido");
    // The name entry is edited and committed with Enter. The expected packet is 0x75, the serial,
    // then the name's bytes padded with zeros.
    bar.onEnter();
}

void closed(PartyStage&, StatusGump& bar) { closeGump(&bar); }

void lockClicked(PartyStage& stage, StatusGump&)
{
    StatusGump* page = stage.openOwnPage();
    // The server's lock report for stats 0, 1 and 2 (states 0, 1 and 2) must come first; before
    // it, the locks are not shown and cannot be clicked.
    service<StatusWindows>().statLocksChanged(player()->serial, 0, 1, 2);
    stage.takePackets();
    // Page-local point (43, 108) is on the lock of stat 1. One click moves it from state 1 to 2,
    // and the row expects a packet ending 01 02: stat 1, new state 2.
    int32_t x = 40 + 3, y = 105 + 3;
    page->localToScreen(x, y);
    stage.pressLeft(x, y);
    stage.releaseLeft(x, y);
}

void quickSpellTarget(PartyStage& stage, StatusGump& bar)
{
    // The bar's first party button, then the server's target cursor.
    int32_t x = 16 + 3, y = 20 + 3;
    bar.localToScreen(x, y);
    stage.pressLeft(x, y);
    stage.releaseLeft(x, y);
    // A fixed-length 0x6C target cursor from the server with cursor id 0x1234. The target response
    // expected by the row echoes that id.
    const Bytes cursor = ServerPacket(0x6C, ServerPacket::Length::Fixed).u8(0).u32(0x1234).u8(0).u32(0).u16(0).u16(0).u8(0).u8(0).u16(0).bytes();
    dispatchGamePacket(*currentGameConnection(), cursor.data());
    // The expected packets show the status request going out before the target response.
    handleStatusInfo(statusPacket(kStranger, "Rex", 30, 100).data());
}

INSTANTIATE_TEST_SUITE_P(StatusGump, StatusPackets,
    testing::Values(StatusPacketRow { "StatusRequestOnFindingTheMobileAgain", findAgain, { "34 ED ED ED ED 04 00 00 03 00" } },
        StatusPacketRow { "StatusRequestFromThePaperdollsButton", paperdollButton, { "34 ED ED ED ED 04 00 00 03 00" } },
        StatusPacketRow { "RenameAccepted", renameAccepted, { "75 00 00 03 00 46 69 64 6F 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00" } },
        StatusPacketRow { "StatusBarClosed", closed, { "BF 00 09 00 0C 00 00 03 00" } },
        StatusPacketRow { "StatLock", lockClicked, { "BF 00 07 00 1A 01 02" } },
        // The target makes the mobile the last target, whose bar asks for
        // its status first.
        StatusPacketRow { "TargetResponse", quickSpellTarget,
            { "34 ED ED ED ED 04 00 00 03 00", "6C 00 00 00 12 34 00 00 00 03 00 05 E1 06 58 00 00 01 90" } }),
    [](const testing::TestParamInfo<StatusPacketRow>& row) { return std::string(row.param.name); });

TEST_F(StatusBars, AStrangersBarShowsItsHitsFilledToTheRatioPixelByPixel)
{
    addMobile(kStranger, player()->x + 1, player()->y);
    StatusGump* bar = openBar(kStranger);
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->isMinimised());
    handleStatusInfo(statusPacket(kStranger, "Stranger", 30, 100).data());
    bar->moveTo(100, 120, true, nullptr, false);
    // Composes every gump over the world, so screenPicture returns the whole screen as the player
    // would see it.
    composeAll();
    std::vector<uint16_t> shown = screenPicture();
    // Writes the composed screen to a PNG under the picture path, so the picture can be inspected
    // when the hash below fails.
    test::writeSurfacePng(test::picturePath("status_stranger_bar.png"), shown.data(), 640, 480, 640);
    const uint64_t hash = test::surfaceHash(shown.data(), 640, 480, 640);
    EXPECT_EQ(hash, 0x938148390e0893b8ull) << std::hex << hash;

    // 30 of 100 fills 32 of 109 pixels of the row at y 38.
    const int32_t filled = StatusGump::fillWidth(109, 30, 100);
    // 109 * 30 / 100 = 32.7, truncated to 32.
    ASSERT_EQ(filled, 32);
    for (int32_t x = 0; x < 109; ++x) {
        const uint16_t expected = x < filled ? art(2054).at(x, 5) : art(2053).at(x, 5);
        // The bar sits at (100, 120); its fill starts 34 pixels in and its hits row 38 pixels
        // down. Row 5 of the art is compared.
        ASSERT_EQ(screenPixel(100 + 34 + x, 120 + 38 + 5), expected) << "x " << x;
    }
}

TEST_F(StatusBars, TheWarModeTheServerConfirmsTurnsThePlayersBarToTheWarFaceAndBack)
{
    StatusGump* own = openBar(player()->serial);
    ASSERT_NE(own, nullptr);
    // A copy of the peace face's pixels, kept to prove the picture returns to it exactly.
    const std::vector<uint16_t> peace = own->page(1)->pixels;
    ASSERT_FALSE(peace.empty());
    // The player's war flag is set before the change is announced, so the bar reads the new state
    // when it redraws.
    player()->warMode = 1;
    onWarModeChanged(1, {});
    // The bar's face is the war art's, inside its frame.
    const GumpPage& bar = *own->page(1);
    const fixture::GumpArtPicture& warArt = art(StatusGump::kWarBarArt);
    const fixture::GumpArtPicture& peaceArt = art(StatusGump::kPlayerBarArt);
    ASSERT_EQ(bar.width, warArt.width);
    // The two arts differ at (5, 5), so a match with the war art there cannot be a match with the
    // peace art by chance.
    ASSERT_NE(warArt.at(5, 5), peaceArt.at(5, 5));
    EXPECT_EQ(bar.pixel(5, 5), warArt.at(5, 5));
    EXPECT_NE(bar.pixels, peace);
    player()->warMode = 0;
    onWarModeChanged(0, {});
    EXPECT_EQ(own->page(1)->pixels, peace);
}

TEST_F(StatusBars, TheFullPageCyclesTheLockOfAStatAndSendsItsNewState)
{
    StatusGump* page = openBar(player()->serial);
    ASSERT_NE(page, nullptr);
    ASSERT_FALSE(page->isMinimised());
    page->moveTo(10, 10, true, nullptr, false);
    // The locks show only once the server reported them.
    service<StatusWindows>().statLocksChanged(player()->serial, 0, 1, 2);
    takePackets();
    std::vector<std::string> sent;
    // Three clicks on the lock of stat 0, at page point (43, 81), step it through 1, 2 and back to
    // 0. Each click sends the new state.
    for (int32_t click = 0; click < 3; ++click) {
        pressLeft(10 + 40 + 3, 10 + 78 + 3);
        releaseLeft(10 + 40 + 3, 10 + 78 + 3);
        for (const Bytes& packet : takePackets())
            sent.push_back(hexOf(packet));
    }
    EXPECT_EQ(sent,
        (std::vector<std::string> { "BF 00 07 00 1A 00 01", "BF 00 07 00 1A 00 02", "BF 00 07 00 1A 00 00" }));
    // The other stats keep their reported locks: clicking one stat's lock changes only that stat.
    EXPECT_EQ(page->statLock(1), 1);
    EXPECT_EQ(page->statLock(2), 2);
}

// A client point where the hit test finds the gump.
bool pointOnGump(CGump* gump, int32_t& x, int32_t& y)
{
    // Scans row by row and returns the first point where the hit test finds the gump. This skips
    // transparent parts the hit test passes through. It returns false if no point of the gump is
    // hit.
    for (int32_t ly = 0; ly < gump->height(); ++ly) {
        for (int32_t lx = 0; lx < gump->width(); ++lx) {
            int32_t px = lx, py = ly;
            gump->localToScreen(px, py);
            if (gumpHitTest(px, py, nullptr, true) == gump) {
                x = px;
                y = py;
                return true;
            }
        }
    }
    return false;
}

// A press on a bar while a harmful target is up asks first only where the
// facet follows the first facet's rules, and never on the player's own
// page; otherwise the mobile goes to the target at once.
TEST_F(StatusBars, APressAsksBeforeAFlaggingTargetOnlyOnARuledFacetAndNeverForThePlayer)
{
    struct Questions final : YesNoQuestions {
        // Records only the serial each question is about, so the test can check whether a question
        // was asked and for whom.
        void ask(QuestionKind, std::string_view, uint32_t serial) override { asked.push_back(serial); }
        std::vector<uint32_t> asked;
    } questions;
    // Installs the recording questions for this test's scope.
    ScopedService<YesNoQuestions> scopedQuestions { questions };
    Mobile* stranger = addMobile(kStranger, player()->x + 1, player()->y);
    // Both the player and the stranger get notoriety 1 for the harmful target.
    stranger->notoriety = 1;
    player()->notoriety = 1;
    StatusGump* bar = openBar(kStranger);
    ASSERT_NE(bar, nullptr);
    handleStatusInfo(statusPacket(kStranger, "Stranger", 30, 100).data());
    bar->moveTo(20, 300, true, nullptr, false);
    StatusGump* own = openBar(player()->serial);
    ASSERT_NE(own, nullptr);
    own->moveTo(200, 20, true, nullptr, false);
    const int32_t facet = mapView().currentFacet;
    struct Row {
        int32_t facet;
        StatusGump* pressed;
        uint32_t serial;
        bool asks;
    };
    // Facet 0 follows the first facet's rules, and facet 1 does not. On the player's own page no
    // question is asked, even on facet 0.
    const Row rows[] = {
        { 0, bar, kStranger, true },
        { 1, bar, kStranger, false },
        { 0, own, player()->serial, false },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "facet " << row.facet << (row.pressed == own ? ", own page" : ", bar"));
        mapView().currentFacet = row.facet;
        std::vector<uint32_t> chosen;
        questions.asked.clear();
        // Each row's press comes 600 ms of fake time after the previous one.
        advance(600);
        targetingState().targetingActive = true;
        targetingState().intent = TargetIntent::Harmful;
        // The callback records the chosen serial, or 0 for no choice. When a question is asked
        // instead, the callback must not have run.
        targetingState().callback = [&chosen](const std::optional<TargetChoice>& choice) {
            chosen.push_back(choice ? choice->serial : 0);
        };
        int32_t x = -1, y = -1;
        ASSERT_TRUE(pointOnGump(row.pressed, x, y));
        pressLeft(x, y);
        releaseLeft(x, y);
        EXPECT_EQ(questions.asked, row.asks ? std::vector<uint32_t> { row.serial } : std::vector<uint32_t> {});
        EXPECT_EQ(chosen, row.asks ? std::vector<uint32_t> {} : std::vector<uint32_t> { row.serial });
        // Clears the targeting state, so no cursor or callback carries over into the next row.
        targetingState() = TargetingState {};
    }
    // Puts back the facet the test found, so later tests see the map unchanged.
    mapView().currentFacet = facet;
}

// The player's own bar, clicked, the pointer resting elsewhere (so that no
// hover tick reaches the bar), and clicked again seconds later: two single
// clicks, the bar stays laid down. Two quick clicks stand it up as the page.
TEST_F(StatusBars, TwoClicksOnTheOwnBarSecondsApartWithThePointerAwayAreNoDoubleClick)
{
    StatusGump* own = openBar(player()->serial);
    ASSERT_NE(own, nullptr);
    own->moveTo(100, 100, true, nullptr, false);
    // Page point (395, 155) is the corner button, which folds the full page into its bar.
    pressLeft(100 + 395, 100 + 155);
    releaseLeft(100 + 395, 100 + 155);
    ASSERT_TRUE(own->isMinimised());
    // A second passes before the first click, so it cannot pair with the press on the corner
    // button.
    advance(1000);
    int32_t x = -1, y = -1;
    ASSERT_TRUE(pointOnGump(own, x, y));
    pressLeft(x, y);
    releaseLeft(x, y);
    // Moving the pointer to a far corner sends the hover ticks elsewhere; the assert proves the
    // bar is no longer hovered.
    pointAt(630, 470);
    ASSERT_NE(gumpHovered(), own);
    // 150 ticks of 20 ms make 3000 ms between the two clicks, with the ticks advancing in steps as
    // the loop runs them.
    for (int32_t i = 0; i < 150; ++i)
        advance(20);
    pressLeft(x, y);
    releaseLeft(x, y);
    EXPECT_TRUE(own->isMinimised()) << "two clicks seconds apart stood the bar up";
    advance(1000);
    pressLeft(x, y);
    releaseLeft(x, y);
    // 100 ms between presses counts as a double click, which stands the bar up as the full page.
    // This proves the earlier pair failed on time, not because double clicks don't work.
    advance(100);
    pressLeft(x, y);
    releaseLeft(x, y);
    EXPECT_FALSE(own->isMinimised()) << "a double click";
}

TEST_F(StatusBars, ALockReportWithAThreeInItChangesNothing)
{
    StatusGump* page = openBar(player()->serial);
    ASSERT_NE(page, nullptr);
    // Lock bits are read two per stat, as the repeated-report test's values 1, 2, 1 show:
    // 0b00110100 gives 3 in the first pair, so the report is rejected and the locks stay at 0.
    const Bytes report { 0xBF, 0, 13, 0, 0x19, 2, 0, 0, 0x0A, 0xA1, 0, 0b00110100 };
    Bytes packet = report;
    // The length byte is rewritten from the vector's size of 12, so the header agrees with the
    // bytes actually passed.
    packet[2] = uint8_t(packet.size());
    handleGeneralInfo(packet.data());
    EXPECT_EQ(page->statLock(0), 0);
    EXPECT_EQ(page->statLock(1), 0);
}

// A lock report sent again as the page shows it draws nothing anew; a
// changed one does.
TEST_F(StatusBars, ARepeatedLockReportDrawsThePageOnce)
{
    StatusGump* page = openBar(player()->serial);
    ASSERT_NE(page, nullptr);
    // 0b00011001 reads, two bits per stat from bit 5 down, as 01, 10 and 01, giving locks 1, 2 and
    // 1, as the asserts below check.
    Bytes report { 0xBF, 0, 12, 0, 0x19, 2, 0, 0, 0x0A, 0xA1, 0, 0b00011001 };
    // Writes the player's serial big-endian into bytes 6 to 9, so the report is about the open
    // page.
    report[6] = uint8_t(player()->serial >> 24);
    report[7] = uint8_t(player()->serial >> 16);
    report[8] = uint8_t(player()->serial >> 8);
    report[9] = uint8_t(player()->serial);
    handleGeneralInfo(report.data());
    ASSERT_EQ(page->statLock(0), 1);
    ASSERT_EQ(page->statLock(1), 2);
    ASSERT_EQ(page->statLock(2), 1);
    // A mark left in the page's picture tells whether it was drawn again.
    uint16_t& corner = page->page(0)->pixels[0];
    const uint16_t drawn = corner;
    // XOR with 0x1234 gives a value that always differs from the drawn pixel, so the mark can be
    // told apart from a fresh drawing.
    corner = uint16_t(drawn ^ 0x1234);
    for (int32_t i = 0; i < 20; ++i)
        handleGeneralInfo(report.data());
    EXPECT_EQ(page->page(0)->pixels[0], uint16_t(drawn ^ 0x1234)) << "the same locks drew the page again";
    // Clearing the low pair gives stat 2 lock 0, a real change, so this report must redraw the
    // page and wipe the mark.
    report[11] = 0b00011000;
    handleGeneralInfo(report.data());
    EXPECT_EQ(page->statLock(2), 0);
    EXPECT_EQ(page->page(0)->pixels[0], drawn) << "changed locks draw the page";
}

struct TipCase {
    int32_t x;
    int32_t y;
    int32_t id;
};

TEST(StatusTooltips, ColumnEdgesGiveTheDefaultAndInsideGivesTheCellsText)
{
    // Each case is a point on the full page with the expected tooltip id, or -1 for the default.
    // Points on column edges, and just above the first row at y 68, give -1.
    for (const TipCase& tip : { TipCase { 60, 70, 1061146 }, TipCase { 121, 123, 1061147 }, TipCase { 122, 80, -1 },
             TipCase { 186, 80, -1 }, TipCase { 257, 80, -1 }, TipCase { 300, 130, 1061157 },
             TipCase { 340, 89, 1061158 }, TipCase { 340, 150, 1061162 }, TipCase { 60, 68, -1 } })
        EXPECT_EQ(StatusGump::fullPageTooltipId(tip.x, tip.y), tip.id) << tip.x << "," << tip.y;
}

TEST_F(StatusBars, ARenameOpensTheEntryAndEnterSendsTheNewName)
{
    addMobile(kStranger, player()->x + 1, player()->y);
    StatusGump* bar = openBar(kStranger);
    ASSERT_NE(bar, nullptr);
    Bytes packet = statusPacket(kStranger, "Rex", 30, 30);
    // Offset 41 is the rename byte. Setting it opens the name entry, prefilled with the current
    // name.
    packet[3 + 4 + 30 + 4] = 1; // the rename flag
    handleStatusInfo(packet.data());
    InputControl* entry = bar->nameEntry();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->narrowText(), "Rex");
    entry->setNarrowText("Fido");
    // Drops the status packets sent so far, so exactly one packet, the rename, is left to check.
    takePackets();
    bar->onEnter();
    const std::vector<Bytes> sent = takePackets();
    ASSERT_EQ(sent.size(), 1u);
    // 0x75, the serial 00 00 03 00, the new name, then zeros to 35 bytes in all.
    Bytes expected { 0x75, 0, 0, 3, 0 };
    for (char c : std::string("Fido"))
        expected.push_back(uint8_t(c));
    expected.resize(35, 0);
    EXPECT_EQ(hexOf(sent[0]), hexOf(expected));
}

// The player's own page left past the bottom left corner of the screen (a
// smaller screen leaves it there), raised again from the paperdoll: it comes
// back where the player takes it again.
TEST_F(StatusBars, TheOwnPageRaisedFromThePaperdollPastTheCornerComesBackWithinReach)
{
    StatusGump* page = openStatusFromPaperdoll(*player());
    ASSERT_NE(page, nullptr);
    ASSERT_FALSE(page->isMinimised());
    const GumpScreen& screen = gumpScreen();
    // Places the page left of and below the screen's bottom left corner, as a larger screen's
    // layout would leave it on a smaller one.
    page->moveTo(-30, screen.height + 120, true, nullptr, false);
    // Raising again returns the same page rather than a second one. partOutOfReach gives an empty
    // string when nothing of the page is out of reach.
    ASSERT_EQ(openStatusFromPaperdoll(*player()), page);
    EXPECT_EQ(test::partOutOfReach(*page, screen.width, screen.height), "");
}

// Docking: three bars in an L, the group moving and closing together.
class Docking : public StatusBars {
protected:
    StatusGump* barAt(uint32_t serial, int32_t x, int32_t y)
    {
        // The low two bits of the serial vary the tile, so each mobile added for a bar stands on
        // its own place.
        addMobile(serial, player()->x + 1, player()->y + int32_t(serial & 3));
        StatusGump* bar = openBar(serial);
        // moveTo runs only if the bar opened; callers check the result for null.
        if (bar)
            bar->moveTo(x, y, true, nullptr, false);
        return bar;
    }
    // Drags a bar by its middle so that its corner lands at (x, y).
    void dragBarTo(StatusGump* bar, int32_t x, int32_t y)
    {
        // Grabbing the minimised bar by its middle keeps the press on the bar, and places its
        // corner at (x, y) on release, before any snap.
        const int32_t grabX = bar->minimisedWidth() / 2;
        const int32_t grabY = bar->minimisedHeight() / 2;
        pressLeft(bar->x() + grabX, bar->y() + grabY);
        // A move between press and release makes this a drag rather than a click.
        pointAt(x + grabX, y + grabY);
        releaseLeft(x + grabX, y + grabY);
    }
};

struct SideCase {
    const char* name;
    // Offset of the moving bar's corner from the other bar's corner, which sits at (200, 200).
    int32_t dx;
    int32_t dy;
    // Expected side, or NoSide when the offset is too far to dock: 150 across or 54 down.
    int32_t side;
};

class DockSides : public Docking, public testing::WithParamInterface<SideCase> { };

TEST_P(DockSides, TheSideFollowsTheLargerOffsetAndTiesGoAboveOrBelow)
{
    StatusGump* other = barAt(kStranger, 200, 200);
    StatusGump* moving = barAt(kStranger + 1, 200 + GetParam().dx, 200 + GetParam().dy);
    ASSERT_TRUE(other && moving);
    // The larger offset picks the side. When the offsets are equal, as in (20, 20), the side is
    // above or below.
    EXPECT_EQ(moving->dockSideAgainst(*other), GetParam().side);
}

INSTANTIATE_TEST_SUITE_P(StatusGump, DockSides,
    testing::Values(SideCase { "Right", 100, 10, StatusGump::RightOf }, SideCase { "Left", -100, 10, StatusGump::LeftOf },
        SideCase { "Below", 10, 30, StatusGump::Below }, SideCase { "Above", 10, -30, StatusGump::Above },
        SideCase { "TieGoesBelow", 20, 20, StatusGump::Below }, SideCase { "TieAbove", -20, -20, StatusGump::Above },
        SideCase { "TooFarRight", 150, 0, StatusGump::NoSide }, SideCase { "TooFarDown", 0, 54, StatusGump::NoSide }),
    [](const testing::TestParamInfo<SideCase>& row) { return std::string(row.param.name); });

TEST_F(Docking, ATakenSideGivesNoSnapEvenWhenAnotherIsFree)
{
    StatusGump* head = barAt(kStranger, 200, 200);
    StatusGump* right = barAt(kStranger + 1, 380, 200);
    // Dragging so the corner lands at (340, 205) snaps the second bar to head's right side.
    dragBarTo(right, 200 + 140, 205);
    ASSERT_EQ(head->neighbour(StatusGump::kRight), right);
    StatusGump* third = barAt(kStranger + 2, 380, 380);
    // The third bar is placed next to head where it would dock on the right. That side is taken,
    // so it gets no snap, even though below is free.
    third->moveTo(200 + 120, 200 + 10, true, nullptr, false);
    EXPECT_EQ(third->dockSideAgainst(*head), StatusGump::NoSide);
}

TEST_F(Docking, BarsDockedInAnLShapeFindTheirDiagonalAndMoveAndCloseTogether)
{
    StatusGump* a = barAt(kStranger, 100, 200);
    StatusGump* b = barAt(kStranger + 1, 400, 100);
    StatusGump* c = barAt(kStranger + 2, 400, 300);
    // b lands near a's right edge and snaps flush: x = 100 + minimisedWidth, y = 200.
    dragBarTo(b, 100 + 145, 205);
    ASSERT_EQ(b->x(), 100 + a->minimisedWidth()) << "snapped flush to the right";
    ASSERT_EQ(b->y(), 200);
    // c lands near a's lower edge and snaps directly below it, at y = 200 + minimisedHeight.
    dragBarTo(c, 105, 200 + 50);
    ASSERT_EQ(c->y(), 200 + a->minimisedHeight());
    EXPECT_EQ(a->neighbour(StatusGump::kLower), c);
    EXPECT_EQ(c->neighbour(StatusGump::kUpper), a);
    EXPECT_EQ(a->groupHead(), a);
    EXPECT_EQ(c->groupHead(), a);
    // Members are listed head first and then in the order they docked.
    EXPECT_EQ(a->groupMembers(), (std::vector<StatusGump*> { a, b, c }));

    // A fourth below b picks up c as its left neighbour through b's.
    StatusGump* d = barAt(kStranger + 3, 500, 400);
    // d is dropped below b. Its left side then meets c, which becomes d's left neighbour, and c
    // gets d as its right neighbour.
    dragBarTo(d, 100 + 145, 200 + 50);
    EXPECT_EQ(d->neighbour(StatusGump::kUpper), b);
    EXPECT_EQ(d->neighbour(StatusGump::kLeft), c);
    EXPECT_EQ(c->neighbour(StatusGump::kRight), d);

    // Dragging any member moves the group.
    const int32_t bx = b->x();
    // Pressing on a, moving the pointer by (10, 7) and releasing drags the whole group, so b
    // shifts by exactly the pointer's 10 across.
    pressLeft(a->x() + 20, a->y() + 5);
    pointAt(a->x() + 20 + 10, a->y() + 5 + 7);
    releaseLeft(a->x() + 20, a->y() + 5);
    EXPECT_EQ(b->x(), bx + 10);

    // The head leaving makes the next member head; nobody keeps a pointer to it.
    pointer.alt = true;
    pressLeft(a->x() + 20, a->y() + 5);
    releaseLeft(a->x() + 20, a->y() + 5);
    pointer.alt = false;
    EXPECT_EQ(a->groupHead(), nullptr);
    EXPECT_EQ(b->groupHead(), b);
    EXPECT_EQ(c->groupHead(), b);
    // No member keeps a as a neighbour on any of the four sides.
    for (StatusGump* member : { b, c, d })
        for (int32_t side = 0; side < 4; ++side)
            EXPECT_NE(member->neighbour(side), a);

    // A right click on a member closes the whole group.
    GumpHandle aliveA(a);
    // A right click on any member closes every member of its group. a left the group earlier, so
    // it stays open.
    pressRight(c->x() + 20, c->y() + 5);
    releaseRight(c->x() + 20, c->y() + 5);
    EXPECT_EQ(findStatusGumpOf(kStranger + 1), nullptr);
    EXPECT_EQ(findStatusGumpOf(kStranger + 2), nullptr);
    EXPECT_EQ(findStatusGumpOf(kStranger + 3), nullptr);
    EXPECT_TRUE(aliveA.get()) << "the bar that left stays";
}

// Three bars docked in a row, each dragged by its middle far past each
// corner of the screen (a press, the pointer's moves, a release): every bar
// of the group, not the dragged one alone, is left where the player takes it
// again.
TEST_F(Docking, AGroupDraggedPastEachCornerByAnyOfItsBarsLeavesEachBarWithinReach)
{
    StatusGump* a = barAt(kStranger, 200, 200);
    StatusGump* b = barAt(kStranger + 1, 400, 100);
    StatusGump* c = barAt(kStranger + 2, 400, 300);
    ASSERT_TRUE(a && b && c);
    // b docks at a's right, then c at b's right. A second of fake time passes between the two
    // drags.
    dragBarTo(b, 200 + 145, 205);
    advance(1000);
    dragBarTo(c, b->x() + 145, 205);
    ASSERT_EQ(a->groupMembers(), (std::vector<StatusGump*> { a, b, c }));
    ASSERT_EQ(c->x(), a->x() + 2 * a->minimisedWidth()) << "docked in a row";
    const GumpScreen& screen = gumpScreen();
    // Each target is 3000 pixels past a corner of the screen, far enough to carry every bar off
    // screen if the group were not held in.
    const std::pair<int32_t, int32_t> corners[] = { { -3000, -3000 }, { screen.width + 3000, -3000 },
        { -3000, screen.height + 3000 }, { screen.width + 3000, screen.height + 3000 } };
    for (StatusGump* dragged : { a, b, c }) {
        for (const auto& [toX, toY] : corners) {
            SCOPED_TRACE(std::to_string(dragged->ownerSerial()) + " to " + std::to_string(toX) + ","
                + std::to_string(toY));
            // Back in the middle first, so that each corner is reached from it.
            advance(1000);
            dragBarTo(dragged, 300, 250);
            advance(1000);
            const int32_t x = dragged->x() + dragged->minimisedWidth() / 2;
            const int32_t y = dragged->y() + dragged->minimisedHeight() / 2;
            pointAt(x, y);
            pressLeft(x, y);
            // Eight pointer moves along the straight line to the corner. Each step is an integer
            // fraction of the way, so the last step lands exactly on (toX, toY).
            for (int32_t step = 1; step <= 8; ++step)
                pointAt(x + (toX - x) * step / 8, y + (toY - y) * step / 8);
            releaseLeft(toX, toY);
            // The drag must not break the group apart, or the reach check would test bars that no
            // longer move together.
            ASSERT_EQ(a->groupMembers(), (std::vector<StatusGump*> { a, b, c }));
            for (StatusGump* bar : { a, b, c })
                EXPECT_EQ(test::partOutOfReach(*bar, screen.width, screen.height), "") << bar->ownerSerial();
        }
    }
}

} // namespace

namespace {

TEST_F(StatusBars, TheDesktopFileRestoresTheOwnBarAndWritesItBack)
{
    DesktopEntry entry;
    entry.type = DesktopRecordType::kStatusBar;
    entry.x = 30;
    entry.y = 40;
    // 1 marks the bar to be restored minimised.
    entry.minimised = 1;
    // The desktop file is built from one encoded status-bar record for the player's serial.
    // Reading it opens the player's bar where the record says.
    ASSERT_TRUE(desktopRead(joinDesktopFile(player()->serial, { encodeDesktopRecord(entry) })));
    StatusGump* bar = findStatusGumpOf(player()->serial);
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isMinimised());
    EXPECT_EQ(bar->x(), 30);
    EXPECT_EQ(bar->y(), 40);

    // Moving the bar must change what is written back. The position 50, 60 in the file below
    // proves the layout is taken from the live bar.
    bar->moveTo(50, 60, true, nullptr, false);
    DesktopFileImage image;
    ASSERT_TRUE(splitDesktopFile(desktopLayoutBytes(), image));
    bool written = false;
    for (const DesktopRecord& record : image.records) {
        DesktopEntry read;
        // Records of other kinds, and records that fail to decode, are skipped. Only the
        // status-bar record is checked.
        if (record.type != DesktopRecordType::kStatusBar || !decodeDesktopRecord(record, read))
            continue;
        written = true;
        EXPECT_EQ(read.x, 50);
        EXPECT_EQ(read.y, 60);
        EXPECT_EQ(read.minimised, 1);
    }
    // Fails if the written layout held no status-bar record at all, which the loop alone would not
    // catch.
    EXPECT_TRUE(written);
}

} // namespace
