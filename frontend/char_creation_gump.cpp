/*
 * Runs the appearance step of character creation: a full-screen window with a name entry, hair and
 * facial-hair style selectors, gender and race buttons with chosen/open marks, six colour panels
 * and seven hue controls that all share one spot. Clicking a colour panel shows its hue control.
 * onControlChanged then copies hue-control values and style picks into the stored choices and
 * always redraws. redraw clears page 0 and paints the frames, a layered paperdoll preview and the
 * colour swatches, then refreshes the selector texts. Gender and race switches move the marks,
 * swap which panels and hue controls apply, and keep the hair row allowed. next checks the name
 * and fills the new-character record before the start-location step, while back returns to the
 * profession window and closes this one.
 */
#include "frontend/char_creation_gump.h"

#include "data/character_names.h"
#include "frontend/choice_panels.h"
#include "frontend/feature_flags.h"
#include "frontend/front_end_state.h"
#include "frontend/login_sequence.h"
#include "frontend/hair_tables.h"
#include "frontend/main_menu.h"
#include "frontend/profession_gump.h"
#include "frontend/start_location_gump.h"
#include "gfx/gump_art.h"
#include "gfx/hue_table.h"
#include "gfx/pixel_spans.h"
#include "gump/button.h"
#include "gump/entry_core.h"
#include "gump/gump_manager.h"
#include "gump/gump_painters.h"
#include "gump/hue_control.h"
#include "gump/input_control.h"
#include "gump/list_box.h"
#include "gump/style_list.h"
#include "net/new_character_record.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int32_t kCreationNameHue = 902;
constexpr int32_t kCreationLabelHue = 1153;
constexpr int32_t kHueControlArt = 3604;
constexpr int32_t kPanelFrameArt = 3500;
constexpr int32_t kCreationFrameArt = 3600;
// Kept as a constant because chooseHuman puts this tooltip back on the next arrow after chooseElf
// may have replaced it with a refusal.
constexpr int32_t kNextTooltip = 100045;
constexpr int32_t kPreviewX = 238;
constexpr int32_t kPreviewY = 98;
constexpr const char* kTooShortText = "Your character name is too short.";
constexpr const char* kUnacceptableText = "Unacceptable name.";

// kind and randomStart are handed unchanged to the HueControl constructor. The table below is
// indexed by HueSlot, so its rows must stay in the enum's order.
struct HueControlPlace {
    int32_t kind;
    bool randomStart;
    int32_t tooltip;
};
// In HueSlot order.
constexpr std::array<HueControlPlace, CharCreationGump::HueSlotCount> kHueControls = { {
    { 0, false, 100039 },
    { 6, false, 100039 },
    { 1, false, 100035 },
    { 7, false, 100035 },
    { 2, false, 100037 },
    { 3, true, 100040 },
    { 4, true, 100041 },
} };

// Pants and Skirt share y 230. Only one of them is visible at a time: the skirt panel starts
// hidden, and the gender choices swap the two.
struct PanelPlace {
    const char* text;
    int32_t y;
    int32_t tooltip;
};
// In PanelSlot order.
constexpr std::array<PanelPlace, CharCreationGump::PanelCount> kPanels = { {
    { "Skin Tone", 140, 100039 },
    { "Shirt Color", 185, 100040 },
    { "Pants Color", 230, 100041 },
    { "Skirt Color", 230, 100042 },
    { "Hair Color", 275, 100035 },
    { "Facial Hair Color", 320, 100037 },
} };

// The button is returned so the caller can keep it, as the gender and race marks are kept and
// later re-arted by setMarks.
Button* addArtButton(CGump& parent, int32_t x, int32_t y, int32_t up, int32_t down, int32_t hover,
    GumpCallback callback, int32_t tooltip)
{
    auto* button = new Button(x, y, ButtonBehaviour::ClickOnRelease, 0, callback, up, down, false);
    button->setHoverArt(hover);
    button->setTooltipId(tooltip);
    gumpLink(button, &parent);
    return button;
}

// A read-only text entry serves as a static label. It is redrawn before linking so its text is
// already painted.
InputControl* addCreationLabel(CGump& parent, int32_t x, int32_t y, const char* text, int32_t tooltip)
{
    auto* label = new InputControl(
        x, y, EntrySize { 160, 30, false }, int32_t(EntryMode::Text), 30, 9, kCreationLabelHue, false, false);
    label->options.readOnly = true;
    label->setNarrowText(text);
    label->setTooltipId(tooltip);
    label->redraw();
    gumpLink(label, &parent);
    return label;
}

