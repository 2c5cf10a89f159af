#include "support/player_checks.h"

#include "gump/click_counter.h"
#include "gump/entry_core.h"
#include "gump/generic_gump.h"
#include "gump/gump_manager.h"
#include "gump/gump_services.h"
#include "platform/clock.h"
#include "support/desktop_targets.h"
#include "text/unicode_font.h"
#include "windows/item_property_gump.h"
#include "windows/options_gump.h"
#include "windows/party_table.h"
#include "windows/speech_entry.h"
#include "windows/status_gump.h"
#include "world/cell_grid.h"
#include "world/mobile.h"
#include "world/object_manager.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace test {

namespace {

using platform::MessageKind;

int32_t buttonOf(MessageKind kind, bool& down)
{
    down = kind == MessageKind::LeftButtonDown || kind == MessageKind::RightButtonDown;
    switch (kind) {
    case MessageKind::LeftButtonDown:
    case MessageKind::LeftButtonUp:
        return 1;
    case MessageKind::RightButtonDown:
    case MessageKind::RightButtonUp:
        return 2;
    default:
        return 0;
    }
}

// Whether the message comes of something the player did (a key, the
// pointer, a resize, the focus, a close), not of the program's own timers
// and drawing.
bool isPlayersInput(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Create:
    case MessageKind::Destroy:
    case MessageKind::Paint:
    case MessageKind::Command:
    case MessageKind::Timer:
    case MessageKind::MusicNotify:
    case MessageKind::Quit:
        return false;
    default:
        return true;
    }
}

// A field of text the keyboard types into, or null.
TextEntryCore* textField(CGump* gump)
{
    if (!gump || !isValidGump(gump))
        return nullptr;
    if (!gump->is(GumpKind::InputControl) && !gump->is(GumpKind::UnicodeInputControl))
        return nullptr;
    return static_cast<TextEntryCore*>(gump);
}

// Whether the field must take a small letter typed now: an editable text
// field with room for it and no filter or box that could refuse it.
bool takesLetter(const TextEntryCore& field)
{
    if (field.options.readOnly || field.isNumberMode() || field.options.multiLine || field.options.fitToWidth
        || field.options.maxUtf8Bytes > 0)
        return false;
    // The macro page's key entry takes the key, not the character: it shows
    // the key's name, which a letter in either case and the letter before it
    // may share ("Z", then "z": still "Z").
    const OptionsGump* options = openOptionsWindow();
    if (options && options->keyEntryFocused() && gumpFocus() == &field)
        return false;
    return int32_t(field.text().size()) + 1 < std::min(field.maxLength(), field.textCapacity());
}

std::string describe(CGump& gump)
{
    std::string text = windowLabel(gump) + (gump.isMinimised() ? " (minimised)" : "");
    CGump* top = &gump;
    while (top->parent() && isValidGump(top->parent()))
        top = top->parent();
    if (top != &gump)
        text += " of " + windowLabel(*top);
    return text;
}

std::string narrow(const std::u16string& text)
{
    std::string out;
    for (char16_t unit : text)
        out.push_back(unit < 0x80 ? char(unit) : '?');
    return out;
}

// Whether at least `grab` pixels of the window (or all of it) on each axis
// lie in the client area.
bool showsGrab(CGump& gump, int32_t clientWidth, int32_t clientHeight, int32_t grab)
{
    const ScreenRect rect = gump.screenRect();
    const int32_t width = rect.right - rect.left;
    const int32_t height = rect.bottom - rect.top;
    const int32_t shownX = std::min(rect.right, clientWidth) - std::max(rect.left, 0);
    const int32_t shownY = std::min(rect.bottom, clientHeight) - std::max(rect.top, 0);
    return shownX >= std::min(width, grab) && shownY >= std::min(height, grab);
}

// Whether the window shows as much of itself in the client area as it can:
// all of it, or on an axis where it is larger than the area, the whole area.
bool showsAll(CGump& gump, int32_t clientWidth, int32_t clientHeight)
{
    const ScreenRect rect = gump.screenRect();
    const int32_t shownX = std::min(rect.right, clientWidth) - std::max(rect.left, 0);
    const int32_t shownY = std::min(rect.bottom, clientHeight) - std::max(rect.top, 0);
    return shownX >= std::min(rect.right - rect.left, clientWidth)
        && shownY >= std::min(rect.bottom - rect.top, clientHeight);
}

