/*
 * Keeps one property list per object serial in the shared PropertyCache and drives the requests
 * that fill it. Requests enter the pending queue through propertyListRequest or
 * propertyListQueueRequest. propertyListPump sends them paced and expires them. handlePropertyList
 * rebuilds a serial's list line by line through propertyListAddEntry and then tells the views
 * through propertyListReplyDone. Both functions that insert lists call makeRoomFor first, and
 * every added line is charged to cachedUnits, so both the list count and the unit budget lead to
 * propertyListEvict, which walks lists in signed-serial order and spares the dragged item. The
 * HTML builders only read lists, falling back to the object's own name.
 */
#include "gump/property_cache.h"

#include "core/wide_text.h"
#include "data/client_services.h"
#include "data/config_key_rules.h"
#include "gump/gump_services.h"
#include "net/client_packets.h"
#include "net/game_connection.h"
#include "platform/clock.h"
#include "text/cliloc_table.h"
#include "world/item.h"
#include "world/item_graphics.h"
#include "world/object_interaction.h"
#include "world/object_manager.h"

#include <algorithm>
#include <array>
#include <optional>

namespace {

constexpr uint16_t kPropertyDebugHue = 33;
constexpr uint16_t kPropertyDebugFont = 3;
// handlePropertyList ignores any packet whose kind is above this.
constexpr uint16_t kMaxKind = 1;

// An inclusive range of item graphics: propertyListEligible accepts a graphic g when first <= g <=
// last.
struct ListedGraphicRange {
    uint16_t first;
    uint16_t last;
};
// A non-container item is eligible when its graphic falls in any of these ranges; any_of checks
// each range, so their order does not matter.
constexpr ListedGraphicRange kListedGraphics[] = {
    { 2979, 3086 },
    { 4759, 4766 },
    { 15946, 15957 },
    { 3796, 3806 },
    { 4453, 4484 },
    { 7976, 7977 },
};

// The dragged item's serial, or 0 while nothing is dragged. Eviction and queue trimming compare
// against it so that item's list and request stay.
uint32_t draggedSerial()
{
    const DragState& drag = dragState();
    return drag.dragging ? drag.serial : 0;
}

bool objectExists(uint32_t serial) { return findObjectBySerial(serial) != nullptr; }

// True only for an item that findItemBySerial resolves and that has no container. A serial it does
// not resolve gives false.
bool liesInTheWorld(uint32_t serial)
{
    const Item* item = findItemBySerial(serial);
    return item && item->container() == nullptr;
}

// A line's cost against kMaxCachedUnits is its argument units plus the fixed kPropertyLineUnits.
// For example, arguments u"a\tb" cost 3 + kPropertyLineUnits.
size_t unitsOf(const PropertyEntry& entry) { return entry.arguments.size() + kPropertyLineUnits; }

size_t unitsOf(const PropertyList& list)
{
    size_t units = 0;
    for (const PropertyEntry& entry : list.entries)
        units += unitsOf(entry);
    return units;
}

// Removes a list and its cache entry, keeping the count of what they hold.
void eraseList(std::map<int32_t, std::unique_ptr<PropertyList>>::iterator where)
{
    PropertyCache& cache = propertyCache();
    // Subtracting at most cachedUnits keeps the unsigned count from wrapping below zero.
    if (where->second)
        cache.cachedUnits -= std::min(cache.cachedUnits, unitsOf(*where->second));
    cache.lists.erase(where);
}

// Room for a list of a new serial: a cache past its size trims a batch.
void makeRoomFor(uint32_t serial)
{
    PropertyCache& cache = propertyCache();
    // A serial already cached needs no room. Trimming starts only when the count is above
    // kMaxCachedLists: at exactly 20000 lists a new serial makes 20001, and the next new serial
    // evicts a batch.
    if (cache.lists.count(int32_t(serial)) == 0 && int32_t(cache.lists.size()) > kMaxCachedLists)
        propertyListEvict(kEvictBatch);
}

// A cache past its budget trims batches until it is within it or
// nothing more may go.
void keepWithinBudget()
{
    PropertyCache& cache = propertyCache();
    while (cache.cachedUnits > kMaxCachedUnits) {
        const size_t before = cache.lists.size();
        propertyListEvict(kEvictBatch);
        // A pass that removes nothing means only the dragged item's list is left, or none.
        // Eviction never takes the dragged list, so without this check a budget held by that list
        // alone would loop forever.
        if (cache.lists.size() == before)
            return;
    }
}

// Builds display text for one entry: it looks up the message, fills it with the tab-separated
// arguments and capitalises every word. With dropAmount, arguments "5\tsword" become "\tsword", so
// the first placeholder fills with nothing.
std::u16string formatLine(const PropertyEntry& entry, bool dropAmount)
{
    WString text;
    getClilocString(text, int32_t(entry.messageId), 1);
    std::u16string arguments = entry.arguments;
    if (dropAmount) {
        // From the first tab on: the amount's argument becomes empty, and
        // the blank it leaves in front of the name is dropped below.
        const size_t tab = arguments.find(u'\t');
        // Without a tab there is only one argument, and it is kept whole.
        if (tab != std::u16string::npos)
            arguments.erase(0, tab);
    }
    // An entry without arguments shows the bare message text.
    if (!arguments.empty())
        formatClilocString(text, arguments.c_str(), int32_t(entry.messageId), false, false);
    std::u16string out = text.c_str() ? text.c_str() : u"";
    if (dropAmount && !out.empty() && out[0] == u' ')
        out.erase(0, 1);
    // Capitalising runs after formatting, so the words of the arguments are capitalised too.
    WString capitalised(out.c_str());
    capitalised.capitalizeWords();
    return capitalised.c_str() ? capitalised.c_str() : u"";
}

// Equal only when revision, state and every entry match in the same order. A list of different
// length or with reordered lines counts as different.
bool sameList(const PropertyList& a, const PropertyList& b)
{
    return a.revision == b.revision && a.state == b.state
        && std::equal(a.entries.begin(), a.entries.end(), b.entries.begin(), b.entries.end(),
            [](const PropertyEntry& x, const PropertyEntry& y) {
                return x.messageId == y.messageId && x.arguments == y.arguments;
            });
}

} // namespace

