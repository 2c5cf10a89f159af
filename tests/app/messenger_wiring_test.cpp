// The messenger's part of the running program: the chat windows' lines go
// to the translation client the program starts, and the translation comes
// back as a line of the list that asked, or nowhere once that list is gone;
// the help system's mark reaches the menubar's help button.

#include "app/messenger_wiring.h"
#include "gump/gump.h"
#include "gump/text_list.h"
#include "messenger/context_help_window.h"
#include "messenger/messenger_services.h"
#include "support/test_server_peer.h"
#include "text/unicode_font.h"
#include "windows/translation_client.h"
#include "windows/window_services.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

// The next request the translation server got: its id and its text (a zero
// unit ends it, after the id and the two language words).
bool receiveRequest(test::TestServerPeer& peer, int32_t& id, std::u16string& text)
{
    constexpr size_t kTextAt = 12;
    std::vector<uint8_t> bytes;
    for (int wait = 0; wait < 200; ++wait) {
        const std::vector<uint8_t> some = peer.readAvailable(10);
        bytes.insert(bytes.end(), some.begin(), some.end());
        for (size_t at = kTextAt; at + 1 < bytes.size(); at += 2) {
            if (bytes[at] == 0 && bytes[at + 1] == 0) {
                id = int32_t(bytes[0] | bytes[1] << 8 | bytes[2] << 16 | uint32_t(bytes[3]) << 24);
                text.clear();
                for (size_t unit = kTextAt; unit < at; unit += 2)
                    text.push_back(char16_t(bytes[unit] | bytes[unit + 1] << 8));
                return true;
            }
        }
    }
    return false;
}

// The server's answer to request `id`: the id, two language words left
// empty, the text and its zero unit.
std::vector<uint8_t> translationReply(int32_t id, std::u16string_view text)
{
    std::vector<uint8_t> bytes { uint8_t(id), uint8_t(id >> 8), uint8_t(id >> 16), uint8_t(id >> 24) };
    bytes.resize(12, 0);
    for (char16_t unit : text) {
        bytes.push_back(uint8_t(unit));
        bytes.push_back(uint8_t(unit >> 8));
    }
    bytes.push_back(0);
    bytes.push_back(0);
    return bytes;
}

class MessengerTranslations : public testing::Test {
protected:
    MessengerTranslations()
    {
        startMessenger();
        TranslationClient& client = translationClient();
        client.enable();
        client.setServerAddress(TranslationClient::kDefaultAddress, peer.port());
        started = client.start() && peer.accept();
        client.setTargetLanguage("ENU");
    }
    ~MessengerTranslations() override
    {
        translationClient().stop();
        translationClient() = TranslationClient();
        stopMessenger();
        // The list's lines loaded the Unicode fonts from this process's
        // files, which hold none; a whole program started later in this
        // process would draw and type with those absent fonts instead of
        // loading its own.
        unloadUnicodeFonts();
    }
    // Polls the client until the list holds `lines` lines.
    static bool pollUntilLines(TextList& list, int32_t lines)
    {
        for (int i = 0; i < 2000 && list.lineCount() < lines; ++i) {
            translationClient().poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return list.lineCount() >= lines;
    }

    test::TestServerPeer peer;
    bool started = false;
};

TEST_F(MessengerTranslations, AChatLineComesBackTranslatedIntoItsList)
{
    ASSERT_TRUE(started);
    auto* list = new TextList2(nullptr, true, false, 16, 0, 0);
    ChatTranslations& translations = service<ChatTranslations>();
    EXPECT_FALSE(translations.requestTranslation("ENU", u"", u"hello", *list)) << "nothing to translate";
    ASSERT_TRUE(translations.requestTranslation("DEU", u"Robot", u"guten Tag", *list));
    int32_t id = 0;
    std::u16string text;
    ASSERT_TRUE(receiveRequest(peer, id, text));
    EXPECT_EQ(text, u"guten Tag");
    ASSERT_TRUE(peer.sendRaw(translationReply(id, u"good day")));
    ASSERT_TRUE(pollUntilLines(*list, 1));
    EXPECT_EQ(list->lines().back().text, u"Robot: good day");

    // An answer for a list closed meanwhile is dropped.
    ASSERT_TRUE(translations.requestTranslation("DEU", u"", u"tschüss", *list));
    ASSERT_TRUE(receiveRequest(peer, id, text));
    closeGump(list);
    // A list of the same kind opened since, most likely where the closed one
    // lay, is not the one that asked.
    auto* reopened = new TextList2(nullptr, true, false, 16, 0, 0);
    ASSERT_TRUE(peer.sendRaw(translationReply(id, u"bye")));
    for (int i = 0; i < 2000 && translationClient().pendingCount() > 0; ++i) {
        translationClient().poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(translationClient().pendingCount(), 0u) << "the answer was taken";
    EXPECT_EQ(reopened->lineCount(), 0);
    closeGump(reopened);
}

// A help topic opened while the Context Help window is closed marks the
// menubar's "< ? >" button until the window opens.
TEST(MessengerWiring, AWaitingHelpTopicMarksTheMenubarsHelpButton)
{
    startMessenger();
    helpButtonHighlighted() = false;
    ContextHelpWindow& help = service<ContextHelpWindow>();
    EXPECT_FALSE(help.isHelpButtonHighlighted());
    openHelpTopic(2, false);
    EXPECT_TRUE(help.isHelpButtonHighlighted());
    helpControl(2, 0, 0);
    EXPECT_FALSE(help.isHelpButtonHighlighted());
    stopMessenger();
}

} // namespace
