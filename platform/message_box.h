#pragma once
// Modal message boxes with one OK button. Texts are UTF-8 here; the client's
// narrow and wide texts are converted by the caller. The sink is process-wide:
// app/ leaves the default (an SDL box when a display exists, else standard
// error) and tests install a RecordingMessageBoxSink through ScopedMessageBoxSink.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class MessageBoxIcon {
    None,
    Information,
    Warning,
    Error,
};

class MessageBoxSink {
public:
    virtual ~MessageBoxSink() = default;
    virtual void show(const std::string& caption, const std::string& text, MessageBoxIcon icon) = 0;
};

// Shows a box through the current sink; returns when the player closed it.
void showMessageBox(const std::string& caption, const std::string& text, MessageBoxIcon icon = MessageBoxIcon::None);

MessageBoxSink* installMessageBoxSink(MessageBoxSink* sink);

// A box as a line on standard error: the default without a display, and the
// fallback when a display cannot show the box after all.
void printMessageBox(const std::string& caption, const std::string& text);

// The display backend's box (an SDL box), or null when no display can be used.
MessageBoxSink* displayMessageBoxSink();

// The room a box leaves its text on a screen: the width in pixels a line
// may take and the lines it may hold.
struct BoxTextRoom {
    int32_t width = 0;
    int32_t lines = 0;
};

// The width in pixels a line of UTF-8 text takes as the box draws it.
using BoxTextMeasure = std::function<int32_t(std::string_view line)>;

struct FittedBoxText {
    // The text in lines (LF between them).
    std::string text;
    // Whether the text had more than the room holds: its longest words (the
    // names of files and folders that make a text that long) lost their
    // middles, and if that was not enough, its last lines are left out.
    bool shortened = false;
};

// Lays the text out in the room. The text's own line ends (CR, LF or CR
// LF) are kept; a line too wide is broken at a space, and a word wider
// than the room is broken between two of its letters. Nothing but spaces
// at the breaks is left out while the text fits.
FittedBoxText fitBoxText(std::string_view text, const BoxTextRoom& room, const BoxTextMeasure& measure);

// The text as the display's box lays it out, for the room the screen it
// will show on leaves it; the text as it is when no display can be asked.
FittedBoxText displayBoxText(const std::string& text);

struct RecordedMessageBox {
    std::string caption;
    std::string text;
    MessageBoxIcon icon;
};

class RecordingMessageBoxSink final : public MessageBoxSink {
public:
    void show(const std::string& caption, const std::string& text, MessageBoxIcon icon) override
    {
        boxes.push_back({ caption, text, icon });
    }
    std::vector<RecordedMessageBox> boxes;
};

class ScopedMessageBoxSink {
public:
    explicit ScopedMessageBoxSink(MessageBoxSink& sink)
        : m_previous(installMessageBoxSink(&sink))
    {
    }
    ~ScopedMessageBoxSink() { installMessageBoxSink(m_previous); }
    ScopedMessageBoxSink(const ScopedMessageBoxSink&) = delete;
    ScopedMessageBoxSink& operator=(const ScopedMessageBoxSink&) = delete;

private:
    MessageBoxSink* m_previous;
};

} // namespace platform