// A combo entry that shows a style's name. redraw stores the style's item id as its value, and
// onControlChanged reads that value back.
TextEntry* addSelector(CGump& parent, int32_t x, int32_t y, int32_t font, int32_t tooltip)
{
    auto* selector
        = new TextEntry(x, y, EntrySize { 121, 24, false }, int32_t(EntryMode::ComboText), 10, font, kCreationNameHue, false, false);
    selector->iconArt = 253;
    selector->setTooltipId(tooltip);
    gumpLink(selector, &parent);
    return selector;
}

// A hue of 0 or below draws the art in its own colours with transparency, so the preview never
// tints with hue index 0.
void drawArt(GumpPage& face, int32_t art, int32_t x, int32_t y, int32_t hue)
{
    if (hue > 0) {
        setCurrentHue(hue);
        drawGumpArt(hueSpanByRed, art, face.target(), x, y);
    } else {
        drawGumpArt(copySpanTransparent, art, face.target(), x, y);
    }
}

// Paints a kSwatchWidth by kSwatchHeight block at kSwatchX, y in the hue's colour entry 16. Hues
// at or past the table size are skipped as well.
void fillSwatch(GumpPage& face, int32_t y, int32_t hue)
{
    // A hue below 0 (no hue) has no swatch: it would name no entry.
    if (hue < 0 || hue >= HueTable::kEntryCount)
        return;
    // In the form the page holds, as the hue grids draw their cells.
    const uint16_t colour = uint16_t(colourInGumpArtForm(hueTable().entry(hue).colours[16]) | 1);
    // Rows are clipped to 0..face.height and columns to face.width, so a small page cannot be
    // written past its end. For example, on a 200-row page a swatch at y 199 fills only row 199.
    for (int32_t row = std::max(y, 0); row < std::min(y + CharCreationGump::kSwatchHeight, face.height); ++row)
        for (int32_t x = CharCreationGump::kSwatchX;
             x < std::min(CharCreationGump::kSwatchX + CharCreationGump::kSwatchWidth, face.width); ++x)
            face.pixels[size_t(row) * size_t(face.width) + size_t(x)] = colour;
}

// Turns a member function into a GumpCallback by casting the parent. This is only valid for
// buttons linked to a CharCreationGump, as every button in the constructor is.
template <void (CharCreationGump::*Choice)()>
void choose(CGump* parent)
{
    (static_cast<CharCreationGump*>(parent)->*Choice)();
}

} // namespace

