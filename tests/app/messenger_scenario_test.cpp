// The messenger in the running program, as a player meets it: the real
// client runs headless against the test server and the stage's messenger
// peer, which the settings name. The newcomer's layout holds the "Messages"
// window, so entering the world opens it over the messenger connection made
// after the login road named the account; its column titles read on the
// list. Minimised before any mail is read, the window's icon tells of the
// unread mail. The player opens a mail by pressing its group and then its row,
// starts a reply, whose include box's label shows whole below the body,
// closes the reply and the mail. Rows pressed with Shift held (the modifier
// keys as SDL's keyboard reports them) extend the selection, with Ctrl and
// Shift held they do not; the window minimised by its button shows the
// icon of no unread mail, stays so for two slow presses on it and comes
// back for two quick ones. The player closes the window, has it back with
// the sample data's F9 and stretches it by its grip; pushed far past its
// smallest, the grip's outline stops at its limits and the window at its own
// least size. He opens the address book and closes it with a right
// click on its frame, writes a mail to a name of the book
// (Ctrl+Shift+Delete deletes a selection of its body without cutting it,
// Shift+Delete cuts it; grown past what the messenger takes by pasting,
// the mail is refused with a notice and keeps its window and text), which
// the peer answers with a mail back, and
// moves the window.
// Saying "gm" has the stage's GM ask for a chat: the player accepts, the
// chat opens just below the menubar with its entry line on the game area,
// and the player writes a line the GM answers, squeezes the chat by its grip
// (its separator keeps its floor) and closes it. The layout written on quitting
// keeps the "Messages" window where the player left it.

#include "app/client_scenario.h"
#include "app/scenario_runner.h"
#include "fixtures/client_directory.h"
#include "fixtures/sample_macros.h"
#include "fixtures/sample_messenger_art.h"
#include "frontend/character_selection.h"
#include "gump/desktop_file.h"
#include "gump/desktop_records.h"
#include "gump/gump.h"
#include "gump/gump_manager.h"
#include "gump/gump_services.h"
#include "gump/html_view.h"
#include "gump/input_control.h"
#include "gump/text_list.h"
#include "messenger/gm_chat_window.h"
#include "messenger/message_lists.h"
#include "messenger/message_store.h"
#include "messenger/messenger_connection.h"
#include "messenger/messenger_windows.h"
#include "platform/clock.h"
#include "platform/headless/headless_display.h"
#include "platform/headless/headless_window.h"
#include "platform/sdl/sdl_key_map.h"
#include "platform/virtual_keys.h"
#include "protocol/login_state.h"
#include "support/fast_clock.h"
#include "support/sdl_keyboard.h"
#include "support/shown_picture.h"
#include "support/stage_messenger.h"
#include "support/stage_world.h"
#include "support/test_shard_server.h"
#include "support/window_input.h"
#include "support/world_player.h"
#include "text/unicode_font.h"

#include "headless_client_fixture.h"
#include "journal_lines.h"
#include "written_layouts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using platform::MessageKind;
using test::findGump;
using test::findMessage;

constexpr uint32_t kMailSpeedUp = 5;
constexpr int32_t kMailSettleUpdates = 6;
constexpr uint32_t kMailStepLimitMs = 30000;
constexpr uint32_t kMailRetryMs = 4000;
// The Messages window's size once stretched by its grip, kept by the layout.
constexpr int32_t kStretchedWidth = 440;
constexpr int32_t kStretchedHeight = 378;
constexpr uint32_t kMailInputMs = 2 * test::kClickPressMs;
// The up art of the GM chat's grip.
constexpr int32_t kGmGripArt = 2703;
// Where the newcomer's layout puts the "Messages" window, and how far the
// player drags it.
constexpr int32_t kListX = 220;
constexpr int32_t kListY = 60;
constexpr int32_t kDragBy = 30;
// A point of the screen clear of the windows.
constexpr int32_t kPointerAsideX = 635;
constexpr int32_t kPointerAsideY = 475;
// The colours the mail list draws its column titles in and the messenger
// windows their labels in.
constexpr uint16_t kColumnTitleColour = 0x3DEF;
constexpr uint16_t kLabelColour = 1;
// The SDL scancodes of the left Shift and Ctrl and the right Ctrl.
constexpr int32_t kLeftShiftKey = 225;
constexpr int32_t kLeftControlKey = 224;
constexpr int32_t kRightControlKey = 228;
constexpr int32_t kLeftArrowKey = 80;
constexpr int32_t kDeleteKey = 76;
constexpr int32_t kInsertKey = 73;
constexpr int32_t kHomeKey = 74;
constexpr int32_t kEndKey = 77;
// The run of letters put before the body, and how often it is doubled by
// cutting and pasting it twice: the mail grows past what one line to the
// messenger holds.
constexpr size_t kRunLetters = 300;
constexpr int32_t kRunDoublings = 7;
// Two presses further apart than a double click, in client milliseconds.
constexpr uint32_t kSlowPressGapMs = 900;
// A point of the mail icon's seal, which tells unread mail from none.
constexpr int32_t kIconSealX = 20;
constexpr int32_t kIconSealY = 15;

// The text in ASCII, without the line end.
std::string messengerNarrow(std::u16string_view text)
{
    while (!text.empty() && (text.back() == u'\n' || text.back() == u'\r'))
        text.remove_suffix(1);
    return std::string(text.begin(), text.end());
}

bool withinGameArea(const ScreenRect& rect)
{
    const GumpScreen& screen = gumpScreen();
    return rect.left >= screen.gameViewX && rect.top >= screen.gameViewY
        && rect.right <= screen.gameViewX + screen.gameWidth && rect.bottom <= screen.gameViewY + screen.gameHeight;
}

