// The spell, skill and ability icons and the weapon abilities behind the
// ability icons: only a double click acts, a drag out of the spellbook makes
// one icon per spell, the desktop file keeps them, the weapon in hand picks
// the abilities and switching one on or off tells the server.
#include "windows/windows_test_support.h"

#include "data/server_features.h"
#include "data/skill_names.h"
#include "fixtures/sample_spell_art.h"
#include "fixtures/server_packet.h"
#include "gump/desktop_file.h"
#include "gump/gump_manager.h"
#include "net/game_connection.h"
#include "net/packet_dispatcher.h"
#include "protocol/protocol_handlers.h"
#include "windows/icon_gumps.h"
#include "windows/spell_table.h"
#include "windows/spell_window_services.h"
#include "windows/spellbook_gump.h"
#include "windows/weapon_abilities.h"
#include "world/mobile.h"
#include "world/object_manager.h"

#include <gtest/gtest.h>
#include <span>
#include <vector>

#include <set>

namespace {

using fixture::ServerPacket;
using windows_test::Bytes;
using windows_test::hexOf;

// Serial of the spellbook that the fixture puts into container 0x40000100; the spellbook tests
// name it in the 0xBF 0x1B and 0x24 packets and find its gump with SpellbookGump::findFor.
constexpr uint32_t kIconBook = 0x40000B01;
// Serial of the weapon that wield() equips and later removes, so at most one weapon with this
// serial exists at a time.
constexpr uint32_t kIconWeapon = 0x40000B02;

// Desktop fixture for the icon tests: it registers the real protocol handlers so dispatched
// packets reach them, and it owns the spell window services for the test's lifetime.
class SpellIcons : public windows_test::WindowDesktop {
protected:
    // Tables and weapon abilities are reset before the handlers are registered. The backpack must
    // exist before the book can be added at (30, 30). Skill 3 is given a name so that a skill icon
    // for it can open.
    SpellIcons()
    {
        initSpellTables();
        resetWeaponAbilities();
        clearPacketHandlers();
        registerProtocolHandlers();
        spellServices = std::make_unique<SpellWindowServices>();
        playerBackpack();
        addToContainer(kIconBook, fixture::kSampleMageBookGraphic, 30, 30, 0x40000100);
        skillNameTable().setSkill(3, 1, "Item Identification");
    }
    // The gumps are closed first, while spellServices still exists. The character-list flags,
    // weapon abilities and desktop are then reset, so the next test starts from the state the
    // constructor expects.
    ~SpellIcons() override
    {
        // The loop ends only because closeGump removes each gump from the list; gumpListHead()
        // then yields the next one, or null.
        while (CGump* gump = gumpListHead())
            closeGump(gump);
        spellServices.reset();
        clearPacketHandlers();
        storeCharacterListFlags(0);
        resetWeaponAbilities();
        desktopReset();
    }
    // Feeds a built packet to the current connection's dispatcher, as if the server had sent it.
    static void dispatch(const Bytes& bytes) { dispatchGamePacket(*currentGameConnection(), bytes.data()); }
    // Presses at a client point: `count` quick clicks, or one press held
    // past the double-click time.
    void clicks(int32_t x, int32_t y, int32_t count, uint32_t holdMs = 40)
    {
        // Each press is held for holdMs and followed by a 40 ms gap. With the default hold, two
        // presses start 80 ms apart, which is a double click; a hold of 800 ms is not.
        for (int32_t press = 0; press < count; ++press) {
            pointAt(x, y);
            pressLeft(x, y);
            advance(holdMs);
            pointAt(x, y);
            releaseLeft(x, y);
            advance(40);
        }
        // After the last release, 600 ms pass and the pointer is moved again before the test looks
        // at what was sent.
        advance(600);
        pointAt(x, y);
    }
    // Counts the open gumps of one kind by walking the whole gump list from its head.
    static size_t openIcons(GumpKind kind)
    {
        size_t count = 0;
        for (CGump* gump = gumpListHead(); gump; gump = gump->next())
            count += gump->is(kind) ? 1 : 0;
        return count;
    }
    // Deletes any weapon already held with the 0x1D packet, then equips the new graphic in hand
    // layer one unless it is 0. Last, it recomputes the abilities, so wield(0) leaves bare hands.
    void wield(uint16_t graphic)
    {
        if (findItemBySerial(kIconWeapon))
            dispatch(ServerPacket(0x1D, ServerPacket::Length::Fixed).u32(kIconWeapon).bytes());
        if (graphic != 0)
            equip(player()->serial, kIconWeapon, graphic, Mobile::kHandLayerOne);
        updateWeaponAbilities();
    }

