// A window shows what the server reported before the window was opened: the
// player's gold on a shop's bill, his statistics and weight on the status
// page, the party's names in the party window, a mobile's name on its name
// plate, the skills in the skill window and the season on the radar. Each
// row runs the whole program headless against the test server's stage: the
// value comes first, then the player opens the window as a player does (a
// double click on the vendor, the paperdoll's buttons, the menubar, held
// keys), and the value is read off the picture the window shows. Every kind
// of window of the framework's list says which rows walk what it shows, so a
// kind added to the list must say it before the tests pass again.

#include "app/main_window.h"
#include "data/skill_values.h"
#include "fixtures/sample_scene.h"
#include "gfx/screen_rect.h"
#include "gump/button.h"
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
#include "support/stage_skills.h"
#include "support/stage_status.h"
#include "support/stage_trade.h"
#include "support/stage_world.h"
#include "support/world_packets.h"
#include "text/text_surface.h"
#include "text/unicode_font.h"
#include "windows/bill_gump.h"
#include "windows/menubar.h"
#include "windows/name_plate_gump.h"
#include "windows/paperdoll_gump.h"
#include "windows/party_gump.h"
#include "windows/party_table.h"
#include "windows/radar_gump.h"
#include "windows/shop_gump.h"
#include "windows/skill_gump.h"
#include "windows/status_gump.h"
#include "world/mobile.h"
#include "world/object_manager.h"
#include "world/seasons.h"

#include "headless_client_fixture.h"
#include "kind_rows.h"
#include "stage_scenario.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace reported_values {
namespace {

using app_test::StageLog;
using app_test::StageScenario;
using platform::MessageKind;

// The woman of the stage, as the server names her.
constexpr char kWomanName[] = "Mirela";
// The bill's numbers and the status page's: ASCII fonts and their hue.
constexpr int32_t kBillFont = 9;
constexpr int32_t kStatusFont = 1;
constexpr int32_t kPartyFont = 2;
constexpr int32_t kNumbersHue = 902;
constexpr int32_t kSkillTotalFont = 3;
constexpr int32_t kSkillTotalHue = 101;
constexpr uint8_t kSummer = 0;
constexpr uint8_t kWinter = 3;
// A radar whose picture changes by no more than the blinking centre shows
// the same land.
constexpr size_t kBlinkPixels = 1;
// How long a shown window is read before it counts as not showing the value
// (client milliseconds).
constexpr uint32_t kReadingMs = 8000;

// A line of a Unicode font in one colour, as a name plate draws it.
test::DrawnPattern drawnUnicodeText(int32_t font, uint16_t colour, const std::u16string& text)
{
    const int32_t previous = getUnicodeFont();
    selectUnicodeFont(font);
    int32_t width = 0, height = 0, offset = 0;
    measureUnicodeText(text.c_str(), width, height, offset);
    width = std::max(width, 1) + 2;
    height = std::max(height, 1) + 4;
    std::vector<uint16_t> pixels(size_t(width) * size_t(height), test::DrawnPattern::kUndrawn);
    const TextSurface surface { pixels.data(), width, width, height };
    drawUnicodeTextLine(surface, text.c_str(), 1, offset + 1, colourInPixelFormat(colour), wholeSurface(surface));
    selectUnicodeFont(previous);
    // Cut to what was drawn.
    int32_t left = width, top = height, right = 0, bottom = 0;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            if (pixels[size_t(y) * size_t(width) + size_t(x)] != test::DrawnPattern::kUndrawn) {
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x + 1);
                bottom = std::max(bottom, y + 1);
            }
    test::DrawnPattern pattern;
    for (int32_t y = top; y < bottom; ++y)
        for (int32_t x = left; x < right; ++x)
            pattern.pixels.push_back(pixels[size_t(y) * size_t(width) + size_t(x)]);
    pattern.width = std::max(right - left, 0);
    pattern.height = std::max(bottom - top, 0);
    return pattern;
}

