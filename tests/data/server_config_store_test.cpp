/*
 * Checks how ServerConfigStore trades numbered config files with the server. receive() inflates a
 * zlib payload, writes the file under the client directory, reloads whatever reads that file, and
 * echoes the file back while syncing. poll() sends files whose checksum changed, either at once
 * when forced or on the call after five minutes have passed. StoreTest installs a fake millisecond
 * clock, a RecordingRequests that inflates and records each sent file, recording notices and the
 * store itself, switched on; when each test ends it puts back the previous store and empties the
 * global player lists. A parameterised suite feeds refused numbers and broken streams and checks
 * that the disk stays as it was.
 */
#include "data/client_services.h"
#include "data/player_lists.h"
#include "data/server_config_store.h"
#include "fixtures/zlib_payload.h"
#include "platform/clock.h"
#include "settings_fixture.h"
#include "support/recording_notices.h"

#include <gtest/gtest.h>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// One config file as the store handed it to the server, kept inflated so tests compare plain text
// rather than zlib streams.
struct SentFile {
    uint8_t number;
    std::string bytes; // inflated
};

// Test double for the server connection: every send reports success, and only config-file sends
// are recorded, in call order.
class RecordingRequests final : public ServerRequests {
public:
    // The store asks this before polling; NoConnectionNoPoll sets connected to false to show that
    // nothing is sent or checksummed without it.
    bool hasGameConnection() override { return connected; }
    bool sendUpdateRange(uint8_t) override { return true; }
    bool sendWarMode(uint8_t, const std::array<uint8_t, 3>&) override { return true; }
    bool sendResurrectionChoice(uint8_t) override { return true; }
    bool sendTextCommand(uint8_t, std::string_view) override { return true; }
    // Inflates with a cap of 1 << 20 bytes (1 MiB) so the recorded bytes are the file text. An
    // empty payload skips inflation and is recorded as an empty string, the form an empty file
    // takes. A payload that fails to inflate fails the running test but is still recorded.
    bool sendConfigFile(uint8_t number, std::span<const uint8_t> payload) override
    {
        std::string bytes;
        if (!payload.empty()) {
            EXPECT_TRUE(inflatePayload(payload, 1 << 20, bytes));
        }
        sent.push_back({ number, bytes });
        return true;
    }
    bool sendLogoutConfirm() override { return true; }

    bool connected = true;
    // Tests clear this between steps so each assertion sees only the sends of the step under test.
    std::vector<SentFile> sent;
};

using fixture::zlibCompressed;

// Members are built in declaration order: the clock before the scoped clock that installs it, the
// recorders before the guards that register them, and the store before installServerConfigStore
// receives its address. Destruction runs in reverse, so each guard lets go before the object it
// points at.
class StoreTest : public SettingsFixture {
protected:
    // The clock counts milliseconds; 300000 is the five minutes the poll tests wait.
    StoreTest()
        : m_clock(100000)
        , m_scopedClock(m_clock)
        , m_requestsGuard(m_requests)
        , m_noticesGuard(m_notices)
        , m_previousStore(installServerConfigStore(&m_store))
    {
        // Every test starts with the store's mode on; DebugMessagesSayWhatHappens turns it off to
        // show that upload then sends nothing.
        m_store.setEnabled(true);
    }
    ~StoreTest() override
    {
        // Puts back the store installed before this one, so nothing keeps the address of this
        // member once it is destroyed.
        installServerConfigStore(m_previousStore);
        // Receiving file 0 or 1 fills these global lists; clearing them keeps one test's ignore
        // list or filter words out of the next.
        playerLists() = PlayerLists {};
    }

    platform::FakeClock m_clock;
    platform::ScopedClock m_scopedClock;
    RecordingRequests m_requests;
    test::RecordingNotices m_notices;
    ScopedService<ServerRequests> m_requestsGuard;
    ScopedListener<WindowNotices> m_noticesGuard;
    ServerConfigStore m_store;
    ServerConfigStore* m_previousStore;
};

