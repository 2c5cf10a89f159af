// Every value a window shows from a packet reaches the picture, whether the
// window is open when the packet comes or is opened after it: the real
// program runs headless on the sample data against the test server's stage,
// and the server sends each packet with values of its own. Window by window
// (the status page, the paladin's book, the shop's bill, the skill window,
// the paperdoll, the player's own bar, a stranger's status bar, the party
// window, a party member's bar, the last target's bar), the player
// opens the window as a player does, the server sends the packet and every
// field of the table is read off the picture at its place in the window;
// then the window is closed, the server sends the packet again with other
// values, the player opens the window again and every field is read once
// more. What the window asks the server for when it opens is answered with
// the values the server reported last, as a server answers with what it
// holds.

#include "app/main_window.h"
#include "data/targeting.h"
#include "data/skill_values.h"
#include "fixtures/sample_macros.h"
#include "fixtures/sample_scene.h"
#include "fixtures/server_packet.h"
#include "gfx/blit_target.h"
#include "gfx/gump_art.h"
#include "gfx/pixel_spans.h"
#include "gfx/screen_rect.h"
#include "gump/gump.h"
#include "gump/gump_manager.h"
#include "gump/gump_painters.h"
#include "platform/clock.h"
#include "platform/headless/headless_display.h"
#include "platform/virtual_keys.h"
#include "protocol/world_packet_windows.h"
#include "support/drawn_pattern.h"
#include "support/shown_picture.h"
#include "support/stage_cue.h"
#include "support/stage_spells.h"
#include "support/stage_trade.h"
#include "support/stage_world.h"
#include "support/test_shard_server.h"
#include "support/window_input.h"
#include "support/world_packets.h"
#include "text/ascii_font.h"
#include "windows/bill_gump.h"
#include "windows/menubar.h"
#include "windows/paperdoll_gump.h"
#include "windows/party_gump.h"
#include "windows/party_table.h"
#include "windows/shop_gump.h"
#include "windows/skill_gump.h"
#include "windows/spellbook_gump.h"
#include "windows/status_gump.h"
#include "windows/target_gump.h"
#include "world/body_animation.h"
#include "world/mobile.h"
#include "world/object_manager.h"

