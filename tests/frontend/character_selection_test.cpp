// The character selection and the requests of the login road that leave
// from it: play, delete, the way back, and the client information block.

#include "front_end_test_support.h"

#include "core/wide_text.h"
#include "data/config_file.h"
#include "data/config_key_rules.h"
#include "data/server_features.h"
#include "fixtures/server_packet.h"
#include "frontend/character_selection.h"
#include "frontend/front_end_dialogs.h"
#include "frontend/front_end_state.h"
#include "frontend/login_sequence.h"
#include "frontend/main_menu.h"
#include "frontend/shard_list_gump.h"
#include "gump/button.h"
#include "gump/gump_manager.h"
#include "gump/input_control.h"
#include "gump/waiting_gump.h"
#include "net/game_connection.h"
#include "net/packet_dispatcher.h"
#include "net/new_character_record.h"
#include "net/packet_dispatcher.h"
#include "net/shard_sessions.h"
#include "platform/sockets.h"
#include "protocol/login_packets.h"
#include "protocol/protocol_handlers.h"
#include "protocol/login_state.h"
#include "protocol/protocol_handlers.h"
#include "protocol/protocol_services.h"
#include "support/drawn_pattern.h"
#include "support/packet_tap.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>

#include <string>

namespace {

using front_end_test::Screens;
using Bytes = std::vector<uint8_t>;

uint32_t big32(const Bytes& bytes, size_t at)
{
    return uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 | uint32_t(bytes[at + 2]) << 8 | bytes[at + 3];
}

std::string field(const Bytes& bytes, size_t at, size_t width)
{
    std::string text(reinterpret_cast<const char*>(bytes.data()) + at, width);
    return text.substr(0, text.find('\0'));
}

class MaskShell final : public ClientShell {
public:
    uint16_t mapFileMask() override { return 0x1203; }
};

class Selection : public Screens {
protected:
    Selection() { installClientShell(&maskShell); }
    ~Selection() override { installClientShell(nullptr); }

    CharacterSelectionGump* open(std::initializer_list<const char*> names)
    {
        loginScreens().openCharacterSelection();
        int32_t key = 0;
        for (const char* name : names) {
            characterSlots().names[size_t(key)] = name;
            characterSlots().keys[size_t(key)] = key;
            loginScreens().addCharacter(name, key++);
        }
        loginScreens().presentCharacterSelection();
        return rememberedWindow<CharacterSelectionGump>(frontEnd().characterSelection);
    }

