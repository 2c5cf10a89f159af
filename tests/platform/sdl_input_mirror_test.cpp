// The keyboard events the long runs give the headless window through
// test::SdlInputMirror, against the SDL window itself fed the same events
// through SDL's event queue on the dummy video driver: each sequence makes
// the same messages, in the same order, with the same key data.

#include "platform/display.h"
#include "platform/headless/headless_window.h"
#include "platform/sdl/sdl_key_map.h"
#include "platform/window.h"

#include "support/scoped_environment.h"
#include "support/sdl_chords.h"
#include "support/window_events.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {
namespace mirror_keys {

namespace sdl = test::sdl;
using platform::MessageKind;
using platform::WindowMessage;

// One event as SDL reports it: a key going down or up with the modifier
// state it carries, or text.
struct SdlEvent {
    // Down and Up events use key and modifiers; a Text event uses only text.
    enum Kind { Down, Up, Text } kind;
    sdl::Key key {};
    uint16_t modifiers = 0;
    const char* text = nullptr;
};

SdlEvent down(sdl::Key key, uint16_t modifiers = 0) { return { SdlEvent::Down, key, modifiers, nullptr }; }
SdlEvent up(sdl::Key key, uint16_t modifiers = 0) { return { SdlEvent::Up, key, modifiers, nullptr }; }
// A text event leaves the key default-built and the modifiers at zero.
SdlEvent text(const char* utf8) { return { SdlEvent::Text, {}, 0, utf8 }; }

struct Sequence {
    const char* name;
    std::vector<SdlEvent> events;
};

// gtest prints this name instead of the raw bytes when a case fails.
void PrintTo(const Sequence& sequence, std::ostream* out) { *out << sequence.name; }

struct Message {
    MessageKind kind;
    uint32_t code;
    uint32_t data;
    bool operator==(const Message&) const = default;
};

// The data is printed in hex, and std::dec is restored afterwards so later output on the same
// stream is decimal again.
void PrintTo(const Message& message, std::ostream* out)
{
    *out << "{kind " << int(message.kind) << ", code " << message.code << ", data 0x" << std::hex << message.data
         << std::dec << "}";
}

// Drains the window's whole queue and keeps only the kinds from KeyDown to Char inclusive, which
// relies on those kinds lying together in the enum. Because it drains, a call also empties the
// queue.
std::vector<Message> keyMessages(platform::Window& window)
{
    std::vector<Message> messages;
    WindowMessage message;
    while (window.peekMessage(message)) {
        if (message.kind >= MessageKind::KeyDown && message.kind <= MessageKind::Char)
            messages.push_back({ message.kind, message.code, message.data });
    }
    return messages;
}

// These masks are what a key event carries while the modifier is held. In the sequences the
// modifier key's own down already carries its bit and its up carries none.
constexpr uint16_t kShiftDown = sdl::kModLeftShift;
constexpr uint16_t kControlDown = sdl::kModLeftControl;
constexpr uint16_t kLeftAltDown = sdl::kModLeftAlt;
constexpr uint16_t kAltGrDown = sdl::kModRightAlt;

const std::vector<Sequence>& sequences()
{
    // The rows are built once and read by ValuesIn when the suite is instantiated. A row may send
    // a second down for a held key with no up between them, which the test then reports as a
    // repeat.
    static const std::vector<Sequence> rows = {
        { "ALetter", { down(sdl::letter('q')), text("q"), up(sdl::letter('q')) } },
        { "ADigit", { down(sdl::digit(7)), text("7"), up(sdl::digit(7)) } },
        { "AHeldLetterRepeating",
            { down(sdl::letter('w')), text("w"), down(sdl::letter('w')), text("w"), up(sdl::letter('w')) } },
        { "ShiftAndALetter",
            { down(sdl::kLeftShift, kShiftDown), down(sdl::letter('k'), kShiftDown), text("K"), up(sdl::letter('k'), kShiftDown),
                up(sdl::kLeftShift) } },
        { "ControlAndALetter",
            { down(sdl::kLeftControl, kControlDown), down(sdl::letter('c'), kControlDown), up(sdl::letter('c'), kControlDown),
                up(sdl::kLeftControl) } },
        { "LeftAltAndALetterTheDisplayReports",
            { down(sdl::kLeftAlt, kLeftAltDown), down(sdl::letter('o'), kLeftAltDown), text("o"), up(sdl::letter('o'), kLeftAltDown),
                up(sdl::kLeftAlt) } },
        { "AltGrTypingALetter",
            { down(sdl::kRightAlt, kAltGrDown), down(sdl::letter('o'), kAltGrDown), text("\xC3\xB3"),
                up(sdl::letter('o'), kAltGrDown), up(sdl::kRightAlt) } },
        { "Enter", { down(sdl::kReturn), up(sdl::kReturn) } },
        { "Backspace", { down(sdl::kBackspace), up(sdl::kBackspace) } },
        { "Tab", { down(sdl::kTab), up(sdl::kTab) } },
        { "Escape", { down(sdl::kEscape), up(sdl::kEscape) } },
        { "AltAndF4", { down(sdl::kLeftAlt, kLeftAltDown), down(sdl::function(4), kLeftAltDown), up(sdl::function(4), kLeftAltDown),
                          up(sdl::kLeftAlt) } },
        { "ArrowsAndHome", { down(sdl::kLeft), up(sdl::kLeft), down(sdl::kHome), up(sdl::kHome) } },
        { "TypedTextWithoutAKey", { text("\xE2\x82\xAC") } },
    };
    return rows;
}

class SdlInputMirrorAgainstTheSdlWindow : public testing::TestWithParam<Sequence> {
protected:
    void SetUp() override
    {
        // A null display means SDL video could not start, and the case is skipped rather than
        // failed.
        m_display = platform::createSdlDisplay("keys", 32, 24);
        if (!m_display)
            GTEST_SKIP() << "no SDL video driver";
        m_window = platform::createSdlWindow();
        ASSERT_TRUE(m_window);
        ASSERT_TRUE(m_window->create({}));
        // This discards whatever the window queued while being created, so only the sequence's own
        // messages are compared.
        keyMessages(*m_window);
    }
    void TearDown() override
    {
        // The window is null when SetUp skipped or failed before creating it.
        if (m_window)
            m_window->destroy();
    }

