// Any handler may close windows: its own, the one the pointer arrives at, the
// next one a walk over the desktop reaches. Met in the whole program, headless
// against the test server's stage with property lists granted: every window
// the Open macro knows (the program's own table of the player's windows) is
// opened as the player opens it, through its macro key, and so are the
// windows the world starts with; each then gets every notice a window gets,
// through the window's message queue and the program's own loop, while the
// handler of that notice closes the window, every other window, or both. The
// handler is a part laid over the window's face as its topmost child (the
// hit test gives it the pointer's notices, the focus gives it the keys), or
// for the walks over the desktop (the update's tick, a close-all) a window
// just above it. Run under the address sanitizer, a window used after its
// closing ends the program; the test also asks that each notice reached the
// handler, so that none passes for want of being delivered.

#include "fixtures/sample_scene.h"
#include "gump/gump.h"
#include "gump/gump_manager.h"
#include "platform/headless/headless_window.h"
#include "platform/virtual_keys.h"
#include "support/stage_journal.h"
#include "windows/item_property_gump.h"
#include "windows/macro_files.h"
#include "windows/world_view_gump.h"
#include "world/object_manager.h"

#include "headless_client_fixture.h"
#include "stage_scenario.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace closing_handlers {
namespace {

using platform::MessageKind;

enum class Notice : uint8_t {
    Enter,
    HoverTick,
    Leave,
    // The leave told as a move to (-1, -1), to the kinds that ask for it.
    LeaveTold,
    LeftPress,
    LeftRelease,
    RightPress,
    RightRelease,
    Drag,
    DragEnd,
    Key,
    Tick,
    CloseAll,
    Count,
};

constexpr const char* kNoticeNames[] = { "enter", "hover tick", "leave", "leave told", "left press", "left release",
    "right press", "right release", "drag", "drag end", "key", "tick", "close-all" };
static_assert(std::size(kNoticeNames) == size_t(Notice::Count));

// The notices the desktop's walks give, to a window above the one under test.
bool fromAWalk(Notice notice) { return notice == Notice::Tick || notice == Notice::CloseAll; }

enum class Closes : uint8_t {
    ItsWindow,
    TheOthers,
    Both,
};
constexpr const char* kClosesNames[] = { "its window", "the others", "both" };

// The macro keys: F2 to F12, then the same with Shift; the Open macro of
// window i is on key i, and the close-all after them.
constexpr int32_t kPlainKeys = 11;
uint16_t macroKey(int32_t index) { return platform::vk::function(2 + index % kPlainKeys); }
bool macroShift(int32_t index) { return index >= kPlainKeys; }
const char* const kKeyNames[] = { "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12" };
constexpr int32_t kCloseAllKey = macro::kWindowNameCount;
static_assert(kCloseAllKey < 2 * kPlainKeys);

std::string macrosText()
{
    std::string text;
    for (int32_t index = 0; index <= kCloseAllKey; ++index) {
        text += std::string(kKeyNames[index % kPlainKeys]) + " 0 0 " + (macroShift(index) ? "1" : "0") + "\r\n";
        text += index < kCloseAllKey ? "Open " + std::string(macro::windowName(index)) + "\r\n" : "CloseGumps\r\n";
        text += "########\r\n";
    }
    return text;
}

// What the handler is to do, and what it did.
struct Sabotage {
    Notice armed = Notice::Count;
    Closes closes = Closes::ItsWindow;
    bool acted = false;
    GumpHandle subject;
};

Sabotage& sabotage()
{
    static Sabotage state;
    return state;
}

// The windows the session keeps to its end, which the others closed never
// include: those a close-all but the persistent spares, the menubar and the
// property window.
bool isKept(CGump* gump)
{
    return gump == gumpManager().menubar || gump->is(GumpKind::WorldView) || gump->is(GumpKind::SpeechLine)
        || gump->is(GumpKind::GameAreaEdge) || gump->is(GumpKind::PointerGump) || gump->is(GumpKind::ItemProperties);
}

// Every window on the desktop but `spared`, the window under test and the
// kept ones.
void closeTheOthers(CGump* spared)
{
    std::vector<GumpHandle> others;
    for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next())
        if (gump != spared && gump != sabotage().subject.get() && !isKept(gump))
            others.emplace_back(gump);
    for (const GumpHandle& other : others)
        closeGump(other.get());
}

