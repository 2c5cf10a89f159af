// Character creation as a player meets it: the real program runs headless on
// the sample data against the test login and game server. From the
// character list the script presses New, takes the advanced path (three
// skills from the list, the strength slider dragged), names a woman and
// picks her hair, shirt and skirt colours, chooses Heskmere on the map and
// confirms. The create request the server received is printed (its local
// address masked) and compared as golden bytes; each creation screen is kept
// as a picture with its hash as a golden; the character list comes back
// with the new character in it.

#include "app/client_entry.h"
#include "app/client_scenario.h"
#include "app/scenario_runner.h"
#include "data/player_lists.h"
#include "fixtures/client_directory.h"
#include "fixtures/sample_data_writer.h"
#include "frontend/char_creation_gump.h"
#include "frontend/character_selection.h"
#include "frontend/choice_panels.h"
#include "frontend/front_end_state.h"
#include "frontend/profession_gump.h"
#include "frontend/start_location_gump.h"
#include "gump/button.h"
#include "gump/gump.h"
#include "gump/input_control.h"
#include "gump/gump_manager.h"
#include "gump/gump_services.h"
#include "gump/hue_control.h"
#include "gump/waiting_gump.h"
#include "platform/clock.h"
#include "platform/headless/headless_display.h"
#include "platform/headless/headless_window.h"
#include "support/fast_clock.h"
#include "support/scoped_environment.h"
#include "support/shown_picture.h"
#include "support/test_shard_server.h"
#include "support/world_player.h"
#include "support/window_input.h"

#include "headless_client_fixture.h"
#include "stepped_scenario.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>
#include <string_view>
#include <thread>
#include <vector>
#include <unistd.h>

