/*
 * Shows a race change dialog: a paper-doll preview of body, hair and facial hair in their hues,
 * style fields that open lists, colour panels that open hue pickers, race and gender indicators,
 * and an OK button. Only one window is tracked at a time, through currentRaceChange.
 * openRaceChange reuses it for the same gender and race, or closes it and builds a new one. When a
 * control changes, onControlChanged copies its hue or maps its list position to a style row and
 * graphic, then redraw repaints the preview, swatches and fields. accept sends the choices with
 * each hue plus one; a right click sends a refusal. Both then close the window.
 */
#include "windows/race_change_gump.h"

#include "gfx/colour_tables.h"
#include "gfx/gump_art.h"
#include "gfx/hue_table.h"
#include "gfx/pixel_spans.h"
#include "gump/button.h"
#include "gump/gump_canvas.h"
#include "gump/gump_manager.h"
#include "gump/gump_painters.h"
#include "gump/gump_services.h"
#include "gump/hue_control.h"
#include "gump/input_control.h"
#include "gump/list_box.h"
#include "gump/style_list.h"
#include "text/ascii_font.h"
#include "windows/dialog_window.h"
#include "windows/window_packets.h"

#include <algorithm>

namespace {

constexpr int32_t kRaceFrameArt = 3600;
constexpr int32_t kPickerArt = 3604;
constexpr int32_t kListArt = 3000;
constexpr int32_t kRaceLabelHue = 1153;
constexpr int32_t kRaceNameHue = 902;
constexpr int32_t kRaceLabelFont = 9;
constexpr int32_t kRacePreviewX = 183;
constexpr int32_t kRacePreviewY = 18;
constexpr int32_t kPanelX = 435;
constexpr int32_t kPanelWidth = 130;
constexpr int32_t kPanelHeight = 40;
constexpr int32_t kSwatchWidth = 121;
constexpr int32_t kSwatchHeight = 24;
constexpr int32_t kSwatchOffset = 14;
// A panel's label stands in its top rows, above its swatch: a panel is its
// label and its swatch, with no frame of its own to cross either.
constexpr int32_t kPanelLabelTop = 2;
constexpr int32_t kHumanMaleBody = 1889;
constexpr int32_t kHumanFemaleBody = 1888;
constexpr int32_t kElfMaleBody = 1894;
constexpr int32_t kElfFemaleBody = 1893;

// Pairs each hue picker's kind, passed to HueControl, with its tooltip.
struct PickerPlace {
    int32_t kind;
    int32_t tooltip;
};
// In Picker order.
constexpr std::array<PickerPlace, RaceChangeGump::PickerCount> kPickers { {
    { 0, 100039 },
    { 6, 100039 },
    { 1, 100035 },
    { 7, 100035 },
    { 2, 100037 },
} };

// A panel's top y is used three ways: as the hotspot's top, plus 2 for the label, and plus 14 for
// the swatch.
struct RacePanelPlace {
    const char* label;
    int32_t y;
    int32_t tooltip;
};
// In Panel order.
constexpr std::array<RacePanelPlace, RaceChangeGump::PanelCount> kRacePanels { {
    { "Skin Tone", 60, 100039 },
    { "Hair Color", 105, 100035 },
    { "Facial Hair Color", 150, 100037 },
} };

// A single function-local handle holds the current window. The constructor sets it and
// findRaceChangeGump reads it.
GumpHandle& currentRaceChange()
{
    static GumpHandle gump;
    return gump;
}

// Every layer is drawn at the same preview origin (183, 18), so body, hair and beard overlap in
// drawing order. A hue of 0 or below draws the art unhued.
void drawHued(GumpPage& face, int32_t art, int32_t hue)
{
    if (hue > 0) {
        setCurrentHue(hue);
        drawGumpArt(hueSpanByRed, art, face.target(), kRacePreviewX, kRacePreviewY);
    } else {
        drawGumpArt(copySpanTransparent, art, face.target(), kRacePreviewX, kRacePreviewY);
    }
}

void fillRaceSwatch(GumpPage& face, int32_t x, int32_t y, int32_t hue)
{
    // A hue outside the table draws no swatch, which leaves the cleared page showing.
    if (hue < 0 || hue >= HueTable::kEntryCount)
        return;
    // The hue's colour is 5-5-5; a 5-6-5 page takes it in its own form, as
    // it takes the art around it.
    const uint16_t ramp = hueTable().entry(hue).colours[16];
    // The low bit keeps the colour nonzero, because containsPoint treats a 0 pixel as empty. A
    // black swatch would otherwise let clicks fall through.
    const uint16_t colour = uint16_t(colourInGumpArtForm(ramp) | 1);
    // The 121 × 24 swatch is clipped to the page on all sides.
    for (int32_t row = std::max(y, 0); row < std::min(y + kSwatchHeight, face.height); ++row)
        for (int32_t column = std::max(x, 0); column < std::min(x + kSwatchWidth, face.width); ++column)
            face.pixels[size_t(row) * size_t(face.width) + size_t(column)] = colour;
}

InputControl* addRaceLabel(CGump& parent, int32_t x, int32_t y, const char* text, int32_t tooltip)
{
    // A read-only input control acts as a static label with a tooltip.
    auto* label = new InputControl(x, y, EntrySize { 160, 30, false }, int32_t(EntryMode::Text), 30, kRaceLabelFont,
        kRaceLabelHue, false, false);
    label->options.readOnly = true;
    label->setNarrowText(text);
    label->setTooltipId(tooltip);
    label->redraw();
    gumpLink(label, &parent);
    return label;
}

TextEntry* addField(CGump& parent, int32_t x, int32_t y)
{
    // A combo field whose text and value redraw sets. Activating it opens the style list.
    auto* field = new TextEntry(
        x, y, EntrySize { 121, 24, false }, int32_t(EntryMode::ComboText), 30, 1, kRaceNameHue, false, false);
    field->iconArt = 253;
    gumpLink(field, &parent);
    return field;
}

Button* addIndicator(CGump& parent, int32_t x, int32_t y, int32_t up, int32_t down, int32_t hover, int32_t tooltip)
{
    // Indicators are disabled buttons: they only show the race or gender and its tooltip.
    auto* button = new Button(x, y, ButtonBehaviour::ClickOnRelease, 0, nullptr, up, down, false);
    button->setHoverArt(hover);
    button->setDisabled(true);
    button->setTooltipId(tooltip);
    gumpLink(button, &parent);
    return button;
}

template <RaceChangeGump::Panel Which>
void onPanel(CGump* parent)
{
    // The cast assumes the parent is a RaceChangeGump, which holds because only this class links
    // these hotspots.
    static_cast<RaceChangeGump*>(parent)->openPanel(Which);
}

} // namespace

