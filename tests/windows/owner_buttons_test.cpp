// The shared "forward to owner" action, row by row over the game windows
// that bind it (the messenger's windows have their rows with the messenger's
// tests): each window opened as the program opens it, the button clicked
// through the hit test, and the window does what the button's id names. A
// window the command closes is gone; one that stays holds the id as its
// last command.

#include "windows/windows_test_support.h"

#include "data/settings_registry.h"
#include "fixtures/server_packet.h"
#include "net/game_connection.h"
#include "net/packet_dispatcher.h"
#include "protocol/protocol_handlers.h"
#include "gump/button.h"
#include "gump/gump_factory.h"
#include "gump/gump_manager.h"
#include "windows/escalate_gump.h"
#include "windows/gm_page_queue.h"
#include "windows/options_gump.h"
#include "windows/party_gump.h"
#include "windows/party_table.h"
#include "windows/status_gump.h"
#include "windows/status_window_services.h"
#include "windows/window_services.h"
#include "world/mobile.h"
#include "world/object_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
namespace owner_buttons {

using windows_test::Bytes;
using windows_test::hexOf;

class OwnerButtons;

struct OwnerRow {
    const char* name;
    CGump* (*open)(OwnerButtons&);
    int32_t id;
    bool closes;
    // What went to the server for the click.
    std::vector<std::string> sent;
    // The command's effect other than packets and closing; null when none.
    bool (*done)() = nullptr;
    // What must hold after the click as it held before; null when nothing.
    bool (*kept)() = nullptr;
};

void PrintTo(const OwnerRow& row, std::ostream* out) { *out << row.name; }

constexpr uint32_t kMemberSerial = 0x00000C02;

// The spells the party bars' quick buttons cast, in order.
class CastSpells final : public SpellCasting {
public:
    void castSpell(int32_t spell) override { cast.push_back(spell); }
    std::vector<int32_t> cast;
};

CastSpells& castSpells()
{
    static CastSpells spells;
    return spells;
}

class OwnerButtons : public windows_test::WindowDesktop, public testing::WithParamInterface<OwnerRow> {
public:
    OwnerButtons()
    {
        registerProtocolHandlers();
        castSpells().cast.clear();
    }
    ~OwnerButtons() override
    {
        while (CGump* gump = gumpListHead())
            closeGump(gump);
        settings().setBoolSetting(u"ObscenityFilter", 0);
        partyTable().clear();
        castSpells().cast.clear();
        clearPacketHandlers();
    }
    // A party member's bar, pulled off the member, then the server's member
    // list giving it the quick spell buttons.
    CGump* openMemberBar()
    {
        addMobile(kMemberSerial, player()->x + 1, player()->y);
        CGump* bar = gumpOpenByKind(findObjectBySerial(kMemberSerial), gump_kind::kStatusBar, nullptr, false, true);
        const Bytes list
            = fixture::ServerPacket(0xBF).u16(6).u8(1).u8(2).u32(playerSerial()).u32(kMemberSerial).bytes();
        dispatchGamePacket(*currentGameConnection(), list.data());
        return bar;
    }

    StatusWindowServices statusServices;
    ScopedService<SpellCasting> scopedSpells { castSpells() };
    static Button* buttonWithId(CGump& window, int32_t id)
    {
        for (CGump* child = window.firstChild(); child; child = child->next())
            if (child->is(GumpKind::Button) && static_cast<Button*>(child)->id() == id
                && static_cast<Button*>(child)->passesId())
                return static_cast<Button*>(child);
        return nullptr;
    }
};

TEST_P(OwnerButtons, PassTheirIdToTheirWindow)
{
    const OwnerRow& row = GetParam();
    CGump* window = row.open(*this);
    ASSERT_NE(window, nullptr);
    GumpHandle held(window);
    Button* button = buttonWithId(*window, row.id);
    ASSERT_NE(button, nullptr);
    window->setLastCommandId(-1);
    if (row.done) {
        ASSERT_FALSE(row.done());
    }
    takePackets();
    clickMiddle(*button);
    EXPECT_EQ(!held, row.closes);
    if (held) {
        EXPECT_EQ(window->lastCommandId(), row.id);
    }
    if (row.done) {
        EXPECT_TRUE(row.done());
    }
    if (row.kept) {
        EXPECT_TRUE(row.kept());
    }
    std::vector<std::string> sent;
    for (const Bytes& packet : takePackets())
        sent.push_back(hexOf(packet));
    EXPECT_EQ(sent, row.sent);
}

// The GM's "escalate" answer to a call, with a word typed.
CGump* escalation(OwnerButtons&)
{
    closeGmCall(GmAction::kEscalate);
    for (CGump* gump = gumpListHead(); gump; gump = gump->next())
        if (gump->is(GumpKind::Escalate)) {
            gump->onKey(u'a');
            return gump;
        }
    return nullptr;
}

// The options window from the factory; the setting changes behind it, so
// that writing the window's values back shows.
CGump* options(OwnerButtons&)
{
    settings().setBoolSetting(u"ObscenityFilter", 0);
    CGump* window = gumpOpenByKind(nullptr, 5000, nullptr, false, false);
    settings().setBoolSetting(u"ObscenityFilter", 1);
    return window;
}

bool optionsWrittenBack() { return settings().getBoolSetting(u"ObscenityFilter") == 0; }

CGump* party(OwnerButtons&) { return openPartyGump(); }

CGump* memberBar(OwnerButtons& desk) { return desk.openMemberBar(); }

INSTANTIATE_TEST_SUITE_P(SharedActions, OwnerButtons,
    testing::Values(
        OwnerRow { "EscalationEscalate", escalation, EscalateGump::kEscalate, true,
            { "12 00 0B EF 31 34 00 00 02 61 00" } },
        OwnerRow { "EscalationCancel", escalation, EscalateGump::kCancel, true, {} },
        OwnerRow { "OptionsApply", options, OptionsGump::kApplyCommand, false, {}, optionsWrittenBack },
        OwnerRow { "OptionsClose", options, OptionsGump::kCloseCommand, true, {}, nullptr,
            [] { return !optionsWrittenBack(); } },
        OwnerRow { "PartyAddMember", party, PartyGump::kAddMember, false, { "BF 00 0A 00 06 01 00 00 00 00" } },
        OwnerRow { "PartyOk", party, PartyGump::kOk, true, {} },
        OwnerRow { "StatusBarGreaterHeal", memberBar, 0, false, {},
            [] { return castSpells().cast == std::vector<int32_t> { StatusGump::kGreaterHealSpell }; } },
        OwnerRow { "StatusBarCure", memberBar, 1, false, {},
            [] { return castSpells().cast == std::vector<int32_t> { StatusGump::kCureSpell }; } }),
    [](const testing::TestParamInfo<OwnerRow>& row) { return std::string(row.param.name); });

} // namespace owner_buttons
} // namespace
