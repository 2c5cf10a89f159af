// Every packet the dispatcher acts on, sent twice in a row in the running
// program: the second copy of a packet finds the windows the first one
// opened or changed, and must neither close, replace nor open a window, nor
// draw any window's page again, nor answer the server. The packets are the
// hostile server's well-formed ones for each id of the dispatcher's table
// (random contents for an id it makes none of), after a first pass that
// fills the world with their objects; the player's own status page is open
// and the skill window to take the status and skill packets. Each id that
// breaks the rule is named with what its second copy did (0xBF with its
// sub-command); the ids each copy of which is an event of its own, and the
// changes a second copy of a few makes by design, are listed apart.

#include "app/main_window.h"
#include "fixtures/sample_scene.h"
#include "fixtures/server_packet.h"
#include "gump/gump.h"
#include "gump/button.h"
#include "gump/gump_manager.h"
#include "net/game_connection.h"
#include "net/packet_dispatcher.h"
#include "support/hostile_traffic.h"
#include "support/reading_window_packets.h"
#include "windows/menubar.h"
#include "windows/paperdoll_gump.h"
#include "windows/skill_gump.h"
#include "windows/status_gump.h"
#include "world/mobile.h"
#include "world/object_manager.h"

#include "headless_client_fixture.h"
#include "stage_scenario.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace repeated_packets {
namespace {

using app_test::StageLog;
using app_test::StageScenario;
using fixture::ServerPacket;

constexpr uint64_t kSeed = 7;
// The menubar's buttons of the paperdoll and of the skills.
constexpr int32_t kMenubarPaperdollButton = 1;
constexpr int32_t kMenubarSkillsButton = 4;
// The radar's window, as an open-container packet names it.
constexpr uint16_t kRadarGump = 5010;
// Packets of each id: different ones, each sent twice.
constexpr size_t kKindsPerId = 4;
// A page word no drawing leaves behind: a page drawn again loses it.
constexpr uint16_t kUntouched = 0x5A5A;

// The packets each copy of which is an event of its own, shown or answered
// each time it comes.
struct EveryCopyAnEvent {
    uint8_t id;
    const char* why;
};
constexpr EveryCopyAnEvent kEvents[] = {
    { 0x0B, "a hit's damage number" },
    { 0x23, "an item's drag animation" },
    { 0x27, "a refused pick-up, told" },
    { 0x2C, "a death, which returns the player to peace" },
    { 0x65, "a storm's thunder and lightning" },
    { 0x6C, "a new target cursor, which answers the one up as cancelled" },
    { 0x70, "a graphical effect" },
    { 0xB0, "a server dialog, each awaiting its own answer" },
    { 0xB2, "a chat message" },
    { 0xB3, "a chat notice" },
    { 0xBD, "the server's question for the client's version" },
    { 0xBE, "the server's question for the assistant's version" },
    { 0xC0, "a hued graphical effect" },
    { 0xC7, "a particle effect" },
    { 0xCB, "the GM page queue's count, told" },
};

// What a second copy of a few packets does by design: the change named, and
// nothing else, is allowed to that packet.
struct AllowedChange {
    const char* packet; // as the report names it
    const char* change;
    const char* why;
};
constexpr AllowedChange kAllowed[] = {
    { "0x24", "drew the keyboard's window",
        "a container's window opened again is raised as the player's opening raises it, taking the keyboard from "
        "the window that had it: the speech line has it again" },
    { "0x88", "drew the keyboard's window", "a paperdoll opened again is raised the same way" },
    { "0x7B", "opened waiting gump", "a second start or stop of effect sequencing is the error, told in a message box" },
    { "0x7B", "opened Button gump", "that message box's button" },
    { "0x7B", "drew the keyboard's window", "that message box takes the keyboard" },
    { "0xBF 0x001D", "answered 0xBF",
        "a house's revision whose design is not cached asks for the design each time, until the design comes" },
};

bool isAllowed(const std::string& packet, const std::string& change)
{
    return std::any_of(std::begin(kAllowed), std::end(kAllowed),
        [&](const AllowedChange& allowed) { return packet == allowed.packet && change == allowed.change; });
}

bool isEvent(uint8_t id)
{
    return std::any_of(std::begin(kEvents), std::end(kEvents), [id](const EveryCopyAnEvent& event) { return event.id == id; });
}

std::string hexId(uint8_t id)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", id);
    return text;
}

