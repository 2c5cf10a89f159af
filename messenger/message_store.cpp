/*
 * Keeps the messenger's mail and address book as two process-wide vectors guarded by one shared
 * mutex, and fills them from the protocol's list text. parseMessageList walks id lines and gives
 * each header block to parseMessageBlock, which reads the headers, turns address-book change
 * notices into a server delete, and inserts every other record in recipient-then-date order.
 * storeMessageBody attaches a body to a record by its id, then lets the oldest other bodies go
 * once their total passes the limit. Address lines become entries the same way, kept sorted with
 * fixed entries first. The lookup helpers take no lock, so callers that need a steady view hold
 * messengerStoreLock themselves.
 */
#include "messenger/message_store.h"

#include "core/text_lines.h"
#include "messenger/messenger_connection.h"
#include "messenger/messenger_protocol.h"
#include "messenger/messenger_windows.h"

#include <algorithm>

namespace {

// Matched case-sensitively against the start of a From value; together with the subject below it
// marks an address-book change notice.
constexpr std::u16string_view kNoticeSender = u"\"0\"<0@0>(0)";
constexpr std::u16string_view kNoticeSubject = u"NEW_ADDRESS";
constexpr std::u16string_view kDeadBody = u"\r\nDEAD\r\n";
// The protocol's closing dot line, cut from a body's end.
constexpr std::u16string_view kBodyEnd = u"\r\n.\r\n";
// A text field's room, its terminator included.
constexpr int32_t kFieldCapacity = kMessengerFieldLength + 1;

// NUL counts as a line end too, so text after an embedded NUL starts a new line.
bool isLineEnd(char16_t unit) { return unit == u'\r' || unit == u'\n' || unit == u'\0'; }

// The line at `at`, up to CR, LF, NUL or the end.
std::u16string_view lineAt(std::u16string_view text, size_t at)
{
    size_t end = at;
    while (end < text.size() && !isLineEnd(text[end]))
        ++end;
    return text.substr(at, end - at);
}

// Past a line's end and one further CR or LF right after it.
size_t afterLine(std::u16string_view text, size_t at)
{
    size_t end = at;
    while (end < text.size() && !isLineEnd(text[end]))
        ++end;
    // Steps past one terminator and then one more CR or LF: "ab\r\ncd" from 0 ends at 4.
    // "ab\n\ncd" also ends at 4, so the blank line after a bare LF is swallowed with it.
    if (end < text.size())
        ++end;
    if (end < text.size() && (text[end] == u'\r' || text[end] == u'\n'))
        ++end;
    return end;
}

// The decimal number a line starts with (saturating), 0 when it starts with
// none.
int32_t leadingNumber(std::u16string_view text)
{
    int64_t value = 0;
    for (char16_t unit : text) {
        if (unit < u'0' || unit > u'9')
            break;
        // Clamping each step to INT32_MAX keeps value * 10 within int64: "99999999999" yields
        // 2147483647.
        value = std::min<int64_t>(value * 10 + (unit - u'0'), INT32_MAX);
    }
    return int32_t(value);
}

std::u16string cutField(std::u16string_view text)
{
    return std::u16string(text.substr(0, size_t(kMessengerFieldLength)));
}

// The date text and sort key of a record from its raw date.
void convertDate(MessageRecord& record, std::u16string_view date)
{
    // UTF-16 units above ASCII are dropped before parsing.
    std::string narrow;
    for (char16_t unit : date) {
        if (unit < 128)
            narrow.push_back(char(unit));
    }
    // Reloads the zone settings from the environment, so the local conversion in parseMailDate
    // uses the current ones.
    tzset();
    std::tm fields {};
    if (parseMailDate(fields, narrow) != 0) {
        // A date that cannot be read shows nothing and sorts first.
        record.dateText.clear();
        record.sortKey = 0;
        return;
    }
    // Two-digit year that is never negative: tm_year 124 gives 24, and -1 gives ((-1 % 100) + 100)
    // % 100 = 99.
    const int32_t year = ((fields.tm_year % 100) + 100) % 100;
    std::string text = std::to_string(fields.tm_mon + 1) + "/" + std::to_string(fields.tm_mday) + "/"
        + (year < 10 ? "0" : "") + std::to_string(year);
    record.dateText.assign(text.begin(), text.end());
    // Seconds with 365-day years and no leap days: tm_year 124 at day 0, midnight gives 124 * 365
    // * 86400 = 3,910,464,000, which is past INT32_MAX.
    record.sortKey = int64_t(fields.tm_sec)
        + 60
            * (int64_t(fields.tm_min)
                + 60 * (int64_t(fields.tm_hour) + 24 * (int64_t(fields.tm_yday) + 365 * int64_t(fields.tm_year))));
}

bool isFixedDescription(std::u16string_view description)
{
    // The code is the unit's raw value 1 to 5, a control character, not the digit '1' to '5'.
    return !description.empty() && description[0] >= 1 && description[0] <= 5;
}

// A peer can send a body for every record, asked for or not: past the total
// the bodies stored longest ago are let go (never `kept`, the one just
// stored), and the windows ask for them again when the player opens them.
// Called under the store's lock.
void releaseBodiesPastTotal(const MessageRecord& kept)
{
    std::vector<MessageRecord>& store = messageStore();
    // held counts every record's body, kept included, but only other loaded bodies can be
    // released.
    int64_t held = 0;
    std::vector<MessageRecord*> others;
    for (MessageRecord& record : store) {
        held += int64_t(record.body.size());
        if (record.bodyLoaded && &record != &kept)
            others.push_back(&record);
    }
    if (held <= kMaxStoredBodyUnits)
        return;
    // Ascending bodyStored puts the bodies stored longest ago first; the loop stops as soon as the
    // total is back within the limit.
    std::sort(others.begin(), others.end(),
        [](const MessageRecord* a, const MessageRecord* b) { return a->bodyStored < b->bodyStored; });
    for (MessageRecord* record : others) {
        if (held <= kMaxStoredBodyUnits)
            return;
        held -= int64_t(record->body.size());
        record->body = std::u16string();
        record->bodyLoaded = false;
    }
}

} // namespace