// The bars and plates that hang on a thing of the world follow it about (out
// of the client area with it): they stand nowhere of their own.
bool hangsOnWorld(CGump& gump) { return gump.is(GumpKind::TargetGump) || gump.is(GumpKind::NamePlate); }

// A window the program lays out beside another and never alone: the
// mahjong table's panel of actions stands right of the 670-pixel board, out
// of a small client area with it. (A drop-down list likewise opens at its
// field, wherever the field's window stands, and goes with the next click.)
bool standsBesideOwner(CGump& gump)
{
    return std::string_view(gump.typeName()) == "mahjong board gump" && !gump.is(GumpKind::MahjongBoard);
}

bool isBar(CGump& gump) { return gump.is(GumpKind::StatusGump) && gump.isMinimised() && gump.isVisible(); }

bool touches(const ScreenRect& a, const ScreenRect& b)
{
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

bool flushToBar(CGump& bar)
{
    const ScreenRect rect = bar.screenRect();
    for (CGump* other = gumpListHead(); other && isValidGump(other); other = other->next()) {
        if (other != &bar && isBar(*other) && touches(rect, other->screenRect()))
            return true;
    }
    return false;
}

// Whether the window, or a window that moves with it, shows a grab: a shop
// and its bill go together, and status bars docked edge to edge (or flush
// to the bar they snap to) move as one group.
bool reachable(CGump& gump, int32_t clientWidth, int32_t clientHeight, int32_t grab)
{
    if (showsGrab(gump, clientWidth, clientHeight, grab))
        return true;
    CGump* partner = gump.partnerGump();
    if (partner && isValidGump(partner) && showsGrab(*partner, clientWidth, clientHeight, grab))
        return true;
    if (!isBar(gump))
        return false;
    std::vector<CGump*> group { &gump };
    for (size_t i = 0; i < group.size(); ++i) {
        const ScreenRect rect = group[i]->screenRect();
        for (CGump* other = gumpListHead(); other && isValidGump(other); other = other->next()) {
            if (!isBar(*other) || std::find(group.begin(), group.end(), other) != group.end()
                || !touches(rect, other->screenRect()))
                continue;
            if (showsGrab(*other, clientWidth, clientHeight, grab))
                return true;
            group.push_back(other);
        }
    }
    return false;
}

// The mobile of the world under a point of the client area, as the world
// view picks what a press holds; 0 when none.
uint32_t mobileAt(CGump& worldView, int32_t x, int32_t y)
{
    worldView.screenToLocal(x, y);
    WorldObject* object = worldCellGrid().pickAt(x, y, true);
    return object && object->isDynamic() && object->isMobile() ? static_cast<Mobile*>(object)->serial : 0;
}

// A move farther than this from a press on the world view drags.
constexpr int32_t kDragThreshold = 4;

CGump* topLevel(CGump* gump)
{
    while (gump && isValidGump(gump) && gump->parent() && isValidGump(gump->parent()))
        gump = gump->parent();
    return gump;
}

} // namespace

const char* playerCheckName(PlayerCheck check)
{
    switch (check) {
    case PlayerCheck::StillPress:
        return "a press and release in place move no window";
    case PlayerCheck::Reachable:
        return "every window can be grabbed in the client area";
    case PlayerCheck::TypedCharacter:
        return "a character typed into a field goes there alone";
    case PlayerCheck::Count:
        break;
    }
    return "?";
}

namespace {

// Where a window stands as the player sees it: its place, but for a pointer
// menu, the box round its lists, whose corner moves when a submenu opens on
// the left of the top list while that list stays where it is: the top list's
// place on the screen.
void standingPlace(CGump& gump, int32_t& x, int32_t& y)
{
    x = gump.x();
    y = gump.y();
    CGump* top = gump.lastChild();
    if (std::string_view(gump.typeName()) == "pointer menu" && top && isValidGump(top)) {
        x = 0;
        y = 0;
        top->localToScreen(x, y);
    }
}

} // namespace

std::vector<PlayerChecks::Placed> PlayerChecks::placeWindows(bool standing)
{
    std::vector<Placed> placed;
    for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next()) {
        if (!isPlayerWindow(*gump))
            continue;
        // The speech line sits on the game area's edge as its text grows and
        // the game area moves, and the property list shows by the pointer
        // where the player clicks or rests: they stand nowhere of their own.
        if (standing
            && (hangsOnWorld(*gump) || gump->is(GumpKind::SpeechLine) || gump->is(GumpKind::ItemProperties)))
            continue;
        int32_t x = 0;
        int32_t y = 0;
        standingPlace(*gump, x, y);
        placed.push_back({ GumpHandle(gump), x, y, gump->isMinimised(),
            showsGrab(*gump, gumpScreen().width, gumpScreen().height, std::max(gump->width(), gump->height())) });
    }
    return placed;
}

