// Feeds arbitrary server streams through a connection's framing into the
// packet dispatcher, with the handlers the network wiring registers at
// start-up: the login, session, world object, general information, mobile
// status, combat, effect, season, war-mode, edit-server and ignored packets,
// the mahjong table, the profile window, the skills, the reading windows (books, boards, signs, help
// texts, the quest arrow, course maps, web pages), the target cursors, vendor, trade, menu, query,
// dye and tip packets of the trade windows, the context menu, the house designer (designs,
// revisions, design mode and its window), the spellbook contents, spell marks and the weapon
// ability reset, the party messages into the party table of the status windows' services, the
// conference chat and the GM page-queue tools. The services above the handlers are the do-nothing
// defaults, except the screens, which always hold a character selection (so
// that no refusal ends the process), the mahjong board, which keeps a table
// open, the shard sessions' world, which is the real one with its player
// object, and the reading, spell and trade windows' services. Texts are
// measured in a face of eight-pixel glyphs; the language table holds, as the
// stage's does, a text wider than any window where a context menu's entries
// name theirs, and before each input the context menu of item kMenuItem was
// asked for (an input that makes the item gets its menu). Each input starts from a world
// holding only that player object and an empty desktop, and the world's
// invariants are checked after each input.
//
// Input: byte 0 holds flags: bit 0 a compressed (game-server) stream, bit 1
// the stream comes from a shard behind the shown one, bit 2 that shard's
// connection is a further (secondary) one, bit 3 edit-server mode, bit 4
// attached to a game server; bits 5-7 pick the read size. The rest is the
// stream.

