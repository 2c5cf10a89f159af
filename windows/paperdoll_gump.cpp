/*
 * Shows a mobile's paperdoll: the body, the worn items in their draw order, the title and icons,
 * and, on the player's own, the item slots and action buttons. The window keeps only the mobile's
 * serial and looks the mobile up on each use, so once the mobile is gone the page is not rendered
 * again and its items cannot be reached. A change sets a dirty flag, and both draw and the hit
 * test render the face page first, so presses always meet what is worn now. Presses go through
 * WindowClicks: a drag or a hold lifts the pressed item, a single click names it, a double click
 * uses it. Packet 0x88 opens or refreshes the window.
 */
#include "windows/paperdoll_gump.h"

#include "data/def_tables.h"
#include "data/settings_registry.h"
#include "data/targeting.h"
#include "data/view_range.h"
#include "gfx/art_blitter.h"
#include "gfx/art_image.h"
#include "gfx/gump_art.h"
#include "gump/button.h"
#include "gump/desktop_file.h"
#include "gump/gump_factory.h"
#include "gump/gump_manager.h"
#include "gump/gump_services.h"
#include "net/packet_dispatcher.h"
#include "protocol/packet_reader.h"
#include "text/ascii_font.h"
#include "windows/drag_gump.h"
#include "windows/item_pictures.h"
#include "windows/journal.h"
#include "windows/own_character_actions.h"
#include "windows/overhead_text.h"
#include "windows/speech_services.h"
#include "windows/window_packets.h"
#include "windows/window_services.h"
#include "windows/world_view_gump.h"
#include "world/body_tables.h"
#include "world/item_graphics.h"
#include "world/mobile.h"
#include "world/object_interaction.h"
#include "world/object_manager.h"
#include "world/overhead_texts.h"
#include "world/tile_data.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace {

constexpr int32_t kPaperdollTitleFont = 1;
constexpr int32_t kPaperdollTitleHue = 902;
constexpr int32_t kPaperdollTitleX = 39;
constexpr int32_t kOwnTitleY = 264;
constexpr int32_t kOtherTitleY = 263;
constexpr int32_t kTitleWidth = 186;
constexpr int32_t kTitleLineHeight = 13;
constexpr int32_t kTitleBottomMargin = 22;
constexpr int32_t kProfileX = 23;
constexpr int32_t kPartyX = 37;
constexpr int32_t kIconY = 196;
constexpr int32_t kVirtueX = 80;
constexpr int32_t kVirtueY = 4;
constexpr int32_t kVirtueRight = 112;
constexpr int32_t kVirtueBottom = 36;
constexpr int32_t kAbilityBookX = 156;
constexpr int32_t kAbilityBookY = 198;
constexpr int32_t kSlotX = 2;
constexpr int32_t kSlotY = 75;
constexpr int32_t kSlotStep = 21;
constexpr int32_t kPaperdollButtonX = 185;
constexpr int32_t kFemaleArtShift = 10000;
constexpr int32_t kFirstItemPicture = 50001;
constexpr int32_t kLastItemPicture = 115525;
constexpr int32_t kGumpDefLimit = 60000;
constexpr uint16_t kPaperdollNoticeHue = 995;
constexpr uint16_t kPaperdollNoticeFont = 3;
constexpr uint16_t kGhostShroud = 8270;
constexpr int32_t kShroudLayer = 22;
constexpr int32_t kMountLayer = 25;
constexpr int32_t kDeathRobeGraphic = 51;
constexpr uint16_t kBody987Hue = 1002;
constexpr int32_t kBody987Art = 50987;

// One listed body: the paperdoll picture drawn for it, the base body used to look up equipment
// pictures, and whether it is a ghost or female.
struct BodyRow {
    int32_t body;
    int32_t picture;
    int32_t base;
    bool ghost;
    bool female;
};

constexpr BodyRow kBodies[] = {
    { 400, 12, 400, false, false },
    { 744, 12, 400, false, false },
    { 401, 13, 401, false, true },
    { 745, 13, 401, false, true },
    { 402, 12, 400, true, false },
    { 403, 13, 401, true, true },
    { 605, 14, 605, false, false },
    { 606, 15, 606, false, true },
    { 607, 14, 605, true, false },
    { 608, 15, 606, true, true },
};

// Pairs of equipment pictures for layer 4: the first is replaced by the second when the item in
// layer 3 has animation id 476.
constexpr std::array<std::array<int32_t, 2>, 10> kLayerFourSubstitutes { { { 50423, 59992 }, { 50487, 59991 },
    { 50488, 59990 }, { 50489, 59989 }, { 50552, 59988 }, { 60423, 59998 }, { 60487, 59997 }, { 60488, 59996 },
    { 60489, 59995 }, { 60552, 59994 } } };

// A gump art exists when its size can be read.
bool artExists(int32_t id)
{
    int32_t width = 0, height = 0;
    return getGumpArtSize(id, width, height);
}