#include "headless_client_fixture.h"
#include "stage_scenario.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace packet_values {
namespace {

using app_test::StageLog;
using app_test::StageScenario;
using platform::MessageKind;

// The fonts and hues of the fields.
constexpr int32_t kStatusFont = 1;
constexpr int32_t kStatusHue = 902;
constexpr int32_t kBookTitleFont = 6;
constexpr int32_t kBillFont = 9;
constexpr int32_t kBillHue = 902;
constexpr int32_t kSkillTotalFont = 3;
constexpr int32_t kSkillTotalHue = 101;
constexpr int32_t kPartyFont = 2;
// The own paperdoll's title, and a stranger's bar's hit-point bar.
constexpr int32_t kTitleX = 39;
constexpr int32_t kOwnTitleY = 264;
constexpr int32_t kTitleWidth = 186;
constexpr int32_t kBarY = 38;
// The paperdoll's party spot, and where the woman's bar is let go.
constexpr int32_t kPartySpotY = 196 + 4;
constexpr int32_t kWomansBarX = 300;
constexpr int32_t kWomansBarY = 330;
// Where the pointer rests while a window is read.
constexpr int32_t kRestX = 30;
constexpr int32_t kRestY = 440;
// How long a shown window is read before it counts as not showing the value
// (client milliseconds).
constexpr uint32_t kReadingMs = 6000;
// How long an opening click or drag takes to end (client milliseconds).
constexpr uint32_t kOpeningMs = 500;
// The status requests (0x34) for the status and for the skills.
constexpr uint8_t kStatusRequest = 4;
constexpr uint8_t kSkillsRequest = 5;

// What the server reports in one full status (0x11 of level 5).
struct Report {
    std::string name;
    uint16_t strength, dexterity, intelligence;
    uint16_t hits, maxHits, stamina, maxStamina, mana, maxMana;
    uint32_t gold;
    uint16_t armour, weight, maxWeight, statCap;
    uint8_t followers, maxFollowers;
    int16_t fire, cold, poison, energy, luck;
    uint16_t damageLow, damageHigh;
    uint32_t tithing;
};

// Each report differs from the stage's own status in every field, and the
// first two from each other; the later ones differ in what the windows
// they are read on show (the tithing, the gold).
Report report(int32_t number)
{
    Report first { "Ansgar", 63, 48, 39, 77, 95, 54, 83, 29, 66, 4087, 11, 157, 275, 231, 2, 6, 26, 34, 42, -8, 19, 5,
        13, 3210 };
    Report second { "Brunhild", 68, 46, 37, 74, 98, 52, 86, 27, 69, 5091, 13, 153, 278, 236, 3, 7, 28, 35, 41, -6, 18,
        6, 15, 4321 };
    Report shown = number == 0 ? first : second;
    shown.tithing += uint32_t(number) * 1111u;
    shown.gold += uint32_t(number) * 1011u;
    return shown;
}

test::WirePacket statusReport(uint32_t serial, const Report& r)
{
    fixture::ServerPacket packet(0x11);
    packet.u32(serial).text(r.name, 30).u16(r.hits).u16(r.maxHits).u8(0).u8(5);
    packet.u8(0).u16(r.strength).u16(r.dexterity).u16(r.intelligence);
    packet.u16(r.stamina).u16(r.maxStamina).u16(r.mana).u16(r.maxMana);
    packet.u32(r.gold).u16(r.armour).u16(r.weight).u16(r.maxWeight).u8(1);
    packet.u16(r.statCap).u8(r.followers).u8(r.maxFollowers);
    packet.u16(uint16_t(r.fire)).u16(uint16_t(r.cold)).u16(uint16_t(r.poison)).u16(uint16_t(r.energy));
    packet.u16(uint16_t(r.luck)).u16(r.damageLow).u16(r.damageHigh).u32(r.tithing);
    return packet.bytes();
}

// The skill the server changes, and the values it gives it.
constexpr uint16_t kChangedSkill = 21;
uint16_t skillValue(int32_t number) { return uint16_t(555 + 111 * number); }

test::WirePacket skillReport(int32_t number)
{
    return fixture::ServerPacket(0x3A)
        .u8(0xDF)
        .u16(kChangedSkill)
        .u16(skillValue(number))
        .u16(skillValue(number))
        .u8(0)
        .u16(1000)
        .bytes();
}

// What the server reports of the woman (0x11 of level 1) and the player's
// paperdoll title (0x88), each differing from the stage's own.
struct WomanReport {
    std::string name;
    uint16_t hits;
    uint16_t maxHits;
};
WomanReport womanReport(int32_t number)
{
    static const WomanReport reports[]
        = { { "Radka", 30, 80 }, { "Zdenka", 65, 80 }, { "Milena", 12, 80 }, { "Bozena", 71, 80 } };
    return reports[number % 4];
}
std::string titleReport(int32_t number) { return std::string("Tester the ") + (number % 2 ? "Tireless" : "Watched"); }

// What the server reports of one mobile's hits, mana and stamina (0xA1,
// 0xA2, 0xA3): each differs from the others and from the stage's own, in
// the current value and the maximum.
struct VitalsReport {
    uint16_t hits, maxHits, mana, maxMana, stamina, maxStamina;
};
VitalsReport vitalsReport(int32_t number)
{
    static const VitalsReport reports[]
        = { { 40, 90, 25, 60, 33, 80 }, { 70, 95, 50, 65, 72, 85 }, { 18, 70, 44, 55, 61, 75 }, { 57, 72, 13, 58, 29, 77 } };
    return reports[number % 4];
}

std::string tenths(int32_t value) { return std::to_string(value / 10) + "." + std::to_string(value % 10); }

// The windows of the table, each with its packet.
enum class Window : uint8_t { StatusPage, PaladinBook, Bill, SkillWindow, Paperdoll, PartyWindow, WomansBar, OwnBar,
    PartyBar, TargetBar };

// The skills as this server reports them: a value of its own for each, the
// changed skill's the last one the test sent.
constexpr size_t kSkillCount = 55;
uint16_t listedSkillValue(size_t skill) { return uint16_t(100 + skill * 9); }

std::atomic<int32_t> g_reportSent { -1 };
std::atomic<int32_t> g_skillSent { -1 };
std::atomic<int32_t> g_womanSent { -1 };
std::atomic<int32_t> g_titleSent { -1 };
std::atomic<int32_t> g_ownVitalsSent { -1 };
std::atomic<int32_t> g_womanVitalsSent { -1 };

int32_t skillsTotal()
{
    int32_t total = 0;
    for (size_t skill = 0; skill < kSkillCount; ++skill)
        total += skill == kChangedSkill && g_skillSent >= 0 ? skillValue(g_skillSent) : listedSkillValue(skill);
    return total;
}

// One field of a window: the packet that sets it, the text it shows for a
// report (`number`: which report), that text as the window draws it (its
// font and hue, and whatever the window draws into it), and the box of the
// window (its own pixels) the text stands in; or, for a window not drawn
// whole over what lies under it, how the field is read off the picture.
struct FieldRow {
    const char* name;
    Window window;
    const char* packet;
    std::function<std::string(int32_t)> text;
    std::function<test::DrawnPattern(int32_t)> drawn;
    ScreenRect place;
    std::function<bool(const test::ShownPicture&, CGump&, int32_t)> reads = nullptr;
};

// A box round a text whose baseline starts at (x, y).
constexpr ScreenRect at(int32_t x, int32_t y) { return { x - 8, y - 24, x + 60, y + 10 }; }

std::string number(uint32_t value) { return std::to_string(value); }
std::string signedNumber(int32_t value) { return std::to_string(value); }

FieldRow plainRow(const char* name, Window window, const char* packet, std::function<std::string(int32_t)> text,
    int32_t font, int32_t hue, ScreenRect place)
{
    return { name, window, packet, text,
        [text, font, hue](int32_t n) { return test::drawnAsciiText(font, hue, text(n)); }, place };
}

FieldRow statusRow(const char* name, std::function<std::string(const Report&)> text, ScreenRect place)
{
    return plainRow(
        name, Window::StatusPage, "0x11", [text](int32_t n) { return text(report(n)); }, kStatusFont, kStatusHue,
        place);
}

// The maximum of a value over its maximum: centred in `width` pixels from
// x, on the row of the rule drawn as "____" from ruleX and "___" two pixels
// on.
FieldRow maximumRow(const char* name, std::function<std::string(const Report&)> text, int32_t x, int32_t y,
    int32_t width, int32_t ruleX)
{
    auto shown = [text](int32_t n) { return text(report(n)); };
    return { name, Window::StatusPage, "0x11", shown,
        [shown, x, width, ruleX](int32_t n) {
            const std::string maximum = shown(n);
            const int32_t drawnWidth = measureAsciiChars(kStatusFont, int32_t(maximum.size()), maximum.c_str());
            return test::drawnAsciiTexts(kStatusFont, kStatusHue,
                { { x + (width - drawnWidth) / 2, maximum }, { ruleX, "____" }, { ruleX + 2, "___" } });
        },
        at(std::min(x, ruleX), y) };
}

// A bar of a status bar as filled for `current` of `maximum`: the fill art
// (in `hue` when not 0) over the background art, cut at the filled share of
// the bar's width.
test::DrawnPattern drawnBar(int32_t current, int32_t maximum, int32_t background = StatusGump::kBarBackgroundArt,
    int32_t fill = StatusGump::kFillArt, int32_t hue = 0)
{
    test::DrawnPattern bar;
    bar.width = StatusGump::kBarWidth;
    bar.height = StatusGump::kBarHeight;
    bar.pixels.assign(size_t(bar.width) * size_t(bar.height), test::DrawnPattern::kUndrawn);
    std::vector<uint16_t> drawn(bar.pixels.size(), 0);
    const BlitTarget target = BlitTarget::surface(drawn.data(), bar.width, bar.height, bar.width);
    drawGumpArt(copySpanTransparent, background, target, 0, 0);
    const ScreenRect filled { 0, 0, bar.width * current / maximum, bar.height };
    if (hue != 0)
        setCurrentHueNumber(hue);
    drawGumpArtClipped(hue != 0 ? hueSpanByRed : copySpanTransparent, fill, target, &filled, 0, 0);
    for (size_t i = 0; i < drawn.size(); ++i)
        if (drawn[i] != 0)
            bar.pixels[i] = drawn[i];
    return bar;
}

// One of the three bars of a bar that shows them, at `y` in the bar, for
// the field of the vitals report the packet sets.
FieldRow vitalRow(const char* name, Window window, const char* packet, uint16_t VitalsReport::*current,
    uint16_t VitalsReport::*maximum, int32_t y, int32_t background, int32_t fill, int32_t hue)
{
    return { name, window, packet,
        [current, maximum](int32_t n) {
            const VitalsReport r = vitalsReport(n);
            return std::to_string(r.*current) + " of " + std::to_string(r.*maximum) + " filled";
        },
        [current, maximum, background, fill, hue](int32_t n) {
            const VitalsReport r = vitalsReport(n);
            return drawnBar(r.*current, r.*maximum, background, fill, hue);
        },
        { StatusGump::kBarX - 2, y - 2, StatusGump::kBarX + StatusGump::kBarWidth + 2, y + StatusGump::kBarHeight + 2 } };
}

// What a target bar shows over whatever lies under it: each pixel of its
// face a quarter ground and three quarters face. Which shown colours a face
// colour can give, by face colour.
const std::vector<bool>& blendsOf(uint16_t face)
{
    static std::map<uint16_t, std::vector<bool>> blends;
    auto [at, made] = blends.try_emplace(face);
    if (made) {
        at->second.assign(0x10000, false);
        for (uint32_t ground = 0; ground < 0x8000; ++ground) {
            uint16_t shown = uint16_t(ground);
            blendSpan75(&shown, &face, 1);
            at->second[shown] = true;
        }
    }
    return at->second;
}

// The last target's bar, read off the picture where it hangs: its face in
// the woman's notoriety hue, filled in the fill hue for the hits reported,
// blended over the ground.
FieldRow targetBarRow()
{
    auto text = [](int32_t n) {
        return std::to_string(vitalsReport(n).hits) + " of " + std::to_string(vitalsReport(n).maxHits) + " filled";
    };
    FieldRow row { "TargetBarHits", Window::TargetBar, "0xA1", text, nullptr, {} };
    row.reads = [](const test::ShownPicture& picture, CGump& bar, int32_t n) {
        const GumpArtSize size = gumpArtSize(TargetGump::kFaceArt);
        std::vector<uint16_t> face(size_t(size.width) * size_t(size.height), 0);
        const BlitTarget target = BlitTarget::surface(face.data(), size.width, size.height, size.width);
        setCurrentHueNumber(getNotorietyHue(static_cast<const Mobile*>(findObjectBySerial(fixture::kSceneWomanSerial))));
        drawGumpArt(hueSpanByRed, TargetGump::kFaceArt, target, 0, 0);
        const VitalsReport v = vitalsReport(n);
        const ScreenRect filled { 0, 0, TargetGump::kFillWidth * v.hits / v.maxHits - 1, size.height };
        setCurrentHueNumber(TargetGump::kFillHue);
        drawGumpArtClipped(hueSpanByRed, TargetGump::kFillArt, target, &filled, 0, 0);
        int32_t left = 0, top = 0;
        bar.localToScreen(left, top);
        for (int32_t y = 0; y < size.height; ++y) {
            for (int32_t x = 0; x < size.width; ++x) {
                const uint16_t drawn = face[size_t(y) * size_t(size.width) + size_t(x)];
                if (drawn == 0)
                    continue;
                if (left + x < 0 || top + y < 0 || left + x >= picture.width || top + y >= picture.height
                    || !blendsOf(drawn)[picture.at(left + x, top + y)])
                    return false;
            }
        }
        return true;
    };
    return row;
}

// A party member's bars' hues of mana and stamina.
constexpr int32_t kPartyManaHue = 1153;
constexpr int32_t kPartyStaminaHue = 16;

const std::vector<FieldRow>& fieldRows()
{
    static const std::vector<FieldRow> rows {
        statusRow("StatusName", [](const Report& r) { return r.name; }, { 30, 30, 400, 70 }),
        statusRow(
            "StatusStrength", [](const Report& r) { return number(r.strength); }, at(88, 87)),
        statusRow(
            "StatusDexterity", [](const Report& r) { return number(r.dexterity); }, at(88, 115)),
        statusRow(
            "StatusIntelligence", [](const Report& r) { return number(r.intelligence); }, at(88, 143)),
        statusRow(
            "StatusHits", [](const Report& r) { return number(r.hits); }, at(148, 70)),
        maximumRow(
            "StatusMaxHits", [](const Report& r) { return number(r.maxHits); }, 148, 83, 30, 145),
        statusRow(
            "StatusStamina", [](const Report& r) { return number(r.stamina); }, at(148, 98)),
        maximumRow(
            "StatusMaxStamina", [](const Report& r) { return number(r.maxStamina); }, 148, 111, 30, 145),
        statusRow(
            "StatusMana", [](const Report& r) { return number(r.mana); }, at(148, 126)),
        maximumRow(
            "StatusMaxMana", [](const Report& r) { return number(r.maxMana); }, 148, 139, 30, 145),
        statusRow(
            "StatusStatCap", [](const Report& r) { return number(r.statCap); }, at(220, 87)),
        statusRow(
            "StatusLuck", [](const Report& r) { return signedNumber(r.luck); }, at(220, 115)),
        statusRow(
            "StatusWeight", [](const Report& r) { return number(r.weight); }, at(217, 126)),
        maximumRow(
            "StatusMaxWeight", [](const Report& r) { return number(r.maxWeight); }, 217, 139, 34, 215),
        statusRow(
            "StatusDamage", [](const Report& r) { return number(r.damageLow) + "-" + number(r.damageHigh); },
            at(280, 87)),
        statusRow(
            "StatusGold", [](const Report& r) { return number(r.gold); }, at(280, 115)),
        statusRow(
            "StatusFollowers", [](const Report& r) { return number(r.followers) + "/" + number(r.maxFollowers); },
            at(285, 143)),
        statusRow(
            "StatusArmour", [](const Report& r) { return signedNumber(r.armour); }, at(348, 84)),
        statusRow(
            "StatusFire", [](const Report& r) { return signedNumber(r.fire); }, at(348, 101)),
        statusRow(
            "StatusCold", [](const Report& r) { return signedNumber(r.cold); }, at(348, 116)),
        statusRow(
            "StatusPoison", [](const Report& r) { return signedNumber(r.poison); }, at(348, 129)),
        statusRow(
            "StatusEnergy", [](const Report& r) { return signedNumber(r.energy); }, at(348, 143)),
        plainRow("PaladinBookTithing", Window::PaladinBook, "0x11",
            [](int32_t n) { return "Available: " + number(report(n).tithing); }, kBookTitleFont, 0,
            { 40, 150, 200, 220 }),
        plainRow("BillGold", Window::Bill, "0x11", [](int32_t n) { return number(report(n).gold); }, kBillFont,
            kBillHue, { 0, 0, 4000, 4000 }),
        plainRow("SkillWindowTotal", Window::SkillWindow, "0x3A", [](int32_t) { return tenths(skillsTotal()); },
            kSkillTotalFont, kSkillTotalHue, { 0, 0, 4000, 4000 }),
        FieldRow { "PaperdollTitle", Window::Paperdoll, "0x88", titleReport,
            [](int32_t n) { return test::drawnAsciiText(kStatusFont, kStatusHue, titleReport(n), kTitleWidth); },
            { kTitleX - 4, kOwnTitleY - 4, kTitleX + kTitleWidth + 4, kOwnTitleY + 40 } },
        plainRow("PartyMemberName", Window::PartyWindow, "0x11", [](int32_t n) { return "[1] " + womanReport(n).name; },
            kPartyFont, kStatusHue, { 0, 0, 4000, 4000 }),
        plainRow("WomansBarName", Window::WomansBar, "0x11", [](int32_t n) { return womanReport(n).name; }, kStatusFont,
            kStatusHue, { 0, 0, 4000, 4000 }),
        FieldRow { "WomansBarHits", Window::WomansBar, "0x11",
            [](int32_t n) {
                return std::to_string(womanReport(n).hits) + " of " + std::to_string(womanReport(n).maxHits)
                    + " hits filled";
            },
            [](int32_t n) { return drawnBar(womanReport(n).hits, womanReport(n).maxHits); },
            { StatusGump::kBarX - 2, kBarY - 2, StatusGump::kBarX + StatusGump::kBarWidth + 2,
                kBarY + StatusGump::kBarHeight + 2 } },
        vitalRow("OwnBarHits", Window::OwnBar, "0xA1", &VitalsReport::hits, &VitalsReport::maxHits, 12,
            StatusGump::kBarBackgroundArt, StatusGump::kFillArt, 0),
        vitalRow("OwnBarMana", Window::OwnBar, "0xA2", &VitalsReport::mana, &VitalsReport::maxMana, 25,
            StatusGump::kBarBackgroundArt, StatusGump::kFillArt, 0),
        vitalRow("OwnBarStamina", Window::OwnBar, "0xA3", &VitalsReport::stamina, &VitalsReport::maxStamina, 38,
            StatusGump::kBarBackgroundArt, StatusGump::kFillArt, 0),
        vitalRow("PartyBarHits", Window::PartyBar, "0xA1", &VitalsReport::hits, &VitalsReport::maxHits, 20,
            StatusGump::kPartyBackgroundArt, StatusGump::kPartyFillArt, 0),
        vitalRow("PartyBarMana", Window::PartyBar, "0xA2", &VitalsReport::mana, &VitalsReport::maxMana, 33,
            StatusGump::kPartyBackgroundArt, StatusGump::kPartyFillArt, kPartyManaHue),
        vitalRow("PartyBarStamina", Window::PartyBar, "0xA3", &VitalsReport::stamina, &VitalsReport::maxStamina, 46,
            StatusGump::kPartyBackgroundArt, StatusGump::kPartyFillArt, kPartyStaminaHue),
        targetBarRow(),
    };
    return rows;
}

// The paperdoll flags of the player's own.
constexpr uint8_t kOwnFlags = 0x02;

test::WirePacket womanStatus(int32_t number)
{
    const WomanReport woman = womanReport(number);
    return test::statusPacket(fixture::kSceneWomanSerial, woman.name, woman.hits, woman.maxHits, 60);
}

// The woman's full status as the server holds it: her name the last one
// reported, her hits, mana and stamina the last 0xA1 to 0xA3 reported once
// any was (they came after every name).
test::WirePacket heldWomanStatus()
{
    if (g_womanVitalsSent < 0)
        return womanStatus(g_womanSent);
    const VitalsReport v = vitalsReport(g_womanVitalsSent);
    fixture::ServerPacket packet(0x11);
    packet.u32(fixture::kSceneWomanSerial).text(womanReport(g_womanSent).name, 30).u16(v.hits).u16(v.maxHits);
    packet.u8(0).u8(1).u8(0).u16(60).u16(10).u16(10).u16(v.stamina).u16(v.maxStamina).u16(v.mana).u16(v.maxMana);
    packet.u32(0).u16(0).u16(0);
    return packet.bytes();
}

// The player's full status as the server holds it: the last report, with
// the hits, mana and stamina of the last 0xA1 to 0xA3 once any was sent
// (they came after every report).
test::WirePacket heldOwnStatus()
{
    Report held = report(g_reportSent);
    if (g_ownVitalsSent >= 0) {
        const VitalsReport v = vitalsReport(g_ownVitalsSent);
        held.hits = v.hits;
        held.maxHits = v.maxHits;
        held.mana = v.mana;
        held.maxMana = v.maxMana;
        held.stamina = v.stamina;
        held.maxStamina = v.maxStamina;
    }
    return statusReport(fixture::kScenePlayerSerial, held);
}

std::vector<test::WirePacket> vitalsPackets(uint32_t serial, int32_t number)
{
    const VitalsReport v = vitalsReport(number);
    return { test::hitsPacket(serial, v.hits, v.maxHits), test::manaPacket(serial, v.mana, v.maxMana),
        test::staminaPacket(serial, v.stamina, v.maxStamina) };
}

// The server's answers to the player's requests for his status and his
// skills: what the test reported last (the stage's own until then), as a
// server answers with what it holds.
class ReportedAnswers final : public test::StagePart {
public:
    bool answer(test::StageWorld&, const test::WirePacket& packet, std::vector<test::WirePacket>& out) override
    {
        if (packet[0] == 0x06 && packet.size() >= 5
            && (test::be32At(packet, 1) & 0x7FFFFFFF) == fixture::kScenePlayerSerial && g_titleSent >= 0) {
            out.push_back(test::openPaperdollPacket(fixture::kScenePlayerSerial, titleReport(g_titleSent), kOwnFlags));
            return true;
        }
        if (packet[0] == 0x34 && packet.size() >= 10 && packet[5] == kStatusRequest
            && test::be32At(packet, 6) == fixture::kSceneWomanSerial && g_womanSent >= 0) {
            out.push_back(heldWomanStatus());
            return true;
        }
        if (packet[0] != 0x34 || packet.size() < 10 || test::be32At(packet, 6) != fixture::kScenePlayerSerial)
            return false;
        if (packet[5] == kStatusRequest && g_reportSent >= 0) {
            out.push_back(heldOwnStatus());
            return true;
        }
        if (packet[5] != kSkillsRequest)
            return false;
        fixture::ServerPacket list(0x3A);
        list.u8(2);
        for (size_t skill = 0; skill < kSkillCount; ++skill) {
            const uint16_t value
                = skill == kChangedSkill && g_skillSent >= 0 ? skillValue(g_skillSent) : listedSkillValue(skill);
            list.u16(uint16_t(skill + 1)).u16(value).u16(value).u8(0).u16(1000);
        }
        list.u16(0);
        out.push_back(list.bytes());
        return true;
    }
};

// The cursor the server sends when the player says the word, whose answer
// on a mobile hangs the last target's bar under it.
constexpr char16_t kCursorWord[] = u"aim";
constexpr uint32_t kCursorId = 0x00C4C4C4;

std::vector<std::unique_ptr<test::StagePart>> partsWithReportedAnswers()
{
    std::vector<std::unique_ptr<test::StagePart>> parts;
    parts.push_back(std::make_unique<ReportedAnswers>());
    parts.push_back(std::make_unique<test::StageCue>(kCursorWord, [](test::StageWorld&) {
        return std::vector<test::WirePacket> {
            fixture::ServerPacket(0x6C, fixture::ServerPacket::Length::Fixed).u8(0).u32(kCursorId).u8(0).fill(12, 0).bytes()
        };
    }));
    for (auto& part : test::stageParts())
        parts.push_back(std::move(part));
    return parts;
}

Menubar* menubar()
{
    CGump* bar = gumpManager().menubar;
    return isValidGump(bar) ? static_cast<Menubar*>(bar) : nullptr;
}

StatusGump* statusPage() { return player() ? findStatusGumpOf(player()->serial) : nullptr; }
ShopGump* shop() { return findShopGump(test::kStageVendorSerial); }

CGump* shownWindow(Window window)
{
    CGump* gump = nullptr;
    switch (window) {
    case Window::StatusPage:
        gump = statusPage() && !statusPage()->isMinimised() ? statusPage() : nullptr;
        break;
    case Window::PaladinBook:
        gump = SpellbookGump::findFor(test::kStagePaladinBookSerial);
        break;
    case Window::Bill:
        gump = shop() ? static_cast<CGump*>(shop()->bill()) : nullptr;
        break;
    case Window::SkillWindow:
        gump = playerSkillGump() && !playerSkillGump()->isMinimised() ? playerSkillGump() : nullptr;
        break;
    case Window::Paperdoll:
        gump = player() ? findPaperdoll(*player()) : nullptr;
        break;
    case Window::PartyWindow:
        gump = currentPartyGump();
        break;
    case Window::WomansBar:
        gump = findStatusGumpOf(fixture::kSceneWomanSerial);
        break;
    case Window::OwnBar:
        gump = statusPage() && statusPage()->isMinimised() ? statusPage() : nullptr;
        break;
    case Window::PartyBar: {
        StatusGump* bar = findStatusGumpOf(fixture::kSceneWomanSerial);
        gump = bar && bar->isPartyBar() ? bar : nullptr;
        break;
    }
    case Window::TargetBar:
        gump = findTargetGump(fixture::kSceneWomanSerial);
        break;
    }
    return gump && isValidGump(gump) && gump->isVisible() ? gump : nullptr;
}

// The window closed by the player, as each is closed.
CGump* closedByRightClick(Window window) { return window == Window::Bill ? shop() : shownWindow(window); }

class PacketValuesSession final : public StageScenario {
public:
    PacketValuesSession(test::StageWorld& stage, StageLog&)
        : StageScenario(stage)
    {
    }

private:
    platform::HeadlessDisplay& display() { return static_cast<platform::HeadlessDisplay&>(m_session->display); }