RaceChangeGump::RaceChangeGump(bool female, bool elf)
    : CGump(0, 0, nullptr, 1, kWidth, kHeight)
    , m_female(female)
    , m_elf(elf)
    , m_hairRow(elf ? 2 : 1)
{
    setTypeName("RaceChange gump");
    addKind(GumpKind::RaceChange);
    const GumpScreen& screen = gumpScreen();
    // Centred in the game area, not the whole screen.
    setLocation((screen.gameWidth - kWidth) / 2, (screen.gameHeight - kHeight) / 2);
    m_hairGraphic = raceChangeHairTable(elf)[size_t(m_hairRow)].itemId;
    // Registered as the current window before any child exists, so findRaceChangeGump sees it
    // right away.
    currentRaceChange() = GumpHandle(this);

    addRaceLabel(*this, 42, 60, "Hair Style", 100036);
    m_hairField = addField(*this, 42, 74);
    addRaceLabel(*this, 42, 105, "Facial Hair Style", 100037);
    m_facialField = addField(*this, 42, 119);
    static constexpr std::array<GumpCallback, PanelCount> kPanelCallbacks { &onPanel<SkinPanel>,
        &onPanel<HairPanel>, &onPanel<FacialHairPanel> };
    for (int32_t which = 0; which < PanelCount; ++which) {
        // Without facial hair there is no facial panel hotspot. redraw and openPanel skip it too.
        if (which == FacialHairPanel && !hasFacialHair())
            continue;
        const RacePanelPlace& place = kRacePanels[size_t(which)];
        Button* spot = Button::hotSpot(kPanelX, place.y, kPanelX + kPanelWidth - 1, place.y + kPanelHeight - 1,
            ButtonBehaviour::ClickOnRelease, 0, kPanelCallbacks[size_t(which)], false);
        spot->setTooltipId(place.tooltip);
        gumpLink(spot, this);
        m_panels[size_t(which)] = GumpHandle(spot);
    }
    if (m_female)
        addIndicator(*this, 425, 360, 1805, 1807, 1806, 1072211);
    else
        addIndicator(*this, 425, 360, 1808, 1810, 1809, 1072211);
    if (m_elf)
        addIndicator(*this, 95, 360, 1797, 1799, 1798, 1072213);
    else
        addIndicator(*this, 95, 360, 1794, 1796, 1795, 1072212);
    auto* ok = new Button(550, 360, ButtonBehaviour::ClickOnRelease, 0, onParent<&RaceChangeGump::accept>, 5540,
        5542, false);
    ok->setHoverArt(5541);
    ok->setTooltipId(100045);
    gumpLink(ok, this);

    // The pickers lie over the panels, so they are linked last (on top).
    for (int32_t which = 0; which < PickerCount; ++which) {
        auto* control = new HueControl(434, 58, 125, 280, kPickers[size_t(which)].kind, kPickerArt, false);
        control->setTooltipId(kPickers[size_t(which)].tooltip);
        control->setVisible(false);
        gumpLink(control, this);
        m_pickers[size_t(which)] = GumpHandle(control);
    }
    // The starting hues are the pickers' own values, so preview and swatches match the pickers
    // from the first draw.
    m_skinHue = picker(m_elf ? ElfSkin : HumanSkin)->value();
    m_hairHue = picker(m_elf ? ElfHair : HumanHair)->value();
    m_facialHairHue = picker(FacialHair)->value();
    // If allocation fails, redraw returns early and the window shows only its children.
    page(0)->allocate(kWidth, kHeight);
    redraw();
}