bool startsWithNoCase(std::u16string_view text, std::u16string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char16_t a = text[i];
        char16_t b = prefix[i];
        // Only ASCII letters are folded, by subtracting 32; every other unit must match exactly.
        if (a >= u'a' && a <= u'z')
            a = char16_t(a - 32);
        if (b >= u'a' && b <= u'z')
            b = char16_t(b - 32);
        if (a != b)
            return false;
    }
    return true;
}

std::mutex& messengerStoreLock()
{
    // A function-local static, so it is built on first use and that first use is thread-safe.
    static std::mutex lock;
    return lock;
}

std::vector<MessageRecord>& messageStore()
{
    static std::vector<MessageRecord> store;
    return store;
}

// Linear scan that returns the first match.
int32_t findMessage(int32_t id)
{
    const std::vector<MessageRecord>& store = messageStore();
    for (size_t i = 0; i < store.size(); ++i) {
        if (store[i].id == id)
            return int32_t(i);
    }
    return -1;
}

MessageRecord* findMessageRecord(int32_t id)
{
    const int32_t index = findMessage(id);
    // The pointer points into the vector, so any insert or erase on the store leaves it dangling.
    return index < 0 ? nullptr : &messageStore()[size_t(index)];
}

size_t parseMessageBlock(std::u16string_view text, size_t at, int32_t id, bool& full, bool& notice)
{
    std::vector<MessageRecord>& store = messageStore();
    // With 1998 records one more fits; at 1999 the block is refused and nothing of it is read.
    if (int32_t(store.size()) + 1 > kMaxStoredMessages) {
        full = true;
        return at;
    }
    MessageRecord record;
    record.id = id;
    std::u16string_view date;
    bool fromNotice = false;
    while (at < text.size()) {
        const std::u16string_view line = lineAt(text, at);
        // A line that starts with a positive number is the next block's id line, so this block
        // ends there.
        if (leadingNumber(line) > 0)
            break;
        if (startsWithNoCase(line, u"To: ")) {
            const std::u16string_view rest = line.substr(4);
            // The same rest gives two fields: in `"Ann" <a@b>`, '<' yields "a@b" and '"' yields
            // "Ann".
            record.toAddress = extractDelimited(rest, u'<', kFieldCapacity);
            record.toName = extractDelimited(rest, u'"', kFieldCapacity);
        } else if (startsWithNoCase(line, u"From: ")) {
            const std::u16string_view rest = line.substr(6);
            record.fromAddress = extractDelimited(rest, u'<', kFieldCapacity);
            record.fromName = extractDelimited(rest, u'"', kFieldCapacity);
            fromNotice = rest.starts_with(kNoticeSender);
        } else if (startsWithNoCase(line, u"Date: ")) {
            date = line.substr(6, size_t(kMessengerFieldLength));
        } else if (startsWithNoCase(line, u"Subject: ")) {
            record.subject = cutField(line.substr(9));
        } else if (startsWithNoCase(line, u"Read: ")) {
            // The digit's value: "Read: 1" gives 1. A line with no character after the header
            // gives 0, which means unread.
            record.readState = line.size() > 6 ? int32_t(line[6]) - u'0' : 0;
        }
        at = afterLine(text, at);
    }
    // The notice is deleted on the server and not stored; at still moves past its lines, so the
    // list goes on.
    if (fromNotice && startsWithNoCase(record.subject, kNoticeSubject)) {
        notice = true;
        sendMessengerCommand(MessengerCommand::DeleteMessage, messengerDecimal(id));
        return at;
    }
    // Runs before the lock is taken, so the date work is not done under it.
    convertDate(record, date);

    std::lock_guard guard(messengerStoreLock());
    // Inserts before the first record later by toName, then by sortKey. A record equal to existing
    // ones goes after them, so among equals the list keeps arrival order.
    auto place = std::find_if(store.begin(), store.end(), [&record](const MessageRecord& stored) {
        return stored.toName > record.toName || (stored.toName == record.toName && stored.sortKey > record.sortKey);
    });
    store.insert(place, std::move(record));
    return at;
}

