// Every desktop record that keeps a window's page, size or minimised state:
// the window shows after the file is read and the window opens once more what
// it showed when the file was written. The record types are found from the
// record codec itself (a type whose field survives encoding keeps one), so a
// new type with such a field needs a row here to pass.

#include "windows/windows_test_support.h"

#include "data/server_features.h"
#include "fixtures/server_packet.h"
#include "gump/desktop_file.h"
#include "gump/desktop_records.h"
#include "gump/gump_manager.h"
#include "net/game_connection.h"
#include "net/packet_dispatcher.h"
#include "protocol/protocol_handlers.h"
#include "data/skill_names.h"
#include "data/skill_values.h"
#include "gump/button.h"
#include "windows/ability_book_gump.h"
#include "windows/fighting_style_gump.h"
#include "windows/journal_gump.h"
#include "windows/paperdoll_gump.h"
#include "windows/own_character_actions.h"
#include "windows/skill_gump.h"
#include "windows/skill_window_services.h"
#include "windows/text_window_services.h"
#include "windows/spell_table.h"
#include "windows/spell_window_services.h"
#include "windows/spellbook_gump.h"
#include "windows/weapon_abilities.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace desktop_pages {
namespace {

using fixture::ServerPacket;

constexpr uint32_t kBook = 0x40000A01;
constexpr uint16_t kBookGraphic = 3643;
constexpr uint32_t kBackpack = 0x40000100;
// Clicks on the next corner before the file is written.
constexpr int32_t kTurns = 5;

// The record types whose `field` the codec keeps (a value of 7 survives
// encoding and decoding).
template <typename Field>
std::vector<uint8_t> recordTypesKeeping(Field DesktopEntry::*field)
{
    std::vector<uint8_t> types;
    for (uint8_t type = 0; type <= DesktopRecordType::kLast; ++type) {
        if (desktopRecordSize(type) < 0)
            continue;
        DesktopEntry entry;
        entry.type = type;
        entry.*field = 7;
        DesktopEntry read;
        if (decodeDesktopRecord(encodeDesktopRecord(entry), read) && read.*field == entry.*field)
            types.push_back(type);
    }
    return types;
}

void dispatch(const windows_test::Bytes& bytes) { dispatchGamePacket(*currentGameConnection(), bytes.data()); }

CGump* openBook()
{
    dispatch(ServerPacket(0x24, ServerPacket::Length::Fixed).u32(kBook).u16(0xFFFF).bytes());
    return SpellbookGump::findFor(kBook);
}

class DesktopPages : public windows_test::WindowDesktop, public testing::WithParamInterface<uint8_t> {
protected:
    DesktopPages()
    {
        initSpellTables();
        setLastSpell(0);
        clearPacketHandlers();
        registerProtocolHandlers();
        registerPaperdollHandlers();
        spellServices = std::make_unique<SpellWindowServices>();
        playerBackpack();
        addToContainer(kBook, kBookGraphic, 30, 30, kBackpack);
        storeCharacterListFlags(1u << 5);
        // Sixteen spells: two circles, a spread each past the index.
        ServerPacket content(0xBF);
        content.u16(0x1B).u16(1).u32(kBook).u16(kBookGraphic).u16(1);
        for (uint8_t byte : { 0xFF, 0xFF, 0, 0, 0, 0, 0, 0 })
            content.u8(byte);
        dispatch(content.bytes());
        // The file keeps the containers inside the player depth by depth,
        // the backpack's window before the book's.
        dispatch(ServerPacket(0x24, ServerPacket::Length::Fixed).u32(kBackpack).u16(0x3C).bytes());
    }
    ~DesktopPages() override
    {
        while (CGump* gump = gumpListHead())
            closeGump(gump);
        desktopReset();
        spellServices.reset();
        clearPacketHandlers();
        storeCharacterListFlags(0);
        resetWeaponAbilities();
    }
    std::unique_ptr<SpellWindowServices> spellServices;
};

// How a window with a page is opened as the program opens it, opened again
// after the file is read, and asked for the page it shows.
struct PageWindow {
    uint8_t type;
    std::function<CGump*()> open;
    std::function<CGump*()> reopen;
    std::function<int32_t(CGump&)> shown;
};

const std::vector<PageWindow>& pageWindows()
{
    static const std::vector<PageWindow> rows {
        // The server opens the book again after the next entry.
        { DesktopRecordType::kSpellbook, openBook, openBook,
            [](CGump& gump) { return static_cast<SpellbookGump&>(gump).spread(); } },
        // The file opens the ability book itself.
        { DesktopRecordType::kAbilityBook, [] { return static_cast<CGump*>(AbilityBookGump::open()); },
            [] { return static_cast<CGump*>(AbilityBookGump::current()); },
            [](CGump& gump) { return static_cast<AbilityBookGump&>(gump).spread(); } },
    };
    return rows;
}

TEST_P(DesktopPages, ComeBackAsTheWindowShowedThem)
{
    const PageWindow* row = nullptr;
    for (const PageWindow& candidate : pageWindows())
        row = candidate.type == GetParam() ? &candidate : row;
    ASSERT_NE(row, nullptr) << "no way here to open the window of record type " << int(GetParam());
    CGump* window = row->open();
    ASSERT_NE(window, nullptr);
    window->moveTo(40, 30, true, nullptr, false);
    for (int32_t turn = 0; turn < kTurns; ++turn)
        settledClick(*window, 321 + 8, 8 + 8);
    const int32_t page = row->shown(*window);
    ASSERT_GT(page, 1) << "the next corner turned no page";
    // Drawn as the screen draws it, then written as leaving the world does.
    composeAll();
    const std::vector<uint8_t> file = desktopLayoutBytes();
    closeGump(window);
    gumpManagerUpdate();
    desktopReset();
    ASSERT_TRUE(desktopRead(file));
    window = row->reopen();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(row->shown(*window), page);
    // And it is drawn: the next turn goes on from there.
    settledClick(*window, 321 + 8, 8 + 8);
    EXPECT_EQ(row->shown(*window), page + 2);
}

INSTANTIATE_TEST_SUITE_P(RecordTypes, DesktopPages, testing::ValuesIn(recordTypesKeeping(&DesktopEntry::page)),
    [](const testing::TestParamInfo<uint8_t>& type) { return "Type" + std::to_string(int(type.param)); });

CGump* newestOf(GumpKind kind)
{
    for (CGump* gump = gumpListTail(); gump; gump = gump->previous()) {
        if (gump->is(kind))
            return gump;
    }
    return nullptr;
}

// The server's full skill list, which opens the skill window the player (or
// the file) asked for.
CGump* skillListArrives()
{
    ServerPacket list(0x3A);
    list.u8(2);
    for (uint16_t number = 1; number <= 55; ++number)
        list.u16(number).u16(uint16_t(number * 10)).u16(uint16_t(number * 9)).u8(0).u16(1000);
    list.u16(0);
    dispatch(list.bytes());
    return playerSkillGump();
}

// The server's paperdoll of the player (0x88), as the file's request and the
// player's own double click have it sent.
CGump* paperdollArrives()
{
    ServerPacket packet(0x88, ServerPacket::Length::Fixed);
    packet.u32(player()->serial);
    for (int32_t i = 0; i < 60; ++i)
        packet.u8(0);
    packet.u8(0);
    dispatch(packet.bytes());
    return newestOf(GumpKind::Paperdoll);
}

CGump* openBackpackWindow()
{
    dispatch(ServerPacket(0x24, ServerPacket::Length::Fixed).u32(kBackpack).u16(0x3C).bytes());
    return newestOf(GumpKind::ContainerGump);
}

// How the window of a record type is opened as the program opens it, and
// found again after the file is read. A type without `open` is one this
// layer cannot open or the program never writes; `why` says which.
struct LaidOutWindow {
    uint8_t type;
    std::function<CGump*()> open;
    std::function<CGump*()> reopen;
    // The art of the grip that resizes it (0: no grip).
    int32_t gripArt = 0;
    const char* why = nullptr;
    // Read from a file, never written.
    bool neverWritten = false;
    // False for a window that parks no minimised face the player brings
    // back.
    bool parksItsFace = true;
};

const std::vector<LaidOutWindow>& laidOutWindows()
{
    static const auto journal = [] {
        own_actions::openJournal();
        return newestOf(GumpKind::TextWindow);
    };
    static const auto skills = [] {
        own_actions::requestSkills();
        return skillListArrives();
    };
    static const auto options = [] {
        own_actions::openOptions();
        return newestOf(GumpKind::OptionsGump);
    };
    static const char* messenger = "restored through the messenger's windows, which this layer cannot open";
    static const std::vector<LaidOutWindow> rows {
        { DesktopRecordType::kPaperdoll, paperdollArrives, paperdollArrives },
        { DesktopRecordType::kStatusBar, nullptr, nullptr, 0,
            "its minimised form is the compact bar, kept where it shows (StatusBars tests)", false, false },
        { DesktopRecordType::kTextWindow, journal, [] { return newestOf(GumpKind::TextWindow); },
            JournalGump::kGripArt },
        { DesktopRecordType::kContainer, openBackpackWindow, openBackpackWindow },
        // The file asks for the skills; the server's list opens the window.
        { DesktopRecordType::kSkillWindow, skills, skillListArrives, SkillGump::kGripArt },
        { DesktopRecordType::kSpellbook, openBook, openBook },
        { DesktopRecordType::kOptions, options, [] { return newestOf(GumpKind::OptionsGump); }, 0,
            "the options window has no minimise button", false, false },
        // Only the file opens the style window.
        { DesktopRecordType::kFightingStyle,
            [] { return static_cast<CGump*>(FightingStyleGump::restoreAt(70, 90, false)); },
            [] { return static_cast<CGump*>(FightingStyleGump::current()); } },
        { DesktopRecordType::kChat, nullptr, nullptr, 0, messenger },
        { DesktopRecordType::kOldWindowGeometry, nullptr, nullptr, 0, "the main window's, kept by the application" },
        { DesktopRecordType::kGmChat, nullptr, nullptr, 0, messenger },
        { DesktopRecordType::kWebPage, nullptr, nullptr, 0, messenger },
        { DesktopRecordType::kMessageList, nullptr, nullptr, 0, messenger },
        { DesktopRecordType::kWindowGeometry, nullptr, nullptr, 0, "the main window's, kept by the application" },
        { DesktopRecordType::kSizedContainer, nullptr, nullptr, 0,
            "read, never written: no container here has a size the player changes", true },
        { DesktopRecordType::kAbilityBook, [] { return static_cast<CGump*>(AbilityBookGump::open()); },
            [] { return static_cast<CGump*>(AbilityBookGump::current()); } },
    };
    return rows;
}

class DesktopPlaces : public DesktopPages {
protected:
    DesktopPlaces()
    {
        skillValues().clear();
        setSkillGumpRequested(false);
        loadSkillNames();
    }
    ~DesktopPlaces() override { skillValues().clear(); }

