#pragma once
// Settings files kept on the server. While the server has switched the mode
// on, the per-character files live under "Desktop/common/", each file the
// server sends is written and reloaded, and each file whose contents changed
// is sent back (zlib-compressed, one file per request) at most every five
// minutes and when the player quits or logs out. A file the server sends
// again within a second of its last replacement is held and written when
// the second is up, so that a server sending changing contents again and
// again costs one synced replacement and one reload per file and second.
// Files are numbered 0..11;
// the even numbers from 2 up are never sent and are ignored when received.
// Times are 32-bit millisecond ticks. Main thread only.

#include "data/file_bounds.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

class ServerConfigStore {
public:
    static constexpr int kFileCount = 12;
    static constexpr uint32_t kPollIntervalMs = 300000;
    // Compressed bytes one request may carry.
    static constexpr size_t kMaxUploadBytes = 4096;
    // The most a received file may inflate to: settings files are small, and
    // a payload that inflates beyond this is refused as damaged.
    static constexpr size_t kMaxReceivedFileBytes = 1 << 20;
    // The least time between two replacements of one received file.
    static constexpr uint32_t kReceiveSpacingMs = 1000;

    bool isEnabled() const { return m_enabled; }
    // With the runtime debug messages on, says in the system text whether
    // the client will use the server's files.
    void setEnabled(bool on);
    uint8_t syncFlag() const { return m_syncFlag; }
    void setSyncFlag(uint8_t value) { m_syncFlag = value; }
    bool isLogoutPending() const { return m_logoutPending; }
    void setLogoutPending(bool pending) { m_logoutPending = pending; }
    // A quit (rather than a logout) waits for the server's confirmation.
    bool isQuitPending() const { return m_quitPending; }
    void setQuitPending(bool pending) { m_quitPending = pending; }
    bool isPollDue() const { return m_pollDue; }
    uint32_t lastPollTime() const { return m_lastPollTime; }
    uint32_t checksum(int number) const;

    // Once per main-loop pass while the mode is on and the player is in the
    // game; with `force` at quit and logout. Sends each changed file.
    void poll(bool force);
    // Sends one file as it is on disk; false when nothing was sent (too
    // large once compressed, or no connection).
    bool upload(int number);
    // A file the server sent: inflated, written whole and reloaded, then
    // echoed back while the sync flag is set; held for writeHeldFiles when
    // the same file was replaced less than kReceiveSpacingMs ago. A file
    // the same as the one on disk is neither written nor reloaded, but is
    // echoed all the same. A number above 11, an even number from 2 up, or
    // a payload that does not inflate changes nothing on disk (false).
    bool receive(int number, std::span<const uint8_t> payload);
    // Writes the held files whose spacing is up (every held file with
    // `all`), as receive would have. Once per main-loop pass, and before a
    // forced poll sends the files.
    void writeHeldFiles(bool all);
    bool hasHeldFile(int number) const;
    // The server confirmed the logout: the mode goes off and nothing waits
    // any more. True when a quit was waiting for it (the program then ends
    // instead of returning to the main menu).
    bool onLogoutConfirmed();

    // The file of a number, as the file manager finds it, and its kind.
    static std::string fileName(int number);
    static FileKind fileKind(int number);
    // adler32 of the bytes; 0 for none.
    static uint32_t fileChecksum(std::span<const uint8_t> bytes);

private:
    // The file of a number as it is on disk (empty when missing); false when
    // it could not be read or is past the bound of its kind and refused.
    static bool readStoredFile(int number, std::vector<uint8_t>& bytes);
    void reloadOwner(int number);
    // Writes a received file whole and reloads its owner; false when it
    // could not be written.
    bool applyReceived(int number, const std::string& bytes);

    std::array<uint32_t, kFileCount> m_checksums {};
    // The last contents received of each file, while they wait for their
    // spacing; only the newest is kept.
    std::array<std::optional<std::string>, kFileCount> m_held {};
    std::array<uint32_t, kFileCount> m_replacedAt {};
    std::array<bool, kFileCount> m_replaced {};
    uint32_t m_lastPollTime = 0;
    bool m_logoutPending = false;
    bool m_quitPending = false;
    bool m_pollDue = false;
    bool m_enabled = false;
    uint8_t m_syncFlag = 0;
};

ServerConfigStore& serverConfigStore();

// Where a file kept per character is: the shared copy of server-stored file
// `storedNumber` while settings are stored on the server, else the
// character's own folder, once a character is chosen; the plain name before.
std::string characterFilePath(const std::string& fileName, int storedNumber);
ServerConfigStore* installServerConfigStore(ServerConfigStore* replacement);

// The bytes a compressed payload inflates to, growing the room as needed up
// to `limit`; false for a damaged stream or one that inflates beyond it.
bool inflatePayload(std::span<const uint8_t> payload, size_t limit, std::string& out);
