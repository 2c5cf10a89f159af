#include "support/hostile_flood.h"

#include "audio/digital_music_manager.h"
#include "fixtures/server_packet.h"
#include "gump/gump.h"
#include "gump/desktop_session.h"
#include "gump/gump_manager.h"
#include "support/hostile_depth.h"
#include "support/hostile_designs.h"
#include "support/hostile_openers.h"
#include "support/hostile_texts.h"
#include "support/stage_messenger.h"
#include "support/test_shard_server.h"
#include "support/world_packets.h"
#include "support/world_player.h"
#include "windows/macro_runner.h"
#include "windows/overhead_text.h"
#include "world/item.h"
#include "world/multi_cache.h"
#include "world/multi_components.h"
#include "world/static_object.h"
#include "world/status_values.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string_view>
#include <utility>

namespace test {

namespace {

// The markers' values: the assist-version request the client echoes.
constexpr uint32_t kMarkerBase = 0x464C0000;
constexpr uint8_t kAssistVersion = 0xBE;
constexpr size_t kSendPieceBytes = size_t(2) << 20;

// Every command of the messenger's line protocol as the server sends it.
const char16_t* const kMessengerCommands[] = { u"/h", u"/f", u"/e", u"/i", u"/m", u"/p", u"/b", u"/s", u"/K", u"/r" };

std::u16string wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

uint32_t steadyMs()
{
    return uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch())
                        .count());
}

// Resets the peak resident size the kernel keeps for the process, so that
// the peak read later is the phase's own.
void resetPeakMemory()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

// The windows of each family on the desktop now, in the desktop's order.
// Overhead texts, missiles and weather are not windows: they go by
// themselves when their time is up (the memory bound holds them). Damage
// numbers go so too, but count, held to their bound as the openers' family.
HostileFlood::WindowFamilies windowFamilies()
{
    HostileFlood::WindowFamilies families;
    for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next()) {
        if (gump->is(GumpKind::OverheadText) || gump->is(GumpKind::Missile)
            || std::string_view(gump->typeName()) == "weather gump")
            continue;
        const std::string family = gump->typeName();
        auto found = std::find_if(families.begin(), families.end(), [&family](const auto& entry) { return entry.first == family; });
        if (found == families.end())
            families.push_back({ family, 1 });
        else
            ++found->second;
    }
    return families;
}

// The cap of a family of the openers' table, or -1 for another family.
int32_t openerCap(const std::string& window)
{
    for (const OpenerFamily& family : openerFamilies()) {
        if (family.window == window)
            return family.cap;
    }
    return -1;
}

void closeWindowsOf(const std::string& window)
{
    std::vector<GumpHandle> shown;
    for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next()) {
        if (gump->typeName() == window)
            shown.emplace_back(gump);
    }
    for (GumpHandle& gump : shown)
        closeGump(gump.get());
}

// A burst of the messenger peer's lines, rather than of packets.
bool isMessengerBurst(const std::u16string& command) { return !command.empty(); }

// Sends `packets` in pieces of at most kSendPieceBytes: the server gives a
// client a while to take each send, not a whole burst of many megabytes.
void sendInPieces(TestShardServer& server, std::vector<WirePacket>& packets)
{
    std::vector<WirePacket> piece;
    size_t bytes = 0;
    for (WirePacket& packet : packets) {
        bytes += packet.size();
        piece.push_back(std::move(packet));
        if (bytes >= kSendPieceBytes) {
            server.sendToWorld(piece);
            piece.clear();
            bytes = 0;
        }
    }
    if (!piece.empty())
        server.sendToWorld(piece);
    packets.clear();
}

