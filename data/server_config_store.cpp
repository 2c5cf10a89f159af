#include "data/server_config_store.h"

#include "data/client_services.h"
#include "data/config_file.h"
#include "data/file_manager.h"
#include "data/managed_files.h"
#include "data/player_lists.h"
#include "platform/clock.h"

#include <algorithm>
#include <cstdio>
#include <vector>
#include <zlib.h>

namespace {

constexpr size_t kFirstInflateRoom = 8192;

// The even numbers from 2 up name the same files as the odd ones after them
// and never travel.
bool isTravellingNumber(int number)
{
    return number >= 0 && number < ServerConfigStore::kFileCount && (number < 2 || number % 2 == 1);
}

ServerConfigStore*& installedStore()
{
    static ServerConfigStore* installed = nullptr;
    return installed;
}

} // namespace

void ServerConfigStore::setEnabled(bool on)
{
    m_enabled = on;
    char text[64];
    std::snprintf(text, sizeof text, "Client %s use server config files!", on ? "WILL" : "WILL NOT");
    addDebugSystemMessage(text);
}

uint32_t ServerConfigStore::checksum(int number) const
{
    return number >= 0 && number < kFileCount ? m_checksums[size_t(number)] : 0;
}

std::string ServerConfigStore::fileName(int number)
{
    switch (number) {
    case 0:
        return "ignore.lst";
    case 1:
        return "vobscene.lst";
    case 2:
    case 3:
        return "Desktop\\common\\vo.cfg";
    case 4:
    case 5:
        return "Desktop\\common\\chardata.mul";
    case 6:
    case 7:
        return "Desktop\\common\\skillgrp.mul";
    case 8:
    case 9:
        return "Desktop\\common\\desktop.vos";
    case 10:
    case 11:
        return "Desktop\\common\\macros.txt";
    default:
        return "Desktop\\common\\IGRerror.txt";
    }
}

FileKind ServerConfigStore::fileKind(int number)
{
    switch (number) {
    case 2:
    case 3:
        return FileKind::Settings;
    case 6:
    case 7:
        return FileKind::SkillGroups;
    case 8:
    case 9:
        return FileKind::Layout;
    case 10:
    case 11:
        return FileKind::Macros;
    default:
        return FileKind::PlayerFile;
    }
}

bool ServerConfigStore::readStoredFile(int number, std::vector<uint8_t>& bytes)
{
    bytes.clear();
    std::string read;
    const BoundedRead result = readManagedFileWithin(fileName(number), read, fileKind(number));
    if (result == BoundedRead::Refused || result == BoundedRead::Failed)
        return false;
    bytes.assign(read.begin(), read.end());
    return true;
}

namespace {

// The checksum of a received file as written: an empty one counts 1 (a poll
// counts it 0).
uint32_t writtenChecksum(const std::string& bytes)
{
    uLong sum = adler32(0L, Z_NULL, 0);
    return uint32_t(adler32(sum, reinterpret_cast<const Bytef*>(bytes.data()), uInt(bytes.size())));
}

} // namespace

uint32_t ServerConfigStore::fileChecksum(std::span<const uint8_t> bytes)
{
    if (bytes.empty())
        return 0;
    uLong sum = adler32(0L, Z_NULL, 0);
    return uint32_t(adler32(sum, bytes.data(), uInt(bytes.size())));
}

void ServerConfigStore::reloadOwner(int number)
{
    switch (number) {
    case 0:
    case 1:
        loadPlayerLists();
        break;
    case 3:
        configFiles().readConfigFile("vo.cfg", true);
        break;
    case 5:
        loadCharacterData();
        break;
    case 7:
        windowNotices().reloadSkillGroups();
        break;
    case 11:
        windowNotices().reloadMacros();
        break;
    default:
        break;
    }
}

void ServerConfigStore::poll(bool force)
{
    // What the server sent last is what the files hold before they go.
    if (force)
        writeHeldFiles(true);
    if (!serverRequests().hasGameConnection())
        return;
    uint32_t now = platform::clock().tickMs();
    if (!m_pollDue && !force) {
        if (now - m_lastPollTime > kPollIntervalMs)
            m_pollDue = true;
        return;
    }
    m_syncFlag = 0;
    for (int number = 0; number < kFileCount; ++number) {
        if (!isTravellingNumber(number))
            continue;
        std::vector<uint8_t> bytes;
        // A file past its bound is not the player's: it is not sent, and
        // the server's copy stays.
        if (!readStoredFile(number, bytes))
            continue;
        uint32_t sum = fileChecksum(bytes);
        if (sum == m_checksums[size_t(number)])
            continue;
        m_checksums[size_t(number)] = sum;
        upload(number);
        if (!force)
            reloadOwner(number);
    }
    m_pollDue = false;
    m_lastPollTime = platform::clock().tickMs();
}