    SkillWindowServices skillServices;
    TextWindowServices textServices;

    static const LaidOutWindow* rowFor(uint8_t type)
    {
        for (const LaidOutWindow& row : laidOutWindows()) {
            if (row.type == type)
                return &row;
        }
        return nullptr;
    }
    // Written as leaving the world writes it, the window closed, and the
    // file read as the next login reads it.
    static void leaveAndComeBack(CGump* window, const std::vector<uint8_t>& file)
    {
        closeGump(window);
        gumpManagerUpdate();
        desktopReset();
        ASSERT_TRUE(desktopRead(file));
    }
    // A record type the program never writes: the layout holds none.
    void expectNotWritten(uint8_t type)
    {
        ASSERT_NE(openBackpackWindow(), nullptr);
        composeAll();
        DesktopFileImage image;
        ASSERT_TRUE(splitDesktopFile(desktopLayoutBytes(), image));
        EXPECT_TRUE(std::none_of(image.records.begin(), image.records.end(),
            [type](const DesktopRecord& record) { return record.type == type; }));
    }
    // The grip pressed through the hit test and the outline pulled down.
    void pullGrip(CGump& window, int32_t gripArt, int32_t down)
    {
        CGump* grip = nullptr;
        for (CGump* child = window.firstChild(); child; child = child->next())
            grip = child->is(GumpKind::Button) && static_cast<Button*>(child)->upArt() == gripArt ? child : grip;
        ASSERT_NE(grip, nullptr) << "no grip";
        int32_t px = 4, py = 4;
        grip->localToScreen(px, py);
        pressLeft(px, py);
        releaseLeft(px, py);
        pointAt(px, py + down);
        releaseLeft(px, py + down);
    }
};

class DesktopSizes : public DesktopPlaces { };
class DesktopMinimised : public DesktopPlaces { };

TEST_P(DesktopSizes, ComeBackAtTheSizeTheWindowShowed)
{
    const LaidOutWindow* row = rowFor(GetParam());
    ASSERT_NE(row, nullptr) << "no way here to open the window of record type " << int(GetParam());
    if (row->neverWritten)
        return expectNotWritten(row->type);
    if (!row->open)
        GTEST_SKIP() << row->why;
    ASSERT_NE(row->gripArt, 0) << "a window with a size and no grip";
    CGump* window = row->open();
    ASSERT_NE(window, nullptr);
    window->moveTo(60, 30, true, nullptr, false);
    const int32_t opened = window->height();
    pullGrip(*window, row->gripArt, 57);
    const int32_t width = window->width();
    const int32_t height = window->height();
    ASSERT_GT(height, opened) << "the grip resized nothing";
    composeAll();
    leaveAndComeBack(window, desktopLayoutBytes());
    window = row->reopen();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->width(), width);
    EXPECT_EQ(window->height(), height);
}

