// The login road's windows. Every button, clicked where the choice it makes
// has nothing to act on: a button that hides its window leaves something in
// its place (the next window, a message, the list still to choose from),
// never a screen with nothing the player can act on. Every list the server
// opens a window for, sent again with other contents: the window is made
// anew, and the road goes on from it as from the first.

#include "front_end_test_support.h"

#include "data/config_key_rules.h"
#include "fixtures/server_packet.h"
#include "frontend/character_selection.h"
#include "frontend/front_end_state.h"
#include "frontend/main_menu.h"
#include "frontend/shard_list_gump.h"
#include "gump/button.h"
#include "gump/gump_manager.h"
#include "gump/waiting_gump.h"
#include "net/game_connection.h"
#include "net/packet_dispatcher.h"
#include "protocol/login_state.h"
#include "protocol/protocol_handlers.h"
#include "protocol/protocol_services.h"
#include "support/packet_tap.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

using front_end_test::Screens;

// The up arts of the buttons every login-screen window shares (web pages,
// credits, exit): they leave the road rather than choose on it.
std::set<int32_t> sharedButtonArts()
{
    auto* probe = new gump_test::PageGump(0, 0, 640, 480, 1);
    gumpLink(probe, nullptr);
    addMainMenuButtons(*probe);
    std::set<int32_t> arts;
    for (CGump* child = probe->firstChild(); child; child = child->next())
        arts.insert(static_cast<Button*>(child)->upArt());
    closeGump(probe);
    return arts;
}

std::vector<Button*> roadButtons(CGump& window, const std::set<int32_t>& shared)
{
    std::vector<Button*> buttons;
    for (CGump* child = window.firstChild(); child; child = child->next()) {
        if (child->is(GumpKind::Button) && !shared.count(static_cast<Button*>(child)->upArt()))
            buttons.push_back(static_cast<Button*>(child));
    }
    return buttons;
}

// As the login road leaves the screen under its windows: the main menu with
// its login window hidden.
void roadBackdrop()
{
    loginScreens().openMainMenu();
    loginScreens().hideLoginWindow();
    loginSession().loginInProgress = true;
}

// The shard list, its first shard unnamed and the shard chosen last not in
// it: nothing is preselected.
CGump* openShardList()
{
    const std::vector<uint8_t> list = front_end_test::shardListPacket("", "Birch");
    configValues().lastServerId = 4;
    dispatchGamePacket(*currentGameConnection(), list.data());
    return frontEnd().shardListWindow.get();
}

// The character list of one character (with the password row given),
// highlighted at `position`.
CharacterSelectionGump* openSelection(const char* password, int32_t position)
{
    fixture::ServerPacket list(0xA9);
    list.u8(5).text("Aldric", 30).text(password, 30);
    for (int i = 1; i < 5; ++i)
        list.text("", 30).text("", 30);
    list.u8(0).u32(0);
    dispatchGamePacket(*currentGameConnection(), list.bytes().data());
    auto* window = rememberedWindow<CharacterSelectionGump>(frontEnd().characterSelection);
    if (window)
        window->selectPosition(position);
    return window;
}

// The highlight on an empty slot.
CGump* openCharacterSelection() { return openSelection("", 3); }

CGump* topLevel(std::string_view type)
{
    for (CGump* gump = gumpListHead(); gump; gump = gump->next()) {
        if (isValidGump(gump) && std::string_view(gump->typeName()) == type)
            return gump;
    }
    return nullptr;
}

// The play or delete question, asked of the character, while the highlight
// under it moved to an empty slot.
CGump* openQuestion(void (CharacterSelectionGump::*ask)(), std::string_view type)
{
    CharacterSelectionGump* selection = openSelection("secret", 0);
    if (!selection)
        return nullptr;
    (selection->*ask)();
    selection->selectPosition(3);
    return topLevel(type);
}

struct RoadWindow {
    const char* name;
    std::function<CGump*()> open;
};

class RoadButtons : public Screens, public testing::WithParamInterface<RoadWindow> {
protected:
    // A window or a message on top of the main menu, the login window, or
    // the creation windows the road handed over to.
    bool somethingToActOn(int32_t creationsBefore) const
    {
        if (creation.opened > creationsBefore)
            return true;
        if (CGump* login = frontEnd().loginWindow.get(); login && login->isVisible())
            return true;
        for (CGump* gump = gumpListHead(); gump; gump = gump->next()) {
            if (isValidGump(gump) && gump->isVisible() && std::string_view(gump->typeName()) != "MainMenu gump")
                return true;
        }
        return false;
    }
};