#include "data/server_features.h"
#include "fuzz_client_directory.h"
#include "fuzz_own_directory.h"
#include "gump/gump_manager.h"
#include "housing/house_design_services.h"
#include "mahjong/mahjong_packets.h"
#include "messenger/chat_window.h"
#include "mahjong/mahjong_table.h"
#include "net/buffered_connection.h"
#include "net/game_connection.h"
#include "net/packet_dispatcher.h"
#include "net/ping_monitor.h"
#include "net/shard_sessions.h"
#include "protocol/login_state.h"
#include "protocol/protocol_handlers.h"
#include "protocol/protocol_services.h"
#include "protocol/session_host.h"
#include "protocol/shard_world_state.h"
#include "text/cliloc_table.h"
#include "text/unicode_font.h"
#include "gump/gump.h"
#include "gump/gump_manager.h"
#include "windows/gm_page_queue.h"
#include "windows/profile_gump.h"
#include "windows/reading_window_services.h"
#include "windows/skill_packets.h"
#include "windows/spell_window_services.h"
#include "windows/status_window_services.h"
#include "windows/trade_window_services.h"
#include "windows/window_packets.h"
#include "world/multi_components.h"
#include "world/object_manager.h"
#include "world/world_invariants.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace packet_dispatcher_fuzz {
namespace {

// The item whose context menu is asked for before each input, the
// character-list flag that lets menus be asked for, and the language file's
// text wider than any window.
constexpr uint32_t kMenuItem = 0x40000001;
constexpr uint32_t kContextMenusFlag = 0x08;
constexpr int32_t kEndlessText = 3006300;
constexpr size_t kEndlessTextLength = 4000;

// A Unicode face whose every glyph is eight pixels wide and one high, so
// that texts are measured as the program's fonts measure them.
void installUnicodeFace()
{
    static std::vector<uint8_t> face(kUnicodeOffsetTableSize, 0);
    const uint32_t glyph = uint32_t(kUnicodeOffsetTableSize);
    for (size_t code = 0; code < 65536; ++code) {
        for (int32_t shift = 0; shift < 32; shift += 8)
            face[code * 4 + size_t(shift / 8)] = uint8_t(glyph >> shift);
    }
    face.insert(face.end(), { 0, 0, 8, 1, 0xFF });
    installUnicodeFont(0, face.data(), face.size());
}

void installLanguageTable()
{
    // A language file of one record: the header, then id, flag, length, text.
    std::string image { 2, 0, 0, 0, 1, 0 };
    for (int32_t shift = 0; shift < 32; shift += 8)
        image.push_back(char(kEndlessText >> shift));
    image.push_back(0);
    image.push_back(char(kEndlessTextLength & 0xFF));
    image.push_back(char(kEndlessTextLength >> 8));
    image.append(kEndlessTextLength, 'W');
    auto table = std::make_unique<ClilocTable>();
    table->loadBytes(reinterpret_cast<const uint8_t*>(image.data()), image.size());
    setClilocTable(std::move(table));
}

class SelectionScreens final : public LoginScreens {
public:
    bool hasCharacterSelection() override { return true; }
};

class Board final : public mahjong::MahjongBoardControl, public mahjong::MahjongTableHost {
public:
    mahjong::MahjongTable* openTable() override { return m_table.get(); }
    void openBoard(uint32_t tableSerial) override
    {
        if (!m_table)
            m_table = std::make_unique<mahjong::MahjongTable>(tableSerial, *this);
    }
    void closeBoard() override { m_table.reset(); }
    void destroyBoard() override { m_table.reset(); }
    uint32_t playerSerial() const override { return 0x77; }
    void sendRequest(uint32_t, const mahjong::MahjongRequest&) override { }
    void tileChanged(const mahjong::MahjongTile&) override { }
    void dealerChanged() override { }
    void wallBreakChanged() override { }
    void refreshBoard() override { }
    void restack(std::span<const uint8_t>) override { }

private:
    std::unique_ptr<mahjong::MahjongTable> m_table;
};

// Files the handlers write land in a folder of the fuzzer's own, removed at
// exit: the settings and the feature word in its client directory, the
// transfer log in the working directory, which is that folder too. No run
// reads what an earlier one left.
void enterScratchDirectory()
{
    std::filesystem::current_path(fuzz::ClientDirectory::get().path());
}

void setUp()
{
    static SelectionScreens screens;
    static Board board;
    // Houses give their component lists back as the program's items do.
    static MultiComponentService multis;
    installWorldService<MultiComponents>(&multis);
    enterScratchDirectory();
    installLoginScreens(&screens);
    installSessionRouting();
    installProtocolSessionHost();
    installShardWorldState(worldShardState());
    registerProtocolHandlers();
    mahjong::installMahjongBoards(&board);
    mahjong::registerMahjongHandler();
    registerProfileHandler();
    installReadingWindowServices();
    registerSkillHandler();
    registerTradeWindowHandlers();
    housing::installHouseDesignServices();
    installSpellWindowServices();
    installStatusWindowServices();
    registerChatHandlers();
    registerGmPageQueueHandlers();
    installTradeWindowServices();
    installLanguageTable();
    installUnicodeFace();
}

// The shown shard and one behind it, made again when a handler ended one.
void ensureSessions(bool secondary)
{
    const std::vector<ShardSession*>& sessions = sessionList();
    if (sessions.size() != 2 || !sessions[0]->connection || !sessions[1]->connection) {
        destroyAllSessions();
        deleteScheduledConnections();
        addShardSession("Shown", new GameConnection);
        addShardSession("Behind", new GameConnection);
    }
    for (ShardSession* session : sessionList()) {
        session->connection->resetState();
        session->closeRequested = false;
        session->deferredConnect = false;
    }
    sessionList()[1]->connection->setSecondary(secondary);
    setCurrentGameConnection(sessionList()[0]->connection);
}

void tearDown()
{
    destroyPingMonitor();
    destroyAllSessions();
    destroyAllConnections();
    initWorldObjects();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool ready = false;
    if (!ready) {
        setUp();
        ready = true;
    }
    if (size < 1)
        return 0;
    uint8_t flags = data[0];
    // Every input starts from the same world: the player object start-up
    // makes, not yet in the world.
    initWorldObjects();
    createPlayerObject();
    // The windows the last input opened go; the reading windows name their
    // objects by serial only.
    gumpSystemShutdown();
    gumpSystemStartup();
    ensureSessions((flags & 4) != 0);
    // Registered after the session list exists, so it runs before the list
    // itself is destroyed at exit.
    static bool tearDownRegistered = false;
    if (!tearDownRegistered) {
        tearDownRegistered = true;
        std::atexit(tearDown);
    }
    setEditServerMode((flags & 8) != 0);
    loginSession().attached = (flags & 16) != 0;
    storeCharacterListFlags(kContextMenusFlag);
    requestContextMenu(kMenuItem);
    GameConnection* target = sessionList()[(flags & 2) ? 1 : 0]->connection;
    target->setCompressed((flags & 1) != 0);
    size_t readSize = 1 + size_t(flags >> 5) * 97;
    for (size_t at = 1; at < size;) {
        size_t piece = size - at < readSize ? size - at : readSize;
        size_t taken = target->receiveBytes(data + at, piece);
        // A handler that closed the connection takes nothing more.
        if (taken == 0)
            break;
        at += taken;
    }
    setCurrentSession(nullptr);
    // A shard list starts the round-trip monitor; each input ends it again.
    destroyPingMonitor();
    std::string fault = checkWorldInvariants();
    if (!fault.empty()) {
        std::fprintf(stderr, "world invariant broken: %s\n", fault.c_str());
        std::abort();
    }
    // The windows an input opened (profiles) close before the next.
    while (CGump* gump = gumpListHead())
        closeGump(gump);
    // Nothing of the world is left for the exit, whose clean-ups would
    // otherwise destroy objects after the tables they report to.
    initWorldObjects();
    return 0;
}

} // namespace packet_dispatcher_fuzz