// A point in the middle of a gump, on the screen.
void middleOf(CGump* gump, int32_t& x, int32_t& y)
{
    x = gump->width() / 2;
    y = gump->height() / 2;
    gump->localToScreen(x, y);
}

struct MailStep {
    const char* name;
    std::function<void()> act;
    std::function<bool()> done;
};

class MailSession final : public ClientScenario {
public:
    explicit MailSession(test::StageMessenger& peer)
        : m_peer(peer)
    {
    }

    void started(ClientSession& session) override
    {
        m_window = &static_cast<platform::HeadlessWindow&>(session.window);
        m_display = &static_cast<platform::HeadlessDisplay&>(session.display);
        buildSteps();
        m_stepStart = platform::clock().tickMs();
    }

    void updated() override
    {
        if (m_ended || m_index >= m_steps.size())
            return;
        // A key event a pass, as a hand gives them: the loop runs between.
        if (!m_keyQueue.empty()) {
            sendKey(m_keyQueue.front().first, m_keyQueue.front().second);
            m_keyQueue.erase(m_keyQueue.begin());
        }
        const uint32_t now = platform::clock().tickMs();
        MailStep& step = m_steps[m_index];
        if (!m_acted) {
            m_acted = true;
            m_actTime = now;
            if (step.act)
                step.act();
            return;
        }
        // A click's release comes a moment after its press: the next step
        // waits for it.
        if (now - m_actTime >= kMailInputMs && step.done()) {
            ++m_index;
            m_acted = false;
            m_actedAt = 0;
            m_settle = 0;
            m_stepStart = now;
            return;
        }
        if (now - m_stepStart > kMailStepLimitMs) {
            std::fprintf(stderr, "stuck at: %s\n", step.name);
            for (CGump* gump = gumpListHead(); gump; gump = gump->next())
                std::fprintf(stderr, "  gump %s\n", gump->typeName());
            for (const std::u16string& line : m_peer.received())
                std::fprintf(stderr, "  the peer heard %s\n", messengerNarrow(line.substr(0, 40)).c_str());
            m_ended = true;
            m_window->postMessage({ MessageKind::Close, 0, 0, 0, 0 });
        }
    }

private:
    void click(int32_t x, int32_t y) { test::clickAt(*m_window, x, y); }
    // A click on the Messages window's grip.
    void takeGrip()
    {
        MessageListWindow* window = messageListWindow();
        if (Button* grip = window ? window->messengerButton(MessengerButton::Resize) : nullptr)
            pressGrip(window, grip);
    }
    // A click on a window's grip, at a point of its picture that takes the
    // press (the picture is not solid).
    void pressGrip(CGump* window, CGump* grip)
    {
        m_gripX = 0;
        m_gripY = 0;
        const ScreenRect rect = grip->screenRect();
        for (int32_t y = rect.top; y < rect.bottom && !m_gripX; ++y)
            for (int32_t x = rect.left; x < rect.right && !m_gripX; ++x)
                if (window->findChildAt(x - window->x(), y - window->y(), nullptr) == grip) {
                    m_gripX = x;
                    m_gripY = y;
                }
        click(m_gripX, m_gripY);
    }
    static CGump* resizeOutline()
    {
        CGump* outline = service<GumpPointer>().pointerCapture();
        return outline && std::string_view(outline->typeName()) == "resize gump" ? outline : nullptr;
    }
    void clickMiddle(CGump* gump)
    {
        int32_t x = 0, y = 0;
        middleOf(gump, x, y);
        click(x, y);
    }
    void clickButton(MessengerWindow* window, int32_t kind)
    {
        if (Button* button = window ? window->messengerButton(kind) : nullptr)
            clickMiddle(button);
    }
    // A right click as a hand makes it, on the first point of the window's
    // own frame (no child of it there).
    void rightClickFrame(CGump* window)
    {
        using platform::MessageKind;
        if (!window)
            return;
        for (int32_t y = 2; y < window->height(); y += 2) {
            for (int32_t x = 2; x < window->width(); x += 2) {
                if (!window->containsPoint(x, y) || window->findChildAt(x, y, nullptr) != window)
                    continue;
                window->localToScreen(x, y);
                m_window->postMessage({ MessageKind::MouseMove, 0, 0, x, y });
                m_window->postMessage({ MessageKind::RightButtonDown, 2, 0, x, y });
                m_window->scheduleMessage(
                    platform::clock().tickMs() + test::kClickPressMs, { MessageKind::RightButtonUp, 0, 0, x, y });
                return;
            }
        }
    }
    // A press on a row's first cell.
    void clickRow(CGump* row)
    {
        int32_t x = 40, y = kListRowHeight / 2;
        row->localToScreen(x, y);
        click(x, y);
    }
    bool settled(bool shown)
    {
        m_settle = shown ? m_settle + 1 : 0;
        return m_settle > kMailSettleUpdates;
    }
    void actOnScreen(bool shown, const std::function<void()>& action)
    {
        const uint32_t now = platform::clock().tickMs();
        if (!settled(shown) || (m_actedAt && now - m_actedAt < kMailRetryMs))
            return;
        m_actedAt = now;
        action();
    }
    template <typename Row>
    static std::vector<Row*> rowsOf(MessengerList* list, const char* typeName)
    {
        std::vector<Row*> found;
        if (!list)
            return found;
        for (CGump* row : list->rows())
            if (std::string_view(row->typeName()) == typeName)
                found.push_back(static_cast<Row*>(row));
        return found;
    }
    static MessageListControl* mailList()
    {
        MessageListWindow* window = messageListWindow();
        return window ? window->list() : nullptr;
    }
    static bool chatShows(GmChatWindow* chat, std::u16string_view text)
    {
        for (const TextListLine& line : chat->chatList()->lines())
            if (line.text.find(text) != std::u16string::npos)
                return true;
        return false;
    }
    bool peerHeard(std::u16string_view prefix) const { return !m_peer.receivedStartingWith(prefix).empty(); }
    test::ShownPicture shown() const { return test::shownPicture(*m_display); }

