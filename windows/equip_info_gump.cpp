/*
 * Builds and paints the equipment information popup over an item. show finds the item, closes the
 * item's older popup, and composes both lines: the name through the localized table, the rest
 * through equipInfoSecondLine. It then sizes the text in the overhead-text font and lets BarkGump
 * finish the text area before the timer is set. redrawText paints the two lines centred on the
 * popup's page, the name in a colour of the hue and the second line in white, and then outlines
 * them. heldItemPoint places a popup for an item inside a container window at that item's own
 * point.
 */
#include "windows/equip_info_gump.h"

#include "core/wide_text.h"
#include "data/settings_registry.h"
#include "gfx/hue_table.h"
#include "gump/gump_factory.h"
#include "gump/gump_manager.h"
#include "platform/clock.h"
#include "text/cliloc_table.h"
#include "text/text_surface.h"
#include "text/unicode_font.h"
#include "world/item.h"
#include "world/object_manager.h"

#include <algorithm>

namespace {

// An attribute with this number shows its text alone, with no ": " and no number.
constexpr uint16_t kNoNumber = 0xFFFF;
// The overhead-text time setting counts in units of 40 ms, so a setting of 5 gives 200 ms to
// setTimes.
constexpr int32_t kMsPerModifierUnit = 40;
constexpr size_t kMaxAttributes = 10;

std::u16string localized(uint32_t id)
{
    WString text;
    getClilocString(text, int32_t(id), 1);
    return std::u16string(text.c_str());
}

int32_t popupFont() { return settings().getFontSetting(u"BarkFontNumber"); }

// An empty line measures 0 without asking the font.
int32_t lineWidth(const std::u16string& line) { return line.empty() ? 0 : measureUnicodeString(line.c_str()); }

} // namespace

std::u16string equipInfoSecondLine(const EquipInfo& info)
{
    std::u16string line;
    if (info.hasCrafter) {
        line += localized(EquipInfoGump::kCrafterText);
        line += u' ';
        line += bytesToWideString(info.crafter);
        line += u' ';
    }
    // An unidentified item shows only the bracketed fixed text, whatever attributes came with it.
    if (!info.identified) {
        line += u'[';
        line += localized(EquipInfoGump::kUnidentifiedText);
        line += u']';
    } else if (!info.attributes.empty()) {
        line += u'[';
        // Attributes past the tenth are dropped. For example, (A, 5) and (B, 0xFFFF) give "[A:
        // 5/B]".
        const size_t count = std::min(info.attributes.size(), kMaxAttributes);
        for (size_t i = 0; i < count; ++i) {
            if (i > 0)
                line += u'/';
            line += localized(info.attributes[i].first);
            if (info.attributes[i].second != kNoNumber) {
                line += u": ";
                line += bytesToWideString(std::to_string(info.attributes[i].second));
            }
        }
        line += u']';
    }
    return line;
}

EquipInfoGump::EquipInfoGump(Item& item, CGump* window)
    : BarkGump(&item, kHue, uint16_t(popupFont()), window, 0)
{
    addKind(GumpKind::EquipInfo);
}

void EquipInfoGump::heldItemPoint(const CGump& window, int32_t& x, int32_t& y) const
{
    const StaticObject* held = owner();
    // Only a dynamic owner is treated as an Item; any other owner, or none, ends up with the base
    // class's point.
    const Item* item = held && held->isDynamic() ? static_cast<const Item*>(held) : nullptr;
    const Item* container = item ? item->container() : nullptr;
    // A worn item has no place of its own in its paperdoll.
    if (!container || container->isMobile()) {
        BarkGump::heldItemPoint(window, x, y);
        return;
    }
    // An item's x and y are its place inside the container window.
    x = item->x;
    y = item->y;
}

EquipInfoGump* EquipInfoGump::show(const EquipInfo& info)
{
    Item* item = findItemBySerial(info.serial);
    if (!item)
        return nullptr;
    // A newer popup of the item takes the place of the older one.
    for (BarkGump* text = newestText(item); text; text = text->olderText()) {
        if (text->is(GumpKind::EquipInfo)) {
            // Walking from the newest text to older ones, only the first popup found is closed.
            closeGump(text);
            break;
        }
    }
    // Everything is composed before the popup exists, so that a popup that
    // cannot be shown (its container's window is closed) is discarded whole.
    auto* popup = new EquipInfoGump(*item, gumpFindPaperdollOrContainer(item));
    popup->m_firstLine = localized(info.nameText);
    popup->m_secondLine = equipInfoSecondLine(info);
    const int32_t previousFont = getUnicodeFont();
    selectUnicodeFont(popupFont());
    // The popup is as wide as its wider line plus 4 pixels, for example 104 for lines of 100 and
    // 80. The font is measured in the popup font and then restored, so other text keeps its font.
    const int32_t width = std::max(lineWidth(popup->m_firstLine), lineWidth(popup->m_secondLine)) + 4;
    selectUnicodeFont(previousFont);
    // The text area is two lines high (36 pixels); when finishText fails, the popup is deleted
    // before anyone sees it.
    if (!popup->finishText(0, width, 2 * kLineHeight)) {
        delete popup;
        return nullptr;
    }
    const int32_t modifier = settings().getIntSetting(u"BarkTimeModifier");
    popup->setTimes(platform::clock().tickMs(), modifier * kMsPerModifierUnit);
    return popup;
}

void EquipInfoGump::redrawText(uint16_t hue)
{
    GumpPage* face = page(0);
    if (!face || !face->isAllocated())
        return;
    std::fill(face->pixels.begin(), face->pixels.end(), uint16_t(0));
    const int32_t previousFont = getUnicodeFont();
    selectUnicodeFont(popupFont());
    TextSurface surface = face->surface();
    const TextClip whole = wholeSurface(surface);
    // The hue's colours are 5-5-5; a 5-6-5 page takes the name's in its own
    // form, and white as 0xFFFF.
    const uint16_t nameColour = colourInPixelFormat(hueTable().entry(hue - 1).colours[kNameColourIndex]);
    const uint16_t white = isTextPixelFormat565() ? 0xFFFF : 0x7FFF;
    drawUnicodeTextLine(
        surface, m_firstLine.c_str(), (face->width - lineWidth(m_firstLine)) / 2, 0, nameColour, whole);
    drawUnicodeTextLine(
        surface, m_secondLine.c_str(), (face->width - lineWidth(m_secondLine)) / 2, kLineHeight, white, whole);
    // The outline is drawn after both lines, so it surrounds every glyph of each.
    outlineText(face->pixels.data(), face->width, face->height, UnicodeBarkGump::kOutlineColour);
    selectUnicodeFont(previousFont);
}