bool PlayerChecks::focusedField(Field& field, const std::u16string& typed, bool& canTakeLetter)
{
    const auto isLetter = [](char16_t c) { return c >= u'a' && c <= u'z'; };
    CGump* focus = gumpFocus();
    if (TextEntryCore* core = textField(focus)) {
        field = { core, nullptr, core->text(), core->value() };
        canTakeLetter = std::any_of(typed.begin(), typed.end(), isLetter) && takesLetter(*core);
        return true;
    }
    // A server gump holds the focus itself for the text entry that has its
    // caret: the keys go to the gump, which hands them to the entry.
    if (!focus || !isValidGump(focus) || !focus->is(GumpKind::GenericGump))
        return false;
    auto* gump = static_cast<GenericGump*>(focus);
    const GenericGumpElement* entry = gump->focusedEntry();
    if (!entry || entry->kind != ElementKind::TextEntry)
        return false;
    field = { gump, entry, entry->text, 0 };
    // The entry takes a letter its font draws while it has room.
    canTakeLetter = int32_t(entry->text.size()) < entry->typingLimit()
        && std::any_of(typed.begin(), typed.end(), [&](char16_t c) { return isLetter(c) && hasUnicodeGlyph(c); });
    return true;
}

void PlayerChecks::messageTaken(const platform::WindowMessage& message)
{
    // Anything the player does after a still press's release is his next
    // input: what the press did is looked at as it stands before the client
    // takes it.
    if (m_releaseWatched && isPlayersInput(message.kind))
        endReleaseWatch(true);
    bool down = false;
    const int32_t button = buttonOf(message.kind, down);
    // Only the pointer's messages carry its place.
    if (!button && message.kind != MessageKind::MouseMove)
        return;
    m_pointerX = message.x;
    m_pointerY = message.y;
    if (message.kind == MessageKind::MouseMove) {
        if (m_pressButton && (message.x != m_press.x || message.y != m_press.y))
            m_still = false;
        // A first click on the world view ends when the pointer leaves the
        // view or drags from the press; the next press begins a click again.
        if (m_viewClickPending) {
            CGump* under = topLevel(gumpHitTest(message.x, message.y, nullptr, true));
            const bool dragged = m_pressButton == 1
                && (std::abs(message.x - m_viewClickX) > kDragThreshold
                    || std::abs(message.y - m_viewClickY) > kDragThreshold);
            if (dragged || !under || !under->is(GumpKind::WorldView))
                m_viewClickPending = false;
        }
        return;
    }
    if (down) {
        // A pointer outside the client area presses nothing a hand could.
        if (message.x < 0 || message.y < 0 || message.x >= m_clientWidth || message.y >= m_clientHeight) {
            m_still = false;
            m_pressButton = m_pressButton ? m_pressButton : button;
            return;
        }
        if (m_pressButton) {
            // A second button while one is held: no press of its own.
            m_still = false;
            return;
        }
        m_pressButton = button;
        m_still = true;
        m_movedWhileHeld.clear();
        m_press.x = message.x;
        m_press.y = message.y;
        m_press.before = placeWindows(true);
        // The press goes where the client sends it: to the window that holds
        // the pointer's capture (an item in the hand, an open list), else to
        // the window under the pointer, through the texts over the world.
        CGump* capture = service<GumpPointer>().pointerCapture();
        CGump* target = capture && isValidGump(capture) ? capture : gumpHitTest(message.x, message.y, nullptr, true);
        CGump* pressed = topLevel(target);
        m_press.pressed = GumpHandle(pressed);
        m_press.pressedAtMs = platform::clock().tickMs();
        if (button == 1 && pressed && pressed->is(GumpKind::WorldView)) {
            // A second press within the double-click time of a first one is
            // the double click's; any other begins a click.
            m_press.firstClick = !(m_viewClickPending && m_press.pressedAtMs - m_viewClickAtMs <= kDoubleClickMs);
            m_viewClickPending = m_press.firstClick;
            m_viewClickAtMs = m_press.pressedAtMs;
            m_viewClickX = message.x;
            m_viewClickY = message.y;
            m_press.mobile = mobileAt(*pressed, message.x, message.y);
            m_press.playerDead = isPlayerDead();
        } else {
            m_viewClickPending = false;
        }
        return;
    }
    if (button != m_pressButton)
        return;
    if (m_still && message.x == m_press.x && message.y == m_press.y) {
        if (!m_movedWhileHeld.empty()) {
            ++m_tally[size_t(PlayerCheck::StillPress)].run;
            if (m_failedBetween.empty())
                m_failedBetween = fail(PlayerCheck::StillPress, m_movedWhileHeld);
        } else {
            m_releaseWatched = true;
            m_press.released = true;
            m_press.releasedAtMs = platform::clock().tickMs();
            m_released = std::move(m_press);
            m_releaseUpdates = 0;
            m_inputSinceRelease = false;
        }
    }
    m_pressButton = 0;
    m_still = false;
    m_press = {};
    m_movedWhileHeld.clear();
}