// A function-local static, so the single cache is built on first use and every function here
// shares it.
PropertyCache& propertyCache()
{
    static PropertyCache cache;
    return cache;
}

void setPropertyRequestForm(int32_t form) { propertyCache().requestForm = form; }

// Looks the list up by the serial cast to signed, which is the map's key type. The pointer stays
// valid only until that list is dropped, replaced or evicted.
const PropertyList* propertyListFind(uint32_t serial)
{
    PropertyCache& cache = propertyCache();
    auto found = cache.lists.find(int32_t(serial));
    return found == cache.lists.end() ? nullptr : found->second.get();
}

namespace {

// A full queue drops a batch of the requests not yet sent, in serial order:
// first those the next pump would drop anyway (their objects are gone and no
// shop lists them), then any; never one in flight or the dragged item's. A
// batch at a time, so that a server's flood walks the queue once per batch.
void makeRoomForRequest(uint32_t serial)
{
    PropertyCache& cache = propertyCache();
    // Nothing is removed below the bound, or for a serial already queued, because try_emplace will
    // not add that serial again.
    if (cache.pending.size() < kMaxPendingRequests || cache.pending.count(serial) != 0)
        return;
    const uint32_t dragged = draggedSerial();
    int32_t removed = 0;
    // Pass 0 takes only unsent requests for vanished objects that no shop lists. Pass 1 takes any
    // unsent request. Together they stop after kEvictBatch removals.
    for (int32_t pass = 0; pass < 2 && removed < kEvictBatch; ++pass) {
        for (auto it = cache.pending.begin(); it != cache.pending.end() && removed < kEvictBatch;) {
            const uint32_t queued = it->first;
            bool goes = queued != dragged && !it->second.sent;
            if (goes && pass == 0)
                goes = !objectExists(queued) && !service<PropertyListShops>().isListedByShop(queued);
            if (!goes) {
                ++it;
                continue;
            }
            it = cache.pending.erase(it);
            ++removed;
        }
    }
}

} // namespace

// try_emplace keeps an existing entry as it is, including its sent flag and time, so queueing a
// serial twice changes nothing.
void propertyListQueueRequest(uint32_t serial)
{
    makeRoomForRequest(serial);
    propertyCache().pending.try_emplace(serial);
}

void propertyListRequest(uint32_t serial)
{
    if (objectExists(serial) && liesInTheWorld(serial))
        propertyListDefer(serial);
    else
        propertyListQueueRequest(serial);
}

// A missing list is stale. Otherwise the revisions compare signed: held 5 against incoming 7 is
// stale, held 5 against incoming 5 is not, and a held 0xFFFFFFFF reads as -1, which is older than
// 0.
bool propertyListIsStale(uint32_t serial, uint32_t revision)
{
    const PropertyList* list = propertyListFind(serial);
    return !list || int32_t(list->revision) < int32_t(revision);
}

