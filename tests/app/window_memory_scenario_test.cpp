// The memory of the picture follows the window's size, met as a player
// meets it: the real program runs headless against the test server's stage
// and enters the world (where the window may be resized), and its window is
// made very large and then small again as a desktop does it (the window's
// Size message). Once frames of each size are shown, the back buffer, the
// copy of the picture as shown and the display's surface hold no more than
// the small window needs. In the large window the player opens the
// paperdoll and the journal, stretches the journal by its grip to nearly the screen's height and then makes it short
// again: every gump page then holds no more than twice its picture, and once
// the window is small the pixels kept under the gumps until a frame is shown
// hold no more than twice the small screen's.

#include "app/frame_present.h"
#include "app/main_window.h"
#include "gump/button.h"
#include "gump/gump.h"
#include "gump/gump_manager.h"
#include "gump/gump_services.h"
#include "platform/headless/headless_display.h"
#include "windows/journal_gump.h"
#include "windows/menubar.h"

#include "headless_client_fixture.h"
#include "stage_scenario.h"

#include <gtest/gtest.h>

#include <string>

namespace window_memory {
namespace {

using app_test::StageLog;
using app_test::StageScenario;

constexpr int32_t kLargeWidth = 3840;
constexpr int32_t kLargeHeight = 2160;
constexpr int32_t kSmallWidth = 640;
constexpr int32_t kSmallHeight = 480;
constexpr int32_t kPaperdollButton = 1;
constexpr int32_t kJournalButton = 3;
// The journal's heights: stretched to nearly the large screen's, then short.
constexpr int32_t kTallJournal = 2000;
constexpr int32_t kShortJournal = 200;

// What the pages of a gump and of its children hold in memory, and what
// their pictures need.
void addPageBytes(CGump* gump, size_t& held, size_t& needed)
{
    for (int32_t index = 0; index < gump->pageCount(); ++index) {
        const GumpPage* page = gump->page(index);
        held += page->storageBytes();
        needed += size_t(page->width) * size_t(page->height) * sizeof(uint16_t);
    }
    for (CGump* child = gump->firstChild(); child && isValidGump(child); child = child->next())
        addPageBytes(child, held, needed);
}

CGump* windowOfKind(GumpKind kind)
{
    for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next()) {
        if (gump->is(kind))
            return gump;
    }
    return nullptr;
}

JournalGump* journalWindow() { return static_cast<JournalGump*>(windowOfKind(GumpKind::TextWindow)); }

class WindowMemorySession final : public StageScenario {
public:
    WindowMemorySession(test::StageWorld& stage, StageLog&)
        : StageScenario(stage)
    {
    }

private:
    const MainWindow& main() const { return m_session->mainWindow; }
    platform::HeadlessDisplay& display() { return static_cast<platform::HeadlessDisplay&>(m_session->display); }

    // Settled once frames of the size are shown.
    bool shownAt(int32_t width, int32_t height)
    {
        return settled(main().clientWidth() == width && main().clientHeight() == height
            && display().frameWidth() == width && display().frameHeight() == height);
    }

    // What the three hold in memory.
    void sayStorage(const std::string& when)
    {
        WindowPresenter& presenter = m_session->presenter;
        say(when + ": the back buffer holds " + std::to_string(presenter.backBuffer().storageBytes() / 1024)
            + " KiB, the picture as shown " + std::to_string(presenter.shownPictureBytes() / 1024)
            + " KiB, the display " + std::to_string(display().storageBytes() / 1024) + " KiB");
    }

    // What the gump pages and the pixels kept under the gumps hold, and
    // whether each holds no more than twice what it needs.
    void sayGumpStorage(const std::string& when)
    {
        size_t held = 0;
        size_t needed = 0;
        for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next())
            addPageBytes(gump, held, needed);
        const size_t saved = gumpManager().restoreQueue.storageBytes();
        const size_t screen = size_t(main().clientWidth()) * size_t(main().clientHeight()) * sizeof(uint16_t);
        say(when + ": the gump pages hold " + std::to_string(held / 1024) + " KiB for pictures of "
            + std::to_string(needed / 1024) + " KiB, the pixels under the gumps " + std::to_string(saved / 1024)
            + " KiB");
        say(when + ": the gump pages within twice their pictures: " + (held <= 2 * needed ? "yes" : "no")
            + ", the pixels under the gumps within twice the screen: " + (saved <= 2 * screen ? "yes" : "no"));
    }

    static Menubar* menubar()
    {
        CGump* bar = gumpManager().menubar;
        return isValidGump(bar) ? static_cast<Menubar*>(bar) : nullptr;
    }

    // A window opened by its menubar button and put at (x, y).
    void addMenubarStep(const char* name, int32_t button, GumpKind kind, int32_t x, int32_t y)
    {
        step(
            name,
            [this, button] {
                int32_t pointX = 0, pointY = 0;
                pointOf(menubar()->button(button), 10, 10, pointX, pointY);
                click(pointX, pointY);
            },
            [this, kind, x, y] {
                if (!settled(windowOfKind(kind) != nullptr))
                    return false;
                windowOfKind(kind)->moveTo(x, y, true, nullptr, false);
                return true;
            });
    }

