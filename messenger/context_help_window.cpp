/*
 * Shows the help pages in one window that holds an HTML view, a title drawn over its frame, and
 * four buttons along the bottom for Back, Index, Recent and Search. A static slot holds the single
 * open window; the constructor fills it and the destructor empties it, and the free functions use
 * it to raise or reuse that window instead of making another. Every page change goes through the
 * help index: a page is pushed, then rendered, then set into the view. Link clicks, button
 * callbacks and the server's help control all lead to the same pushHelpPage and
 * renderCurrentHelpPage pair. The server's control can also place the window, fix it in place, or
 * keep it open on a right click.
 */
#include "messenger/context_help_window.h"

#include "gfx/gump_art.h"
#include "gump/button.h"
#include "gump/gump_canvas.h"
#include "gump/gump_manager.h"
#include "gump/gump_painters.h"
#include "gump/gump_services.h"
#include "gump/html_view.h"
#include "gump/unicode_input_control.h"
#include "messenger/help_index.h"
#include "text/cliloc_table.h"
#include "text/text_surface.h"
#include "text/unicode_font.h"

namespace {

constexpr int32_t kHelpFrameArt = 2600;
constexpr int32_t kWideButtonArt = 2445;
constexpr int32_t kNarrowButtonArt = 2443;
constexpr int32_t kSearchEntryArt = 3507;
constexpr int32_t kHelpTitleText = 3010000;
constexpr int32_t kFirstButtonLabel = 3010002;
constexpr int32_t kHelpTextHue = 902;
constexpr uint16_t kHelpLinkColour = 31;
constexpr int32_t kButtonRow = 260;
constexpr int32_t kTitleTop = 20;
constexpr int32_t kTitleBottom = 40;
constexpr int32_t kSearchMaxLength = 80;

// Holds the single open window; the constructor sets it, and the destructor clears it only while
// it still points at that window.
ContextHelpGump*& contextHelpSlot()
{
    static ContextHelpGump* window = nullptr;
    return window;
}

void keepOnScreenAndRaise(ContextHelpGump& window)
{
    window.clampToScreen();
    window.bringToFront(false);
}

} // namespace

ContextHelpButtonLayout contextHelpButtonLayout(int32_t wideArtWidth, int32_t narrowArtWidth)
{
    // Four wide buttons plus 84 pixels must fit inside the 400-pixel window, so a wide art width
    // of 79 or more switches to the narrow art.
    const bool narrow = 4 * wideArtWidth + 84 >= kContextHelpWidth;
    const int32_t width = narrow ? narrowArtWidth : wideArtWidth;
    // Spacing shrinks as the art grows: a width of 70 gives (79 - 70) * 4 / 3 = 12, which puts the
    // buttons at x 42, 124, 206 and 288; a width of 60 gives 76 / 3 = 25 after integer division.
    return { narrow ? kNarrowButtonArt : kWideButtonArt, width, (79 - width) * 4 / 3 };
}

