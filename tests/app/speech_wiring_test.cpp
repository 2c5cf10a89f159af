// Speech in the running program's pieces: the main window's keys, characters,
// paste and cancel key reach the speech line while no window holds the focus;
// the frame steps drain the budget and release queued lines; the speech
// handlers are registered; the death fade of the frame keeps speech off the
// screen; the help command sends its request.

#include "app/frame_render.h"
#include "app/game_tick.h"
#include "app/main_loop.h"
#include "app/main_window.h"
#include "app/speech_wiring.h"
#include "net/packet_dispatcher.h"
#include "net/packet_table.h"
#include "platform/headless/headless_window.h"
#include "platform/virtual_keys.h"
#include "support/sdl_chords.h"
#include "windows/party_words.h"
#include "windows/speech_fixture.h"
#include "world/world_services.h"

#include <gtest/gtest.h>

namespace test {
namespace {

namespace vk = platform::vk;
using platform::MessageKind;

class SpeechWiring : public SpeechTest {
protected:
    void SetUp() override
    {
        SpeechTest::SetUp();
        wireSpeechWindowServices(services, mainPointer);
        services.isInGame = [] { return true; };
        main = std::make_unique<MainWindow>(window, services, WindowSettings {});
        mainPointer = main.get();
    }
    void TearDown() override
    {
        mainPointer = nullptr;
        main.reset();
        SpeechTest::TearDown();
    }
    void key(uint16_t code) { main->handleMessage({ MessageKind::KeyDown, code, 1, 0, 0 }); }
    void character(char16_t code) { main->handleMessage({ MessageKind::Char, code, 0, 0, 0 }); }
    // The main window made again with the services as they now are.
    void remakeMainWindow()
    {
        mainPointer = nullptr;
        main = std::make_unique<MainWindow>(window, services, WindowSettings {});
        mainPointer = main.get();
    }
    // The queue handled as the program's loop does.
    void handleQueued()
    {
        platform::WindowMessage message;
        while (window.peekMessage(message)) {
            main->translateAccelerator(message);
            main->handleMessage(message);
        }
    }
    // A key with those SDL modifiers as the keyboard gives it.
    void chord(uint16_t key, uint32_t sdlModifiers, const char* text = nullptr)
    {
        test::deliverStrokes(window, test::sdlChord(key, sdlModifiers, text));
        handleQueued();
    }
    // Lower-case letters and blanks typed on the keyboard.
    void typeKeys(std::string_view text)
    {
        for (char c : text) {
            const char typed[2] = { c, 0 };
            chord(c == ' ' ? vk::kSpace : vk::letter(char(c - 'a' + 'A')), 0, typed);
        }
    }

    platform::HeadlessWindow window;
    WindowServices services;
    std::unique_ptr<MainWindow> main;
    MainWindow* mainPointer = nullptr;
};

TEST_F(SpeechWiring, TypedCharactersAndEnterGoThroughTheMainWindow)
{
    for (char16_t c : std::u16string(u"! hey\r"))
        character(c);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][3], speech_type::kYell);
    key(vk::kLeft);
    EXPECT_EQ(walking.directions, (std::vector<int32_t> { 6 }));
}

TEST_F(SpeechWiring, TheControlKeyOfTheWindowReachesTheHistory)
{
    for (char16_t c : std::u16string(u"first\rsecond\r"))
        character(c);
    window.setKeyHeld(vk::kControl, true);
    key(vk::letter('W'));
    window.setKeyHeld(vk::kControl, false);
    EXPECT_EQ(speechEntry().text(), u"first") << "the cursor stood past the newest line";
    key(vk::letter('W'));
    EXPECT_EQ(speechEntry().text(), u"first") << "without Ctrl, W only waits for its character";
    // The window made no character for the chord: the next one is typed.
    character(8);
    EXPECT_EQ(speechEntry().text(), u"firs");
}

// A recall takes the character its own key press made, where the keyboard
// makes one, and no character of a later key.
TEST_F(SpeechWiring, ARecallTakesOnlyTheCharacterOfItsOwnKeyPress)
{
    typeKeys("hello");
    chord(vk::kReturn, 0);
    ASSERT_EQ(sent.size(), 1u);
    chord(vk::letter('Q'), sdl_mod::kLeftControl);
    EXPECT_EQ(speechEntry().text(), u"hello");
    chord(vk::kReturn, 0);
    EXPECT_EQ(sent.size(), 2u) << "the first Enter after the recall sends the line";

    window.postMessage({ MessageKind::KeyDown, vk::letter('Q'), 1 | platform::kKeyDataModifiersGiven
            | platform::kKeyDataControlHeld, 0, 0 });
    // A character queued right behind the chord's key-down is the chord's
    // own, whatever the keyboard made of it.
    window.postMessage({ MessageKind::Char, u'q', 0, 0, 0 });
    handleQueued();
    EXPECT_EQ(speechEntry().text(), u"hello") << "the chord's own character is no text";
    chord(vk::kBackspace, 0);
    EXPECT_EQ(speechEntry().text(), u"hell");
}

