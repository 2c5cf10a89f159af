#pragma once
// What a player would notice after an input, checked by the random player
// (support/random_player.h) as it plays:
//  - still press: a press and a release of a button with no pointer motion
//    between them move neither the window pressed (wherever it stands) nor
//    any window wholly in the client area, from the press until the next
//    input after the release (or a few updates on); a window that stands
//    partly outside may only come wholly back in (a click that asks for a
//    window brings it back into the client area), and a status bar only
//    where a first left press on a mobile of the world view is held past
//    the double-click time (which pulls that mobile's bar out to the
//    pointer);
//  - reachable: every window keeps a corner a hand can grab inside the
//    client area (at least kGrabPixels, or the whole window, on each axis),
//    or its partner does (a shop and its bill move together), but for a
//    window that stands where it itself stood (in either face) when the
//    player made the client's window smaller (the client leaves its windows
//    there);
//  - typed character: a character typed while a text field holds the keyboard
//    focus (a field of the client's own windows, or a server gump's text
//    entry) goes into that field, and not into the speech line as well.
// (That the client stays in the world unless the player logged out is the
// random player's own watch.)
//
// The checks see the pointer's input as the client takes it from the window
// (the window before the client acted on it), the typing and other input as
// the timeline hands it over, and the desktop at the player's updates: what
// is handed over at one update has been taken by the client at the next
// (support/random_actions.h). Main thread only.

#include "gump/gump.h"
#include "platform/window.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace test {

enum class PlayerCheck : uint8_t { StillPress, Reachable, TypedCharacter, Count };
const char* playerCheckName(PlayerCheck check);

struct PlayerCheckTally {
    uint64_t run { 0 };
    uint64_t failed { 0 };
};

class PlayerChecks {
public:
    // The least of a window (on each axis) that must lie in the client area.
    static constexpr int32_t kGrabPixels = 16;
    // A still press's windows are watched for this many updates after its
    // release, unless other input comes sooner.
    static constexpr int32_t kReleaseWatchUpdates = 10;

    // A message as the program takes it from the window's queue, before it
    // acts on it: the pointer's are watched, and any of the player's input
    // ends the watch on a still press's release.
    void messageTaken(const platform::WindowMessage& message);
    // At an update, once the input due is handed over: `typed` holds the
    // characters handed over when nothing but their typing was (else empty);
    // `anyInput`: whether anything at all was handed over.
    void inputHandedOver(const std::u16string& typed, bool anyInput);
    // At the start of an update, before anything more is handed over:
    // evaluates what the input handed over at the last update did, and the
    // windows' reach of the client area. Returns the first failure seen
    // (empty when none).
    std::string updated(int32_t clientWidth, int32_t clientHeight);
    // Forgets what is under watch (the world left, a new login).
    void forget();

    const PlayerCheckTally& tally(PlayerCheck check) const { return m_tally[size_t(check)]; }

private:
    struct Placed {
        GumpHandle gump;
        int32_t x;
        int32_t y;
        bool minimised;
        // Wholly inside the client area.
        bool wholeShown;
        // In reach (at a look of the reach), and in reach by itself.
        bool reachable { true };
        bool reachableAlone { true };
    };
    // A press with no motion: the windows' places when the client took it
    // and the window it went to.
    struct StillPress {
        int32_t x { 0 };
        int32_t y { 0 };
        std::vector<Placed> before;
        GumpHandle pressed;
        // The clock's tick at the press and at its release (while it is
        // held, none).
        uint32_t pressedAtMs { 0 };
        uint32_t releasedAtMs { 0 };
        bool released { false };
        // A left press on the world view: whether it begins a click (it is
        // no second press of a double click), the mobile under it, and
        // whether the player was dead then.
        bool firstClick { false };
        uint32_t mobile { 0 };
        bool playerDead { false };
    };
    // The field the keyboard types into: a text field of the client's own
    // windows, or a server gump (the focus) and its text entry.
    struct Field {
        CGump* holder { nullptr };
        const void* entry { nullptr };
        std::u16string text;
        int32_t value { 0 };
    };
    struct TypedInto {
        GumpHandle holder;
        const void* entry { nullptr };
        std::u16string typed;
        std::u16string fieldText;
        int32_t fieldValue { 0 };
        std::u16string speechLine;
        bool canTake { false };
    };
    // A window's own place (either face) when the client area was made
    // smaller.
    struct PlaceBeyond {
        GumpHandle gump;
        int32_t x;
        int32_t y;
    };

    // The windows where they stand; `standing`: only those that stand where
    // the player puts them.
    static std::vector<Placed> placeWindows(bool standing);
    // The field that holds the keyboard focus now, if any; with
    // `canTakeLetter`, whether it must take one of `typed`'s small letters.
    static bool focusedField(Field& field, const std::u16string& typed, bool& canTakeLetter);
    // The first window the still press moved (empty when none); `when` says
    // when it was seen.
    std::string findStillPressMove(const StillPress& press, const std::string& when) const;
    // Whether the press pulled the bar out of the world, as a first press
    // held on its mobile does.
    static bool pullsBar(const StillPress& press, CGump& bar);
    std::string checkStillPress();
    std::string checkTyped();
    std::string checkReach(int32_t clientWidth, int32_t clientHeight);
    // Whether the window itself stood at (x, y) when the client area was
    // made smaller.
    bool isOwnPlaceBeyond(CGump& gump, int32_t x, int32_t y) const;
    std::string fail(PlayerCheck check, const std::string& what);
    void endReleaseWatch(bool look);

    PlayerCheckTally m_tally[size_t(PlayerCheck::Count)];
    // The press under watch: its button, and whether the pointer has stayed
    // put since (a press out of the client area or beside a held button is
    // none a hand makes).
    int32_t m_pressButton { 0 };
    bool m_still { false };
    StillPress m_press;
    // A move seen while the still press was held, told if it ends still.
    std::string m_movedWhileHeld;
    // A still press released: watched at the updates after it until other
    // input comes (or for kReleaseWatchUpdates).
    bool m_releaseWatched { false };
    StillPress m_released;
    int32_t m_releaseUpdates { 0 };
    bool m_inputSinceRelease { false };
    // A failure seen between updates (at the take of the next input),
    // returned at the next update.
    std::string m_failedBetween;
    // The client area at the last update, and each window's own places (of
    // either face) when it was made smaller.
    int32_t m_clientWidth { 0 };
    int32_t m_clientHeight { 0 };
    std::vector<PlaceBeyond> m_placesBeyond;
    // A first left press on the world view still waiting for a second, and
    // its tick: a press within the double-click time after it is its second.
    bool m_viewClickPending { false };
    uint32_t m_viewClickAtMs { 0 };
    int32_t m_viewClickX { 0 };
    int32_t m_viewClickY { 0 };
    // Where the pointer was last sent.
    int32_t m_pointerX { 0 };
    int32_t m_pointerY { 0 };
    // Where the windows stood at the last look, for a failure to tell.
    std::vector<Placed> m_lastPlaces;
    // Characters typed into a focused field: checked at the next update.
    bool m_typedDue { false };
    TypedInto m_typed;
};

} // namespace test