// The handler: a part as large as the window it lies on (or a window of its
// own over the one under test), drawn as nothing, that closes when its armed
// notice comes.
class ClosingPart final : public CGump {
public:
    ClosingPart(int32_t width, int32_t height, bool topLevel)
        : CGump(0, 0, nullptr, 1, width, height)
        , m_topLevel(topLevel)
    {
        setTypeName("closing part");
        page(0)->allocate(width, height);
    }
    // A close-all's notice to a window is its closing.
    ~ClosingPart() override { act(Notice::CloseAll, true); }

    bool containsPoint(int32_t x, int32_t y) override { return x >= 0 && y >= 0 && x < width() && y < height(); }
    bool wantsLeaveNotice() override { return sabotage().armed == Notice::LeaveTold; }
    void onMouseOver(int32_t x, int32_t y) override { act(x == -1 && y == -1 ? Notice::LeaveTold : Notice::Enter); }
    void onMouseLeave() override { act(Notice::Leave); }
    void onHoverTick() override { act(Notice::HoverTick); }
    void onLeftDown(int32_t, int32_t) override { act(Notice::LeftPress); }
    void onLeftUp(int32_t, int32_t) override
    {
        act(sabotage().armed == Notice::DragEnd ? Notice::DragEnd : Notice::LeftRelease);
    }
    void onRightDown(int32_t, int32_t) override { act(Notice::RightPress); }
    void onRightUp(int32_t, int32_t) override { act(Notice::RightRelease); }
    void onDrag(int32_t, int32_t) override { act(Notice::Drag); }
    void onKey(uint32_t) override { act(Notice::Key); }
    void tick() override { act(Notice::Tick); }

private:
    // Nothing of the part is used after this: it may be gone.
    void act(Notice notice, bool dying = false)
    {
        Sabotage& state = sabotage();
        if (state.acted || state.armed != notice)
            return;
        state.acted = true;
        const GumpHandle subject = state.subject;
        const GumpHandle self(m_topLevel ? this : nullptr);
        if (state.closes != Closes::ItsWindow)
            closeTheOthers(self.get());
        if (state.closes != Closes::TheOthers)
            closeGump(subject.get());
        // A window of its own closes itself too, unless it is closing already.
        if (state.closes == Closes::Both && !dying)
            closeGump(self.get());
    }

    bool m_topLevel;
};

// One window under test: one the Open macro opens (its index in the
// macro's table), or one the world starts with (found by `find`).
struct Subject {
    std::string name;
    int32_t macroIndex = -1;
    std::function<CGump*()> find;
    // How the program opens it again (the property window, on entering the
    // world); none for one the session never closes.
    std::function<void()> reopen;
    std::string typeName;
    std::string signature;
    bool tried = false;
    bool opened = false;
    int32_t rounds = 0;
    std::set<std::string> unreached;
};

// What tells a window apart: its type name and the kinds it is of.
std::string signatureOf(CGump* gump)
{
    std::string signature = gump->typeName();
    for (size_t kind = 0; kind < size_t(GumpKind::Count); ++kind)
        signature += gump->is(GumpKind(kind)) ? '1' : '0';
    return signature;
}

CGump* topmostOf(const std::string& signature)
{
    for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next())
        if (signatureOf(gump) == signature && gump->isVisible())
            return gump;
    return nullptr;
}

bool within(CGump* gump, CGump* window)
{
    for (CGump* at = gump; at && isValidGump(at); at = at->parent())
        if (at == window)
            return true;
    return false;
}