    // Created in the constructor and released in the destructor after every gump is closed.
    std::unique_ptr<SpellWindowServices> spellServices;
};

TEST_F(SpellIcons, OnlyADoubleClickCastsTheSpell)
{
    IconGump* icon = openIconGump(GumpKind::SpellIcon, 42, 100, 100);
    ASSERT_NE(icon, nullptr);
    // The width is rounded up to the next multiple of 8: 44 becomes 48.
    EXPECT_EQ(icon->width(), 48) << "44 pixels widened to a multiple of 8";
    EXPECT_FALSE(icon->isClosableByCloseAll());
    // A single click and then a press held for 800 ms; neither of them may send anything.
    clicks(110, 110, 1);
    clicks(110, 110, 1, 800);
    EXPECT_TRUE(takePackets().empty()) << "a click or a hold does nothing";
    clicks(110, 110, 2);
    std::vector<Bytes> sent = takePackets();
    ASSERT_EQ(sent.size(), 1u);
    // The length field 00 07 equals the packet's seven bytes, and the spell number 42 travels as
    // the ASCII digits 34 32 followed by a terminating 00.
    EXPECT_EQ(hexOf(sent[0]), "12 00 07 56 34 32 00");
    EXPECT_EQ(lastSpell(), 42);
    // After the double click, no gump keeps the mouse capture.
    EXPECT_EQ(capture(), nullptr);
    // A right click closes it.
    pointAt(110, 110);
    // A right press and release over the icon, with no wait in between.
    pressRight(110, 110);
    releaseRight(110, 110);
    EXPECT_EQ(openIcons(GumpKind::SpellIcon), 0u);
}

TEST_F(SpellIcons, TheSkillIconUsesItsSkillAndTheAbilityIconItsAbility)
{
    IconGump* skill = openIconGump(GumpKind::SkillIcon, 3, 100, 100);
    ASSERT_NE(skill, nullptr);
    clicks(104, 104, 2);
    std::vector<Bytes> sent = takePackets();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(hexOf(sent[0]), "12 00 08 24 33 20 30 00");

    // Ability icons are opened by slot (kPrimary or kSecondary), not by ability number; the weapon
    // in hand decides which ability fills the slot.
    IconGump* ability = openIconGump(GumpKind::AbilityIcon, AbilityIconGump::kSecondary, 300, 100);
    ASSERT_NE(ability, nullptr);
    // The width is rounded up as for the spell icon: 37 becomes 40.
    EXPECT_EQ(ability->width(), 40) << "37 pixels widened to a multiple of 8";
    // Two double clicks on the same icon: the first switches the ability on and the second
    // switches it off.
    clicks(304, 104, 2);
    clicks(304, 104, 2);
    sent = takePackets();
    ASSERT_EQ(sent.size(), 2u);
    // The serial is written as four bytes, most significant first, to match its place in the 0xD7
    // packet.
    const std::string playerSerial = hexOf(Bytes { uint8_t(player()->serial >> 24), uint8_t(player()->serial >> 16),
        uint8_t(player()->serial >> 8), uint8_t(player()->serial) });
    // Bare hands: the secondary ability is Paralyzing Blow (11); the second
    // double click switches it off again.
    EXPECT_EQ(hexOf(sent[0]), "D7 00 0F " + playerSerial + " 00 19 00 00 00 00 0B 0A");
    // Same packet as before, except that the byte that carried 0B (ability 11) is now 00.
    EXPECT_EQ(hexOf(sent[1]), "D7 00 0F " + playerSerial + " 00 19 00 00 00 00 00 0A");
    EXPECT_EQ(activeWeaponAbility(), 0);
    // Out-of-range numbers make no icon.
    EXPECT_EQ(openIconGump(GumpKind::AbilityIcon, 3, 0, 0), nullptr);
    EXPECT_EQ(openIconGump(GumpKind::SpellIcon, 65, 0, 0), nullptr);
    EXPECT_EQ(openIconGump(GumpKind::SkillIcon, SkillNameTable::kMaxSkills, 0, 0), nullptr);
}

// The skill icon's name is given in a 5-5-5 colour, the marked spell and
// ability in a hue; on a 5-6-5 screen (the form the Use565 setting switches
// text and art to) the icons show every pixel in that form.
TEST_F(SpellIcons, IconsShowInTheScreensPixelForm)
{
    // Indexed by the bool is565: shown[0] is the 5-5-5 picture and shown[1] the 5-6-5 picture.
    std::vector<uint16_t> shown[2];
    fillWorld();
    composeAll();
    // Picture of the world with no icons, used as the baseline against which the icon pixels are
    // judged.
    const std::vector<uint16_t> empty = screenPicture();
    // Sent once before both passes, so spell 42 is marked and drawn with its hue in each pixel
    // form.
    dispatch(ServerPacket(0xBF).u16(0x25).u16(42).u8(1).bytes());
    for (bool is565 : { false, true }) {
        // The pixel form lasts only for this pass of the loop.
        windows_test::ScopedPixelForm form(is565);
        ASSERT_NE(openIconGump(GumpKind::SkillIcon, 3, 100, 100), nullptr);
        ASSERT_NE(openIconGump(GumpKind::SpellIcon, 42, 300, 100), nullptr);
        ASSERT_NE(openIconGump(GumpKind::AbilityIcon, AbilityIconGump::kPrimary, 400, 100), nullptr);
        composeAll();
        shown[is565] = screenPicture();
        // The icons are closed and the world refilled, so the second pass starts from the same
        // screen as the baseline.
        while (CGump* gump = gumpListHead())
            closeGump(gump);
        fillWorld();
    }
    EXPECT_EQ(windows_test::pixelsOffThe565Form(empty, shown[0], shown[1]), 0);
}

TEST_F(SpellIcons, IconsOutliveCloseAllAndTheDesktopFileKeepsThem)
{
    ASSERT_NE(openIconGump(GumpKind::SpellIcon, 5, 120, 130), nullptr);
    ASSERT_NE(openIconGump(GumpKind::SkillIcon, 3, 200, 40), nullptr);
    ASSERT_NE(openIconGump(GumpKind::AbilityIcon, AbilityIconGump::kPrimary, 300, 50), nullptr);
    // All three icons survive, because an icon is not closable by close-all.
    gumpCloseAllClosable();
    EXPECT_EQ(openIcons(GumpKind::SpellIcon) + openIcons(GumpKind::SkillIcon) + openIcons(GumpKind::AbilityIcon), 3u);
    // The layout is saved while the three icons are still open, so it holds their kinds, numbers
    // and positions.
    const std::vector<uint8_t> layout = desktopLayoutBytes();
    while (CGump* gump = gumpListHead())
        closeGump(gump);
    // The desktop is emptied before the saved bytes are read back, so any icon found afterwards
    // came from the layout.
    desktopReset();
    ASSERT_TRUE(desktopRead(layout));
    IconGump* spell = findIconGump(GumpKind::SpellIcon, 5);
    IconGump* skill = findIconGump(GumpKind::SkillIcon, 3);
    IconGump* ability = findIconGump(GumpKind::AbilityIcon, AbilityIconGump::kPrimary);
    ASSERT_TRUE(spell && skill && ability);
    EXPECT_EQ(spell->x(), 120);
    EXPECT_EQ(spell->y(), 130);
    EXPECT_EQ(skill->x(), 200);
    EXPECT_EQ(ability->y(), 50);
}

TEST_F(SpellIcons, ASpellDraggedOffItsPageBecomesOneIconAndTheIndexDragsNone)
{
    // Character-list flag bit 5 is set before the book's content packet is handled; the two-icon
    // test below does the same.
    storeCharacterListFlags(1u << 5);
    // 0xBF subcommand 0x1B, carrying the book's serial, its graphic and eight content bytes: 0x05
    // followed by seven zeros.
    dispatch(ServerPacket(0xBF).u16(0x1B).u16(1).u32(kIconBook).u16(fixture::kSampleMageBookGraphic).u16(1)
            .u8(0x05).fill(7, 0).bytes());
    // After this 0x24 packet naming the book, a spellbook gump exists for it.
    dispatch(ServerPacket(0x24, ServerPacket::Length::Fixed).u32(kIconBook).u16(0xFFFF).bytes());
    SpellbookGump* book = SpellbookGump::findFor(kIconBook);
    ASSERT_NE(book, nullptr);
    book->moveTo(50, 50, true, nullptr, false);
    // The pointer moves 8 pixels past the press point before going to the target, so the press
    // turns into a drag rather than a click.
    auto drag = [this](int32_t fromX, int32_t fromY, int32_t toX, int32_t toY) {
        pointAt(fromX, fromY);
        pressLeft(fromX, fromY);
        pointAt(fromX + 8, fromY + 8);
        pointAt(toX, toY);
        releaseLeft(toX, toY);
        advance(600);
        pointAt(toX, toY);
    };
    // From the index only the book moves.
    drag(50 + 60, 50 + SpellbookGump::kIndexFirstRow + 1, 50 + 70, 50 + SpellbookGump::kIndexFirstRow + 11);
    EXPECT_EQ(openIcons(GumpKind::SpellIcon), 0u);
    EXPECT_EQ(book->x(), 60);
    // The book is put back at (50, 50) and turned to page 9 for the page drag.
    book->moveTo(50, 50, true, nullptr, false);
    book->turnTo(9);
    // The right page's icon (spell 3) comes out with its centre at the pointer.
    drag(50 + 230, 50 + 50, 500, 400);
    ASSERT_EQ(openIcons(GumpKind::SpellIcon), 1u);
    IconGump* icon = findIconGump(GumpKind::SpellIcon, 3);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->x() + icon->width() / 2, 500);
    EXPECT_EQ(icon->y() + icon->height() / 2, 400);
    // A drag from a spell page moves only the icon; the book stays where it is.
    EXPECT_EQ(book->x(), 50);
    // The same spell again raises the icon there is.
    drag(50 + 230, 50 + 50, 300, 300);
    EXPECT_EQ(openIcons(GumpKind::SpellIcon), 1u);
    EXPECT_EQ(findIconGump(GumpKind::SpellIcon, 3), icon);
    EXPECT_EQ(icon->x() + icon->width() / 2, 300);
    EXPECT_EQ(capture(), nullptr);
}