bool propertyListIsDeferred(uint32_t serial)
{
    const PropertyList* list = propertyListFind(serial);
    return list && list->state == PropertyListState::Deferred;
}

void propertyListDrop(uint32_t serial)
{
    PropertyCache& cache = propertyCache();
    auto found = cache.lists.find(int32_t(serial));
    if (found != cache.lists.end())
        eraseList(found);
}

// Replaces any list for the serial with an empty Deferred placeholder. makeRoomFor runs first
// because the serial may be new. The drop returns the old list's units before the placeholder,
// which holds none, goes in.
void propertyListDefer(uint32_t serial)
{
    makeRoomFor(serial);
    propertyListDrop(serial);
    auto list = std::make_unique<PropertyList>();
    list->state = PropertyListState::Deferred;
    propertyCache().lists[int32_t(serial)] = std::move(list);
}

// Turns every queued request, sent or not, into a Deferred placeholder and empties the queue.
void propertyListDeferAllPending()
{
    PropertyCache& cache = propertyCache();
    const std::map<uint32_t, PendingPropertyRequest> pending = std::move(cache.pending);
    // A moved-from std::map is only valid but unspecified; clear() makes it empty.
    cache.pending.clear();
    for (const auto& request : pending)
        propertyListDefer(request.first);
}

// Each Deferred placeholder gets a fresh unsent request, overwriting any entry already queued for
// that serial. The placeholders stay until a reply or eviction replaces them.
void propertyListRequeueDeferred()
{
    PropertyCache& cache = propertyCache();
    for (const auto& [serial, list] : cache.lists) {
        if (list && list->state == PropertyListState::Deferred)
            cache.pending[uint32_t(serial)] = PendingPropertyRequest();
    }
}

int32_t propertyListEntryCount(uint32_t serial)
{
    const PropertyList* list = propertyListFind(serial);
    return list ? int32_t(list->entries.size()) : 0;
}

// Null, invalid and non-dynamic objects, and those without an item tile, are rejected before the
// cast to Item. Containers are always eligible; other items only by graphic range.
bool propertyListEligible(WorldObject* object)
{
    if (!object || !isValidWorldObject(object) || !object->isDynamic() || !object->hasItemTile())
        return false;
    const Item& item = static_cast<const Item&>(*object);
    if (item.isContainer())
        return true;
    return std::any_of(std::begin(kListedGraphics), std::end(kListedGraphics),
        [&](const ListedGraphicRange& range) { return item.graphic >= range.first && item.graphic <= range.last; });
}

// Appends one line to a serial's list. A list of another revision is discarded first, so the first
// line of a new revision starts an empty list. Arguments longer than kMaxArgumentUnits are cut.
void propertyListAddEntry(uint32_t serial, uint32_t revision, uint32_t messageId, std::u16string_view arguments)
{
    makeRoomFor(serial);
    PropertyCache& cache = propertyCache();
    // operator[] creates a null slot for a new serial, which the branch below fills.
    std::unique_ptr<PropertyList>& slot = cache.lists[int32_t(serial)];
    // Revisions compare for equality here, so an older revision also replaces a newer list.
    if (slot && slot->revision != revision) {
        cache.cachedUnits -= std::min(cache.cachedUnits, unitsOf(*slot));
        slot.reset();
    }
    if (!slot) {
        slot = std::make_unique<PropertyList>();
        slot->revision = revision;
    }
    slot->state = PropertyListState::Filled;
    // A line of the same message replaces the old one, at the end.
    auto same = std::find_if(slot->entries.begin(), slot->entries.end(),
        [&](const PropertyEntry& entry) { return entry.messageId == messageId; });
    if (same != slot->entries.end()) {
        cache.cachedUnits -= std::min(cache.cachedUnits, unitsOf(*same));
        slot->entries.erase(same);
    }
    PropertyEntry entry;
    entry.messageId = messageId;
    entry.arguments.assign(arguments.substr(0, kMaxArgumentUnits));
    cache.cachedUnits += unitsOf(entry);
    slot->entries.push_back(std::move(entry));
    // The budget is checked after this line is counted, so eviction may remove the very list just
    // extended unless it is the dragged item's.
    keepWithinBudget();
}