// Becoming due and running are separate calls. The poll that finds more than 300000 ms passed only
// marks the store due. The following poll sends the changed macros (number 11) and, unlike a
// forced run, reloads their owner.
TEST_F(StoreTest, PollBecomesDueOnlyAfterFiveMinutes)
{
    m_client.write("Desktop/common/macros.txt", "macro\r\n");
    m_store.poll(true); // the first forced run sends what exists and starts the clock
    m_requests.sent.clear();
    m_client.write("Desktop/common/macros.txt", "changed\r\n");
    m_clock.advance(300000);
    m_store.poll(false);
    EXPECT_FALSE(m_store.isPollDue()) << "exactly five minutes is not more";
    m_clock.advance(1);
    m_store.poll(false);
    EXPECT_TRUE(m_store.isPollDue());
    EXPECT_TRUE(m_requests.sent.empty()) << "the run happens on the next call";
    m_store.poll(false);
    ASSERT_EQ(m_requests.sent.size(), 1u);
    EXPECT_EQ(m_requests.sent[0].number, 11);
    EXPECT_EQ(m_requests.sent[0].bytes, "changed\r\n");
    EXPECT_EQ(m_notices.reloads, (std::vector<std::string> { "macros" }));
    EXPECT_FALSE(m_store.isPollDue());
}

// A forced run sends each existing file in ascending file number (ignore list 0, settings 3,
// macros 11) and clears a sync flag of 1 to 0. Later forced runs send only files whose checksum
// changed, so one edit sends one file and no edit sends none.
TEST_F(StoreTest, OneEditedMacroSendsOneFileThenNothing)
{
    // The ignore list is written as 34 zero bytes; the test needs only that it exists and goes out
    // as file 0.
    m_client.write("ignore.lst", std::string(34, '\0'));
    m_client.write("Desktop/common/vo.cfg", "Sound=on\r\n");
    m_client.write("Desktop/common/macros.txt", "a\r\n");
    m_store.setSyncFlag(1);
    m_store.poll(true);
    EXPECT_EQ(m_store.syncFlag(), 0);
    ASSERT_EQ(m_requests.sent.size(), 3u);
    EXPECT_EQ(m_requests.sent[0].number, 0);
    EXPECT_EQ(m_requests.sent[1].number, 3);
    EXPECT_EQ(m_requests.sent[2].number, 11);
    EXPECT_TRUE(m_notices.reloads.empty()) << "a forced run reloads nothing";
    m_requests.sent.clear();
    m_client.write("Desktop/common/macros.txt", "b\r\n");
    m_store.poll(true);
    ASSERT_EQ(m_requests.sent.size(), 1u);
    EXPECT_EQ(m_requests.sent[0].number, 11);
    m_requests.sent.clear();
    m_store.poll(true);
    EXPECT_TRUE(m_requests.sent.empty());
}

// Without a connection even a forced poll does nothing: no file is sent, and checksum(1) stays 0
// although vobscene.lst exists.
TEST_F(StoreTest, NoConnectionNoPoll)
{
    m_requests.connected = false;
    m_client.write("vobscene.lst", "x");
    m_store.poll(true);
    EXPECT_TRUE(m_requests.sent.empty());
    EXPECT_EQ(m_store.checksum(1), 0u);
}

// 9000 bytes from a linear congruential generator barely compress, so the desktop.vos payload
// (number 9) is too large to upload. The store still records its checksum, nonzero here, so a
// second forced run sees no change and stays quiet.
TEST_F(StoreTest, FileTooLargeOnceCompressedIsNotSentUntilItChanges)
{
    std::string noise;
    uint32_t state = 1;
    for (int i = 0; i < 9000; ++i) {
        // Unsigned arithmetic wraps modulo 2^32, so the sequence is the same on every platform;
        // the top byte of the state is the one pushed.
        state = state * 1103515245 + 12345;
        noise.push_back(char(state >> 24));
    }
    m_client.write("Desktop/common/desktop.vos", noise);
    m_store.poll(true);
    EXPECT_TRUE(m_requests.sent.empty());
    EXPECT_NE(m_store.checksum(9), 0u);
    m_store.poll(true);
    EXPECT_TRUE(m_requests.sent.empty());
}