    void send(std::vector<test::WirePacket> packets) { m_server->sendToWorldSoon(std::move(packets)); }

    // Once the program holds the report, or a while after it was sent.
    bool reportTaken(Window which, int32_t number) const
    {
        return reportLanded(which, number) || platform::clock().tickMs() - m_reportSentAt >= kReadingMs;
    }

    void sendReport(Window which, int32_t number)
    {
        m_reportSentAt = platform::clock().tickMs();
        if (which == Window::Paperdoll) {
            g_titleSent = number;
            send({ test::openPaperdollPacket(fixture::kScenePlayerSerial, titleReport(number), kOwnFlags) });
            return;
        }
        if (which == Window::PartyWindow || which == Window::WomansBar) {
            g_womanSent = number;
            send({ womanStatus(number) });
            return;
        }
        if (which == Window::OwnBar || which == Window::PartyBar || which == Window::TargetBar) {
            const bool own = which == Window::OwnBar;
            (own ? g_ownVitalsSent : g_womanVitalsSent) = number;
            send(vitalsPackets(own ? fixture::kScenePlayerSerial : fixture::kSceneWomanSerial, number));
            return;
        }
        if (which == Window::SkillWindow) {
            g_skillSent = number;
            send({ skillReport(number) });
        } else {
            g_reportSent = number;
            send({ statusReport(fixture::kScenePlayerSerial, report(number)) });
        }
    }