struct WalkingKey {
    const char* name;
    bool controlHeld;
    uint32_t keyData;
};

class SpeechWiringKeys : public SpeechWiring, public testing::WithParamInterface<WalkingKey> { };

// A walking key reaches the walk with the keyboard as it is: the Ctrl key
// held on the platform (run) and the key's own data (a held key's repeat).
TEST_P(SpeechWiringKeys, AWalkingKeyCarriesTheKeyboardState)
{
    const WalkingKey& given = GetParam();
    window.setKeyHeld(vk::kControl, given.controlHeld);
    main->handleMessage({ MessageKind::KeyDown, vk::kLeft, given.keyData, 0, 0 });
    window.setKeyHeld(vk::kControl, false);
    ASSERT_EQ(walking.directions, (std::vector<int32_t> { 6 }));
    EXPECT_EQ(walking.controls, (std::vector<bool> { given.controlHeld }));
    EXPECT_EQ(walking.flags, (std::vector<uint32_t> { given.keyData }));
}

INSTANTIATE_TEST_SUITE_P(Speech, SpeechWiringKeys,
    testing::Values(WalkingKey { "FirstPress", false, 1 }, WalkingKey { "HeldAndRepeating", false, 1 | platform::kKeyDataWasDown },
        WalkingKey { "WithControl", true, 1 }, WalkingKey { "WithControlRepeating", true, 1 | platform::kKeyDataWasDown }),
    [](const testing::TestParamInfo<WalkingKey>& caseInfo) { return std::string(caseInfo.param.name); });

// The party words, every row of the table in its order: its word gives its
// id, and a line typed on the speech line in party mode with the word first
// does what the id says. The tell words reach their one member and no other;
// the words whose ids are no party command make the line party chat.
struct PartyWordRow {
    int32_t order;
    int32_t id;
    std::string word;
};

const PartyWordRow kPartyWordRows[] = { { 1, 216, "con" }, { 2, 217, "sw" }, { 3, 218, "next" }, { 4, 219, "done" },
    { 5, 238, "dis" }, { 6, 11, "where" }, { 7, 201, "fullscreen" }, { 8, 199, "action" }, { 9, 202, "helpme" },
    { 10, 203, "version" }, { 11, 220, "rem" }, { 12, 221, "add" }, { 13, 222, "quit" }, { 14, 223, "accept" },
    { 15, 224, "decline" }, { 16, 225, " " }, { 17, 226, "list" }, { 18, 227, "t1" }, { 19, 228, "t2" },
    { 20, 229, "t3" }, { 21, 230, "t4" }, { 22, 231, "t5" }, { 23, 232, "t6" }, { 24, 233, "t7" },
    { 25, 234, "t8" }, { 26, 235, "t9" }, { 27, 236, "t10" }, { 28, 245, "spawn_unload" },
    { 29, 246, "spawn_load" } };

class PartyWordRows : public SpeechWiring, public testing::WithParamInterface<PartyWordRow> {
protected:
    static constexpr uint32_t kLeader = 0x00000B05;
    static uint32_t memberSerial(int32_t slot) { return 0x00000B00 + uint32_t(slot); }
    static Bytes serialBytes(uint32_t serial)
    {
        return { uint8_t(serial >> 24), uint8_t(serial >> 16), uint8_t(serial >> 8), uint8_t(serial) };
    }
    static Bytes partyPacket(uint8_t action, const Bytes& body)
    {
        const size_t length = 6 + body.size();
        return concatBytes({ { 0xBF, uint8_t(length >> 8), uint8_t(length), 0, 6, action }, body });
    }
};