// The page is made before any control is linked. The marks start with male and human chosen, and
// the hue controls are built hidden so that showHueControl decides which one appears.
CharCreationGump::CharCreationGump()
    : FrontEndGump(0, 0, kFrontEndWidth, kFrontEndHeight)
{
    setTypeName("CharCreation gump");
    addKind(GumpKind::CharCreation);
    setTooltipId(-1);
    makePage();

    m_nameEntry = new InputControl(
        250, 63, EntrySize { 210, 30, false }, int32_t(EntryMode::Text), 16, 5, kCreationNameHue, true, false);
    m_nameEntry->options.nameCharsOnly = true;
    m_nameEntry->options.marginX = 7;
    m_nameEntry->options.marginY = 2;
    m_nameEntry->setTooltipId(100043);
    m_nameEntry->redraw();
    gumpLink(m_nameEntry, this);

    m_hairLabel = addCreationLabel(*this, 97, 140, "Hair Style", 100036);
    m_facialLabel = addCreationLabel(*this, 97, 185, "Facial Hair Style", 100037);
    m_hairSelector = addSelector(*this, 97, 154, 9, 100036);
    m_facialSelector = addSelector(*this, 97, 199, 1, 100037);

    // The art button and the mark beside it call the same choice, so clicking either one picks
    // that gender or race.
    addArtButton(*this, 445, 435, 1808, 1810, 1809, choose<&CharCreationGump::chooseMale>, 1072211);
    addArtButton(*this, 445, 455, 1805, 1807, 1806, choose<&CharCreationGump::chooseFemale>, 1072211);
    m_maleMark = addArtButton(
        *this, 425, 435, kChosenMark, kChosenMark, kChosenMark, choose<&CharCreationGump::chooseMale>, 1072211);
    m_femaleMark = addArtButton(
        *this, 425, 455, kOpenMark, kOpenMark, kOpenMark, choose<&CharCreationGump::chooseFemale>, 1072211);
    addArtButton(*this, 200, 435, 1794, 1796, 1795, choose<&CharCreationGump::chooseHuman>, 1072212);
    addArtButton(*this, 200, 455, 1797, 1799, 1798, choose<&CharCreationGump::chooseElf>, 1072213);
    m_humanMark = addArtButton(
        *this, 180, 435, kChosenMark, kChosenMark, kChosenMark, choose<&CharCreationGump::chooseHuman>, 1072212);
    m_elfMark = addArtButton(
        *this, 180, 455, kOpenMark, kOpenMark, kOpenMark, choose<&CharCreationGump::chooseElf>, 1072213);
    m_next = addArtButton(*this, 610, 435, 5540, 5542, 5541, choose<&CharCreationGump::next>, kNextTooltip);
    addArtButton(*this, 586, 435, 5537, 5539, 5538, choose<&CharCreationGump::back>, 100044);
    addMainMenuButtons(*this);

    // All panels sit at x 490. The skirt panel starts hidden because it overlaps the pants panel.
    for (size_t i = 0; i < kPanels.size(); ++i) {
        auto* panel = new CPanelChoiceGump(490, kPanels[i].y, 130, 40, this, nullptr, kPanelFrameArt, false);
        panel->addItem(1, kPanels[i].text, kCreationLabelHue);
        panel->setTooltipId(kPanels[i].tooltip);
        panel->setVisible(i != SkirtPanel);
        gumpLink(panel, this);
        m_panels[i] = panel;
    }
    // All seven controls cover the same rectangle over the panels, which is why only one may be
    // visible at once.
    for (size_t i = 0; i < kHueControls.size(); ++i) {
        auto* control = new HueControl(
            489, 138, 125, 280, kHueControls[i].kind, kHueControlArt, kHueControls[i].randomStart);
        control->setTooltipId(kHueControls[i].tooltip);
        control->setVisible(false);
        gumpLink(control, this);
        m_hueControls[i] = control;
    }
    // The starting hues are read back from the controls (human skin and hair, facial hair, shirt,
    // trousers), so the stored values match what each control shows.
    m_skinHue = m_hueControls[HumanSkin]->value();
    m_hairHue = m_hueControls[HumanHair]->value();
    m_facialHairHue = m_hueControls[FacialHair]->value();
    m_shirtHue = m_hueControls[Shirt]->value();
    m_trousersHue = m_hueControls[Trousers]->value();
    redraw();
}

// The handle is cleared only while it still names this window, so a newer appearance window's
// handle is left alone.
CharCreationGump::~CharCreationGump()
{
    if (frontEnd().appearanceWindow.get() == this)
        frontEnd().appearanceWindow = GumpHandle();
}

std::string CharCreationGump::name() const { return m_nameEntry->narrowText(); }

// Up, down and hover art are all set to the same mark, so a mark does not change look when pressed
// or hovered.
void CharCreationGump::setMarks(Button* chosen, Button* open)
{
    for (auto [button, art] : { std::pair { chosen, kChosenMark }, std::pair { open, kOpenMark } }) {
        button->setArtId(art);
        button->setDownArt(art);
        button->setHoverArt(art);
    }
}

// Showing the facial-hair parts does not show their hue control; that appears only once its panel
// is clicked. Hiding them also hides the control if it is open.
void CharCreationGump::setFacialHairVisible(bool visible)
{
    m_facialSelector->setVisible(visible);
    m_facialLabel->setVisible(visible);
    m_panels[FacialHairPanel]->setVisible(visible);
    if (!visible)
        m_hueControls[FacialHair]->setVisible(false);
}

void CharCreationGump::hideHueControls()
{
    for (HueControl* control : m_hueControls)
        control->setVisible(false);
}

// All controls are hidden first so the chosen one is the only overlay, then it is raised above the
// panels.
void CharCreationGump::showHueControl(HueSlot slot)
{
    hideHueControls();
    HueControl* control = m_hueControls[size_t(slot)];
    control->setVisible(true);
    control->redraw();
    control->bringToFront(false);
}