// A packet as the report names it: its id, and 0xBF's sub-command after it.
std::string packetName(const test::WirePacket& packet)
{
    std::string name = hexId(packet[0]);
    if (packet[0] == 0xBF && packet.size() >= 5) {
        char sub[8];
        std::snprintf(sub, sizeof sub, " 0x%04X", unsigned(packet[3] << 8 | packet[4]));
        name += sub;
    }
    return name;
}

// A window as the report names it: the speech line apart from the plain
// windows it shares its type name with.
std::string windowName(const CGump& gump)
{
    return gump.is(GumpKind::SpeechLine) ? "speech line" : gump.typeName();
}

// Every gump of the tree, children after their window.
void collectGumps(CGump* first, std::vector<CGump*>& into)
{
    for (CGump* gump = first; gump && isValidGump(gump); gump = gump->next()) {
        into.push_back(gump);
        collectGumps(gump->firstChild(), into);
    }
}

// What a second copy of a packet did to the windows and the server.
class SecondCopy {
public:
    // Before the second copy: the windows as they are, their pages filled
    // with the untouched word (kept aside to be put back), and which of
    // them has the keyboard.
    SecondCopy()
        : m_focusBefore(gumpFocus())
    {
        std::vector<CGump*> gumps;
        collectGumps(gumpListHead(), gumps);
        for (CGump* gump : gumps) {
            m_before.emplace_back(gump);
            for (int32_t index = 0; index < gump->pageCount(); ++index) {
                GumpPage* page = gump->page(index);
                if (!page || !page->isAllocated())
                    continue;
                m_pages.push_back({ GumpHandle(gump), index, page->pixels });
                std::fill(page->pixels.begin(), page->pixels.end(), kUntouched);
            }
        }
        if (GameConnection* connection = currentGameConnection())
            m_sentBefore = connection->sendFill();
    }

    // After it: what changed, as words ("closed status gump", "drew status
    // gump", "opened target gump", "answered 0x34"), the pages put back.
    // A window that gave up the keyboard or took it (or both, when it came
    // back) draws its caret, and the speech line, which shows where the keys
    // go, draws at every change of the focus: each is named as the
    // keyboard's window, whichever window the copies before left holding
    // the keyboard.
    std::set<std::string> changes()
    {
        std::set<std::string> found;
        CGump* focusBefore = m_focusBefore.get();
        CGump* focusAfter = gumpFocus();
        std::set<CGump*> now;
        std::vector<CGump*> gumps;
        collectGumps(gumpListHead(), gumps);
        for (CGump* gump : gumps)
            now.insert(gump);
        std::set<CGump*> kept;
        for (const GumpHandle& handle : m_before) {
            if (CGump* gump = handle.get(); gump && now.count(gump))
                kept.insert(gump);
        }
        for (const GumpHandle& handle : m_before) {
            if (!handle.get() || !now.count(handle.get()))
                found.insert("closed a window");
        }
        for (CGump* gump : gumps) {
            if (!kept.count(gump))
                found.insert("opened " + windowName(*gump));
        }
        for (Page& saved : m_pages) {
            CGump* gump = saved.gump.get();
            if (!gump || !kept.count(gump))
                continue;
            GumpPage* page = gump->page(saved.index);
            if (!page)
                continue;
            const bool untouched = page->pixels.size() == saved.pixels.size()
                && std::all_of(page->pixels.begin(), page->pixels.end(), [](uint16_t word) { return word == kUntouched; });
            if (!untouched) {
                const bool keyboards = gump == focusBefore || gump == focusAfter || gump->is(GumpKind::SpeechLine);
                found.insert(keyboards ? "drew the keyboard's window" : "drew " + windowName(*gump));
            }
            // A page the copy made anew at another size keeps what it drew:
            // the old pixels would not fill it.
            if (page->pixels.size() == saved.pixels.size())
                page->pixels = std::move(saved.pixels);
        }
        if (GameConnection* connection = currentGameConnection(); connection && connection->sendFill() > m_sentBefore) {
            const uint8_t* bytes = connection->queuedBytes();
            found.insert("answered " + hexId(bytes[m_sentBefore]));
        }
        return found;
    }

private:
    struct Page {
        GumpHandle gump;
        int32_t index;
        std::vector<uint16_t> pixels;
    };
    GumpHandle m_focusBefore;
    std::vector<GumpHandle> m_before;
    std::vector<Page> m_pages;
    uint32_t m_sentBefore = 0;
};