void paperdollArtSize(int32_t id, int32_t& width, int32_t& height)
{
    // Zeroed first, so a missing art reads as 0 by 0 rather than keeping whatever the caller
    // passed in.
    width = height = 0;
    getGumpArtSize(id, width, height);
}

// Hue 0 means no hue (-1); otherwise the low 14 bits less one pick the hue, so 0x8021 gives (0x21)
// 33 - 1 = 32.
PixelSpanFn bodySpan(uint16_t hue, bool partial) { return hueSpanFor(hue == 0 ? -1 : (hue & 0x3FFF) - 1, partial); }

// Draws gump art `id` at (x, y) with every pixel blended half over the page.
void drawPaperdollTranslucent(GumpPage& page, PixelSpanFn span, int32_t id, int32_t x, int32_t y)
{
    // The art is drawn into a scratch picture of its own size, clipped to the page, and only the
    // overlap is blended. For art at x = -5, the overlap starts at page column 0 and scratch
    // column 5.
    int32_t width = 0, height = 0;
    paperdollArtSize(id, width, height);
    if (width <= 0 || height <= 0)
        return;
    std::vector<uint16_t> picture(size_t(width) * size_t(height), 0);
    drawGumpArt(span, id, BlitTarget::surface(picture.data(), width, height, width), 0, 0);
    const ScreenRect area = ScreenRect { x, y, x + width, y + height }.intersected({ 0, 0, page.width, page.height });
    if (area.isEmpty())
        return;
    blendRowsHalf(area.bottom - area.top, area.right - area.left,
        page.pixels.data() + ptrdiff_t(area.top) * page.width + area.left,
        picture.data() + ptrdiff_t(area.top - y) * width + (area.left - x), page.width, width, isGumpArt565());
}

// The own paperdoll's item slot: the item's picture centred on its frame.
void drawItemSlot(GumpPage& page, int32_t x, int32_t y, const Item* item)
{
    // The frame's size sets the slot, and the fill art is clipped to that frame.
    int32_t width = 0, height = 0;
    paperdollArtSize(PaperdollGump::kSlotFrameArt, width, height);
    const BlitTarget target = page.target();
    const ScreenRect frame { x, y, x + width, y + height };
    drawGumpArtClipped(copySpanTransparent, PaperdollGump::kSlotFillArt, target, &frame, x, y);
    drawGumpArt(copySpanTransparent, PaperdollGump::kSlotFrameArt, target, x, y);
    const ArtImage* image = item ? item->iconImage() : nullptr;
    if (!image)
        return;
    std::vector<uint16_t> picture(size_t(image->width()) * size_t(image->height()), 0);
    const BlitTarget scratch = BlitTarget::surface(picture.data(), image->width(), image->height(), image->width());
    blitArt(windowItemSpan(item->hue, 0, item->graphic, false), image, scratch, 0, 0);
    // Item art is 5-5-5; the slot's gump art is drawn in the screen's form.
    if (isGumpArt565())
        convertPixelsTo565(picture.data(), picture.size());
    // Centring uses the bounds of the item's non-zero pixels, not the whole image. With the frame
    // 20 wide at x = 2 and a box 10 wide whose first column is 3, left = 2 + 10 - 5 - 3 = 4, so
    // the visible pixels span page columns 7 to 16. An image with no pixels leaves just the frame.
    const ScreenRect box = findPixelBounds(picture.data(), image->width(), image->height());
    if (box.isEmpty())
        return;
    const int32_t boxWidth = box.right - box.left;
    const int32_t boxHeight = box.bottom - box.top;
    int32_t left = x + width / 2 - boxWidth / 2 - box.left;
    const int32_t top = y + height / 2 - boxHeight / 2 - box.top;
    // Keeps the first visible column from falling left of the page.
    if (left + box.left < 0)
        left = -box.left;
    const ScreenRect area
        = ScreenRect { left, top, left + image->width(), top + image->height() }.intersected({ 0, 0, page.width, page.height });
    for (int32_t row = area.top; row < area.bottom; ++row) {
        copyPixelsSkippingZero(page.pixels.data() + ptrdiff_t(row) * page.width + area.left,
            picture.data() + ptrdiff_t(row - top) * image->width() + (area.left - left), area.right - area.left);
    }
}

// The callbacks of the buttons; each runs on the paperdoll, through the
// actions the menubar shares.
void onStatusButton(CGump* parent)
{
    // The mobile is looked up by serial on every press, so a button on the window of a mobile that
    // is gone does nothing.
    if (Mobile* mobile = static_cast<PaperdollGump*>(parent)->mobile())
        own_actions::openStatus(*mobile);
}

void onWarButton(CGump* parent)
{
    // Only the own paperdoll toggles war mode.
    if (static_cast<PaperdollGump*>(parent)->isOwn())
        own_actions::toggleWarMode();
}