void parseMessageList(std::u16string_view list)
{
    bool notice = false;
    size_t at = 0;
    while (at < list.size()) {
        // Lines that do not start with a positive id are stepped over.
        const int32_t id = leadingNumber(lineAt(list, at));
        // The id line ends at its line end, CR, LF or CR LF, as the header
        // lines do.
        at = afterLine(list, at);
        if (id <= 0)
            continue;
        bool full = false;
        at = parseMessageBlock(list, at, id, full, notice);
        // A full store takes no more of the list.
        if (full)
            break;
    }
    // Several notices in one list still send a single address-book request.
    if (notice)
        sendMessengerCommand(MessengerCommand::RequestAddressBook, u"");
    redrawMessageListControl();
}

int32_t storeMessageBody(std::u16string_view argument)
{
    std::lock_guard guard(messengerStoreLock());
    // The body reply starts with the message id; an unknown id stores nothing.
    MessageRecord* record = findMessageRecord(leadingNumber(argument));
    if (!record)
        return -1;
    const size_t firstBreak = argument.find(u"\r\n");
    // The DEAD line right after the id line means the message is gone, so the whole list is asked
    // for again.
    if (firstBreak != std::u16string_view::npos && argument.substr(firstBreak).starts_with(kDeadBody)) {
        sendMessengerCommand(MessengerCommand::RequestList, u"");
        return -1;
    }
    std::u16string body;
    if (firstBreak != std::u16string_view::npos) {
        // The body starts after the first blank line past the id line. Without one, the body is
        // empty but is still marked loaded.
        const size_t blank = argument.find(u"\r\n\r\n", firstBreak);
        if (blank != std::u16string_view::npos)
            body.assign(argument.substr(blank + 4));
    }
    if (std::u16string_view(body).ends_with(kBodyEnd))
        body.resize(body.size() - kBodyEnd.size());
    record->bodyLoaded = true;
    record->body = std::move(body);
    // The counter rises only under the lock, so each stored body gets a larger stamp than any
    // before it.
    static uint64_t storedCount = 0;
    record->bodyStored = ++storedCount;
    releaseBodiesPastTotal(*record);
    // The release only clears bodies and never resizes the vector, so record is still valid here.
    return findMessage(record->id);
}

void deleteMessage(int32_t index)
{
    std::lock_guard guard(messengerStoreLock());
    std::vector<MessageRecord>& store = messageStore();
    if (index >= 0 && index < int32_t(store.size()))
        store.erase(store.begin() + index);
}

// An unknown id gives -1, which deleteMessage ignores.
void deleteMessageById(int32_t id) { deleteMessage(findMessage(id)); }

void clearMessageStore()
{
    std::lock_guard guard(messengerStoreLock());
    messageStore().clear();
}