// The reference of the loop's bound: a fixed piece of work of the kinds a
// pass of the loop does, timed in milliseconds: a walk over blocks linked
// in a scattered order (as objects and windows are walked) and rows of a
// screen's pixels blended (as pictures are drawn). The blocks are made once,
// so that the time is the machine's and not the allocator's; the middle of
// three runs is taken, so that one preemption does not make it.
uint32_t referenceWorkMs()
{
    struct Block {
        uint32_t next { 0 };
        uint32_t value { 0 };
        uint8_t payload[56] {};
    };
    constexpr uint32_t kBlocks = 1 << 18;
    constexpr size_t kPixels = 640 * 480;
    static const std::vector<Block> blocks = [] {
        std::vector<Block> made(kBlocks);
        // Each block links to one far from it, all in one cycle.
        for (uint32_t n = 0; n < kBlocks; ++n) {
            made[n].next = (n + 40503u) % kBlocks;
            made[n].value = n * 2654435761u;
        }
        return made;
    }();
    static std::vector<uint16_t> screen(kPixels, 0x1234);
    static const std::vector<uint16_t> picture(kPixels, 0x0F0F);
    uint64_t sum = 0;
    uint32_t times[3] = {};
    for (uint32_t& time : times) {
        const uint32_t start = steadyMs();
        for (int32_t round = 0; round < 2; ++round) {
            uint32_t at = uint32_t(round);
            for (uint32_t n = 0; n < kBlocks; ++n) {
                const Block& block = blocks[at];
                sum += block.value ^ block.payload[n & 31];
                at = (block.next + (block.value & 7)) % kBlocks;
            }
            for (int32_t pass = 0; pass < 6; ++pass) {
                for (size_t i = 0; i < kPixels; ++i)
                    screen[i] = uint16_t(((screen[i] & 0x7BDE) + (picture[i] & 0x7BDE)) >> 1);
            }
            sum += screen[size_t(round) * 997];
        }
        time = steadyMs() - start;
    }
    // Kept, so that the work is not left out.
    static volatile uint64_t sink = 0;
    sink = sink + sum;
    std::sort(std::begin(times), std::end(times));
    return times[1];
}

int32_t windowCount(const HostileFlood::WindowFamilies& families)
{
    int32_t windows = 0;
    for (const auto& [family, count] : families)
        windows += count;
    return windows;
}

} // namespace

HostileFlood::HostileFlood(
    uint64_t seed, uint32_t copies, StageMessenger& messenger, const std::string& only, uint32_t scale)
    : m_traffic(seed)
    , m_random(seed ^ 0x464C4F4F44ull)
    , m_copies(copies)
    , m_scale(scale)
    , m_messenger(messenger)
{
    char name[8];
    for (uint8_t id : HostileTraffic::floodIds()) {
        std::snprintf(name, sizeof name, "0x%02X", id);
        m_bursts.push_back({ name, id, {} });
    }
    for (size_t family = 0; family < openerFamilies().size(); ++family)
        m_bursts.push_back({ openerFamilies()[family].name, 0, {}, int32_t(family) });
    // The speakers come and go before the depth families fill the world.
    for (size_t family = 0; family < textFloodFamilies().size(); ++family)
        m_bursts.push_back(
            { textFloodFamilies()[family], 0, {}, -1, -1, -1, int32_t(family), textFloodSettles(family) });
    for (size_t family = 0; family < depthFamilies().size(); ++family)
        m_bursts.push_back({ depthFamilies()[family], 0, {}, -1, -1, int32_t(family), -1, true });
    for (size_t family = 0; family < designFloodFamilies().size(); ++family) {
        if (!designFloodEndsSession(family))
            m_bursts.push_back({ designFloodFamilies()[family], 0, {}, -1, int32_t(family) });
    }
    for (const char16_t* command : kMessengerCommands) {
        std::string text;
        for (const char16_t* unit = command; *unit; ++unit)
            text.push_back(char(*unit));
        m_bursts.push_back({ "messenger " + text, 0, command });
    }
    // The bursts that end the session come last: the client logs in again
    // after each.
    for (size_t family = 0; family < designFloodFamilies().size(); ++family) {
        if (designFloodEndsSession(family))
            m_bursts.push_back({ designFloodFamilies()[family], 0, {}, -1, int32_t(family), -1, -1, false, true,
                designFloodPlants(family) });
    }
    if (!only.empty())
        std::erase_if(m_bursts, [&only](const Burst& burst) { return !burst.name.starts_with(only); });
}