void onSkillsButton(CGump*) { own_actions::requestSkills(); }
void onGuildButton(CGump*) { own_actions::requestGuild(); }
void onQuestsButton(CGump*) { own_actions::requestQuests(); }
void onOptionsButton(CGump*) { own_actions::openOptions(); }
void onLogoutButton(CGump*) { own_actions::askLogout(); }
void onHelpButton(CGump*) { own_actions::requestHelp(); }
void onMinimiseSpot(CGump* parent) { parent->minimize(); }

struct ButtonRow {
    int32_t y;
    int32_t up;
    int32_t down;
    int32_t hover;
    GumpCallback callback;
};

// The own paperdoll's buttons, all at x = kPaperdollButtonX: each row gives its y, its up, down
// and hover art, and its callback.
constexpr ButtonRow kOwnButtons[] = {
    { 124, 22453, 22455, 22454, onQuestsButton },
    { 151, 2015, 2016, 2017, onSkillsButton },
    { 179, 22450, 22452, 22451, onGuildButton },
    { 71, 2006, 2007, 2008, onOptionsButton },
    { 98, 2009, 2010, 2011, onLogoutButton },
    { 44, 2031, 2032, 2033, onHelpButton },
};

Button* addButton(CGump* parent, int32_t y, int32_t up, int32_t down, int32_t hover, GumpCallback callback)
{
    // Each button acts on release and is linked as a child of the paperdoll, so the paperdoll's
    // deleteChildren removes it.
    auto* button = new Button(kPaperdollButtonX, y, ButtonBehaviour::ClickOnRelease, 0, callback, up, down, false);
    button->setHoverArt(hover);
    gumpLink(button, parent);
    return button;
}

bool onProfileIcon(int32_t x, int32_t y)
{
    int32_t width = 0, height = 0;
    paperdollArtSize(PaperdollGump::kProfileArt, width, height);
    // Inclusive bounds built from the profile art's size; the party icon below is measured with
    // the same art.
    return x >= kProfileX && x <= width + 18 && y >= kIconY && y <= height + kIconY;
}

bool onPartyIcon(int32_t x, int32_t y)
{
    int32_t width = 0, height = 0;
    paperdollArtSize(PaperdollGump::kProfileArt, width, height);
    return x >= 38 && x <= width + 32 && y >= kIconY && y <= height + kIconY;
}

// A text in the player's own paperdoll at its press point (shown only while
// that paperdoll is open).
void showOnOwnPaperdoll(std::string_view text)
{
    // The text is made over the backpack with the own paperdoll as its window, so it stands at the
    // paperdoll's press point and goes when that window closes. Without both a backpack and an
    // open own paperdoll, neither the journal line nor the text is made.
    PlayerMobile* self = player();
    Item* backpack = self ? self->layerItem(Mobile::kBackpackLayer) : nullptr;
    PaperdollGump* own = self ? findPaperdoll(*self) : nullptr;
    if (backpack && own) {
        journal().addWindowText(text, kPaperdollNoticeHue);
        makeBarkGump(backpack, text, kPaperdollNoticeHue, kPaperdollNoticeFont, own, 0);
    }
}

} // namespace

// Listed bodies come from the table, with the listed flag set. Body 987 is drawn as the human
// picture and base for its sex and is also marked listed. Any other body falls back by race and
// sex: body 1234, female, race 2 gives picture 15 and base 606.
PaperdollBody paperdollBodyFor(int32_t body, bool female, int32_t race)
{
    for (const BodyRow& row : kBodies) {
        if (row.body == body)
            return { row.picture, row.base, row.ghost, row.female, true };
    }
    PaperdollBody picture;
    picture.female = female;
    if (body == 987) {
        picture.listed = true;
        picture.picture = female ? 13 : 12;
        picture.base = female ? 401 : 400;
        return picture;
    }
    picture.picture = (race == 2 ? 14 : 12) + (female ? 1 : 0);
    picture.base = (race == 2 ? 605 : 400) + (female ? 1 : 0);
    return picture;
}

ScreenRect findPixelBounds(const uint16_t* pixels, int32_t width, int32_t height)
{
    // The box starts inverted (left at the width, right at 0), so the first non-zero pixel sets
    // every edge. A single pixel at (3, 2) yields {3, 2, 4, 3}, and an all-zero picture yields an
    // empty rect.
    ScreenRect box { width, height, 0, 0 };
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            if (pixels[size_t(y) * size_t(width) + size_t(x)] == 0)
                continue;
            box.left = std::min(box.left, x);
            box.top = std::min(box.top, y);
            box.right = std::max(box.right, x + 1);
            box.bottom = std::max(box.bottom, y + 1);
        }
    }
    return box.isEmpty() ? ScreenRect {} : box;
}

