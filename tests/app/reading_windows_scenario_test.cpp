// The reading windows in the running program, against the test server's
// stage, as a player meets them: the chronicle on the ground read and
// turned, the blank book in the backpack written in (private-use characters
// among the typed ones) and found again as written; the bulletin board's
// thread opened, a reply read and answered (private-use characters again),
// a new posting made; the quest arrow on the horse clicked on to the board,
// the house sign read, a help text over the chronicle; the map in the
// backpack edited while the server grants it. Each family checks what the
// client shows and what the server received.

#include "app/scenario_runner.h"
#include "data/targeting.h"
#include "fixtures/facet_writer.h"
#include "fixtures/language_files.h"
#include "fixtures/sample_reading_art.h"
#include "fixtures/sample_scene.h"
#include "gump/button.h"
#include "gump/gump_manager.h"
#include "gump/gump_services.h"
#include "gump/unicode_input_control.h"
#include "platform/clock.h"
#include "platform/headless/headless_display.h"
#include "platform/window.h"
#include "support/shown_picture.h"
#include "support/stage_part.h"
#include "support/stage_reading.h"
#include "support/window_input.h"
#include "support/world_point.h"
#include "text/unicode_font.h"
#include "windows/book_gump.h"
#include "windows/bulletin_board.h"
#include "windows/bulletin_message.h"
#include "windows/container_gump.h"
#include "windows/course_map.h"
#include "windows/help_text_popup.h"
#include "windows/picture_windows.h"
#include "windows/quest_pointer.h"
#include "world/container_item.h"
#include "world/object_manager.h"

#include "headless_client_fixture.h"
#include "stage_scenario.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

using platform::MessageKind;

using app_test::StageLog;
using app_test::StageScenario;

// Narrows each UTF-16 unit to a char on its own, so ASCII text comes out unchanged. Any unit above
// 0xFF loses its high bits, which is why only plain-text lines are passed through it into the
// output.
std::string readingNarrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

// The first and the last of the private-use characters (the sample fonts
// draw both), as the window hands typed characters on.
constexpr std::u16string_view kPrivateUse = u"\uE000\uF8FF";

// Posts one Char message per UTF-16 unit of kPrivateUse, in order, with the unit as the message's
// first value. The checks afterwards expect exactly these two characters appended where the caret
// stands.
void postPrivateUse(platform::HeadlessWindow& window)
{
    for (char16_t unit : kPrivateUse)
        window.postMessage({ platform::MessageKind::Char, uint32_t(unit), 0, 0, 0 });
}

// Whether every line of the pages a book holds is as wide as its page at
// most, in the Unicode font the book draws its pages in (1): a wider line
// is cut at the page's edge.
bool linesFitThePage(const BookGump& book)
{
    // Held for the whole loop, so every measurement below is taken in font 1 and not in whatever
    // font was current before.
    ScopedUnicodeFont font(1);
    // Pages are numbered from 1 through pageCount() inclusive; a book with no pages skips the loop
    // and counts as fitting.
    for (int32_t number = 1; number <= book.pageCount(); ++number) {
        const BookPage* page = book.textPage(number);
        // A page number the book has no page for (null) contributes no lines rather than failing
        // the check.
        for (int32_t line = 0; page && line < page->lineCount(); ++line) {
            const std::u16string& text = page->lines[size_t(line)];
            // The test is strictly greater than, so a line exactly kTextWidth wide still fits; one
            // pixel more returns false at once.
            if (measureUnicodeChars(int32_t(text.size()), text.c_str()) > BookGump::kTextWidth)
                return false;
        }
    }
    return true;
}

// The centre of a window's button showing `art`.
bool buttonCentre(CGump* window, int32_t art, int32_t& x, int32_t& y)
{
    // Walks only the window's direct children, through firstChild() and next(). A null window
    // starts with no child and falls through to false.
    for (CGump* child = window ? window->firstChild() : nullptr; child; child = child->next()) {
        // Matches on the button's up art, and the first matching child wins, so two buttons with
        // the same art resolve to the earlier one.
        if (child->is(GumpKind::Button) && static_cast<Button*>(child)->upArt() == art) {
            const ScreenRect rect = child->screenRect();
            // Integer halves of the screen rectangle: left 10 and right 21 give x = 15.
            x = (rect.left + rect.right) / 2;
            y = (rect.top + rect.bottom) / 2;
            return true;
        }
    }
    // On failure x and y are left as they were, so callers start them at 0 and click only when
    // this returns true.
    return false;
}

// Steps through the chronicle on the ground and the blank book in the backpack, in order. Each
// step pairs an action with a check that returns false until its condition holds, and the reported
// lines must match the expected output of BooksAreReadTurnedWrittenAndKept.
class BookSession final : public StageScenario {
public:
    // Keeps a reference to the log, so the log must outlive the session, as it does in
    // playStageSession's callers.
    BookSession(test::StageWorld& stage, StageLog& log)
        : StageScenario(stage)
        , m_log(log)
    {
    }

private:
    // Set from page 1 in the opening step and combined with a second measurement after the page is
    // turned, so the reported "yes" needs both spreads to fit.
    bool m_linesFit = false;