std::vector<std::u16string> HostileFlood::messengerLines(const std::u16string& command)
{
    // The argument starts at the fifth unit: two units come between.
    std::vector<std::u16string> lines;
    for (uint32_t kind = 0; kind < kKinds; ++kind) {
        const std::u16string number = wide(std::to_string(1 + m_random.below(50)));
        const std::u16string gm = wide("Gm" + std::to_string(m_random.below(4)));
        std::u16string line = command + u"\r\n";
        if (command == u"/h")
            line += u"<HTML><BODY>A page of the hostile peer, number " + number + u".</BODY></HTML>";
        else if (command == u"/i" || command == u"/e")
            line += number + u" " + gm;
        else if (command == u"/m")
            line += number + u" " + gm + u" A line of the hostile peer's chat.";
        else if (command == u"/b")
            line += u"<k" + number + u"@x> \"Kendra\" (friend)\r\n.\r\n";
        else if (command == u"/s")
            line += number + u"\r\nTo: <a@x> \"Aldric\" ()\r\nFrom: <k@x> \"Kendra\" ()\r\nSubject: Flood\r\nRead: 0\r\n";
        else if (command == u"/K")
            line = u"/K A notice of the hostile peer, number " + number + u".";
        else if (command == u"/r")
            line += number + u"\r\nFrom: <k@x> \"Kendra\" ()\r\nSubject: Flood\r\n\r\nA body.\r\n";
        lines.insert(lines.end(), m_copies, line);
    }
    return lines;
}

void HostileFlood::sendBurst(TestShardServer& server, const Burst& burst, int32_t index)
{
    // The player saved the desktop; the server goes away.
    if (burst.endsSession) {
        server.dropClientsSoon();
        return;
    }
    if (!isMessengerBurst(burst.command)) {
        const TestShardConfig& config = server.config();
        std::vector<WirePacket> packets;
        if (burst.openers >= 0) {
            packets = openerBurst(
                size_t(burst.openers), config.playerSerial, config.playerBody, config.playerX, config.playerY);
            m_traffic.countSent(packets);
        } else if (burst.designs >= 0) {
            // The first of the houses comes after what the depth families
            // left is gone.
            if (burst.designs == 0)
                packets = depthCleanup();
            std::vector<WirePacket> designs
                = designFloodBurst(size_t(burst.designs), config.playerX, config.playerY, m_scale);
            packets.insert(packets.end(), designs.begin(), designs.end());
            m_traffic.countSent(packets);
        } else if (burst.texts >= 0) {
            // The parts but the last go out as they are made.
            const uint32_t parts = textFloodParts(size_t(burst.texts), m_scale);
            for (uint32_t part = 0; part < parts; ++part) {
                packets = textFloodPart(size_t(burst.texts), part, config.playerX, config.playerY);
                m_traffic.countSent(packets);
                if (part + 1 < parts)
                    sendInPieces(server, packets);
            }
        } else if (burst.depth >= 0) {
            packets = depthBurst(
                size_t(burst.depth), config.playerSerial, config.playerBody, config.playerX, config.playerY);
            m_traffic.countSent(packets);
        } else {
            packets = m_traffic.floodBurst(
                burst.id, kKinds, m_copies, config.playerSerial, config.playerX, config.playerY);
        }
        packets.push_back(fixture::ServerPacket(kAssistVersion).u32(kMarkerBase + uint32_t(index)).bytes());
        sendInPieces(server, packets);
        return;
    }
    // The client answers "/p" with a list request ("/s "); every "/p" of the
    // burst itself is answered too.
    std::vector<std::u16string> lines = messengerLines(burst.command);
    m_listRequestsExpected = m_messenger.receivedStartingWith(u"/s").size() + 1;
    if (burst.command == u"/p")
        m_listRequestsExpected += lines.size();
    for (const std::u16string& line : lines)
        m_messenger.send(line);
    m_messenger.send(u"/p");
    m_messengerLines += lines.size() + 1;
}