// The equipment table maps the base body and the item's animation id to a picture, and the female
// variant (10000 higher) is taken when that art exists. When the art is still missing, the Gump
// def table translates it; its hue applies only to items with hue 0. The result is 0 when there is
// no entry or the entry has no alternatives, and the female shift is tried again only for
// translated ids below 60000.
int32_t paperdollPictureFor(
    int32_t baseBody, bool female, const Item& item, const LayerItems& layers, int32_t layer, uint16_t& hue)
{
    hue = item.hue;
    int32_t picture = equipConv().getGump(baseBody, getTileAnimId(&item));
    if (female && artExists(picture + kFemaleArtShift))
        picture += kFemaleArtShift;
    if (layer == 4 && layers[3] && getTileAnimId(layers[3]) == 476) {
        for (const auto& pair : kLayerFourSubstitutes) {
            if (pair[0] == picture) {
                picture = pair[1];
                break;
            }
        }
    }
    if (!artExists(picture)) {
        const DefTable* table = defTable(DefSlot::Gump);
        const DefEntry* entry = table && picture >= 0 && picture <= 0xFFFF ? table->getEntry(uint16_t(picture)) : nullptr;
        if (!entry || entry->alternatives.empty())
            return 0;
        if (hue == 0)
            hue = uint16_t(entry->hue);
        picture = table->translate(uint16_t(picture), 0);
        if (picture < kGumpDefLimit && female && artExists(picture + kFemaleArtShift))
            picture += kFemaleArtShift;
    }
    return picture;
}

PaperdollGump::PaperdollGump(int32_t x, int32_t y, Mobile& mobile, std::string_view title, bool warMode)
    : CGump(x, y, &mobile, 2, 0, 0)
    , m_mobileSerial(mobile.serial)
{
    setTypeName("paperdoll gump");
    addKind(GumpKind::Paperdoll);
    setOwnerSerial(mobile.serial);
    // A saved desktop record for this mobile supplies the location and, further down, the
    // minimised state.
    const std::optional<DesktopPendingEntry> restored = desktopTakePending(DesktopRecordType::kPaperdoll, mobile.serial);
    if (restored)
        setLocation(restored->x, restored->y);
    setArtId(kOwnBackgroundArt);
    int32_t width = 0, height = 0;
    paperdollArtSize(kOwnBackgroundArt, width, height);
    setSize(width, height);
    int32_t minimisedWidth = 0, minimisedHeight = 0;
    paperdollArtSize(kMinimisedArt, minimisedWidth, minimisedHeight);
    setMinimisedSize(minimisedWidth, minimisedHeight);
    // Page 0, the face, is sized by the own background art for every paperdoll and is drawn later
    // by render; page 1 holds the minimised art, drawn once here.
    page(0)->allocate(width, height);
    page(1)->allocate(minimisedWidth, minimisedHeight);
    if (page(1)->isAllocated())
        drawGumpArt(copySpanTransparent, kMinimisedArt, page(1)->target(), 0, 0);
    setTitle(title);
    addButtons(warMode);
    if (restored && restored->minimised != 0)
        minimize();
    // The layout may have been saved on a larger screen.
    if (restored)
        placeWholeOnScreen();
}

PaperdollGump::~PaperdollGump()
{
    // Texts attached to this window are deleted with it, so none keeps standing at the press point
    // of a closed paperdoll.
    deleteChildren();
    deleteTextsAttachedTo(this);
}

void PaperdollGump::addButtons(bool warMode)
{
    // Every paperdoll gets the status button; all the others are only on the player's own.
    addButton(this, 233, 2027, 2028, 2029, onStatusButton);
    if (!isOwn())
        return;
    // The war button's art follows the war mode given at creation, and its handle is kept so
    // warButton() can reach it.
    Button* war = warMode ? addButton(this, 205, 2024, 2025, 2026, onWarButton)
                          : addButton(this, 205, 2021, 2022, 2023, onWarButton);
    m_warButton = GumpHandle(war);
    for (const ButtonRow& row : kOwnButtons)
        addButton(this, row.y, row.up, row.down, row.hover, row.callback);
    gumpLink(Button::hotSpot(223, 258, 245, 280, ButtonBehaviour::ClickOnRelease, 0, onMinimiseSpot, true), this);
}

Button* PaperdollGump::warButton() const { return static_cast<Button*>(m_warButton.get()); }

Mobile* PaperdollGump::mobile() const
{
    WorldObject* object = findObjectBySerial(m_mobileSerial);
    return object && object->isMobile() ? static_cast<Mobile*>(object) : nullptr;
}

// A serial of 0 never counts as the player's own.
bool PaperdollGump::isOwn() const { return m_mobileSerial != 0 && m_mobileSerial == playerSerial(); }

void PaperdollGump::setTitle(std::string_view title)
{
    // The title is cut to kTitleMaxLength characters and marked dirty, so the next draw or hit
    // test renders it.
    m_title = std::string(title.substr(0, std::min<size_t>(title.size(), kTitleMaxLength)));
    m_dirty = true;
}