// Layers are drawn in order, each covering the ones before: hued body, an unhued layer, trousers
// or skirt, shirt, hair, and facial hair. Every gender other than kMale counts as female. The hair
// art comes from drawnHairRow rather than m_hairRow directly. Facial hair is drawn only for a
// human male, found by item id in its table, and rows whose art is 0 are skipped.
void CharCreationGump::drawPreview(GumpPage& face)
{
    const bool female = m_gender != kMale;
    // A negative skin hue becomes 0, which drawArt paints uncoloured.
    const int32_t skin = m_skinHue > 0 ? m_skinHue : 0;
    const int32_t body = m_race == kElfRace ? (female ? 1893 : 1894) : (female ? 1888 : 1889);
    drawArt(face, body, kPreviewX, kPreviewY, skin);
    drawArt(face, female ? 1891 : 1890, kPreviewX, kPreviewY, 0);
    drawArt(face, female ? 1892 : 1848, kPreviewX, kPreviewY, m_trousersHue);
    drawArt(face, female ? 1812 : 1849, kPreviewX, kPreviewY, m_shirtHue);
    if (m_hairItemId != 0) {
        const int32_t row = drawnHairRow(m_race, m_gender, m_hairRow);
        const HairStyle& style = hairTable(m_race)[size_t(row)];
        drawArt(face, female ? style.femaleArt : style.maleArt, kPreviewX, kPreviewY, m_hairHue >= 0 ? m_hairHue : 0);
    }
    if (m_facialHairItemId != 0 && m_race == kHumanRace && !female) {
        for (const FacialHairStyle& style : facialHairTable())
            if (style.itemId == m_facialHairItemId && style.art != 0)
                drawArt(face, style.art, kPreviewX, kPreviewY, m_facialHairHue >= 0 ? m_facialHairHue : 0);
    }
}

// The swatches land at y 154, 199, 244, 289 and 334 for skin, shirt, trousers, hair and facial
// hair, each 14 pixels below its panel's y. For example, 154 + 4 × 45 = 334 for facial hair, which
// only a human male gets.
void CharCreationGump::drawSwatches(GumpPage& face)
{
    fillSwatch(face, kSwatchTop, m_skinHue);
    fillSwatch(face, kSwatchTop + kSwatchPitch, m_shirtHue);
    fillSwatch(face, kSwatchTop + 2 * kSwatchPitch, m_trousersHue);
    fillSwatch(face, kSwatchTop + 3 * kSwatchPitch, m_hairHue);
    if (m_race == kHumanRace && m_gender == kMale)
        fillSwatch(face, kSwatchTop + 4 * kSwatchPitch, m_facialHairHue);
}

// The work is skipped until page 0 exists and is allocated. When the body art has no width, the
// frames, preview and swatches are left out, but the selector texts are still refreshed.
void CharCreationGump::redraw()
{
    GumpPage* face = page(0);
    if (!face || !face->isAllocated())
        return;
    std::fill(face->pixels.begin(), face->pixels.end(), uint16_t(0));
    const int32_t body = m_race == kElfRace ? (m_gender ? 1893 : 1894) : (m_gender ? 1888 : 1889);
    if (gumpArtSize(body).width > 0) {
        drawNinePatchRecord(82, 125, 151, 310, kCreationFrameArt, *face, true);
        drawNinePatchRecord(475, 125, 151, 310, kCreationFrameArt, *face, true);
        drawGumpArt(copySpanTransparent, 1800, face->target(), 238, 98);
        drawGumpArt(copySpanTransparent, 1801, face->target(), 280, 53);
        drawGumpArt(copySpanTransparent, 1802, face->target(), 240, 73);
        drawGumpArt(copySpanTransparent, 1803, face->target(), 247, 73);
        drawGumpArt(copySpanTransparent, 1804, face->target(), 463, 73);
        drawPreview(*face);
        drawSwatches(*face);
    }
    // The rows are clamped to their tables so an out-of-range row never indexes past the end. The
    // selector's value becomes the row's item id.
    const int32_t row = std::clamp(m_hairRow, 0, kHairRows - 1);
    m_hairSelector->setNarrowText(hairTable(m_race)[size_t(row)].name);
    m_hairSelector->setValue(hairTable(m_race)[size_t(row)].itemId);
    m_hairSelector->redraw();
    const int32_t facial = std::clamp(m_facialHairRow, 0, kFacialHairRows - 1);
    m_facialSelector->setNarrowText(facialHairTable()[size_t(facial)].name);
    m_facialSelector->setValue(facialHairTable()[size_t(facial)].itemId);
    m_facialSelector->redraw();
}