bool ServerConfigStore::upload(int number)
{
    if (number < 0 || number >= kFileCount)
        return false;
    std::vector<uint8_t> bytes;
    if (!readStoredFile(number, bytes))
        return false;
    std::vector<uint8_t> payload;
    if (!bytes.empty()) {
        payload.resize(kMaxUploadBytes);
        uLongf length = uLongf(payload.size());
        // A file whose compressed form does not fit one request is not sent.
        if (compress(payload.data(), &length, bytes.data(), uLong(bytes.size())) != Z_OK)
            return false;
        payload.resize(size_t(length));
    }
    char text[64];
    std::snprintf(text, sizeof text, "Sending config file packet to server!  File %d.", number);
    addDebugSystemMessage(text);
    if (!m_enabled)
        return false;
    return serverRequests().sendConfigFile(uint8_t(number), payload);
}

bool ServerConfigStore::receive(int number, std::span<const uint8_t> payload)
{
    const uint32_t now = platform::clock().tickMs();
    m_lastPollTime = now;
    // Only the seven travelling numbers: a number past the table names no
    // file of ours and has no checksum slot.
    if (!isTravellingNumber(number))
        return false;
    std::string bytes;
    if (!payload.empty() && !inflatePayload(payload, kMaxReceivedFileBytes, bytes))
        return false;
    const size_t slot = size_t(number);
    // The checksum of what is written, so that the next poll does not send
    // the file straight back. An empty file counts 1 here and 0 in a poll.
    const uint32_t received = writtenChecksum(bytes);
    // The file the client holds already, written from the same checksum:
    // a server repeating it costs no file replacement and no reload, and
    // what was held for the file is dropped. While syncing, the server is
    // still answered with the file, as for any file it sends.
    std::string held;
    if (received == m_checksums[slot] && readManagedFile(fileName(number), held, fileKind(number)) && held == bytes) {
        m_held[slot].reset();
        if (m_syncFlag)
            upload(number);
        return true;
    }
    if (m_replaced[slot] && now - m_replacedAt[slot] < kReceiveSpacingMs) {
        m_held[slot] = std::move(bytes);
        return true;
    }
    m_held[slot].reset();
    return applyReceived(number, bytes);
}

void ServerConfigStore::writeHeldFiles(bool all)
{
    const uint32_t now = platform::clock().tickMs();
    for (int number = 0; number < kFileCount; ++number) {
        const size_t slot = size_t(number);
        if (!m_held[slot] || (!all && now - m_replacedAt[slot] < kReceiveSpacingMs))
            continue;
        const std::string bytes = std::move(*m_held[slot]);
        m_held[slot].reset();
        applyReceived(number, bytes);
    }
}

bool ServerConfigStore::hasHeldFile(int number) const
{
    return number >= 0 && number < kFileCount && m_held[size_t(number)].has_value();
}

bool ServerConfigStore::applyReceived(int number, const std::string& bytes)
{
    if (!writeManagedFileInItsFolder(fileName(number), bytes))
        return false;
    const size_t slot = size_t(number);
    m_checksums[slot] = writtenChecksum(bytes);
    m_lastPollTime = platform::clock().tickMs();
    m_replacedAt[slot] = m_lastPollTime;
    m_replaced[slot] = true;
    reloadOwner(number);
    if (m_syncFlag)
        upload(number);
    return true;
}

bool ServerConfigStore::onLogoutConfirmed()
{
    bool quit = m_quitPending;
    m_enabled = false;
    m_logoutPending = false;
    m_quitPending = false;
    m_pollDue = false;
    m_lastPollTime = 0;
    m_syncFlag = 0;
    return quit;
}

std::string characterFilePath(const std::string& fileName, int storedNumber)
{
    const ConfigFiles& files = configFiles();
    if (files.shardName().empty() || files.characterName().empty())
        return fileName;
    if (serverConfigStore().isEnabled())
        return ServerConfigStore::fileName(storedNumber);
    return files.perCharacterPath(fileName).value_or(fileName);
}

ServerConfigStore& serverConfigStore()
{
    if (ServerConfigStore* installed = installedStore())
        return *installed;
    static ServerConfigStore processStore;
    return processStore;
}

ServerConfigStore* installServerConfigStore(ServerConfigStore* replacement)
{
    ServerConfigStore* previous = installedStore();
    installedStore() = replacement;
    return previous;
}

bool inflatePayload(std::span<const uint8_t> payload, size_t limit, std::string& out)
{
    size_t room = std::min(kFirstInflateRoom, limit);
    while (true) {
        std::vector<uint8_t> buffer(room);
        uLongf length = uLongf(room);
        int result = uncompress(buffer.data(), &length, payload.data(), uLong(payload.size()));
        if (result == Z_OK) {
            out.assign(reinterpret_cast<const char*>(buffer.data()), size_t(length));
            return true;
        }
        // Too little room: grow it, up to the limit.
        if (result != Z_BUF_ERROR || room >= limit)
            return false;
        room = std::min(room * 2, limit);
    }
}