// The window is centred from the screen size, for example x 200 and y 150 on an 800 x 600 screen,
// and it is built with two pages of the window's full size.
ContextHelpGump::ContextHelpGump()
    : CGump((gumpScreen().width - kContextHelpWidth) / 2, (gumpScreen().height - kContextHelpHeight) / 2, nullptr,
          2, kContextHelpWidth, kContextHelpHeight)
{
    setTypeName("Context Help");
    addKind(GumpKind::ContextHelp);
    page(0)->allocate(kContextHelpWidth, kContextHelpHeight);
    page(1)->allocate(kContextHelpWidth, kContextHelpHeight);
    // The frame is drawn once, into page 0's buffer, and draw() then paints it with drawOwnBuffer.
    drawNinePatchRecord(0, 0, kContextHelpWidth, kContextHelpHeight, kHelpFrameArt, *page(0), true);

    auto* view = new HtmlView(this, 0, HtmlViewFlag::kFrame3000 | HtmlViewFlag::kReadOnly, false, true);
    view->placeholderPending = false;
    view->setRect(20, 42, 362, 216);
    // A new window starts with a single space as its text until setHtml or openHelpTopic replaces
    // it.
    view->setText(u" ", 0);
    m_view = GumpHandle(view);

    const ContextHelpButtonLayout layout
        = contextHelpButtonLayout(gumpArtSize(kWideButtonArt).width, gumpArtSize(kNarrowButtonArt).width);
    static constexpr GumpCallback kCallbacks[4] = { onParent<&ContextHelpGump::onBackButton>,
        onParent<&ContextHelpGump::onIndexButton>, onParent<&ContextHelpGump::onRecentButton>,
        onParent<&ContextHelpGump::onSearchButton> };
    // Button i gets command i, so kFirstButtonLabel + i and kCallbacks[i] must stay in the
    // ContextHelpCommand order of Back, Index, Recent, Search.
    for (int32_t i = 0; i < 4; ++i) {
        auto* button = new LabelButton(42 + i * (layout.width + layout.spacing), kButtonRow,
            ButtonBehaviour::ClickOnRelease, 0, kCallbacks[i], layout.art, layout.art, false);
        button->setHoverArt(layout.art);
        button->setTextById(kFirstButtonLabel + i);
        gumpLink(button, this);
        m_buttons[i] = GumpHandle(button);
    }
    // With a button width of 70 and spacing of 12, this is 246 + 38 = 284 minus the entry art
    // width. The search entry's right edge therefore ends 4 pixels left of the Search button at
    // 288.
    m_searchX = 3 * (layout.width + layout.spacing) + 38 - gumpArtSize(kSearchEntryArt).width;
    gumpLink(this, nullptr);
    // Opening the window clears the menubar highlight that openHelpTopic sets when it has no
    // window to show a topic in.
    helpButtonHighlighted() = false;
    contextHelpSlot() = this;
}

ContextHelpGump::~ContextHelpGump()
{
    if (contextHelpSlot() == this)
        contextHelpSlot() = nullptr;
}

void ContextHelpGump::drawTitle(GumpCanvas& canvas)
{
    WString title;
    getClilocString(title, kHelpTitleText, 0);
    if (title.isNull())
        return;
    int32_t x = 0;
    int32_t y = 0;
    // Turns the window's origin into screen coordinates, because the canvas clip is in screen
    // space.
    localToScreen(x, y);
    // The title's row of the window, as far as it is being composed.
    const ScreenRect row { x, y + kTitleTop, x + kContextHelpWidth, y + kTitleBottom };
    if (!rectIntersects(row, canvas.clip()))
        return;
    ScreenRect area;
    // Only the part of the title row inside the clip is composed. The surface starts at that
    // part's top-left pixel, so the text origin is shifted by -area.left and -area.top.
    rectIntersection(row, canvas.clip(), area);
    const BlitTarget& target = canvas.target();
    const TextSurface surface { target.at(area.left, area.top), target.pitch, area.right - area.left,
        area.bottom - area.top };
    pushUnicodeStyle(0);
    drawUnicodeTextWrapped(surface, kContextHelpWidth, title.c_str(), x - area.left, y + kTitleTop - area.top,
        colourInPixelFormat(uint16_t(kHelpTextHue)), wholeSurface(surface), true);
    popUnicodeStyle();
}

HtmlView* ContextHelpGump::view() const { return static_cast<HtmlView*>(m_view.get()); }

UnicodeInputControl* ContextHelpGump::searchEntry() const
{
    return static_cast<UnicodeInputControl*>(m_searchEntry.get());
}

void ContextHelpGump::setHtml(std::u16string_view html)
{
    HtmlView* shown = view();
    if (!shown)
        return;
    shown->setText(html, 0);
    if (HtmlDocument* document = shown->document())
        document->linkColour = kHelpLinkColour;
    shown->layout();
}