namespace {

using test::findGump;
using test::findMessage;

using platform::MessageKind;

constexpr uint32_t kSpeedUp = 10;
// A list takes a press when its hover tick, once a frame, sees the button
// down; when one slow frame handles the press and the release together the
// press is lost, and after this many updates the player presses again.
constexpr int32_t kRepressUpdates = 30;
// The local address of the create request differs between machines.
constexpr size_t kAddressOffset = 96;

bool visible(const GumpHandle& handle) { return handle && handle.get()->isVisible(); }

const char* yesOrNo(bool value) { return value ? "yes" : "no"; }

// The link buttons the login screens put down the left side of a window.
std::vector<ScreenRect> sideButtons(CGump* window)
{
    static constexpr int32_t kSideArts[] = { 5519, 5522, 5525, 5507, 5510 };
    std::vector<ScreenRect> rects;
    for (CGump* child = window->firstChild(); child; child = child->next()) {
        if (child->is(GumpKind::Button) && child->isVisible()
            && std::find(std::begin(kSideArts), std::end(kSideArts), static_cast<Button*>(child)->upArt())
                != std::end(kSideArts))
            rects.push_back(child->screenRect());
    }
    return rects;
}

// Whether the side buttons leave every other shown control of the window
// clear.
bool sideButtonsLeaveControlsClear(CGump* window)
{
    const std::vector<ScreenRect> side = sideButtons(window);
    if (side.empty())
        return false;
    for (CGump* child = window->firstChild(); child; child = child->next()) {
        if (!child->isVisible())
            continue;
        const ScreenRect rect = child->screenRect();
        if (child->is(GumpKind::Button) && std::find_if(side.begin(), side.end(), [&](const ScreenRect& button) {
                return button.left == rect.left && button.top == rect.top && button.right == rect.right
                    && button.bottom == rect.bottom;
            }) != side.end())
            continue;
        for (const ScreenRect& button : side)
            if (rectIntersects(button, rect))
                return false;
    }
    return true;
}

// Whether the side buttons leave every city's name and marker of the map
// clear.
bool sideButtonsLeaveCitiesClear(StartLocationGump* map)
{
    const std::vector<ScreenRect> side = sideButtons(map);
    if (side.empty())
        return false;
    for (const ScreenRect& button : side) {
        for (int32_t y = button.top; y < button.bottom; ++y) {
            for (int32_t x = button.left; x < button.right; ++x) {
                int32_t localX = x;
                int32_t localY = y;
                map->screenToLocal(localX, localY);
                if (map->cityAt(localX, localY) >= 0)
                    return false;
                for (const StartCity& city : startCities())
                    if (localX >= city.x && localX < city.x + 8 && localY >= city.y && localY < city.y + 8)
                        return false;
            }
        }
    }
    return true;
}

// The profession window's heading (the read-only entry at its top).
std::string professionHeading(CGump* window)
{
    for (CGump* child = window->firstChild(); child; child = child->next()) {
        if (child->is(GumpKind::InputControl) && child->x() == 155 && child->y() == 124) {
            std::string text;
            for (char16_t unit : static_cast<InputControl*>(child)->text())
                text += char(unit);
            return text;
        }
    }
    return {};
}

class CreationScenario;

class PlayerScript final : public CGump {
public:
    explicit PlayerScript(CreationScenario& scenario)
        : m_scenario(scenario)
    {
        setTypeName("player script");
        setNoHit(true);
    }
    void tick() override;
    bool isClosableByCloseAll() override { return false; }

private:
    CreationScenario& m_scenario;
};

class CreationScenario final : public ClientScenario {
public:
    void started(ClientSession& session) override
    {
        m_session = &session;
        gumpLink(new PlayerScript(*this), nullptr);
    }
    void finished(ClientSession&) override { std::fflush(nullptr); }
    void update();

private:
    platform::HeadlessWindow& window() { return static_cast<platform::HeadlessWindow&>(m_session->window); }
    void post(const platform::WindowMessage& message) { window().postMessage(message); }
    void click(int32_t x, int32_t y) { test::clickAt(window(), x, y); }
    void drag(int32_t x, int32_t y, int32_t dx)
    {
        post({ MessageKind::MouseMove, 0, 0, x, y });
        post({ MessageKind::LeftButtonDown, 1, 0, x, y });
        // One move: each move snaps the knob to the value it gives, so the
        // result would depend on how many moves the program took apart.
        const uint32_t now = platform::clock().tickMs();
        window().scheduleMessage(now + 100, { MessageKind::MouseMove, 1, 0, x + dx, y });
        window().scheduleMessage(now + 300, { MessageKind::LeftButtonUp, 0, 0, x + dx, y });
    }
    void type(const std::string& text) { test::typeText(window(), text); }
    void capture(const char* name)
    {
        const test::ShownPicture picture
            = test::shownPicture(static_cast<platform::HeadlessDisplay&>(m_session->display));
        std::fprintf(stderr, "%s picture %016llx\n", name,
            (unsigned long long)test::keepPicture(picture, std::string(name) + ".png"));
    }
    // True once the screen is in the state the step waits for and the
    // display has shown it unchanged.
    bool settled(bool shown)
    {
        return m_screen.settled(shown, static_cast<platform::HeadlessDisplay&>(m_session->display));
    }
    // True once a list press of the step has gone unanswered a while.
    bool pressLost()
    {
        if (++m_unanswered <= kRepressUpdates)
            return false;
        m_unanswered = 0;
        return true;
    }
    // Clicks the middle of a row of the profession window's skill list.
    void clickSkillRow(int32_t row)
    {
        auto* profession = rememberedWindow<ProfessionGump>(frontEnd().professionWindow);
        SkillChoiceList* list = profession->skillList();
        int32_t x = list->listRect().left + 20;
        int32_t y = list->listRect().top + list->rowHeight() * row + list->rowHeight() / 2;
        list->localToScreen(x, y);
        click(x, y);
    }
    // Clicks a cell of one of the appearance window's colour grids.
    void clickHueCell(CharCreationGump::HueSlot slot, int32_t row, int32_t column)
    {
        auto* appearance = rememberedWindow<CharCreationGump>(frontEnd().appearanceWindow);
        HueControl* control = appearance->hueControl(slot);
        int32_t x = 0, y = 0;
        control->cellCentre(row, column, x, y);
        control->localToScreen(x, y);
        click(x, y);
    }
    bool skillListShown()
    {
        auto* profession = rememberedWindow<ProfessionGump>(frontEnd().professionWindow);
        return profession && profession->skillList()->isVisible();
    }
    bool hueControlShown(CharCreationGump::HueSlot slot)
    {
        auto* appearance = rememberedWindow<CharCreationGump>(frontEnd().appearanceWindow);
        return appearance && appearance->hueControl(slot)->isVisible();
    }