// Two icons of one spell open (the desktop file may restore both): a drag
// from the book raises the one lowest on the desktop and carries it on.
TEST_F(SpellIcons, ADragOfASpellWithTwoIconsOpenTakesTheLowest)
{
    storeCharacterListFlags(1u << 5);
    dispatch(ServerPacket(0xBF).u16(0x1B).u16(1).u32(kIconBook).u16(fixture::kSampleMageBookGraphic).u16(1)
            .u8(0x05).fill(7, 0).bytes());
    dispatch(ServerPacket(0x24, ServerPacket::Length::Fixed).u32(kIconBook).u16(0xFFFF).bytes());
    SpellbookGump* book = SpellbookGump::findFor(kIconBook);
    ASSERT_NE(book, nullptr);
    // The icon opened first sits lower on the desktop; the second one is opened above it.
    IconGump* lower = openIconGump(GumpKind::SpellIcon, 3, 400, 300);
    IconGump* upper = openIconGump(GumpKind::SpellIcon, 3, 500, 300);
    ASSERT_TRUE(lower && upper);
    // The book is raised above both icons so that the press lands on it.
    book->bringToFront(false);
    book->moveTo(50, 50, true, nullptr, false);
    book->turnTo(9);
    // The same drag as before but without the trailing 600 ms wait; the release alone decides the
    // result.
    pointAt(50 + 230, 50 + 50);
    pressLeft(50 + 230, 50 + 50);
    pointAt(50 + 238, 50 + 58);
    pointAt(300, 200);
    releaseLeft(300, 200);
    EXPECT_EQ(openIcons(GumpKind::SpellIcon), 2u);
    EXPECT_EQ(lower->x() + lower->width() / 2, 300);
    EXPECT_EQ(lower->y() + lower->height() / 2, 200);
    // The carried icon is now at the head of the gump list, and the other icon is not moved.
    EXPECT_EQ(gumpListHead(), lower);
    EXPECT_EQ(upper->x(), 500);
}

