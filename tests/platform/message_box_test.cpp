#include "platform/message_box.h"
#include "platform/window.h"
#include "support/scoped_environment.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

namespace {

struct BoxChoiceCase {
    const char* name;
    const char* headless; // VARDUN_HEADLESS, null for unset
    const char* videoDriver; // SDL_VIDEODRIVER
    const char* display; // DISPLAY
    const char* waylandDisplay; // WAYLAND_DISPLAY
    bool headlessExpected;
    bool displayBoxExpected;
};

class MessageBoxChoice : public testing::TestWithParam<BoxChoiceCase> { };

// Whether boxes go to the screen or to standard error follows the same
// headless switch as the window, plus the signs that no screen exists.
TEST_P(MessageBoxChoice, FollowsTheHeadlessSwitchAndTheSession)
{
    const BoxChoiceCase& c = GetParam();
    test::ScopedEnvironment headless("VARDUN_HEADLESS", c.headless);
    test::ScopedEnvironment driver("SDL_VIDEODRIVER", c.videoDriver);
    test::ScopedEnvironment display("DISPLAY", c.display);
    test::ScopedEnvironment wayland("WAYLAND_DISPLAY", c.waylandDisplay);
    EXPECT_EQ(platform::headlessRequested(), c.headlessExpected);
    EXPECT_EQ(platform::displayMessageBoxSink() != nullptr, c.displayBoxExpected);
}

INSTANTIATE_TEST_SUITE_P(Environments, MessageBoxChoice,
    testing::Values(BoxChoiceCase { "HeadlessAsked", "1", nullptr, ":0", nullptr, true, false },
        BoxChoiceCase { "HeadlessZeroIsOff", "0", nullptr, ":0", nullptr, false, true },
        BoxChoiceCase { "HeadlessEmptyIsOff", "", nullptr, nullptr, "wayland-0", false, true },
        BoxChoiceCase { "DummyVideoDriver", "0", "dummy", ":0", nullptr, false, false },
        BoxChoiceCase { "NoDisplayServer", nullptr, nullptr, nullptr, nullptr, false, false }),
    [](const testing::TestParamInfo<BoxChoiceCase>& param) { return std::string(param.param.name); });

} // namespace

namespace {

// Ten pixels a byte: a letter of two bytes is twice as wide.
int32_t tenPerByte(std::string_view line) { return int32_t(line.size()) * 10; }

struct FitCase {
    const char* name;
    std::string text;
    platform::BoxTextRoom room;
    // The lines expected; empty where only the shape is checked.
    std::string expected;
    bool shortened;
};

void PrintTo(const FitCase& c, std::ostream* out) { *out << c.name; }

class BoxTextFit : public testing::TestWithParam<FitCase> { };

// Whatever the text, the lines fit the room; the text's words stay whole
// while it fits, and only a text too long for the room is shortened: its
// long words keep as much of both ends as the room holds, or else the lines
// past the room are left out.
TEST_P(BoxTextFit, LaysTheTextOutInTheRoom)
{
    const FitCase& c = GetParam();
    const platform::FittedBoxText fitted = platform::fitBoxText(c.text, c.room, tenPerByte);
    if (!c.expected.empty()) {
        EXPECT_EQ(fitted.text, c.expected);
    }
    EXPECT_EQ(fitted.shortened, c.shortened);
    size_t lines = 0;
    size_t start = 0;
    for (size_t end = 0; end <= fitted.text.size(); ++end) {
        if (end < fitted.text.size() && fitted.text[end] != '\n')
            continue;
        ++lines;
        EXPECT_LE(tenPerByte(std::string_view(fitted.text).substr(start, end - start)), c.room.width);
        start = end + 1;
    }
    EXPECT_LE(lines, size_t(c.room.lines));
}

const std::string kLongPath
    = "/games/a-folder-with-a-long-name/another-folder-with-a-long-name/and-one-more-folder/map0.mul";

INSTANTIATE_TEST_SUITE_P(Texts, BoxTextFit,
    testing::Values(FitCase { "KeepsTheTextsOwnLineEnds", "one\r\ntwo\rthree\n\nfour\n", { 400, 10 },
                        "one\ntwo\nthree\n\nfour", false },
        FitCase { "BreaksAtASpace", "alpha beta gamma  delta", { 110, 10 }, "alpha beta\ngamma\ndelta", false },
        FitCase { "BreaksAWordWiderThanALine", "abcdefghijklmnop qr", { 50, 10 }, "abcde\nfghij\nklmno\np qr", false },
        FitCase { "KeepsALetterOfTwoBytesWhole", "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", { 50, 10 },
            "\xC3\xA9\xC3\xA9\n\xC3\xA9\xC3\xA9\n\xC3\xA9", false },
        FitCase { "ShortensTheLongWordsOfATextTooLongForTheRoom", "Cannot open " + kLongPath + " now.", { 250, 3 },
            "Cannot open\n/games/a-folder-with-...-\nmore-folder/map0.mul now.", true },
        FitCase { "LeavesOutTheLinesPastTheRoomAndSaysSo", "one two three four five six seven eight nine ten",
            { 100, 2 }, "one two\nthree f...", true }),
    [](const testing::TestParamInfo<FitCase>& param) { return std::string(param.param.name); });

} // namespace