    ClientSession* m_session = nullptr;
    int32_t m_step = 0;
    test::ScreenSettle m_screen;
    int32_t m_unanswered = 0;
    int32_t m_strengthBefore = 0;
    int32_t m_lastStep = 0;
};

void PlayerScript::tick() { m_scenario.update(); }

void CreationScenario::update()
{
    FrontEndRecords& records = frontEnd();
    auto* selection = rememberedWindow<CharacterSelectionGump>(records.characterSelection);
    if (m_step != m_lastStep) {
        m_lastStep = m_step;
        m_unanswered = 0;
    }
    switch (m_step) {
    case 0: // The main menu: log in.
        if (!settled(findGump("MainMenu gump") && !findGump("Splash gump")))
            return;
        click(420, 357);
        type("tester\tsecret\r");
        m_step = 1;
        return;
    case 1: // The shard list: the first shard.
        if (!settled(findGump("ShardList gump") != nullptr))
            return;
        click(260, 104);
        m_step = 2;
        return;
    case 2: // The character list: New.
        if (findGump("ShardList gump")) {
            if (pressLost())
                click(260, 104);
            return;
        }
        if (!settled(visible(records.characterSelection)))
            return;
        std::fprintf(stderr, "character list: %d characters\n", selection->characterCount());
        click(250, 406);
        m_step = 3;
        return;
    case 3: // The professions: the advanced path.
        if (!settled(visible(records.professionWindow)))
            return;
        capture("creation_professions");
        click(390, 255);
        m_step = 4;
        return;
    case 4: // Stats and skills: three skills from the list.
    case 6:
    case 8:
        if (m_step > 4 && skillListShown()) {
            if (pressLost())
                clickSkillRow((m_step - 6) / 2);
            return;
        }
        if (!settled(visible(records.professionWindow) && records.advancedMode && !skillListShown()))
            return;
        click(420, 183 + (m_step - 4) / 2 * 80);
        ++m_step;
        return;
    case 5:
    case 7:
    case 9:
        if (!skillListShown()) {
            if (pressLost())
                click(420, 183 + (m_step - 5) / 2 * 80);
            return;
        }
        if (!settled(skillListShown()))
            return;
        clickSkillRow((m_step - 5) / 2);
        ++m_step;
        return;
    case 10: { // The strength knob dragged to the left.
        if (skillListShown()) {
            if (pressLost())
                clickSkillRow(2);
            return;
        }
        if (!settled(!skillListShown()))
            return;
        auto* profession = rememberedWindow<ProfessionGump>(records.professionWindow);
        SliderGump* strength = profession->slider(1);
        int32_t x = strength->knob()->width() / 2;
        int32_t y = strength->knob()->height() / 2;
        strength->knob()->localToScreen(x, y);
        m_strengthBefore = strength->value();
        drag(x, y, -50);
        m_step = 11;
        return;
    }
    case 11: { // The knob let go at its new value.
        auto* profession = rememberedWindow<ProfessionGump>(records.professionWindow);
        if (!settled(!service<GumpPointer>().pointerCapture() && profession
                && profession->slider(1)->value() != m_strengthBefore))
            return;
        capture("creation_stats_and_skills");
        std::fprintf(stderr, "stats and skills heading: %s\n", professionHeading(profession).c_str());
        click(622, 447);
        m_step = 12;
        return;
    }
    case 12: // The appearance: a name, a woman.
        if (!settled(visible(records.appearanceWindow)))
            return;
        click(300, 78);
        type("Ardent");
        m_step = 30;
        return;
    case 30: {
        auto* appearance = rememberedWindow<CharCreationGump>(records.appearanceWindow);
        if (!settled(appearance && appearance->name() == "Ardent"))
            return;
        click(475, 464);
        m_step = 13;
        return;
    }
    case 13: { // Her hair colour.
        auto* appearance = rememberedWindow<CharCreationGump>(records.appearanceWindow);
        if (!settled(appearance && appearance->gender() == 1 && !service<GumpPointer>().pointerCapture()))
            return;
        click(510, 287);
        m_step = 14;
        return;
    }
    case 14:
        if (!settled(hueControlShown(CharCreationGump::HumanHair)))
            return;
        clickHueCell(CharCreationGump::HumanHair, 2, 1);
        m_step = 15;
        return;
    case 15: // Her shirt colour.
        if (!settled(!hueControlShown(CharCreationGump::HumanHair)))
            return;
        click(510, 197);
        m_step = 16;
        return;
    case 16:
        if (!settled(hueControlShown(CharCreationGump::Shirt)))
            return;
        clickHueCell(CharCreationGump::Shirt, 3, 4);
        m_step = 17;
        return;
    case 17: // Her skirt colour.
        if (!settled(!hueControlShown(CharCreationGump::Shirt)))
            return;
        click(510, 242);
        m_step = 18;
        return;
    case 18:
        if (!settled(hueControlShown(CharCreationGump::Trousers)))
            return;
        clickHueCell(CharCreationGump::Trousers, 5, 2);
        m_step = 19;
        return;
    case 19:
        if (!settled(!hueControlShown(CharCreationGump::Trousers)))
            return;
        capture("creation_appearance");
        std::fprintf(stderr, "the side buttons leave the appearance's fields clear: %s\n",
            yesOrNo(sideButtonsLeaveControlsClear(rememberedWindow<CharCreationGump>(records.appearanceWindow))));
        click(622, 447);
        m_step = 20;
        return;
    case 20: // The map: Heskmere, by its name.
        if (!settled(visible(records.startLocationWindow)))
            return;
        click(345, 157);
        m_step = 21;
        return;
    case 21: {
        auto* map = rememberedWindow<StartLocationGump>(records.startLocationWindow);
        if (!settled(map && !map->chosenCityName().empty() && !service<GumpPointer>().pointerCapture()))
            return;
        std::fprintf(stderr, "city %d %s\n", map->chosenCity(), map->chosenCityName().c_str());
        std::fprintf(stderr, "the side buttons leave the cities clear: %s\n", yesOrNo(sideButtonsLeaveCitiesClear(map)));
        capture("creation_start_location");
        click(622, 447);
        m_step = 22;
        return;
    }
    case 22: // Back at the list, with her in it.
        if (!settled(visible(records.characterSelection) && selection->characterCount() == 3 && !records.professionWindow
                && !records.appearanceWindow && !records.startLocationWindow))
            return;
        for (int32_t position = 0; position < selection->characterCount(); ++position)
            std::fprintf(stderr, "listed %s\n", selection->nameAt(position).c_str());
        capture("creation_character_list");
        post({ MessageKind::Close, 0, 0, 0, 0 });
        m_step = 23;
        return;
    default:
        return;
    }
}

[[noreturn]] void runCreation(const fixture::ClientDirectory& client, ClientScenario& scenario)
{
    test::FastClock clock(5000, kSpeedUp);
    platform::ScopedClock scopedClock(clock);
    test::TestShardServer server;
    if (!server.isListening())
        _exit(3);
    const int code = test::runClientAgainstServer(server, client.path(), scenario);
    const std::vector<uint8_t>& request = server.events().createRequest;
    std::string bytes;
    for (size_t i = 0; i < request.size(); ++i) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02x", request[i]);
        bytes += i >= kAddressOffset && i < kAddressOffset + 4 ? "xx" : hex;
    }
    std::fprintf(stderr, "create request %zu bytes %s\n", request.size(), bytes.c_str());
    std::fprintf(stderr, "server made %s\n", server.events().createdName.c_str());
    if (code != 0)
        std::fprintf(stderr, "client ended with %d\n", code);
    std::fflush(nullptr);
    _exit(code);
}