std::string tenths(int32_t value) { return std::to_string(value / 10) + "." + std::to_string(value % 10); }

class ReportedValuesSession;

// One window that shows a value the server reported: the steps that have
// the value come, open the window and read it there.
struct ValueRow {
    const char* name;
    void (ReportedValuesSession::*addRowSteps)();
    // The stage's parts beyond its own (none: the stage as it is).
    std::function<std::vector<std::unique_ptr<test::StagePart>>()> parts = nullptr;
};

void PrintTo(const ValueRow& row, std::ostream* out) { *out << row.name; }

class ReportedValuesSession final : public StageScenario {
public:
    ReportedValuesSession(test::StageWorld& stage, const ValueRow& row)
        : StageScenario(stage)
        , m_row(row)
    {
    }

    void addBillSteps()
    {
        step("the player's gold reported", nullptr, [this] {
            return settled(player() && statusRecord().gold == test::kStagePlayerGold
                && findObjectBySerial(test::kStageVendorSerial));
        });
        step(
            "the vendor double-clicked", [this] { doubleClickOnScreen(test::kStageVendorSerial); },
            [] { return shop() && shop()->bill(); });
        read("the bill", [] { return shop() ? static_cast<CGump*>(shop()->bill()) : nullptr; },
            [](const test::ShownPicture& picture, CGump& bill) {
                return shows(picture, bill,
                    test::drawnAsciiText(kBillFont, kNumbersHue, std::to_string(test::kStagePlayerGold)));
            });
    }

    void addStatusPageSteps()
    {
        step("the player's status reported", nullptr, [] {
            return player() && statusRecord().gold == test::kStagePlayerGold && menubar();
        });
        addPaperdollSteps();
        step(
            "the status page from the paperdoll",
            [this] {
                int32_t x = 0, y = 0;
                pointOf(findPaperdoll(*player()), kStatusButtonX, kStatusButtonY, x, y);
                click(x, y);
            },
            [] { return statusPage() && !statusPage()->isMinimised(); });
        read("the status page", [] { return static_cast<CGump*>(statusPage()); },
            [](const test::ShownPicture& picture, CGump& page) {
                return shows(picture, page,
                           test::drawnAsciiText(kStatusFont, kNumbersHue, std::to_string(test::kStagePlayerGold)))
                    && shows(picture, page,
                        test::drawnAsciiText(kStatusFont, kNumbersHue, std::to_string(test::kStagePlayerWeight)));
            });
    }

    void addPartySteps()
    {
        step("the woman in the world", nullptr,
            [this] { return settled(player() && menubar() && findObjectBySerial(fixture::kSceneWomanSerial)); });
        step("invited by speaking", [this] { type("party\r"); },
            [] { return partyTable().isInvitationPending(); });
        step("the invitation accepted and her name reported", [this] { type("/accept\r"); },
            [] { return partyTable().memberName(0) == kWomanName; });
        addPaperdollSteps();
        step(
            "the party window from the paperdoll",
            [this] {
                int32_t x = 0, y = 0;
                pointOf(findPaperdoll(*player()), gumpArtSize(PaperdollGump::kProfileArt).width + 25, 196 + 4, x, y);
                doubleClick(x, y);
            },
            [] { return currentPartyGump() != nullptr; });
        read("the party window", [] { return static_cast<CGump*>(currentPartyGump()); },
            [](const test::ShownPicture& picture, CGump& window) {
                return shows(picture, window,
                    test::drawnAsciiText(kPartyFont, kNumbersHue, std::string("[1] ") + kWomanName));
            });
    }

    void addNamePlateSteps()
    {
        step("the woman in the world", nullptr,
            [this] { return settled(player() && findObjectBySerial(fixture::kSceneWomanSerial)); });
        step(
            "the name plates held up",
            [this] {
                // The keyboard's state, then the key that completes the pair.
                window().setKeyHeld(platform::vk::kControl, true);
                window().setKeyHeld(platform::vk::kShift, true);
                post({ MessageKind::KeyDown, platform::vk::kShift, 1, 0, 0 });
            },
            [] { return womansPlate() != nullptr; });
        read("the woman's name plate", [] { return womansPlate(); },
            [](const test::ShownPicture& picture, CGump& plate) {
                const std::string name = kWomanName;
                return shows(picture, plate,
                    drawnUnicodeText(NamePlateGump::kNameFont, NamePlateGump::kNameColour,
                        std::u16string(name.begin(), name.end())));
            });
    }