    // How well the column titles read on the list: the band of the status
    // line, across the list area.
    double columnTitleContrast() const
    {
        MessageListControl* list = mailList();
        int32_t left = list->fromX();
        int32_t top = list->listTop();
        int32_t right = list->listRight();
        int32_t bottom = top + kListRowHeight;
        list->localToScreen(left, top);
        list->localToScreen(right, bottom);
        return test::textContrast(shown(), left, top, right, bottom, kColumnTitleColour);
    }

    // The pixels of the include box's label the window drew beside the box,
    // and how many of them the screen shows.
    static std::pair<int32_t, int32_t> includeLabelPixels(MessengerWindow& window, const test::ShownPicture& screen)
    {
        const Button* box = window.messengerButton(MessengerButton::Include);
        const GumpPage* face = window.page(0);
        int32_t drawn = 0;
        int32_t seen = 0;
        for (int32_t y = box->y(); y < std::min(box->y() + kUnicodeLineHeight, face->height); ++y) {
            for (int32_t x = box->x() + box->width(); x < face->width; ++x) {
                if ((face->pixel(x, y) & 0x7FFF) != kLabelColour)
                    continue;
                ++drawn;
                int32_t screenX = x;
                int32_t screenY = y;
                window.localToScreen(screenX, screenY);
                seen += (screen.at(screenX, screenY) & 0x7FFF) == kLabelColour ? 1 : 0;
            }
        }
        return { drawn, seen };
    }

    // The modifier key goes down or up as SDL's keyboard reports it, with
    // the modifiers held once it did.
    void sendKey(int32_t scancode, bool down)
    {
        const test::SdlPhysicalKey& key = *test::sdlKeyOfScancode(scancode);
        m_heldModifiers = down ? m_heldModifiers | key.modifierBit : m_heldModifiers & ~key.modifierBit;
        m_window->deliverKeyStroke(
            platform::keyStrokeForSdlKey(down, key.sdlKey, key.scancode, m_heldModifiers, false, nullptr));
    }
    static std::string selectedIdsText()
    {
        std::string text;
        for (int32_t id : mailList()->selectedIds())
            text += (text.empty() ? "" : " ") + std::to_string(id);
        return text;
    }
    // A point of the row that a press reaches, on the screen: with Ctrl and
    // Shift held the world's name plates show, and one may lie over the
    // window. False when none.
    static bool pressPointOf(CGump* row, int32_t& x, int32_t& y)
    {
        const ScreenRect rect = row->screenRect();
        y = (rect.top + rect.bottom) / 2;
        for (x = rect.left + 4; x < rect.right - 4; x += 4) {
            for (CGump* hit = gumpHitTest(x, y, nullptr, false); hit; hit = hit->parent())
                if (hit == row)
                    return true;
        }
        return false;
    }
    // The keys held, then a press on the mail row, and the keys let go once
    // the list has answered it.
    void addSelectionStep(const char* name, size_t row, std::vector<int32_t> keys)
    {
        m_steps.push_back({ name,
            [this, keys] {
                m_pressedRow = false;
                for (int32_t key : keys)
                    sendKey(key, true);
            },
            [this, name, row, keys] {
                if (!m_pressedRow) {
                    std::vector<MessageRow*> mails = rowsOf<MessageRow>(mailList(), "message row");
                    int32_t x = 0, y = 0;
                    if (!settled(row < mails.size()) || !pressPointOf(mails[row], x, y))
                        return false;
                    m_pressedRow = true;
                    m_settle = 0;
                    m_pressedAt = platform::clock().tickMs();
                    click(x, y);
                    return false;
                }
                if (platform::clock().tickMs() - m_pressedAt < kMailInputMs
                    || !settled(!service<GumpPointer>().pointerCapture() && mailList()))
                    return false;
                std::fprintf(stderr, "%s: %s selected%s\n", name, selectedIdsText().c_str(),
                    readMessageWindow() ? ", a mail opened" : "");
                for (auto key = keys.rbegin(); key != keys.rend(); ++key)
                    sendKey(*key, false);
                return true;
            } });
    }
    // The mail list's rows pressed with Shift held, and with Ctrl and Shift.
    void addSelectionSteps()
    {
        addSelectionStep("the second mail pressed", 1, {});
        addSelectionStep("the first with the left Shift held", 0, { kLeftShiftKey });
        addSelectionStep("the second again", 1, {});
        addSelectionStep("the first with the left Ctrl and Shift held", 0, { kLeftControlKey, kLeftShiftKey });
        addSelectionStep("the second with the left Shift and the right Ctrl held", 1,
            { kLeftShiftKey, kRightControlKey });
    }
    // The icon's seal, read from the picture shown: the unread mail's red or
    // the read mail's grey.
    const char* iconShown(const MessageListWindow& window)
    {
        const std::map<int32_t, fixture::GumpArtPicture> art = fixture::sampleMessengerGumpArt();
        const uint16_t seal = shown().at(window.x() + kIconSealX, window.y() + kIconSealY);
        if (seal == art.at(kUnreadIconArt).at(kIconSealX, kIconSealY))
            return "unread mail";
        if (seal == art.at(kIconArt).at(kIconSealX, kIconSealY))
            return "no unread mail";
        return "no known";
    }
    // Before any mail is read: minimised, the window's icon tells of the
    // unread one; two quick presses bring it back.
    void addUnreadIconSteps()
    {
        m_steps.push_back({ "minimised with a mail unread",
            [this] { clickButton(messageListWindow(), MessengerButton::Minimise); },
            [this] {
                MessageListWindow* window = messageListWindow();
                if (!settled(window && window->isMinimised() && !service<GumpPointer>().pointerCapture()))
                    return false;
                std::fprintf(stderr, "minimised with a mail unread, showing %s\n", iconShown(*window));
                return true;
            } });
        m_steps.push_back({ "restored with a mail unread",
            [this] {
                MessageListWindow* window = messageListWindow();
                test::heldDoubleClickAt(*m_window, window->x() + 20, window->y() + 15);
            },
            [this] {
                MessageListWindow* window = messageListWindow();
                return settled(window && !window->isMinimised() && !service<GumpPointer>().pointerCapture());
            } });
    }
    // The Messages window minimised by its button; two presses on its icon
    // too far apart leave it so, two quick ones restore it.
    void addMinimiseSteps()
    {
        m_steps.push_back({ "the Messages window minimised",
            [this] { clickButton(messageListWindow(), MessengerButton::Minimise); },
            [this] {
                MessageListWindow* window = messageListWindow();
                if (!settled(window && window->isMinimised() && !service<GumpPointer>().pointerCapture()))
                    return false;
                std::fprintf(stderr, "minimised to its icon at %d,%d, showing %s\n", window->x(), window->y(),
                    iconShown(*window));
                return true;
            } });
        m_steps.push_back({ "two slow presses on the icon",
            [this] {
                MessageListWindow* window = messageListWindow();
                m_iconX = window->x() + 20;
                m_iconY = window->y() + 15;
                click(m_iconX, m_iconY);
                m_slowPressAt = platform::clock().tickMs() + kSlowPressGapMs;
                m_window->scheduleMessage(m_slowPressAt, { MessageKind::LeftButtonDown, 1, 0, m_iconX, m_iconY });
                m_window->scheduleMessage(
                    m_slowPressAt + test::kClickPressMs, { MessageKind::LeftButtonUp, 0, 0, m_iconX, m_iconY });
            },
            [this] {
                if (int32_t(platform::clock().tickMs() - m_slowPressAt - 2 * test::kClickPressMs) < 0)
                    return false;
                MessageListWindow* window = messageListWindow();
                if (!settled(window != nullptr))
                    return false;
                std::fprintf(stderr, "two slow presses: %s\n", window->isMinimised() ? "still minimised" : "restored");
                return true;
            } });
        m_steps.push_back({ "two quick presses on the icon",
            [this] { test::heldDoubleClickAt(*m_window, m_iconX, m_iconY); },
            [this] {
                MessageListWindow* window = messageListWindow();
                if (!settled(window && !window->isMinimised() && !service<GumpPointer>().pointerCapture()))
                    return false;
                std::fprintf(stderr, "two quick presses restored it at %d,%d\n", window->x(), window->y());
                return true;
            } });
    }

