// Every place that keeps a world object's address from one tick or packet to
// the next, one row each: the object is remembered as the program does it,
// the server deletes it and makes another far away, and the pools (or the
// allocator) give the new object the old one's address. A place that then
// takes the new object for the one it remembered fails its row; a place
// added that keeps such an address gets a row here.

#include "windows/windows_test_support.h"

#include "gump/mouse_buttons.h"
#include "app/pointer.h"
#include "fixtures/sample_window_art.h"
#include "gump/gump.h"
#include "gump/gump_manager.h"
#include "gump/missile_gump.h"
#include "net/game_connection.h"
#include "net/packet_dispatcher.h"
#include "protocol/protocol_handlers.h"
#include "support/world_packets.h"
#include "windows/incoming_speech.h"
#include "windows/overhead_text.h"
#include "windows/status_window_services.h"
#include "windows/status_gump.h"
#include "windows/world_view_gump.h"
#include "world/cell_grid.h"
#include "world/item.h"
#include "world/mobile.h"
#include "world/object_manager.h"
#include "world/world_screen.h"
#include "world/world_services.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kFirstItem = 0x40000A01;
constexpr uint32_t kFarItem = 0x40000B77;
constexpr uint32_t kBeneathItem = 0x40000A00;
constexpr uint32_t kFirstMobile = 0x00000A01;
constexpr uint32_t kFarMobile = 0x00000B77;

// The mouse-button code's view of the world as the game windows give it:
// no windows, the pick of the world view, and the program's validity and
// serial answers.
class WorldOnly final : public PointerTargets, public PointerWorld {
public:
    bool isValid(CGump*) override { return false; }
    uint64_t lifeMark(CGump*) override { return 0; }
    void toLocal(CGump*, int32_t&, int32_t&) override { }
    CGump* parentOf(CGump*) override { return nullptr; }
    CGump* hitTest(int32_t, int32_t, GumpHitMode) override { return nullptr; }
    CGump* modalGump() override { return nullptr; }
    std::vector<CGump*> topLevelGumps() override { return {}; }
    bool isVisible(CGump*) override { return false; }
    bool containsPoint(CGump*, int32_t, int32_t) override { return false; }
    bool isBark(CGump*) override { return false; }
    CGump* childAt(CGump*, int32_t, int32_t) override { return nullptr; }
    bool wantsLeaveNotice(CGump*) override { return false; }
    bool keepsCapture(CGump*) override { return false; }
    uint32_t containerItemAt(CGump*, int32_t, int32_t) override { return 0; }
    CGump* hoveredGump() override { return nullptr; }
    void setHoveredGump(CGump*) override { }
    void leftDown(CGump*, int32_t, int32_t) override { }
    void leftUp(CGump*, int32_t, int32_t) override { }
    void rightDown(CGump*, int32_t, int32_t) override { }
    void rightUp(CGump*, int32_t, int32_t) override { }
    void drag(CGump*, int32_t, int32_t) override { }
    void mouseOver(CGump*, int32_t, int32_t) override { }
    void mouseLeave(CGump*) override { }
    void hoverTick(CGump*) override { }
    void sendObjectHelpRequest(uint32_t serial) override { requests.push_back(serial); }
    bool isShiftHeld() override { return false; }
    // The pointer's place is the program's own pointer.
    void pointerPosition(int32_t& x, int32_t& y) override { getPointerPosition(x, y); }
    void movePointer(int32_t x, int32_t y) override { movePointerTo(x, y); }