// A received settings file of 40 KB of text: far more than the 8192 bytes
// the old room allowed.
TEST_F(StoreTest, ReceivesALargeSettingsFileAndDoesNotSendItBack)
{
    std::string text;
    for (int i = 0; text.size() < 40000; ++i)
        text += "Line" + std::to_string(i) + "=some value of the player's own\r\n";
    // The last line holds the setting checked below, so its value proves the whole 40 KB was
    // inflated and read, not just a leading part.
    text += "SoundVol=77\r\n";
    std::vector<uint8_t> payload = zlibCompressed(text);
    // The compressed text must still fit the upload bound, so the test is about the size of the
    // received file rather than a refusal.
    ASSERT_LT(payload.size(), ServerConfigStore::kMaxUploadBytes);
    // The mode is on once a character is chosen.
    m_files.setShardName("Shard");
    m_files.setCharacterName("Hero");
    // File 3 lands at Desktop/common/vo.cfg, and the directories on that path are created as
    // needed.
    ASSERT_TRUE(m_store.receive(3, payload));
    EXPECT_EQ(m_client.read("Desktop/common/vo.cfg"), text) << "directories made, file written whole";
    EXPECT_EQ(m_settings.getIntSetting(u"SoundVol"), 77) << "the settings were read again";
    // A file the server sent counts as known content, so a forced poll right after it sends
    // nothing back.
    m_store.poll(true);
    EXPECT_TRUE(m_requests.sent.empty());
}

// A server repeating a file costs no file replacement and no reload: a
// second name for the file keeps reading it, and the owner is told once.
TEST_F(StoreTest, TheSameFileAgainIsNeitherWrittenNorReloaded)
{
    const std::string groups = "Group one\r\n";
    ASSERT_TRUE(m_store.receive(7, zlibCompressed(groups)));
    const std::string file = m_client.path() + "/Desktop/common/skillgrp.mul";
    const std::string held = m_client.path() + "/skillgrp.held";
    // The hard link keeps the first file's inode under a second name. If a repeat replaced the
    // file with a new one, the two paths would stop being equivalent, and that is what the checks
    // below look for.
    std::filesystem::create_hard_link(file, held);
    for (int32_t i = 0; i < 20; ++i)
        ASSERT_TRUE(m_store.receive(7, zlibCompressed(groups)));
    EXPECT_TRUE(std::filesystem::equivalent(file, held)) << "a repeat replaced the file";
    EXPECT_EQ(m_notices.reloads, (std::vector<std::string> { "skill groups" }));
    // A change a second after the last replacement is written at once.
    m_clock.advance(ServerConfigStore::kReceiveSpacingMs);
    // Different text after the spacing breaks the link and reloads the owner a second time.
    ASSERT_TRUE(m_store.receive(7, zlibCompressed("Group two\r\n")));
    EXPECT_FALSE(std::filesystem::equivalent(file, held));
    EXPECT_EQ(m_client.read("Desktop/common/skillgrp.mul"), "Group two\r\n");
    EXPECT_EQ(m_notices.reloads.size(), 2u);
}

// While syncing, the same file again is still sent back to the server, as
// every file it sends is; it is neither written nor reloaded.
TEST_F(StoreTest, WhileSyncingTheSameFileAgainIsSentBackButNeitherWrittenNorReloaded)
{
    // With the sync flag set, each receive is echoed back with the same bytes, but only the first
    // one replaces the file and reloads the macros.
    m_store.setSyncFlag(1);
    const std::string macros = "Macro one\r\n";
    ASSERT_TRUE(m_store.receive(11, zlibCompressed(macros)));
    const std::string file = m_client.path() + "/Desktop/common/macros.txt";
    const std::string held = m_client.path() + "/macros.held";
    std::filesystem::create_hard_link(file, held);
    ASSERT_TRUE(m_store.receive(11, zlibCompressed(macros)));
    EXPECT_TRUE(std::filesystem::equivalent(file, held)) << "the repeat replaced the file";
    EXPECT_EQ(m_notices.reloads, (std::vector<std::string> { "macros" }));
    ASSERT_EQ(m_requests.sent.size(), 2u);
    for (const SentFile& sent : m_requests.sent) {
        EXPECT_EQ(sent.number, 11);
        EXPECT_EQ(sent.bytes, macros);
    }
}