    // Order matters: the backpack is opened before the blank book's point is looked up, and the
    // blank book is closed before its 0x93 and 0x66 packets are read.
    void addSteps() override
    {
        step(
            "the chronicle", [this] { doubleClickOnScreen(test::kStageChronicle); },
            [this] {
                // The check waits until the book window exists and page 1 holds at least one line,
                // because page text can arrive after the window opens.
                BookGump* book = findBookGump(test::kStageChronicle);
                if (!book || !book->textPage(1) || book->textPage(1)->lineCount() == 0)
                    return false;
                say("the chronicle opens at page 1: " + readingNarrow(book->textPage(1)->lines[0]));
                m_linesFit = linesFitThePage(*book);
                return true;
            });
        step("turning the page",
            [this] {
                int32_t x = 0, y = 0;
                // The next-page corner.
                pointOf(findBookGump(test::kStageChronicle), 400, 28, x, y);
                click(x, y);
            },
            [this] {
                BookGump* book = findBookGump(test::kStageChronicle);
                // Waits until the current page is 2 and page 3 already has lines, so the
                // page-request count printed next is taken after the turned spread has been
                // filled.
                if (!book || book->currentPage() != 2 || book->textPage(3)->lineCount() == 0)
                    return false;
                // Reports however many 0x66 packets the log holds at this moment; the expected
                // output pins it at 3.
                say("page 2 reads: " + readingNarrow(book->textPage(2)->lines[0]) + " after " + std::to_string(m_log.count(0x66))
                    + " page requests");
                // Prints "yes" only if page 1's spread fit and the turned spread fits as well.
                say(std::string("every line fits its page: ") + (m_linesFit && linesFitThePage(*book) ? "yes" : "no"));
                return true;
            });
        step("closing the chronicle",
            [this] {
                int32_t x = 0, y = 0;
                // A right click inside the book's window at 200,230 closes it; the check passes
                // once no window is found for the chronicle.
                pointOf(findBookGump(test::kStageChronicle), 200, 230, x, y);
                rightClick(x, y);
            },
            [] { return findBookGump(test::kStageChronicle) == nullptr; });
        addOpenBackpackSteps();
        step("the blank book",
            [this] {
                int32_t x = 0, y = 0;
                // If the blank book's point in the backpack is not found, no click is made and the
                // check keeps returning false.
                if (test::backpackItemPoint(test::kStageBlankBook, x, y))
                    doubleClick(x, y);
            },
            [] {
                BookGump* book = findBookGump(test::kStageBlankBook);
                // The book must open writable and with exactly kBlankBookPages pages before any
                // typing happens.
                return book && book->isWritable() && book->pageCount() == test::kBlankBookPages;
            });
        step("writing the title",
            [this] {
                int32_t x = 0, y = 0;
                // A click on the title line at 60,70 gives it focus, so the typed characters go to
                // the title and not to a page.
                pointOf(findBookGump(test::kStageBlankBook), 60, 70, x, y);
                click(x, y);
                type("My Notes");
            },
            [this] {
                BookGump* book = findBookGump(test::kStageBlankBook);
                if (!settled(book && book->titleEntry()->text() == u"My Notes"))
                    return false;
                // The typed title in its colour on the page it stands on.
                UnicodeInputControl* title = book->titleEntry();
                const ScreenRect rect = title->screenRect();
                // Measures the contrast of the shown picture inside the title entry's screen
                // rectangle against the entry's own colour. The display is cast because these
                // sessions run on the headless display.
                const double contrast = test::textContrast(
                    test::shownPicture(static_cast<platform::HeadlessDisplay&>(m_session->display)), rect.left,
                    rect.top, rect.right, rect.bottom, title->colour());
                say(std::string("the typed title reads on the page: ")
                    + (contrast >= test::kReadableContrast ? "yes" : "no"));
                return true;
            });
        step("writing page 1",
            [this] {
                int32_t x = 0, y = 0;
                // Clicks 2 pixels inside the top-left corner of the right-hand text area, which
                // puts the caret on page 1.
                pointOf(findBookGump(test::kStageBlankBook), BookGump::kRightTextX + 2, BookGump::kTextTop + 2, x, y);
                click(x, y);
                // The carriage return in the typed text starts a second line, so the check expects
                // exactly two lines, the second reading "second line".
                type("Hello stage\rsecond line");
            },
            [] {
                BookGump* book = findBookGump(test::kStageBlankBook);
                const BookPage* one = book ? book->textPage(1) : nullptr;
                return one && one->lineCount() == 2 && one->lines[1] == u"second line";
            });
        // The private-use characters of the game's fonts come through the
        // main window's characters as any other.
        step("private-use characters on page 1", [this] { postPrivateUse(window()); },
            [] {
                BookGump* book = findBookGump(test::kStageBlankBook);
                const BookPage* one = book ? book->textPage(1) : nullptr;
                if (!one || one->lineCount() != 2 || one->lines[1] != u"second line" + std::u16string(kPrivateUse))
                    return false;
                say("page 1 takes the private-use characters typed");
                return true;
            });
        step("closing the blank book",
            [this] {
                int32_t x = 0, y = 0;
                pointOf(findBookGump(test::kStageBlankBook), 200, 230, x, y);
                rightClick(x, y);
            },
            [this] {
                // Waits until the window is gone and the last 0x66 packet is at least 20 bytes
                // long, so the page written on closing has reached the server before it is read.
                if (findBookGump(test::kStageBlankBook) || m_log.last(0x66).size() < 20)
                    return false;
                const test::WirePacket header = m_log.last(0x93);
                const test::WirePacket page = m_log.last(0x66);
                // The title is read as bytes 9 through 16 of the last 0x93 packet, eight bytes,
                // exactly the length of "My Notes". The page is read from bytes 9 and 10
                // big-endian: bytes 0x00 and 0x01 give page 1.
                say("the server got the title " + std::string(header.begin() + 9, header.begin() + 17)
                    + " and page " + std::to_string(page[9] << 8 | page[10]));
                return true;
            });
        step("the blank book again",
            [this] {
                int32_t x = 0, y = 0;
                if (test::backpackItemPoint(test::kStageBlankBook, x, y))
                    doubleClick(x, y);
            },
            [] {
                // Reopening must show both the title and the first line as written, which the
                // expected output spells out as "My Notes, Hello stage".
                BookGump* book = findBookGump(test::kStageBlankBook);
                const BookPage* one = book ? book->textPage(1) : nullptr;
                if (!one || one->lineCount() < 1)
                    return false;
                say("reopened as written: " + readingNarrow(book->title()) + ", " + readingNarrow(one->lines[0]));
                return true;
            });
        // Ends the session; the test expects the process to exit with code 0 after this step.
        addQuitStep();
    }

    StageLog& m_log;
};

