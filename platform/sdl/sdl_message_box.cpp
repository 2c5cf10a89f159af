#include "platform/message_box.h"
#include "platform/screen_rect.h"
#include "platform/window.h"

#include <SDL.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

// SDL's box on an X display draws its text in a font set of the X server's
// 12-point medium roman fonts, one line per line of the text however long
// it is, and makes itself as wide and as tall as its lines; it is then
// centred on the screen, where a window manager may frame it. Its text is
// laid out here for the room that leaves, measured in that font.
constexpr const char* kBoxFontPattern = "-*-*-medium-r-normal--*-120-*-*-*-*-*-*";
// What the box takes besides its lines, with some to spare: its margins
// at the sides; above and below the text, its button and margins, in lines
// of the font and pixels; the gap between two lines.
constexpr int32_t kBoxSides = 64;
constexpr int32_t kBoxChromeLines = 4;
constexpr int32_t kBoxChromePixels = 64;
constexpr int32_t kBoxLineGap = 4;
// A window manager's frame round the box: borders and a title bar.
constexpr int32_t kFrameWidth = 16;
constexpr int32_t kFrameHeight = 48;
// Without the font, a letter is taken to be this wide and a line this tall.
constexpr int32_t kUnknownLetterWidth = 16;
constexpr int32_t kUnknownLineHeight = 24;

// Headless runs, the dummy video driver and a session without a display
// server all have nowhere to show a box.
bool noScreenForBoxes()
{
    if (headlessRequested())
        return true;
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && std::strcmp(driver, "dummy") == 0)
        return true;
    // No display server to show a box on.
    return !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY");
}

// The part of the X screen windows may use, in screen pixels: the screen,
// less what a window manager keeps for its panels, less what lies outside
// the first display when SDL knows the displays (its box is centred on that
// one then).
ScreenRect usableArea(::Display* display)
{
    const int screen = DefaultScreen(display);
    ScreenRect area { 0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen) };
    const Atom workArea = XInternAtom(display, "_NET_WORKAREA", True);
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (workArea != None
        && XGetWindowProperty(display, DefaultRootWindow(display), workArea, 0, 4, False, XA_CARDINAL, &type, &format,
               &items, &after, &data)
            == Success
        && data && format == 32 && items >= 4) {
        const long* values = reinterpret_cast<const long*>(data);
        const ScreenRect work { int32_t(values[0]), int32_t(values[1]), int32_t(values[0] + values[2]),
            int32_t(values[1] + values[3]) };
        area = area.intersected(work);
    }
    if (data)
        XFree(data);
    SDL_Rect first {};
    if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetDisplayUsableBounds(0, &first) == 0 && first.w > 0 && first.h > 0)
        area = area.intersected({ first.x, first.y, first.x + first.w, first.y + first.h });
    return area;
}

// Lays the text out for the box on the X display DISPLAY names.
bool fitForXBox(const std::string& text, FittedBoxText& fitted)
{
    ::Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    char** missing = nullptr;
    int missingCount = 0;
    char* fallback = nullptr;
    XFontSet fonts = XCreateFontSet(display, kBoxFontPattern, &missing, &missingCount, &fallback);
    if (missing)
        XFreeStringList(missing);
    int32_t widest = kUnknownLetterWidth;
    int32_t lineHeight = kUnknownLineHeight;
    if (fonts) {
        const XFontSetExtents* extents = XExtentsOfFontSet(fonts);
        widest = std::max<int32_t>(extents->max_logical_extent.width, 1);
        lineHeight = std::max<int32_t>(extents->max_logical_extent.height, 1);
    }
    // The box measures its lines in the font set of the player's locale;
    // this one is of the program's, which may not hold every letter of
    // the text: a letter past ASCII counts as wide as the widest.
    const BoxTextMeasure measure = [fonts, widest](std::string_view line) {
        int32_t wide = 0;
        std::string ascii;
        for (char byte : line) {
            if (uint8_t(byte) < 0x80)
                ascii.push_back(byte);
            else if ((uint8_t(byte) & 0xC0) == 0xC0)
                ++wide;
        }
        int32_t width = int32_t(ascii.size()) * widest;
        if (fonts) {
            XRectangle ink {};
            XRectangle logical {};
            Xutf8TextExtents(fonts, ascii.data(), int(ascii.size()), &ink, &logical);
            width = logical.width;
        }
        return width + wide * widest;
    };
    const ScreenRect area = usableArea(display);
    BoxTextRoom room;
    room.width = area.width() - kFrameWidth - kBoxSides;
    room.lines
        = (area.height() - kFrameHeight - kBoxChromeLines * lineHeight - kBoxChromePixels) / (lineHeight + kBoxLineGap);
    fitted = fitBoxText(text, room, measure);
    if (fonts)
        XFreeFontSet(display, fonts);
    XCloseDisplay(display);
    return true;
}

class SdlMessageBoxSink final : public MessageBoxSink {
public:
    void show(const std::string& caption, const std::string& text, MessageBoxIcon icon) override
    {
        Uint32 flags = SDL_MESSAGEBOX_INFORMATION;
        if (icon == MessageBoxIcon::Error)
            flags = SDL_MESSAGEBOX_ERROR;
        else if (icon == MessageBoxIcon::Warning)
            flags = SDL_MESSAGEBOX_WARNING;
        const FittedBoxText fitted = displayBoxText(text);
        // What the box cannot hold is not lost: the whole text goes to
        // standard error as well.
        if (fitted.shortened)
            printMessageBox(caption, text);
        if (SDL_ShowSimpleMessageBox(flags, caption.c_str(), fitted.text.c_str(), nullptr) != 0) {
            // The box could not be shown after all; the text must not be lost.
            if (!fitted.shortened)
                printMessageBox(caption, text);
        }
    }
};

} // namespace

FittedBoxText displayBoxText(const std::string& text)
{
    FittedBoxText fitted;
    // Another kind of display (Wayland's boxes are another program's)
    // lays its box's text out itself.
    if (!fitForXBox(text, fitted))
        fitted.text = text;
    return fitted;
}

MessageBoxSink* displayMessageBoxSink()
{
    if (noScreenForBoxes())
        return nullptr;
    static SdlMessageBoxSink sink;
    return &sink;
}

} // namespace platform