// The close and the logout send the files as the server sent them last.
TEST_F(StoreTest, AForcedPollWritesTheHeldFileBeforeSending)
{
    ASSERT_TRUE(m_store.receive(11, zlibCompressed("first\r\n")));
    // The second file arrives with no time passed since the first was written, so it is held and
    // the disk keeps the first text.
    ASSERT_TRUE(m_store.receive(11, zlibCompressed("last\r\n")));
    EXPECT_TRUE(m_store.hasHeldFile(11));
    EXPECT_EQ(m_client.read("Desktop/common/macros.txt"), "first\r\n");
    // The forced run writes the held text before deciding what to send; that text matches the
    // server's own file, so nothing is sent.
    m_store.poll(true);
    EXPECT_FALSE(m_store.hasHeldFile(11));
    EXPECT_EQ(m_client.read("Desktop/common/macros.txt"), "last\r\n");
    EXPECT_TRUE(m_requests.sent.empty()) << "the server's own file is not sent back";
}

TEST_F(StoreTest, ReceivedListsAreReloadedAndEchoedWhileSyncing)
{
    // While syncing, filter words received as file 1 are parsed into the global player lists, and
    // the same bytes go straight back to the server.
    m_store.setSyncFlag(1);
    std::string words = filterWordBytes({ u"heck" });
    ASSERT_TRUE(m_store.receive(1, zlibCompressed(words)));
    EXPECT_EQ(playerLists().filterWords, (std::vector<std::u16string> { u"heck" }));
    ASSERT_EQ(m_requests.sent.size(), 1u);
    EXPECT_EQ(m_requests.sent[0].number, 1);
    EXPECT_EQ(m_requests.sent[0].bytes, words);
}

TEST_F(StoreTest, EmptyPayloadIsAnEmptyFileSentBackOnce)
{
    m_client.write("Desktop/common/skillgrp.mul", "old");
    // An empty payload is taken as an empty file: the old content is overwritten and the recorded
    // checksum is 1, not the 0 seen when nothing was recorded. The next forced poll sends file 7
    // once.
    ASSERT_TRUE(m_store.receive(7, {}));
    EXPECT_EQ(m_client.read("Desktop/common/skillgrp.mul"), "");
    EXPECT_EQ(m_store.checksum(7), 1u);
    EXPECT_EQ(m_notices.reloads, (std::vector<std::string> { "skill groups" }));
    m_store.poll(true);
    ASSERT_EQ(m_requests.sent.size(), 1u);
    EXPECT_EQ(m_requests.sent[0].number, 7);
}