void PlayerChecks::inputHandedOver(const std::u16string& typed, bool anyInput)
{
    if (anyInput && m_releaseWatched)
        m_inputSinceRelease = true;
    Field field;
    bool canTake = false;
    if (typed.empty() || !focusedField(field, typed, canTake))
        return;
    m_typedDue = true;
    m_typed.holder = GumpHandle(field.holder);
    m_typed.entry = field.entry;
    m_typed.typed = typed;
    m_typed.fieldText = field.text;
    m_typed.fieldValue = field.value;
    m_typed.speechLine = speechEntry().text();
    m_typed.canTake = canTake;
}

void PlayerChecks::forget()
{
    m_pressButton = 0;
    m_still = false;
    m_press = {};
    m_movedWhileHeld.clear();
    m_releaseWatched = false;
    m_released = {};
    m_failedBetween.clear();
    m_typedDue = false;
    m_lastPlaces.clear();
    m_viewClickPending = false;
}

std::string PlayerChecks::fail(PlayerCheck check, const std::string& what)
{
    ++m_tally[size_t(check)].failed;
    return std::string(playerCheckName(check)) + ": " + what;
}

std::string PlayerChecks::findStillPressMove(const StillPress& press, const std::string& when) const
{
    const int32_t clientWidth = gumpScreen().width;
    const int32_t clientHeight = gumpScreen().height;
    CGump* pressed = press.pressed.get();
    for (const Placed& before : press.before) {
        CGump* gump = before.gump.get();
        // A window closed, hidden, or made small or large again by the click
        // is no window left standing.
        if (!gump || !isPlayerWindow(*gump) || gump->isMinimised() != before.minimised)
            continue;
        int32_t x = 0;
        int32_t y = 0;
        standingPlace(*gump, x, y);
        if (x == before.x && y == before.y)
            continue;
        // A window partly out of the client area may be brought back into it
        // by a click that asks for it (a menubar button, a key): wholly, as
        // far as it fits. The window pressed stands still wherever it stands.
        if (gump != pressed && !before.wholeShown && showsAll(*gump, clientWidth, clientHeight))
            continue;
        // A first press held on a mobile of the world view past the
        // double-click time pulls the mobile's status bar out to the
        // pointer: that is the press's own doing. A press held on a name
        // plate only marks a drag: the bar comes out only when it moves.
        if (gump->is(GumpKind::StatusGump) && pullsBar(press, *gump))
            continue;
        // A topic link in the help window shows its page and holds the
        // window on the screen.
        if (gump->is(GumpKind::ContextHelp) && pressed == gump)
            continue;
        // The menubar's chat button brings the conference chat window to
        // the front and holds it on the screen by the fixed 300 x 200 the
        // clamp takes for it: a smaller chat window near an edge moves.
        if (gump->is(GumpKind::ChatWindow) && pressed && pressed == gumpManager().menubar)
            continue;
        // A bar held under the pointer snaps flush to a bar it overlaps.
        if (isBar(*gump) && flushToBar(*gump))
            continue;
        return describe(*gump) + (gump == pressed ? " (the window pressed)" : "") + " moved from ("
            + std::to_string(before.x) + "," + std::to_string(before.y) + ") to (" + std::to_string(x) + ","
            + std::to_string(y) + ") by a press and release at (" + std::to_string(press.x) + ","
            + std::to_string(press.y) + ") with no motion between, " + when;
    }
    return {};
}

