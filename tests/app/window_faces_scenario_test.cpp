// A click on any window's face leaves every other window clickable, met as a
// player meets it: the real program runs headless against the test server.
// Each window family of the table is opened the program's own way (a key, a
// click, a packet of the server), clicked at a grid of points over its face
// through the window's message queue (the face itself and the text on it; its
// buttons and entries do what they are for and are passed over), and then
// another window is clicked in the same breath; the session goes on only once
// that window has answered. A window that kept the pointer after the release
// would take that click instead.

#include "app/client_scenario.h"
#include "app/hardware_survey.h"
#include "app/main_window.h"
#include "fixtures/sample_macros.h"
#include "fixtures/sample_scene.h"
#include "frontend/char_creation_gump.h"
#include "frontend/character_selection.h"
#include "frontend/front_end_state.h"
#include "frontend/profession_gump.h"
#include "frontend/profession_list.h"
#include "gump/button.h"
#include "gump/gump.h"
#include "gump/gump_manager.h"
#include "gump/gump_services.h"
#include "gump/popup_list.h"
#include "gump/text_list.h"
#include "messenger/chat_window.h"
#include "platform/headless/headless_window.h"
#include "platform/virtual_keys.h"
#include "support/stage_part.h"
#include "support/stage_world.h"
#include "support/text_list_point.h"
#include "support/window_input.h"
#include "support/world_player.h"
#include "support/world_point.h"
#include "windows/container_gump.h"
#include "windows/journal_gump.h"
#include "windows/macro_editor.h"
#include "windows/menubar.h"
#include "windows/options_gump.h"
#include "windows/party_chat_gump.h"
#include "windows/party_table.h"
#include "windows/trade_gump.h"
#include "world/object_manager.h"

#include "headless_client_fixture.h"
#include "stage_scenario.h"
#include "stepped_scenario.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace window_faces {
namespace {

using platform::MessageKind;

// The grid laid over a face: columns x rows points, each in the middle of
// its cell.
constexpr int32_t kGridColumns = 8;
constexpr int32_t kGridRows = 6;
constexpr int32_t kJournalButton = 3;
constexpr int32_t kChatButton = 5;
// This test's macro key for the quit question (the sample macros' F11 opens
// the party chat).
constexpr uint16_t kQuitKey = 0x31; // 1
constexpr int32_t kQuitKeyScanCode = 2;
// The question's No button, the notice's only button.
constexpr int32_t kNoArt = 2071;
constexpr int32_t kYesArt = 2074;
// The line said to the stage that it answers with damage over the player.
constexpr std::u16string_view kStrikeWords = u"strike me";
constexpr uint16_t kStrikeDamage = 27;
constexpr uint32_t kTradeShirtSerial = 0x40000205;
// The appearance screen's gender button.
constexpr int32_t kGenderX = 475;
constexpr int32_t kGenderY = 464;
// A point of the appearance screen's face away from its controls.
constexpr int32_t kAwayX = 320;
constexpr int32_t kAwayY = 20;

bool within(CGump* gump, CGump* face)
{
    for (CGump* at = gump; at; at = at->parent())
        if (at == face)
            return true;
    return false;
}

// A point of the face a press may go to without doing what a control is
// for: the face itself, or text shown on it.
bool plainFacePoint(CGump* face, int32_t x, int32_t y)
{
    CGump* hit = gumpHitTest(x, y, nullptr, true);
    if (!hit || !within(hit, face))
        return false;
    const std::string_view kind = hit->typeName();
    return hit == face || kind == "text list" || kind == "html gump";
}

// Presses and releases at every plain point of the grid over each face, all
// in the queue at once; gives the number of clicks.
int32_t clickFaces(platform::HeadlessWindow& window, const std::vector<CGump*>& faces)
{
    int32_t clicks = 0;
    for (CGump* face : faces) {
        const ScreenRect rect = face->screenRect();
        const int32_t width = rect.right - rect.left;
        const int32_t height = rect.bottom - rect.top;
        for (int32_t row = 0; row < kGridRows; ++row) {
            for (int32_t column = 0; column < kGridColumns; ++column) {
                const int32_t x = rect.left + width * (2 * column + 1) / (2 * kGridColumns);
                const int32_t y = rect.top + height * (2 * row + 1) / (2 * kGridRows);
                if (!plainFacePoint(face, x, y))
                    continue;
                window.postMessage({ MessageKind::MouseMove, 0, 0, x, y });
                window.postMessage({ MessageKind::LeftButtonDown, 1, 0, x, y });
                window.postMessage({ MessageKind::LeftButtonUp, 0, 0, x, y });
                ++clicks;
            }
        }
    }
    return clicks;
}

// A click whose press and release go into the queue at once.
void quickClick(platform::HeadlessWindow& window, int32_t x, int32_t y)
{
    window.postMessage({ MessageKind::MouseMove, 0, 0, x, y });
    window.postMessage({ MessageKind::LeftButtonDown, 1, 0, x, y });
    window.postMessage({ MessageKind::LeftButtonUp, 0, 0, x, y });
}

void quickClickOn(platform::HeadlessWindow& window, CGump* gump)
{
    if (!gump)
        return;
    const ScreenRect rect = gump->screenRect();
    quickClick(window, (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
}

CGump* buttonWithArt(CGump* window, int32_t art)
{
    for (CGump* child = window ? window->firstChild() : nullptr; child; child = child->next())
        if (child->is(GumpKind::Button) && static_cast<Button*>(child)->upArt() == art)
            return child;
    return nullptr;
}

CGump* damageNumbers()
{
    for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next())
        if (gump->is(GumpKind::DamageNumbers))
            return gump;
    return nullptr;
}

// The conference chat's dialog: a control of the family's first set of the
// plain type, and not the chat window.
ChatDialog* chatDialog()
{
    for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next())
        if (gump->is(GumpKind::ControlGump) && !gump->is(GumpKind::ChatWindow)
            && std::string_view(gump->typeName()) == "normal gump")
            return static_cast<ChatDialog*>(gump);
    return nullptr;
}

Menubar* menubar()
{
    CGump* bar = gumpManager().menubar;
    return isValidGump(bar) ? static_cast<Menubar*>(bar) : nullptr;
}

JournalGump* journalWindow()
{
    for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next())
        if (gump->is(GumpKind::TextWindow))
            return static_cast<JournalGump*>(gump);
    return nullptr;
}