class RepeatedPackets final : public StageScenario {
public:
    RepeatedPackets(test::StageWorld& stage, StageLog&)
        : StageScenario(stage)
    {
    }

private:
    static StatusGump* ownStatus() { return player() ? findStatusGumpOf(player()->serial) : nullptr; }

    static void dispatch(const test::WirePacket& packet)
    {
        if (GameConnection* connection = currentGameConnection())
            dispatchGamePacket(*connection, packet.data());
    }

    // The packets that change what the prepared windows show: the
    // player's own status page, skill window, paperdoll and backpack, a
    // combatant of the stage's own, and the radar, a book and a board the
    // server opens.
    static std::vector<std::vector<test::WirePacket>> statePackets(uint32_t self)
    {
        // A book and a board of the things on the ground, and a message.
        std::vector<uint32_t> ground;
        for (const fixture::SceneEntry& entry : fixture::sampleSceneEntries())
            if (entry.kind == fixture::SceneEntryKind::Ground)
                ground.push_back(entry.serial);
        const uint32_t kBook = ground.at(0);
        const uint32_t kBoard = ground.at(1);
        constexpr uint32_t kMessage = 0x40000777;
        const uint32_t woman = fixture::kSceneWomanSerial;
        std::vector<std::vector<test::WirePacket>> bursts;
        for (const test::WirePacket& packet : { test::statusPacket(self, "Tester", 40, 50, 61),
                 test::mobileAttributesPacket(self, 41, 50, 20, 30, 35, 45), test::hitsPacket(self, 42, 50),
                 test::manaPacket(self, 21, 30), test::staminaPacket(self, 36, 45), test::combatantPacket(woman),
                 test::statusPacket(woman, "Mirela", 10, 25, 30), skillListPacket(2), skillListPacket(3),
                 ServerPacket(0x3A).u8(0xDF).u16(4).u16(123).u16(120).u8(1).u16(900).bytes(),
                 test::openContainerPacket(1, kRadarGump), test::openPaperdollPacket(self, "Tester", 2),
                 test::openContainerPacket(fixture::kSceneBackpackSerial, fixture::kSceneContainerGump),
                 test::bookHeaderPacket(kBook, false, false, 2, "Title", "Author"),
                 test::bookPagesPacket(kBook, { { 1, { "a line" } } }), test::boardOpenPacket(kBoard, "Board"),
                 test::boardSummaryPacket(kBoard, kMessage, 0, "Aldo", "Subject", "noon"),
                 test::boardMessagePacket(kBoard, kMessage, "Aldo", "Subject", "noon", { "one" }) })
            bursts.push_back({ packet, packet });
        return bursts;
    }

    // A list of three skills with their caps: the player's (type 2) or
    // another's (type 3).
    static test::WirePacket skillListPacket(uint8_t type)
    {
        ServerPacket packet(0x3A);
        packet.u8(type);
        for (uint16_t number : { 1, 5, 22 })
            packet.u16(number).u16(uint16_t(number * 10 + type)).u16(uint16_t(number * 9)).u8(0).u16(1000);
        return packet.u16(0).bytes();
    }