    static bool reportLanded(Window which, int32_t number)
    {
        if (which == Window::SkillWindow)
            return skillValues().value[kChangedSkill] == skillValue(number);
        if (which == Window::Paperdoll)
            return player() && findPaperdoll(*player()) && findPaperdoll(*player())->title() == titleReport(number);
        if (which == Window::PartyWindow || which == Window::WomansBar) {
            const Mobile* woman = static_cast<const Mobile*>(findObjectBySerial(fixture::kSceneWomanSerial));
            return woman && woman->hits == womanReport(number).hits;
        }
        if (which == Window::OwnBar || which == Window::PartyBar || which == Window::TargetBar) {
            const uint32_t serial = which == Window::OwnBar ? fixture::kScenePlayerSerial : fixture::kSceneWomanSerial;
            const Mobile* mobile = static_cast<const Mobile*>(findObjectBySerial(serial));
            const VitalsReport v = vitalsReport(number);
            return mobile && mobile->hits == v.hits && mobile->maxHits == v.maxHits && mobile->mana == v.mana
                && mobile->maxMana == v.maxMana && mobile->stamina == v.stamina && mobile->maxStamina == v.maxStamina;
        }
        return statusRecord().gold == report(number).gold;
    }

    void open(Window which)
    {
        switch (which) {
        case Window::StatusPage: {
            if (!player() || !findPaperdoll(*player()))
                return;
            int32_t x = 0, y = 0;
            pointOf(findPaperdoll(*player()), kStatusButtonX, kStatusButtonY, x, y);
            click(x, y);
            break;
        }
        case Window::PaladinBook:
            // The sample macros' Shift+F4.
            window().setKeyHeld(platform::vk::kShift, true);
            post({ MessageKind::KeyDown, platform::vk::function(4), 1, 0, 0 });
            post({ MessageKind::KeyUp, platform::vk::function(4),
                platform::kKeyDataReleased | platform::kKeyDataWasDown | 1, 0, 0 });
            break;
        case Window::Bill:
            doubleClickOnScreen(test::kStageVendorSerial);
            break;
        case Window::SkillWindow:
            clickMiddleOf(menubar()->button(kMenubarSkills));
            break;
        case Window::Paperdoll:
            clickMiddleOf(menubar()->button(kMenubarPaperdoll));
            break;
        case Window::PartyWindow: {
            int32_t x = 0, y = 0;
            pointOf(findPaperdoll(*player()), gumpArtSize(PaperdollGump::kProfileArt).width + 25, kPartySpotY, x, y);
            doubleClick(x, y);
            break;
        }
        case Window::TargetBar: {
            // The answer to the server's cursor.
            int32_t x = 0, y = 0;
            findOnScreen(fixture::kSceneWomanSerial, x, y);
            click(x, y);
            break;
        }
        case Window::WomansBar:
        case Window::PartyBar:
        case Window::OwnBar: {
            // Dragged out of the world view.
            int32_t x = 0, y = 0;
            findOnScreen(which == Window::OwnBar ? fixture::kScenePlayerSerial : fixture::kSceneWomanSerial, x, y);
            test::dragAt(window(), x, y, x + 10, y + 10, kWomansBarX, kWomansBarY);
            break;
        }
        }
    }

