// The key that ends the credits roll, as the program's shell takes it from
// the main window's queue: the roll takes the key, so the character the key
// typed must not stay queued for the main menu under the roll (a letter
// would land in the account entry, Enter would log in). A key pressed after
// it is the player's next key, and its character stays.
#include "protocol/world_packet_fixture.h"
#include "frontend/front_end_shell.h"
#include "platform/headless/headless_window.h"
#include "platform/key_strokes.h"
#include "platform/virtual_keys.h"

#include "wired_front_end.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::MessageKind;

struct EndingKey {
    const char* name;
    uint16_t virtualKey;
    uint8_t scanCode;
    std::u16string text;
    char32_t own;
};

class CreditsEndingKeys : public test::WorldPacketTest, public testing::WithParamInterface<EndingKey> {
protected:
    void press(const EndingKey& key)
    {
        m_window.deliverKeyStroke({ true, false, key.virtualKey, key.scanCode, 0, key.text, key.own });
        m_window.deliverKeyStroke({ false, false, key.virtualKey, key.scanCode, 0, u"", key.own });
    }
    platform::HeadlessWindow m_window;
};

TEST_P(CreditsEndingKeys, TheKeyTheRollTakesTypesNothingUnderIt)
{
    const app_test::WiredFrontEnd wired(m_window);
    press(GetParam());
    press({ "Next", platform::vk::letter('Q'), 16, u"q", U'q' });
    EXPECT_EQ(service<FrontEndShell>().takeCreditsInput(), CreditsInput::EndRoll);
    // What the main window finds after the roll.
    std::vector<uint32_t> characters;
    platform::WindowMessage message;
    while (m_window.peekMessage(message)) {
        if (message.kind == MessageKind::Char)
            characters.push_back(message.code);
    }
    EXPECT_EQ(characters, std::vector<uint32_t> { 'q' }) << "only the next key's character";
}

INSTANTIATE_TEST_SUITE_P(Keys, CreditsEndingKeys,
    testing::Values(EndingKey { "Letter", platform::vk::letter('Z'), 44, u"z", U'z' },
        EndingKey { "Enter", platform::vk::kReturn, 28, u"", 0 }, EndingKey { "Space", platform::vk::kSpace, 57, u" ", U' ' }),
    [](const testing::TestParamInfo<EndingKey>& row) { return std::string(row.param.name); });

} // namespace
