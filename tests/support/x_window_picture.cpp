#include "support/x_window_picture.h"

#include "support/png_writer.h"
#include "support/x_session.h"

#include <algorithm>

// Last: the window system's headers define macros (None, Bool, Status).
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace test {

namespace {
// The reader's own names, apart from its neighbours' in a batch.
namespace window_picture {

::Display* connectionOf(void* connection) { return static_cast<::Display*>(connection); }

// The bits of a channel's mask, as an 8-bit value.
uint32_t channel(unsigned long pixel, unsigned long mask)
{
    if (mask == 0)
        return 0;
    int shift = 0;
    while (!((mask >> shift) & 1))
        ++shift;
    const unsigned long top = mask >> shift;
    return uint32_t(((pixel >> shift) & top) * 255 / top);
}

// A window that went away between the question and the reading is an
// error of the X server's, which the library's own handler would end the
// process for: here it only fails the reading.
int quietError(::Display*, XErrorEvent*) { return 0; }

} // namespace window_picture
} // namespace

int32_t changedPixels(const WindowPicture& before, const WindowPicture& after)
{
    if (before.width != after.width || before.height != after.height || before.empty())
        return 0;
    int32_t changed = 0;
    for (size_t i = 0; i < before.pixels.size(); ++i)
        changed += before.pixels[i] != after.pixels[i];
    return changed;
}

bool keepWindowPicture(const WindowPicture& picture, const std::string& path)
{
    std::vector<uint16_t> pixels(picture.pixels.size());
    std::transform(picture.pixels.begin(), picture.pixels.end(), pixels.begin(), [](uint32_t rgb) {
        return uint16_t(((rgb >> 19) & 0x1F) << 11 | ((rgb >> 10) & 0x3F) << 5 | ((rgb >> 3) & 0x1F));
    });
    return writeSurfacePng(
        picturePath(path), pixels.data(), picture.width, picture.height, picture.width, SurfaceFormat::Rgb565);
}

WindowReader::WindowReader(const std::string& display)
    : m_connection(XOpenDisplay(display.c_str()))
{
}

WindowReader::~WindowReader()
{
    if (m_connection)
        XCloseDisplay(window_picture::connectionOf(m_connection));
}

uint64_t WindowReader::ownWindow() const
{
    return processWindow(window_picture::connectionOf(m_connection), WindowMapping::Viewable);
}

WindowPicture WindowReader::read(uint64_t window, const PixelBox& box) const
{
    WindowPicture picture;
    ::Display* display = window_picture::connectionOf(m_connection);
    XWindowAttributes attributes {};
    if (!window || !XGetWindowAttributes(display, Window(window), &attributes) || attributes.map_state != IsViewable)
        return picture;
    // Read from the screen where the window shows, as a screenshot does: a
    // window reaching past the screen's edge cannot be read whole, and what
    // lies past the edge nobody sees (it reads as black).
    const Window root = DefaultRootWindow(display);
    int rootX = 0, rootY = 0;
    Window child = 0;
    if (!XTranslateCoordinates(display, Window(window), root, 0, 0, &rootX, &rootY, &child))
        return picture;
    const int boxLeft = std::max(box.left, 0), boxTop = std::max(box.top, 0);
    const int boxRight = std::min(box.right, attributes.width), boxBottom = std::min(box.bottom, attributes.height);
    if (boxRight <= boxLeft || boxBottom <= boxTop)
        return picture;
    // The box on the screen, and the part of it the screen shows.
    rootX += boxLeft;
    rootY += boxTop;
    const int screen = DefaultScreen(display);
    const int left = std::max(rootX, 0), top = std::max(rootY, 0);
    const int right = std::min(rootX + boxRight - boxLeft, DisplayWidth(display, screen));
    const int bottom = std::min(rootY + boxBottom - boxTop, DisplayHeight(display, screen));
    picture.width = boxRight - boxLeft;
    picture.height = boxBottom - boxTop;
    picture.pixels.assign(size_t(picture.width) * size_t(picture.height), 0);
    if (right <= left || bottom <= top)
        return picture;
    XSync(display, False);
    const auto previous = XSetErrorHandler(window_picture::quietError);
    XImage* image
        = XGetImage(display, root, left, top, unsigned(right - left), unsigned(bottom - top), AllPlanes, ZPixmap);
    XSync(display, False);
    XSetErrorHandler(previous);
    if (!image)
        return {};
    const bool plain = image->bits_per_pixel == 32 && image->red_mask == 0xFF0000 && image->green_mask == 0xFF00
        && image->blue_mask == 0xFF;
    for (int y = top; y < bottom; ++y) {
        uint32_t* row = picture.pixels.data() + size_t(y - rootY) * size_t(picture.width) + size_t(left - rootX);
        if (plain) {
            const auto* from
                = reinterpret_cast<const uint32_t*>(image->data + size_t(y - top) * size_t(image->bytes_per_line));
            std::transform(from, from + (right - left), row, [](uint32_t pixel) { return pixel & 0xFFFFFF; });
            continue;
        }
        for (int x = left; x < right; ++x) {
            const unsigned long pixel = XGetPixel(image, x - left, y - top);
            row[x - left] = window_picture::channel(pixel, image->red_mask) << 16
                | window_picture::channel(pixel, image->green_mask) << 8
                | window_picture::channel(pixel, image->blue_mask);
        }
    }
    XDestroyImage(image);
    return picture;
}

} // namespace test