void HostileFlood::serve(TestShardServer& server)
{
    const int32_t sent = m_sent.load();
    // Once the client wrote its cache and left, the file is planted in its
    // place, before the server takes the next login.
    if (!m_done && sent > m_answered.load() && m_bursts[size_t(sent)].plants && !m_planted
        && server.worldClientCount() == 0) {
        const uint64_t mebibytes = plantedCacheMebibytes(m_scale);
        if (!plantDesignCacheFile(m_cachePath, mebibytes))
            std::printf("the cache's file %s could not be planted\n", m_cachePath.c_str());
        else
            std::printf("planted %llu MiB at %s\n", static_cast<unsigned long long>(mebibytes), m_cachePath.c_str());
        std::fflush(stdout);
        m_planted = true;
    }
    if (m_done || server.worldClientCount() == 0)
        return;
    if (sent > m_answered.load()) {
        // A messenger burst is answered by the list requests the peer got.
        if (isMessengerBurst(m_bursts[size_t(sent)].command)
            && m_messenger.receivedStartingWith(u"/s").size() >= m_listRequestsExpected)
            m_answered = sent;
        return;
    }
    if (m_checked.load() != sent)
        return;
    const int32_t next = sent + 1;
    if (size_t(next) >= m_bursts.size())
        return;
    const Burst& burst = m_bursts[size_t(next)];
    // The messenger's bursts wait for its connection.
    if (isMessengerBurst(burst.command) && m_messenger.clientCount() == 0)
        return;
    sendBurst(server, burst, next);
    m_sent = next;
}

std::vector<WirePacket> HostileFlood::answer(const WirePacket& packet)
{
    // The assist-version answer: 0xBE, the length, the value echoed.
    if (packet.size() >= 7 && packet[0] == kAssistVersion) {
        const uint32_t value = be32At(packet, 3);
        if (value >= kMarkerBase && int32_t(value - kMarkerBase) == m_sent.load())
            m_answered = int32_t(value - kMarkerBase);
    }
    return {};
}

void HostileFlood::fail(const std::string& reason)
{
    m_failure += (m_failure.empty() ? "" : "; ") + reason;
}

void HostileFlood::checkDepth(FloodBurstReport& report)
{
    const DepthFigures figures = depthFigures();
    const int32_t growth = figures.items - m_items;
    // Printed at once: a client that dies later still leaves the figures.
    std::printf("%-20s items %d (%+d), mobiles %d, fullest tile %d (mobiles %d), deepest nesting %d, "
                "taken in %u ms, loop gap %u ms\n",
        report.name.c_str(), figures.items, growth, figures.mobiles, figures.fullestTile, figures.mostMobilesOnTile,
        figures.deepest, report.takenMs, report.loopGapMs);
    std::fflush(stdout);
    if (const std::string past = depthCheck(figures); !past.empty())
        fail("burst " + report.name + " left the world past its bounds: " + past);
    // The chain's windows close as the player would close them.
    closeWindowsOf("container gump");
    m_families = windowFamilies();
}

void HostileFlood::checkTotals(const FloodBurstReport& report)
{
    const size_t pieces = worldLists().multiParts.size();
    const size_t records = multiCache().recordCount();
    const int32_t texts = overheadTextWindows();
    const size_t statusValues = StatusValues::heldInWorld();
    std::printf("%-20s house pieces %zu (bound %zu), cached designs %zu of %zu records (bound %zu), overhead texts "
                "%d (bound %d), status values %zu (bound %zu), taken in %u ms, loop gap %u ms\n",
        report.name.c_str(), pieces, MultiComponentList::kMaxWorldPieces, multiCache().size(), records,
        MultiCache::kMaxRecords, texts, BarkGump::kMaxTexts, statusValues, StatusValues::kMaxInWorld,
        report.takenMs, report.loopGapMs);
    std::fflush(stdout);
    if (pieces > MultiComponentList::kMaxWorldPieces || records > MultiCache::kMaxRecords
        || texts > BarkGump::kMaxTexts || statusValues > StatusValues::kMaxInWorld)
        fail("burst " + report.name + " left the world past its totals");
}