void PaperdollGump::render()
{
    // The flag is cleared first, so even an early return below does not render again on every
    // draw.
    m_dirty = false;
    markLookChanged();
    GumpPage* face = page(0);
    Mobile* shown = mobile();
    if (!face || !face->isAllocated() || !shown)
        return;
    std::fill(face->pixels.begin(), face->pixels.end(), uint16_t(0));
    const BlitTarget target = face->target();
    const bool own = isOwn();

    // The body, through the body remap table.
    int32_t body = shown->graphic;
    uint16_t bodyHue = shown->hue;
    // The body def table remaps the graphic; the entry's hue is used only when the mobile's hue is
    // 0.
    if (const DefTable* table = defTable(DefSlot::Body); table && table->contains(uint16_t(body))) {
        const DefEntry* entry = table->getEntry(uint16_t(body));
        if (bodyHue == 0 && entry)
            bodyHue = uint16_t(entry->hue);
        body = table->translate(uint16_t(body), 0);
    }
    PaperdollBody picture = paperdollBodyFor(body, shown->female != 0, shown->race);
    const LayerItems worn = layerItemsOf(*shown);
    const Item* shroud = worn[kShroudLayer];
    // A ghost body, or the ghost shroud in the shroud layer, shows the mobile as a ghost, which
    // hides every worn item except the shroud and hides the item slots.
    const bool ghost = picture.ghost || (shroud && shroud->graphic == kGhostShroud);

    // The background follows whether the mobile is a player, while the title's y and the icons
    // follow whether it is the own paperdoll.
    drawGumpArt(copySpanTransparent, shown->isPlayer() ? kOwnBackgroundArt : kOtherBackgroundArt, target, 0, 0);
    TextSurface surface = face->surface();
    const TextClip titleClip { 0, 0, face->width, face->height - kTitleBottomMargin };
    drawAsciiTextWrapped(kPaperdollTitleX, own ? kOwnTitleY : kOtherTitleY, kPaperdollTitleFont, kPaperdollTitleHue,
        m_title.c_str(), kTitleWidth, surface, titleClip, 0, kTitleLineHeight, false);
    drawGumpArt(copySpanTransparent, kProfileArt, target, kProfileX, kIconY);
    if (own)
        drawGumpArt(copySpanTransparent, kProfileArt, target, kPartyX, kIconY);
    drawGumpArt(copySpanTransparent, kVirtueArt, target, kVirtueX, kVirtueY);
    if (own && !ghost) {
        for (size_t i = 0; i < kSlotLayers.size(); ++i)
            drawItemSlot(*face, kSlotX, kSlotY + kSlotStep * int32_t(i), worn[size_t(kSlotLayers[i])]);
    }

    // Body 987 draws in hue 1002 whenever it has a hue, and then an overlay art is drawn over it
    // in the mobile's own hue as a partial hue.
    if (body == 987 && bodyHue != 0)
        bodyHue = kBody987Hue;
    drawGumpArt(bodySpan(bodyHue, picture.listed), picture.picture, target, kBodyX, kBodyY);
    if (body == 987)
        drawGumpArt(bodySpan(shown->hue, true), kBody987Art, target, kBodyX, kBodyY);

    // The held item stands in the previewed layer of a copy of the
    // equipment, so that the order and what it covers are the preview's.
    LayerItems layers = worn;
    const DragState& held = dragState();
    Item* heldItem = nullptr;
    // While an item is dragged over an empty layer between 1 and 24, a temporary item with the
    // dragged graphic and hue fills that layer in the copy. It is destroyed once the loop is done.
    if (m_pressedLayer >= 1 && m_pressedLayer <= 24 && !layers[size_t(m_pressedLayer)] && held.dragging) {
        heldItem = allocItem(0, held.graphic, held.graphicOffset);
        heldItem->drawGraphic = held.drawGraphic;
        heldItem->hue = held.hue;
        layers[size_t(m_pressedLayer)] = heldItem;
    }
    PaperdollOrder order {};
    paperdollDrawOrder(order, layers);
    for (uint8_t layer : order) {
        if (layer == kMountLayer)
            continue;
        // Items are drawn from the real equipment, but hiding is decided on the copy, so the
        // previewed item can hide what it would cover.
        const Item* item = worn[layer];
        const bool hidden = isEquipmentLayerHidden(layer, layers);
        if (item && !hidden) {
            // On a ghost only the shroud layer is drawn.
            if (ghost && layer != kShroudLayer)
                continue;
            uint16_t hue = 0;
            int32_t art = paperdollPictureFor(picture.base, picture.female, *item, layers, layer, hue);
            bool partial = (tileData().item(item->tileIndex()).flags & kTilePartialHue) != 0;
            drawGumpArt(bodySpan(hue, partial), art, target, layer == Mobile::kBackpackLayer ? kBackpackX : kBodyX, kBodyY);
        } else if (layer == m_pressedLayer && !hidden && heldItem) {
            uint16_t hue = 0;
            int32_t art = paperdollPictureFor(picture.base, picture.female, *heldItem, layers, layer, hue);
            drawPaperdollTranslucent(
                *face, bodySpan(hue, (held.tileFlags & kTilePartialHue) != 0), art, kBodyX, kBodyY);
        }
    }
    if (heldItem)
        heldItem->destroy();
    if (own && areObjectPropertyListsOn())
        drawGumpArt(copySpanTransparent, kAbilityBookArt, target, kAbilityBookX, kAbilityBookY);
    shown->invalidate();
}