    // Reads every field of the window off the picture once it is shown and
    // showing the report, or once the reading has taken long enough (a
    // report the program did not take is read as it shows).
    void addReadSteps(Window which, int32_t number, const char* when)
    {
        step(
            when, [this] { m_readingSince = platform::clock().tickMs(); },
            [this, which, number, when] {
                window().setKeyHeld(platform::vk::kShift, false);
                CGump* shown = shownWindow(which);
                const bool waited = platform::clock().tickMs() - m_readingSince >= kReadingMs;
                if (!settled(shown != nullptr && (waited || reportLanded(which, number))))
                    return false;
                const test::ShownPicture picture = test::shownPicture(display());
                std::vector<std::string> lines;
                bool all = true;
                for (const FieldRow& row : fieldRows()) {
                    if (row.window != which)
                        continue;
                    const bool showing = shows(picture, *shown, row, number);
                    all = all && showing;
                    lines.push_back(std::string(row.name) + " (" + row.packet + ") " + when + ": "
                        + (showing ? "shown" : "not shown, wanted " + row.text(number)));
                }
                if (!all && platform::clock().tickMs() - m_readingSince < kReadingMs)
                    return false;
                if (!all)
                    test::keepPicture(picture, std::string("packet_values_") + when + ".png");
                for (const std::string& line : lines)
                    say(line);
                return true;
            });
    }