void HostileFlood::checkLoopGap(FloodBurstReport& report)
{
    // A gap within the floor passes whatever the reference: the sample
    // is taken for a burst whose verdict rests on it, and otherwise only
    // every kSampleEveryMs, so that the slowest sample still follows the
    // load. Each sample holds the main thread for three runs of the work,
    // a fifth of the phase's time when taken after every burst.
    const uint32_t now = steadyMs();
    if (report.loopGapMs > kMaxLoopGapMs || now - m_sampledAtMs >= kSampleEveryMs) {
        report.sampleMs = referenceWorkMs();
        m_referenceMs = std::max(m_referenceMs, report.sampleMs);
        m_sampledAtMs = steadyMs();
    }
    report.referenceMs = m_referenceMs;
    report.boundMs = std::min(std::max(kMaxLoopGapMs, kGapRatio * report.referenceMs), kGapCeilingMs);
    if (report.loopGapMs > report.boundMs)
        fail("burst " + report.name + " held the main loop for " + std::to_string(report.loopGapMs)
            + " ms (bound " + std::to_string(report.boundMs) + " ms: the slowest reference took "
            + std::to_string(report.referenceMs) + " ms, the one after this burst "
            + std::to_string(report.sampleMs) + " ms)");
}

void HostileFlood::inWorld(WorldPlayer& player)
{
    if (m_done)
        return;
    if (DigitalMusicManager* music = getDigitalMusicManager())
        m_mostStreams = std::max(m_mostStreams, music->streamCount());
    const uint32_t now = steadyMs();
    const int32_t checked = m_checked.load();
    if (checked == -2) {
        m_families = windowFamilies();
        m_items = int32_t(itemList().size());
        m_messagesAnswered = player.messagesAnswered();
        m_entriesAtCount = player.worldEntries();
        m_exitsAtCount = player.worldExits();
        if (std::optional<std::string> path = desktopMultiCacheFile())
            m_cachePath = *path;
        // The reference's blocks are made before the memory is first read:
        // they are the phase's own, not the client's. A few samples before
        // the first burst, so that its bound does not rest on one.
        for (int32_t sample = 0; sample < 3; ++sample)
            m_referenceMs = std::max(m_referenceMs, referenceWorkMs());
        m_sampledAtMs = steadyMs();
        player.takeLongestGapMs();
        readOwnMemory(m_start);
        resetPeakMemory();
        m_sentAtMs = now;
        m_checked = -1;
        return;
    }
    // The update after a count: the reference's time is no gap of the next
    // burst, which is sent only now.
    if (m_countedAwaitingNext >= 0) {
        player.takeLongestGapMs();
        // Before a burst that ends the session the player saves the desktop
        // and the design cache with it, as a logout does; the time it takes
        // is the burst's gap.
        if (size_t(m_countedAwaitingNext) + 1 < m_bursts.size()
            && m_bursts[size_t(m_countedAwaitingNext) + 1].endsSession) {
            macro::MacroRecord save;
            save.count = 1;
            save.actions[0].action = macro::kSaveDesktop;
            macro::executeMacroAction(save, 0);
        }
        m_sentAtMs = now;
        m_entriesAtCount = player.worldEntries();
        m_exitsAtCount = player.worldExits();
        m_checked = std::exchange(m_countedAwaitingNext, -1);
        return;
    }
    if (m_sent.load() > checked && m_bursts[size_t(checked + 1)].endsSession
        && player.worldEntries() > m_entriesAtCount)
        m_answered = checked + 1;
    else if (player.worldExits() > m_exitsAtCount) {
        fail("the client left the world while taking burst "
            + (size_t(checked + 1) < m_bursts.size() ? m_bursts[size_t(checked + 1)].name : std::string("none")));
        readOwnMemory(m_end);
        m_end.peakKb = std::max(m_end.peakKb, m_peakKb);
        m_done = true;
        player.finish();
        return;
    }
    const int32_t answered = m_answered.load();
    if (answered <= checked) {
        if (now - m_sentAtMs > kMarkerWaitMs) {
            const Burst& waiting = m_bursts[size_t(checked + 1)];
            if (isMessengerBurst(waiting.command) && m_messenger.clientCount() == 0)
                fail("the client never connected to the messenger peer");
            else
                fail("burst " + waiting.name + " was not taken within " + std::to_string(kMarkerWaitMs / 1000)
                    + " s (the main loop's longest gap meanwhile " + std::to_string(player.takeLongestGapMs())
                    + " ms)");
            readOwnMemory(m_end);
            m_end.peakKb = std::max(m_end.peakKb, m_peakKb);
            m_done = true;
            player.finish();
        }
        return;
    }
    // A depth or density family's world (and the speakers' texts) is drawn
    // and stepped a while before the count, so that the loop gap holds
    // frames of all it left.
    const bool settles = m_bursts[size_t(answered)].settles;
    if (settles && !m_settling) {
        m_settling = true;
        m_takenAtMs = now;
    }
    if (settles && now - m_takenAtMs < kSettleMs)
        return;
    const uint32_t takenAtMs = settles ? m_takenAtMs : now;
    m_settling = false;
    // The desktop is walked only once a burst was taken, not on every update
    // of the wait.
    WindowFamilies families = windowFamilies();
    FloodBurstReport report;
    report.name = m_bursts[size_t(answered)].name;
    report.windowsBefore = windowCount(m_families);
    report.windowsAfter = windowCount(families);
    report.loopGapMs = player.takeLongestGapMs();
    std::string overCap;
    for (const auto& [family, count] : families) {
        // Named apart from the binding: a lambda may not capture a binding
        // for every compiler the trees are built with.
        const std::string& name = family;
        auto before = std::find_if(
            m_families.begin(), m_families.end(), [&name](const auto& entry) { return entry.first == name; });
        const int32_t growth = count - (before == m_families.end() ? 0 : before->second);
        if (growth > report.familyGrowth) {
            report.familyGrowth = growth;
            report.grownFamily = family;
        }
        // A family of the openers' table is held to its cap; any other to
        // what one burst may add.
        const int32_t cap = openerCap(family);
        if (cap >= 0 && count > cap)
            overCap += " \"" + family + "\" " + std::to_string(count) + " (cap " + std::to_string(cap) + ")";
        else if (cap < 0 && growth > kMaxFamilyGrowth)
            overCap += " \"" + family + "\" +" + std::to_string(growth);
    }
    // The message boxes the burst brought up were answered by the player
    // before this count (no update of the world runs while one is up).
    const int32_t boxes = int32_t(player.messagesAnswered() - m_messagesAnswered);
    m_messagesAnswered = player.messagesAnswered();
    if (boxes > report.familyGrowth) {
        report.familyGrowth = boxes;
        report.grownFamily = "message box";
    }
    MemoryFigures figures;
    readOwnMemory(figures);
    report.residentKb = figures.residentKb;
    report.peakKb = figures.peakKb;
    m_peakKb = std::max(m_peakKb, figures.peakKb);
    resetPeakMemory();
    report.takenMs = takenAtMs - m_sentAtMs;
    report.mostStreams = m_mostStreams;
    m_mostStreams = 0;
    m_families = std::move(families);
    const Burst& burst = m_bursts[size_t(answered)];
    if (burst.depth >= 0)
        checkDepth(report);
    if (burst.designs >= 0 || burst.texts >= 0)
        checkTotals(report);
    checkLoopGap(report);
    if (report.mostStreams > DigitalMusicManager::kMaxStreams)
        fail("burst " + report.name + " held " + std::to_string(report.mostStreams)
            + " music streams at once (bound " + std::to_string(DigitalMusicManager::kMaxStreams) + ")");
    m_reports.push_back(report);
    if (!overCap.empty())
        fail("burst " + report.name + " left windows past their bound:" + overCap);
    // Once counted, an opener family's windows close, as the player would
    // close them: each family is held to its bound, and measured, alone.
    if (const int32_t family = m_bursts[size_t(answered)].openers; family >= 0) {
        closeWindowsOf(openerFamilies()[size_t(family)].window);
        m_families = windowFamilies();
    }
    if (boxes > kMaxFamilyGrowth)
        fail("burst " + report.name + " brought up " + std::to_string(boxes) + " message boxes");
    m_items = int32_t(itemList().size());
    m_countedAwaitingNext = answered;
    if (size_t(answered) + 1 >= m_bursts.size()) {
        readOwnMemory(m_end);
        m_end.peakKb = std::max(m_end.peakKb, m_peakKb);
        m_done = true;
        player.finish();
    }
}

} // namespace test