// A screen point where the hit test finds a gump of `window` (the part
// itself, when `exactly`); false when none.
bool pointOn(CGump* window, bool exactly, int32_t& x, int32_t& y)
{
    if (!window)
        return false;
    const ScreenRect rect = window->screenRect();
    for (y = std::max(rect.top, 0) + 1; y < rect.bottom - 1; y += 2)
        for (x = std::max(rect.left, 0) + 1; x < rect.right - 1; x += 2) {
            CGump* hit = gumpHitTest(x, y, nullptr, true);
            if (exactly ? hit == window : within(hit, window))
                return true;
        }
    return false;
}

class ClosingHandlersSession final : public app_test::StageScenario {
public:
    // Plays the subjects [first, end) of the list below.
    ClosingHandlersSession(test::StageWorld& stage, size_t first, size_t end)
        : StageScenario(stage)
        , m_first(first)
        , m_end(end)
    {
        for (int32_t index = 0; index < macro::kWindowNameCount; ++index) {
            Subject subject;
            subject.name = std::string(macro::windowName(index));
            subject.macroIndex = index;
            m_subjects.push_back(std::move(subject));
        }
        addKeptSubject("the world view", [] { return static_cast<CGump*>(worldViewGump()); });
        addKeptSubject("the menubar", [] { return isValidGump(gumpManager().menubar) ? gumpManager().menubar : nullptr; });
        addKeptSubject(
            "the property window", [] { return static_cast<CGump*>(findItemPropertyGump()); }, ensureItemPropertyWindow);
    }

private:
    // The beats of one round: each runs once, two updates after the last;
    // a beat that answers false runs again at the next update (at most
    // kBeatTries times, and the round ends unreached).
    using Beat = std::function<bool()>;
    static constexpr int32_t kBeatTries = 60;

    struct Round {
        size_t subject = 0;
        Notice notice = Notice::Count;
        Closes closes = Closes::ItsWindow;
        std::vector<Beat> beats;
        size_t beat = 0;
        int32_t wait = 0;
        int32_t tries = 0;
        bool skipped = false;
        GumpHandle part;
        int32_t px = 0, py = 0, qx = 0, qy = 0, rx = 0, ry = 0;
    };

    void addKeptSubject(const char* name, std::function<CGump*()> find, std::function<void()> reopen = {})
    {
        Subject subject;
        subject.name = name;
        subject.find = std::move(find);
        subject.reopen = std::move(reopen);
        m_subjects.push_back(std::move(subject));
    }

    void pressMacro(int32_t index)
    {
        window().setKeyHeld(platform::vk::kShift, macroShift(index));
        const uint16_t key = macroKey(index);
        window().postMessage({ MessageKind::KeyDown, key, 1, 0, 0 });
        window().postMessage(
            { MessageKind::KeyUp, key, platform::kKeyDataReleased | platform::kKeyDataWasDown | 1, 0, 0 });
    }

    CGump* findSubject(const Subject& subject)
    {
        if (subject.find)
            return subject.find();
        return subject.signature.empty() ? nullptr : topmostOf(subject.signature);
    }

