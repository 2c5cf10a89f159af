// The mail store and the address book: the order lists and books are kept
// in, the mail dates and their zones, the bounds, the bodies, and the
// delimited fields every line is read with.

#include "core/wide_text.h"
#include "messenger/message_store.h"
#include "messenger/messenger_protocol.h"
#include "messenger/messenger_test_support.h"
#include "support/line_end_rows.h"
#include "support/scoped_environment.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>

namespace {


// Builds one mail entry as the list parser reads it. The id comes on its own line, then To, From,
// Date, Subject and a read line, each ended by CR LF. Each address is in angle brackets, followed
// by a quoted name and a parenthesised description. For example, block(2, "Kendra", "Ilsa", ...)
// writes From: <Ilsa@x> "Ilsa" (f), stored as fromAddress Ilsa@x.
std::u16string block(int32_t id, std::string_view to, std::string_view from, std::string_view date,
    std::string_view subject, std::string_view read = "Read: 0")
{
    return bytesToWideString(std::to_string(id)) + u"\r\nTo: <" + bytesToWideString(to) + u"@x> \"" + bytesToWideString(to) + u"\" (t)\r\nFrom: <"
        + bytesToWideString(from) + u"@x> \"" + bytesToWideString(from) + u"\" (f)\r\nDate: " + bytesToWideString(date) + u"\r\nSubject: " + bytesToWideString(subject)
        + u"\r\n" + bytesToWideString(read) + u"\r\n";
}

class MessageStoreTest : public testing::Test {
protected:
    // Resetting in both the constructor and the destructor keeps mail and addresses from crossing
    // between tests.
    MessageStoreTest() { messenger_test::resetMessenger(); }
    ~MessageStoreTest() override { messenger_test::resetMessenger(); }

