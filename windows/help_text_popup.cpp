/*
 * Keeps at most one help-text popup alive and decides where it opens. g_currentPopup is set by
 * each constructor and cleared by the destructor only while it still points at that popup. It is
 * read back through isValidGump, so a popup the gump manager has closed reads as null.
 * showHelpText runs the once-per-run language test, then keeps, moves or replaces the current
 * popup according to the shared settings. The drag handlers move the popup and record its place
 * for sticky opening, and the settings overrides write straight into the same settings object.
 */
#include "windows/help_text_popup.h"

#include "data/config_key_rules.h"
#include "gump/desktop_file.h"
#include "gump/gump_manager.h"
#include "gump/gump_services.h"
#include "gump/popup_list.h"
#include "gump/text_list.h"
#include "platform/ascii_text.h"
#include "text/localization.h"

#include <algorithm>

namespace {

HelpTextPopup* g_currentPopup = nullptr;
bool g_languageChecked = false;

} // namespace

HelpPopupSettings& helpPopupSettings()
{
    static HelpPopupSettings values;
    return values;
}

HelpTextPopup::HelpTextPopup(int32_t x, int32_t y, int32_t width, int32_t height, std::u16string_view text)
{
    setTypeName("help text popup");
    setLocation(x, y);
    makePanes();
    // The line is added before resizePage and layout, so both run with the text already in the
    // list.
    m_scrollBar = GumpHandle(new ScrollBar(this));
    auto* lines = new TextList(this, true, false, 1, 0, 0);
    m_list = GumpHandle(lines);
    // The popup's own list measures and draws in the popup's font.
    lines->setPopupHelpFont(true);
    lines->addLine(text, helpPopupSettings().textColour, 0, -1, -1);
    m_text.assign(text);
    resizePage(width, height);
    layout();
    gumpLink(this, nullptr);
    // The sticky place is applied after linking and overrides the (x, y) passed in.
    if (helpPopupSettings().sticky) {
        int32_t rememberedX = 0;
        int32_t rememberedY = 0;
        desktopHelpPopupPosition(rememberedX, rememberedY);
        setLocation(rememberedX, rememberedY);
    }
    g_currentPopup = this;
}

HelpTextPopup::~HelpTextPopup()
{
    if (g_currentPopup == this)
        g_currentPopup = nullptr;
}

void HelpTextPopup::onLeftDown(int32_t x, int32_t y)
{
    m_dragging = true;
    setDragAnchor(x, y);
}

void HelpTextPopup::onLeftUp(int32_t, int32_t) { m_dragging = false; }

void HelpTextPopup::onDrag(int32_t x, int32_t y)
{
    if (m_dragging)
        moveBy(x - dragAnchorX(), y - dragAnchorY(), true, nullptr, true);
    // The place is recorded on every drag event, whether or not the popup moved.
    setDesktopHelpPopupPosition(this->x(), this->y());
}

HelpTextPopup* helpTextPopup() { return isValidGump(g_currentPopup) ? g_currentPopup : nullptr; }

void closeHelpTextPopup() { closeGump(helpTextPopup()); }

void checkClientLanguage()
{
    if (g_languageChecked)
        return;
    initLocalization();
    // An explicitly given PopupHelpEnabled keeps whatever the settings set.
    if (!configValues().popupHelpEnabledGiven)
        helpPopupSettings().enabled = !platform::equalIgnoringAsciiCase(getLanguageName(), "english");
    g_languageChecked = true;
}

void resetHelpPopups()
{
    g_languageChecked = false;
    helpPopupSettings() = HelpPopupSettings {};
}

void showHelpText(std::u16string_view text)
{
    checkClientLanguage();
    const HelpPopupSettings& values = helpPopupSettings();
    if (!values.enabled)
        return;
    int32_t x = 0;
    int32_t y = 0;
    service<GumpPointer>().pointerPosition(x, y);
    if (HelpTextPopup* open = helpTextPopup()) {
        // A persistent popup stays where it is and the new text is dropped, whether or not it
        // matches.
        if (values.persistent)
            return;
        // The same text again keeps its popup, only placed where a new one
        // would be: a server repeating it costs no window each time.
        if (open->text() == text) {
            if (values.sticky) {
                desktopHelpPopupPosition(x, y);
            } else {
                // Centring example: the pointer at (400, 300) and a 160 by 100 popup give (320,
                // 250).
                x -= open->width() / 2;
                y -= open->height() / 2;
            }
            open->moveTo(x, y, true, nullptr, true);
            open->bringToFront(false);
            return;
        }
        closeHelpTextPopup();
    }
    auto* popup = new HelpTextPopup(x, y, HelpTextPopup::kWidth, HelpTextPopup::kHeight, text);
    // A sticky popup already took its remembered place in the constructor, so only a non-sticky
    // one is centred on the pointer.
    if (!values.sticky)
        popup->moveBy(-popup->width() / 2, -popup->height() / 2, true, nullptr, true);
}

void HelpPopupWindowSettings::switchHelpPopupsOff()
{
    helpPopupSettings().enabled = false;
}

void HelpPopupWindowSettings::setHelpPopupSticky(bool on)
{
    helpPopupSettings().sticky = on;
}

void HelpPopupWindowSettings::setHelpPopupPersistent(bool on)
{
    helpPopupSettings().persistent = on;
}

void HelpPopupWindowSettings::setHelpPopupTextColour(int32_t colour)
{
    helpPopupSettings().textColour = colour;
}

void HelpPopupWindowSettings::setHelpPopupDelay(int32_t milliseconds)
{
    // Values below 100 ms are raised to 100: 40 gives 100, 250 stays 250, and negative values are
    // raised too.
    helpPopupSettings().preDelayMs = uint32_t(std::max(milliseconds, 100));
}