// Steps through the bulletin board: it lists the thread, the reply is opened and resized, an
// answer is composed with private-use characters and posted, and a new thread is started. Several
// steps reuse window positions and heights recorded in the members by the step before.
class BoardSession final : public StageScenario {
public:
    BoardSession(test::StageWorld& stage, StageLog& log)
        : StageScenario(stage)
        , m_log(log)
    {
    }

private:
    // Looked up afresh on each call, so it is null once the board is closed, and callers that
    // click assume it is still open.
    static BulletinBoardGump* board() { return findBulletinBoard(test::kStageBoard); }
    // Clicks a posting's line at dx pixels from its left and 5 down. twice selects a double click,
    // which opens the message; a single click near the left edge unfolds the thread.
    void clickLine(uint32_t message, int32_t dx, bool twice)
    {
        BBLineGump* line = board()->lineFor(message);
        int32_t x = 0, y = 0;
        pointOf(line, dx, 5, x, y);
        if (twice)
            doubleClick(x, y);
        else
            click(x, y);
    }
    // Clicks the centre of the window's button with the given art, and does nothing if no such
    // button exists.
    void clickButton(CGump* window, int32_t art)
    {
        int32_t x = 0, y = 0;
        if (buttonCentre(window, art, x, y))
            click(x, y);
    }
    // Clicks 4 pixels below kBodyTop so that focus moves into the message body rather than the
    // subject.
    void clickBody(CGump* window)
    {
        int32_t x = 0, y = 0;
        pointOf(window, 40, BBMessageGump::kBodyTop + 4, x, y);
        click(x, y);
    }

    void addSteps() override
    {
        // The reply is expected to carry the serial first + 1; the checks below address both
        // postings by these two numbers.
        const uint32_t first = test::kStageFirstPosting;
        step(
            "the board", [this] { doubleClickOnScreen(test::kStageBoard); },
            [] {
                BulletinBoardGump* open = board();
                // The board must list exactly two lines and already hold a line for the reply,
                // even though that line starts hidden.
                if (!open || open->lines().size() != 2 || !open->lineFor(first + 1))
                    return false;
                // The folded state is printed as its number; the expected output pins it at 0 with
                // the reply hidden.
                say("the board lists 2 postings, the reply folded: " + std::to_string(open->lineFor(first)->expandState())
                    + std::string(open->lineFor(first + 1)->isVisible() ? " shown" : " hidden"));
                return true;
            });
        // A single click 4 pixels into the first posting's line unfolds it; the check passes once
        // the reply's line is visible.
        step("opening the thread", [this] { clickLine(first, 4, false); },
            [] { return board()->lineFor(first + 1)->isVisible(); });
        step("reading the reply", [this] { clickLine(first + 1, 60, true); },
            [] {
                BBMessageGump* message = findMessageWindow(first + 1);
                if (!message || message->body().lineCount() == 0)
                    return false;
                say("the reply reads: " + readingNarrow(message->body().lines[0]));
                return true;
            });
        step("taking the reply's grip",
            [this] {
                BBMessageGump* message = findMessageWindow(first + 1);
                // The height before resizing and the grip's centre are kept in members, because
                // the next step's action and check both need them.
                m_heightBefore = message->height();
                if (buttonCentre(message, BBMessageGump::kGripArt, m_gripX, m_gripY))
                    click(m_gripX, m_gripY);
            },
            [] {
                // A resize in progress shows as the pointer being captured by a gump whose type
                // name is "resize gump".
                CGump* outline = service<GumpPointer>().pointerCapture();
                return outline && std::string(outline->typeName()) == "resize gump";
            });
        step("stretching the reply",
            [this] {
                // The outline follows the pointer; the next release gives the window its size.
                click(m_gripX, m_gripY + 60);
            },
            [this] {
                BBMessageGump* message = findMessageWindow(first + 1);
                if (!message || message->height() == m_heightBefore)
                    return false;
                // The outline's bottom edge is the pointer.
                const int32_t bottom = message->screenRect().top + message->height();
                say("the reply grows to the pointer: "
                    + (bottom == m_gripY + 60 ? std::string("yes") : std::to_string(bottom - m_gripY - 60)));
                return true;
            });
        // The button with art 2180 on the reply answers it. The compose window that opens is found
        // under the board's serial, not under a posting's.
        step("answering", [this] { clickButton(findMessageWindow(first + 1), 2180); },
            [] {
                BBMessageGump* compose = findMessageWindow(test::kStageBoard);
                if (!compose)
                    return false;
                say("a compose window opens with the subject " + readingNarrow(compose->subjectEntry()->text()));
                return true;
            });
        step("writing the answer",
            [this] {
                // The subject arrives filled in, so the body is clicked before typing so the text
                // goes there.
                clickBody(findMessageWindow(test::kStageBoard));
                type("Give it two.");
            },
            [] {
                BBMessageGump* compose = findMessageWindow(test::kStageBoard);
                return compose && compose->body().lineCount() == 1 && compose->body().lines[0] == u"Give it two.";
            });
        step("private-use characters in the answer", [this] { postPrivateUse(window()); },
            [] {
                BBMessageGump* compose = findMessageWindow(test::kStageBoard);
                // The answer must remain one line, with both private-use characters appended after
                // "Give it two.".
                if (!compose || compose->body().lineCount() != 1
                    || compose->body().lines[0] != u"Give it two." + std::u16string(kPrivateUse))
                    return false;
                say("the answer takes the private-use characters typed");
                return true;
            });
        // Art 2182 posts the message. The check waits for the compose window to close and the
        // board to list a third line.
        step("posting the answer", [this] { clickButton(findMessageWindow(test::kStageBoard), 2182); },
            [] {
                BulletinBoardGump* open = board();
                if (findMessageWindow(test::kStageBoard) || !open || open->lines().size() != 3)
                    return false;
                // The comparison is a bool passed to std::to_string, so it prints 1 when the third
                // line's parent is the first posting.
                say("the answer joins the thread, 3 postings, reply to " + std::to_string(open->lines()[2]->parentMessage() == first));
                return true;
            });
        step("a new posting",
            [this] {
                int32_t x = 0, y = 0;
                // A click at 50,200 on the board opens an empty compose window; its subject entry
                // is expected to hold focus.
                pointOf(board(), 50, 200, x, y);
                click(x, y);
            },
            [] {
                BBMessageGump* compose = findMessageWindow(test::kStageBoard);
                return compose && compose->subjectEntry() == gumpFocus();
            });
        step("its subject and text",
            [this] {
                // The subject has focus after the new posting is opened, so this text goes there;
                // the body is then clicked for the message text.
                type("Fresh news");
                clickBody(findMessageWindow(test::kStageBoard));
                type("The stage is open.");
            },
            [] {
                BBMessageGump* compose = findMessageWindow(test::kStageBoard);
                return compose && compose->body().lineCount() == 1 && compose->subjectEntry()->text() == u"Fresh news";
            });
        step("posting it", [this] { clickButton(findMessageWindow(test::kStageBoard), 2182); },
            [this] {
                BulletinBoardGump* open = board();
                if (!open || open->lines().size() != 4)
                    return false;
                // A new thread has parent 0. The count of 0x71 packets follows, but the expected
                // output stops before it, so that count is not pinned.
                say("a new thread opens: " + std::to_string(open->lines().back()->parentMessage()) + ", "
                    + std::to_string(m_log.count(0x71)) + " board requests");
                return true;
            });
        step("closing the board",
            [this] {
                int32_t x = 0, y = 0;
                // A right click inside the board at 20,20 closes it.
                pointOf(board(), 20, 20, x, y);
                rightClick(x, y);
            },
            [] { return board() == nullptr; });
        addQuitStep();
    }