    void addSkillSteps()
    {
        step("in the world", nullptr, [this] { return settled(player() && menubar()); });
        step(
            "the skill window from the menubar", [this] { clickMiddleOf(menubar()->button(kMenubarSkills)); },
            [] { return playerSkillGump() && !playerSkillGump()->isMinimised(); });
        read("the skill window", [] { return static_cast<CGump*>(playerSkillGump()); },
            [](const test::ShownPicture& picture, CGump& window) {
                return shows(picture, window,
                    test::drawnAsciiText(kSkillTotalFont, kSkillTotalHue, tenths(test::stageSkillsTotal())));
            });
    }

    // Each season comes before the radar opens; the land it shows must tell
    // them apart (the trees are bare in winter).
    void addRadarSteps()
    {
        step("in the world", nullptr, [this] { return settled(player() && menubar()); });
        addRadarInSeasonSteps("winter", kWinter, m_winter);
        step(
            "the radar closed",
            [this] {
                const ScreenRect rect = openRadarGump()->screenRect();
                rightClick((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
            },
            [] { return openRadarGump() == nullptr; });
        addRadarInSeasonSteps("summer", kSummer, m_summer);
        step("the radars compared", nullptr, [this] {
            size_t differing = 0;
            for (size_t i = 0; i < m_winter.size() && i < m_summer.size(); ++i)
                differing += m_winter[i] != m_summer[i] ? 1 : 0;
            say(std::string(m_row.name) + " shows the reported value: "
                + (m_winter.size() == m_summer.size() && differing > kBlinkPixels ? "yes" : "no"));
            return true;
        });
    }

    static std::vector<std::unique_ptr<test::StagePart>> seasonParts()
    {
        std::vector<std::unique_ptr<test::StagePart>> parts = test::stageParts();
        for (const auto& [word, season] : { std::pair { u"winter", kWinter }, std::pair { u"summer", kSummer } }) {
            const uint8_t sent = season;
            parts.push_back(std::make_unique<test::StageCue>(word, [sent](test::StageWorld&) {
                return std::vector<test::WirePacket> { test::seasonPacket(sent, 1) };
            }));
        }
        return parts;
    }

private:
    static Menubar* menubar()
    {
        CGump* bar = gumpManager().menubar;
        return isValidGump(bar) ? static_cast<Menubar*>(bar) : nullptr;
    }
    static ShopGump* shop() { return findShopGump(test::kStageVendorSerial); }
    static StatusGump* statusPage() { return player() ? findStatusGumpOf(player()->serial) : nullptr; }
    static CGump* womansPlate() { return allNamesFind(fixture::kSceneWomanSerial); }

    // Whether the pattern shows whole on the window's place in the picture.
    static bool shows(const test::ShownPicture& picture, CGump& window, const test::DrawnPattern& pattern)
    {
        ScreenRect rect = window.screenRect();
        rect.left = std::max(rect.left, 0);
        rect.top = std::max(rect.top, 0);
        rect.right = std::min(rect.right, picture.width);
        rect.bottom = std::min(rect.bottom, picture.height);
        return pattern.width > 0 && test::findDrawn(picture, rect, pattern).has_value();
    }

    test::ShownPicture picture()
    {
        return test::shownPicture(static_cast<platform::HeadlessDisplay&>(m_session->display));
    }

    void addPaperdollSteps()
    {
        step(
            "the paperdoll from the menubar", [this] { clickMiddleOf(menubar()->button(kMenubarPaperdoll)); },
            [] { return player() && findPaperdoll(*player()); });
    }

    // The window, once shown, is read until it shows the value or the
    // reading has taken long enough to say it does not; the row says which.
    void read(const char* name, std::function<CGump*()> window,
        std::function<bool(const test::ShownPicture&, CGump&)> showsValue)
    {
        step(name, [this] { m_readingSince = platform::clock().tickMs(); },
            [this, window, showsValue] {
                CGump* shown = window();
                if (!settled(shown && isValidGump(shown) && shown->isVisible()))
                    return false;
                const test::ShownPicture now = picture();
                const bool value = showsValue(now, *shown);
                if (!value && platform::clock().tickMs() - m_readingSince < kReadingMs)
                    return false;
                test::keepPicture(now, std::string("reported_values_") + m_row.name + ".png");
                say(std::string(m_row.name) + " shows the reported value: " + (value ? "yes" : "no"));
                return true;
            });
    }

    void addRadarInSeasonSteps(const char* word, uint8_t season, std::vector<uint16_t>& kept)
    {
        step("the season reported", [this, word] { type(std::string(word) + "\r"); },
            [season] { return player() && getSeasonAtPlayer(player()->x) == season; });
        step(
            "the radar from the menubar", [this] { clickMiddleOf(menubar()->button(kMenubarMap)); },
            [this, &kept] {
                RadarGump* radar = openRadarGump();
                if (!settled(radar && radar->buildCount() > 0))
                    return false;
                kept = radar->picture();
                return true;
            });
    }

    void addSteps() override
    {
        (this->*m_row.addRowSteps)();
        addQuitStep();
    }

    const ValueRow& m_row;
    uint32_t m_readingSince = 0;
    std::vector<uint16_t> m_winter;
    std::vector<uint16_t> m_summer;
};

const std::vector<ValueRow>& valueRows()
{
    static const std::vector<ValueRow> rows {
        { "TheBillShowsThePlayersGold", &ReportedValuesSession::addBillSteps },
        { "TheStatusPageShowsTheStatus", &ReportedValuesSession::addStatusPageSteps },
        { "ThePartyWindowShowsTheNames", &ReportedValuesSession::addPartySteps },
        { "TheNamePlateShowsTheName", &ReportedValuesSession::addNamePlateSteps },
        { "TheSkillWindowShowsTheSkills", &ReportedValuesSession::addSkillSteps },
        { "TheRadarShowsTheSeason", &ReportedValuesSession::addRadarSteps, &ReportedValuesSession::seasonParts },
    };
    return rows;
}

std::set<std::string> rowNames()
{
    std::set<std::string> names;
    for (const ValueRow& row : valueRows())
        names.insert(row.name);
    return names;
}

// Which rows walk what each kind of window shows of the server's reports.
// A kind without rows shows nothing the server reported before the player
// opened it: the server opens it with what it shows (a container, a book, a
// server gump, a profile, a trade, the paperdoll), it asks when it opens and
// shows the answer alone (a target bar starts full and asks for the
// mobile's status), it shows what the player does (entries, buttons, the
// macro and options windows, the drag picture), or it is gone as soon as it
// is shown (an overhead text, a damage number, a missile).
const std::vector<app_test::KindRows>& kindRows()
{
    static const std::vector<app_test::KindRows> table {
        { GumpKind::GenericGump, {} },
        { GumpKind::WorldView, {} },
        { GumpKind::GameAreaEdge, {} },
        { GumpKind::SpeechLine, {} },
        { GumpKind::Paperdoll, {} },
        { GumpKind::PartyGump, { "ThePartyWindowShowsTheNames" } },
        { GumpKind::PartyChat, {} },
        { GumpKind::ContextHelp, {} },
        { GumpKind::OverheadText, {} },
        { GumpKind::DamageNumbers, {} },
        { GumpKind::DragGump, {} },
        { GumpKind::ChatWindow, {} },
        { GumpKind::GmChatWindow, {} },
        { GumpKind::ChatControl, {} },
        { GumpKind::MessengerWindow, {} },
        { GumpKind::MessengerList, {} },
        { GumpKind::MessengerWebPage, {} },
        { GumpKind::ControlGump, {} },
        { GumpKind::ContainerGump, {} },
        { GumpKind::TextWindow, {} },
        { GumpKind::TipsWindow, {} },
        { GumpKind::Thumb, {} },
        { GumpKind::StackGump, {} },
        { GumpKind::ShopGump, { "TheBillShowsThePlayersGold" } },
        { GumpKind::BillGump, { "TheBillShowsThePlayersGold" } },
        { GumpKind::Button, {} },
        { GumpKind::StatusGump, { "TheStatusPageShowsTheStatus" } },
        { GumpKind::TargetGump, {} },
        { GumpKind::SkillGump, { "TheSkillWindowShowsTheSkills" } },
        { GumpKind::CourseGump, {} },
        { GumpKind::CharCreation, {} },
        { GumpKind::RaceChange, {} },
        { GumpKind::OptionsGump, {} },
        { GumpKind::ToggleControl, {} },
        { GumpKind::InputControl, {} },
        { GumpKind::UnicodeInputControl, {} },
        { GumpKind::Book, {} },
        { GumpKind::Spellbook, {} },
        { GumpKind::AbilityBook, {} },
        { GumpKind::MacroCommand, {} },
        { GumpKind::BulletinBoard, {} },
        { GumpKind::BulletinLine, {} },
        { GumpKind::BulletinMessage, {} },
        { GumpKind::FightingStyle, {} },
        { GumpKind::Missile, {} },
        { GumpKind::Sign, {} },
        { GumpKind::HuePicker, {} },
        { GumpKind::EditList, {} },
        { GumpKind::UnicodeEditList, {} },
        { GumpKind::SpellIcon, {} },
        { GumpKind::SkillIcon, {} },
        { GumpKind::AbilityIcon, {} },
        { GumpKind::WaitingGump, {} },
        { GumpKind::Radar, { "TheRadarShowsTheSeason" } },
        { GumpKind::Trade, {} },
        { GumpKind::Tooltip, {} },
        { GumpKind::Profile, {} },
        { GumpKind::Escalate, {} },
        { GumpKind::PointerGump, {} },
        { GumpKind::SkillLock, {} },
        { GumpKind::EquipInfo, {} },
        { GumpKind::HouseDesign, {} },
        { GumpKind::ItemProperties, {} },
        { GumpKind::ItemPropertiesIcon, {} },
        { GumpKind::ListBox, {} },
        { GumpKind::MahjongBoard, {} },
        { GumpKind::TextGump, {} },
        { GumpKind::NamePlate, { "TheNamePlateShowsTheName" } },
        { GumpKind::AcctLogin, {} },
    };
    return table;
}

TEST(ReportedValueWindows, EveryKindSaysWhichRowsWalkIt) { app_test::expectEveryKindSaysItsRows(kindRows(), rowNames()); }

[[noreturn]] void playRow(const std::string& directory, const ValueRow& row)
{
    test::StageWorld stage(row.parts ? row.parts() : test::stageParts());
    StageLog log;
    ReportedValuesSession session(stage, row);
    app_test::playStageScenario(directory, stage, log, session);
}

class ReportedValues : public app_test::HeadlessClientTest, public ::testing::WithParamInterface<ValueRow> {
protected:
    ReportedValues()
        : HeadlessClientTest("600000")
    {
    }
};

TEST_P(ReportedValues, TheWindowOpenedAfterTheReportShowsIt)
{
    const ValueRow& row = GetParam();
    EXPECT_EXIT(playRow(client.path(), row), ::testing::ExitedWithCode(0),
        std::string(row.name) + " shows the reported value: yes\n");
}

INSTANTIATE_TEST_SUITE_P(Rows, ReportedValues, ::testing::ValuesIn(valueRows()),
    [](const ::testing::TestParamInfo<ValueRow>& rowInfo) { return std::string(rowInfo.param.name); });

} // namespace
} // namespace reported_values