void resetMessageList()
{
    messengerState().status = MessengerStatus::Processing;
    clearMessageStore();
}

int32_t countUnreadMessages()
{
    std::lock_guard guard(messengerStoreLock());
    const std::vector<MessageRecord>& store = messageStore();
    // Only readState 0 counts; any other value, even one not a digit, counts as read.
    return int32_t(std::count_if(
        store.begin(), store.end(), [](const MessageRecord& record) { return record.readState == 0; }));
}

std::vector<AddressEntry>& addressBook()
{
    static std::vector<AddressEntry> book;
    return book;
}

int32_t findAddress(const AddressEntry& entry)
{
    const std::vector<AddressEntry>& book = addressBook();
    const auto found = std::find(book.begin(), book.end(), entry);
    return found == book.end() ? -1 : int32_t(found - book.begin());
}

void parseAddressEntry(std::u16string_view line)
{
    std::vector<AddressEntry>& book = addressBook();
    // With 1999 entries a new line is dropped.
    if (int32_t(book.size()) + 1 > kMaxAddressEntries)
        return;
    AddressEntry entry;
    entry.address = extractDelimited(line, u'<', kFieldCapacity);
    // An entry without an address can take no mail: it is no entry.
    if (entry.address.empty())
        return;
    entry.name = extractDelimited(line, u'"', kFieldCapacity);
    // The description is the text in parentheses; the fixed flag is derived from its first unit.
    entry.description = extractDelimited(line, u'(', kFieldCapacity);
    entry.fixed = isFixedDescription(entry.description);

    std::lock_guard guard(messengerStoreLock());
    auto place = std::find_if(book.begin(), book.end(), [&entry](const AddressEntry& stored) {
        // A fixed newcomer goes before the first non-fixed entry; a non-fixed one passes over
        // every fixed entry.
        if (stored.fixed != entry.fixed)
            return entry.fixed;
        return stored.name > entry.name || (stored.name == entry.name && stored.description > entry.description);
    });
    book.insert(place, std::move(entry));
}

void parseAddressList(std::u16string_view list)
{
    // One entry a line; CR, LF and CR LF each end one line.
    for (const std::u16string_view line : cutAtLineEnds(list)) {
        // A line starting with '.' ends the list; lines after it are ignored.
        if (line.starts_with(u'.'))
            break;
        if (!line.empty())
            parseAddressEntry(line);
    }
    redrawAddressLists();
}

void deleteAddress(int32_t index)
{
    std::lock_guard guard(messengerStoreLock());
    std::vector<AddressEntry>& book = addressBook();
    if (index >= 0 && index < int32_t(book.size()))
        book.erase(book.begin() + index);
}

void clearAddressBook()
{
    std::lock_guard guard(messengerStoreLock());
    addressBook().clear();
}

void resetAddressBook() { clearAddressBook(); }

std::u16string addressEntryText(const AddressEntry& entry)
{
    // The same shape that parseAddressEntry reads, so parsing this text gives the fields back.
    return u"<" + entry.address + u"> \"" + entry.name + u"\" (" + entry.description + u")";
}

std::u16string addressEntryLabel(const AddressEntry& entry)
{
    if (entry.description.empty() || entry.fixed)
        return entry.name;
    return entry.name + u" (" + entry.description + u")";
}

std::u16string extractDelimited(std::u16string_view line, char16_t opening, int32_t capacity)
{
    size_t at = 0;
    while (at < line.size() && !isLineEnd(line[at]) && line[at] != opening)
        ++at;
    // Finding no opening before the line's end yields an empty result, which parseAddressEntry
    // treats as having no address.
    if (at >= line.size() || line[at] != opening)
        return {};
    char16_t closing = opening;
    if (opening == u'(')
        closing = u')';
    else if (opening == u'<')
        closing = u'>';
    else if (opening == u'{')
        closing = u'}';
    else if (opening == u'[')
        closing = u']';
    std::u16string result;
    // Stops at capacity - 1 units: kFieldCapacity 256 keeps at most 255, matching cutField.
    for (++at; at < line.size() && int32_t(result.size()) < capacity - 1; ++at) {
        const char16_t unit = line[at];
        if (unit == closing || isLineEnd(unit))
            break;
        result.push_back(unit);
    }
    return result;
}