    StageLog& m_log;
    int32_t m_heightBefore = 0;
    int32_t m_gripX = 0;
    int32_t m_gripY = 0;
};

// Checks the quest arrow, the house sign and the help text over the chronicle. Clicking the arrow
// advances it and right-clicking puts it away, each counted as one 0xBF packet with subcommand
// 0x07.
class SmallWindowsSession final : public StageScenario {
public:
    SmallWindowsSession(test::StageWorld& stage, StageLog& log)
        : StageScenario(stage)
        , m_log(log)
    {
    }

private:
    // Clicks the middle of the arrow's window; right selects the right button, which puts the
    // arrow away rather than advancing it.
    void clickArrow(bool right)
    {
        int32_t x = 0, y = 0;
        pointOf(pointerGump(), pointerGump()->width() / 2, pointerGump()->height() / 2, x, y);
        if (right)
            rightClick(x, y);
        else
            click(x, y);
    }

    void addSteps() override
    {
        // No action: the check only waits for the arrow to be visible and then reports the art it
        // shows.
        step("the quest arrow", nullptr, [this] {
            PointerGump* arrow = pointerGump();
            if (!settled(arrow && arrow->isVisible()))
                return false;
            say("the arrow points at the horse with art " + std::to_string(arrow->shownArt()));
            return true;
        });
        step("clicking the arrow", [this] { clickArrow(false); },
            [this] {
                PointerGump* arrow = pointerGump();
                // Exactly one 0xBF/0x07 packet so far, and the arrow's target y now two above the
                // sample centre.
                if (m_log.count(0xBF, 0x07) != 1 || arrow->targetY() != fixture::kSampleCentreY - 2)
                    return false;
                say("the arrow moves on to the board");
                return true;
            });
        step(
            "the sign", [this] { doubleClickOnScreen(test::kStageSign); },
            [] { return findSignGump(test::kStageSign) != nullptr; });
        step("closing the sign",
            [this] {
                int32_t x = 0, y = 0;
                pointOf(findSignGump(test::kStageSign), 20, 20, x, y);
                rightClick(x, y);
            },
            [] {
                if (findSignGump(test::kStageSign))
                    return false;
                say("the sign was read and closed");
                return true;
            });
        step("help over the chronicle",
            [this] {
                int32_t x = 0, y = 0;
                // The chronicle's on-screen point is used whether or not it was found; if it was
                // not, the pointer goes to 0,0 and the check keeps failing.
                findOnScreen(test::kStageChronicle, x, y);
                moveTo(x, y);
            },
            [this] {
                // The popup alone is not enough; at least one 0xB6 packet must also have gone out.
                if (!helpTextPopup() || m_log.count(0xB6) == 0)
                    return false;
                say("a help text pops up over the chronicle");
                return true;
            });
        // 5,5 lies clear of the chronicle, so the popup closes once the pointer leaves the thing.
        step("the help text goes", [this] { moveTo(5, 5); }, [] { return helpTextPopup() == nullptr; });
        step("putting the arrow away", [this] { clickArrow(true); },
            [this] {
                // The arrow must be hidden and the 0xBF/0x07 count must have reached exactly 2:
                // one for the click, one for the right click.
                if (pointerGump()->isVisible() || m_log.count(0xBF, 0x07) != 2)
                    return false;
                say("the right button puts the arrow away");
                return true;
            });
        addQuitStep();
    }

    StageLog& m_log;
};

// The pointer rests on the chronicle long past the help text's showing:
// one request for it, however long the pointer stays; moved away and back,
// the chronicle is asked about once more.
class HelpRestSession final : public StageScenario {
public:
    // Keeps the log by reference so the rest steps can count 0xB6 packets across both rests.
    HelpRestSession(test::StageWorld& stage, StageLog& log)
        : StageScenario(stage)
        , m_log(log)
    {
    }

    // Several times the wait for an answer and the pause before a request.
    static constexpr uint32_t kRestMs = 8000;

private:
    // The point found on screen is used as is; if the chronicle is not found, the pointer moves to
    // 0,0.
    void moveOntoTheChronicle()
    {
        int32_t x = 0, y = 0;
        findOnScreen(test::kStageChronicle, x, y);
        moveTo(x, y);
    }

    // The pointer on the chronicle with its help text up, then resting.
    void addRestSteps(const char* name)
    {
        // The first step's check records m_shownAt the moment the popup is first seen, so the rest
        // is counted from the popup's showing, not from the move.
        step(
            name, [this] { moveOntoTheChronicle(); },
            [this] {
                if (!helpTextPopup())
                    return false;
                // Read from the platform clock, the same one the next check subtracts from.
                m_shownAt = platform::clock().tickMs();
                return true;
            });
        // Captures name by pointer, so it must outlive the scenario; the string literals passed in
        // do.
        step("resting", nullptr, [this, name] {
            // Unsigned tick arithmetic: shown at 1000 and now 9000 gives 8000, which meets
            // kRestMs. The step then also waits for settled(true).
            if (platform::clock().tickMs() - m_shownAt < kRestMs || !settled(true))
                return false;
            // The count is cumulative over the whole session, so the first rest must report 1 and
            // the second 2.
            say(std::string(name) + ": " + std::to_string(m_log.count(0xB6)) + " help requests, the text "
                + (helpTextPopup() ? "up" : "gone"));
            return true;
        });
    }