void ContextHelpGump::onLink(std::u16string_view href)
{
    // Only hrefs that start with "?" are handled here; any other href, or an empty one, is
    // ignored.
    if (href.empty() || href[0] != u'?')
        return;
    const std::u16string_view rest = href.substr(1);
    // Case-insensitive prefix test that folds only ASCII A to Z. The words it is given must
    // therefore be written in lower case.
    auto startsWithWord = [&](std::u16string_view word) {
        if (rest.size() < word.size())
            return false;
        for (size_t i = 0; i < word.size(); ++i) {
            char16_t c = rest[i];
            if (c >= u'A' && c <= u'Z')
                c = char16_t(c - u'A' + u'a');
            if (c != word[i])
                return false;
        }
        return true;
    };
    if (startsWithWord(u"relatedtopics")) {
        // "relatedtopics" is 13 characters long, so "?RelatedTopics12" passes "12" to
        // helpLinkNumber.
        pushHelpPage(HelpPageKind::kRelated, helpLinkNumber(rest.substr(13)), u"");
    } else if (startsWithWord(u"index")) {
        pushHelpPage(HelpPageKind::kIndex, 0, u"");
    } else {
        const int32_t topic = helpLinkNumber(rest);
        // A bare link whose number comes out as 0 changes nothing and leaves the current page
        // showing.
        if (topic == 0)
            return;
        pushHelpPage(HelpPageKind::kTopic, topic, u"");
    }
    setHtml(renderCurrentHelpPage());
}

void ContextHelpGump::draw(GumpCanvas& canvas)
{
    if (!isVisible())
        return;
    // The buffered frame is drawn first, then the children, then the title, so the title text lies
    // over both.
    drawOwnBuffer(canvas);
    drawChildren(canvas);
    drawTitle(canvas);
}

// The frame covers the whole window, whatever the art holds.
bool ContextHelpGump::containsPoint(int32_t x, int32_t y)
{
    return x >= 0 && y >= 0 && x < width() && y < height();
}

void ContextHelpGump::onLeftDown(int32_t x, int32_t y)
{
    // The anchor recorded here is what onDrag measures its movement from; m_pressed limits
    // dragging to presses that began on the window itself.
    setDragAnchor(x, y);
    m_pressed = true;
    bringToFront(false);
}

void ContextHelpGump::onLeftUp(int32_t, int32_t)
{
    m_pressed = false;
    service<GumpPointer>().setPointerCapture(nullptr);
}

void ContextHelpGump::onRightUp(int32_t, int32_t)
{
    service<GumpPointer>().setPointerCapture(nullptr);
    // A right click closes the window unless the server's control command 5 has set
    // keptOnRightClick.
    if (!keptOnRightClick)
        closeGump(this);
}

void ContextHelpGump::onDrag(int32_t x, int32_t y)
{
    if (m_pressed && movable)
        moveBy(x - dragAnchorX(), y - dragAnchorY(), true, nullptr, true);
}

// Enter acts like the Search button, so it either opens the entry or runs the typed query.
void ContextHelpGump::onEnter() { onCommand(ContextHelpCommand::kSearch); }

void ContextHelpGump::onCommand(int32_t command)
{
    switch (command) {
    case ContextHelpCommand::kBack:
        setHtml(helpBack());
        break;
    case ContextHelpCommand::kIndex:
        pushHelpPage(HelpPageKind::kIndex, 0, u"");
        setHtml(renderCurrentHelpPage());
        break;
    case ContextHelpCommand::kRecent:
        setHtml(buildRecentTopicsPage());
        break;
    // Search works in two steps. The first press creates the entry and hides the other buttons;
    // the second press, or Enter, runs the query, closes the entry and shows the buttons again.
    case ContextHelpCommand::kSearch:
        if (UnicodeInputControl* entry = searchEntry()) {
            // The query is copied before closeGump destroys the entry that owns the text.
            const std::u16string query = entry->text();
            pushHelpPage(HelpPageKind::kSearch, 0, query);
            setHtml(renderCurrentHelpPage());
            closeGump(entry);
            // Runs over kBack to kRecent only, because the Search button stays visible to submit
            // or reopen the entry.
            for (int32_t i = ContextHelpCommand::kBack; i < ContextHelpCommand::kSearch; ++i) {
                if (CGump* shown = button(i))
                    shown->setVisible(true);
            }
        } else {
            auto* made = new UnicodeInputControl(m_searchX, 258, EntryArt { kSearchEntryArt, kSearchEntryArt, 0}, 0,
                kSearchMaxLength, 2, kHelpTextHue, true, false);
            gumpLink(made, this);
            m_searchEntry = GumpHandle(made);
            for (int32_t i = ContextHelpCommand::kBack; i < ContextHelpCommand::kSearch; ++i) {
                if (CGump* hidden = button(i))
                    hidden->setVisible(false);
            }
            // The press gives the entry the focus; the window hears of it
            // and may close before the release.
            const GumpHandle press(made);
            made->onLeftDown(0, 0);
            if (CGump* pressed = press.get())
                pressed->onLeftUp(0, 0);
        }
        break;
    default:
        break;
    }
}