CGump* installNotice()
{
    for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next())
        if (std::string_view(gump->typeName()) == "YesNo gump" && gump != gumpModal())
            return gump;
    return nullptr;
}

// The stage's damage: a line with the words is answered by damage shown
// over the player.
class StageStrike final : public test::StagePart {
public:
    bool answer(test::StageWorld& stage, const test::WirePacket& packet, std::vector<test::WirePacket>& out) override
    {
        if ((packet[0] == 0x03 || packet[0] == 0xAD)
            && test::spokenText(packet).find(kStrikeWords) != std::u16string::npos)
            out.push_back(test::damagePacket(stage.playerSerial(), kStrikeDamage));
        return false;
    }
};

std::vector<std::unique_ptr<test::StagePart>> stageWithStrike()
{
    std::vector<std::unique_ptr<test::StagePart>> parts = test::stageParts();
    parts.push_back(std::make_unique<StageStrike>());
    return parts;
}

// One window family: the faces to click once it is open, how they are
// clicked (a grid of left clicks unless said), the click on another window
// that follows at once, and that window's answer.
using FacesOf = std::function<std::vector<CGump*>()>;

struct FaceRow {
    FaceRow(std::string rowName, FacesOf rowFaces)
        : name(std::move(rowName))
        , faces(std::move(rowFaces))
    {
    }
    // The faces clicked otherwise than by the grid; gives what was done.
    FaceRow& clickedBy(std::function<std::string(const std::vector<CGump*>&)> click)
    {
        clickFace = std::move(click);
        return *this;
    }
    FaceRow& thenOther(std::function<void()> click, std::function<bool()> answeredCheck, std::string what)
    {
        clickOther = std::move(click);
        answered = std::move(answeredCheck);
        answer = std::move(what);
        return *this;
    }

    std::string name;
    FacesOf faces;
    std::function<std::string(const std::vector<CGump*>&)> clickFace;
    std::function<void()> clickOther;
    std::function<bool()> answered;
    std::string answer;
    std::string clicked;
};