// Each pair the weapons table lists is the pair of its graphic; the example
// weapons listed under an ability have it as primary or secondary.
TEST(WeaponAbilities, ThePairsAndTheExampleWeaponsAgree)
{
    // Graphic 0, bare hands, has the pair 5 and 11.
    EXPECT_EQ(primaryAbility(0), 5);
    EXPECT_EQ(secondaryAbility(0), 11);
    EXPECT_EQ(primaryAbility(7026), 5) << "a shield grants the bare hands' pair";
    EXPECT_EQ(primaryAbility(3568), 13);
    EXPECT_EQ(secondaryAbility(3569), 11);
    EXPECT_EQ(secondaryAbility(11557), 29);
    std::set<int32_t> graphics;
    for (const WeaponAbilityPair& pair : weaponAbilityPairs())
        EXPECT_TRUE(graphics.insert(pair.graphic).second) << pair.graphic << " listed twice";
    // Each graphic may appear in only one pair, and the table lists 156 graphics in all.
    EXPECT_EQ(graphics.size(), 156u);
    // Every ability from 1 to kWeaponAbilityCount must list at least one example weapon, and each
    // listed weapon must have that ability in its pair.
    for (int32_t ability = 1; ability <= kWeaponAbilityCount; ++ability) {
        ASSERT_FALSE(weaponsWithAbility(ability).empty()) << ability;
        for (uint16_t graphic : weaponsWithAbility(ability))
            EXPECT_TRUE(primaryAbility(graphic) == ability || secondaryAbility(graphic) == ability)
                << "weapon " << graphic << " under ability " << ability;
    }
    EXPECT_EQ(weaponsWithAbility(4).size(), 13u);
    // 30 is past the last ability, so it lists no weapons.
    EXPECT_TRUE(weaponsWithAbility(30).empty());
    EXPECT_EQ(abilityName(29), "Force of Nature");
    EXPECT_EQ(abilityName(0), "Invalid");
    // For ability 30, and for ability 0 at the icon-art call below, the expected value is the one
    // ability 1 has (1028837 + 1 and 20991 + 1).
    EXPECT_EQ(abilityNameCliloc(30), 1028838);
    EXPECT_EQ(abilityIconArt(0), 20992);
    EXPECT_EQ(abilityIconArt(29), 21020);
    EXPECT_EQ(abilityDescriptionCliloc(2), 1061694);
}