    static bool shows(const test::ShownPicture& picture, CGump& gump, const FieldRow& row, int32_t number)
    {
        ScreenRect place = row.place;
        int32_t x = 0, y = 0;
        gump.localToScreen(x, y);
        place = { std::max(x + place.left, 0), std::max(y + place.top, 0), std::min(x + place.right, picture.width),
            std::min(y + place.bottom, picture.height) };
        // A bar's overlay reaches past the bar's own size (a party
        // member's stamina): what a composition draws of the window.
        place = place.intersected(gump.composedBounds());
        if (row.reads)
            return row.reads(picture, gump, number);
        const test::DrawnPattern pattern = row.drawn(number);
        return pattern.width > 0 && test::findDrawn(picture, place, pattern).has_value();
    }

    // Opens the window the player's way and waits for the click or the drag
    // to end; then the pointer rests away from it.
    void addOpeningSteps(Window which, const char* name)
    {
        if (which == Window::TargetBar)
            addCursorStep();
        step(
            name,
            [this, which] {
                m_openedAt = platform::clock().tickMs();
                open(which);
            },
            [this, which] { return shownWindow(which) && platform::clock().tickMs() - m_openedAt > kOpeningMs; });
        step(
            "the pointer at rest", [this] { moveTo(kRestX, kRestY); }, [this] { return settled(true); });
    }