bool PlayerChecks::pullsBar(const StillPress& press, CGump& bar)
{
    CGump* pressed = press.pressed.get();
    if (!pressed || !pressed->is(GumpKind::WorldView) || !press.firstClick || press.mobile == 0)
        return false;
    if (static_cast<StatusGump&>(bar).mobileSerial() != press.mobile)
        return false;
    // A dead player pulls only a party member's bar.
    if (press.playerDead && !partyTable().find(press.mobile))
        return false;
    const uint32_t heldMs = (press.released ? press.releasedAtMs : platform::clock().tickMs()) - press.pressedAtMs;
    return heldMs > kDoubleClickMs;
}

void PlayerChecks::endReleaseWatch(bool look)
{
    if (!m_releaseWatched)
        return;
    m_releaseWatched = false;
    if (look) {
        if (m_releaseUpdates == 0)
            ++m_tally[size_t(PlayerCheck::StillPress)].run;
        const std::string moved = findStillPressMove(m_released,
            "seen at the next input " + std::to_string(m_releaseUpdates) + " updates after the release");
        if (!moved.empty() && m_failedBetween.empty())
            m_failedBetween = fail(PlayerCheck::StillPress, moved);
    }
    m_released = {};
}

std::string PlayerChecks::checkStillPress()
{
    // A press held in place: a window it moves meanwhile is told if it ends
    // in place too.
    if (m_pressButton && m_still && m_movedWhileHeld.empty())
        m_movedWhileHeld = findStillPressMove(m_press, "while the button was held");
    if (!m_releaseWatched)
        return {};
    // What the player handed over since the release has been taken: what
    // stands now is not the press's alone.
    if (m_inputSinceRelease) {
        endReleaseWatch(false);
        return {};
    }
    if (m_releaseUpdates++ == 0)
        ++m_tally[size_t(PlayerCheck::StillPress)].run;
    const std::string moved = findStillPressMove(
        m_released, std::to_string(m_releaseUpdates) + (m_releaseUpdates == 1 ? " update" : " updates") + " after the release");
    if (!moved.empty()) {
        m_releaseWatched = false;
        m_released = {};
        return fail(PlayerCheck::StillPress, moved);
    }
    if (m_releaseUpdates >= kReleaseWatchUpdates)
        endReleaseWatch(false);
    return {};
}

std::string PlayerChecks::checkTyped()
{
    if (!m_typedDue)
        return {};
    m_typedDue = false;
    Field field;
    bool canTake = false;
    // A field closed or left meanwhile (by the server, or by its window)
    // says nothing.
    if (!m_typed.holder.get() || !focusedField(field, m_typed.typed, canTake) || field.holder != m_typed.holder.get()
        || field.entry != m_typed.entry)
        return {};
    ++m_tally[size_t(PlayerCheck::TypedCharacter)].run;
    const std::string into = m_typed.entry ? "the text entry of " + describe(*field.holder) : describe(*field.holder);
    const std::string what = "\"" + narrow(m_typed.typed) + "\" typed into " + into;
    if (speechEntry().text() != m_typed.speechLine)
        return fail(PlayerCheck::TypedCharacter,
            what + " reached the speech line as well (it read \"" + narrow(m_typed.speechLine) + "\", now \""
                + narrow(speechEntry().text()) + "\")");
    if (m_typed.canTake && field.text == m_typed.fieldText && field.value == m_typed.fieldValue)
        return fail(PlayerCheck::TypedCharacter,
            what + " did not reach the field (it still reads \"" + narrow(field.text) + "\")");
    return {};
}

bool PlayerChecks::isOwnPlaceBeyond(CGump& gump, int32_t x, int32_t y) const
{
    return std::any_of(m_placesBeyond.begin(), m_placesBeyond.end(),
        [&](const PlaceBeyond& place) { return place.gump.get() == &gump && place.x == x && place.y == y; });
}