// The file-number table row by row: each number's file, written with what
// the server sent, and the owner that reads it again (none for the desktop
// layout). The even numbers from 2 up are never taken; a number above 11
// names the last row's file but has no checksum of its own to keep, so it is
// refused as well.
TEST_F(StoreTest, EveryFileNumberWritesItsFileAndReloadsItsOwner)
{
    m_files.setShardName("Shard");
    m_files.setCharacterName("Hero");
    // An ignore entry with a known serial lets the row 0 check see that the list was parsed, not
    // merely written.
    IgnoreEntry foe;
    // snprintf bounds the copy by the name array's size and terminates it within that array.
    std::snprintf(foe.name.data(), foe.name.size(), "Foe");
    foe.serial = 0x1234;
    CharacterHues hues;
    hues.speech[0] = 321;
    // A null path marks a refused number, which must return false, write nothing and reload
    // nothing; reloaded inspects the state of whatever reads the file.
    struct Row {
        int number;
        const char* file; // as the file manager is asked for it
        const char* path; // where it lands in the client directory
        std::string bytes;
        std::function<bool()> reloaded;
    };
    const Row rows[] = {
        { 0, "ignore.lst", "ignore.lst", ignoreListBytes({ foe }),
            [] { return playerLists().ignore.size() == 1 && playerLists().ignore[0].serial == 0x1234; } },
        { 1, "vobscene.lst", "vobscene.lst", filterWordBytes({ u"heck" }),
            [] { return playerLists().filterWords == std::vector<std::u16string> { u"heck" }; } },
        { 2, "Desktop\\common\\vo.cfg", nullptr, "", nullptr },
        { 3, "Desktop\\common\\vo.cfg", "Desktop/common/vo.cfg", "SoundVol=77\r\n",
            [this] { return m_settings.getIntSetting(u"SoundVol") == 77; } },
        { 4, "Desktop\\common\\chardata.mul", nullptr, "", nullptr },
        { 5, "Desktop\\common\\chardata.mul", "Desktop/common/chardata.mul", characterDataBytes(hues),
            [] { return characterHues().speech[0] == 321; } },
        { 6, "Desktop\\common\\skillgrp.mul", nullptr, "", nullptr },
        { 7, "Desktop\\common\\skillgrp.mul", "Desktop/common/skillgrp.mul", "Group\r\n",
            [this] { return m_notices.reloads == std::vector<std::string> { "skill groups" }; } },
        { 8, "Desktop\\common\\desktop.vos", nullptr, "", nullptr },
        { 9, "Desktop\\common\\desktop.vos", "Desktop/common/desktop.vos", "layout",
            [this] { return m_notices.reloads.empty(); } },
        { 10, "Desktop\\common\\macros.txt", nullptr, "", nullptr },
        { 11, "Desktop\\common\\macros.txt", "Desktop/common/macros.txt", "Macro\r\n",
            [this] { return m_notices.reloads == std::vector<std::string> { "macros" }; } },
        { 12, "Desktop\\common\\IGRerror.txt", nullptr, "", nullptr },
        { 200, "Desktop\\common\\IGRerror.txt", nullptr, "", nullptr },
    };
    // Notices are cleared per row so each row's check sees only its own reload.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.number);
        m_notices.reloads.clear();
        EXPECT_EQ(ServerConfigStore::fileName(row.number), row.file);
        // Refused rows still get a nonempty payload, so their refusal comes from the number alone.
        const std::vector<uint8_t> payload = zlibCompressed(row.path ? row.bytes : std::string("taken"));
        EXPECT_EQ(m_store.receive(row.number, payload), row.path != nullptr);
        if (!row.path) {
            EXPECT_TRUE(m_notices.reloads.empty());
            continue;
        }
        EXPECT_EQ(m_client.read(row.path), row.bytes);
        EXPECT_TRUE(row.reloaded());
    }
    // Numbers 12 and 200 both name IGRerror.txt through fileName, yet neither receive creates it.
    EXPECT_FALSE(std::filesystem::exists(m_client.path() + "/Desktop/common/IGRerror.txt"));
    // File 5 set the global character hues; resetting them lets later tests start from defaults.
    characterHues() = CharacterHues {};
}

// One refused receive: label becomes the test name's suffix, and number and payload go straight to
// receive.
struct RefusedCase {
    const char* label;
    int number;
    std::vector<uint8_t> payload;
};

class StoreRefuses : public StoreTest, public ::testing::WithParamInterface<RefusedCase> { };

// Refused files leave what is on disk as it was.
TEST_P(StoreRefuses, KeepsTheLocalFile)
{
    // Each file a refused number could reach is seeded with known text, so any write shows up as a
    // change.
    m_client.write("Desktop/common/vo.cfg", "Mine=1\r\n");
    m_client.write("Desktop/common/chardata.mul", "keep");
    m_client.write("Desktop/common/IGRerror.txt", "keep");
    EXPECT_FALSE(m_store.receive(GetParam().number, GetParam().payload));
    EXPECT_EQ(m_client.read("Desktop/common/vo.cfg"), "Mine=1\r\n");
    EXPECT_EQ(m_client.read("Desktop/common/chardata.mul"), "keep");
    EXPECT_EQ(m_client.read("Desktop/common/IGRerror.txt"), "keep");
    EXPECT_TRUE(m_requests.sent.empty());
}