RaceChangeGump::~RaceChangeGump() { deleteChildren(); }

HueControl* RaceChangeGump::picker(Picker which) const
{
    return static_cast<HueControl*>(m_pickers[size_t(which)].get());
}

void RaceChangeGump::redraw()
{
    GumpPage& face = *page(0);
    if (!face.isAllocated())
        return;
    std::fill(face.pixels.begin(), face.pixels.end(), uint16_t(0));
    // Frame first, then the two side boxes, then the preview background. Later draws cover earlier
    // ones.
    drawNinePatchRecord(0, 0, kWidth, kHeight, kRaceFrameArt, face, true);
    drawNinePatchRecord(27, 45, 151, 310, kRaceFrameArt, face, true);
    drawNinePatchRecord(420, 45, 151, 310, kRaceFrameArt, face, true);
    drawGumpArt(copySpanTransparent, 1800, face.target(), kRacePreviewX, kRacePreviewY);
    drawGumpArt(copySpanTransparent, 1897, face.target(), 213, kRacePreviewY);

    const int32_t body = m_elf ? (m_female ? kElfFemaleBody : kElfMaleBody)
                               : (m_female ? kHumanFemaleBody : kHumanMaleBody);
    drawHued(face, body, m_skinHue);
    const RaceHairStyle& hair = raceChangeHairTable(m_elf)[size_t(m_hairRow)];
    const int32_t hairArt = m_female ? hair.femaleArt : hair.maleArt;
    // A style row with art 0 draws no hair, as for a bald choice.
    if (hairArt != 0)
        drawHued(face, hairArt, m_hairHue);
    const RaceFacialHairStyle& beard = raceChangeFacialHairTable()[size_t(m_facialHairRow)];
    // A beard is drawn only when the window allows facial hair and the row has art.
    if (hasFacialHair() && beard.art != 0)
        drawHued(face, beard.art, m_facialHairHue);

    for (int32_t which = 0; which < PanelCount; ++which) {
        if (which == FacialHairPanel && !hasFacialHair())
            continue;
        const RacePanelPlace& place = kRacePanels[size_t(which)];
        drawAsciiLine(face, kRaceLabelFont, kRaceLabelHue, kPanelX + 6, place.y + kPanelLabelTop, place.label);
    }
    fillRaceSwatch(face, kPanelX, kRacePanels[SkinPanel].y + kSwatchOffset, m_skinHue);
    fillRaceSwatch(face, kPanelX, kRacePanels[HairPanel].y + kSwatchOffset, m_hairHue);
    if (hasFacialHair())
        fillRaceSwatch(face, kPanelX, kRacePanels[FacialHairPanel].y + kSwatchOffset, m_facialHairHue);

    // Each field holds the list's value of the row it shows: the row's
    // position among the styles its list offers.
    m_hairField->setNarrowText(hair.name);
    // Example: if the gender's list offers rows 1, 3 and 4 and m_hairRow is 3, the field's value
    // is 3's position in that list, not 3 itself.
    m_hairField->setValue(styleListPosition(raceChangeHairRows(m_elf, m_female), m_hairRow));
    m_hairField->redraw();
    m_facialField->setNarrowText(beard.name);
    m_facialField->setValue(styleListPosition(everyStyleRow(kRaceFacialHairRows), m_facialHairRow));
    m_facialField->redraw();
}

void RaceChangeGump::openPanel(Panel which)
{
    // All five pickers are hidden first, so at most one shows over the panels.
    for (const GumpHandle& handle : m_pickers) {
        if (CGump* control = handle.get())
            control->setVisible(false);
    }
    HueControl* shown = nullptr;
    if (which == SkinPanel)
        shown = picker(m_elf ? ElfSkin : HumanSkin);
    else if (which == HairPanel)
        shown = picker(m_elf ? ElfHair : HumanHair);
    else if (hasFacialHair())
        shown = picker(FacialHair);
    if (shown) {
        shown->setVisible(true);
        // The shown picker is raised above its siblings so it takes clicks ahead of the hotspots
        // beneath it.
        shown->bringToFront(true);
    }
}