std::string PlayerChecks::checkReach(int32_t clientWidth, int32_t clientHeight)
{
    ++m_tally[size_t(PlayerCheck::Reachable)].run;
    // The client leaves its windows where they stand when its window is made
    // smaller, and keeps the place of each window's other face (minimised or
    // not): what that puts out of reach is the player's own doing while the
    // window stands at such a place of its own. Another window that comes to
    // stand there later was put there by the client.
    if (clientWidth < m_clientWidth || clientHeight < m_clientHeight) {
        for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next()) {
            if (!isPlayerWindow(*gump))
                continue;
            for (const std::pair<int32_t, int32_t>& place : { std::pair { gump->x(), gump->y() },
                     std::pair { gump->restoreX(), gump->restoreY() },
                     std::pair { gump->minimisedX(), gump->minimisedY() } }) {
                if (!isOwnPlaceBeyond(*gump, place.first, place.second))
                    m_placesBeyond.push_back({ GumpHandle(gump), place.first, place.second });
            }
        }
    }
    // The places of windows gone are no one's.
    std::erase_if(m_placesBeyond, [](const PlaceBeyond& place) { return !place.gump.get(); });
    m_clientWidth = clientWidth;
    m_clientHeight = clientHeight;
    const bool pointerInside = m_pointerX >= 0 && m_pointerY >= 0 && m_pointerX < clientWidth && m_pointerY < clientHeight;
    std::string failure;
    for (CGump* gump = gumpListHead(); gump && isValidGump(gump) && failure.empty(); gump = gump->next()) {
        // The rims round the game area are its frame, not windows a hand
        // moves: with the client area no larger than the game area they lie
        // outside it.
        // A resize outline's corner is the pointer until the next click ends
        // it; the window it sizes is the one a hand grabs.
        if (!isPlayerWindow(*gump) || gump->is(GumpKind::GameAreaEdge) || hangsOnWorld(*gump)
            || standsBesideOwner(*gump) || gump->is(GumpKind::ListBox)
            || std::string_view(gump->typeName()) == "resize gump")
            continue;
        const ScreenRect rect = gump->screenRect();
        if (rect.right <= rect.left || rect.bottom <= rect.top || reachable(*gump, clientWidth, clientHeight, kGrabPixels))
            continue;
        if (isOwnPlaceBeyond(*gump, gump->x(), gump->y()))
            continue;
        // An item's properties window folded to its icon opens the icon at
        // its own folded place: where the window stood, the icon may stand.
        if (gump->is(GumpKind::ItemPropertiesIcon)) {
            ItemPropertyGump* owner = static_cast<ItemPropertiesIconGump*>(gump)->owner();
            if (owner && isValidGump(owner) && isOwnPlaceBeyond(*owner, gump->x(), gump->y()))
                continue;
        }
        const auto last = std::find_if(m_lastPlaces.begin(), m_lastPlaces.end(),
            [gump](const Placed& placed) { return placed.gump.get() == gump; });
        const bool known = last != m_lastPlaces.end();
        // Out of reach already at the last look (and let be then), or had
        // only through a partner that has gone since (a shop whose bill was
        // closed where the bill's drag had taken it): it has not left the
        // player's reach now, or not by anything the client did of itself.
        CGump* partner = gump->partnerGump();
        if (known && (!last->reachable || (!last->reachableAlone && !(partner && isValidGump(partner)))))
            continue;
        // A window opened at the pointer (an amount chooser) while a held
        // button carried the pointer out of the client area opens out there.
        if (!known && !pointerInside) {
            m_placesBeyond.push_back({ GumpHandle(gump), gump->x(), gump->y() });
            continue;
        }
        const std::string before = known ? "; it stood at (" + std::to_string(last->x) + ","
                + std::to_string(last->y) + ") in reach at the last look"
                                         : std::string("; it is new since the last look");
        failure = fail(PlayerCheck::Reachable,
            describe(*gump) + " at (" + std::to_string(rect.left) + "," + std::to_string(rect.top) + ")-("
                + std::to_string(rect.right) + "," + std::to_string(rect.bottom) + ") shows less than "
                + std::to_string(kGrabPixels) + " pixels a side in the client area of " + std::to_string(clientWidth)
                + " x " + std::to_string(clientHeight) + before);
    }
    m_lastPlaces = placeWindows(false);
    for (Placed& placed : m_lastPlaces) {
        CGump* gump = placed.gump.get();
        placed.reachable = gump && reachable(*gump, clientWidth, clientHeight, kGrabPixels);
        placed.reachableAlone = gump && showsGrab(*gump, clientWidth, clientHeight, kGrabPixels);
    }
    return failure;
}

std::string PlayerChecks::updated(int32_t clientWidth, int32_t clientHeight)
{
    std::string failure = std::move(m_failedBetween);
    m_failedBetween.clear();
    if (std::string still = checkStillPress(); failure.empty())
        failure = std::move(still);
    if (std::string typed = checkTyped(); failure.empty())
        failure = std::move(typed);
    if (std::string reach = checkReach(clientWidth, clientHeight); failure.empty())
        failure = std::move(reach);
    return failure;
}

} // namespace test
