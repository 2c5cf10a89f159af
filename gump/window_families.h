#pragma once
// The families of windows a server may open without end, one window for
// each thing its packets name, and the bound of each: with a family's bound
// met, the window of a new thing makes room by closing the lowest window of
// the family on the desktop (the one the player looked at longest ago),
// which answers first as a close-all lets it. A window the player owns (his
// paperdoll, his backpack, his status, his profile, one he writes in) counts
// but is never the one closed: the lowest of the others is. A window says
// itself which family it belongs to (CGump::boundFamily) and whether the
// player owns it (CGump::isPlayersOwn). Main thread only.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>

class CGump;

enum class WindowFamily : uint8_t {
    Containers,
    Spellbooks,
    Paperdolls,
    Books,
    Boards,
    BoardMessages,
    Trades,
    DyeRequests,
    Profiles,
    Signs,
    CourseMaps,
    Gumps,
    // The skill windows of other characters (the player's own is one).
    OtherSkillWindows,
    // Vendors' buy and sell lists, each with its bill.
    Shops,
    Count,
};

struct WindowFamilyBound {
    WindowFamily family;
    const char* name;
    int32_t cap;
};

// Every bounded family, in the order of the enumeration.
inline constexpr std::array<WindowFamilyBound, size_t(WindowFamily::Count)> kWindowFamilyBounds { {
    { WindowFamily::Containers, "Containers", 64 },
    { WindowFamily::Spellbooks, "Spellbooks", 16 },
    { WindowFamily::Paperdolls, "Paperdolls", 32 },
    { WindowFamily::Books, "Books", 16 },
    { WindowFamily::Boards, "Boards", 16 },
    { WindowFamily::BoardMessages, "BoardMessages", 16 },
    { WindowFamily::Trades, "Trades", 16 },
    { WindowFamily::DyeRequests, "DyeRequests", 16 },
    { WindowFamily::Profiles, "Profiles", 16 },
    { WindowFamily::Signs, "Signs", 16 },
    { WindowFamily::CourseMaps, "CourseMaps", 16 },
    { WindowFamily::Gumps, "Gumps", 16 },
    { WindowFamily::OtherSkillWindows, "OtherSkillWindows", 8 },
    { WindowFamily::Shops, "Shops", 16 },
} };

constexpr bool windowFamilyBoundsInOrder()
{
    for (size_t i = 0; i < kWindowFamilyBounds.size(); ++i) {
        if (size_t(kWindowFamilyBounds[i].family) != i)
            return false;
    }
    return true;
}
static_assert(windowFamilyBoundsInOrder(), "one row per family, in the enumeration's order");

constexpr int32_t windowFamilyCap(WindowFamily family) { return kWindowFamilyBounds[size_t(family)].cap; }

// Before a window of the family opens: with the bound met, the lowest
// window of the family that neither the player owns nor `spared` answers
// true for closes. False when the bound is met and every window is spared:
// nothing closed, and the caller chooses.
bool gumpMakeRoomFor(WindowFamily family, const std::function<bool(CGump*)>& spared = {});
