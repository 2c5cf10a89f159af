#include "windows/text_query_gump.h"

#include "gump/button.h"
#include "gump/entry_core.h"
#include "gump/gump_manager.h"
#include "gump/input_control.h"
#include "net/packet_table.h"
#include "protocol/packet_reader.h"
#include "protocol/text_query_reply.h"
#include "text/ascii_font.h"

#include <algorithm>
#include <climits>
#include <deque>
#include <string_view>

namespace {

constexpr int32_t kQueryTextFont = 2;
constexpr int32_t kEntryFont = 1;
constexpr int32_t kQueryTextHue = 902;
constexpr int32_t kQueryTitleX = 60;
constexpr int32_t kQueryTitleTop = 50;
// The description stands on the line at y 125, its letters above it: the
// entry below starts at y 130 and must not cover them.
constexpr int32_t kDescriptionBaseline = 125;
constexpr int32_t kEntryX = 60;
constexpr int32_t kEntryY = 130;
constexpr int32_t kButtonsY = 190;

// What the server's limit may be in the entry: a text fits the entry's own
// buffer; a number keeps within 32 signed bits.
int32_t entryLimit(uint8_t style, uint32_t limit)
{
    if (style == StringQueryGump::kNumberStyle)
        return int32_t(std::min<uint32_t>(limit, INT32_MAX));
    return int32_t(std::min<uint32_t>(limit, uint32_t(InputControl::kCapacity - 1)));
}

std::string cutAtNul(std::string text)
{
    text.resize(std::min(text.size(), text.find('\0')));
    return text;
}

// A query that came while the player was writing in the open one: it waits
// for that one's answer, as the packet it came in, with the shard that asked
// it: the player may be shown another shard by then, and the answer is the
// asking shard's, or nobody's once that shard is gone.
struct WaitingQuery {
    uint32_t serial;
    uint16_t parentId;
    std::string packet;
    OpeningSession asker;
};

// A server may send queries without end: past this many waiting, the
// oldest, which the player never saw, answers as cancelled.
constexpr size_t kMaxWaitingQueries = 8;

std::deque<WaitingQuery>& waitingQueries()
{
    static std::deque<WaitingQuery> queries;
    return queries;
}

std::string packetBytes(const uint8_t* packet)
{
    return std::string(reinterpret_cast<const char*>(packet), packetLength(packet));
}

StringQueryGump* openQuery()
{
    for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next()) {
        if (std::string_view(gump->typeName()) == "Stringquery gump")
            return static_cast<StringQueryGump*>(gump);
    }
    return nullptr;
}

void waitForTheOpenQuery(uint32_t serial, uint16_t parentId, const uint8_t* packet, const OpeningSession& asker)
{
    std::deque<WaitingQuery>& waiting = waitingQueries();
    std::string bytes = packetBytes(packet);
    for (const WaitingQuery& query : waiting) {
        if (query.packet == bytes && query.asker == asker)
            return;
    }
    if (waiting.size() >= kMaxWaitingQueries) {
        const WaitingQuery& oldest = waiting.front();
        {
            const ScopedSendTarget answering = oldest.asker.answering();
            sendTextQueryReply(oldest.serial, oldest.parentId, nullptr, TextQueryButton::Cancel);
        }
        waiting.pop_front();
    }
    waiting.push_back({ serial, parentId, std::move(bytes), asker });
}

void openTextQuery(const uint8_t* packet, const OpeningSession& asker);

// The player answered the open query: the next waiting one opens, for the
// shard that asked it. One whose shard has ended meanwhile is dropped
// unanswered: there is nobody to answer.
void openNextWaitingQuery()
{
    std::deque<WaitingQuery>& waiting = waitingQueries();
    while (!waiting.empty() && !openQuery()) {
        WaitingQuery next = std::move(waiting.front());
        waiting.pop_front();
        if (!next.asker.hasEnded())
            openTextQuery(reinterpret_cast<const uint8_t*>(next.packet.data()), next.asker);
    }
}

} // namespace

