/*
 * Shows the speech line as a gump, either as 8-bit text in an ASCII font or as UTF-16 in the bark
 * Unicode font with an outline. Each constructor makes itself the one line in g_speechLine and
 * links into the gump manager. setText and setTextUnicode then redraw page 0 at the measured text
 * size, flush with the bottom of the game area, with a frame-rate prefix while FrameCounter is on.
 * Mouse presses only drop pointer capture. refreshFrameCounterLine has the speech entry redraw the
 * line each frame.
 */
#include "windows/speech_line_gump.h"

#include "core/wide_text.h"
#include "data/config_key_rules.h"
#include "data/settings_registry.h"
#include "gfx/hue_table.h"
#include "gump/gump_manager.h"
#include "gump/gump_services.h"
#include "platform/clock.h"
#include "text/ascii_font.h"
#include "text/text_surface.h"
#include "text/unicode_font.h"
#include "windows/overhead_text.h"
#include "windows/speech_entry.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr int32_t kTallAreaLift = 45;
constexpr int32_t kTallAreaSlack = 20;
constexpr int32_t kUnicodeLift = 25;

SpeechLineGump* g_speechLine = nullptr;

} // namespace

// A freed line fails isValidGump, so callers get null instead of a stale pointer.
SpeechLineGump* speechLineGump() { return isValidGump(g_speechLine) ? g_speechLine : nullptr; }

SpeechLineGump::SpeechLineGump(std::string_view text, uint16_t hue, uint16_t font)
    : CGump(0, 0, nullptr, 1, 0, 0)
{
    addKind(GumpKind::SpeechLine);
    const GumpScreen& screen = gumpScreen();
    // When the game area reaches within 20 pixels of the screen bottom, the line starts 45 above
    // it. For example, with a screen height of 600 and a game height of 590, y is 555. setText
    // moves it again whenever the font is loaded.
    setLocation(0, screen.gameHeight >= screen.height - kTallAreaSlack ? screen.height - kTallAreaLift : screen.gameHeight);
    g_speechLine = this;
    gumpLink(this, nullptr);
    setText(text, hue, font);
}

SpeechLineGump::SpeechLineGump(std::u16string_view text, uint16_t hue)
    : CGump(0, 0, nullptr, 1, 0, 0)
{
    addKind(GumpKind::SpeechLine);
    g_speechLine = this;
    gumpLink(this, nullptr);
    setTextUnicode(text, hue);
}

SpeechLineGump::~SpeechLineGump()
{
    // Only the current line clears the global; a newer line may have replaced it.
    if (g_speechLine == this)
        g_speechLine = nullptr;
}

// Each press or release only drops a pointer capture this gump holds.
void SpeechLineGump::releaseCapture() { service<GumpPointer>().clearPointerCaptureIf(this); }
void SpeechLineGump::onLeftDown(int32_t, int32_t) { releaseCapture(); }
void SpeechLineGump::onLeftUp(int32_t, int32_t) { releaseCapture(); }
void SpeechLineGump::onRightDown(int32_t, int32_t) { releaseCapture(); }
void SpeechLineGump::onRightUp(int32_t, int32_t) { releaseCapture(); }

void SpeechLineGump::setText(std::string_view text, uint16_t hue, uint16_t font)
{
    // The handle tells whether the gump still exists after bringToFront; if it does not, no member
    // is touched.
    GumpHandle self(this);
    bringToFront(true);
    if (!self)
        return;
    m_text = std::string(text);
    m_hue = hue;
    m_font = font;
    m_shown = frameRatePrefix() + m_text;
    m_shownLine = bytesToWideString(m_shown);
    // With the font unloaded, the stored texts change but the old surface and size stay.
    if (!isAsciiFontLoaded(font))
        return;
    int32_t width = 0, height = 0, baseline = 0;
    measureAsciiText(font, m_shown.c_str(), width, height, baseline);
    // At least 2 by 1, so the page is never allocated empty.
    width = std::max(width, 2);
    height = std::max(height, 1);
    setLocation(0, gumpScreen().gameHeight - height);
    setSize(width, height);
    GumpPage* face = page(0);
    face->release();
    face->allocate(width, height);
    TextSurface surface = face->surface();
    drawAsciiText(0, baseline, font, hue, m_shown.c_str(), surface, wholeSurface(surface));
    markLookChanged();
}

void SpeechLineGump::setTextUnicode(std::u16string_view text, uint16_t hue)
{
    GumpHandle self(this);
    bringToFront(true);
    if (!self)
        return;
    // m_text and m_shown keep the last byte text; only m_shownLine follows this form.
    m_hue = hue;
    const std::u16string wide = bytesToWideString(frameRatePrefix()) + std::u16string(text);
    m_shownLine = wide;
    const int32_t previousFont = getUnicodeFont();
    // The bark font is selected only for measuring and drawing, and the previous font is restored
    // afterwards.
    selectUnicodeFont(settings().getFontSetting(u"BarkFontNumber"));
    int32_t width = 0, height = 0, offset = 0;
    measureUnicodeText(wide.c_str(), width, height, offset);
    // One pixel of margin on each side holds the outline; the text is drawn at x 1.
    width += 2;
    height += 2;
    const GumpScreen& screen = gumpScreen();
    // When the game area fills the screen, the line sits 25 pixels above the bottom: with a screen
    // height of 600 and a text height of 18, y is 557.
    setLocation(0, screen.gameHeight >= screen.height ? screen.height - height - kUnicodeLift : screen.gameHeight - height);
    setSize(width, height);
    GumpPage* face = page(0);
    face->release();
    face->allocate(width, height);
    TextSurface surface = face->surface();
    // The hue's colours are 5-5-5; a 5-6-5 screen takes the line in its form.
    drawUnicodeTextLine(surface, wide.c_str(), 1, offset + 1,
        colourInPixelFormat(hueTable().entry(hue - 1).colours[UnicodeBarkGump::kTextColourIndex]),
        wholeSurface(surface));
    outlineText(face->pixels.data(), width, height, UnicodeBarkGump::kOutlineColour);
    selectUnicodeFont(previousFont);
    markLookChanged();
}

std::string SpeechLineGump::frameRatePrefix()
{
    if (!configValues().frameCounter)
        return {};
    const uint32_t now = platform::clock().tickMs();
    // Unsigned subtraction stays correct across a tick wrap. For example, 16 ms gives 62 fps and 0
    // ms shows 0.
    const uint32_t elapsed = now - m_lastFrameTime;
    m_lastFrameTime = now;
    char rate[16];
    std::snprintf(rate, sizeof rate, "%3d fps ", elapsed ? int(1000 / elapsed) : 0);
    return rate;
}

void refreshFrameCounterLine()
{
    // The entry's line, not this window's last 8-bit text: a party line or
    // a line of Unicode speech is shown UTF-16 and never sets that text.
    if (speechLineGump() && configValues().frameCounter)
        speechEntry().refresh();
}