// The three weapon ability tables row by row, against the values the
// tables give: each ability's name, its text ids and icon; each weapon
// graphic's pair (every graphic of no row, bare hands among them, has 5 and
// 11); each ability's example weapons, in their order.
struct WeaponNameRow {
    // Ability number with the name abilityName must return for it.
    int32_t ability;
    const char* name;
};
// Graphics that share one primary and secondary ability.
struct WeaponPairRow {
    std::vector<int32_t> graphics;
    int32_t primary;
    int32_t secondary;
};
// An ability's example weapons, in the order weaponsWithAbility must return them.
struct WeaponExampleRow {
    int32_t ability;
    std::vector<uint16_t> weapons;
};

// Abilities 1 to 29, one row each, in ascending order.
const WeaponNameRow kWeaponNameRows[] = {
    { 1, "Armor Ignore" },
    { 2, "Bleed Attack" },
    { 3, "Concussion Blow" },
    { 4, "Crushing Blow" },
    { 5, "Disarm" },
    { 6, "Dismount" },
    { 7, "Double Strike" },
    { 8, "Infecting" },
    { 9, "Mortal Strike" },
    { 10, "Moving Shot" },
    { 11, "Paralyzing Blow" },
    { 12, "Shadow Strike" },
    { 13, "Whirlwind Attack" },
    { 14, "Riding Swipe" },
    { 15, "Frenzied Whirlwind" },
    { 16, "Block" },
    { 17, "Defense Mastery" },
    { 18, "Nerve Strike" },
    { 19, "Talon Strike" },
    { 20, "Feint" },
    { 21, "Dual Wield" },
    { 22, "Double Shot" },
    { 23, "Armor Pierce" },
    { 24, "Bladeweave" },
    { 25, "Force Arrow" },
    { 26, "Lightning Arrow" },
    { 27, "Psychic Attack" },
    { 28, "Serpent Arrow" },
    { 29, "Force of Nature" },
};

