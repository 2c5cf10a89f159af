// Every desktop record that keeps a window's page: the page the window
// shows when the file is written is the one it shows again after the file is
// read and the window opens once more. The record types are found from the
// record codec itself (a type whose page survives encoding keeps one), so a
// new type with a page needs a row here to pass.

#include "windows/windows_test_support.h"

#include "data/server_features.h"
#include "fixtures/server_packet.h"
#include "gump/desktop_file.h"
#include "gump/desktop_records.h"
#include "gump/gump_manager.h"
#include "net/game_connection.h"
#include "net/packet_dispatcher.h"
#include "protocol/protocol_handlers.h"
#include "windows/ability_book_gump.h"
#include "windows/spell_table.h"
#include "windows/spell_window_services.h"
#include "windows/spellbook_gump.h"
#include "windows/weapon_abilities.h"

#include <gtest/gtest.h>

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

// The record types whose page the codec keeps.
std::vector<uint8_t> recordTypesWithAPage()
{
    std::vector<uint8_t> types;
    for (uint8_t type = 0; type <= DesktopRecordType::kLast; ++type) {
        if (desktopRecordSize(type) < 0)
            continue;
        DesktopEntry entry;
        entry.type = type;
        entry.page = 7;
        DesktopEntry read;
        if (decodeDesktopRecord(encodeDesktopRecord(entry), read) && read.page == entry.page)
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

INSTANTIATE_TEST_SUITE_P(RecordTypes, DesktopPages, testing::ValuesIn(recordTypesWithAPage()),
    [](const testing::TestParamInfo<uint8_t>& type) { return "Type" + std::to_string(int(type.param)); });

} // namespace
} // namespace desktop_pages
