#pragma once
// The system lines' table (system_lines_scenario_test.cpp): every call of the
// program that puts a line into the system-message area, each with the form
// its notice names, and how a line is read as it was drawn: its window (an
// 8-bit text in its byte font, or an outlined UTF-16 one) and the line the
// journal keeps. The guard of the table (system_line_callers_test.cpp) reads
// the program's sources for the calls. Main thread only.

#include "windows/speech_services.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

class BarkGump;
struct JournalEntry;

namespace system_lines {

enum class Face : uint8_t { Ascii, Unicode };

class SystemLinesSession;

// One call of the program that shows a system line: where it is, the form
// its notice takes (the byte font of an 8-bit line; a UTF-16 line is drawn
// in the speech font), and the line a player meets when the row brings it.
struct LineCaller {
    const char* name;
    const char* file;
    Face face;
    uint16_t hue;
    uint16_t font;
    const char* text;
    // What brings the line (null: it comes by itself, as the player enters
    // the world or after the row before it).
    void (SystemLinesSession::*bring)();
    // Why the program cannot bring it, for the few it has no way to reach.
    const char* unreachable = nullptr;
};

// Every row, in the order the session brings them.
std::span<const LineCaller> lineCallers();

// The text of a system line's window, UTF-16 narrowed.
std::string narrowed(std::u16string_view text);
std::string windowText(BarkGump& window);
// What a player sees of the window: its face, its font, its colours against
// the hue the row's notice names.
std::string readWindow(BarkGump& window, const LineCaller& row);
std::string readJournal(const JournalEntry& entry);
// The reading a row's notice names.
std::string expectedReading(const LineCaller& row);

// The program's text windows, watched: each system line's window is read as
// soon as it is made, since some close before a frame shows them (entering
// the world closes every window but the persistent ones, the login's lines
// among them). Everything is done by the program's own service.
class WatchedTextWindows final : public TextWindows {
public:
    WatchedTextWindows(TextWindows& windows, std::function<void()> made)
        : m_windows(windows)
        , m_made(std::move(made))
    {
    }
    void showSystemText(std::string_view text, uint16_t hue, uint16_t font) override
    {
        m_windows.showSystemText(text, hue, font);
        m_made();
    }
    void showUnicodeText(StaticObject* owner, std::u16string_view text, uint16_t hue, uint16_t font,
        std::string_view language, CGump* extra) override
    {
        m_windows.showUnicodeText(owner, text, hue, font, language, extra);
        if (!owner)
            m_made();
    }
    void showSpeechLine(std::u16string_view text, uint16_t hue, uint16_t font, bool unicode) override
    {
        m_windows.showSpeechLine(text, hue, font, unicode);
    }

private:
    TextWindows& m_windows;
    std::function<void()> m_made;
};

} // namespace system_lines