class HeadlessCreation : public app_test::HeadlessClientTest {
protected:
    HeadlessCreation()
        : HeadlessClientTest("2400000")
    {
    }
};

TEST_F(HeadlessCreation, APlayerCreatesACharacterThroughEveryScreen)
{
    CreationScenario scenario;
    EXPECT_EXIT(runCreation(client, scenario), ::testing::ExitedWithCode(0),
        "character list: 2 characters\n"
        "creation_professions picture e222935b0f9e34e6\n"
        "creation_stats_and_skills picture c78fbd9da99da6ce\n"
        "stats and skills heading: Choose a profession, or your own stats and skills\n"
        "creation_appearance picture 47a8962b82724e7b\n"
        "the side buttons leave the appearance's fields clear: yes\n"
        "city 3 Heskmere\n"
        "the side buttons leave the cities clear: yes\n"
        "creation_start_location picture 50693bf223ffe6b9\n"
        "listed Aldric\n"
        "listed Brenna\n"
        "listed Ardent\n"
        "creation_character_list picture 737b555300a24fc7\n"
        // 0x00 and its fixed words; the name; the client information block;
        // a human woman (1);
        // strength 30, dexterity 25, intelligence 25 after the drag;
        // Alchemy 50, Anatomy 50, Animal Lore 0; skin 1002, hair 0x203B in
        // 1112, no facial hair; shard 1; start location 255 (Heskmere is
        // past the server's one location); slot 2; the address; shirt 123,
        // skirt 413.
        "create request 104 bytes "
        "00ededededffffffff00"
        "417264656e74000000000000000000000000000000000000000000000000"
        "000000000003000000010000000100000000000000000000000000000000"
        "011e1919"
        "003201320200"
        "03ea203b045800000000"
        "01ff00000002xxxxxxxx007b019d\n"
        "server made Ardent\n");
}