    void addSteps() override
    {
        addRestSteps("resting on the chronicle");
        // The second rest starts only after the popup has gone, so the return counts as a fresh
        // arrival on the chronicle.
        step("away from it", [this] { moveTo(5, 5); }, [this] { return settled(helpTextPopup() == nullptr); });
        addRestSteps("back on the chronicle");
        addQuitStep();
    }

    StageLog& m_log;
    uint32_t m_shownAt = 0;
};

// A sticky help popup: the first run drags it to a place of the player's
// choosing and quits; the desktop file keeps the place, and in the second
// run the popup opens there.
class StickyHelpSession final : public StageScenario {
public:
    // drag selects the first run, which drags the popup and quits, or the second, which only
    // reports where the popup opened.
    StickyHelpSession(test::StageWorld& stage, bool drag)
        : StageScenario(stage)
        , m_drag(drag)
    {
    }

    // Target top-left corner for the dragged popup; the second run must report these same numbers.
    static constexpr int32_t kDraggedX = 300;
    static constexpr int32_t kDraggedY = 200;

private:
    void addSteps() override
    {
        step("help over the chronicle",
            [this] {
                int32_t x = 0, y = 0;
                findOnScreen(test::kStageChronicle, x, y);
                moveTo(x, y);
            },
            [] { return helpTextPopup() != nullptr; });
        // Both runs share the opening step, so the popup is up before either branch's step runs.
        if (m_drag) {
            step("dragging the help text",
                [this] {
                    // Taken below the menubar, which lies over the top of a
                    // popup shown at the screen's corner.
                    HelpTextPopup* popup = helpTextPopup();
                    // With the popup at 0,0 the press is at 2,40, the midpoint at 152,120 and the
                    // release at 302,240. The pointer moves by 300,200, and the popup's corner
                    // lands on kDraggedX,kDraggedY.
                    const int32_t x = popup->x() + 2;
                    const int32_t y = popup->y() + 40;
                    const int32_t toX = kDraggedX + 2;
                    const int32_t toY = kDraggedY + 40;
                    test::dragAt(window(), x, y, (x + toX) / 2, (y + toY) / 2, toX, toY);
                },
                [this] {
                    HelpTextPopup* popup = helpTextPopup();
                    // The position must be exact and the client settled, so the desktop file is
                    // written from the final place before quitting.
                    if (!popup || popup->x() != kDraggedX || popup->y() != kDraggedY || !settled(true))
                        return false;
                    say("the help text was dragged to 300,200");
                    return true;
                });
        } else {
            // Relies on the shared opening step having shown the popup; the coordinates come from
            // the desktop file written by the first run.
            step("the remembered place", nullptr, [] {
                HelpTextPopup* popup = helpTextPopup();
                say("the help text opens at " + std::to_string(popup->x()) + "," + std::to_string(popup->y()));
                return true;
            });
        }
        addQuitStep();
    }

    bool m_drag;
};

// The pointer on the chronicle keeps moving for longer than the pause
// before a help request, then rests: the request goes at
// once, the pause having been counted from its arrival on the thing. The
// sticky text stays while the pointer leaves it, and a right click takes it
// down only strictly inside it: not on its edge, not elsewhere. Resting on a
// thing the server says nothing about asks about it once.
class HelpPointerSession final : public StageScenario {
public:
    // Stores the log so steps can count 0xB6 requests and filter them by serial.
    HelpPointerSession(test::StageWorld& stage, StageLog& log)
        : StageScenario(stage)
        , m_log(log)
    {
    }

    // Longer than the pause before a help request (1000 ms); the pointer
    // goes round eleven places a pixel or two apart, one every 10 ms, so
    // that every pointer step (each 33 ms, or a few of them) finds it
    // somewhere new.
    static constexpr uint32_t kMovingMs = 1500;
    // Together with kPlaces: every 10 ms the pointer moves to the next of 11 offsets, so no
    // pointer step sees it standing still before the rest.
    static constexpr uint32_t kMoveEveryMs = 10;
    static constexpr int32_t kPlaces = 11;

private:
    // inside false clicks on the popup's left edge, x exactly; true clicks one pixel in. The
    // expected output says only the latter takes the text down.
    void addRightClickStep(const char* name, bool inside)
    {
        step(
            name,
            [this, inside] {
                HelpTextPopup* popup = helpTextPopup();
                // Below the menubar, which lies over the top of a popup
                // shown at the screen's corner.
                const int32_t x = popup->x() + (inside ? 1 : 0);
                const int32_t y = popup->y() + 40;
                // The press is posted now and the release scheduled 100 ms later, so the click
                // spans several frames as a real one would.
                m_clickedAt = platform::clock().tickMs();
                post({ MessageKind::MouseMove, 0, 0, x, y });
                post({ MessageKind::RightButtonDown, 2, 0, x, y });
                window().scheduleMessage(m_clickedAt + 100, { MessageKind::RightButtonUp, 0, 0, x, y });
            },
            [this, name] {
                // Judged only after 400 ms and a settled client, well after the scheduled release
                // at 100 ms.
                if (platform::clock().tickMs() - m_clickedAt < 400 || !settled(true))
                    return false;
                say(std::string(name) + ": the help text " + (helpTextPopup() ? "stays" : "goes"));
                return true;
            });
    }

