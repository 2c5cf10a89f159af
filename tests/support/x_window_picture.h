#pragma once
// What an X window shows, read from the X server as another program reads
// it (a screenshot): for the tests that run the client in its real window
// and check that what happened shows on the screen. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

namespace test {

// A rectangle of a window's pixels (left, top inclusive; right, bottom
// exclusive).
struct PixelBox {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

struct WindowPicture {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels; // 0xRRGGBB, row by row

    bool empty() const { return pixels.empty(); }
};

// The pixels that differ between two pictures of the same place (0 when
// their sizes differ: the place moved, and the count would say nothing).
int32_t changedPixels(const WindowPicture& before, const WindowPicture& after);

// Writes the picture as a PNG in the test pictures' folder; false when it
// cannot.
bool keepWindowPicture(const WindowPicture& picture, const std::string& path);

// A connection of the test's own to the X display `display` names.
class WindowReader {
public:
    explicit WindowReader(const std::string& display);
    ~WindowReader();
    WindowReader(const WindowReader&) = delete;
    WindowReader& operator=(const WindowReader&) = delete;

    bool isOpen() const { return m_connection != nullptr; }
    // The mapped window this process shows (the one whose process property
    // names it), however deep a window manager put it; 0 when none.
    uint64_t ownWindow() const;
    // What the window shows now in the box (window pixels), as a picture of
    // the box's size (what lies past the screen's edge reads as black);
    // empty when the window cannot be read (unmapped).
    WindowPicture read(uint64_t window, const PixelBox& box) const;

private:
    void* m_connection = nullptr; // a Display*
};

} // namespace test
