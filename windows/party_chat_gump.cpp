/*
 * Keeps one party chat window reachable through a static handle. openPartyChat raises the window
 * that handle names, and builds a new one only while the player is in a party, placing it below
 * the menubar. The constructor records itself in the handle, then builds panes, a scroll bar, a
 * text list and a resize grip before laying them out. The destructor clears the handle only if it
 * still names that window. A left press followed by a drag moves the window, and a right release
 * closes it.
 */
#include "windows/party_chat_gump.h"

#include "data/settings_registry.h"
#include "gfx/gump_art.h"
#include "gfx/hue_table.h"
#include "gump/button.h"
#include "gump/gump_manager.h"
#include "gump/gump_services.h"
#include "gump/text_list.h"
#include "windows/menubar.h"
#include "windows/party_words.h"
#include "windows/resize_gump.h"

namespace {

constexpr int32_t kPartyChatBackground = 1;
constexpr int32_t kPartyChatX = 1;
constexpr int32_t kPartyChatY = 1;
constexpr int32_t kPartyChatWidth = 200;
constexpr int32_t kPartyChatHeight = 100;

GumpHandle& currentPartyChatHandle()
{
    static GumpHandle chat;
    return chat;
}

// The setting holds a hue; the list draws in a colour, the hue's brightest.
int32_t partyChatColour()
{
    const int32_t hue = settings().getColourSetting(u"PartyMessageColor");
    // Hues are 1-based, so a setting of 5 reads table entry 4; zero, negative or too-large values
    // pass through unchanged as the colour.
    if (hue <= 0 || hue > HueTable::kEntryCount)
        return hue;
    return hueTable().entry(hue - 1).colours.back();
}

int32_t partyChatArtWidth(int32_t art)
{
    int32_t width = 0;
    int32_t height = 0;
    getGumpArtSize(art, width, height);
    return width;
}

int32_t partyChatArtHeight(int32_t art)
{
    int32_t width = 0;
    int32_t height = 0;
    getGumpArtSize(art, width, height);
    return height;
}

} // namespace

PartyChatGump::PartyChatGump(int32_t x, int32_t y, int32_t width, int32_t height, std::u16string_view title)
{
    addKind(GumpKind::PartyChat);
    setLocation(x, y);
    // Set before the children exist; any window the handle named before is no longer found by
    // currentPartyChat.
    currentPartyChatHandle() = GumpHandle(this);
    makePanes();
    m_scrollBar = GumpHandle(new ScrollBar(this));
    m_list = GumpHandle(new TextList(this, true, false, kMaxLines, 0, kPartyChatBackground));
    auto* grip = new Button(0, 0, ButtonBehaviour::ClickOnRelease, 0, [](CGump* parent) { startWindowResize(*parent); },
        kGripArt, kGripArt, false);
    gumpLink(grip, this);
    m_grip = GumpHandle(grip);
    addLine(title);
    // The grip must already exist, because relayout positions it inside the new size.
    relayout(width, height);
    gumpLink(this, nullptr);
}

PartyChatGump::~PartyChatGump()
{
    deleteChildren();
    // A newer window may have taken the handle; clearing it unconditionally would lose that
    // window.
    if (currentPartyChatHandle().get() == this)
        currentPartyChatHandle() = GumpHandle();
}

Button* PartyChatGump::grip() const { return static_cast<Button*>(m_grip.get()); }

void PartyChatGump::addLine(std::u16string_view text)
{
    if (TextList* lines = list())
        lines->addLine(text, partyChatColour(), 0, -1, -1);
}

void PartyChatGump::relayout(int32_t newWidth, int32_t newHeight)
{
    resizePage(newWidth, newHeight);
    layout(true);
    if (Button* button = grip()) {
        // The grip's top-left corner is inset from the bottom-right corner by the grip art's size
        // plus the side and edge art.
        button->setLocation(newWidth - partyChatArtWidth(kGripArt) - partyChatArtWidth(kSideArt),
            newHeight - partyChatArtHeight(kGripArt) - partyChatArtHeight(kEdgeArt));
    }
}

void PartyChatGump::resize(int32_t newWidth, int32_t newHeight, bool) { relayout(newWidth, newHeight); }

void PartyChatGump::onLeftDown(int32_t x, int32_t y)
{
    // onDrag measures each move from this anchor.
    setDragAnchor(x, y);
    m_dragging = true;
}

void PartyChatGump::onLeftUp(int32_t, int32_t) { m_dragging = false; }

void PartyChatGump::onDrag(int32_t x, int32_t y)
{
    if (m_dragging)
        moveBy(x - dragAnchorX(), y - dragAnchorY(), true, nullptr, true);
}

void PartyChatGump::onRightUp(int32_t, int32_t)
{
    // Releases any pointer capture held by this window so that it does not outlive the window.
    service<GumpPointer>().clearPointerCaptureIf(this);
    closeGump(this);
}

PartyChatGump* currentPartyChat() { return static_cast<PartyChatGump*>(currentPartyChatHandle().get()); }

PartyChatGump* openPartyChat()
{
    if (PartyChatGump* open = currentPartyChat()) {
        open->raiseReopened(false);
        return open;
    }
    // Outside a party no window is made, and callers get null.
    if (!isPlayerInParty())
        return nullptr;
    auto* chat = new PartyChatGump(kPartyChatX, kPartyChatY, kPartyChatWidth, kPartyChatHeight, u"Party Chat");
    moveBelowMenubar(*chat);
    return chat;
}