// Every graphic that is listed here has the pair of its row; every graphic that is not listed must
// have 5 and 11.
const WeaponPairRow kWeaponPairRows[] = {
    { { 5039, 5040 }, 1, 2 },
    { { 3936, 3937, 5047, 5048 }, 1, 3 },
    { { 3907, 3908 }, 1, 5 },
    { { 9917, 9927 }, 1, 6 },
    { { 5120, 5121 }, 1, 8 },
    { { 5180, 5181 }, 1, 9 },
    { { 9922, 9932 }, 1, 10 },
    { { 3938, 3939 }, 1, 11 },
    { { 3911, 3912 }, 2, 3 },
    { { 5124, 5125 }, 2, 5 },
    { { 3719, 3720 }, 2, 6 },
    { { 3778, 3779 }, 2, 8 },
    { { 3909, 3910 }, 2, 9 },
    { { 9914, 9924 }, 2, 11 },
    { { 5184, 5185 }, 2, 12 },
    { { 11556, 11568 }, 3, 4 },
    { { 3932, 3933 }, 3, 5 },
    { { 3919, 3920 }, 3, 9 },
    { { 5112, 5113 }, 3, 11 },
    { { 3934, 3935 }, 4, 1 },
    { { 5126, 5127 }, 4, 2 },
    { { 5178, 5179 }, 4, 3 },
    { { 3713, 3714 }, 4, 5 },
    { { 3913, 3914 }, 4, 6 },
    { { 9916, 9926 }, 4, 9 },
    { { 5049, 5050 }, 4, 11 },
    { { 4020, 4021, 5091, 5092 }, 4, 12 },
    { { 10146, 10221 }, 4, 14 },
    { { 11560, 11572 }, 5, 4 },
    { { 11555, 11558, 11567, 11570 }, 5, 24 },
    { { 9920, 9930 }, 6, 3 },
    { { 3570, 3571, 3572, 3573 }, 6, 5 },
    { { 5118, 5119 }, 7, 1 },
    { { 3721, 3722 }, 7, 3 },
    { { 3717, 3718 }, 7, 5 },
    { { 9919, 9929 }, 7, 8 },
    { { 9921, 9931 }, 7, 9 },
    { { 9923, 9933 }, 7, 10 },
    { { 5045, 5046 }, 7, 11 },
    { { 5186, 5187 }, 7, 12 },
    { { 3915, 3916 }, 7, 13 },
    { { 5110, 5111 }, 8, 5 },
    { { 3921, 3922, 11553, 11565 }, 8, 12 },
    { { 5116, 5117 }, 10, 6 },
    { { 3917, 3918 }, 11, 6 },
    { { 9918, 9928 }, 11, 8 },
    { { 5041, 5042, 9915, 9925 }, 11, 9 },
    { { 3780, 3781 }, 12, 5 },
    { { 5043, 5044 }, 12, 6 },
    { { 5122, 5123 }, 12, 9 },
    { { 5114, 5115 }, 13, 2 },
    { { 5182, 5183 }, 13, 3 },
    { { 5176, 5177 }, 13, 4 },
    { { 3568, 3569 }, 13, 11 },
    { { 10157, 10232 }, 13, 17 },
    { { 11559, 11571 }, 13, 24 },
    { { 10150, 10225 }, 15, 4 },
    { { 10148, 10223 }, 15, 7 },
    { { 10158, 10233 }, 16, 20 },
    { { 10159, 10234 }, 16, 23 },
    { { 11557, 11569 }, 16, 29 },
    { { 10151, 10226 }, 17, 15 },
    { { 11561, 11573 }, 17, 24 },
    { { 11554, 11566 }, 20, 1 },
    { { 10153, 10228 }, 20, 7 },
    { { 10147, 10222 }, 20, 16 },
    { { 10152, 10227 }, 20, 18 },
    { { 10155, 10230 }, 21, 19 },
    { { 10149, 10224 }, 23, 22 },
    { { 11550, 11562 }, 25, 28 },
    { { 11551, 11563 }, 26, 27 },
    { { 11552, 11564 }, 27, 2 },
};