    // A window other than the one under test the pointer can go to; one
    // the window under test covers is moved to a corner of the screen, as
    // the player drags it.
    CGump* arrival(CGump* subject, int32_t& x, int32_t& y)
    {
        std::vector<GumpHandle> others;
        for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next())
            if (gump != subject && !isKept(gump) && gump->isVisible() && !gump->is(GumpKind::OverheadText)
                && std::string(gump->typeName()) != "closing part")
                others.emplace_back(gump);
        auto reached = [&](CGump* other) {
            return pointOn(other, false, x, y) && !within(gumpHitTest(x, y, nullptr, true), subject);
        };
        for (const GumpHandle& other : others)
            if (CGump* gump = other.get(); gump && reached(gump))
                return gump;
        const GumpScreen& screen = gumpScreen();
        for (const GumpHandle& other : others) {
            CGump* gump = other.get();
            for (int32_t corner = 0; gump && corner < 4; ++corner) {
                gump->moveTo(corner % 2 ? screen.width - gump->width() : 0,
                    corner / 2 ? screen.height - gump->height() : 0, true, nullptr, false);
                if (reached(gump))
                    return gump;
            }
        }
        return nullptr;
    }

    // The point on the part again, when a window's own pieces went over it
    // since it was laid.
    void onThePart(Round& round)
    {
        CGump* part = round.part.get();
        if (part && gumpHitTest(round.px, round.py, nullptr, true) != part)
            pointOn(part, true, round.px, round.py);
    }

    // A point of the world view itself.
    bool groundPoint(int32_t& x, int32_t& y)
    {
        WorldViewGump* view = worldViewGump();
        return view && pointOn(view, true, x, y);
    }


    void move(int32_t x, int32_t y, bool held = false) { post({ MessageKind::MouseMove, held ? 1u : 0u, 0, x, y }); }
    void button(MessageKind kind, int32_t x, int32_t y) { post({ kind, kind == MessageKind::RightButtonDown ? 2u : kind == MessageKind::LeftButtonDown ? 1u : 0u, 0, x, y }); }

    void arm(Round& round)
    {
        Sabotage& state = sabotage();
        state.armed = round.notice;
        state.closes = round.closes;
        state.acted = false;
        state.subject = GumpHandle(findSubject(m_subjects[round.subject]));
    }

    // The window under test open (its first opening finds what it is).
    bool opened(Round& round)
    {
        Subject& subject = m_subjects[round.subject];
        if (subject.macroIndex < 0) {
            if (!findSubject(subject) && subject.reopen)
                subject.reopen();
            subject.opened = subject.tried = findSubject(subject) != nullptr;
            round.skipped = !subject.opened;
            return true;
        }
        if (subject.tried && !subject.opened) {
            round.skipped = true;
            return true;
        }
        if (!subject.tried) {
            if (round.tries == 0) {
                closeTheOthers(nullptr);
                m_before.clear();
                for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next())
                    m_before.emplace_back(gump);
                pressMacro(subject.macroIndex);
                return false;
            }
            for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next()) {
                bool seen = isKept(gump) || gump->is(GumpKind::OverheadText) || gump->is(GumpKind::NamePlate)
                    || gump->is(GumpKind::ItemPropertiesIcon);
                for (const GumpHandle& before : m_before)
                    seen = seen || before.get() == gump;
                if (!seen) {
                    subject.typeName = gump->typeName();
                    subject.signature = signatureOf(gump);
                    subject.tried = subject.opened = true;
                    return true;
                }
            }
            if (round.tries + 1 >= kBeatTries) {
                subject.tried = true;
                round.skipped = true;
                return true;
            }
            return false;
        }
        if (findSubject(subject))
            return true;
        if (round.tries == 0)
            pressMacro(subject.macroIndex);
        return false;
    }

    // The part laid on the window (or above it), and the points the
    // pointer goes to: on the part, on another window, on the ground.
    bool planted(Round& round)
    {
        window().setKeyHeld(platform::vk::kShift, false);
        CGump* subject = findSubject(m_subjects[round.subject]);
        if (!subject) {
            round.skipped = true;
            return true;
        }
        const bool walk = fromAWalk(round.notice);
        const bool needsArrival = round.notice == Notice::Leave || round.notice == Notice::LeaveTold
            || round.notice == Notice::DragEnd || subject->is(GumpKind::WorldView);
        // A window the player opened comes to the top; the kept ones stay
        // where the session has them (the world view at the bottom).
        if (m_subjects[round.subject].macroIndex >= 0) {
            subject->bringToFront(false);
            if (!isValidGump(subject))
                return false;
        }
        if (needsArrival && !arrival(subject, round.qx, round.qy)) {
            // Another window to go to: the journal (or the paperdoll when
            // the journal is under test).
            if (round.tries % 20 == 0)
                pressMacro(m_subjects[round.subject].name == "Journal" ? 1 : 3);
            return false;
        }
        if (walk) {
            // Just above the window: the walk reaches the window next.
            auto* part = new ClosingPart(8, 8, true);
            part->setLocation(subject->x(), subject->y());
            gumpLink(part, nullptr);
            round.part = GumpHandle(part);
            return true;
        }
        // The world view has no size of its own: it is the game area.
        const bool world = subject->is(GumpKind::WorldView);
        auto* part = new ClosingPart(world ? gumpScreen().gameWidth : subject->width(),
            world ? gumpScreen().gameHeight : subject->height(), false);
        gumpLink(part, subject);
        round.part = GumpHandle(part);
        if (!pointOn(part, true, round.px, round.py) && m_subjects[round.subject].macroIndex >= 0) {
            // Under a window kept on top (the menubar): moved clear of it,
            // as the player drags it.
            subject->moveTo(120, 120, true, nullptr, false);
        }
        if (!pointOn(part, true, round.px, round.py)) {
            m_subjects[round.subject].unreached.insert("no point of its face reaches a part laid on it");
            round.skipped = true;
            return true;
        }
        if (subject->is(GumpKind::WorldView) || !groundPoint(round.rx, round.ry)) {
            round.rx = round.qx;
            round.ry = round.qy;
        }
        return true;
    }

    std::vector<Beat> noticeBeats(Round& round)
    {
        Round* r = &round;
        auto once = [this, r](std::function<void()> action) -> Beat {
            return [this, r, action] {
                onThePart(*r);
                action();
                return true;
            };
        };
        const Beat onPart = once([this, r] { move(r->px, r->py); });
        const Beat armIt = once([this, r] { arm(*r); });
        const Beat rest = once([] { });
        switch (round.notice) {
        case Notice::Enter:
            return { once([this, r] { move(r->rx, r->ry); }), once([this, r] {
                        arm(*r);
                        move(r->px, r->py);
                    }),
                rest };
        case Notice::HoverTick:
            return { onPart, armIt, rest };
        case Notice::Leave:
        case Notice::LeaveTold:
            return { onPart, once([this, r] {
                        arm(*r);
                        move(r->qx, r->qy);
                    }),
                rest };
        case Notice::LeftPress:
        case Notice::LeftRelease:
        case Notice::RightPress:
        case Notice::RightRelease: {
            // A click on the part, armed before its press or its release.
            const bool left = round.notice == Notice::LeftPress || round.notice == Notice::LeftRelease;
            const bool atRelease = round.notice == Notice::LeftRelease || round.notice == Notice::RightRelease;
            const MessageKind down = left ? MessageKind::LeftButtonDown : MessageKind::RightButtonDown;
            const MessageKind up = left ? MessageKind::LeftButtonUp : MessageKind::RightButtonUp;
            auto buttonBeat = [this, r, once](MessageKind kind, bool armed) {
                return once([this, r, kind, armed] {
                    if (armed)
                        arm(*r);
                    button(kind, r->px, r->py);
                });
            };
            return { onPart, buttonBeat(down, !atRelease), buttonBeat(up, atRelease), rest };
        }
        case Notice::Drag:
            return { onPart, once([this, r] {
                        arm(*r);
                        button(MessageKind::LeftButtonDown, r->px, r->py);
                    }),
                once([this, r] { move(r->px + 1, r->py + 1, true); }),
                once([this, r] { button(MessageKind::LeftButtonUp, r->px + 1, r->py + 1); }), rest };
        case Notice::DragEnd:
            return { onPart, once([this, r] { button(MessageKind::LeftButtonDown, r->px, r->py); }),
                once([this, r] { move(r->qx, r->qy, true); }), once([this, r] {
                    arm(*r);
                    button(MessageKind::LeftButtonUp, r->qx, r->qy);
                }),
                rest };
        case Notice::Key:
            return { once([this, r] {
                        gumpSetFocus(r->part.get());
                        arm(*r);
                        post({ MessageKind::Char, uint32_t('x'), 0, 0, 0 });
                    }),
                rest };
        case Notice::Tick:
            return { armIt, rest };
        case Notice::CloseAll:
            return { once([this, r] {
                        arm(*r);
                        pressMacro(kCloseAllKey);
                    }),
                rest };
        case Notice::Count:
            break;
        }
        return {};
    }

    void finish(Round& round)
    {
        window().setKeyHeld(platform::vk::kShift, false);
        Sabotage& state = sabotage();
        Subject& subject = m_subjects[round.subject];
        if (!round.skipped) {
            ++subject.rounds;
            if (!state.acted) {
                CGump* hit = gumpHitTest(round.px, round.py, nullptr, true);
                subject.unreached.insert(std::string(kNoticeNames[size_t(round.notice)]) + " closing "
                    + kClosesNames[size_t(round.closes)] + " (" + (hit ? hit->typeName() : "nothing") + " at "
                    + std::to_string(round.px) + "," + std::to_string(round.py) + ")");
            }
        }
        state.armed = Notice::Count;
        state.acted = false;
        state.subject = GumpHandle();
        closeGump(round.part.get());
    }

    // Runs the round's beats; true once it is over.
    bool play(Round& round)
    {
        if (round.wait > 0) {
            --round.wait;
            return false;
        }
        if (round.skipped || round.beat >= round.beats.size()) {
            finish(round);
            return true;
        }
        if (round.beats[round.beat]()) {
            ++round.beat;
            round.tries = 0;
            round.wait = 1;
            return false;
        }
        if (++round.tries >= kBeatTries) {
            m_subjects[round.subject].unreached.insert(
                std::string(kNoticeNames[size_t(round.notice)]) + ": step " + std::to_string(round.beat)
                + " never came about");
            round.skipped = true;
        }
        return false;
    }

    void addRound(size_t subject, Notice notice, Closes closes)
    {
        m_rounds.emplace_back();
        Round& round = m_rounds.back();
        round.subject = subject;
        round.notice = notice;
        round.closes = closes;
        m_names.push_back(m_subjects[subject].name + ": " + kNoticeNames[size_t(notice)] + " closing "
            + kClosesNames[size_t(closes)]);
        step(
            m_names.back().c_str(),
            [this, &round] {
                round.beats = { [this, &round] { return opened(round); },
                    [this, &round] { return round.skipped || planted(round); } };
                for (Beat& beat : noticeBeats(round))
                    round.beats.push_back([&round, beat] { return round.skipped || beat(); });
            },
            [this, &round] { return play(round); });
    }

    void addSteps() override
    {
        step("the world with property lists", nullptr, [this] {
            return settled(findItemPropertyGump() && findObjectBySerial(fixture::kSceneWomanSerial) && worldViewGump());
        });
        for (size_t subject = m_first; subject < std::min(m_end, m_subjects.size()); ++subject) {
            // The session keeps the windows the world starts with: only the
            // others close around them.
            const bool keptOpen = m_subjects[subject].macroIndex < 0;
            for (size_t notice = 0; notice < size_t(Notice::Count); ++notice)
                for (Closes closes : { Closes::ItsWindow, Closes::TheOthers, Closes::Both })
                    if (!keptOpen || closes == Closes::TheOthers)
                        addRound(subject, Notice(notice), closes);
        }
        step("the report", nullptr, [this] {
            for (size_t index = m_first; index < std::min(m_end, m_subjects.size()); ++index) {
                const Subject& subject = m_subjects[index];
                if (!subject.opened) {
                    say(subject.name + ": not opened on the stage");
                    continue;
                }
                std::string line = subject.name + (subject.typeName.empty() ? "" : " (" + subject.typeName + ")")
                    + ": " + std::to_string(subject.rounds) + " rounds";
                if (subject.unreached.empty())
                    line += ", every notice reached its handler";
                for (const std::string& missed : subject.unreached)
                    line += "; unreached: " + missed;
                say(line);
            }
            return true;
        });
        addQuitStep();
    }

    size_t m_first = 0;
    size_t m_end = 0;
    std::vector<Subject> m_subjects;
    std::deque<Round> m_rounds;
    std::deque<std::string> m_names;
    std::vector<GumpHandle> m_before;
};