    void addSteps() override
    {
        step(
            "moving on the chronicle",
            [this] {
                // m_x and m_y keep the chronicle's point for the later steps, which move and click
                // relative to it.
                findOnScreen(test::kStageChronicle, m_x, m_y);
                const uint32_t now = platform::clock().tickMs();
                for (uint32_t at = 0; at < kMovingMs; at += kMoveEveryMs) {
                    // The place cycles 0 to 10. At 70 ms the place is 7, giving offsets +3,+1,
                    // since x adds place % 4 and y adds place / 4. Over 1500 ms this schedules 150
                    // moves.
                    const int32_t place = int32_t(at / kMoveEveryMs) % kPlaces;
                    window().scheduleMessage(
                        now + at, { MessageKind::MouseMove, 0, 0, m_x + place % 4, m_y + place / 4 });
                }
                m_restAt = now + kMovingMs;
                // The last move returns exactly to the chronicle's point at m_restAt; from here
                // the pointer rests.
                window().scheduleMessage(m_restAt, { MessageKind::MouseMove, 0, 0, m_x, m_y });
            },
            [this] {
                if (m_log.count(0xB6) == 0 || !helpTextPopup())
                    return false;
                // Signed difference from the rest time: a negative value means the request went
                // before the pointer came to rest.
                const int32_t after = int32_t(platform::clock().tickMs() - m_restAt);
                // Under 500 ms counts as "at once"; anything later prints its delay in
                // milliseconds.
                say(std::string("the help request went ")
                    + (after < 500 ? "at once" : "late, " + std::to_string(after) + " ms")
                    + " after the pointer came to rest, " + (after < 0 ? "before it" : "not before"));
                return true;
            });
        step(
            "the pointer away", [this] { moveTo(m_x + 200, m_y + 150); },
            [this] {
                // Moves 200,150 away from the chronicle; with sticky help on, the popup is
                // expected to stay.
                if (!settled(true))
                    return false;
                say(std::string("the sticky help text ") + (helpTextPopup() ? "stays" : "goes")
                    + " when the pointer leaves");
                return true;
            });
        addRightClickStep("a right click on its edge", false);
        step(
            "a right click elsewhere",
            [this] {
                m_clickedAt = platform::clock().tickMs();
                // A right click at the same far point lies outside the popup, which must stay up.
                post({ MessageKind::MouseMove, 0, 0, m_x + 200, m_y + 150 });
                post({ MessageKind::RightButtonDown, 2, 0, m_x + 200, m_y + 150 });
                window().scheduleMessage(m_clickedAt + 100, { MessageKind::RightButtonUp, 0, 0, m_x + 200, m_y + 150 });
            },
            [this] {
                if (platform::clock().tickMs() - m_clickedAt < 400 || !settled(true))
                    return false;
                say(std::string("a right click elsewhere: the help text ") + (helpTextPopup() ? "stays" : "goes"));
                return true;
            });
        addRightClickStep("a right click just inside its edge", true);
        // A thing the server tells nothing about: asked about once, however
        // long the pointer rests on it (the wait for an answer runs out, and
        // the thing is not taken for a new one).
        step(
            "resting on the coins",
            [this] {
                int32_t x = 0, y = 0;
                // The point is used whether or not the coins were found. m_restAt marks when the
                // rest begins, for the check's wait.
                findOnScreen(kGroundCoins, x, y);
                moveTo(x, y);
                m_restAt = platform::clock().tickMs();
            },
            [this] {
                // Waits kSilentRestMs from the move before counting.
                if (platform::clock().tickMs() - m_restAt < kSilentRestMs)
                    return false;
                size_t asked = 0;
                // Counts only 0xB6 packets at least 5 bytes long whose big-endian 32-bit value at
                // offset 1 equals the coins' serial. Requests about the chronicle earlier in the
                // session are left out.
                for (const test::WirePacket& request : m_log.all(0xB6))
                    asked += request.size() >= 5 && test::be32At(request, 1) == kGroundCoins ? 1 : 0;
                say("resting on a thing with no help text: " + std::to_string(asked) + " request for it");
                return true;
            });
        addQuitStep();
    }

    // Coins on the ground, which have no help text on the stage; longer
    // than the pause before a request and the wait for its answer together,
    // and then the pause again.
    static constexpr uint32_t kGroundCoins = 0x40000401;
    static constexpr uint32_t kSilentRestMs = 4500;

    StageLog& m_log;
    int32_t m_x = 0;
    int32_t m_y = 0;
    uint32_t m_restAt = 0;
    uint32_t m_clickedAt = 0;
};

class MapSession final : public StageScenario {
public:
    // kMapDrop is how far down the map window is dragged; kMapAside is how far right it is moved,
    // clear of the backpack.
    static constexpr int32_t kMapDrop = 40;
    static constexpr int32_t kMapAside = 320;

    MapSession(test::StageWorld& stage, StageLog& log)
        : StageScenario(stage)
        , m_log(log)
    {
    }

private:
    // Looked up afresh on each call; null once the map's window is closed.
    static CourseGump* course() { return findCourseGump(test::kStageMap); }
    // Returns -1 when the item is missing or is not a map, so a pin check cannot pass before the
    // map item exists.
    static int32_t pins()
    {
        Item* map = findItemBySerial(test::kStageMap);
        return map && map->isMap() ? static_cast<MapItem*>(map)->plotPointCount() : -1;
    }
    void openMap()
    {
        int32_t x = 0, y = 0;
        if (test::backpackItemPoint(test::kStageMap, x, y))
            doubleClick(x, y);
    }

