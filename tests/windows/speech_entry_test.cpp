// The speech line as a player types into it: the mode chosen by the first
// characters and shown as a prefix, the length and width limits, Enter with
// each mode and with a prompt pending, the history keys, and the navigation
// keys that walk.

#include "net/packet_dispatcher.h"
#include "platform/virtual_keys.h"
#include "speech_fixture.h"

#include <gtest/gtest.h>

namespace test {
namespace {

namespace vk = platform::vk;

// One row of the typing table. The three flags default to false, so most rows leave them out, and
// the name becomes the instance's name.
struct TypingCase {
    const char* name;
    std::u16string keys;
    std::u16string shown; // what the line window shows after the keys
    uint8_t mode;
    bool gmOpen = false;
    bool ignoreGuild = false;
    bool commandBody = false;
};

// The speech fixture's world with one TypingCase per instance, so each row starts from an empty
// say line and an empty sent list.
class SpeechTyping : public SpeechTest, public testing::WithParamInterface<TypingCase> { };

// Each row sets the GM flag, the guild setting and the body before any key, because the mode is
// chosen as the characters arrive, not when Enter is pressed.
TEST_P(SpeechTyping, ShowsTheModeItsFirstCharactersChose)
{
    const TypingCase& c = GetParam();
    setGmConversationOpen(c.gmOpen);
    m_settings.setBoolSetting(u"IgnoreGuildChat", c.ignoreGuild);
    if (c.commandBody)
        player()->graphic = SpeechEntry::kCommandLineBody;
    type(c.keys);
    EXPECT_EQ(speechEntry().mode(), c.mode);
    EXPECT_EQ(speechEntry().shownLine().text, c.shown);
    // The fixture's packet sender records every packet, so an empty list shows that no character
    // was handled as Enter.
    EXPECT_TRUE(sent.empty()) << "typing sends nothing";
}

// Each shown line ends in '_'. Some mode characters need a following blank: "! " yells but "!a "
// stays say. A lone backslash is guild unless IgnoreGuildChat is set, while backslash-blank is
// guild either way. "\b" is unit 8 (backspace), and an emptied party or guild line returns to say
// only when Backspace meets it already empty.
INSTANTIATE_TEST_SUITE_P(Keys, SpeechTyping,
    testing::Values(TypingCase { "BangBlankYells", u"! ", u"Yell: _", speech_type::kYell },
        TypingCase { "BangLetterBlankStaysSay", u"!a ", u"!a _", speech_type::kSay },
        TypingCase { "ApostropheBlankSays", u"' hi", u"hi_", speech_type::kSay },
        TypingCase { "ColonBlankEmotes", u": waves", u"Emote: waves_", speech_type::kEmote },
        TypingCase { "SemicolonBlankWhispers", u"; psst", u"Whisper: psst_", speech_type::kWhisper },
        TypingCase { "SlashOnEmptyLineIsParty", u"/", u"Party: _", speech_type::kParty },
        TypingCase { "SlashAfterTextIsText", u"a/b", u"a/b_", speech_type::kSay },
        TypingCase { "BackslashIsGuild", u"\\hi", u"Guild: hi_", speech_type::kGuild },
        TypingCase { "BackslashWhileGuildIgnoredIsText", u"\\hi", u"\\hi_", speech_type::kSay, false, true },
        TypingCase { "BackslashBlankIsGuildEvenIgnored", u"\\ hi", u"Guild: hi_", speech_type::kGuild, false, true },
        TypingCase { "PipeIsAlliance", u"|x", u"Alliance: x_", speech_type::kAlliance },
        TypingCase { "BracketWithoutGmIsText", u"[x", u"[x_", speech_type::kSay },
        TypingCase { "BracketWhileGmOpenIsGm", u"[x", u"GM: x_", speech_type::kGm, true },
        TypingCase { "BracketBlankWithoutGmIsText", u"[ x", u"[ x_", speech_type::kSay },
        TypingCase { "DotIsTextForOtherBodies", u".x", u".x_", speech_type::kSay },
        TypingCase { "DotIsCommandLineForBody987", u".x", u"C: x_", speech_type::kCommandLine, false, false, true },
        TypingCase { "EqualsIsCommandLineForBody987", u"=", u"C: _", speech_type::kCommandLine, false, false, true },
        TypingCase { "NoGlyphNoCharacter", u"a~b", u"ab_", speech_type::kSay },
        // The byte line holds the client's code page: a letter past it is
        // left out, whatever control or mode character its low byte names.
        TypingCase { "LatinOneLetterIsKept", u"caf\u00E9", u"caf\u00E9_", speech_type::kSay },
        TypingCase { "LetterWithTheLowByteOfReturnIsLeftOut", u"ab\u010Dde", u"abde_", speech_type::kSay },
        TypingCase { "LetterWithTheLowByteOfBackspaceIsLeftOut", u"xy\u0108", u"xy_", speech_type::kSay },
        TypingCase { "LetterWithTheLowByteOfSlashIsNoParty", u"\u042F", u"_", speech_type::kSay },
        TypingCase { "LetterWithTheLowByteOfBlankIsNoYell", u"!\u0120", u"!_", speech_type::kSay },
        TypingCase { "LetterWithTheLowByteOfBackslashIsNoGuild", u"\u045C", u"_", speech_type::kSay },
        TypingCase { "CyrillicLettersAreNoDigits", u"1\u0434\u04302", u"12_", speech_type::kSay },
        TypingCase { "BackspaceOnTextEmptiedReturnsToSay", u": x\b", u"_", speech_type::kSay },
        TypingCase { "BackspaceOnEmptyPartyReturnsToSay", u"/\b", u"_", speech_type::kSay },
        TypingCase { "BackspaceOnEmptyGuildReturnsToSay", u"\\\b", u"_", speech_type::kSay },
        TypingCase { "BackspaceKeepsPartyWhileTextLeft", u"/ab\b", u"Party: a_", speech_type::kParty },
        TypingCase { "BackspaceEmptyingPartyKeepsParty", u"/a\b", u"Party: _", speech_type::kParty },
        TypingCase { "BackspaceOnEmptyGmKeepsGm", u"[\b", u"GM: _", speech_type::kGm, true },
        TypingCase { "BackspaceOnEmptySayDoesNothing", u"\b\b", u"_", speech_type::kSay }),
    [](const testing::TestParamInfo<TypingCase>& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(SpeechTest, TheLineShowsThePrefixHueAndFontOfItsMode)
{
    // The four values are the speech hue and font, then the emote hue and font. The emote line
    // takes 549 and font 4 from here, while guild takes the GuildChatColor setting, and party
    // (1153) and GM (34) take hues set by neither.
    speechStyle() = SpeechStyle { 690, 3, 549, 4 };
    m_settings.setColourSetting(u"GuildChatColor", 77);
    type(u": hi");
    EXPECT_EQ(windows.line, u"Emote: hi_");
    EXPECT_EQ(windows.lineHue, 549);
    EXPECT_EQ(windows.lineFont, 4);
    EXPECT_FALSE(windows.lineUnicode);
    speechEntry().setLine(u"", speech_type::kGuild);
    EXPECT_EQ(windows.line, u"Guild: _");
    EXPECT_EQ(windows.lineHue, 77);
    speechEntry().setLine(u"x", speech_type::kParty);
    EXPECT_EQ(windows.lineHue, 1153);
    EXPECT_TRUE(windows.lineUnicode) << "party lines are always shown as UTF-16";
    speechEntry().setLine(u"x", speech_type::kGm);
    EXPECT_EQ(windows.lineHue, 34);
}

// The shown line's table row by row: each mode's prefix, hue and font (speech
// hue 690 and font 3, emote hue 549 and font 4, guild colour 77, alliance
// colour 88), with a mode the table does not list shown as said.
TEST_F(SpeechTest, EveryModeShowsItsPrefixHueAndFont)
{
    // Alliance reads its own colour setting, just as guild does.
    speechStyle() = SpeechStyle { 690, 3, 549, 4 };
    m_settings.setColourSetting(u"GuildChatColor", 77);
    m_settings.setColourSetting(u"AllianceChatColor", 88);
    struct Row {
        uint8_t mode;
        const char16_t* shown;
        uint16_t hue;
        uint16_t font;
    };
    // Modes are raw numbers here. Both 0 and 6 come out as plain said text with the speech style,
    // and the command line's hue 995 ignores the style set above.
    const Row rows[] = {
        { 0, u"x_", 690, 3 },
        { 6, u"x_", 690, 3 },
        { 2, u"Emote: x_", 549, 4 },
        { 8, u"Whisper: x_", 690, 3 },
        { 9, u"Yell: x_", 690, 3 },
        { 5, u"C: x_", 995, 3 },
        { 11, u"Party: x_", 1153, 3 },
        { 13, u"Guild: x_", 77, 3 },
        { 14, u"Alliance: x_", 88, 3 },
        { 15, u"GM: x_", 34, 3 },
    };
    for (const Row& row : rows) {
        // The cast makes the trace print the mode as a number; a bare uint8_t would stream as a
        // character.
        SCOPED_TRACE(int(row.mode));
        speechEntry().setLine(u"x", row.mode);
        EXPECT_EQ(windows.line, row.shown);
        EXPECT_EQ(windows.lineHue, row.hue);
        EXPECT_EQ(windows.lineFont, row.font);
    }
}

// Typing "a" and erasing it leaves an empty say line, and the count of shows is taken there. The
// '.' switches the mode without redrawing, so the window keeps the old line until 'n' redraws it
// with the "C: " prefix and hue 995.
TEST_F(SpeechTest, TheCommandLineModeIsShownWithTheNextChange)
{
    player()->graphic = SpeechEntry::kCommandLineBody;
    type(u"a\b");
    int shows = windows.lineShows;
    type(u".");
    EXPECT_EQ(speechEntry().mode(), speech_type::kCommandLine);
    EXPECT_EQ(windows.lineShows, shows);
    type(u"n");
    EXPECT_EQ(windows.line, u"C: n_");
    EXPECT_EQ(windows.lineHue, 995);
}

TEST_F(SpeechTest, ALineTakes128CharactersAndAPartyLine116)
{
    // Of the 130 units only kMaxLength are kept. " /." then follows text, so it is plain
    // characters and not mode switches, and still adds nothing.
    type(std::u16string(130, u'a'));
    EXPECT_EQ(speechEntry().text().size(), SpeechEntry::kMaxLength);
    type(u" /.");
    EXPECT_EQ(speechEntry().text().size(), SpeechEntry::kMaxLength) << "the direct appends keep the limit too";

    // Emptying the line here puts the next '/' on an empty line again, so it opens party mode,
    // whose cap kMaxPartyLength keeps 116 of the 120 'b's.
    speechEntry().setLine(u"", speech_type::kSay);
    type(u"/");
    type(std::u16string(120, u'b'));
    EXPECT_EQ(speechEntry().text().size(), SpeechEntry::kMaxPartyLength);
    EXPECT_EQ(speechEntry().text(), std::u16string(116, u'b'));
}

TEST_F(SpeechTest, ALineMeasuring600PixelsTakesNothingMore)
{
    // Each 'W' of the test font is 100 pixels wide: the sixth starts at 500.
    type(u"WWWWWWW");
    // Six 'W's measure 600 pixels, and the seventh is refused. With five (500 pixels), a 1-pixel
    // 'a' still fits, as the last lines show.
    EXPECT_EQ(speechEntry().text(), u"WWWWWW");
    type(u"a /");
    EXPECT_EQ(speechEntry().text(), u"WWWWWW") << "blanks and slashes obey the width as well";
    speechEntry().setLine(u"WWWWW", speech_type::kSay);
    type(u"a");
    EXPECT_EQ(speechEntry().text(), u"WWWWWa");
}

TEST_F(SpeechTest, UnicodeModeKeepsUnitsAndTestsTheUnicodeFont)
{
    useUnicodeSpeech(true);
    // Only U+4E00 and U+00E9 have glyphs in the installed Unicode font.
    type(u"a\u4E00\u4E01");
    EXPECT_EQ(speechEntry().text(), u"a\u4E00") << "U+4E01 has no glyph in the font";
    EXPECT_TRUE(windows.lineUnicode);
    useUnicodeSpeech(false);
    speechEntry().setLine(u"", speech_type::kSay);
    // In byte mode, U+01E9 and U+4E00 are left out. U+00E9 is kept because font 3 holds a glyph
    // for 0xE9.
    type(u"\u01E9\u00E9\u4E00");
    EXPECT_EQ(speechEntry().text(), u"\u00E9") << "byte mode keeps the unit its code page holds and no other";
    EXPECT_FALSE(windows.lineUnicode);
}

TEST_F(SpeechTest, EnterSendsTheLineAndEmptiesIt)
{
    type(u"hello  \r");
    ASSERT_EQ(sent.size(), 1u);
    // The length field 0x0018 is 24: the 12 header bytes, 10 for the five units of "hello" and the
    // 2-byte terminator, with the two trailing blanks not counted.
    Bytes expected = concatBytes({ { 0xAD, 0x00, 0x18, 0x00, 0x03, 0xE3, 0x00, 0x03, 'E', 'N', 'U', 0 },
        unitsBigEndian(u"hello"), { 0, 0 } });
    EXPECT_EQ(sent[0], expected) << "trailing blanks are cut";
    EXPECT_EQ(speechEntry().text(), u"");
    EXPECT_EQ(speechEntry().mode(), speech_type::kSay);
    EXPECT_EQ(windows.line, u"_");
    EXPECT_EQ(speechEntry().historyCount(), 1u);
}

TEST_F(SpeechTest, EnterOnAnEmptyLineOnlyReturnsToSay)
{
    // "/" opens party mode on an empty line, so Enter sends nothing, adds no history entry and
    // only resets the mode.
    type(u"/\r");
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(speechEntry().mode(), speech_type::kSay);
    EXPECT_EQ(speechEntry().historyCount(), 0u);
}

TEST_F(SpeechTest, EnterWithAPromptPendingAnswersItWhateverTheMode)
{
    // The fields are pending, unicode, and then the two numbers the answer echoes in order. The ":
    // " below sets emote mode, yet only "yes" is sent.
    pendingPrompt() = PendingPrompt { true, false, 0x55, 0x66 };
    type(u": yes\r");
    ASSERT_EQ(sent.size(), 1u);
    // Length 0x13 is 19: 3 header bytes, three 4-byte fields, "yes" and a 0 byte. The third field
    // is 1 for an answer.
    EXPECT_EQ(sent[0], (Bytes { 0x9A, 0x00, 0x13, 0, 0, 0, 0x55, 0, 0, 0, 0x66, 0, 0, 0, 1, 'y', 'e', 's', 0 }));
    EXPECT_FALSE(pendingPrompt().pending);
    EXPECT_EQ(speechEntry().mode(), speech_type::kSay);
    EXPECT_EQ(windows.line, u"_");

    pendingPrompt() = PendingPrompt { true, true, 0x55, 0x67 };
    useUnicodeSpeech(true);
    type(u"\u4E00\r");
    ASSERT_EQ(sent.size(), 2u);
    // Length 0x15 is 21: 15 bytes up to the flag, "ENU" and its 0, and the one unit written low
    // byte first, with no terminator.
    EXPECT_EQ(sent[1],
        (Bytes { 0xC2, 0x00, 0x15, 0, 0, 0, 0x55, 0, 0, 0, 0x67, 0, 0, 0, 1, 'E', 'N', 'U', 0, 0x00, 0x4E }));
    EXPECT_FALSE(pendingPrompt().unicode);
}

TEST_F(SpeechTest, TheCancelKeyAnswersAPendingPromptWithNothing)
{
    // With nothing pending, cancelPrompt sends nothing and reports false.
    EXPECT_FALSE(speechEntry().cancelPrompt());
    pendingPrompt() = PendingPrompt { true, false, 7, 8 };
    type(u"abc");
    EXPECT_TRUE(speechEntry().cancelPrompt());
    ASSERT_EQ(sent.size(), 1u);
    // The third field is 0 and the text is a single 0 byte, 16 bytes in all. The typed "abc" is
    // thrown away and not sent.
    EXPECT_EQ(sent[0], (Bytes { 0x9A, 0x00, 0x10, 0, 0, 0, 7, 0, 0, 0, 8, 0, 0, 0, 0, 0 }));
    EXPECT_EQ(speechEntry().text(), u"");
}

// The prompts the server sends, through the handlers the program registers,
// one after another without an answer between: the line the player types
// answers the last one, with its serial and id, in the form it was asked in.
struct PromptCase {
    const char* name;
    std::vector<uint8_t> prompts; // packet ids, sent in this order
    uint8_t answer;
    uint32_t serial;
    uint32_t promptId;
};

// SetUp registers the program's speech handlers so that serverSends can reach them, and TearDown
// removes them before the base fixture is torn down.
class PromptPackets : public SpeechTest, public testing::WithParamInterface<PromptCase> {
protected:
    void SetUp() override
    {
        SpeechTest::SetUp();
        registerSpeechHandlers();
    }
    void TearDown() override
    {
        clearPacketHandlers();
        SpeechTest::TearDown();
    }
    // The handler is looked up by the packet's first byte, its id, so the packet must not be
    // empty.
    static void serverSends(const Bytes& packet) { registeredPacketHandler(packet[0])(packet.data()); }
};

TEST_P(PromptPackets, TheLineAnswersTheLastPromptInItsOwnForm)
{
    const PromptCase& c = GetParam();
    // Byte prompts carry serial 0x11 and id 0x22, and Unicode prompts carry 0x33 and 0x44, so the
    // echoed pair shows which prompt was answered.
    for (uint8_t id : c.prompts) {
        if (id == 0x9A)
            serverSends(fixture::ServerPacket(0x9A).u32(0x11).u32(0x22).u32(3).text("ask", 4).bytes());
        else
            serverSends(fixture::ServerPacket(0xC2).u32(0x33).u32(0x44).u32(3).text("ENU", 4).unicode(u"?").bytes());
    }
    ASSERT_TRUE(pendingPrompt().pending);
    type(u"yes\r");
    ASSERT_EQ(sent.size(), 1u);
    const Bytes& answer = sent[0];
    // The size check keeps the slice below inside the packet.
    ASSERT_GE(answer.size(), 11u);
    EXPECT_EQ(answer[0], c.answer);
    // Serial and id go out as big-endian 32-bit values. Comparing only the low byte is enough
    // because every value in the table is below 256.
    EXPECT_EQ(Bytes(answer.begin() + 3, answer.begin() + 11),
        (Bytes { 0, 0, 0, uint8_t(c.serial), 0, 0, 0, uint8_t(c.promptId) }));
    EXPECT_FALSE(pendingPrompt().pending);
}

// When both kinds arrive, the later one decides both the answer's packet id and the echoed
// numbers.
INSTANTIATE_TEST_SUITE_P(Prompts, PromptPackets,
    testing::Values(PromptCase { "Bytes", { 0x9A }, 0x9A, 0x11, 0x22 },
        PromptCase { "Unicode", { 0xC2 }, 0xC2, 0x33, 0x44 },
        PromptCase { "BytesOverUnicode", { 0xC2, 0x9A }, 0x9A, 0x11, 0x22 },
        PromptCase { "UnicodeOverBytes", { 0x9A, 0xC2 }, 0xC2, 0x33, 0x44 }),
    [](const testing::TestParamInfo<PromptCase>& row) { return std::string(row.param.name); });

TEST_F(SpeechTest, APromptWithoutItsIdIsRefused)
{
    // This packet carries the serial but stops before the id, so the handler must leave the prompt
    // unset.
    Bytes shortPacket = fixture::ServerPacket(0x9A).u32(0x11).bytes();
    handlePromptPacket(shortPacket.data());
    EXPECT_FALSE(pendingPrompt().pending);
}

TEST_F(SpeechTest, TheCommandLineRunsItsWordsOrSaysTheLineWithAnEqualsSign)
{
    player()->graphic = SpeechEntry::kCommandLineBody;
    type(u".NEXT abc\r");
    ASSERT_EQ(sent.size(), 1u);
    // The words after the leading '.' go out as packet 0x12 of length 8: 3 header bytes, the byte
    // 218, "abc" and a 0.
    EXPECT_EQ(sent[0], (Bytes { 0x12, 0x00, 0x08, 218, 'a', 'b', 'c', 0 }));
    type(u"=go #12\r");
    ASSERT_EQ(sent.size(), 2u);
    // A line opened with '=' is sent as ordinary speech with the '=' kept. Its length 0x1C is 28:
    // 12 header bytes, 14 for seven units and a 2-byte terminator.
    Bytes expected = concatBytes({ { 0xAD, 0x00, 0x1C, 0x00, 0x03, 0xE3, 0x00, 0x03, 'E', 'N', 'U', 0 },
        unitsBigEndian(u"=go #12"), { 0, 0 } });
    EXPECT_EQ(sent[1], expected);

    player()->graphic = 400;
    speechEntry().setLine(u"next abc", speech_type::kCommandLine);
    type(u"\r");
    EXPECT_EQ(sent.size(), 2u) << "with another body the command line is dropped";
}

TEST_F(SpeechTest, HistoryRecallsLinesWithTheirModes)
{
    type(u"one\r! two\r");
    ASSERT_EQ(sent.size(), 2u);
    // The second argument is the modifier that plain Q lacks in the walking test. With it, Q
    // recalls the previous entry and W the next.
    auto press = [](char letter) { return speechEntry().onKeyDown(vk::letter(letter), true, false, 0); };
    EXPECT_TRUE(press('Q'));
    EXPECT_EQ(speechEntry().text(), u"two");
    EXPECT_EQ(speechEntry().mode(), speech_type::kYell);
    EXPECT_EQ(windows.line, u"Yell: two_");
    // Backspace edits the recalled line in place, so history entries can be changed before they
    // are sent.
    speechEntry().onChar(8);
    EXPECT_EQ(speechEntry().text(), u"tw") << "the next key's character is typed";
    EXPECT_TRUE(press('Q'));
    EXPECT_EQ(speechEntry().text(), u"one");
    EXPECT_EQ(speechEntry().mode(), speech_type::kSay);
    EXPECT_TRUE(press('Q'));
    EXPECT_EQ(speechEntry().text(), u"two") << "before the first comes the last";
    EXPECT_TRUE(press('W'));
    EXPECT_EQ(speechEntry().text(), u"one") << "past the last comes the first";
    speechEntry().onChar(u'!');
    EXPECT_EQ(speechEntry().text(), u"one!");
}

TEST_F(SpeechTest, HistoryKeepsTheLast50Lines)
{
    // 52 lines go into a 50-entry ring. Line i ends in letter i mod 26, so index 51 ends in Z,
    // index 50 in Y and index 49 in X.
    for (int i = 0; i < 52; ++i)
        type(u"line" + std::u16string(1, char16_t(u'A' + i % 26)) + u"\r");
    EXPECT_EQ(speechEntry().historyCount(), SpeechEntry::kHistorySize);
    speechEntry().onKeyDown(vk::letter('Q'), true, false, 0);
    // Index 51 goes to slot 51 mod 50 = 1, index 50 to slot 0, and stepping back once more wraps
    // to slot 49.
    EXPECT_EQ(speechEntry().text(), u"lineZ") << "the 52nd line (index 51) overwrote slot 1";
    speechEntry().onKeyDown(vk::letter('Q'), true, false, 0);
    EXPECT_EQ(speechEntry().text(), u"lineY");
    speechEntry().onKeyDown(vk::letter('Q'), true, false, 0);
    EXPECT_EQ(speechEntry().text(), u"lineX") << "slot 49 holds the 50th line";
}

TEST_F(SpeechTest, KeysWalkAndLeaveTheRestToTheCharacters)
{
    SpeechEntry& entry = speechEntry();
    // The keys are listed so that each one, in turn, produces directions 0 through 7.
    const uint16_t keys[] = { vk::kUp, vk::kPageUp, vk::kRight, vk::kPageDown, vk::kDown, vk::kEnd, vk::kLeft,
        vk::kHome };
    for (uint16_t key : keys)
        EXPECT_TRUE(entry.onKeyDown(key, false, false, 0));
    EXPECT_EQ(walking.directions, (std::vector<int32_t> { 0, 1, 2, 3, 4, 5, 6, 7 }));
    // A true result means the key is consumed here, while false leaves it to the window.
    EXPECT_TRUE(entry.onKeyDown(vk::letter('Q'), false, false, 0)) << "plain Q waits for its character";
    EXPECT_TRUE(entry.onKeyDown(vk::letter('V'), false, false, 0));
    EXPECT_FALSE(entry.onKeyDown(vk::letter('A'), false, false, 0));
    EXPECT_FALSE(entry.onKeyDown(vk::letter('S'), false, true, 0)) << "Alt+S belongs to the window";
    EXPECT_FALSE(entry.onKeyDown(vk::kTab, false, true, 0));

    // With no game state installed, the entry swallows every key but neither walks nor types. The
    // fixture's TearDown restores the previous state.
    installGameState(nullptr);
    EXPECT_TRUE(entry.onKeyDown(vk::kUp, false, false, 0)) << "out of the world every key is swallowed";
    EXPECT_EQ(walking.directions.size(), 8u);
    type(u"abc");
    EXPECT_EQ(entry.text(), u"") << "and nothing is typed";
}

} // namespace
} // namespace test