void propertyListEvict(int32_t count)
{
    PropertyCache& cache = propertyCache();
    const uint32_t dragged = draggedSerial();
    int32_t removed = 0;
    // Objects gone from the world first, then those lying in it; those in
    // containers and on mobiles last. The dragged item's list stays.
    for (int32_t pass = 0; pass < 3 && removed < count; ++pass) {
        for (auto it = cache.lists.begin(); it != cache.lists.end() && removed < count;) {
            // Keys are stored signed; the cast back gives the serial for the world lookups.
            const uint32_t serial = uint32_t(it->first);
            bool goes = serial != dragged;
            if (goes && pass == 0)
                goes = !objectExists(serial);
            else if (goes && pass == 1)
                goes = liesInTheWorld(serial);
            if (!goes) {
                ++it;
                continue;
            }
            // The successor is taken before erasing, because eraseList invalidates it.
            auto next = std::next(it);
            eraseList(it);
            it = next;
            ++removed;
        }
    }
}

void propertyListReplyDone(uint32_t serial)
{
    // Removing the pending entry frees its in-flight slot for the next pump.
    propertyCache().pending.erase(serial);
    service<PropertyListViews>().propertyListArrived(serial);
}

void propertyListReset()
{
    PropertyCache& cache = propertyCache();
    cache.pending.clear();
    // A count equal to the list size lets the three passes together remove every list except the
    // dragged item's.
    propertyListEvict(int32_t(cache.lists.size()));
}

// Makes two walks over the queue. The first drops expired and orphaned requests and counts those
// still in flight. The second marks unsent ones sent until kMaxInFlight are out: with 12 in
// flight, at most 3 more go this frame. Form 1 gathers serials into one batch packet; form 0 sends
// one packet each.
void propertyListPump()
{
    if (service<PropertyListWindows>().isPointerHeld())
        return;
    const GameConnection* connection = currentGameConnection();
    // Requests go out only in the world, or earlier once the connection is compressed.
    if (!service<GameSession>().isInWorld() && !(connection && connection->isCompressed()))
        return;
    PropertyCache& cache = propertyCache();
    const uint32_t now = platform::clock().tickMs();
    const uint32_t dragged = draggedSerial();
    int32_t inFlight = 0;
    for (auto it = cache.pending.begin(); it != cache.pending.end();) {
        const uint32_t serial = it->first;
        const PendingPropertyRequest& request = it->second;
        // Measured as elapsed time, so a request sent just after the tick
        // count started (or wrapped) is not taken for an old one.
        const bool expired = request.sent && now - request.sentAt > kRequestTimeoutMs;
        // A request is kept while its object exists, a shop lists it, or it is being dragged.
        const bool gone = serial != dragged && !objectExists(serial) && !service<PropertyListShops>().isListedByShop(serial);
        if (expired || gone) {
            it = cache.pending.erase(it);
            continue;
        }
        if (request.sent)
            ++inFlight;
        ++it;
    }
    if (inFlight >= kMaxInFlight)
        return;
    std::vector<uint32_t> batch;
    for (auto& [serial, request] : cache.pending) {
        if (request.sent)
            continue;
        if (cache.requestForm == 1) {
            batch.push_back(serial);
        } else {
            PacketStorage<16> packet;
            if (buildPropertyListRequestPacket(packet, serial))
                sendPacket(packet);
        }
        // The request is marked sent even when building its packet fails, so it then expires after
        // kRequestTimeoutMs like an unanswered one.
        request.sent = true;
        request.sentAt = now;
        if (++inFlight >= kMaxInFlight)
            break;
    }
    if (!batch.empty()) {
        // Sized at 3 bytes plus 4 per serial. The batch never exceeds kMaxInFlight serials,
        // because the loop above stops there.
        PacketStorage<3 + 4 * kMaxInFlight> packet;
        if (buildPropertyListBatchPacket(packet, batch))
            sendPacket(packet);
    }
}

