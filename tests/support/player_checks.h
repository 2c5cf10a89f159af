#pragma once
// What a player would notice after an input, checked by the random player
// (support/random_player.h) as it plays:
//  - still press: a press and a release of a button with no pointer motion
//    between them move neither the window pressed nor any window wholly in
//    the client area (a click that asks for a window may bring one that
//    stands partly outside back in);
//  - reachable: every window keeps a corner a hand can grab inside the
//    client area (at least kGrabPixels, or the whole window, on each axis),
//    or its partner does (a shop and its bill move together), but for what
//    stands where a window stood (in either face) when the player made the
//    client's window smaller (the client leaves its windows there);
//  - typed character: a character typed while a text field holds the keyboard
//    focus goes into that field, and not into the speech line as well.
// (That the client stays in the world unless the player logged out is the
// random player's own watch.)
//
// The checks see the pointer's input as the client takes it from the window
// (the window before the client acted on it), the typing as the timeline
// hands it over, and the desktop at the player's updates: what is handed
// over at one update has been taken by the client at the next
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

    // A message as the program takes it from the window's queue, before it
    // acts on it: the pointer's are watched, the others ignored.
    void pointerTaken(const platform::WindowMessage& message);
    // At an update: `typed` holds the characters handed over since the last
    // update when nothing but their typing was (else empty).
    void typingHandedOver(const std::u16string& typed);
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
    struct TypedInto {
        GumpHandle field;
        std::u16string typed;
        std::u16string fieldText;
        int32_t fieldValue;
        std::u16string speechLine;
        bool canTake;
    };

    // The windows where they stand; `standing`: only those that stand where
    // the player puts them.
    static std::vector<Placed> placeWindows(bool standing);
    std::string checkStillPress();
    std::string checkTyped();
    std::string checkReach(int32_t clientWidth, int32_t clientHeight);
    std::string fail(PlayerCheck check, const std::string& what);

    PlayerCheckTally m_tally[size_t(PlayerCheck::Count)];
    // The press under watch: its button and point, the windows' places
    // when the client took it, and whether the pointer has stayed put.
    int32_t m_pressButton { 0 };
    int32_t m_pressX { 0 };
    int32_t m_pressY { 0 };
    bool m_still { false };
    std::vector<Placed> m_beforePress;
    // The window under the press.
    GumpHandle m_pressed;
    // A still press released: checked at the next update.
    bool m_releaseDue { false };
    std::vector<Placed> m_releasedFrom;
    GumpHandle m_releasedOn;
    // The client area at the last update, and the places (of either face)
    // windows had when it was made smaller.
    int32_t m_clientWidth { 0 };
    int32_t m_clientHeight { 0 };
    std::vector<std::pair<int32_t, int32_t>> m_placesBeyond;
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