// Damages a valid stream in the middle and in its last byte, which belongs to the zlib trailer's
// checksum, so either inflation or the check fails.
std::vector<uint8_t> corrupted()
{
    std::vector<uint8_t> bytes = zlibCompressed("Sound=off\r\nMusic=off\r\n");
    bytes[bytes.size() / 2] ^= 0x55;
    bytes.back() ^= 0xFF;
    return bytes;
}

// Drops the last five bytes, the four-byte zlib trailer plus one byte of deflate data, so the
// stream ends early.
std::vector<uint8_t> truncated()
{
    std::vector<uint8_t> bytes = zlibCompressed(std::string(5000, 'a') + "end");
    bytes.erase(bytes.end() - 5, bytes.end());
    return bytes;
}

// Spaces one byte over kMaxReceivedFileBytes compress to very little, so only the inflated size
// can trip the limit.
std::vector<uint8_t> inflatesPastTheLimit()
{
    return zlibCompressed(std::string(ServerConfigStore::kMaxReceivedFileBytes + 1, ' '));
}

// Numbers 12, 255, 4 and -1 are refused by number alone. The remaining cases use file 3 with a
// stream that is damaged, cut short, not zlib at all, or too large once inflated.
INSTANTIATE_TEST_SUITE_P(Cases, StoreRefuses,
    ::testing::Values(RefusedCase { "NumberAboveEleven", 12, zlibCompressed("x") },
        RefusedCase { "NumberTwoFiftyFive", 255, zlibCompressed("x") },
        RefusedCase { "EvenNumberIgnored", 4, zlibCompressed("x") },
        RefusedCase { "NegativeNumber", -1, zlibCompressed("x") }, RefusedCase { "CorruptStream", 3, corrupted() },
        RefusedCase { "TruncatedStream", 3, truncated() }, RefusedCase { "NotZlibAtAll", 3, { 1, 2, 3, 4, 5 } },
        RefusedCase { "InflatesPastTheLimit", 3, inflatesPastTheLimit() }),
    [](const ::testing::TestParamInfo<RefusedCase>& entry) { return std::string(entry.param.label); });

TEST_F(StoreTest, DebugMessagesSayWhatHappens)
{
    // Debug messages reach the notices. With the mode off, upload(1) reports both that server
    // config files are off and the packet it would send, then sends nothing.
    configValues().runtimeDebugMessages = true;
    m_store.setEnabled(false);
    m_store.upload(1);
    EXPECT_EQ(m_notices.messages,
        (std::vector<std::string> {
            "Client WILL NOT use server config files!", "Sending config file packet to server!  File 1." }));
    EXPECT_TRUE(m_requests.sent.empty()) << "nothing is sent while the mode is off";
}

TEST_F(StoreTest, LogoutConfirmationClearsThePollState)
{
    // With the sync flag on and 400000 ms passed (beyond the 300000 bound), a non-forced poll
    // leaves the store due.
    m_store.setSyncFlag(1);
    m_clock.advance(400000);
    m_store.poll(false);
    ASSERT_TRUE(m_store.isPollDue());
    // onLogoutConfirmed returns false for a pending logout and true for a pending quit, clearing
    // that pending flag either way. The logout case also clears the due state, the last poll time,
    // the sync flag and the enabled mode.
    m_store.setLogoutPending(true);
    EXPECT_FALSE(m_store.onLogoutConfirmed()) << "a logout, not a quit, was waiting";
    EXPECT_FALSE(m_store.isPollDue());
    EXPECT_EQ(m_store.lastPollTime(), 0u);
    EXPECT_EQ(m_store.syncFlag(), 0);
    EXPECT_FALSE(m_store.isEnabled());
    EXPECT_FALSE(m_store.isLogoutPending());
    m_store.setQuitPending(true);
    EXPECT_TRUE(m_store.onLogoutConfirmed());
    EXPECT_FALSE(m_store.isQuitPending());
}

} // namespace