void PaperdollGump::draw(GumpCanvas& canvas)
{
    if (!isVisible())
        return;
    if (m_dirty)
        render();
    // The minimised art is drawn when minimised, and page 0 is made current again before the
    // children draw.
    setCurrentPage(isMinimised() ? 1 : 0);
    drawPage(canvas);
    setCurrentPage(0);
    drawChildren(canvas);
}

bool PaperdollGump::containsPoint(int32_t x, int32_t y)
{
    // The page answers the hit test: it must show what is worn now.
    if (m_dirty)
        render();
    GumpPage* shown = page(isMinimised() ? 1 : 0);
    if (!shown || !shown->isAllocated() || x < 0 || y < 0 || x >= shown->width || y >= shown->height)
        return false;
    // Pixels of value 0 do not belong to the window, so presses there pass through to what lies
    // below.
    return shown->pixel(x, y) != 0;
}

// Answers the layer under a point, or -1 when minimised, when the mobile is gone, or when nothing
// is hit.
int32_t PaperdollGump::itemSlotAt(int32_t x, int32_t y, bool includeBackpack)
{
    Mobile* shown = mobile();
    if (isMinimised() || !shown)
        return -1;
    const LayerItems layers = layerItemsOf(*shown);
    if (shown->serial == playerSerial()) {
        int32_t width = 0, height = 0;
        paperdollArtSize(kSlotFrameArt, width, height);
        for (size_t i = 0; i < kSlotLayers.size(); ++i) {
            // On the own paperdoll the slots are tested first: slot i spans y from 77 + 21 i to
            // that plus the frame height less 4, so slot 2 starts at 119.
            const int32_t slotTop = 77 + kSlotStep * int32_t(i);
            if (layers[size_t(kSlotLayers[i])] && x >= 4 && x <= width && y >= slotTop
                && y <= slotTop - 4 + height)
                return kSlotLayers[i];
        }
    }
    PaperdollOrder order {};
    paperdollDrawOrder(order, layers);
    // The layers are walked from last drawn to first, so the topmost item wins. The mount layer,
    // layers 11 and 16, and the backpack (unless asked for) are skipped.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        const int32_t layer = *it;
        const Item* item = layers[size_t(layer)];
        if (layer == kMountLayer || !item || layer == 11 || layer == 16 || (layer == Mobile::kBackpackLayer && !includeBackpack))
            continue;
        // This looks up by the mobile's own graphic, not the remapped base body that render uses,
        // and accepts only pictures from 50001 to 115525.
        int32_t picture = equipConv().getGump(shown->graphic, getTileAnimId(item));
        if (picture < kFirstItemPicture || picture > kLastItemPicture)
            continue;
        if (!artExists(picture)) {
            const DefTable* table = defTable(DefSlot::Gump);
            if (!table || picture > 0xFFFF)
                continue;
            picture = table->translate(uint16_t(picture), 0);
        }
        const int32_t left = layer == Mobile::kBackpackLayer ? kBackpackX : kBodyX;
        // A hit needs a non-zero pixel of the item's art at that point.
        if (x >= kBodyX && y >= kBodyY && getGumpArtPixel(picture, x - left, y - kBodyY) != 0)
            return layer;
    }
    return -1;
}

void PaperdollGump::onLeftDown(int32_t x, int32_t y)
{
    GumpHandle self(this);
    setDragAnchor(x, y);
    // Bringing the window to front can close it, which the handle detects.
    bringToFront(false);
    if (!self)
        return;
    m_clicks.press();
    // The backpack is excluded, so pressing it moves the window instead of lifting it.
    m_pressedLayer = itemSlotAt(x, y, false);
}