// A name is refused by the name rules alone: the player's own word list
// filters what others say, not the names the player may choose. With "ass"
// in that list, the script takes the first profession, names the character
// "Cassandra" and goes on; the server must be asked to create her.
class OwnWordListScenario final : public app_test::SteppedScenario {
protected:
    void addSteps() override
    {
        step("the main menu", nullptr, [this] {
            actOnScreen(findGump("MainMenu gump") && !findGump("Splash gump") && !findMessage(), [this] {
                click(420, 357);
                type("tester\tsecret\r");
            });
            return findGump("ShardList gump") != nullptr;
        });
        step("the shard list", nullptr, [this] {
            actOnScreen(findGump("ShardList gump") != nullptr, [this] { click(260, 104); });
            return visible(frontEnd().characterSelection);
        });
        step("new", nullptr, [this] {
            actOnScreen(visible(frontEnd().characterSelection), [this] { click(250, 406); });
            return visible(frontEnd().professionWindow);
        });
        step("the first profession", nullptr, [this] {
            actOnScreen(visible(frontEnd().professionWindow), [this] { click(235, 185); });
            return visible(frontEnd().appearanceWindow);
        });
        step("the name", nullptr, [this] {
            auto* appearance = rememberedWindow<CharCreationGump>(frontEnd().appearanceWindow);
            actOnScreen(appearance != nullptr, [this, appearance] {
                appearance->nameEntry()->setNarrowText("");
                click(300, 78);
                type("Cassandra");
            });
            return appearance && appearance->name() == "Cassandra";
        });
        step("next", nullptr, [this] {
            actOnScreen(visible(frontEnd().appearanceWindow), [this] { click(622, 447); });
            if (WaitingGump* box = findMessage(); box && box->narrowText() != "Creating character... ") {
                std::fprintf(stderr, "message: %s\n", box->narrowText().c_str());
                return true;
            }
            auto* selection = rememberedWindow<CharacterSelectionGump>(frontEnd().characterSelection);
            return visible(frontEnd().characterSelection) && selection->characterCount() == 3;
        });
        step("the end", [this] { end(); }, [] { return false; });
    }
};