    // As the first member, the driver variable is set before SetUp builds the display and is
    // restored only after the window and display members are destroyed.
    test::ScopedEnvironment m_driver { "SDL_VIDEODRIVER", "dummy" };
    std::unique_ptr<platform::Display> m_display;
    std::unique_ptr<platform::Window> m_window;
};

TEST_P(SdlInputMirrorAgainstTheSdlWindow, MakesTheSameMessages)
{
    platform::HeadlessWindow headless;
    test::SdlInputMirror mirror(headless);
    // Held keys are tracked by code and scancode pair, so a second down without an up goes to SDL
    // as a repeat. In "AHeldLetterRepeating" the second down of w is pushed with repeat true.
    std::vector<std::pair<int32_t, uint8_t>> downKeys;
    for (const SdlEvent& event : GetParam().events) {
        switch (event.kind) {
        case SdlEvent::Down: {
            bool repeat = false;
            for (const auto& held : downKeys)
                repeat = repeat || held == std::pair(event.key.code, event.key.scancode);
            if (!repeat)
                downKeys.push_back({ event.key.code, event.key.scancode });
            // The SDL side gets the modifiers and the repeat flag, while the mirror gets only the
            // key. Each event reaches both in the same order.
            ASSERT_TRUE(platform::pushSdlKeyEvent(true, event.key.code, event.key.scancode, event.modifiers, repeat));
            mirror.keyDown(event.key);
            break;
        }
        case SdlEvent::Up:
            // The key is dropped from the held list here, so a later down of the same key is a
            // fresh press and not a repeat.
            std::erase(downKeys, std::pair(event.key.code, event.key.scancode));
            ASSERT_TRUE(platform::pushSdlKeyEvent(false, event.key.code, event.key.scancode, event.modifiers, false));
            mirror.keyUp(event.key);
            break;
        case SdlEvent::Text:
            ASSERT_TRUE(platform::pushSdlTextInput(event.text));
            mirror.textInput(event.text);
            break;
        }
    }
    // The mirror is flushed so the headless window holds all of its messages before both queues
    // are read and compared.
    mirror.flush();
    EXPECT_EQ(keyMessages(headless), keyMessages(*m_window));
}

// Each case is named after its row, so a failure shows which sequence it came from.
INSTANTIATE_TEST_SUITE_P(Keys, SdlInputMirrorAgainstTheSdlWindow, testing::ValuesIn(sequences()),
    [](const testing::TestParamInfo<Sequence>& row) { return std::string(row.param.name); });

} // namespace mirror_keys
} // namespace