void PaperdollGump::pickUpPressed()
{
    Mobile* shown = mobile();
    Item* item = shown && m_pressedLayer >= 0 ? shown->layerItem(m_pressedLayer) : nullptr;
    // Items on another mobile's paperdoll are lifted only while lifting is allowed, and a dead
    // player lifts nothing.
    if (!item || (!isOwn() && !m_liftAllowed))
        return;
    const PlayerMobile* self = player();
    if (self && self->isDead())
        return;
    const int32_t layer = m_pressedLayer;
    pickUpItem(*item, 0);
    if (DragGump* drag = dragGump())
        drag->setPaperdollTarget(this);
    // The pressed layer is kept across the pick-up so render previews the lifted item in its old
    // layer. The click state is cleared so the release is not also taken as a click.
    m_pressedLayer = layer;
    m_dirty = true;
    m_clicks.leftDown = false;
    m_clicks.dragStarted = false;
    m_clicks.clickState = 0;
}

void PaperdollGump::onDrag(int32_t x, int32_t y)
{
    // A press that moves past the threshold turns into a lift; the window moves only when no layer
    // was pressed.
    if (m_clicks.leftDown && m_clicks.clickState > 0
        && WindowClicks::movedBeyondThreshold(x, y, dragAnchorX(), dragAnchorY())) {
        m_clicks.dragStarted = true;
        m_clicks.clickState = 0;
        GumpHandle self(this);
        pickUpPressed();
        if (!self)
            return;
    }
    if (m_clicks.leftDown && m_pressedLayer == -1)
        moveBy(x - dragAnchorX(), y - dragAnchorY(), true, nullptr, true);
}

void PaperdollGump::settle(ClickEvent event)
{
    // A press held long enough lifts the item; a single click acts at the press point, not at the
    // current pointer.
    if (event == ClickEvent::Hold) {
        m_clicks.dragStarted = true;
        pickUpPressed();
    } else if (event == ClickEvent::Single) {
        singleClick(dragAnchorX(), dragAnchorY());
    }
}

void PaperdollGump::onHoverTick() { settle(m_clicks.expire()); }

void PaperdollGump::onMouseLeave()
{
    GumpHandle self(this);
    // A press still pending when the pointer leaves is settled now: held down it lifts, released
    // it counts as a single click.
    if (m_clicks.clickState == 1) {
        m_clicks.clickState = 0;
        settle(m_clicks.leftDown ? ClickEvent::Hold : ClickEvent::Single);
    }
    if (!self)
        return;
    m_clicks.clickState = 0;
    m_propertySerial = 0;
    // The base's leave: the pointer shape, and the properties of a worn item
    // the pointer rested on go with it.
    CGump::onMouseLeave();
}

void PaperdollGump::onLeftUp(int32_t x, int32_t y)
{
    GumpHandle self(this);
    // The shift state is noted before the release is settled, so singleClick reads the state of
    // this release.
    WindowClicks::noteRelease(service<GumpPointer>().isShiftHeld());
    if (m_clicks.release() == ClickEvent::Double)
        doubleClick(x, y);
    if (!self)
        return;
    // The pressed layer is cleared only after the double click, which may need it.
    m_pressedLayer = -1;
    service<GumpPointer>().clearPointerCaptureIf(this);
}

void PaperdollGump::onRightUp(int32_t, int32_t)
{
    service<GumpPointer>().clearPointerCaptureIf(this);
    closeGump(this);
}

void PaperdollGump::onMouseOver(int32_t x, int32_t y)
{
    GumpPointer& pointer = service<GumpPointer>();
    if (targetingState().targetingActive)
        pointer.setCursorKind(kTargetCursorKind);
    else
        pointer.setCursorForGumpType(0);
    Mobile* shown = mobile();
    // The backpack counts only on the own paperdoll. Properties are asked for once per item and
    // hidden when no item lies under the pointer.
    const int32_t layer = itemSlotAt(x, y, isOwn());
    Item* item = shown && layer >= 0 ? shown->layerItem(layer) : nullptr;
    if (!item) {
        m_propertySerial = 0;
        service<ItemProperties>().hideItemProperties();
    } else if (item->serial != m_propertySerial) {
        // Asked once: the popup shows the item (after its delay) until the
        // pointer leaves it.
        m_propertySerial = item->serial;
        service<ItemProperties>().showItemProperties(item->serial, false, true);
    }
}

void PaperdollGump::singleClick(int32_t x, int32_t y)
{
    Mobile* shown = mobile();
    const int32_t layer = itemSlotAt(x, y, true);
    Item* item = shown && layer >= 0 ? shown->layerItem(layer) : nullptr;
    if (item) {
        // A pending target takes the item instead of a click.
        if (isTargetPending()) {
            completeTarget(item);
            return;
        }
        // A context menu is asked for when the shift state matches the ShiftForContext setting:
        // with it on, shift-click; with it off, a plain click. The name is asked for either way.
        if (WindowClicks::shiftAtLastRelease() == (settings().getBoolSetting(u"ShiftForContext") != 0))
            requestContextMenu(item->serial);
        requestObjectName(item);
        return;
    }
    // The icon notices show only on the player's own paperdoll, even for a click on another's
    // profile icon.
    if (onProfileIcon(x, y))
        showOnOwnPaperdoll("Character Profile");
    if (isOwn() && onPartyIcon(x, y))
        showOnOwnPaperdoll("Party Manifest");
}