    // The mail's body, its last character selected by Shift and the left
    // arrow and deleted with Delete, the modifiers held as the step says.
    void addBodyKeyStep(const char* name, std::vector<int32_t> keys, std::u16string_view before)
    {
        m_steps.push_back({ name,
            [this, keys] {
                m_keyQueue = { { kLeftShiftKey, true }, { kLeftArrowKey, true }, { kLeftArrowKey, false } };
                for (int32_t key : keys)
                    m_keyQueue.push_back({ key, true });
                m_keyQueue.push_back({ kDeleteKey, true });
                m_keyQueue.push_back({ kDeleteKey, false });
                for (auto key = keys.rbegin(); key != keys.rend(); ++key)
                    m_keyQueue.push_back({ *key, false });
                m_keyQueue.push_back({ kLeftShiftKey, false });
            },
            [this, name, before] {
                MailEditWindow* mail = sendWindow();
                if (!m_keyQueue.empty() || !settled(mail && mail->body()->text() != before))
                    return false;
                std::fprintf(stderr, "%s: the body ends \"%s\", the cut buffer holds \"%s\"\n", name,
                    messengerNarrow(mail->body()->text().substr(mail->body()->text().size() - 3)).c_str(),
                    messengerNarrow(htmlCutBuffer()).c_str());
                return true;
            } });
    }
    void addBodyKeySteps()
    {
        m_steps.push_back({ "two marks more", [this] { test::typeText(*m_window, "!!"); },
            [] { return sendWindow() && sendWindow()->body()->text() == u"Save me a room.!!"; } });
        addBodyKeyStep("Ctrl and Shift with Delete", { kLeftControlKey }, u"Save me a room.!!");
        addBodyKeyStep("Shift with Delete", {}, u"Save me a room.!");
    }
    // A run of letters typed before the body and doubled (Shift+Home
    // selects it, Shift+Delete cuts it, Shift+Insert pastes it twice) until
    // the mail is too long to send: Send tells so and keeps the window and
    // its text. The body is then cleared and written again.
    void addTooLongSteps()
    {
        m_steps.push_back({ "a long run typed",
            [this] {
                m_keyQueue = { { kHomeKey, true }, { kHomeKey, false } };
            },
            [this] {
                if (!m_keyQueue.empty())
                    return false;
                test::typeText(*m_window, std::string(kRunLetters, 'a'));
                return true;
            } });
        m_steps.push_back({ "the run doubled",
            [this] {
                for (int32_t round = 0; round < kRunDoublings; ++round) {
                    for (int32_t key : { kHomeKey, kDeleteKey, kInsertKey, kInsertKey }) {
                        m_keyQueue.push_back({ kLeftShiftKey, true });
                        m_keyQueue.push_back({ key, true });
                        m_keyQueue.push_back({ key, false });
                        m_keyQueue.push_back({ kLeftShiftKey, false });
                    }
                }
            },
            [this] {
                MailEditWindow* mail = sendWindow();
                return m_keyQueue.empty()
                    && settled(mail && mail->body()->text().size() == (kRunLetters << kRunDoublings) + 15);
            } });
        m_steps.push_back({ "sent too long", [this] { clickButton(sendWindow(), MessengerButton::Send); },
            [this] {
                MessengerWindow* notice = noticeOn(sendWindow());
                if (!settled(notice != nullptr || sendWindow() == nullptr))
                    return false;
                std::fprintf(stderr, "a mail too long: %s, the window %s, the peer heard it: %s\n",
                    notice ? messengerNarrow(notice->bodyText()).c_str() : "no notice",
                    sendWindow() ? "kept" : "closed", peerHeard(u"/x") ? "yes" : "no");
                return true;
            } });
        m_steps.push_back({ "the notice answered", [this] { clickButton(noticeOn(sendWindow()), MessengerButton::Ok); },
            [] { return sendWindow() && !noticeOn(sendWindow()); } });
        m_steps.push_back({ "the body cleared",
            [this] {
                clickMiddle(sendWindow()->body());
                m_keyQueue = { { kEndKey, true }, { kEndKey, false }, { kLeftShiftKey, true }, { kHomeKey, true },
                    { kHomeKey, false }, { kLeftShiftKey, false }, { kDeleteKey, true }, { kDeleteKey, false } };
            },
            [this] {
                MailEditWindow* mail = sendWindow();
                return m_keyQueue.empty() && settled(mail && mail->body()->text().empty());
            } });
        m_steps.push_back({ "the body written again", [this] { test::typeText(*m_window, "Save me a room."); },
            [] { return sendWindow() && sendWindow()->body()->text() == u"Save me a room."; } });
    }
    // The notice a window shows over itself, or null.
    static MessengerWindow* noticeOn(CGump* window)
    {
        for (CGump* child = window ? window->firstChild() : nullptr; child; child = child->next()) {
            if (std::string_view(child->typeName()) == "messenger notice")
                return static_cast<MessengerWindow*>(child);
        }
        return nullptr;
    }