TEST_P(PartyWordRows, TheWordTypedInPartyModeDoesWhatItsIdSays)
{
    const PartyWordRow& row = GetParam();
    EXPECT_EQ(partyWordId(row.word), row.id);
    // A full party of ten; the player stands in a slot other than the one
    // told, so that every tell word reaches a member.
    const int32_t told = row.id >= 227 && row.id <= 236 ? row.id - 226 : 0;
    const int32_t playerSlot = told == 1 ? 10 : 1;
    for (int32_t slot = 1; slot <= 10; ++slot) {
        party.serials[size_t(slot - 1)] = slot == playerSlot ? kPlayerSerial : memberSerial(slot);
        party.names[size_t(slot - 1)] = "Member" + std::to_string(slot);
    }
    party.invited = true;
    party.leader = kLeader;

    std::u16string line(row.word.begin(), row.word.end());
    line += u" hi";
    character(u'/');
    for (char16_t c : line + u"\r")
        character(c);

    std::vector<Bytes> expected;
    switch (row.id) {
    case 220:
        expected = { partyPacket(2, serialBytes(0)) };
        break;
    case 221:
        expected = { partyPacket(1, serialBytes(0)) };
        break;
    case 222:
        expected = { partyPacket(2, serialBytes(kPlayerSerial)) };
        break;
    case 223:
        // The acceptance goes with the player's loot choice.
        expected = { partyPacket(8, serialBytes(kLeader)), partyPacket(6, { 0 }) };
        break;
    case 224:
        expected = { partyPacket(9, serialBytes(kLeader)) };
        break;
    case 226:
        // The line is swallowed.
        break;
    default:
        if (told != 0)
            expected = { partyPacket(
                3, concatBytes({ serialBytes(memberSerial(told)), unitsBigEndian(u" hi"), { 0, 0 } })) };
        else
            expected = { partyPacket(4, concatBytes({ unitsBigEndian(line), { 0, 0 } })) };
        break;
    }
    EXPECT_EQ(sent, expected);
}

INSTANTIATE_TEST_SUITE_P(Table, PartyWordRows, testing::ValuesIn(kPartyWordRows),
    [](const testing::TestParamInfo<PartyWordRow>& row) {
        return "Row" + std::to_string(row.param.order) + "Id" + std::to_string(row.param.id);
    });

TEST_F(SpeechWiring, InTheWorldControlQRecallsAndDoesNotQuit)
{
    ASSERT_TRUE(main->create("", ""));
    platform::WindowMessage queued;
    while (window.peekMessage(queued))
        main->handleMessage(queued);
    for (char16_t c : std::u16string(u"again\r"))
        character(c);
    window.setKeyHeld(vk::kControl, true);
    platform::WindowMessage controlQ { MessageKind::KeyDown, vk::letter('Q'), 1, 0, 0 };
    main->translateAccelerator(controlQ);
    main->handleMessage(controlQ);
    window.setKeyHeld(vk::kControl, false);
    EXPECT_FALSE(window.peekMessage(queued)) << "no close request";
    EXPECT_TRUE(window.exists());
    EXPECT_EQ(speechEntry().text(), u"again");
    character(u'\r');
    EXPECT_EQ(sent.size(), 2u) << "the Enter after the recall sends the line again";
}

// Every key the program takes as a command and whose characters it drops
// (the speech line's recall chords, a macro on an Alt chord, a key given to
// a key-capture entry): the key pressed as the keyboard gives it on a line
// holding text, then Backspace and a letter, then Enter. The later keys'
// characters are typed, whatever the command's key made or did not make.
struct CommandKey {
    const char* name;
    uint16_t key;
    uint32_t sdlModifiers;
    // The services the command needs; the line before the key.
    void (*prepare)(WindowServices&, bool& capturing);
    const char16_t* lineBefore;
    const char16_t* lineAfter;
};

const CommandKey kCommandKeys[] = {
    { "SpeechRecallBack", vk::letter('Q'), sdl_mod::kLeftControl, [](WindowServices&, bool&) { }, u"", u"hellx" },
    { "SpeechRecallForward", vk::letter('W'), sdl_mod::kLeftControl, [](WindowServices&, bool&) { }, u"", u"hellx" },
    { "MacroOnAnAltChord", vk::letter('M'), sdl_mod::kLeftAlt,
        [](WindowServices& services, bool&) {
            services.startMacroForKey = [](uint16_t key, bool, bool alt, bool) { return alt && key == vk::letter('M'); };
        },
        u"ab", u"ax" },
    { "KeyCaptureEntry", vk::letter('K'), sdl_mod::kLeftControl,
        [](WindowServices& services, bool& capturing) {
            capturing = true;
            services.isKeyCaptureEntryFocused = [&capturing] { return capturing; };
            services.notifyKeyCaptured = [&capturing] { capturing = false; };
        },
        u"ab", u"ax" },
};

class SpeechWiringCommandKeys : public SpeechWiring, public testing::WithParamInterface<CommandKey> {
protected:
    bool capturing = false;
};

TEST_P(SpeechWiringCommandKeys, LaterKeysTypeTheirCharacters)
{
    const CommandKey& row = GetParam();
    typeKeys("hello");
    chord(vk::kReturn, 0);
    ASSERT_EQ(sent.size(), 1u);
    speechEntry().setLine(row.lineBefore, speech_type::kSay);
    row.prepare(services, capturing);
    remakeMainWindow();
    chord(row.key, row.sdlModifiers);
    chord(vk::kBackspace, 0);
    typeKeys("x");
    EXPECT_EQ(speechEntry().text(), row.lineAfter);
    chord(vk::kReturn, 0);
    EXPECT_EQ(sent.size(), 2u);
    EXPECT_EQ(speechEntry().text(), u"");
}