// Graphic 0 appears under abilities 5 and 11, the pair that bare hands have.
const WeaponExampleRow kWeaponExampleRows[] = {
    { 1, { 3908, 5048, 3935, 5119, 9927, 5181, 5040, 5121, 3939, 9932, 11554 } },
    { 2, { 3779, 5115, 3912, 3910, 5185, 9924, 5127, 5040, 3720, 5125, 11552 } },
    { 3, { 5048, 3912, 5183, 5179, 3933, 5113, 3722, 9930, 3920, 11556 } },
    { 4, { 5050, 3914, 3935, 3714, 5092, 5179, 5127, 5177, 9926, 4021, 10146, 11556, 11560 } },
    { 5, { 5111, 3718, 3781, 3908, 3573, 3714, 3933, 5125, 0, 11558, 11560 } },
    { 6, { 3918, 3914, 9927, 3573, 5044, 3720, 9930, 5117 } },
    { 7, { 3718, 5187, 3916, 5046, 5119, 9931, 3722, 9929, 9933, 10148, 10153 } },
    { 8, { 5111, 3779, 3922, 9928, 5121, 9929, 11553 } },
    { 9, { 3910, 9925, 9931, 5181, 9926, 5123, 3920, 5042 } },
    { 10, { 5117, 9932, 9933 } },
    { 11, { 5050, 3918, 5046, 9924, 9925, 5113, 3569, 9928, 3939, 5042, 0 } },
    { 12, { 3781, 5187, 5185, 5092, 5044, 3922, 5123, 4021, 11553 } },
    { 13, { 5115, 5183, 3916, 5177, 3569, 10157, 11559 } },
    { 14, { 10146 } },
    { 15, { 10148, 10150, 10151 } },
    { 16, { 10147, 10158, 10159, 11557 } },
    { 17, { 10151, 10157, 11561 } },
    { 18, { 10152 } },
    { 19, { 10155 } },
    { 20, { 10152, 10153, 10158, 11554 } },
    { 21, { 10155 } },
    { 22, { 10149 } },
    { 23, { 10149, 10159 } },
    { 24, { 11555, 11558, 11559, 11561 } },
    { 25, { 11550 } },
    { 26, { 11551 } },
    { 27, { 11551, 11552 } },
    { 28, { 11550 } },
    { 29, { 11557 } },
};

TEST(WeaponAbilityTables, EveryAbilityHasItsNameTextsAndIcon)
{
    for (const WeaponNameRow& row : kWeaponNameRows) {
        SCOPED_TRACE(row.ability);
        EXPECT_EQ(abilityName(row.ability), row.name);
        // The text ids and the icon art are fixed offsets from the ability number. For example,
        // ability 11 has the name id 1028837 + 11 = 1028848, which is the tooltip the ability row
        // of the icon-class table expects.
        EXPECT_EQ(abilityNameCliloc(row.ability), 1028837 + row.ability);
        EXPECT_EQ(abilityDescriptionCliloc(row.ability), 1061692 + row.ability);
        EXPECT_EQ(abilityIconArt(row.ability), 20991 + row.ability);
    }
}

TEST(WeaponAbilityTables, EveryWeaponGraphicHasThePairOfItsRow)
{
    // Filled with the bare-hands pair, so that after the rows overwrite their graphics it holds
    // the expected pair of every 16-bit graphic.
    std::vector<std::pair<int32_t, int32_t>> expected(0x10000, { 5, 11 });
    for (const WeaponPairRow& row : kWeaponPairRows)
        for (int32_t graphic : row.graphics)
            expected[size_t(graphic)] = { row.primary, row.secondary };
    // Every graphic from 0 to 0xFFFF is checked. ASSERT stops the test at the first mismatch
    // instead of reporting up to 65536 failures.
    for (int32_t graphic = 0; graphic < 0x10000; ++graphic) {
        ASSERT_EQ(primaryAbility(graphic), expected[size_t(graphic)].first) << graphic;
        ASSERT_EQ(secondaryAbility(graphic), expected[size_t(graphic)].second) << graphic;
    }
}

TEST(WeaponAbilityTables, EveryAbilityListsItsExampleWeaponsInOrder)
{
    for (const WeaponExampleRow& row : kWeaponExampleRows) {
        // The span is copied into a vector so it can be compared with the row, order included.
        const std::span<const uint16_t> shown = weaponsWithAbility(row.ability);
        EXPECT_EQ(std::vector<uint16_t>(shown.begin(), shown.end()), row.weapons) << row.ability;
    }
}

