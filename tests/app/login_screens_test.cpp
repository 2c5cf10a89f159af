// The login road as a player meets it: the real program runs headless on the
// sample data against the test login and game server on loopback. A script
// watches the desktop on every gump update and, as each screen appears,
// types and clicks through the window's event queue: the account and the
// password into the login window, a click on the shard, and the character
// list is reached; on the way the shard list shows the round trip and the
// loss the server's echo of its probes gives. The main menu, the shard list
// and the character list are kept as pictures (PNG beside the build, golden
// by hash); the refusals of a
// wrong password, a full shard and a lost connection are read off the
// message box.

#include "app/client_entry.h"
#include "app/client_scenario.h"
#include "app/scenario_runner.h"
#include "fixtures/client_directory.h"
#include "fixtures/sample_data_writer.h"
#include "frontend/scroll_choice_gump.h"
#include "frontend/shard_list_gump.h"
#include "gump/gump.h"
#include "gump/gump_manager.h"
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

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <string_view>
#include <thread>
#include <unistd.h>

namespace {

using test::findGump;
using test::findMessage;

using platform::MessageKind;

// The colour the message box draws its Unicode text in, and the least
// contrast with the art behind it at which such text reads.
constexpr uint16_t kMessageTextColour = 1;
// The clock runs ten times faster than real time.
constexpr uint32_t kLoginSpeedUp = 10;
// The shard list takes a press when its hover tick, once a frame, sees the
// button down; when one slow frame handles the press and the release together
// the press is lost, and after this many updates the player presses again.
constexpr int32_t kLoginRepressUpdates = 30;

std::string loginNarrow(const std::u16string& text)
{
    std::string out;
    for (char16_t unit : text)
        out.push_back(char(unit & 0x7F));
    return out;
}

// What the player does, step by step, as the screens come.
enum class Goal : uint8_t {
    CharacterList, // log in, choose the shard, see the characters
    Refusal, // log in and read the message box that refuses the road
};

class LoginPlayerScript;

class LoginScenario final : public ClientScenario {
public:
    LoginScenario(Goal goal, std::string account, std::string password)
        : m_goal(goal)
        , m_account(std::move(account))
        , m_password(std::move(password))
    {
    }

    void started(ClientSession& session) override;
    void finished(ClientSession&) override { std::fflush(nullptr); }

    // One gump update of the running program.
    void update();

private:
    platform::HeadlessWindow& window() { return static_cast<platform::HeadlessWindow&>(m_session->window); }
    void post(const platform::WindowMessage& message) { window().postMessage(message); }
    void click(int32_t x, int32_t y) { test::clickAt(window(), x, y); }
    void type(const std::string& text) { test::typeText(window(), text); }
    // Keeps the screen's picture and prints its hash.
    void capture(const char* name);
    void finish() { post({ MessageKind::Close, 0, 0, 0, 0 }); }
    // A refusal the player was looking for: prints its text and ends.
    bool reportedRefusal()
    {
        WaitingGump* box = findMessage();
        if (!box || m_goal != Goal::Refusal || box->wideText().empty())
            return false;
        // The box is read once the display shows it.
        if (!settled(true))
            return true;
        std::fprintf(stderr, "message: %s\n", loginNarrow(box->wideText()).c_str());
        // Its text, in the colour the Part gives it, against the box's art.
        const test::ShownPicture picture
            = test::shownPicture(static_cast<platform::HeadlessDisplay&>(m_session->display));
        const double contrast = test::textContrast(
            picture, box->x(), box->y(), box->x() + box->width(), box->y() + box->height(), kMessageTextColour);
        std::fprintf(stderr, "it reads against the box: %s\n", contrast >= test::kReadableContrast ? "yes" : "no");
        finish();
        m_step = 9;
        return true;
    }
    // True once the screen is up and the display has shown it unchanged.
    bool settled(bool shown)
    {
        return m_screen.settled(shown, static_cast<platform::HeadlessDisplay&>(m_session->display));
    }