INSTANTIATE_TEST_SUITE_P(Speech, SpeechWiringCommandKeys, testing::ValuesIn(kCommandKeys),
    [](const testing::TestParamInfo<CommandKey>& row) { return std::string(row.param.name); });

TEST_F(SpeechWiring, APasteFillsTheLineUpToItsLimit)
{
    window.setClipboardText(std::u16string(300, u'a'));
    main->pasteClipboardText();
    EXPECT_EQ(speechEntry().text(), std::u16string(SpeechEntry::kMaxLength, u'a'));
    EXPECT_TRUE(sent.empty());
    speechEntry().setLine(u"", speech_type::kSay);
    window.setClipboardText(u"one line\r\nnext line");
    main->pasteClipboardText();
    EXPECT_EQ(speechEntry().text(), u"one line") << "a paste stops at the line's end and sends nothing";
    EXPECT_TRUE(sent.empty());
}

TEST_F(SpeechWiring, EscapeAnswersAPendingPrompt)
{
    pendingPrompt() = PendingPrompt { true, false, 1, 2 };
    character(27);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][0], 0x9A);
    EXPECT_FALSE(pendingPrompt().pending);
}

TEST_F(SpeechWiring, TheFrameStepsReleaseQueuedSpeechAndTheHandlersAreRegistered)
{
    // The handlers come with the system text the program starts.
    uninstallSystemTextServices();
    clearPacketHandlers();
    startSystemText();
    GameTick tick;
    MainLoop loop(window, tick, [](const platform::WindowMessage&) { });
    FrameRenderer frames { FrameServices {} };
    wireSpeech(tick, loop, frames);
    EXPECT_EQ(registeredPacketHandler(0xAE), &handleUnicodeSpeechPacket);
    EXPECT_EQ(registeredPacketHandler(0x1C), &handleAsciiSpeechPacket);
    EXPECT_EQ(registeredPacketHandler(0xC1), &handleLocalizedMessagePacket);
    EXPECT_EQ(registeredPacketHandler(0xCC), &handleLocalizedAffixPacket);
    EXPECT_EQ(registeredPacketHandler(0x9A), &handlePromptPacket);
    EXPECT_EQ(registeredPacketHandler(0xC2), &handleUnicodePromptPacket);

    sendSpeechAscii(std::string(60, 'a'), speech_type::kSay);
    sendSpeechAscii("queued", speech_type::kSay);
    ASSERT_EQ(sent.size(), 1u);
    int frameCount = 0;
    while (sent.size() < 2 && frameCount < 30) {
        clock.advance(100);
        tick.run(false);
        ++frameCount;
    }
    EXPECT_EQ(sent.size(), 2u);
    EXPECT_EQ(frameCount, 11) << "60 characters drain 3 a frame below 30 after 11 frames";

    journal().clear(); // the spam notice
    frames.startDeathFade();
    Bytes speech = fixture::ServerPacket(0xAE)
                       .u32(0xFFFFFFFF)
                       .u16(0)
                       .u8(0)
                       .u16(0)
                       .u16(3)
                       .text("ENU", 4)
                       .text("System", 30)
                       .unicode(u"hidden")
                       .bytes();
    registeredPacketHandler(0xAE)(speech.data());
    EXPECT_TRUE(journal().entries().empty()) << "nothing is shown while the death fade runs";

    shutDownSpeech(tick, loop);
    registeredPacketHandler(0xAE)(speech.data());
    EXPECT_EQ(journal().entries().size(), 1u);
    clearPacketHandlers();
}

TEST_F(SpeechWiring, TheHelpCommandSendsTheHelpRequest)
{
    // The help request is a window request: it goes through the world's sink.
    struct Recorder final : WorldPacketSink {
        explicit Recorder(std::vector<Bytes>& into)
            : m_into(into)
        {
        }
        bool send(const PacketBuffer& packet) override
        {
            m_into.emplace_back(packet.data(), packet.data() + packet.length());
            return true;
        }
        std::vector<Bytes>& m_into;
    } recorder(sent);
    WorldPacketSink* previous = installWorldService<WorldPacketSink>(&recorder);
    EXPECT_FALSE(runSpeechCommand(command::kOptions));
    EXPECT_TRUE(runSpeechCommand(command::kHelpRequest));
    ASSERT_EQ(sent.size(), 1u);
    Bytes expected(258, 0);
    expected[0] = 0x9B;
    EXPECT_EQ(sent[0], expected);
    installWorldService<WorldPacketSink>(previous);
}

} // namespace
} // namespace test