    // The server's target cursor, asked for by the word said.
    void addCursorStep()
    {
        step(
            "the server's target cursor", [this] { type("aim\r"); },
            [] { return targetingState().targetingActive; });
    }

    // The window closed the player's way: a bar of the last target gives
    // way to another's (the vendor's); any other window is right-clicked.
    void addClosingStep(Window which, const char* name)
    {
        if (which == Window::TargetBar)
            addCursorStep();
        step(
            name,
            [this, which] {
                if (which != Window::TargetBar) {
                    rightClickFace(closedByRightClick(which));
                    return;
                }
                int32_t x = 0, y = 0;
                findOnScreen(test::kStageVendorSerial, x, y);
                click(x, y);
            },
            [this, which] { return settled(shownWindow(which) == nullptr); });
    }

    void addWindowSteps(Window which, int32_t first, const char* name)
    {
        addOpeningSteps(which, m_names.emplace_back(std::string(name) + " opened").c_str());
        step(
            "the report while it is open", [this, which, first] { sendReport(which, first); },
            [this, which, first] { return reportTaken(which, first); });
        addReadSteps(which, first, m_names.emplace_back(std::string(name) + " open before the packet").c_str());
        addClosingStep(which, "the window closed");
        step(
            "the report while it is closed", [this, which, first] { sendReport(which, first + 1); },
            [this, which, first] { return reportTaken(which, first + 1); });
        addOpeningSteps(which, "the window opened again");
        addReadSteps(which, first + 1, m_names.emplace_back(std::string(name) + " opened after the packet").c_str());
        addClosingStep(which, "the window closed again");
    }