// The rows' steps on either kind of session: the faces clicked and the other
// window at once, then its answer awaited.
template <typename Session> class FaceRowSteps : public Session {
public:
    using Session::Session;

protected:
    void addRow(FaceRow row)
    {
        m_rows.push_back(std::move(row));
        FaceRow& r = m_rows.back();
        m_names.push_back(r.name + ": clicked");
        this->step(
            m_names.back().c_str(),
            [this, &r] {
                const std::vector<CGump*> faces = r.faces();
                r.clicked = r.clickFace ? r.clickFace(faces)
                                        : std::to_string(clickFaces(this->window(), faces)) + " clicks on its face";
                r.clickOther();
            },
            [&r] {
                if (!r.answered())
                    return false;
                std::fprintf(stderr, "%s: %s, then %s answers\n", r.name.c_str(), r.clicked.c_str(), r.answer.c_str());
                return true;
            });
    }
    // A step of the session's own, named by a text made on the way.
    const char* stepName(std::string name)
    {
        m_names.push_back(std::move(name));
        return m_names.back().c_str();
    }
    void clickOn(CGump* gump)
    {
        const ScreenRect rect = gump->screenRect();
        this->click((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    }

private:
    std::deque<FaceRow> m_rows;
    std::deque<std::string> m_names;
};

// In the world: each window is clicked, then the menubar's journal button
// (unless the row says otherwise); the journal it opens is closed again.
class WorldFacesSession final : public FaceRowSteps<app_test::StageScenario> {
public:
    explicit WorldFacesSession(test::StageWorld& stage)
        : FaceRowSteps(stage)
    {
    }

    void started(ClientSession& session) override
    {
        // As the survey leaves an installation without its map in the first
        // data folder: the world's entry shows the notice that says so.
        hardwareSurvey().installFlags |= kMapFileMissing;
        StageScenario::started(session);
    }

private:
    void pressKey(uint16_t key, int32_t scanCode)
    {
        const uint32_t keyData = 1u | (uint32_t(scanCode) << 16);
        post({ MessageKind::KeyDown, key, keyData, 0, 0 });
        post({ MessageKind::KeyUp, key, keyData | (3u << 30), 0, 0 });
    }
    void clickJournalButton() { quickClickOn(window(), menubar()->button(kJournalButton)); }
    static bool journalAnswered() { return journalWindow() != nullptr; }

    void addWorldRow(FaceRow row)
    {
        const std::string name = row.name;
        if (!row.clickOther)
            row.thenOther(
                [this] { clickJournalButton(); }, [] { return journalAnswered(); }, "the menubar's journal button");
        addRow(std::move(row));
        step(
            stepName(name + ": the journal closed"),
            [this] {
                if (JournalGump* journal = journalWindow())
                    rightClick(journal->x() + journal->width() / 2, journal->y() + journal->height() / 2);
            },
            [] { return journalWindow() == nullptr; });
    }

    void addSteps() override
    {
        step("the menubar in the world", nullptr,
            [this] { return settled(menubar() && installNotice() && findObjectBySerial(fixture::kSceneWomanSerial)); });

        addWorldRow(FaceRow("the install notice", [] { return std::vector<CGump*> { installNotice() }; }));
        step(
            "the notice's button", [this] { clickOn(buttonWithArt(installNotice(), kYesArt)); },
            [] { return installNotice() == nullptr; });

        step(
            "invited by speaking", [this] { type("party\r"); }, [] { return partyTable().isInvitationPending(); });
        step(
            "the invitation accepted", [this] { type("/accept\r"); }, [] { return partyTable().memberSerial(0) != 0; });
        step(
            "the party chat from its key", [this] { test::pressKey(window(), platform::vk::function(11)); },
            [this] { return settled(currentPartyChat() != nullptr); });
        addWorldRow(FaceRow("the party chat", [] { return std::vector<CGump*> { currentPartyChat() }; }));
        step(
            "the party chat closed",
            [this] {
                PartyChatGump* chat = currentPartyChat();
                rightClick(chat->x() + chat->width() / 2, chat->y() + chat->height() / 2);
            },
            [] { return currentPartyChat() == nullptr; });

        step(
            "the quit question", [this] { pressKey(kQuitKey, kQuitKeyScanCode); },
            [this] { return settled(gumpModal() && std::string_view(gumpModal()->typeName()) == "YesNo gump"); });
        addWorldRow(FaceRow("the quit question", [] { return std::vector<CGump*> { gumpModal() }; })
                        .thenOther(
                            [this] {
                                quickClickOn(window(), buttonWithArt(gumpModal(), kNoArt));
                                clickJournalButton();
                            },
                            [] { return !gumpModal() && journalAnswered(); },
                            "its No button and the menubar's journal button"));

        step(
            "the options window",
            [this] {
                post({ MessageKind::Command, command::kOptions, 0, 0, 0 });
            },
            [this] { return settled(openOptionsWindow() != nullptr); });
        step(
            "the macro tab",
            [this] {
                OptionsGump* options = openOptionsWindow();
                int32_t x = 0, y = 0;
                OptionsGump::tabPlace(OptionsGump::kMacroTab, options->width(), x, y);
                options->localToScreen(x, y);
                click(x + 5, y + 5);
            },
            [this] {
                OptionsGump* options = openOptionsWindow();
                return settled(options && options->group() == OptionsGump::kMacroTab && options->actionList()
                    && options->actionList()->rows().size() >= 2);
            });
        // The first macro's action and the empty row after it.
        addWorldRow(FaceRow("the macro editor's action rows", [] {
            const std::vector<MacroCmdGump*>& rows = openOptionsWindow()->actionList()->rows();
            return std::vector<CGump*>(rows.begin(), rows.end());
        }));
        step(
            "the options window closed",
            [this] {
                const ScreenRect list = openOptionsWindow()->actionList()->screenRect();
                rightClick((list.left + list.right) / 2, (list.top + list.bottom) / 2);
            },
            [] { return openOptionsWindow() == nullptr; });

        step(
            "the strike", [this] { type(std::string(kStrikeWords.begin(), kStrikeWords.end()) + "\r"); },
            [] { return damageNumbers() != nullptr; });
        addWorldRow(FaceRow("the damage numbers", [] { return std::vector<CGump*> { damageNumbers() }; }));

        step(
            "the chat window from the menubar", [this] { clickOn(menubar()->button(kChatButton)); },
            [this] {
                ChatWindow* chat = chatWindow();
                return settled(chat && chat->list(ChatList::kUsers)->lineCount() >= 3);
            });
        step(
            "the chat window dragged out from under the menubar",
            [this] {
                ChatWindow* chat = chatWindow();
                const int32_t x = chat->x() + 1;
                const int32_t y = chat->y() + chat->height() / 2;
                test::dragAt(window(), x, y, x + 30, y + 40, x + 60, y + 80);
            },
            [this] { return chatWindow()->x() > 0 && settled(true); });
        step(
            "its conference menu", [this] { clickOn(chatWindow()->arrowButton(0)); },
            [] { return chatWindow()->popup(0) != nullptr; });
        // The menu's first line asks for a new conference's name and
        // password.
        step(
            "a new conference from the menu",
            [this] {
                int32_t x = 0, y = 0;
                test::textListLinePoint(*chatWindow()->popup(0)->list(), 0, x, y);
                click(x, y);
            },
            [this] { return settled(chatDialog() != nullptr); });
        addWorldRow(FaceRow("the conference chat's dialog", [] { return std::vector<CGump*> { chatDialog() }; }));
        step(
            "a right click on the dialog's entry",
            [this] {
                const ScreenRect entry = chatDialog()->input(0)->screenRect();
                rightClick(entry.left + 5, entry.top + 5);
            },
            [] {
                if (chatDialog())
                    return false;
                say("a right click closes the conference chat's dialog");
                return true;
            });
        step(
            "the chat window closed", [this] { clickOn(chatWindow()->closeButton()); },
            [] { return chatWindow() == nullptr; });

        addOpenBackpackSteps();
        step(
            "the shirt dropped on the woman",
            [this] {
                test::sceneBackpackWindow()->moveTo(400, 240, true, nullptr, false);
                int32_t fromX = 0, fromY = 0, toX = 0, toY = 0;
                test::backpackItemPoint(kTradeShirtSerial, fromX, fromY);
                findOnScreen(fixture::kSceneWomanSerial, toX, toY);
                test::dragAt(window(), fromX, fromY, fromX + 10, fromY + 10, toX, toY);
            },
            [this] { return settled(tradeGumpWith(fixture::kSceneWomanSerial) != nullptr); });
        // Its right release is passed to the trade window, which asks the
        // server to cancel; the left click comes before the answer.
        addWorldRow(FaceRow("a container on a trade side", [] {
            return std::vector<CGump*> { tradeGumpWith(fixture::kSceneWomanSerial)->myOffer() };
        }).clickedBy([this](const std::vector<CGump*>& faces) {
            const ScreenRect rect = faces[0]->screenRect();
            rightClick((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
            return std::string("a right click on it");
        }));
        addQuitStep();
    }
};

// Character creation's screens: each is clicked, then one of its buttons.
class CreationFacesSession final : public FaceRowSteps<app_test::SteppedScenario> {
private:
    static ProfessionGump* professions() { return app_test::shownProfessions(); }
    static CharCreationGump* appearance() { return app_test::shownAppearance(); }

    void addSteps() override
    {
        addNewCharacterRoad();
        step("the professions shown", nullptr,
            [this] { return settled(professions() && app_test::plainProfession()); });
        addRow(FaceRow("the profession screen", [] { return std::vector<CGump*> { professions() }; })
                   .thenOther([this] { quickClickOn(window(), app_test::plainProfession()); },
                       [this] { return settled(appearance() != nullptr); }, "a profession's button"));
        addRow(FaceRow("the appearance screen", [] { return std::vector<CGump*> { appearance() }; })
                   .thenOther([this] { quickClick(window(), kGenderX, kGenderY); },
                       [] { return appearance() && appearance()->gender() == 1; }, "its gender button"));
        // An open list keeps the pointer after the click that opened it: a
        // press away from it closes it with nothing chosen.
        step(
            "the hair styles opened", [this] { clickOn(appearance()->hairSelector()); },
            [this] {
                CGump* capture = service<GumpPointer>().pointerCapture();
                if (!settled(capture && capture->is(GumpKind::ListBox) && !service<GumpPointer>().isButtonHeld()))
                    return false;
                m_hairBefore = appearance()->hairSelector()->value();
                return true;
            });
        step(
            "the pointer away from the list",
            [this] {
                post({ MessageKind::MouseMove, 0, 0, kAwayX, kAwayY });
            },
            [this] { return settled(true); });
        step(
            "a press away from the list", [this] { quickClick(window(), kAwayX, kAwayY); },
            [this] {
                if (!settled(!service<GumpPointer>().pointerCapture()))
                    return false;
                std::fprintf(stderr, "the hair styles held the pointer until a press away closed them: %s\n",
                    app_test::openListBox() == nullptr && appearance()->hairSelector()->value() == m_hairBefore ? "yes"
                                                                                                              : "no");
                return true;
            });
        step("closing", nullptr, [this] {
            end();
            return true;
        });
    }

    int32_t m_hairBefore = 0;
};

class HeadlessWindowFaces : public app_test::HeadlessClientTest {
protected:
    HeadlessWindowFaces()
        : HeadlessClientTest("600000")
    {
        client.write("macros.txt", fixture::sampleWindowMacros() + "1 0 0 0\r\nQuitGame\r\n########\r\n");
    }
};

[[noreturn]] void playWorldFaces(const std::string& directory)
{
    test::StageWorld stage(stageWithStrike());
    app_test::StageLog log;
    WorldFacesSession session(stage);
    app_test::playStageScenario(directory, stage, log, session);
}

[[noreturn]] void playCreationFaces(const fixture::ClientDirectory& client)
{
    CreationFacesSession session;
    app_test::playAgainstStage(client, session, false);
}

TEST_F(HeadlessWindowFaces, AClickOnAWindowsFaceInTheWorldLeavesTheOtherWindowsClickable)
{
    EXPECT_EXIT(playWorldFaces(client.path()), ::testing::ExitedWithCode(0),
        "the install notice: [1-9][0-9]* clicks on its face, then the menubar's journal button answers\n"
        "the party chat: [1-9][0-9]* clicks on its face, then the menubar's journal button answers\n"
        "the quit question: [1-9][0-9]* clicks on its face, then its No button and the menubar's journal button answers\n"
        "the macro editor's action rows: [1-9][0-9]* clicks on its face, then the menubar's journal button answers\n"
        "the damage numbers: [1-9][0-9]* clicks on its face, then the menubar's journal button answers\n"
        "the conference chat's dialog: [1-9][0-9]* clicks on its face, then the menubar's journal button answers\n"
        "a right click closes the conference chat's dialog\n"
        "a container on a trade side: a right click on it, then the menubar's journal button answers\n");
}

TEST_F(HeadlessWindowFaces, AClickOnACreationScreensFaceLeavesItsButtonsClickable)
{
    EXPECT_EXIT(playCreationFaces(client), ::testing::ExitedWithCode(0),
        "the profession screen: [1-9][0-9]* clicks on its face, then a profession's button answers\n"
        "the appearance screen: [1-9][0-9]* clicks on its face, then its gender button answers\n"
        "the hair styles held the pointer until a press away closed them: yes\n");
}

} // namespace
} // namespace window_faces