StringQueryGump::StringQueryGump(uint32_t serial, uint16_t parentId, std::string_view title, bool cancelAllowed,
    uint8_t style, uint32_t limit, std::string_view description, const OpeningSession& asker)
    : DialogWindow(kX, kY, nullptr)
    , m_serial(serial)
    , m_parentId(parentId)
    , m_opener(asker)
    , m_cancelAllowed(cancelAllowed)
{
    setTypeName("Stringquery gump");
    // Without its art the query would be a modal window of no pixels, which
    // takes every click and shows nothing to answer: it is not opened.
    if (!makePageFromArt(kFaceArt))
        page(0)->failed = true;
    if (GumpPage* face = page(0); face && face->isAllocated()) {
        const TextSurface surface = face->surface();
        drawAsciiTextWrapped(kQueryTitleX, kQueryTitleTop, kQueryTextFont, kQueryTextHue, std::string(title).c_str(), width() - 120, surface,
            wholeSurface(surface), 0, 0, false);
        drawAsciiLine(*face, kQueryTextFont, kQueryTextHue, kQueryTitleX,
            kDescriptionBaseline - asciiBaseline(kQueryTextFont), description);
    }
    if (style == kTextStyle || style == kNumberStyle) {
        const EntryArt art { kEntryArt, 0, 0 };
        const int32_t mode = style == kNumberStyle ? int32_t(EntryMode::Number) : int32_t(EntryMode::Text);
        m_entry = new InputControl(kEntryX, kEntryY, art, mode, entryLimit(style, limit), kEntryFont, kQueryTextHue, true,
            false);
        m_entry->options.hoverArt = kEntryArt + 1;
        m_entry->options.selectedArt = kEntryArt + 2;
        gumpLink(m_entry, this);
        gumpSetFocus(m_entry);
        m_entry->redraw();
    } else {
        // Enter and Escape still reach the window.
        gumpSetFocus(this);
    }
    Button* ok = new Button(cancelAllowed ? 117 : 161, kButtonsY, ButtonBehaviour::ClickOnRelease, 0,
        onParent<&StringQueryGump::accept>, 1147, 1148, false);
    ok->setHoverArt(1149);
    gumpLink(ok, this);
    if (cancelAllowed) {
        Button* cancelButton = new Button(204, kButtonsY, ButtonBehaviour::ClickOnRelease, 0,
            onParent<&StringQueryGump::cancel>, 1144, 1145, false);
        cancelButton->setHoverArt(1146);
        gumpLink(cancelButton, this);
    }
}

StringQueryGump::~StringQueryGump()
{
    gumpClearModalIf(this);
    // Closed without an answer, the world it asked in has ended: the
    // queries that waited for it go with it, unanswered as it is.
    if (!m_answered)
        waitingQueries().clear();
}

bool StringQueryGump::hasTypedText() const { return m_entry && m_entry->holdsInput(); }

void StringQueryGump::onLeftDown(int32_t x, int32_t y)
{
    DialogWindow::onLeftDown(x, y);
    if (m_entry)
        gumpSetFocus(m_entry);
}

void StringQueryGump::onRightUp(int32_t, int32_t) { releaseCapture(); }

void StringQueryGump::onKey(uint32_t code)
{
    if (code == GumpKey::kEnter)
        onEnter();
    else if (code == GumpKey::kEscape)
        onEscape();
}

void StringQueryGump::onEnter() { accept(); }

void StringQueryGump::onEscape()
{
    if (m_cancelAllowed)
        cancel();
}

void StringQueryGump::accept() { answer(true); }

void StringQueryGump::cancel() { answer(false); }

void StringQueryGump::answer(bool ok)
{
    {
        const ScopedSendTarget answering = m_opener.answering();
        sendTextQueryReply(m_serial, m_parentId, m_entry, ok ? TextQueryButton::Ok : TextQueryButton::Cancel);
    }
    m_answered = true;
    closeGump(this);
    openNextWaitingQuery();
}

namespace {

void openTextQuery(const uint8_t* packet, const OpeningSession& asker)
{
    PacketReader reader(packet);
    const uint32_t serial = reader.u32();
    const uint16_t parentId = reader.u16();
    const std::string title = cutAtNul(reader.bytes(reader.u16()));
    const uint8_t cancelFlag = reader.u8();
    const uint8_t style = reader.u8();
    const uint32_t limit = reader.u32();
    const std::string description = cutAtNul(reader.bytes(reader.u16()));
    if (!reader.ok())
        return;
    // One query at a time: each is modal. The same query again from the
    // same shard finds the open one and costs no new window. One the player
    // has begun to write in keeps what he typed, and a new query waits for
    // its answer (so do all after it); an untouched one, with none waiting,
    // answers as cancelled and makes way.
    if (StringQueryGump* open = openQuery()) {
        if (open->isFromRequest(packet) && open->opener() == asker)
            return;
        if (open->hasTypedText() || !waitingQueries().empty()) {
            waitForTheOpenQuery(serial, parentId, packet, asker);
            return;
        }
        open->cancel();
    }
    auto* query
        = new StringQueryGump(serial, parentId, title, (cancelFlag & 1) != 0, style, limit, description, asker);
    query->keepRequest(packet);
    if (gumpLink(query, nullptr))
        gumpSetModal(query);
}

} // namespace

void handleTextEntryGump(const uint8_t* packet) { openTextQuery(packet, OpeningSession()); }