    Goal m_goal;
    std::string m_account;
    std::string m_password;
    ClientSession* m_session = nullptr;
    int32_t m_step = 0;
    test::ScreenSettle m_screen;
    int32_t m_unanswered = 0;
};

// An invisible top-level gump: the manager ticks it on every update.
class LoginPlayerScript final : public CGump {
public:
    explicit LoginPlayerScript(LoginScenario& scenario)
        : m_scenario(scenario)
    {
        setTypeName("player script");
        setNoHit(true);
    }
    void tick() override { m_scenario.update(); }
    bool isClosableByCloseAll() override { return false; }

private:
    LoginScenario& m_scenario;
};

void LoginScenario::started(ClientSession& session)
{
    m_session = &session;
    gumpLink(new LoginPlayerScript(*this), nullptr);
}

void LoginScenario::capture(const char* name)
{
    const test::ShownPicture picture = test::shownPicture(static_cast<platform::HeadlessDisplay&>(m_session->display));
    std::fprintf(
        stderr, "%s picture %016llx\n", name, (unsigned long long)test::keepPicture(picture, std::string(name) + ".png"));
}

void LoginScenario::update()
{
    switch (m_step) {
    case 0: // The main menu after the splash (and the film, which is missing).
        if (!settled(findGump("MainMenu gump") && !findGump("Splash gump") && !findMessage()))
            return;
        std::fprintf(stderr, "main menu shown\n");
        if (m_goal == Goal::CharacterList)
            capture("login_main_menu");
        // Into the account entry, the name; Tab to the password; Enter.
        click(420, 357);
        type(m_account);
        type("\t");
        type(m_password);
        type("\r");
        m_step = 1;
        return;
    case 1: // The shard list, or a refusal.
        if (reportedRefusal())
            return;
        if (!settled(findGump("ShardList gump") != nullptr))
            return;
        std::fprintf(stderr, "shard list shown\n");
        if (m_goal == Goal::CharacterList) {
            capture("login_shard_list");
            m_step = 3;
            return;
        }
        // The first row of the list.
        click(260, 104);
        m_step = 2;
        return;
    case 3: { // The round trips the server's echo gives, in every row.
        auto* shards = static_cast<ShardListGump*>(findGump("ShardList gump"));
        ScrollChoiceGump* list = shards ? shards->list() : nullptr;
        int32_t measured = 0;
        for (int32_t row = 0; list && row < list->count(); ++row)
            if (list->secondAt(row).ends_with("ms") && list->thirdAt(row).ends_with("%"))
                ++measured;
        if (!list || measured < list->count())
            return;
        std::fprintf(stderr, "ping and loss shown for %d of %d shards\n", measured, list->count());
        click(260, 104);
        m_step = 2;
        return;
    }
    case 2: // The character list, or a refusal.
        if (reportedRefusal())
            return;
        if (findGump("ShardList gump")) {
            if (++m_unanswered > kLoginRepressUpdates) {
                m_unanswered = 0;
                click(260, 104);
            }
            return;
        }
        if (!settled(findGump("Login gump") != nullptr))
            return;
        std::fprintf(stderr, "character list shown\n");
        capture("login_character_list");
        finish();
        m_step = 9;
        return;
    default:
        return;
    }
}

[[noreturn]] void runAgainstServer(const fixture::ClientDirectory& client, test::TestShardConfig config,
    test::ServerStep dropAfter, bool drop, ClientScenario& scenario)
{
    test::FastClock clock(5000, kLoginSpeedUp);
    platform::ScopedClock scopedClock(clock);
    test::TestShardServer server(std::move(config));
    if (drop)
        server.dropConnectionAfter(dropAfter);
    if (!server.isListening())
        _exit(3);
    const int code = test::runClientAgainstServer(server, client.path(), scenario);
    std::fprintf(stderr, "server saw account %s, shard %u\n", server.events().account.c_str(),
        unsigned(server.events().selectedShard));
    std::fflush(nullptr);
    _exit(code);
}

class HeadlessLogin : public app_test::HeadlessClientTest {
protected:
    HeadlessLogin()
        : HeadlessClientTest("120000")
    {
        config.moreShards = { { "Second Shard", 2, 6, 50 }, { "Third Shard", 3, -6, 90 } };
    }

    test::TestShardConfig config;
};

TEST_F(HeadlessLogin, APlayerTypesTheAccountChoosesTheShardAndReachesTheCharacterList)
{
    LoginScenario scenario(Goal::CharacterList, "tester", "secret");
    EXPECT_EXIT(runAgainstServer(client, config, test::ServerStep::LoginSeed, false, scenario),
        ::testing::ExitedWithCode(0),
        "main menu shown\n"
        "login_main_menu picture 98bb8ed5c4ca37e0\n"
        "shard list shown\n"
        "login_shard_list picture cb87e3c0c001a4c2\n"
        "ping and loss shown for 3 of 3 shards\n"
        "character list shown\n"
        "login_character_list picture 086e776686a044da\n"
        "server saw account tester, shard 1\n");
}

TEST_F(HeadlessLogin, AWrongPasswordIsRefused)
{
    LoginScenario scenario(Goal::Refusal, "tester", "guess");
    EXPECT_EXIT(runAgainstServer(client, config, test::ServerStep::LoginSeed, false, scenario),
        ::testing::ExitedWithCode(0),
        "main menu shown\n"
        "message: That password is not correct for this account.\n"
        "it reads against the box: yes\n");
}

TEST_F(HeadlessLogin, AFullShardIsRefused)
{
    config.shardFull = true;
    LoginScenario scenario(Goal::Refusal, "tester", "secret");
    EXPECT_EXIT(runAgainstServer(client, config, test::ServerStep::LoginSeed, false, scenario),
        ::testing::ExitedWithCode(0),
        "shard list shown\n"
        "message: That shard is full. Please choose another shard or try again later.\n"
        "it reads against the box: yes\n");
}

TEST_F(HeadlessLogin, ALostConnectionIsReported)
{
    LoginScenario scenario(Goal::Refusal, "tester", "secret");
    EXPECT_EXIT(runAgainstServer(client, config, test::ServerStep::ShardList, true, scenario),
        ::testing::ExitedWithCode(0), "message: Connection lost\nit reads against the box: yes\n");
}

} // namespace