// The current gender is not checked, so this always runs again. If the hair row is not allowed for
// the new gender, keptHairRow picks another row, and the item id follows it.
void CharCreationGump::chooseMale()
{
    m_gender = kMale;
    setMarks(m_maleMark, m_femaleMark);
    if (m_race == kHumanRace)
        setFacialHairVisible(true);
    m_panels[PantsPanel]->setVisible(true);
    m_panels[SkirtPanel]->setVisible(false);
    if (!isHairAllowed(m_race, m_gender, m_hairRow)) {
        m_hairRow = keptHairRow(m_race, m_gender, m_hairRow);
        m_hairItemId = hairTable(m_race)[size_t(m_hairRow)].itemId;
    }
    redraw();
}

// Facial hair is hidden whatever the race. The skirt panel replaces pants, and both open the
// Trousers hue control. The facial-hair item id stays as it is, but drawPreview ignores it for
// females.
void CharCreationGump::chooseFemale()
{
    m_gender = kFemale;
    setMarks(m_femaleMark, m_maleMark);
    setFacialHairVisible(false);
    m_panels[PantsPanel]->setVisible(false);
    m_panels[SkirtPanel]->setVisible(true);
    if (!isHairAllowed(m_race, m_gender, m_hairRow)) {
        m_hairRow = keptHairRow(m_race, m_gender, m_hairRow);
        m_hairItemId = hairTable(m_race)[size_t(m_hairRow)].itemId;
    }
    redraw();
}

// Nothing happens unless the race is currently elf, so a repeated click changes nothing. Skin and
// hair hues switch over to the human controls, the hair row is always re-kept, and the next arrow
// is enabled again.
void CharCreationGump::chooseHuman()
{
    if (m_race != kElfRace)
        return;
    m_race = kHumanRace;
    setMarks(m_humanMark, m_elfMark);
    if (m_gender == kMale)
        setFacialHairVisible(true);
    m_hueControls[ElfSkin]->setVisible(false);
    m_hueControls[ElfHair]->setVisible(false);
    m_skinHue = m_hueControls[HumanSkin]->value();
    m_hairHue = m_hueControls[HumanHair]->value();
    m_hairRow = keptHairRow(m_race, m_gender, m_hairRow);
    m_hairItemId = hairTable(m_race)[size_t(m_hairRow)].itemId;
    m_next->setDisabled(false);
    m_next->setTooltipId(kNextTooltip);
    redraw();
}

// This runs only when switching from human. A non-zero refusal from elfRefusalTooltip disables the
// next arrow and shows that refusal as its tooltip, which also blocks onEnter.
void CharCreationGump::chooseElf()
{
    if (m_race != kHumanRace)
        return;
    m_race = kElfRace;
    setMarks(m_elfMark, m_humanMark);
    setFacialHairVisible(false);
    m_hueControls[HumanSkin]->setVisible(false);
    m_hueControls[HumanHair]->setVisible(false);
    m_skinHue = m_hueControls[ElfSkin]->value();
    m_hairHue = m_hueControls[ElfHair]->value();
    m_hairRow = keptHairRow(m_race, m_gender, m_hairRow);
    m_hairItemId = hairTable(m_race)[size_t(m_hairRow)].itemId;
    if (const int32_t refusal = elfRefusalTooltip()) {
        m_next->setDisabled(true);
        m_next->setTooltipId(refusal);
    }
    redraw();
}

