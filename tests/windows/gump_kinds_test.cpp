// What the game windows answer to the gump framework, row by row as its
// table of kinds gives them: the spellbook and the combat ability book are
// books as the written book is; the party window stands in screen
// coordinates, not the game view's; the pictures, the arrow and the game
// area's edges stay through every close-all. Each is made as the program
// makes it, from the server's packets where the server opens it.

#include "windows/windows_test_support.h"

#include "fixtures/facet_writer.h"
#include "fixtures/sample_reading_art.h"
#include "fixtures/sample_spell_art.h"
#include "fixtures/sample_world.h"
#include "gump/gump_factory.h"
#include "gump/gump_manager.h"
#include "net/game_connection.h"
#include "net/packet_dispatcher.h"
#include "protocol/protocol_handlers.h"
#include "support/gump_kind_rows.h"
#include "support/reading_window_packets.h"
#include "support/world_packets.h"
#include "windows/ability_book_gump.h"
#include "windows/book_gump.h"
#include "windows/game_area_edges.h"
#include "windows/party_gump.h"
#include "windows/picture_windows.h"
#include "windows/quest_pointer.h"
#include "windows/radar_gump.h"
#include "windows/reading_window_services.h"
#include "windows/server_window_packets.h"
#include "windows/spell_table.h"
#include "windows/spell_window_services.h"
#include "windows/spellbook_gump.h"
#include "windows/text_window_services.h"

#include <gtest/gtest.h>

// The names are the file's own: the test programs are built in batches of
// files that share one unnamed namespace.
namespace {
namespace window_kinds {

using test::GumpKindRow;

constexpr uint32_t kBook = 0x40000A01;
constexpr uint32_t kSpellbook = 0x40000A02;

void dispatch(const std::vector<uint8_t>& bytes) { dispatchGamePacket(*currentGameConnection(), bytes.data()); }

// An item on the ground beside the player, as the server shows it.
void showItem(uint32_t serial, uint16_t graphic)
{
    dispatch(test::worldItemPacket(
        serial, graphic, 1, uint16_t(fixture::kSampleCentreX + 1), uint16_t(fixture::kSampleCentreY + 1), 0, 0));
}

CGump* linked(CGump* gump)
{
    gumpLink(gump, nullptr);
    return gump;
}

const GumpKindRow kRows[] = {
    { "Party", []() -> CGump* { return openPartyGump(); }, "PartyGump", true, { GumpKind::PartyGump } },
    { "Spellbook",
        []() -> CGump* {
            showItem(kSpellbook, fixture::kSampleMageBookGraphic);
            dispatch(test::openContainerPacket(kSpellbook, 0xFFFF));
            return SpellbookGump::findFor(kSpellbook);
        },
        "spellbook gump", true, { GumpKind::Book, GumpKind::Spellbook } },
    { "AbilityBook", []() -> CGump* { return AbilityBookGump::open(); }, "combat ability book gump", true,
        { GumpKind::Book, GumpKind::AbilityBook } },
    { "Book",
        []() -> CGump* {
            showItem(kBook, fixture::kSampleBookGraphic);
            dispatch(test::bookHeaderTextPacket(kBook, false, false, 4, "Title", "Author"));
            return findBookGump(kBook);
        },
        "book gump", true, { GumpKind::Book } },
    { "Journal", [] { return gumpOpenByKind(nullptr, 7, nullptr, false, false); }, "text gump", true,
        { GumpKind::TextWindow } },
    { "Options", [] { return gumpOpenByKind(nullptr, 5000, nullptr, false, false); }, "OptionsGump", true,
        { GumpKind::OptionsGump } },
    { "Radar", [] { return gumpOpenByKind(nullptr, 5010, nullptr, false, false); }, "radar gump", true,
        { GumpKind::Radar } },
    { "Picture", [] { return linked(new DumbGump(10, 10, 8, 8, 0, nullptr, -1)); }, "dumb gump", false, {} },
    { "GameAreaEdge", [] { return linked(new GameAreaEdgeGump(0)); }, "GameAreaEdgeGump", false,
        { GumpKind::GameAreaEdge }, false, true },
    { "QuestPointer", [] { return linked(new PointerGump(100, 100)); }, "pointer gump", false,
        { GumpKind::PointerGump } },
};

class WindowKinds : public windows_test::WindowDesktop, public ::testing::WithParamInterface<GumpKindRow> {
protected:
    WindowKinds()
    {
        initSpellTables();
        clearPacketHandlers();
        registerProtocolHandlers();
        registerServerWindowHandlers();
        installRadarServices();
    }
    ~WindowKinds() override
    {
        while (CGump* gump = gumpListHead())
            closeGump(gump);
        uninstallRadarServices();
        clearPacketHandlers();
    }

    SpellWindowServices spellServices;
    ReadingWindowServices readingServices;
    TextWindowServices textServices;
};

TEST_P(WindowKinds, AnswersAsTheTableOfKindsSays)
{
    CGump* gump = GetParam().make();
    ASSERT_NE(gump, nullptr);
    test::expectKindRow(*gump, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Windows, WindowKinds, ::testing::ValuesIn(kRows), test::gumpKindRowName);

} // namespace window_kinds
} // namespace