    void buildSteps()
    {
        m_steps.push_back({ "the main menu", nullptr, [this] {
                               actOnScreen(findGump("MainMenu gump") && !findGump("Splash gump") && !findMessage(),
                                   [this] {
                                       click(420, 357);
                                       test::typeText(*m_window, "tester\tsecret\r");
                                   });
                               return findGump("ShardList gump") != nullptr;
                           } });
        m_steps.push_back({ "the shard list", nullptr, [this] {
                               actOnScreen(findGump("ShardList gump") != nullptr, [this] { click(260, 104); });
                               return findGump("Login gump") != nullptr;
                           } });
        m_steps.push_back({ "the character list", nullptr, [this] {
                               auto* list = static_cast<CharacterSelectionGump*>(findGump("Login gump"));
                               actOnScreen(list && list->entry(1), [this, list] {
                                   const ScreenRect second = list->entry(1)->screenRect();
                                   test::doubleClickAt(*m_window, (second.left + second.right) / 2,
                                       (second.top + second.bottom) / 2);
                               });
                               return loginSession().loggedIn;
                           } });
        // The layout's record opens the window over the open connection; the
        // window asks for the list and the peer answers it.
        m_steps.push_back({ "the Messages window", nullptr, [this] {
                               MessageListWindow* window = messageListWindow();
                               if (!settled(window && messengerState().status == MessengerStatus::ListReceived))
                                   return false;
                               if (!m_screen.settled(true, *m_display))
                                   return false;
                               std::fprintf(stderr, "the Messages window opened at %d,%d\n", window->x(), window->y());
                               for (GroupRow* row : rowsOf<GroupRow>(mailList(), "group row"))
                                   std::fprintf(stderr, "  %s\n", messengerNarrow(row->text()).c_str());
                               std::fprintf(stderr, "its column titles read: %s\n",
                                   columnTitleContrast() >= test::kReadableContrast ? "yes" : "no");
                               return true;
                           } });
        addUnreadIconSteps();
        m_steps.push_back({ "the group opened",
            [this] {
                std::vector<GroupRow*> groups = rowsOf<GroupRow>(mailList(), "group row");
                if (!groups.empty())
                    clickRow(groups[0]);
            },
            [] { return rowsOf<MessageRow>(mailList(), "message row").size() == 2; } });
        m_steps.push_back({ "a mail read",
            [this] {
                std::vector<MessageRow*> mails = rowsOf<MessageRow>(mailList(), "message row");
                if (!mails.empty())
                    clickRow(mails[0]);
            },
            [this] {
                ReadMessageWindow* reader = readMessageWindow();
                if (!reader || !peerHeard(u"/j"))
                    return false;
                const MessageRecord* record = findMessageRecord(reader->messageId());
                std::fprintf(stderr, "read mail %d from %s: %s\n", reader->messageId(),
                    record ? messengerNarrow(record->fromName).c_str() : "?",
                    messengerNarrow(reader->body()->text().substr(0, 21)).c_str());
                std::fprintf(stderr, "the peer heard: %s, %s\n",
                    messengerNarrow(m_peer.receivedStartingWith(u"/r")[0]).c_str(),
                    messengerNarrow(m_peer.receivedStartingWith(u"/j")[0]).c_str());
                return true;
            } });
        // A reply keeps the original message while its box is ticked; the
        // box's label stands beside it, below the body.
        m_steps.push_back({ "a reply",
            [this] {
                clickButton(readMessageWindow(), MessengerButton::Reply);
                // The pointer leaves the window, where it would hide a part of it.
                m_window->scheduleMessage(platform::clock().tickMs() + kMailInputMs,
                    { MessageKind::MouseMove, 0, 0, kPointerAsideX, kPointerAsideY });
            },
            [this] {
                MailEditWindow* reply = sendWindow();
                if (!m_screen.settled(reply != nullptr, *m_display))
                    return false;
                const auto [drawn, seen] = includeLabelPixels(*reply, shown());
                std::fprintf(stderr, "the reply's include label shows whole: %s\n",
                    drawn > 0 && seen == drawn ? "yes" : "no");
                return true;
            } });
        m_steps.push_back({ "the reply closed", [this] { clickButton(sendWindow(), MessengerButton::Close); },
            [] { return sendWindow() == nullptr; } });
        m_steps.push_back({ "the mail closed",
            [this] { clickButton(readMessageWindow(), MessengerButton::Close); },
            [] { return readMessageWindow() == nullptr; } });
        addSelectionSteps();
        addMinimiseSteps();
        // The sample data's F9 brings the closed window back where the
        // layout had it.
        m_steps.push_back({ "the window closed",
            [this] { clickButton(messageListWindow(), MessengerButton::Close); },
            [] { return messageListWindow() == nullptr; } });
        m_steps.push_back({ "the window from its key",
            [this] { test::pressKey(*m_window, platform::vk::function(9)); },
            [] {
                MessageListWindow* window = messageListWindow();
                if (!window || messengerState().status != MessengerStatus::ListReceived)
                    return false;
                std::fprintf(stderr, "F9 opened the Messages window at %d,%d\n", window->x(), window->y());
                return true;
            } });
        m_steps.push_back({ "the grip taken", [this] { takeGrip(); }, [] { return resizeOutline() != nullptr; } });
        // The outline's corner follows the pointer; the release gives the window its size.
        m_steps.push_back({ "the window stretched",
            [this] {
                click(m_gripX + 40, m_gripY + 30);
            },
            [] {
                MessageListWindow* window = messageListWindow();
                if (!window || service<GumpPointer>().pointerCapture())
                    return false;
                std::fprintf(stderr, "the Messages window stretched to %dx%d\n", window->width(), window->height());
                return true;
            } });
        // Pushed far past its smallest, the outline stops at the grip's
        // limits, and the window at its own least size; then it is
        // stretched back to the size the layout keeps.
        m_steps.push_back(
            { "the grip taken again", [this] { takeGrip(); }, [] { return resizeOutline() != nullptr; } });
        m_steps.push_back({ "the outline pushed past the smallest",
            [this] { m_window->postMessage({ MessageKind::MouseMove, 0, 0, m_gripX - 600, m_gripY - 500 }); },
            [this] {
                CGump* outline = resizeOutline();
                if (!outline || !settled(true))
                    return false;
                std::fprintf(stderr, "the outline stops at %dx%d\n", outline->width(), outline->height());
                return true;
            } });
        m_steps.push_back({ "the window squeezed", [this] { click(m_gripX - 600, m_gripY - 500); },
            [] {
                MessageListWindow* window = messageListWindow();
                if (!window || resizeOutline())
                    return false;
                const bool least = window->width() == window->minWidth() && window->height() == window->minHeight();
                std::fprintf(stderr, "the Messages window keeps its least size: %s\n", least ? "yes" : "no");
                return true;
            } });
        m_steps.push_back(
            { "the grip taken once more", [this] { takeGrip(); }, [] { return resizeOutline() != nullptr; } });
        m_steps.push_back({ "the window stretched back",
            [this] {
                // The outline's corner is the pointer, from the window's top-left.
                MessageListWindow* window = messageListWindow();
                click(window->x() + kStretchedWidth, window->y() + kStretchedHeight);
            },
            [] {
                MessageListWindow* window = messageListWindow();
                return window && !resizeOutline() && window->width() == kStretchedWidth
                    && window->height() == kStretchedHeight;
            } });
        m_steps.push_back({ "the address book",
            [this] { clickButton(messageListWindow(), MessengerButton::Addresses); },
            [] {
                AddressBookWindow* book = addressBookWindow();
                if (!book || addressBook().size() != 3)
                    return false;
                std::fprintf(stderr, "the address book shows %zu names\n", book->list()->rows().size());
                return true;
            } });
        m_steps.push_back({ "the address book closed by a right click",
            [this] { rightClickFrame(addressBookWindow()); }, [] { return addressBookWindow() == nullptr; } });
        m_steps.push_back({ "a new mail", [this] { clickButton(messageListWindow(), MessengerButton::New); },
            [] { return sendWindow() != nullptr; } });
        m_steps.push_back({ "the picker", [this] { clickMiddle(sendWindow()->recipientLine()); },
            [] { return recipientPickerWindow() != nullptr; } });
        m_steps.push_back({ "Kendra chosen",
            [this] {
                for (AddressRow* row : rowsOf<AddressRow>(recipientPickerWindow()->list(), "address row"))
                    if (row->entry().name == u"Kendra")
                        clickRow(row);
            },
            [this] {
                RecipientPickerWindow* picker = recipientPickerWindow();
                if (!picker || picker->messengerButton(MessengerButton::Ok)->isDisabled())
                    return false;
                clickButton(picker, MessengerButton::Ok);
                return true;
            } });
        m_steps.push_back({ "the subject", nullptr, [this] {
                               MailEditWindow* mail = sendWindow();
                               if (!mail || recipientPickerWindow() || !mail->recipient())
                                   return false;
                               clickMiddle(mail->subject());
                               test::typeText(*m_window, "Lanterns");
                               return true;
                           } });
        m_steps.push_back({ "the body", nullptr, [this] {
                               MailEditWindow* mail = sendWindow();
                               if (mail->subject()->text() != u"Lanterns")
                                   return false;
                               clickMiddle(mail->body());
                               test::typeText(*m_window, "Save me a room.");
                               return true;
                           } });
        addBodyKeySteps();
        addTooLongSteps();
        m_steps.push_back({ "sent", nullptr, [this] {
                               MailEditWindow* mail = sendWindow();
                               if (mail && mail->canSend() && !m_sent) {
                                   m_sent = true;
                                   clickButton(mail, MessengerButton::Send);
                               }
                               return m_sent && sendWindow() == nullptr;
                           } });
        // The peer answers with a mail back and the new-mail notice; the
        // client asks for the list again.
        m_steps.push_back({ "the answer", nullptr, [this] {
                               if (!settled(messageStore().size() == 3))
                                   return false;
                               const std::u16string sent = m_peer.receivedStartingWith(u"/x")[0];
                               std::fprintf(stderr, "sent to %s: %s\n",
                                   sent.find(u"To: <kendra@") != std::u16string::npos ? "Kendra" : "someone else",
                                   sent.find(u"Subject: Lanterns\r\n\r\nSave me a room.") != std::u16string::npos
                                       ? "as written"
                                       : messengerNarrow(sent).c_str());
                               std::fprintf(stderr, "the list holds %zu mails\n", messageStore().size());
                               return true;
                           } });
        m_steps.push_back({ "the window moved",
            [this] {
                MessageListWindow* window = messageListWindow();
                const int32_t x = window->x() + window->width() / 2;
                const int32_t y = window->y() + 8;
                test::dragAt(*m_window, x, y, x + kDragBy / 2, y + kDragBy / 2, x + kDragBy, y + kDragBy);
            },
            [] {
                MessageListWindow* window = messageListWindow();
                return window && window->x() == kListX + kDragBy && window->y() == kListY + kDragBy
                    && !service<GumpPointer>().pointerCapture();
            } });
        // Saying "gm" has the stage's GM ask for a chat over the messenger.
        m_steps.push_back({ "the GM called", [this] { test::typeText(*m_window, "gm\r"); },
            [] { return findGump("messenger prompt") != nullptr; } });
        m_steps.push_back({ "the GM's request accepted",
            [this] {
                clickButton(static_cast<MessengerWindow*>(findGump("messenger prompt")), MessengerButton::Ok);
            },
            [this] {
                GmChatWindow* chat = gmChatWindow();
                if (!chat || !chatShows(chat, u"How can I help you?"))
                    return false;
                std::fprintf(stderr, "GM chat with %s, the peer heard /i %zu times\n",
                    messengerNarrow(chat->gmName()).c_str(), m_peer.receivedStartingWith(u"/i 7 Ivo").size());
                CGump* bar = gumpManager().menubar;
                const bool belowBar = isValidGump(bar) && chat->screenRect().top >= bar->screenRect().bottom;
                const bool onGameArea
                    = withinGameArea(chat->entryLine()->screenRect()) && withinGameArea(chat->screenRect());
                std::fprintf(stderr,
                    "it opens at %d,%d, %dx%d; its top clear of the menubar: %s, its entry line and grip within "
                    "the game area: %s\n",
                    chat->x(), chat->y(), chat->width(), chat->height(), belowBar ? "yes" : "no",
                    onGameArea ? "yes" : "no");
                return true;
            } });
        // The release of the click gives the entry the keyboard.
        m_steps.push_back({ "the GM chat's entry", [this] { clickMiddle(gmChatWindow()->entryLine()); },
            [] { return gumpFocus() != nullptr; } });
        m_steps.push_back({ "a line to the GM", [this] { test::typeText(*m_window, "my horse ran off\r"); },
            [this] {
                GmChatWindow* chat = gmChatWindow();
                if (!chat || !chatShows(chat, u"You said: my horse ran off"))
                    return false;
                std::fprintf(stderr, "the GM answered: %s\n",
                    messengerNarrow(m_peer.receivedStartingWith(u"/m ")[0]).c_str());
                return true;
            } });
        // Squeezed by its grip to its least size, the GM chat keeps its
        // separator at its floor.
        m_steps.push_back({ "the GM chat's grip taken",
            [this] {
                GmChatWindow* chat = gmChatWindow();
                for (CGump* child = chat ? chat->firstChild() : nullptr; child; child = child->next()) {
                    if (child->is(GumpKind::Button) && static_cast<Button*>(child)->upArt() == kGmGripArt)
                        pressGrip(chat, child);
                }
            },
            [] { return resizeOutline() != nullptr; } });
        m_steps.push_back({ "the GM chat squeezed", [this] { click(m_gripX - 600, m_gripY - 500); },
            [this] {
                GmChatWindow* chat = gmChatWindow();
                if (!chat || resizeOutline() || !settled(true))
                    return false;
                std::fprintf(stderr, "the GM chat squeezed to %dx%d, its separator %d below its top\n", chat->width(),
                    chat->height(), chat->piece(3)->y());
                return true;
            } });
        m_steps.push_back({ "the GM chat closed", [this] { clickMiddle(gmChatWindow()->closeButton()); },
            [this] {
                if (gmChatWindow() || !peerHeard(u"/e 7 Ivo"))
                    return false;
                std::fprintf(stderr, "the GM chat closed, the peer heard /e\n");
                return true;
            } });
        // A notice of the messenger's own goes to the journal as a system line.
        m_steps.push_back({ "the messenger's notice", [this] { m_peer.send(u"/K A parcel waits at the post\r\n"); },
            [] {
                if (!app_test::journalHolds("A parcel waits at the post"))
                    return false;
                std::fprintf(stderr, "the messenger's notice reached the journal\n");
                return true;
            } });
        m_steps.push_back({ "quitting", nullptr, [this] {
                               m_ended = true;
                               m_window->postMessage({ MessageKind::Close, 0, 0, 0, 0 });
                               return true;
                           } });
    }