// One dispatcher serves both kinds of control. Panels open their hue control, while hue controls
// and selectors write the stored choice. The facial-hair panel is ignored unless the character is
// a human male. takeStyleChoice writes the row and item id through references, and hair is limited
// to the rows allowed for the race and gender.
void CharCreationGump::onControlChanged(CGump* control)
{
    if (control == m_panels[HairPanel])
        showHueControl(m_race == kElfRace ? ElfHair : HumanHair);
    else if (control == m_panels[SkinPanel])
        showHueControl(m_race == kElfRace ? ElfSkin : HumanSkin);
    else if (control == m_panels[FacialHairPanel]) {
        if (m_race == kHumanRace && m_gender == kMale)
            showHueControl(FacialHair);
    } else if (control == m_panels[ShirtPanel])
        showHueControl(Shirt);
    else if (control == m_panels[PantsPanel] || control == m_panels[SkirtPanel])
        showHueControl(Trousers);
    else if (control == m_hueControls[HumanHair] || control == m_hueControls[ElfHair])
        m_hairHue = static_cast<HueControl*>(control)->value();
    else if (control == m_hueControls[HumanSkin] || control == m_hueControls[ElfSkin])
        m_skinHue = static_cast<HueControl*>(control)->value();
    else if (control == m_hueControls[FacialHair])
        m_facialHairHue = m_hueControls[FacialHair]->value();
    else if (control == m_hueControls[Shirt])
        m_shirtHue = m_hueControls[Shirt]->value();
    else if (control == m_hueControls[Trousers])
        m_trousersHue = m_hueControls[Trousers]->value();
    else if (control == m_hairSelector)
        takeStyleChoice(hairTable(m_race), allowedHairRows(m_race, m_gender), m_hairSelector->value(), m_hairRow,
            m_hairItemId);
    else if (control == m_facialSelector)
        takeStyleChoice(facialHairTable(), everyStyleRow(kFacialHairRows), m_facialSelector->value(),
            m_facialHairRow, m_facialHairItemId);
    // The window redraws after every change, including one that matched no branch.
    redraw();
}

// The facial-hair list opens only for a human male, and the hair list offers only the rows allowed
// for the current race and gender.
void CharCreationGump::openStyleList(CGump* control)
{
    if (control == m_hairSelector)
        ::openStyleList(
            *m_hairSelector, 0, 3000, 130, kCreationNameHue, hairTable(m_race), allowedHairRows(m_race, m_gender));
    else if (control == m_facialSelector && m_race == kHumanRace && m_gender == kMale)
        ::openStyleList(*m_facialSelector, 3, 3000, 170, kCreationNameHue, facialHairTable(),
            everyStyleRow(kFacialHairRows));
}

// Enter honours a disabled next arrow, so it cannot get past an elf refusal.
void CharCreationGump::onEnter()
{
    if (!m_next->isDisabled())
        next();
}

void CharCreationGump::next()
{
    std::string typed = name();
    if (typed.size() < 2) {
        setVisible(false);
        showMessage(std::string(kTooShortText), this, false);
        return;
    }
    // Only the name rules decide: the player's own word list filters what
    // others say, not the names the player may give.
    if (validateCharacterName(typed) != 0) {
        setVisible(false);
        showMessage(std::string(kUnacceptableText), this, false);
        return;
    }
    setVisible(false);
    NewCharacterRecord& record = newCharacterRecord();
    std::fill(std::begin(record.name), std::end(record.name), '\0');
    std::copy_n(typed.begin(), std::min(typed.size(), sizeof record.name), record.name);
    startLocationStep(*this);
}

// A handle to this window is taken before the profession window is touched, because that work may
// already close this one. In advanced mode the remembered profession window is only shown again;
// otherwise it is closed and a fresh one is opened.
void CharCreationGump::back()
{
    FrontEndRecords& records = frontEnd();
    GumpHandle self(this);
    if (auto* profession = rememberedWindow<ProfessionGump>(records.professionWindow)) {
        if (records.advancedMode) {
            profession->setVisible(true);
        } else {
            closeGump(profession);
            openProfessionWindow();
        }
    } else {
        openProfessionWindow();
    }
    if (!self)
        return;
    setVisible(false);
    closeGump(this);
}

// A remembered window is reused, shown and raised, so its choices survive going back and forth. A
// new one is linked with no parent and remembered, and its destructor clears that handle.
CharCreationGump* openAppearanceWindow()
{
    FrontEndRecords& records = frontEnd();
    if (auto* window = rememberedWindow<CharCreationGump>(records.appearanceWindow)) {
        window->setVisible(true);
        window->bringToFront(false);
        return window;
    }
    auto* window = new CharCreationGump();
    gumpLink(window, nullptr);
    records.appearanceWindow = GumpHandle(window);
    return window;
}