TEST_P(RoadButtons, AClickWithNothingToChooseLeavesSomethingOnTheScreen)
{
    registerProtocolHandlers();
    const std::set<int32_t> shared = sharedButtonArts();
    size_t count = 0;
    for (size_t index = 0;; ++index) {
        gumpCloseAllButPersistent();
        deleteCurrentWaiting();
        // Each button gets a connection of its own; the last one's goes.
        destroyAllConnections();
        test::PacketTap tap;
        ASSERT_TRUE(tap.isConnected());
        roadBackdrop();
        CGump* window = GetParam().open();
        ASSERT_NE(window, nullptr);
        const std::vector<Button*> buttons = roadButtons(*window, shared);
        count = buttons.size();
        if (index >= buttons.size())
            break;
        Button* button = buttons[index];
        const int32_t face = button->upArt();
        const ScreenRect rect = button->screenRect();
        const int32_t x = (rect.left + rect.right) / 2;
        const int32_t y = (rect.top + rect.bottom) / 2;
        ASSERT_EQ(gumpHitTest(x, y, nullptr, false), button) << "button art " << face;
        const int32_t creationsBefore = creation.opened;
        GumpHandle pressed(button);
        button->onLeftDown(x - rect.left, y - rect.top);
        if (pressed)
            button->onLeftUp(x - rect.left, y - rect.top);
        EXPECT_TRUE(somethingToActOn(creationsBefore)) << "button art " << face;
    }
    EXPECT_GE(count, 2u) << "the window's own buttons were found";
    clearPacketHandlers();
}

INSTANTIATE_TEST_SUITE_P(Windows, RoadButtons,
    testing::Values(RoadWindow { "ShardList", openShardList },
        RoadWindow { "CharacterSelection", openCharacterSelection }, RoadWindow { "PlayQuestion", [] { return openQuestion(&CharacterSelectionGump::onPlay, "PlayChar gump"); } },
        RoadWindow { "DeleteQuestion",
            [] { return openQuestion(&CharacterSelectionGump::onDelete, "DeleteChar gump"); } }),
    [](const testing::TestParamInfo<RoadWindow>& row) { return std::string(row.param.name); });

// The lists of the road, each opening its window; two lists of a kind
// differ in their last name.
struct RoadList {
    const char* name;
    std::function<std::vector<uint8_t>(const char* last)> packet;
    const char* windowType;
};

std::vector<uint8_t> shardListPacket(const char* last) { return front_end_test::shardListPacket("Ash", last); }

std::vector<uint8_t> combinedListPacket(const char* last)
{
    fixture::ServerPacket packet(0x81);
    packet.u8(0).u8(9).fill(5 * 60, 0).u8(2);
    packet.u8(1).text("Ash", 16);
    packet.u8(2).text(last, 16).u8(0);
    return packet.bytes();
}

std::vector<uint8_t> characterListPacket(const char* last)
{
    fixture::ServerPacket list(0xA9);
    list.u8(5).text("Aldric", 30).text("", 30).text(last, 30).text("", 30);
    for (int i = 2; i < 5; ++i)
        list.text("", 30).text("", 30);
    list.u8(0).u32(0);
    return list.bytes();
}

class RoadLists : public Screens, public testing::WithParamInterface<RoadList> { };

TEST_P(RoadLists, AListThatReplacesTheShownOneKeepsTheRoadGoing)
{
    registerProtocolHandlers();
    test::PacketTap tap;
    ASSERT_TRUE(tap.isConnected());
    roadBackdrop();
    const GumpHandle menu = frontEnd().mainMenu;
    dispatchGamePacket(*currentGameConnection(), GetParam().packet("Birch").data());
    CGump* first = topLevel(GetParam().windowType);
    ASSERT_NE(first, nullptr);
    const GumpHandle shown(first);
    tap.take();

    dispatchGamePacket(*currentGameConnection(), GetParam().packet("Cedar").data());
    EXPECT_FALSE(shown) << "the list that differs is shown in a window of its own";
    CGump* second = topLevel(GetParam().windowType);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->isVisible());
    EXPECT_TRUE(gameConnectionIsOpen());
    EXPECT_TRUE(loginSession().loginInProgress);
    EXPECT_TRUE(menu) << "the main menu under the road stays";
    EXPECT_EQ(frontEnd().mainMenu.get(), menu.get());
    EXPECT_FALSE(frontEnd().loginWindow.get() && frontEnd().loginWindow.get()->isVisible());
    EXPECT_EQ(findMessage(), nullptr);
    EXPECT_TRUE(tap.take().empty());
    clearPacketHandlers();
}

INSTANTIATE_TEST_SUITE_P(Lists, RoadLists,
    testing::Values(RoadList { "ShardList", shardListPacket, "ShardList gump" },
        RoadList { "CombinedList", combinedListPacket, "scrollchoice gump" },
        RoadList { "CharacterList", characterListPacket, "Login gump" }),
    [](const testing::TestParamInfo<RoadList>& row) { return std::string(row.param.name); });

} // namespace