    test::StageMessenger& m_peer;
    platform::HeadlessWindow* m_window = nullptr;
    platform::HeadlessDisplay* m_display = nullptr;
    test::ScreenSettle m_screen;
    std::vector<MailStep> m_steps;
    size_t m_index = 0;
    bool m_acted = false;
    bool m_ended = false;
    bool m_sent = false;
    int32_t m_settle = 0;
    int32_t m_gripX = 0;
    int32_t m_gripY = 0;
    int32_t m_iconX = 0;
    int32_t m_iconY = 0;
    uint32_t m_heldModifiers = 0;
    uint32_t m_slowPressAt = 0;
    bool m_pressedRow = false;
    // Key events still to go, one an update: the scancode and whether down.
    std::vector<std::pair<int32_t, bool>> m_keyQueue;
    uint32_t m_pressedAt = 0;
    uint32_t m_stepStart = 0;
    uint32_t m_actedAt = 0;
    uint32_t m_actTime = 0;
};

// The newcomer's layout: the "Messages" window alone.
void writeNewcomerLayout(const fixture::ClientDirectory& client)
{
    DesktopEntry entry;
    entry.type = DesktopRecordType::kMessageList;
    entry.x = kListX;
    entry.y = kListY;
    entry.width = 400;
    entry.height = 360;
    entry.open = 1;
    app_test::writeFirstTimeLayout(client, entry);
}