// Parses a property-list reply and rebuilds the serial's list from nothing. It copies the old list
// first, then compares it with the result: an identical resend only clears the pending request,
// while anything else reaches the views.
void handlePropertyList(const uint8_t* packet)
{
    int32_t offset = 0;
    uint16_t kind = 0;
    uint32_t serial = 0;
    uint8_t ignored = 0;
    uint32_t revision = 0;
    // A field missing anywhere in the header ends the handler before the cached list is touched.
    if (!packetGetShort(packet, offset, kind) || !packetGetLong(packet, offset, serial)
        || !packetGetByte(packet, offset, ignored) || !packetGetByte(packet, offset, ignored)
        || !packetGetLong(packet, offset, revision))
        return;
    if (kind > kMaxKind)
        return;
    // What was held for the serial: the same list sent again is no news, and
    // the windows that show it are not made again.
    std::optional<PropertyList> held;
    if (const PropertyList* list = propertyListFind(serial))
        held = *list;
    // Dropping before parsing makes each reply replace the list; the copy above is kept for the
    // comparison.
    propertyListDrop(serial);
    const int32_t payload = int32_t(packetLength(packet)) - packetHeaderSize(packet[0]);
    for (;;) {
        uint32_t messageId = 0;
        uint16_t byteCount = 0;
        if (!packetGetLong(packet, offset, messageId) || messageId == 0)
            break;
        if (!packetGetShort(packet, offset, byteCount))
            break;
        // The units that lie inside the packet, at most kMaxArgumentUnits;
        // the offset moves past the whole count (an odd last byte too).
        const int32_t present = std::clamp(payload - offset, 0, int32_t(byteCount));
        // For example, byteCount 10 with only 6 bytes left gives present 6 and 3 units read, while
        // the offset still moves the full 10.
        const size_t units = std::min(size_t(present / 2), kMaxArgumentUnits);
        const uint8_t* bytes = nullptr;
        std::u16string arguments;
        if (units > 0 && packetGetBytes(packet, offset, bytes, int32_t(units * 2))) {
            for (size_t i = 0; i < units; ++i)
                arguments += char16_t(bytes[2 * i] | bytes[2 * i + 1] << 8);
            // packetGetBytes advanced the offset by the bytes read; winding it back lets the next
            // line move it by exactly byteCount.
            offset -= int32_t(units * 2);
        }
        offset += byteCount;
        // A terminator inside the arguments ends them.
        arguments.resize(std::min(arguments.size(), arguments.find(u'\0')));
        if (configValues().runtimeDebugMessages) {
            PropertyEntry line { messageId, arguments };
            windowNotices().addSystemMessage(
                kPropertyDebugHue, kPropertyDebugFont, wideToUtf8String(formatLine(line, false).c_str()));
        }
        propertyListAddEntry(serial, revision, messageId, arguments);
    }
    // A reply with no lines leaves no list, which counts as news and notifies the views.
    const PropertyList* list = propertyListFind(serial);
    if (held && list && sameList(*held, *list)) {
        propertyCache().pending.erase(serial);
        return;
    }
    propertyListReplyDone(serial);
}

// The first entry is the name line; for the stack-name message the amount is dropped unless
// keepAmount is set. Without a list, a dynamic non-mobile item with a tile shows its own name.
// Anything else yields only the centring tags.
void buildPropertyNameHtml(uint32_t serial, WString& out, bool centred, bool keepAmount)
{
    std::u16string html = centred ? u"<CENTER>" : u"";
    const PropertyList* list = propertyListFind(serial);
    if (list && !list->entries.empty()) {
        const PropertyEntry& first = list->entries.front();
        html += formatLine(first, !keepAmount && first.messageId == kStackNameMessage);
    } else if (WorldObject* object = findObjectBySerial(serial); object && !object->isMobile()) {
        if (object->isDynamic() && object->hasItemTile()) {
            const std::string_view name = getObjectName(static_cast<const StaticObject&>(*object));
            WString wide(std::string(name).c_str());
            wide.capitalizeWords();
            html += wide.c_str() ? wide.c_str() : u"";
        }
    }
    if (centred)
        html += u"</CENTER>";
    out.assign(html.c_str());
}

// Every entry from the second on becomes one line, and the lines are joined by <BR>. With fewer
// than two entries the fixed placeholder text is used, or nothing when quiet.
void buildPropertyLinesHtml(uint32_t serial, WString& out, bool centred, bool quiet)
{
    std::u16string html;
    const PropertyList* list = propertyListFind(serial);
    if (list && list->entries.size() >= 2) {
        if (centred)
            html += u"<CENTER>";
        const int32_t strength = service<PropertyListWindows>().playerStrength();
        for (size_t i = 1; i < list->entries.size(); ++i) {
            const PropertyEntry& entry = list->entries[i];
            if (i > 1)
                html += u"<BR>";
            std::u16string line = formatLine(entry, false);
            // An unknown strength (-1) never marks a line. For example, a requirement argument
            // "60" against strength 45 turns the line red.
            const bool tooWeak = entry.messageId == kStrengthRequirementMessage && strength >= 0
                && strength < wstrToInt(entry.arguments.c_str());
            if (tooWeak)
                line = u"<BASEFONT COLOR=#FF0000>" + line + u"<BASEFONT COLOR=#FFFFFF>";
            html += line;
        }
        if (centred)
            html += u"</CENTER>";
    } else if (!quiet) {
        html = centred ? u"<CENTER>No significant properties...</CENTER>" : u"No significant properties...";
    }
    out.assign(html.c_str());
}