INSTANTIATE_TEST_SUITE_P(RecordTypes, DesktopSizes, testing::ValuesIn(recordTypesKeeping(&DesktopEntry::height)),
    [](const testing::TestParamInfo<uint8_t>& type) { return "Type" + std::to_string(int(type.param)); });

// A window minimised when the file is written comes back minimised, and
// un-minimised it goes where it stood open, not where its face was.
TEST_P(DesktopMinimised, GoBackAfterTheNextLoginWhereTheyStoodOpen)
{
    const LaidOutWindow* row = rowFor(GetParam());
    ASSERT_NE(row, nullptr) << "no way here to open the window of record type " << int(GetParam());
    if (row->neverWritten)
        return expectNotWritten(row->type);
    if (!row->open || !row->parksItsFace)
        GTEST_SKIP() << row->why;
    CGump* window = row->open();
    ASSERT_NE(window, nullptr);
    window->moveTo(150, 110, true, nullptr, false);
    // As its minimise button does.
    window->minimize();
    ASSERT_TRUE(window->isMinimised());
    ASSERT_NE(window->x() * 1000 + window->y(), 150 * 1000 + 110) << "the face stands where the window stood";
    composeAll();
    leaveAndComeBack(window, desktopLayoutBytes());
    window = row->reopen();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->isMinimised());
    // The face double-clicked through the hit test.
    advance(1000);
    int32_t faceX = window->minimisedWidth() / 2, faceY = window->minimisedHeight() / 2;
    window->localToScreen(faceX, faceY);
    for (int32_t i = 0; i < 2; ++i) {
        pressLeft(faceX, faceY);
        releaseLeft(faceX, faceY);
    }
    ASSERT_FALSE(window->isMinimised());
    EXPECT_EQ(window->x(), 150);
    EXPECT_EQ(window->y(), 110);
}

INSTANTIATE_TEST_SUITE_P(RecordTypes, DesktopMinimised,
    testing::ValuesIn(recordTypesKeeping(&DesktopEntry::minimised)),
    [](const testing::TestParamInfo<uint8_t>& type) { return "Type" + std::to_string(int(type.param)); });

} // namespace
} // namespace desktop_pages