    // The journal's grip taken, then a click where its bottom is to go.
    void addJournalHeightSteps(const char* name, int32_t height)
    {
        step(
            name,
            [this] {
                m_journalHeight = journalWindow()->height();
                Button* grip = childButtonWithArt(journalWindow(), JournalGump::kGripArt);
                int32_t y = 0;
                pointOf(grip, grip->width() / 2, grip->height() / 2, m_gripX, y);
                click(m_gripX, y);
            },
            [] {
                CGump* outline = service<GumpPointer>().pointerCapture();
                return outline && std::string(outline->typeName()) == "resize gump";
            });
        step(
            "the journal's new bottom", [this, height] { click(m_gripX, journalWindow()->y() + height); },
            [this] { return settled(journalWindow() && journalWindow()->height() != m_journalHeight); });
    }

    void addSteps() override
    {
        step(
            "a very large window", [this] { window().setClientSize(kLargeWidth, kLargeHeight); },
            [this] {
                if (!shownAt(kLargeWidth, kLargeHeight))
                    return false;
                sayStorage("at 3840x2160");
                return true;
            });
        addMenubarStep("the paperdoll from the menubar", kPaperdollButton, GumpKind::Paperdoll, 700, 40);
        addMenubarStep("the journal from the menubar", kJournalButton, GumpKind::TextWindow, 100, 40);
        addJournalHeightSteps("the journal's grip, to stretch it", kTallJournal);
        // A window made a little narrower is drawn whole: every gump's
        // pixels are kept under it in one frame.
        step(
            "the journal stretched, the window a little narrower",
            [this] { window().setClientSize(kLargeWidth - 40, kLargeHeight); },
            [this] { return shownAt(kLargeWidth - 40, kLargeHeight); });
        step("the journal stretched", nullptr, [this] {
            if (!settled(true))
                return false;
            sayGumpStorage("with the journal stretched");
            // So that the small window's figure tells: the pixels under the
            // gumps once took more than it may keep.
            const size_t small = size_t(kSmallWidth) * size_t(kSmallHeight) * sizeof(uint16_t);
            say(std::string("with the journal stretched: the pixels under the gumps more than twice a small screen's: ")
                + (gumpManager().restoreQueue.storageBytes() > 2 * small ? "yes" : "no"));
            return true;
        });
        addJournalHeightSteps("the journal's grip, to make it short", kShortJournal);
        step("the journal short", nullptr, [this] {
            if (!settled(true))
                return false;
            sayGumpStorage("with the journal short");
            return true;
        });
        step(
            "a small window again", [this] { window().setClientSize(kSmallWidth, kSmallHeight); },
            [this] {
                if (!shownAt(kSmallWidth, kSmallHeight))
                    return false;
                sayStorage("at 640x480");
                sayGumpStorage("at 640x480");
                return true;
            });
        addQuitStep();
    }

    int32_t m_journalHeight = 0;
    int32_t m_gripX = 0;
};

class HeadlessWindowMemory : public app_test::HeadlessClientTest {
protected:
    HeadlessWindowMemory()
        : HeadlessClientTest("600000")
    {
    }
};

TEST_F(HeadlessWindowMemory, TheBuffersFollowTheWindowDownAfterAVeryLargeWindow)
{
    EXPECT_EXIT(app_test::playStageSession<WindowMemorySession>(client.path()), ::testing::ExitedWithCode(0),
        "at 3840x2160: the back buffer holds 16200 KiB, the picture as shown 16200 KiB, the display 32400 KiB\n"
        "with the journal stretched: the gump pages hold [0-9]+ KiB for pictures of [0-9]+ KiB, the pixels under the "
        "gumps [0-9]+ KiB\n"
        "with the journal stretched: the gump pages within twice their pictures: yes, the pixels under the gumps "
        "within twice the screen: yes\n"
        "with the journal stretched: the pixels under the gumps more than twice a small screen's: yes\n"
        "with the journal short: the gump pages hold [0-9]+ KiB for pictures of [0-9]+ KiB, the pixels under the "
        "gumps [0-9]+ KiB\n"
        "with the journal short: the gump pages within twice their pictures: yes, the pixels under the gumps within "
        "twice the screen: yes\n"
        "at 640x480: the back buffer holds 600 KiB, the picture as shown 600 KiB, the display 1200 KiB\n"
        "at 640x480: the gump pages hold [0-9]+ KiB for pictures of [0-9]+ KiB, the pixels under the gumps [0-9]+ "
        "KiB\n"
        "at 640x480: the gump pages within twice their pictures: yes, the pixels under the gumps within twice the "
        "screen: yes\n$");
}

} // namespace
} // namespace window_memory