void RaceChangeGump::onControlChanged(CGump* control)
{
    // The match is by control identity. Both races' pickers write the same hue member, but only
    // the shown race's picker can change.
    if (control == picker(HumanSkin) || control == picker(ElfSkin)) {
        m_skinHue = static_cast<HueControl*>(control)->value();
    } else if (control == picker(HumanHair) || control == picker(ElfHair)) {
        m_hairHue = static_cast<HueControl*>(control)->value();
    } else if (control == picker(FacialHair)) {
        m_facialHairHue = picker(FacialHair)->value();
    } else if (control == m_hairField) {
        // The list counts only the styles the gender may wear.
        takeStyleChoice(raceChangeHairTable(m_elf), raceChangeHairRows(m_elf, m_female), m_hairField->value(),
            m_hairRow, m_hairGraphic);
    } else if (control == m_facialField) {
        // takeStyleChoice turns the list position back into a table row and its item graphic.
        takeStyleChoice(raceChangeFacialHairTable(), everyStyleRow(kRaceFacialHairRows), m_facialField->value(),
            m_facialHairRow, m_facialHairGraphic);
    }
    // Every notification redraws, even from an unmatched control.
    redraw();
}

void RaceChangeGump::onControlActivated(CGump* control)
{
    // Facial hair fields open a list only when facial hair is allowed.
    if (control == m_hairField)
        openStyleList(
            *m_hairField, 0, kListArt, 130, kRaceNameHue, raceChangeHairTable(m_elf), raceChangeHairRows(m_elf, m_female));
    else if (control == m_facialField && hasFacialHair())
        openStyleList(*m_facialField, 3, kListArt, 170, kRaceNameHue, raceChangeFacialHairTable(),
            everyStyleRow(kRaceFacialHairRows));
}

void RaceChangeGump::accept()
{
    // Each hue is sent plus one. The facial hair graphic is sent as 0 when the window allows none.
    sendRaceChangeReply(uint16_t(m_skinHue + 1), m_hairGraphic, uint16_t(m_hairHue + 1),
        hasFacialHair() ? m_facialHairGraphic : 0, uint16_t(m_facialHairHue + 1));
    closeGump(this);
}

void RaceChangeGump::draw(GumpCanvas& canvas)
{
    if (!isVisible())
        return;
    // The page is drawn before the children, so controls sit on top of the frame.
    drawPage(canvas);
    drawChildren(canvas);
}

bool RaceChangeGump::containsPoint(int32_t x, int32_t y)
{
    GumpPage* face = page(0);
    if (!face || !face->isAllocated() || x < 0 || y < 0 || x >= face->width || y >= face->height)
        return false;
    // Only painted pixels of the page are hits. Transparent gaps let clicks pass.
    return face->pixel(x, y) != 0;
}

void RaceChangeGump::onLeftDown(int32_t x, int32_t y)
{
    GumpHandle self(this);
    // Bringing the window to the front may destroy it, so the handle is checked before the drag
    // anchor is set.
    bringToFront(false);
    if (!self)
        return;
    setDragAnchor(x, y);
    m_pressed = true;
}

void RaceChangeGump::onLeftUp(int32_t, int32_t)
{
    m_pressed = false;
    service<GumpPointer>().clearPointerCaptureIf(this);
}

void RaceChangeGump::onDrag(int32_t x, int32_t y)
{
    if (m_pressed)
        moveBy(x - dragAnchorX(), y - dragAnchorY(), true, nullptr, true);
}

void RaceChangeGump::onRightUp(int32_t, int32_t)
{
    // A right click tells the server the change was declined before the window closes.
    sendRaceChangeRefusal();
    service<GumpPointer>().clearPointerCaptureIf(this);
    closeGump(this);
}

RaceChangeGump* findRaceChangeGump() { return static_cast<RaceChangeGump*>(currentRaceChange().get()); }

RaceChangeGump* openRaceChange(bool open, uint8_t gender, uint8_t race)
{
    // The same request again finds the window it would build: the one open,
    // with what the player chose so far, stays (a server repeating the
    // request costs no rebuild each time).
    RaceChangeGump* shown = findRaceChangeGump();
    // The same request again (gender 1 female, race 1 elf) keeps the open window and the player's
    // choices so far.
    if (open && shown && shown->isFemale() == (gender == 1) && shown->isElf() == (race == 1)) {
        shown->bringToFront(false);
        // Read through the handle again, so it is null if raising the window closed it.
        return findRaceChangeGump();
    }
    // Any other request, open or not, first closes the current window.
    closeGump(shown);
    if (!open)
        return nullptr;
    auto* gump = new RaceChangeGump(gender == 1, race == 1);
    gumpLink(gump, nullptr);
    return gump;
}