    void addSteps() override
    {
        addOpenBackpackSteps();
        // The map must open showing the server's 3 plot points before editing begins.
        step("the map", [this] { openMap(); },
            [] {
                if (!course() || pins() != 3)
                    return false;
                say("the map shows 3 pins");
                return true;
            });
        // A drag on the map's face moves it.
        step("the map dragged down",
            [this] {
                int32_t x = 0, y = 0;
                pointOf(course(), 60, 100, x, y);
                // Presses at 60,100 on the map's face, passes the midpoint and releases kMapDrop
                // pixels lower. The check needs the window's top at kMapDrop or below afterwards.
                test::dragAt(window(), x, y, x, y + kMapDrop / 2, x, y + kMapDrop);
            },
            [this] { return course()->y() >= kMapDrop && settled(true); });
        step("asking to edit",
            [this] {
                // Clicks 3 pixels inside the edit toggle's top-left corner.
                const ScreenRect toggle = course()->editButton()->screenRect();
                click(toggle.left + 3, toggle.top + 3);
            },
            [] {
                // Editing counts as granted only once the map is in edit mode and its clear button
                // has become visible.
                if (!course()->isEditMode() || !course()->clearButton()->isVisible())
                    return false;
                say("editing granted");
                return true;
            });
        step("a new pin",
            [this] {
                int32_t x = 0, y = 0;
                // A click at 60,180 on the face adds a pin. The check waits for 4 pins and at
                // least two 0x56 packets.
                pointOf(course(), 60, 180, x, y);
                click(x, y);
            },
            [this] { return pins() == 4 && m_log.count(0x56) >= 2; });
        step("dragging the first pin off",
            [this] {
                // The first plot point's coordinates are used as window-local offsets for pointOf,
                // which puts the press on that pin.
                const PlotPoint first = static_cast<MapItem*>(findItemBySerial(test::kStageMap))->plotPoints()[0];
                int32_t x = 0, y = 0;
                pointOf(course(), first.x, first.y, x, y);
                // A small 8-pixel move first starts the drag on the pin; the release then lands 70
                // left and 60 up of the press.
                test::dragAt(window(), x, y, x + 8, y + 8, x - 70, y - 60);
            },
            [this] {
                // The last 0x56 packet must carry kRemovePin at byte 5, and the map must be back
                // to 3 pins.
                if (pins() != 3 || m_log.last(0x56).size() < 6 || m_log.last(0x56)[5] != CourseGump::kRemovePin)
                    return false;
                say("a pin was added and one dragged off, 3 left");
                return true;
            });
        step("closing the map",
            [this] {
                int32_t x = 0, y = 0;
                pointOf(course(), 10, 10, x, y);
                rightClick(x, y);
            },
            [this] {
                // Closing the window must send a last 0x56 packet with kAskToEdit at byte 5, which
                // ends the edit.
                if (course() || m_log.last(0x56).size() < 6 || m_log.last(0x56)[5] != CourseGump::kAskToEdit)
                    return false;
                say("closing ends the edit");
                return true;
            });
        step("the map again", [this] { openMap(); },
            [] {
                // Reopened, the map must show the server's 3 pins and must not be in edit mode.
                if (!course() || pins() != 3 || course()->isEditMode())
                    return false;
                say("reopened with the server's 3 pins");
                return true;
            });
        // Using the map while its window is open closes the window and asks
        // the server for nothing. The window first goes aside, off the
        // backpack.
        step("the map moved aside",
            [this] {
                int32_t x = 0, y = 0;
                pointOf(course(), 60, 100, x, y);
                // Dragged kMapAside pixels right so the window no longer covers the backpack,
                // where the map item is double-clicked next.
                test::dragAt(window(), x, y, x + kMapAside / 2, y, x + kMapAside, y);
            },
            [this] { return course()->x() >= kMapAside && settled(true); });
        step("the map used once more",
            [this] {
                // The 0x06 count is taken before the use so the check reports only requests made
                // by this use; 0 is expected.
                m_usesBefore = m_log.count(0x06);
                openMap();
            },
            [this] {
                // The window must close and the client be settled before the use requests are
                // counted.
                if (course() || !settled(true))
                    return false;
                say("using it again closes it, " + std::to_string(m_log.count(0x06) - m_usesBefore) + " use requests");
                return true;
            });
        addQuitStep();
    }

    StageLog& m_log;
    size_t m_usesBefore = 0;
};

// Serial of the scroll added to the stage; in decimal it is 1073743168, the first number in the
// expected command text.
constexpr uint32_t kAimedScroll = 0x40000540;

// A stage with a scroll in the player's backpack that aims its command at an
// object.
class ScrollPart final : public test::StagePart {
public:
    // Puts one scroll with the sample aimed-scroll graphic into the scene's backpack at 110,58.
    void populate(test::StageWorld& stage) override
    {
        stage.addContainedThing(
            kAimedScroll, fixture::kSampleAimedScrollGraphic, 1, fixture::kSceneBackpackSerial, 110, 58);
    }
};

// Opens the backpack, uses the aimed scroll and picks the woman. It checks that using the scroll
// starts targeting without a 0x06 packet, and that the pick sends a 0x12 packet.
class ScrollSession final : public StageScenario {
public:
    ScrollSession(test::StageWorld& stage, StageLog& log)
        : StageScenario(stage)
        , m_log(log)
    {
    }

private:
    void addSteps() override
    {
        addOpenBackpackSteps();
        step("the scroll",
            [this] {
                // The 0x06 count before the double click, so the check reports only requests
                // caused by this use.
                m_usesBefore = m_log.count(0x06);
                int32_t x = 0, y = 0;
                if (test::backpackItemPoint(kAimedScroll, x, y))
                    doubleClick(x, y);
            },
            [this] {
                // Targeting must be active and the client settled before the use count is read.
                if (!targetingState().targetingActive || !settled(true))
                    return false;
                say("the scroll asks for a target, " + std::to_string(m_log.count(0x06) - m_usesBefore)
                    + " use requests");
                return true;
            });
        step("the woman picked",
            [this] {
                int32_t x = 0, y = 0;
                findOnScreen(fixture::kSceneWomanSerial, x, y);
                click(x, y);
            },
            [this] {
                // Waits for a 0x12 packet of at least 4 bytes with targeting ended. Byte 3 is
                // printed as an unsigned number, and the expected output pins it at 47.
                const test::WirePacket command = m_log.last(0x12);
                if (command.size() < 4 || targetingState().targetingActive)
                    return false;
                say("the server is told " + m_log.lastCommandText() + " as command "
                    + std::to_string(unsigned(command[3])));
                return true;
            });
        addQuitStep();
    }

    StageLog& m_log;
    size_t m_usesBefore = 0;
};

// Fixture for the death tests below: each one runs a session in a child process whose exit code
// and output are matched.
class ReadingPlay : public app_test::HeadlessClientTest {
protected:
    ReadingPlay()
        : HeadlessClientTest("600000")
    {
    }