void PaperdollGump::doubleClick(int32_t x, int32_t y)
{
    // The checks run in order, and the first that matches ends the click: targeting ignores it, a
    // minimised window is restored, then come the virtues, the ability book, an item, the profile
    // and the party.
    if (targetingState().targetingActive)
        return;
    if (isMinimised()) {
        restore();
        return;
    }
    if (x >= kVirtueX && x <= kVirtueRight && y >= kVirtueY && y <= kVirtueBottom) {
        sendVirtueRequest(playerSerial(), m_mobileSerial);
        return;
    }
    int32_t bookWidth = 0, bookHeight = 0;
    paperdollArtSize(kAbilityBookArt, bookWidth, bookHeight);
    if (areObjectPropertyListsOn() && isOwn() && x >= kAbilityBookX && x < kAbilityBookX + bookWidth
        && y >= kAbilityBookY && y < kAbilityBookY + bookHeight) {
        gumpOpenByKind(nullptr, gump_kind::kAbilityBook, nullptr, false, false);
        return;
    }
    Mobile* shown = mobile();
    const int32_t layer = itemSlotAt(x, y, true);
    Item* item = shown && layer >= 0 ? shown->layerItem(layer) : nullptr;
    if (item) {
        PlayerMobile* self = player();
        // A dead player may use only the item with the death robe graphic, and only items whose
        // serial carries kItemSerialBit are used.
        if (self && self->isDead() && item->graphic != kDeathRobeGraphic)
            showOverheadText(
                *self, "I am dead and cannot do that.", kPaperdollNoticeHue, kPaperdollNoticeFont, 0, false);
        else if (item->serial & kItemSerialBit)
            useObject(*item);
        return;
    }
    if (onProfileIcon(x, y)) {
        sendProfileRequest(m_mobileSerial);
        return;
    }
    if (isOwn() && onPartyIcon(x, y))
        service<PartyState>().openPartyWindow();
}

PaperdollGump* findPaperdoll(const Mobile& mobile)
{
    CGump* found = gumpFindForObject(const_cast<Mobile*>(&mobile), true, false, gumpListHead(), false);
    return found && found->is(GumpKind::Paperdoll) ? static_cast<PaperdollGump*>(found) : nullptr;
}

void makeRoomForPaperdoll() { gumpMakeRoomFor(WindowFamily::Paperdolls); }

PaperdollGump* openPaperdoll(uint32_t serial, std::string_view title, uint8_t flags)
{
    WorldObject* object = findObjectBySerial(serial);
    if (!object || !object->isMobile())
        return nullptr;
    auto& shown = static_cast<Mobile&>(*object);
    PaperdollGump* doll = nullptr;
    if (findPaperdoll(shown)) {
        // The open one is raised and restored where it stands.
        CGump* opened = gumpOpenByKind(object, gump_kind::kPaperdoll, nullptr, false, false);
        if (!opened || !opened->is(GumpKind::Paperdoll))
            return nullptr;
        doll = static_cast<PaperdollGump*>(opened);
    } else {
        int32_t placeWidth = 0, placeHeight = 0;
        paperdollArtSize(serial == playerSerial() ? kOwnPaperdollPlaceArt : kOtherPaperdollPlaceArt, placeWidth,
            placeHeight);
        makeRoomForPaperdoll();
        // A new window is placed at the top right, its right edge at the screen's: a screen 800
        // wide and a place art 262 wide give x = 538.
        doll = new PaperdollGump(gumpScreen().width - placeWidth, 0, shown, title, (flags & kPaperdollWarFlag) != 0);
        gumpLink(doll, nullptr);
        DesktopLoginFlags& login = desktopLoginFlags();
        // Only the first paperdoll opened after login is docked outside the game area.
        if (login.dockFirstPaperdoll) {
            login.dockFirstPaperdoll = false;
            doll->placeOutsideGameArea();
        }
    }
    doll->setTitle(title);
    // Bit 0 is the war-mode bit; only bit 1 lets items be taken off, and
    // each packet says anew whether they may be.
    doll->setStatusFlags((flags & kPaperdollLiftFlag) ? 1 : 0);
    return doll;
}

void handleOpenPaperdoll(const uint8_t* packet)
{
    // A packet that reads short is ignored.
    PacketReader reader(packet);
    const uint32_t serial = reader.u32();
    const std::string title = reader.fixedText(kPaperdollTitleField, kPaperdollTitleField);
    const uint8_t flags = reader.u8();
    if (!reader.ok())
        return;
    openPaperdoll(serial, title, flags);
}

// Packet 0x88 opens, or raises and refreshes, a paperdoll.
void registerPaperdollHandlers() { registerPacketHandler(0x88, handleOpenPaperdoll); }