    void addSteps() override
    {
        step("in the world", nullptr, [this] { return settled(player() && menubar()); });
        step(
            "the paperdoll from the menubar", [this] { clickMiddleOf(menubar()->button(kMenubarPaperdoll)); },
            [] { return player() && findPaperdoll(*player()); });
        addWindowSteps(Window::StatusPage, 0, "the status page");
        addWindowSteps(Window::PaladinBook, 2, "the paladin's book");
        addWindowSteps(Window::Bill, 4, "the bill");
        addWindowSteps(Window::SkillWindow, 0, "the skill window");
        addWindowSteps(Window::Paperdoll, 0, "the paperdoll");
        // The player's own bar, before he joins the party (a member's bar is
        // drawn otherwise).
        addWindowSteps(Window::OwnBar, 0, "the own bar");
        // A stranger's bar, before she joins the party (a member's bar is
        // drawn otherwise).
        addWindowSteps(Window::WomansBar, 2, "the woman's bar");
        step(
            "invited into the party by speaking", [this] { type("party\r"); },
            [] { return partyTable().isInvitationPending(); });
        step(
            "the invitation accepted", [this] { type("/accept\r"); },
            [] { return !partyTable().memberName(0).empty(); });
        step(
            "the paperdoll for the party window", [this] { open(Window::Paperdoll); },
            [] { return shownWindow(Window::Paperdoll) != nullptr; });
        addWindowSteps(Window::PartyWindow, 0, "the party window");
        addWindowSteps(Window::PartyBar, 2, "the woman's party bar");
        addWindowSteps(Window::TargetBar, 0, "the last target's bar");
        addQuitStep();
    }

    uint32_t m_readingSince = 0;
    uint32_t m_reportSentAt = 0;
    uint32_t m_openedAt = 0;
    // The steps' names, kept while the steps run.
    std::deque<std::string> m_names;
};

[[noreturn]] void playTable(const std::string& directory)
{
    test::StageWorld stage(partsWithReportedAnswers());
    StageLog log;
    PacketValuesSession session(stage, log);
    app_test::playStageScenario(directory, stage, log, session);
}

class HeadlessPacketValues : public app_test::HeadlessClientTest {
protected:
    HeadlessPacketValues()
        : HeadlessClientTest("600000")
    {
        client.write("macros.txt", fixture::sampleWindowMacros());
    }
};

std::string expectedLines()
{
    std::string lines;
    const char* windows[] = { "the status page", "the paladin's book", "the bill", "the skill window", "the paperdoll",
        "the party window", "the woman's bar", "the own bar", "the woman's party bar", "the last target's bar" };
    const Window order[] = { Window::StatusPage, Window::PaladinBook, Window::Bill, Window::SkillWindow,
        Window::Paperdoll, Window::OwnBar, Window::WomansBar, Window::PartyWindow, Window::PartyBar,
        Window::TargetBar };
    for (const Window window : order) {
        for (const char* when : { " open before the packet", " opened after the packet" }) {
            for (const FieldRow& row : fieldRows()) {
                if (row.window == window)
                    lines += std::string(row.name) + " \\(" + row.packet + "\\) " + windows[size_t(window)] + when
                        + ": shown\n";
            }
        }
    }
    return lines;
}

TEST_F(HeadlessPacketValues, EveryFieldShowsThePacketsValueInTheWindowOpenBeforeAndOpenedAfter)
{
    EXPECT_EXIT(playTable(client.path()), ::testing::ExitedWithCode(0), expectedLines());
}

} // namespace
} // namespace packet_values