ContextHelpGump* contextHelpWindow() { return contextHelpSlot(); }

bool& helpButtonHighlighted()
{
    static bool highlighted = false;
    return highlighted;
}

void openOrRaiseContextHelp()
{
    if (ContextHelpGump* open = contextHelpWindow()) {
        keepOnScreenAndRaise(*open);
        return;
    }
    // The page is rendered from the help index's current state, so a new window opens on the
    // newest page pushed.
    const std::u16string page = renderCurrentHelpPage();
    auto* made = new ContextHelpGump();
    made->setHtml(page);
}

void openHelpTopic(int32_t topic, bool create)
{
    // Topic 0 is ignored, and nothing is recorded for it.
    if (topic == 0)
        return;
    // The topic is pushed before the window is checked. A highlighted button therefore opens later
    // on this topic, through openOrRaiseContextHelp.
    pushHelpPage(HelpPageKind::kTopic, topic, u"");
    const std::u16string page = renderCurrentHelpPage();
    ContextHelpGump* window = contextHelpWindow();
    if (!window) {
        if (!create) {
            helpButtonHighlighted() = true;
            return;
        }
        window = new ContextHelpGump();
    }
    // An empty render leaves the view's current text in place.
    if (!page.empty()) {
        if (HtmlView* view = window->view())
            view->setText(page, 0);
    }
    keepOnScreenAndRaise(*window);
}

bool contextHelpKeypadPlace(int32_t position, int32_t width, int32_t height, int32_t& x, int32_t& y)
{
    if (position < 1 || position > 9)
        return false;
    // Positions run row by row from the top-left. On an 800 x 600 screen, position 5 gives column
    // 1 and row 1, which is (200, 150); position 9 gives (400, 300).
    const int32_t column = (position - 1) % 3;
    const int32_t row = (position - 1) / 3;
    const int32_t columns[3] = { 0, (width - kContextHelpWidth) / 2, width - kContextHelpWidth };
    const int32_t rows[3] = { 0, (height - kContextHelpHeight) / 2, height - kContextHelpHeight };
    x = columns[column];
    y = rows[row];
    return true;
}

void helpControl(uint8_t command, uint32_t topic, uint8_t value)
{
    ContextHelpGump* window = contextHelpWindow();
    switch (command) {
    case 1:
        openHelpTopic(int32_t(topic), value != 0);
        break;
    case 2:
        helpButtonHighlighted() = false;
        break;
    case 3:
        if (window) {
            int32_t x = window->x();
            int32_t y = window->y();
            // A position outside 1 to 9 leaves x and y unchanged, so the window stays where it is
            // and is only kept on screen and raised.
            contextHelpKeypadPlace(value, gumpScreen().width, gumpScreen().height, x, y);
            window->setLocation(x, y);
            keepOnScreenAndRaise(*window);
        }
        break;
    case 4:
        if (window)
            window->movable = value == 0;
        break;
    case 5:
        if (window)
            window->keptOnRightClick = value != 0;
        break;
    default:
        break;
    }
}