TEST_F(SpellIcons, TheAbilityIconFollowsTheWeaponAndTheServersReset)
{
    // The cast is made because the kind asked for is AbilityIcon, and ability() exists only on
    // AbilityIconGump.
    auto* icon = static_cast<AbilityIconGump*>(openIconGump(GumpKind::AbilityIcon, AbilityIconGump::kPrimary, 100, 100));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->ability(), 5);
    // Graphic 3568 belongs to the row {3568, 3569} with the pair 13 and 11, so the primary icon
    // changes from 5 to 13.
    wield(3568);
    EXPECT_EQ(currentWeaponGraphic(), 3568);
    EXPECT_EQ(icon->ability(), 13);
    EXPECT_EQ(icon->tooltipId(), abilityNameCliloc(13));
    activateWeaponAbility(13);
    EXPECT_EQ(activeWeaponAbility(), 13);
    // The server switches it off (0xBF 0x21).
    dispatch(ServerPacket(0xBF).u16(0x21).bytes());
    EXPECT_EQ(activeWeaponAbility(), 0);
    // Removes the weapon and equips nothing, so the icon goes back to the bare-hands primary, 5.
    wield(0);
    EXPECT_EQ(currentWeaponGraphic(), 0);
    EXPECT_EQ(icon->ability(), 5);
    activateWeaponAbility(0);
    activateWeaponAbility(30);
    // No packets were taken earlier in this test, so the single packet is the one sent by
    // activateWeaponAbility(13); calls with 0 and with 30 add none.
    ASSERT_EQ(takePackets().size(), 1u) << "numbers outside 1..29 send nothing";
}

} // namespace

namespace {

// The icon classes' table row by row: each icon opened as the desktop opens
// it, its type string, its tooltip, and what its double click sends.
struct IconClassRow {
    // Shown as the case name by PrintTo and by the test-name generator.
    const char* name;
    GumpKind kind;
    // A spell or skill number, or an ability slot, depending on kind.
    int32_t iconId;
    // The string that typeName() must return.
    const char* typeName;
    // The id that tooltipId() must report after hovering.
    int32_t tooltip;
    std::string sent; // with PLAYER standing for the player's serial
    // The value lastSpell() must hold after the double click; only the spell row changes it.
    int32_t lastSpell;
};

// Makes gtest print a row by its name rather than by its raw bytes.
void PrintTo(const IconClassRow& row, std::ostream* out) { *out << row.name; }

class IconClasses : public SpellIcons, public testing::WithParamInterface<IconClassRow> { };

TEST_P(IconClasses, EachClassHasItsRowsTypeTooltipAndAction)
{
    const IconClassRow& row = GetParam();
    // lastSpell() is cleared so that the final check sees only what this double click set.
    setLastSpell(0);
    IconGump* icon = openIconGump(row.kind, row.iconId, 100, 100);
    ASSERT_NE(icon, nullptr);
    EXPECT_STREQ(icon->typeName(), row.typeName);
    // The pointer rests on the icon for 600 ms and is moved once more, so the icon's tooltip id
    // can be read.
    pointAt(104, 104);
    advance(600);
    pointAt(104, 104);
    EXPECT_EQ(icon->tooltipId(), row.tooltip);
    // Packets sent so far are thrown away, so that exactly one packet is counted for the double
    // click.
    takePackets();
    clicks(104, 104, 2);
    const std::vector<Bytes> sent = takePackets();
    ASSERT_EQ(sent.size(), 1u);
    std::string expected = row.sent;
    // PLAYER is replaced by the serial's four bytes in hex, most significant first, just as the
    // ability test above builds them.
    if (const size_t at = expected.find("PLAYER"); at != std::string::npos) {
        const uint32_t serial = player()->serial;
        expected.replace(at, 6,
            hexOf(Bytes { uint8_t(serial >> 24), uint8_t(serial >> 16), uint8_t(serial >> 8), uint8_t(serial) }));
    }
    EXPECT_EQ(hexOf(sent[0]), expected);
    EXPECT_EQ(lastSpell(), row.lastSpell);
}

// Spell 42 of the first book's kind takes its name from 3002010 + 42; the
// bare hands' secondary ability is Paralyzing Blow (11), named 1028837 + 11.
INSTANTIATE_TEST_SUITE_P(Classes, IconClasses,
    testing::Values(IconClassRow { "Spell", GumpKind::SpellIcon, 42, "spellicon gump", 3002052, "12 00 07 56 34 32 00", 42 },
        IconClassRow { "Skill", GumpKind::SkillIcon, 3, "skillicon gump", kNoTooltip, "12 00 08 24 33 20 30 00", 0 },
        IconClassRow { "Ability", GumpKind::AbilityIcon, AbilityIconGump::kSecondary, "abilityicon gump", 1028848,
            "D7 00 0F PLAYER 00 19 00 00 00 00 0B 0A", 0 }),
    [](const testing::TestParamInfo<IconClassRow>& row) { return std::string(row.param.name); });

} // namespace