// The "Messages" record of the layout written on quitting.
void reportWrittenLayout(const fixture::ClientDirectory& client)
{
    for (const DesktopEntry& entry :
        app_test::writtenLayoutRecords(client.path() + "/Desktop", DesktopRecordType::kMessageList))
        std::fprintf(stderr, "the layout keeps the Messages window at %d,%d, %dx%d\n", entry.x, entry.y, entry.width,
            entry.height);
}

[[noreturn]] void mailAgainstStage(const fixture::ClientDirectory& client)
{
    test::FastClock clock(5000, kMailSpeedUp);
    platform::ScopedClock scopedClock(clock);
    test::TestShardServer server(test::stageShardConfig());
    test::StageMessenger peer;
    if (!server.isListening() || !peer.isListening())
        _exit(3);
    test::StageWorld stage;
    stage.linkMessenger(&peer);
    stage.attachTo(server);
    writeNewcomerLayout(client);
    client.write("macros.txt", fixture::sampleWindowMacros());
    MailSession session(peer);
    const int code = test::runClientAgainstServer(
        server, client.path(), session, "UserCentral=127.0.0.1," + std::to_string(peer.port()) + "\n");
    reportWrittenLayout(client);
    std::fflush(nullptr);
    _exit(code);
}

class HeadlessMail : public app_test::HeadlessClientTest {
protected:
    HeadlessMail()
        : HeadlessClientTest("600000")
    {
    }
};