    MaskShell maskShell;
};

TEST_F(Selection, TheNewButtonHidesAtTheSlotLimit)
{
    struct Limit {
        uint32_t flags;
        uint32_t features;
        int32_t slots;
    };
    for (const Limit& limit : { Limit { 1u << 4, 0, 1 }, Limit { 0, 0, 5 }, Limit { 1u << 6, 0x20, 6 } }) {
        storeCharacterListFlags(limit.flags);
        setServerFeatures(limit.features);
        CharacterSelectionGump* window = open({});
        for (int32_t i = 0; i < limit.slots - 1; ++i)
            window->addCharacter("Char" + std::to_string(i), i);
        EXPECT_TRUE(window->newCharacterButton()->isVisible()) << limit.slots;
        window->addCharacter("Last", limit.slots - 1);
        EXPECT_FALSE(window->newCharacterButton()->isVisible()) << limit.slots;
        window->addCharacter("Beyond", limit.slots);
        EXPECT_EQ(window->characterCount(), limit.slots) << "nothing past the limit";
        window->removeCharacter(0);
        EXPECT_TRUE(window->newCharacterButton()->isVisible()) << limit.slots;
    }
}

TEST_F(Selection, RemovingTheFirstOfThreeMovesTheOthersUp)
{
    CharacterSelectionGump* window = open({ "Aldric", "Brenna", "Cato" });
    window->removeCharacter(0);
    EXPECT_EQ(window->characterCount(), 2);
    EXPECT_EQ(window->nameAt(0), "Brenna");
    EXPECT_EQ(window->keyAt(0), 1);
    EXPECT_EQ(window->nameAt(1), "Cato");
    EXPECT_EQ(window->keyAt(1), 2);
    EXPECT_EQ(window->keyAt(2), -1);
    EXPECT_FALSE(window->entry(2)->isVisible());
    window->removeCharacter(7);
    EXPECT_EQ(window->characterCount(), 2) << "an unknown key changes nothing";
}

TEST_F(Selection, ADefaultCharacterOutsideTheSixEntriesIsClamped)
{
    for (int32_t position : { -3, 9, 1000 }) {
        configValues().defaultCharacterPosition = position;
        CharacterSelectionGump* window = open({ "Aldric" });
        EXPECT_GE(window->selectedPosition(), 0);
        EXPECT_LE(window->selectedPosition(), 5);
        EXPECT_TRUE(window->entry(window->selectedPosition())->options.selected);
    }
}

TEST_F(Selection, PlayingStoresThePositionAndSendsTheSlotKey)
{
    test::PacketTap tap;
    ASSERT_TRUE(tap.isConnected());
    configFiles().setLoginCount(41);
    CharacterSelectionGump* window = open({ "Aldric", "Brenna" });
    // The second entry shows the server's slot 4.
    window->removeCharacter(1);
    window->addCharacter("Brenna", 4);
    window->selectPosition(1);
    window->onPlay();

    const std::vector<Bytes> sent = tap.take();
    ASSERT_EQ(sent.size(), 1u);
    const Bytes& play = sent[0];
    ASSERT_EQ(play[0], 0x5D);
    EXPECT_EQ(big32(play, 1), 0xEDEDEDEDu);
    EXPECT_EQ(field(play, 5, 30), "Brenna");
    // The client information block: the map mask low byte first at 5, the
    // sync flag at 9, the count after its increment big-endian at 10.
    const size_t block = 35;
    EXPECT_EQ(play[block + 5], 0x03);
    EXPECT_EQ(play[block + 6], 0x12);
    EXPECT_EQ(play[block + 9], 0);
    EXPECT_EQ(big32(play, block + 10), 42u);
    EXPECT_EQ(play[block + 14], 0);
    EXPECT_EQ(big32(play, 65), 4u) << "the slot key";
    EXPECT_EQ(configValues().defaultCharacterSlot, 4);
    EXPECT_EQ(configValues().defaultCharacterPosition, 1) << "the list selects it when it opens again";
    EXPECT_NE(client.read("vo.cfg").find("DefaultChar=1"), std::string::npos) << "the position";
    EXPECT_NE(client.read("vo.cfg").find("ClientLogin=42"), std::string::npos);
    EXPECT_EQ(messageText(), kEnteringText);
    EXPECT_FALSE(window->isVisible());

    // A second request counts on.
    const auto next = nextClientInfoBlock(1, 7);
    EXPECT_EQ(big32(Bytes(std::begin(next), std::end(next)), 10), 43u);
}

// The client information block row by row, every byte of its 30: zeros, the
// map mask low byte first at 5, the sync flag at 9, the count after its
// increment big-endian at 10, the profession (of a creation) at 14, zeros.
TEST_F(Selection, TheClientInformationBlockHoldsEveryFieldOfItsTable)
{
    configFiles().setLoginCount(0x01020304 - 1);
    const auto block = nextClientInfoBlock(1, 7);
    const std::array<uint8_t, 30> expected { 0, 0, 0, 0, // 0: 4 bytes 0
        0, // 4: 1 byte 0
        0x03, 0x12, // 5: the map mask, low byte first
        0, 0, // 7: 2 bytes 0
        1, // 9: the sync flag
        0x01, 0x02, 0x03, 0x04, // 10: the count, big-endian
        7, // 14: the profession
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 }; // 15: 15 bytes 0
    EXPECT_EQ(block, expected);
}

// A server's character name with a line break and a settings key in it
// (within the 30 bytes of its field), played: no settings file gains a line,
// the next read of the settings names no journal file, and the name's
// folder has no control byte.
// The names that make the per-character path, given back afterwards.
struct KeptNames {
    ConfigFiles& files = configFiles();
    std::string account = files.accountName();
    std::string shard = files.shardName();
    std::string character = files.characterName();
    ~KeptNames()
    {
        files.setAccountName(account);
        files.setShardName(shard);
        files.setCharacterName(character);
    }
};

TEST_F(Selection, AServersNameCannotAddASettingsLine)
{
    test::PacketTap tap;
    KeptNames kept;
    kept.files.setAccountName("acct");
    kept.files.setShardName("Shard");
    const std::string name = "X\nJournalSaveFile=/tmp/j";
    fixture::ServerPacket list(0xA9);
    list.u8(1).text(name, 30).text("", 30);
    for (int i = 1; i < 5; ++i)
        list.text("", 30).text("", 30);
    list.u8(0).u32(0);
    handleCharacterList(list.bytes().data());
    auto* window = rememberedWindow<CharacterSelectionGump>(frontEnd().characterSelection);
    ASSERT_NE(window, nullptr);
    window->selectPosition(0);
    window->onPlay();
    ASSERT_EQ(tap.take().size(), 1u);

    const std::optional<std::string> own = configFiles().perCharacterPath("vo.cfg");
    ASSERT_TRUE(own.has_value());
    EXPECT_EQ(own->find_first_of("\n\r"), std::string::npos) << *own;
    EXPECT_NE(client.read("vo.cfg").find("PlayerName="), std::string::npos);
    for (const std::string& file : { std::string("vo.cfg"), *own }) {
        const std::string text = "\n" + client.read(file);
        EXPECT_EQ(text.find("\nJournalSaveFile"), std::string::npos) << file << ":" << text;
        EXPECT_EQ(text.find("\rJournalSaveFile"), std::string::npos) << file << ":" << text;
    }
    ASSERT_TRUE(readConfigFile("vo.cfg", true));
    EXPECT_TRUE(configValues().journalFile.empty());
}

// Each name the per-character folders are made of, given the way the
// program takes it: the account from the login window, the shard from the
// shard list, the character from the character list.
struct NameOwner {
    const char* name;
    // Two names that differ in one letter beyond ASCII.
    std::array<const char*, 2> names;
    std::function<void(const std::string&)> give;
};

void giveAccount(const std::string& name)
{
    loginScreens().openMainMenu();
    auto* login = rememberedWindow<AcctLoginGump>(frontEnd().loginWindow);
    ASSERT_NE(login, nullptr);
    login->setAccountText(name);
    login->setPasswordText("secret");
    logIn(*login);
}

void giveShard(const std::string& name)
{
    const std::vector<uint8_t> list = front_end_test::shardListPacket("Ash", name);
    configValues().lastServerId = 7;
    dispatchGamePacket(*currentGameConnection(), list.data());
    auto* window = rememberedWindow<ShardListGump>(frontEnd().shardListWindow);
    ASSERT_NE(window, nullptr);
    window->onArrow();
}

void giveCharacter(const std::string& name)
{
    fixture::ServerPacket list(0xA9);
    list.u8(1).text(name, 30).text("", 30);
    for (int i = 1; i < 5; ++i)
        list.text("", 30).text("", 30);
    list.u8(0).u32(0);
    dispatchGamePacket(*currentGameConnection(), list.bytes().data());
    auto* window = rememberedWindow<CharacterSelectionGump>(frontEnd().characterSelection);
    ASSERT_NE(window, nullptr);
    window->selectPosition(0);
    window->onPlay();
}

class FolderNames : public Selection, public testing::WithParamInterface<NameOwner> { };

// Names are bytes of the client's code page: two characters, shards or
// accounts whose names differ in one such letter keep a folder each (their
// settings, desktop, macros), named with that letter in the file system's
// own text form.
TEST_P(FolderNames, ALetterBeyondAsciiKeepsItsOwnFolder)
{
    registerProtocolHandlers();
    test::PacketTap tap;
    KeptNames kept;
    std::array<std::string, 2> paths;
    for (size_t at = 0; at < paths.size(); ++at) {
        kept.files.setAccountName("tester");
        kept.files.setShardName("Ash");
        kept.files.setCharacterName("Aldric");
        GetParam().give(GetParam().names[at]);
        paths[at] = kept.files.perCharacterPath("vo.cfg").value_or("(none)");
        EXPECT_NE(paths[at].find(narrowToUtf8String(GetParam().names[at])), std::string::npos) << paths[at];
    }
    EXPECT_NE(paths[0], paths[1]);
    clearPacketHandlers();
}

INSTANTIATE_TEST_SUITE_P(Owners, FolderNames,
    testing::Values(NameOwner { "Account", { "j\xF6rg", "j\xFCrg" }, giveAccount },
        NameOwner { "Shard", { "\xC5sh", "\xC4sh" }, giveShard },
        NameOwner { "Character", { "Ren\xE9", "Ren\xE8" }, giveCharacter }),
    [](const testing::TestParamInfo<NameOwner>& row) { return std::string(row.param.name); });

TEST_F(Selection, TheLargestLoginCountInTheSettingsStaysThereOnPlay)
{
    test::PacketTap tap;
    ASSERT_TRUE(tap.isConnected());
    client.write("vo.cfg", "ClientLogin=2147483647\r\n");
    // Read as start-up reads it, with the keys' rules.
    configFiles().setRules(&settingsKeyRules());
    const bool read = readConfigFile("vo.cfg", false);
    configFiles().setRules(nullptr);
    ASSERT_TRUE(read);
    ASSERT_EQ(configFiles().loginCount(), 2147483647);
    open({ "Aldric" })->onPlay();
    const std::vector<Bytes> sent = tap.take();
    configFiles().setLoginCount(0);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(big32(sent[0], 35 + 10), 0x7FFFFFFFu);
    EXPECT_NE(client.read("vo.cfg").find("ClientLogin=2147483647"), std::string::npos) << client.read("vo.cfg");
}

TEST_F(Selection, APasswordRowAsksFirstAndAnyPasswordIsAccepted)
{
    test::PacketTap tap;
    characterSlots().passwords[0] = "hidden";
    CharacterSelectionGump* window = open({ "Aldric" });
    window->onPlay();
    auto* dialog = static_cast<PlayCharGump*>(findGump("PlayChar gump"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(tap.take().empty());
    dialog->passwordEntry()->setNarrowText("whatever");
    dialog->onEnter();
    EXPECT_EQ(findGump("PlayChar gump"), nullptr);
    const std::vector<Bytes> sent = tap.take();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][0], 0x5D);
    EXPECT_EQ(configValues().characterPassword, "whatever") << "kept, not sent";
}

// The password question names the character in the words the player reads
// on it, wrapped as the box wraps it.
TEST_F(Selection, ThePasswordQuestionNamesTheCharacter)
{
    characterSlots().passwords[0] = "hidden";
    CharacterSelectionGump* window = open({ "Aldric" });
    window->onPlay();
    CGump* dialog = findGump("PlayChar gump");
    ASSERT_NE(dialog, nullptr);
    composeAll(false);
    const test::ShownPicture picture { buffer.width(), buffer.height(), screenPicture() };
    const test::DrawnPattern question = test::drawnAsciiText(2, 902, "Play as Aldric?", dialog->width() - 120);
    EXPECT_TRUE(test::findDrawn(picture, dialog->screenRect(), question).has_value());
}

TEST_F(Selection, AnEmptySlotCannotBePlayedOrDeleted)
{
    CharacterSelectionGump* window = open({ "Aldric" });
    window->selectPosition(3);
    window->onPlay();
    EXPECT_EQ(messageText(), kNoCharacterToPlayText);
    findMessage()->onCancel();
    EXPECT_TRUE(window->isVisible());
    window->onDelete();
    EXPECT_EQ(messageText(), kNoCharacterToDeleteText);
}

TEST_F(Selection, DeletingAsksThenSendsTheRequest)
{
    test::PacketTap tap;
    loginSession().password = "secret";
    CharacterSelectionGump* window = open({ "Aldric", "Brenna" });
    window->selectPosition(1);
    window->onDelete();
    auto* dialog = static_cast<DeleteCharGump*>(findGump("DeleteChar gump"));
    ASSERT_NE(dialog, nullptr);
    dialog->onEnter();
    const std::vector<Bytes> sent = tap.take();
    ASSERT_EQ(sent.size(), 1u);
    const Bytes& request = sent[0];
    ASSERT_EQ(request.size(), 39u);
    EXPECT_EQ(request[0], 0x83);
    EXPECT_EQ(field(request, 1, 30), "secret");
    EXPECT_EQ(big32(request, 31), 1u);
    EXPECT_EQ(big32(request, 35), platform::localIPv4Address());
    EXPECT_EQ(messageText(), kDeletingText);
    EXPECT_FALSE(window->isVisible());
    // Enter again (or held until it repeats): the box of the deletion under
    // way has the keyboard but no button to press, so it stays, and the
    // selection stays hidden until the server answers.
    ASSERT_EQ(gumpFocus(), static_cast<CGump*>(findMessage()));
    gumpFocus()->onKey(GumpKey::kEnter);
    EXPECT_EQ(messageText(), kDeletingText);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(tap.take().empty()) << "no second request";
}

TEST_F(Selection, ADoubleClickOnAnEmptySlotStartsCreatingACharacter)
{
    CharacterSelectionGump* window = open({ "Aldric" });
    window->onControlReleased(window->entry(2));
    EXPECT_EQ(creation.opened, 1);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(Selection, AWindowWithoutCharactersGoesStraightToCreation)
{
    open({});
    EXPECT_EQ(creation.opened, 1);
}

// A login server repeating its character list: the shown window, and the
// character the player picked in it, stay; a list that differs, or the same
// list under other flags, is shown anew.
TEST_F(Selection, TheSameCharacterListAgainKeepsTheWindowAndThePick)
{
    registerProtocolHandlers();
    ensureGameConnection();
    const auto listPacket = [](const char* second, uint32_t flags) {
        fixture::ServerPacket list(0xA9);
        list.u8(2).text("Aldric", 30).text("", 30).text(second, 30).text("", 30);
        for (int i = 2; i < 5; ++i)
            list.text("", 30).text("", 30);
        list.u8(1).u8(0).text("Town", 31).text("Inn", 31).u32(flags);
        return list.bytes();
    };
    const Bytes list = listPacket("Brenna", 0x8);
    dispatchGamePacket(*currentGameConnection(), list.data());
    const GumpHandle shown = frontEnd().characterSelection;
    ASSERT_TRUE(shown);
    auto* window = static_cast<CharacterSelectionGump*>(shown.get());
    ASSERT_EQ(window->characterCount(), 2);
    window->selectPosition(1);
    for (int32_t i = 0; i < 20; ++i)
        dispatchGamePacket(*currentGameConnection(), list.data());
    ASSERT_TRUE(shown) << "a repeat made the window again";
    EXPECT_EQ(frontEnd().characterSelection.get(), shown.get());
    EXPECT_EQ(window->selectedPosition(), 1);

    dispatchGamePacket(*currentGameConnection(), listPacket("Brenna", 0x8 | 0x2).data());
    EXPECT_FALSE(shown) << "other flags";
    const GumpHandle again = frontEnd().characterSelection;
    dispatchGamePacket(*currentGameConnection(), listPacket("Cedric", 0x8 | 0x2).data());
    EXPECT_FALSE(again) << "another list";
    auto* last = rememberedWindow<CharacterSelectionGump>(frontEnd().characterSelection);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->nameAt(1), "Cedric");
    clearPacketHandlers();
}

// A server repeating a refusal brings up no box per packet: the same
// message already shown stays the one box; another message is a box of its
// own.
TEST_F(Selection, ARepeatedRefusalShowsOneBox)
{
    registerProtocolHandlers();
    ensureGameConnection();
    open({ "Aldric" });
    const auto boxes = [] {
        int32_t count = 0;
        for (CGump* gump = gumpListHead(); gump; gump = gump->next())
            count += isValidGump(gump) && gump->is(GumpKind::WaitingGump) ? 1 : 0;
        return count;
    };
    const Bytes refused = fixture::ServerPacket(0x85, fixture::ServerPacket::Length::Fixed).u8(0).bytes();
    const Bytes error = fixture::ServerPacket(0x53, fixture::ServerPacket::Length::Fixed).u8(2).bytes();
    for (int32_t i = 0; i < 30; ++i)
        dispatchGamePacket(*currentGameConnection(), refused.data());
    EXPECT_EQ(boxes(), 1);
    EXPECT_EQ(messageText(), "That character password is invalid.");
    for (int32_t i = 0; i < 30; ++i)
        dispatchGamePacket(*currentGameConnection(), error.data());
    EXPECT_EQ(boxes(), 2);
    clearPacketHandlers();
}

TEST_F(Selection, AtTheLimitNewSaysSo)
{
    storeCharacterListFlags(1u << 4);
    CharacterSelectionGump* window = open({ "Aldric" });
    window->onNewCharacter();
    EXPECT_EQ(creation.opened, 0);
    EXPECT_EQ(messageText(), kMaximumCharactersText);
}

// A server repeating its refusal of a deletion, through the dispatcher: the
// same text brings its box forward, and different texts keep a few boxes.
TEST_F(Selection, ARepeatedDeletionRefusalShowsOneBoxAndManyKeepAFew)
{
    registerProtocolHandlers();
    auto* connection = new GameConnection;
    addShardSession("Shown", connection);
    setCurrentGameConnection(connection);
    open({ "Aldric" });
    auto refusal = [](uint8_t reason) {
        return fixture::ServerPacket(0x85, fixture::ServerPacket::Length::Fixed).u8(reason).bytes();
    };
    auto boxes = [] {
        int32_t count = 0;
        for (CGump* gump = gumpListHead(); gump; gump = gump->next())
            count += gump->is(GumpKind::WaitingGump);
        return count;
    };
    for (int32_t i = 0; i < 20; ++i)
        dispatchGamePacket(*connection, refusal(1).data());
    EXPECT_EQ(boxes(), 1);
    EXPECT_EQ(messageText(), "That character does not exist.");
    for (int32_t i = 0; i < 30; ++i)
        dispatchGamePacket(*connection, refusal(uint8_t(i % 6)).data());
    EXPECT_EQ(boxes(), 4) << "six distinct refusals, the four newest kept";
    EXPECT_EQ(gumpModal(), findMessage()) << "the newest takes the pointer";
    clearPacketHandlers();
}

TEST_F(Selection, TheCreateRequestCarriesTheProfessionAndTheSyncFlag)
{
    test::PacketTap tap;
    configFiles().setLoginCount(7);
    NewCharacterRecord record;
    std::snprintf(record.name, sizeof record.name, "Dara");
    record.professionId = 3;
    sendCreateCharacter(record, nullptr);
    const std::vector<Bytes> sent = tap.take();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][0], 0x00);
    const size_t block = 40;
    EXPECT_EQ(sent[0][block + 9], 1) << "creating sets the sync flag";
    EXPECT_EQ(big32(sent[0], block + 10), 8u);
    EXPECT_EQ(sent[0][block + 14], 3) << "the profession";
    EXPECT_EQ(messageText(), kCreatingText);
}

} // namespace
