#pragma once
// Opening the windows that belong to world objects, and a few singletons, by
// a numeric gump kind, reusing an open window where one already shows the
// object; finding the window that shows an object; the container tables
// (item graphic to gump art, gump art to the area items lie in); and the grid
// of cells minimised gumps are arranged in. The windows themselves come from
// the family that makes each kind, through its factory service
// (gump/gump_services.h). Main thread only.

#include "gfx/screen_rect.h"
#include "gump/gump.h"

#include <cstdint>

class WorldObject;

namespace gump_kind {
// For containers the kind is the gump art of the container's face.
inline constexpr int32_t kTextWindow = 7;
inline constexpr int32_t kStatusBar = 8;
inline constexpr int32_t kPaperdoll = 10;
inline constexpr int32_t kShop = 48;
inline constexpr int32_t kStackChooser = 49;
inline constexpr int32_t kOptions = 5000;
// The radar's two faces: the small one the map button opens, and the large.
inline constexpr int32_t kRadarSmall = 5010;
inline constexpr int32_t kRadarLarge = 5011;
inline constexpr int32_t kAbilityBook = 11010;
} // namespace gump_kind

// Every kind the factory makes a window of its own for (any other kind is a
// container's art), and which of them a server's open-window packet may ask
// for. A server names the kind freely: what the player opens himself (his
// status bar, the amount chooser of a stack he drags) is never its to open,
// and with no owner only a window there is one of on the desktop.
struct NamedGumpKind {
    int32_t kind;
    const char* name;
    // The kind of the window made.
    GumpKind window;
    // With no owner: the window is found again, never a second made.
    bool serverOpensWithoutOwner;
    // For an object the server names: the object's window of the kind,
    // found again or made.
    bool serverOpensForOwner;
};
inline constexpr NamedGumpKind kNamedGumpKinds[] = {
    { gump_kind::kTextWindow, "TextWindow", GumpKind::TextWindow, true, false },
    { gump_kind::kStatusBar, "StatusBar", GumpKind::StatusGump, false, false },
    { gump_kind::kPaperdoll, "Paperdoll", GumpKind::Paperdoll, false, true },
    { gump_kind::kShop, "Shop", GumpKind::ShopGump, false, true },
    { gump_kind::kStackChooser, "StackChooser", GumpKind::StackGump, false, false },
    { gump_kind::kOptions, "Options", GumpKind::OptionsGump, true, false },
    { gump_kind::kRadarSmall, "RadarSmall", GumpKind::Radar, true, false },
    { gump_kind::kRadarLarge, "RadarLarge", GumpKind::Radar, true, false },
    { gump_kind::kAbilityBook, "AbilityBook", GumpKind::AbilityBook, true, false },
};
// The row of `kind`, or null for a container's art.
const NamedGumpKind* findNamedGumpKind(int32_t kind);

// Opens (or finds, raises and restores) the window of `kind` for `owner`,
// linked under `parent` (the desktop when null). Null when the window cannot
// be made: a required owner is missing, its art is missing, its window does
// not exist yet, or the kind is unknown and not a container.
CGump* gumpOpenByKind(WorldObject* owner, int32_t kind, CGump* parent, bool containerFlag, bool extra);

// The gump of the list starting at `first` (and, depth first, its children)
// that shows `object` as asked; null when none does.
CGump* gumpFindForObject(WorldObject* object, bool wantPaperdoll, bool wantShop, CGump* first, bool wantStatus);
// The paperdoll showing the mobile that holds `item`, or the container window
// showing the container that holds it.
CGump* gumpFindPaperdollOrContainer(WorldObject* item);

// The container gump art for an item graphic (9 for an unlisted one).
int32_t containerGumpForGraphic(uint16_t graphic);
// The rectangle {left, top, right, bottom} inside a container's gump art where
// its items lie ({0, 0, 200, 200} for an unlisted art).
ScreenRect containerItemArea(int32_t gumpArt);

// Minimise grid: cells of 96 x 64 pixels from (16, 16), filled column by
// column. False (outputs unchanged) when every cell is taken.
bool minimiseGridTakeCell(int32_t& x, int32_t& y);
void minimiseGridFreeCell(int32_t x, int32_t y);
// The status bar's minimise: its third page is cleared first.
void minimizeClearingPage(CGump* gump, int32_t page);