    // Dates are read with TZ set to UTC; each date test calls tzset so the C library rereads it.
    test::ScopedEnvironment zone { "TZ", "UTC" };
};

TEST_F(MessageStoreTest, MailIsGroupedByRecipientAndOrderedByDate)
{
    tzset();
    // Brom's one mail comes before Kendra's two, and Kendra's run by date, Feb 3 before Feb 4,
    // whatever their arrival order. Dates show as month/day/two-digit year, so Feb 3 2003 becomes
    // 2/3/03.
    parseMessageList(block(3, "Kendra", "Brom", "Tue Feb  4 10:00:00 2003 GMT", "newer")
        + block(1, "Brom", "Kendra", "Wed Mar  5 10:00:00 2003 GMT", "to Brom")
        + block(2, "Kendra", "Ilsa", "Mon Feb  3 10:00:00 2003 GMT", "older"));
    const std::vector<MessageRecord>& store = messageStore();
    ASSERT_EQ(store.size(), 3u);
    EXPECT_EQ(store[0].toName, u"Brom");
    EXPECT_EQ(store[1].subject, u"older");
    EXPECT_EQ(store[2].subject, u"newer");
    EXPECT_EQ(store[1].dateText, u"2/3/03");
    EXPECT_EQ(store[1].fromAddress, u"Ilsa@x");
    EXPECT_EQ(store[1].toAddress, u"Kendra@x");
}

TEST_F(MessageStoreTest, DatesAfterTheThirtyTwoBitSecondsStillSortInOrder)
{
    tzset();
    // Years since 1900 times the seconds of a year pass 2^31 long before
    // these dates; the later mail must still come later.
    parseMessageList(block(1, "Kendra", "Brom", "Sat Jan  1 00:00:00 2050 GMT", "later")
        + block(2, "Kendra", "Brom", "Tue Jan  1 00:00:00 2030 GMT", "earlier"));
    ASSERT_EQ(messageStore().size(), 2u);
    EXPECT_EQ(messageStore()[0].subject, u"earlier");
    // The sort key is 64-bit: the 2050 key lies past INT32_MAX, and the year still shows as two
    // digits, 50.
    EXPECT_GT(messageStore()[1].sortKey, int64_t(INT32_MAX));
    EXPECT_EQ(messageStore()[1].dateText, u"1/1/50");
}

TEST_F(MessageStoreTest, TheReadLineDecidesWhatCountsAsUnread)
{
    // "Read: 0" and a missing Read line both count as unread while "Read: 1" does not, so two of
    // the three are unread.
    parseMessageList(block(1, "A", "B", "", "s", "Read: 0") + block(2, "A", "B", "", "s", "Read: 1")
        + block(3, "A", "B", "", "s", "Other: 1"));
    EXPECT_EQ(countUnreadMessages(), 2);
    EXPECT_EQ(findMessageRecord(2)->readState, 1);
    // An unreadable date shows nothing.
    EXPECT_EQ(findMessageRecord(1)->dateText, u"");
}

// The records have a bound, and so has the body text they hold together:
// a body as long as a line may be for every record keeps the total.
TEST_F(MessageStoreTest, AFullStoreCutsTheRestOfTheList)
{
    std::u16string list;
    for (int32_t id = 1; id <= kMaxStoredMessages + 2; ++id)
        list += block(id, "Kendra", "Brom", "Tue Feb  4 10:00:00 2003 GMT", "s");
    // The two mails past kMaxStoredMessages are dropped; the store holds exactly the bound, and
    // their ids are not found.
    parseMessageList(list);
    EXPECT_EQ(int32_t(messageStore().size()), kMaxStoredMessages);
    EXPECT_EQ(findMessage(kMaxStoredMessages + 1), -1);
    EXPECT_EQ(findMessage(kMaxStoredMessages + 2), -1);

    // Bodies for three times as many records as the total holds.
    constexpr int32_t kBodies = 3 * int32_t(kMaxStoredBodyUnits / kMaxMessengerLineUnits);
    const std::u16string filler(size_t(kMaxMessengerLineUnits) - 64, u'b');
    for (int32_t id = 1; id <= kBodies; ++id)
        ASSERT_NE(storeMessageBody(bytesToWideString(std::to_string(id)) + u"\r\n\r\n" + filler), -1);
    int64_t held = 0;
    for (const MessageRecord& record : messageStore())
        held += int64_t(record.body.size());
    // Three totals' worth of bodies still leaves the held sum within kMaxStoredBodyUnits. Since
    // the newest body survives, older bodies are the ones that give way.
    EXPECT_LE(held, kMaxStoredBodyUnits);
    EXPECT_TRUE(findMessageRecord(kBodies)->bodyLoaded) << "the last body stored stays";
}

TEST_F(MessageStoreTest, FieldsKeepAtMostTheirLength)
{
    const std::string longName(400, 'n');
    // The 400-unit recipient name and subject both exceed kMessengerFieldLength and come back cut
    // to exactly that length.
    parseMessageList(block(1, longName, "B", "", std::string(400, 's')));
    ASSERT_EQ(messageStore().size(), 1u);
    EXPECT_EQ(int32_t(messageStore()[0].toName.size()), kMessengerFieldLength);
    EXPECT_EQ(int32_t(messageStore()[0].subject.size()), kMessengerFieldLength);
}

TEST_F(MessageStoreTest, ABodyIsStoredWithoutItsEndMark)
{
    parseMessageList(block(17, "A", "B", "", "s") + block(18, "A", "B", "", "t"));
    // The body starts after the first empty line and loses its closing CR LF, '.' and CR LF. The
    // return value is the record's index, the same one findMessage gives.
    EXPECT_EQ(storeMessageBody(u"17\r\nTo: <a> \"A\" ()\r\n\r\nHello there\r\n.\r\n"), findMessage(17));
    EXPECT_EQ(findMessageRecord(17)->body, u"Hello there");
    EXPECT_TRUE(findMessageRecord(17)->bodyLoaded);
    // Without an empty line the body is empty, and loaded.
    EXPECT_EQ(storeMessageBody(u"18\r\nTo: <a>\r\n"), findMessage(18));
    EXPECT_EQ(findMessageRecord(18)->body, u"");
    EXPECT_TRUE(findMessageRecord(18)->bodyLoaded);
    // A body for mail that is not stored stores nothing.
    EXPECT_EQ(storeMessageBody(u"99\r\n\r\nlost"), -1);
}

TEST_F(MessageStoreTest, FixedEntriesComeFirstThenEveryoneByNameAndDescription)
{
    // A description starting with unit 0x03 marks a fixed entry, which sorts first, and Support's
    // label is its name alone. The rest sort by name, then description: Brom, Empty, Kendra
    // (baker), Kendra (weaver). The line without an angle address is dropped, and the '.' line
    // ends the list, so the entry after it is never read.
    parseAddressList(u"<k2@x> \"Kendra\" (weaver)\r\n<b@x> \"Brom\" (smith)\r\n<s@x> \"Support\" (\x03staff)\r\n"
                     u"<k1@x> \"Kendra\" (baker)\r\n<e@x> \"Empty\" ()\r\nno address \"Nobody\" (x)\r\n"
                     u".\r\n<late@x> \"After the end\" ()\r\n");
    const std::vector<AddressEntry>& book = addressBook();
    ASSERT_EQ(book.size(), 5u);
    EXPECT_EQ(book[0].name, u"Support");
    EXPECT_TRUE(book[0].fixed);
    EXPECT_EQ(book[1].name, u"Brom");
    EXPECT_EQ(book[2].name, u"Empty");
    EXPECT_FALSE(book[2].fixed);
    EXPECT_EQ(book[3].description, u"baker");
    EXPECT_EQ(book[4].description, u"weaver");
    EXPECT_EQ(addressEntryLabel(book[0]), u"Support");
    // Other labels add the description in parentheses, and addressEntryText rebuilds the entry in
    // its line form.
    EXPECT_EQ(addressEntryLabel(book[3]), u"Kendra (baker)");
    EXPECT_EQ(addressEntryText(book[1]), u"<b@x> \"Brom\" (smith)");
}

// The mail list and the address list with their lines ended by CR, LF or
// CR LF: each ends one line.
class ListLineEnds : public MessageStoreTest, public testing::WithParamInterface<test::LineEndRow> { };

TEST_P(ListLineEnds, EachEndsOneLine)
{
    const std::string narrowEnd = GetParam().lineEnd;
    const std::u16string end(narrowEnd.begin(), narrowEnd.end());
    // Replaces each CR LF pair with the row's line end, stepping past the LF it consumed.
    const auto withEnd = [&end](std::u16string text) {
        std::u16string out;
        for (size_t at = 0; at < text.size(); ++at) {
            if (text.compare(at, 2, u"\r\n") == 0) {
                out += end;
                ++at;
            } else {
                out += text[at];
            }
        }
        return out;
    };
    // With every ending, Ilsa's mail still comes first by recipient and its "Read: 1" line still
    // reads.
    parseMessageList(withEnd(block(3, "Kendra", "Brom", "", "first") + block(4, "Ilsa", "Kendra", "", "second", "Read: 1")));
    const std::vector<MessageRecord>& store = messageStore();
    ASSERT_EQ(store.size(), 2u);
    EXPECT_EQ(store[0].toName, u"Ilsa");
    EXPECT_EQ(store[0].subject, u"second");
    EXPECT_EQ(store[0].readState, 1);
    EXPECT_EQ(store[1].fromName, u"Brom");
    EXPECT_EQ(store[1].subject, u"first");

    // The '.' line ends the address list under each ending, leaving the Late entry out.
    parseAddressList(withEnd(u"<k@x> \"Kendra\" (weaver)\r\n<b@x> \"Brom\" (smith)\r\n.\r\n<late@x> \"Late\" ()\r\n"));
    const std::vector<AddressEntry>& book = addressBook();
    ASSERT_EQ(book.size(), 2u);
    EXPECT_EQ(book[0].name, u"Brom");
    EXPECT_EQ(book[0].description, u"smith");
    EXPECT_EQ(book[1].description, u"weaver");
}

INSTANTIATE_TEST_SUITE_P(Lists, ListLineEnds, testing::ValuesIn(test::lineEndRows()), test::lineEndRowName);

TEST_F(MessageStoreTest, AFullBookIgnoresFurtherEntries)
{
    // Three entries beyond kMaxAddressEntries are offered; the book stops at the bound.
    for (int32_t i = 0; i < kMaxAddressEntries + 3; ++i)
        parseAddressEntry(u"<a" + bytesToWideString(std::to_string(i)) + u"@x> \"N\" ()");
    EXPECT_EQ(int32_t(addressBook().size()), kMaxAddressEntries);
}

TEST_F(MessageStoreTest, DeletingOutOfRangeDoesNothing)
{
    parseMessageList(block(1, "A", "B", "", "s"));
    parseAddressEntry(u"<a@x> \"A\" ()");
    // Index 5 and -1 lie outside the one stored mail, and 3 outside the one address, so nothing is
    // removed.
    deleteMessage(5);
    deleteMessage(-1);
    deleteAddress(3);
    EXPECT_EQ(messageStore().size(), 1u);
    EXPECT_EQ(addressBook().size(), 1u);
    resetMessageList();
    EXPECT_TRUE(messageStore().empty());
}

// One call of extractDelimited: the line, the opening mark whose matching closing mark ends the
// text, the capacity, and the expected text.
struct DelimitedCase {
    const char* name;
    std::u16string line;
    char16_t opening;
    // Counts one slot beyond the text: capacity 4 keeps 3 units, "abc" out of "abcdef".
    int32_t capacity;
    std::u16string expected;
};

class Delimited : public testing::TestWithParam<DelimitedCase> { };

TEST_P(Delimited, TakesTheTextBetweenTheMarks)
{
    const DelimitedCase& c = GetParam();
    EXPECT_EQ(extractDelimited(c.line, c.opening, c.capacity), c.expected);
}

// Both the search for the opening mark and the text stop at the first line end. An opening with no
// closing takes the rest of the text, and a closing with no opening gives nothing.
INSTANTIATE_TEST_SUITE_P(Fields, Delimited,
    testing::Values(DelimitedCase { "Angle", u"<a@b> \"N\" (d)", u'<', 256, u"a@b" },
        DelimitedCase { "Quote", u"<a@b> \"N\" (d)", u'"', 256, u"N" },
        DelimitedCase { "Round", u"<a@b> \"N\" (d)", u'(', 256, u"d" },
        DelimitedCase { "ClosingWithoutOpening", u"no open) here", u'(', 256, u"" },
        DelimitedCase { "Unclosed", u"(open to the end", u'(', 256, u"open to the end" },
        DelimitedCase { "StopsAtLineEnd", u"(first\r\n(second)", u'(', 256, u"first" },
        DelimitedCase { "OpeningAfterLineEnd", u"x\r\n(second)", u'(', 256, u"" },
        DelimitedCase { "Brackets", u"[in]{out}", u'{', 256, u"out" },
        DelimitedCase { "Capacity", u"<abcdef>", u'<', 4, u"abc" }),
    [](const testing::TestParamInfo<DelimitedCase>& row) { return std::string(row.param.name); });

// A zone as it ends a mail date, whether mailZoneOffset accepts it, and the offset from universal
// time in minutes it gives when accepted.
struct ZoneCase {
    const char* name;
    const char* zone;
    bool valid;
    int32_t minutes;
};

class MailZones : public testing::TestWithParam<ZoneCase> { };

TEST_P(MailZones, GiveTheirOffset)
{
    const ZoneCase& c = GetParam();
    int32_t minutes = -1;
    EXPECT_EQ(mailZoneOffset(c.zone, minutes), c.valid);
    if (c.valid) {
        EXPECT_EQ(minutes, c.minutes);
    }
}

// Numeric zones are a sign and four digits of hours and minutes, so +0130 gives 90. Any first unit
// other than '-' counts as plus, as "x0130" shows. GDT and the single letters A, I, K, Y and Z
// give 0. J, AST and words longer than three letters are refused.
INSTANTIATE_TEST_SUITE_P(Words, MailZones,
    testing::Values(ZoneCase { "Eastern", "EST", true, -300 }, ZoneCase { "EasternDaylight", "EDT", true, -240 },
        ZoneCase { "Greenwich", "GMT", true, 0 }, ZoneCase { "Central", "CST", true, -360 },
        ZoneCase { "Mountain", "MDT", true, -360 }, ZoneCase { "Pacific", "PST", true, -480 },
        ZoneCase { "Universal", "UT", true, 0 }, ZoneCase { "Military", "Z", true, 0 },
        ZoneCase { "MilitaryJ", "J", false, 0 }, ZoneCase { "Unknown", "XYZ", false, 0 },
        ZoneCase { "PlusHours", "+0130", true, 90 }, ZoneCase { "MinusHours", "-0130", true, -90 },
        ZoneCase { "NotDigits", "+01a0", false, 0 }, ZoneCase { "TooLong", "EASTERN", false, 0 },
        ZoneCase { "CentralDaylight", "CDT", true, -300 }, ZoneCase { "MountainStandard", "MST", true, -420 },
        ZoneCase { "PacificDaylight", "PDT", true, -420 }, ZoneCase { "GreenwichOther", "GDT", true, 0 },
        ZoneCase { "OtherLetter", "AST", false, 0 }, ZoneCase { "MilitaryA", "A", true, 0 },
        ZoneCase { "MilitaryI", "I", true, 0 }, ZoneCase { "MilitaryK", "K", true, 0 },
        ZoneCase { "MilitaryY", "Y", true, 0 }, ZoneCase { "AnySign", "x0130", true, 90 },
        ZoneCase { "FourLetters", "ESTX", false, 0 }),
    [](const testing::TestParamInfo<ZoneCase>& row) { return std::string(row.param.name); });

// A date text, what parseMailDate returns for it (0 when read, -1 when empty or blank, -2 when
// malformed), and the month and hour once the zone is taken off.
struct DateCase {
    const char* name;
    const char* text;
    int32_t result;
    int32_t month; // 0-11
    int32_t hour;
};

// MailDates does not derive from MessageStoreTest, so it sets TZ itself.
class MailDates : public testing::TestWithParam<DateCase> {
protected:
    test::ScopedEnvironment zone { "TZ", "UTC" };
};

TEST_P(MailDates, AreReadFieldByField)
{
    tzset();
    const DateCase& c = GetParam();
    std::tm fields {};
    ASSERT_EQ(parseMailDate(fields, c.text), c.result);
    if (c.result != 0)
        return;
    EXPECT_EQ(fields.tm_mon, c.month);
    EXPECT_EQ(fields.tm_hour, c.hour);
}

// 10:00 EST has 300 minutes added, giving hour 15. 10:00 +0130 has 90 taken off, giving 8:30, so
// tm_hour is 8. With no zone the hour stays 10. Month names match in either case, and a missing
// seconds part or zone J makes the text malformed.
INSTANTIATE_TEST_SUITE_P(Texts, MailDates,
    testing::Values(DateCase { "Eastern", "Mon Feb  3 10:00:00 2003 EST", 0, 1, 15 },
        DateCase { "NoZoneIsUniversal", "Mon Feb  3 10:00:00 2003", 0, 1, 10 },
        DateCase { "June", "Mon Jun  3 10:00:00 2003 GMT", 0, 5, 10 },
        DateCase { "July", "Mon Jul  3 10:00:00 2003 GMT", 0, 6, 10 },
        DateCase { "January", "Mon Jan  3 10:00:00 2003 GMT", 0, 0, 10 },
        DateCase { "April", "Mon Apr  3 10:00:00 2003 GMT", 0, 3, 10 },
        DateCase { "August", "Mon Aug  3 10:00:00 2003 GMT", 0, 7, 10 },
        DateCase { "March", "Mon Mar  3 10:00:00 2003 GMT", 0, 2, 10 },
        DateCase { "May", "Mon May  3 10:00:00 2003 GMT", 0, 4, 10 },
        DateCase { "PlusZone", "Mon Feb  3 10:00:00 2003 +0130", 0, 1, 8 },
        DateCase { "Empty", "", -1, 0, 0 }, DateCase { "Blanks", "   ", -1, 0, 0 },
        DateCase { "Short", "Mon Feb", -2, 0, 0 }, DateCase { "NoSeconds", "Mon Feb  3 10:00 2003", -2, 0, 0 },
        DateCase { "BadMonth", "Mon Xyz  3 10:00:00 2003 GMT", -2, 0, 0 },
        DateCase { "BadZone", "Mon Feb  3 10:00:00 2003 J", -2, 0, 0 },
        DateCase { "February", "Mon Feb  3 10:00:00 2003 GMT", 0, 1, 10 },
        DateCase { "September", "Mon Sep  3 10:00:00 2003 GMT", 0, 8, 10 },
        DateCase { "October", "Mon Oct  3 10:00:00 2003 GMT", 0, 9, 10 },
        DateCase { "November", "Mon Nov  3 10:00:00 2003 GMT", 0, 10, 10 },
        DateCase { "December", "Mon Dec  3 10:00:00 2003 GMT", 0, 11, 10 },
        DateCase { "LowerCaseMonth", "Mon jun  3 10:00:00 2003 GMT", 0, 5, 10 }),
    [](const testing::TestParamInfo<DateCase>& row) { return std::string(row.param.name); });

} // namespace