class HeadlessClosingHandlers : public app_test::HeadlessClientTest {
protected:
    HeadlessClosingHandlers()
        : HeadlessClientTest("6000000")
    {
        client.write("macros.txt", macrosText());
    }
};

[[noreturn]] void playClosingHandlers(const std::string& directory, size_t first, size_t end)
{
    test::TestShardConfig config = test::stageShardConfig();
    config.characterListFlags |= test::kStagePropertyListsFlag;
    test::StageWorld stage;
    app_test::StageLog log;
    ClosingHandlersSession session(stage, first, end);
    app_test::playStageScenario(directory, stage, log, session, config);
}

// The windows the stage lets the Open macro open, each with 13 notices and
// 3 closings; the macro's spellbooks of schools the stage gives no book of,
// the party chat (no party), the guild and the quest log (the stage answers
// neither request) open nothing. The windows the session keeps hear only the
// others close. The list is played in five runs, each a process of its own, side by
// side.
TEST_F(HeadlessClosingHandlers, TheOptionsThePaperdollAndTheStatusSurviveEveryNoticeWhoseHandlerClosesWindows)
{
    EXPECT_EXIT(playClosingHandlers(client.path(), 0, 3), ::testing::ExitedWithCode(0),
        "Configuration \\(OptionsGump\\): 39 rounds, every notice reached its handler\n"
        "Paperdoll \\(paperdoll gump\\): 39 rounds, every notice reached its handler\n"
        "Status \\(status gump\\): 39 rounds, every notice reached its handler\n");
}