TEST_F(HeadlessCreation, ANameHoldingAWordOfThePlayersOwnFilterListIsStillAccepted)
{
    client.write("vobscene.lst", filterWordBytes({ u"ass" }));
    OwnWordListScenario scenario;
    EXPECT_EXIT(runCreation(client, scenario), ::testing::ExitedWithCode(0), "server made Cassandra\n");
}

// The pointer passing over a colour grid previews each colour it rests on:
// with the shirt's grid open on the appearance window, the pointer moved
// onto another cell, no button pressed, makes that cell's hue the shirt's,
// and the grid stays open for the pick.
class HueHoverScenario final : public app_test::SteppedScenario {
protected:
    static CharCreationGump* appearance()
    {
        return rememberedWindow<CharCreationGump>(frontEnd().appearanceWindow);
    }
    static HueControl* shirtGrid() { return appearance() ? appearance()->hueControl(CharCreationGump::Shirt) : nullptr; }

    void addSteps() override
    {
        step("the main menu", nullptr, [this] {
            actOnScreen(findGump("MainMenu gump") && !findGump("Splash gump") && !findMessage(), [this] {
                click(420, 357);
                type("tester\tsecret\r");
            });
            return findGump("ShardList gump") != nullptr;
        });
        step("the shard list", nullptr, [this] {
            actOnScreen(findGump("ShardList gump") != nullptr, [this] { click(260, 104); });
            return visible(frontEnd().characterSelection);
        });
        step("new", nullptr, [this] {
            actOnScreen(visible(frontEnd().characterSelection), [this] { click(250, 406); });
            return visible(frontEnd().professionWindow);
        });
        step("the first profession", nullptr, [this] {
            actOnScreen(visible(frontEnd().professionWindow), [this] { click(235, 185); });
            return visible(frontEnd().appearanceWindow);
        });
        step("the shirt's colours", nullptr, [this] {
            actOnScreen(visible(frontEnd().appearanceWindow), [this] { click(510, 197); });
            return shirtGrid() && shirtGrid()->isVisible();
        });
        step("the pointer on another colour", nullptr, [this] {
            HueControl* grid = shirtGrid();
            actOnScreen(grid && grid->isVisible() && !m_hovered, [this, grid] {
                // The first cell whose hue the shirt does not have yet.
                const HueCells& cells = grid->cells();
                for (int32_t i = 0; i < cells.rows * cells.columns && !m_hovered; ++i) {
                    const uint16_t hue = cells.values[size_t(i)];
                    if (hue == appearance()->shirtHue())
                        continue;
                    int32_t x = 0, y = 0;
                    grid->cellCentre(i / cells.columns, i % cells.columns, x, y);
                    grid->localToScreen(x, y);
                    window().postMessage({ MessageKind::MouseMove, 0, 0, x, y });
                    m_hovered = hue;
                    m_movedAt = platform::clock().tickMs();
                }
            });
            if (!m_hovered || platform::clock().tickMs() - m_movedAt < 1000)
                return false;
            std::fprintf(stderr, "the shirt takes the colour under the pointer: %s, the grid %s\n",
                appearance()->shirtHue() == m_hovered ? "yes" : "no",
                grid && grid->isVisible() ? "stays open" : "closed");
            return true;
        });
        step("the end", [this] { end(); }, [] { return false; });
    }

    uint16_t m_hovered = 0;
    uint32_t m_movedAt = 0;
};

TEST_F(HeadlessCreation, ThePointerOverAColourGridPreviewsTheColourItRestsOn)
{
    HueHoverScenario scenario;
    EXPECT_EXIT(runCreation(client, scenario), ::testing::ExitedWithCode(0),
        "the shirt takes the colour under the pointer: yes, the grid stays open\n");
}

} // namespace