    CGump* helpPopup() override { return nullptr; }
    void helpPopupRect(int32_t& l, int32_t& t, int32_t& w, int32_t& h) override { l = t = w = h = 0; }
    void closeHelpPopup() override { }
    void closeContextPopupUnlessOn(int32_t, int32_t) override { }
    uint32_t pickDynamicObjectAt(int32_t, int32_t) override { return 0; }
    WorldObject* pickHoverItem(int32_t x, int32_t y) override
    {
        WorldObject* object = worldCellGrid().pickAt(x, y, true);
        return object && object->isDynamic() && object->hasItemTile() && !object->isMobile() ? object : nullptr;
    }
    bool isValidObject(WorldObject* object) override { return isValidWorldObject(object); }
    uint32_t serialOf(WorldObject* object) override
    {
        return isValidWorldObject(object) && object->isDynamic() && object->hasItemTile()
            ? static_cast<Item*>(object)->serial
            : 0;
    }
    CGump* highlightedWindow() override { return nullptr; }
    void clearHighlight() override { }

    std::vector<uint32_t> requests;
};

class RememberedObjects;

struct Row {
    const char* name;
    bool mobile;
    // An item lies beneath the object, in the same cell.
    bool pile;
    // The place remembers the object (at the given game-area point).
    std::function<void(RememberedObjects&, WorldObject&)> remember;
    // Whether the place now takes the new object for the one it remembered.
    std::function<bool(RememberedObjects&, WorldObject& replacement)> takesTheNewOne;
};

class RememberedObjects : public windows_test::WindowDesktop, public testing::WithParamInterface<Row> {
protected:
    RememberedObjects()
    {
        registerProtocolHandlers();
        registerSpeechHandlers();
        view = new WorldViewGump(false);
        view->setVisible(true);
        initPointerState();
    }
    ~RememberedObjects() override { releasePointerState(); }

public:
    static void dispatch(const std::vector<uint8_t>& bytes) { dispatchGamePacket(*currentGameConnection(), bytes.data()); }

public:
    void restOn(WorldObject& object)
    {
        ASSERT_TRUE(windows_test::pointOn(object, x, y));
        pointAt(x, y);
    }
    // One tick of the program's mouse-button code with the pointer where it
    // rests, then 50 ms.
    void buttonsTick()
    {
        movePointerTo(x, y);
        buttons.updatePointer();
        advance(50);
    }

    WorldViewGump* view = nullptr;
    // What the program installs at start-up that forgets a destroyed
    // object: the effects and the status bars.
    MissileEffects effects;
    ScopedWorldService<EffectBuilder> scopedEffects { effects };
    StatusWindowServices statusServices;
    WorldOnly targets;
    ScopedService<PointerWorld> scopedWorld { static_cast<PointerWorld&>(targets) };
    MouseButtons buttons { targets };
    int32_t x = 0;
    int32_t y = 0;
};

bool anyGump(const std::function<bool(CGump&)>& test)
{
    for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next()) {
        if (test(*gump))
            return true;
    }
    return false;
}

TEST_P(RememberedObjects, ANewObjectAtTheAddressIsNotTakenForTheOld)
{
    const Row& row = GetParam();
    const int32_t px = player()->x;
    const int32_t py = player()->y;
    if (row.pile)
        addItem(kBeneathItem, fixture::kSampleBoardsGraphic, px + 2, py);
    WorldObject* first = row.mobile ? static_cast<WorldObject*>(addMobile(kFirstMobile, px + 2, py + 2))
                                    : addItem(kFirstItem, fixture::kSampleBoardsGraphic, px + 2, py);
    ASSERT_NE(first, nullptr);
    row.remember(*this, *first);
    if (HasFatalFailure())
        return;
    dispatch(test::deleteObjectPacket(row.mobile ? kFirstMobile : kFirstItem));
    WorldObject* replacement = row.mobile ? static_cast<WorldObject*>(addMobile(kFarMobile, px - 3, py - 3))
                                          : addItem(kFarItem, fixture::kSampleBoardsGraphic, px - 3, py - 3);
    ASSERT_NE(replacement, nullptr);
    if (replacement != first)
        GTEST_SKIP() << "the allocator gave the new object another address";
    EXPECT_FALSE(row.takesTheNewOne(*this, *replacement));
}