TEST_F(HeadlessClosingHandlers, TheJournalTheSkillsAndTheSpellbookSurviveEveryNoticeWhoseHandlerClosesWindows)
{
    EXPECT_EXIT(playClosingHandlers(client.path(), 3, 6), ::testing::ExitedWithCode(0),
        "Journal \\(text gump\\): 39 rounds, every notice reached its handler\n"
        "Skills \\(skill gump\\): 39 rounds, every notice reached its handler\n"
        "MageSpellbook \\(spellbook gump\\): 39 rounds, every notice reached its handler\n");
}

TEST_F(HeadlessClosingHandlers, TheChatTheBackpackTheRadarAndTheMailSurviveEveryNoticeWhoseHandlerClosesWindows)
{
    EXPECT_EXIT(playClosingHandlers(client.path(), 6, 10), ::testing::ExitedWithCode(0),
        "Chat \\(normal gump\\): 39 rounds, every notice reached its handler\n"
        "Backpack \\(container gump\\): 39 rounds, every notice reached its handler\n"
        "Overview \\(radar gump\\): 39 rounds, every notice reached its handler\n"
        "Mail \\(messages gump\\): 39 rounds, every notice reached its handler\n");
}

TEST_F(HeadlessClosingHandlers, ThePartyTheCombatBookAndTheSpellbooksBeforeItSurviveEveryNoticeWhoseHandlerClosesWindows)
{
    EXPECT_EXIT(playClosingHandlers(client.path(), 10, 15), ::testing::ExitedWithCode(0),
        "PartyManifest \\(PartyGump\\): 39 rounds, every notice reached its handler\n"
        "PartyChat: not opened on the stage\n"
        "NecroSpellbook: not opened on the stage\n"
        "PaladinSpellbook \\(spellbook gump\\): 39 rounds, every notice reached its handler\n"
        "CombatBook \\(combat ability book gump\\): 39 rounds, every notice reached its handler\n");
}

TEST_F(HeadlessClosingHandlers, TheLastOfTheMacroAndTheWindowsTheSessionKeepsSurviveEveryNoticeWhoseHandlerClosesWindows)
{
    EXPECT_EXIT(playClosingHandlers(client.path(), 15, size_t(-1)), ::testing::ExitedWithCode(0),
        "BushidoSpellbook: not opened on the stage\n"
        "NinjitsuSpellbook: not opened on the stage\n"
        "Guild: not opened on the stage\n"
        "SpellWeavingSpellbook: not opened on the stage\n"
        "QuestLog: not opened on the stage\n"
        "the world view: 13 rounds, every notice reached its handler\n"
        "the menubar: 13 rounds, every notice reached its handler\n"
        "the property window: 13 rounds, every notice reached its handler\n");
}

} // namespace
} // namespace closing_handlers