    // Sends each burst's packets in pairs, the second copy watched.
    static void sendPairs(const std::vector<std::vector<test::WirePacket>>& bursts,
        std::map<std::string, std::set<std::string>>& byId, std::set<std::string>& met)
    {
        for (const auto& burst : bursts) {
            for (size_t i = 0; i + 1 < burst.size() && player(); i += 2) {
                dispatch(burst[i]);
                for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next())
                    met.insert(gump->typeName());
                SecondCopy second;
                dispatch(burst[i + 1]);
                const std::set<std::string> changes = second.changes();
                if (isEvent(burst[i][0]))
                    continue;
                const std::string name = packetName(burst[i]);
                for (const std::string& change : changes) {
                    if (!isAllowed(name, change))
                        byId[name].insert(change);
                }
            }
        }
    }

    void sendEveryIdTwice()
    {
        const PlayerMobile* self = player();
        const uint32_t serial = self->serial;
        const uint16_t x = uint16_t(self->x), y = uint16_t(self->y);
        std::map<std::string, std::set<std::string>> byId;
        std::set<std::string> met;
        sendPairs(statePackets(serial), byId, met);
        test::HostileTraffic traffic(kSeed);
        std::vector<std::vector<test::WirePacket>> bursts;
        for (uint8_t id : test::HostileTraffic::floodIds())
            bursts.push_back(traffic.floodBurst(id, kKindsPerId, 2, serial, x, y));
        // A first pass makes the objects the packets name.
        for (const auto& burst : bursts) {
            for (size_t i = 0; i < burst.size(); i += 2)
                dispatch(burst[i]);
        }
        sendPairs(bursts, byId, met);
        std::string found;
        for (const auto& [id, changes] : byId) {
            if (changes.empty())
                continue;
            found += " " + id + ":";
            for (const std::string& change : changes)
                found += " " + change + ";";
        }
        std::string windows;
        for (const std::string& name : met)
            windows += (windows.empty() ? " " : ", ") + name;
        say("windows the second copies met:" + windows);
        say("second copies that changed a window or answered the server:" + (found.empty() ? " none" : found));
    }

    void addSteps() override
    {
        step("the paperdoll from the menubar",
            [this] {
                CGump* bar = gumpManager().menubar;
                if (isValidGump(bar))
                    clickMiddleOf(static_cast<Menubar*>(bar)->button(kMenubarPaperdollButton));
            },
            [] { return player() && findPaperdoll(*player()); });
        step("the status page from the paperdoll",
            [this] {
                int32_t px = 0, py = 0;
                pointOf(findPaperdoll(*player()), 185 + 10, 233 + 4, px, py);
                click(px, py);
            },
            [] { return ownStatus() != nullptr; });
        step("the skill window from the menubar",
            [this] {
                CGump* bar = gumpManager().menubar;
                if (isValidGump(bar))
                    clickMiddleOf(static_cast<Menubar*>(bar)->button(kMenubarSkillsButton));
            },
            [] { return playerSkillGump() != nullptr; });
        step("every id sent twice", [this] { sendEveryIdTwice(); }, [] { return true; });
        addQuitStep();
    }
};

class HeadlessRepeatedPackets : public app_test::HeadlessClientTest {
protected:
    HeadlessRepeatedPackets()
        : HeadlessClientTest("600000")
    {
    }
};

TEST_F(HeadlessRepeatedPackets, ASecondCopyOfAPacketChangesNoWindowAndAnswersNothing)
{
    EXPECT_EXIT(app_test::playStageSession<RepeatedPackets>(client.path()), ::testing::ExitedWithCode(0),
        "second copies that changed a window or answered the server: none\n$");
}

} // namespace
} // namespace repeated_packets