    // Plays a session on the default stage with its own log, against the client files this fixture
    // prepared; the call never returns.
    template <typename Session>
    [[noreturn]] void play()
    {
        app_test::playStageSession<Session>(client.path());
    }
    // Builds the stage and log here because StickyHelpSession takes a drag flag instead of a log.
    [[noreturn]] void playStickyHelp(bool drag)
    {
        test::StageWorld stage;
        StageLog log;
        StickyHelpSession session(stage, drag);
        app_test::playStageScenario(client.path(), stage, log, session);
    }
    [[noreturn]] void playScroll()
    {
        // Starts from the default stage parts and adds the scroll part, so the stage holds
        // everything else as usual plus the scroll.
        std::vector<std::unique_ptr<test::StagePart>> parts = test::stageParts();
        parts.push_back(std::make_unique<ScrollPart>());
        test::StageWorld stage(std::move(parts));
        StageLog log;
        ScrollSession session(stage, log);
        app_test::playStageScenario(client.path(), stage, log, session);
    }
};

TEST_F(ReadingPlay, BooksAreReadTurnedWrittenAndKept)
{
    // EXPECT_EXIT runs play in a child process and requires exit code 0 with stderr matching this
    // regular expression, searched and not anchored, so a prefix of the output suffices.
    EXPECT_EXIT(play<BookSession>(), ::testing::ExitedWithCode(0),
        "the chronicle opens at page 1: On the first day\n"
        "page 2 reads: The horse came next, after 3 page requests\n"
        "every line fits its page: yes\n"
        "the typed title reads on the page: yes\n"
        "page 1 takes the private-use characters typed\n"
        "the server got the title My Notes and page 1\n"
        "reopened as written: My Notes, Hello stage\n");
}

TEST_F(ReadingPlay, TheBoardsThreadsAreReadAnsweredAndAddedTo)
{
    // The last expected line stops after "0, ", so the number of board requests printed after it
    // is left unchecked.
    EXPECT_EXIT(play<BoardSession>(), ::testing::ExitedWithCode(0),
        "the board lists 2 postings, the reply folded: 0 hidden\n"
        "the reply reads: It only wants an apple.\n"
        "the reply grows to the pointer: yes\n"
        "a compose window opens with the subject RE: The horse is calm\n"
        "the answer takes the private-use characters typed\n"
        "the answer joins the thread, 3 postings, reply to 1\n"
        "a new thread opens: 0, ");
}

TEST_F(ReadingPlay, TheArrowTheSignAndHelpTextsAnswerThePlayer)
{
    // The client runs in German: help texts show.
    client.write("vo.cfg", "MouseThread=off\nUserLanguageCodeString=deu\n");
    // A language list naming German, written next to the settings that select it.
    client.write("langcode.iff", fixture::languageListImage({ { "deu", 'd', "German", "Germany" } }));
    EXPECT_EXIT(play<SmallWindowsSession>(), ::testing::ExitedWithCode(0),
        "the arrow points at the horse with art 4504\n"
        "the arrow moves on to the board\n"
        "the sign was read and closed\n"
        "a help text pops up over the chronicle\n"
        "the right button puts the arrow away\n");
}

TEST_F(ReadingPlay, APointerRestingOnAThingAsksAboutItOnceUntilItLeavesIt)
{
    client.write("vo.cfg", "MouseThread=off\nUserLanguageCodeString=deu\n");
    client.write("langcode.iff", fixture::languageListImage({ { "deu", 'd', "German", "Germany" } }));
    EXPECT_EXIT(play<HelpRestSession>(), ::testing::ExitedWithCode(0),
        "resting on the chronicle: 1 help requests, the text up\n"
        "back on the chronicle: 2 help requests, the text up\n");
}

TEST_F(ReadingPlay, APointerMovingOnAThingAsksAtOnceWhenItRestsAndOnlyARightClickInsideTakesTheTextDown)
{
    // PopupHelpSticky=on makes the help popup stay when the pointer leaves it, which the
    // right-click steps depend on.
    client.write("vo.cfg", "MouseThread=off\nUserLanguageCodeString=deu\nPopupHelpSticky=on\n");
    client.write("langcode.iff", fixture::languageListImage({ { "deu", 'd', "German", "Germany" } }));
    EXPECT_EXIT(play<HelpPointerSession>(), ::testing::ExitedWithCode(0),
        "the help request went at once after the pointer came to rest, not before\n"
        "the sticky help text stays when the pointer leaves\n"
        "a right click on its edge: the help text stays\n"
        "a right click elsewhere: the help text stays\n"
        "a right click just inside its edge: the help text goes\n"
        "resting on a thing with no help text: 1 request for it\n");
}

TEST_F(ReadingPlay, AStickyHelpTextOpensWhereItWasDraggedInTheLastRun)
{
    const std::string settings = "MouseThread=off\nUserLanguageCodeString=deu\nPopupHelpSticky=on\n";
    client.write("vo.cfg", settings);
    client.write("langcode.iff", fixture::languageListImage({ { "deu", 'd', "German", "Germany" } }));
    // The first run drags the popup and quits, leaving the desktop file for the second run.
    EXPECT_EXIT(playStickyHelp(true), ::testing::ExitedWithCode(0), "the help text was dragged to 300,200\n");
    // The settings as they were, so that the login goes as before; the
    // desktop file stays as the first run left it.
    client.write("vo.cfg", settings);
    // The second run only reports where the popup opened, which must be the place the first run
    // dragged it to.
    EXPECT_EXIT(playStickyHelp(false), ::testing::ExitedWithCode(0), "the help text opens at 300,200\n");
}

TEST_F(ReadingPlay, TheMapIsEditedWhileTheServerGrantsIt)
{
    EXPECT_EXIT(play<MapSession>(), ::testing::ExitedWithCode(0),
        "the map shows 3 pins\n"
        "editing granted\n"
        "a pin was added and one dragged off, 3 left\n"
        "closing ends the edit\n"
        "reopened with the server's 3 pins\n"
        "using it again closes it, 0 use requests\n");
}

TEST_F(ReadingPlay, AScrollInTheBackpackAimsItsCommandAtTheFigurePicked)
{
    // 1073743168 is kAimedScroll in decimal.
    EXPECT_EXIT(playScroll(), ::testing::ExitedWithCode(0),
        "the scroll asks for a target, 0 use requests\n"
        "the server is told 1073743168 769 as command 47\n");
}

} // namespace