const Row kRows[] = {
    // The item the hover help waits on: the request goes after the wait.
    // The pointer rests on a pile: when the top item goes, the pick finds
    // the one beneath.
    { "HoverHelpItem", false, true, [](RememberedObjects& t, WorldObject& object) {
         t.restOn(object);
         t.buttonsTick();
         t.buttonsTick();
         ASSERT_EQ(t.buttons.hoverState(), 1);
     },
        [](RememberedObjects& t, WorldObject& replacement) {
            for (int i = 0; i < 60; ++i)
                t.buttonsTick();
            const uint32_t serial = static_cast<Item&>(replacement).serial;
            return std::find(t.targets.requests.begin(), t.targets.requests.end(), serial) != t.targets.requests.end();
        } },
    { "WorldViewHoveredItem", false, true,
        [](RememberedObjects& t, WorldObject& object) {
            t.restOn(object);
            ASSERT_EQ(t.view->hoveredItem(), &object);
        },
        [](RememberedObjects& t, WorldObject& replacement) { return t.view->hoveredItem() == &replacement; } },
    { "WorldViewHighlightedMobile", true, false,
        [](RememberedObjects& t, WorldObject& object) {
            player()->warMode = 1;
            t.restOn(object);
            ASSERT_EQ(t.view->highlightedMobile(), &object);
        },
        [](RememberedObjects& t, WorldObject& replacement) { return t.view->highlightedMobile() == &replacement; } },
    { "ObjectUnderThePointer", false, true,
        [](RememberedObjects& t, WorldObject& object) {
            t.restOn(object);
            ASSERT_EQ(worldScreen().objectUnderPointer, &object);
        },
        [](RememberedObjects&, WorldObject& replacement) { return worldScreen().objectUnderPointer == &replacement; } },
    // The text over a mobile that spoke.
    { "OverheadTextOwner", true, false,
        [](RememberedObjects&, WorldObject& object) {
            RememberedObjects::dispatch(test::asciiSpeechPacket(
                static_cast<Mobile&>(object).serial, 400, 0, 0x3B2, 3, "Someone", "over here"));
            ASSERT_TRUE(anyGump([&](CGump& gump) { return gump.overheadOwner() == &object; }));
        },
        [](RememberedObjects&, WorldObject& replacement) {
            return anyGump([&](CGump& gump) {
                return gump.overheadOwner() == &replacement;
            });
        } },
    // An effect flying from the player to a mobile.
    { "MissileTarget", true, false,
        [](RememberedObjects&, WorldObject& object) {
            RememberedObjects::dispatch(test::graphicalEffectPacket(0, player()->serial,
                static_cast<Mobile&>(object).serial, 0x36D4, uint16_t(object.x), uint16_t(object.y), 0));
            ASSERT_TRUE(anyGump([&](CGump& gump) {
                return gump.is(GumpKind::Missile) && static_cast<MissileGump&>(gump).targetObject() == &object;
            }));
        },
        [](RememberedObjects&, WorldObject& replacement) {
            return anyGump([&](CGump& gump) {
                return gump.is(GumpKind::Missile) && static_cast<MissileGump&>(gump).targetObject() == &replacement;
            });
        } },
    // A status bar of a mobile (the window's owner).
    { "StatusBarOwner", true, false,
        [](RememberedObjects&, WorldObject& object) { ASSERT_NE(openStatusFromPaperdoll(static_cast<Mobile&>(object)), nullptr); },
        [](RememberedObjects&, WorldObject& replacement) {
            const uint32_t serial = static_cast<Mobile&>(replacement).serial;
            return anyGump([&](CGump& gump) { return gump.owner() == &replacement && gump.ownerSerial() != serial; });
        } },
};

INSTANTIATE_TEST_SUITE_P(Places, RememberedObjects, testing::ValuesIn(kRows),
    [](const testing::TestParamInfo<Row>& param) { return std::string(param.param.name); });

} // namespace