TEST_F(HeadlessMail, ThePlayerReadsMailWritesToTheAddressBookAndTheLayoutKeepsTheWindow)
{
    EXPECT_EXIT(mailAgainstStage(client), ::testing::ExitedWithCode(0),
        "the Messages window opened at 220,60\n"
        "  2 Messages for Aldric\n"
        "its column titles read: yes\n"
        "minimised with a mail unread, showing unread mail\n"
        "read mail 101 from Kendra: The lantern inn keeps\n"
        "the peer heard: /r 101, /j 101 1\n"
        "the reply's include label shows whole: yes\n"
        "the second mail pressed: 102 selected\n"
        "the first with the left Shift held: 101 102 selected\n"
        "the second again: 102 selected\n"
        "the first with the left Ctrl and Shift held: 101 selected\n"
        "the second with the left Shift and the right Ctrl held: 102 selected\n"
        "minimised to its icon at [0-9]+,[0-9]+, showing no unread mail\n"
        "two slow presses: still minimised\n"
        "two quick presses restored it at 220,60\n"
        "F9 opened the Messages window at 220,60\n"
        "the Messages window stretched to 440x378\n"
        "the outline stops at 94x98\n"
        "the Messages window keeps its least size: yes\n"
        "the address book shows 3 names\n"
        "Ctrl and Shift with Delete: the body ends \"m.!\", the cut buffer holds \"\"\n"
        "Shift with Delete: the body ends \"om.\", the cut buffer holds \"!\"\n"
        "a mail too long: This message is too long to send. Please shorten it., the window kept, the peer heard it: "
        "no\n"
        "sent to Kendra: as written\n"
        "the list holds 3 mails\n"
        "GM chat with Ivo, the peer heard /i 2 times\n"
        "it opens at 0,27, 640x453; its top clear of the menubar: yes, its entry line and grip within the game area: "
        "yes\n"
        "the GM answered: /m 7 Ivo my horse ran off\n"
        "the GM chat squeezed to 94x98, its separator 90 below its top\n"
        "the GM chat closed, the peer heard /e\n"
        "the messenger's notice reached the journal\n"
        "(.|\n)*the layout keeps the Messages window at 250,90, 440x378\n");
}

} // namespace
