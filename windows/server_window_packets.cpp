/*
 * Parses the server's window packets and opens or updates books, bulletin boards and their
 * messages, signs, help text, the quest pointer, course map plots and web pages. Each handler
 * reads the fields it needs through a PacketReader and acts only when the reader is still ok. Most
 * handlers that name an object also require it to be known to the world; a sign is the exception
 * and may open without one. Bounded window families call gumpMakeRoomFor before a new window is
 * made, and registerServerWindowHandlers binds each handler to its packet id.
 */
#include "windows/server_window_packets.h"

#include "core/text_lines.h"
#include "core/wide_text.h"
#include "data/settings_services.h"
#include "data/targeting.h"
#include "gump/gump_manager.h"
#include "platform/clock.h"
#include "net/packet_dispatcher.h"
#include "protocol/packet_reader.h"
#include "windows/book_gump.h"
#include "windows/bulletin_board.h"
#include "windows/bulletin_message.h"
#include "windows/course_map.h"
#include "windows/help_text_popup.h"
#include "windows/menubar.h"
#include "windows/picture_windows.h"
#include "windows/quest_pointer.h"
#include "windows/system_text.h"
#include "world/container_item.h"
#include "world/object_manager.h"

#include <string>
#include <vector>

namespace {

// Byte widths of the book header's fixed title and author fields.
constexpr int32_t kBookTitleField = 60;
constexpr int32_t kBookAuthorField = 30;
// Page lines keep at most 78 characters, as the 79-unit buffers did.
constexpr int32_t kPageLineUnits = 79;
// The board name takes a 30-byte field and decodes to at most 30 characters.
constexpr int32_t kBoardNameField = 30;
constexpr int32_t kBoardNameChars = 30;
// Character caps on a posting's decoded texts.
constexpr int32_t kPosterChars = 28;
constexpr int32_t kSubjectChars = 78;
constexpr int32_t kTimeChars = 78;
// The screen position every sign window opens at.
constexpr int32_t kSignX = 100;
constexpr int32_t kSignY = 100;
// The first byte of a board packet chooses which of these handlers reads the rest.
enum BoardCommand : uint8_t {
    kOpenBoard = 0,
    kPostingSummary = 1,
    kWholeMessage = 2,
};

// The copy gives utf8ToWide a NUL-terminated source; the wide buffer of maxChars + 1 units starts
// as all zeros, and the result is taken up to its first NUL.
std::u16string decodeUtf8(std::string_view bytes, int32_t maxChars)
{
    const std::string copy(bytes);
    std::vector<char16_t> wide(size_t(maxChars) + 1, u'\0');
    utf8ToWide(wide.data(), copy.c_str(), maxChars + 1);
    return std::u16string(wide.data());
}

// A NUL-terminated text; false (the reader failed) when the packet ends
// before its NUL.
bool readTerminated(PacketReader& reader, std::string& text)
{
    // With the reader failed or nothing left, it skips one byte more than remains, running off the
    // end.
    const int32_t before = reader.remaining();
    if (!reader.ok() || before <= 0) {
        reader.skip(before + 1);
        return false;
    }
    text = reader.textToEnd();
    // The check expects textToEnd to consume the text and its NUL. Example: 5 bytes left holding
    // "abcd" and a NUL consume 5 = 4 + 1; "abcde" with no NUL consumes 5, not 6, and a further
    // skip runs off the end.
    if (before - reader.remaining() != int32_t(text.size()) + 1) {
        reader.skip(1);
        return false;
    }
    return true;
}

// A text after a length byte or word: at most `length` bytes, up to a NUL.
std::string readCounted(PacketReader& reader, int32_t length)
{
    // A length of zero or less reads nothing and gives an empty string.
    return length > 0 ? reader.fixedText(length, size_t(length)) : std::string();
}

// The three texts that a posting summary and a whole message both carry.
struct BoardTexts {
    std::u16string poster;
    std::u16string subject;
    std::u16string time;
};

// Each text is a length byte followed by that many bytes, read in this order and each cut to its
// own character cap.
BoardTexts readBoardTexts(PacketReader& reader)
{
    BoardTexts texts;
    texts.poster = decodeUtf8(readCounted(reader, reader.u8()), kPosterChars);
    texts.subject = decodeUtf8(readCounted(reader, reader.u8()), kSubjectChars);
    texts.time = decodeUtf8(readCounted(reader, reader.u8()), kTimeChars);
    return texts;
}

// An unknown object opens nothing, and a book already open for the serial only takes the new title
// and author. headerKind is 1 for the fixed-field header and 2 for the counted one.
void openBook(uint32_t serial, bool writable, bool editable, int32_t pageCount, const std::string& title,
    const std::string& author, int32_t headerKind)
{
    if (!findObjectBySerial(serial))
        return;
    if (BookGump* open = findBookGump(serial)) {
        open->setHeader(title, author);
        return;
    }
    // A server may name ever new books: past the bound the lowest makes
    // room, sending the pages it holds as the player's close would.
    gumpMakeRoomFor(WindowFamily::Books);
    // Made at (0, 0) and then moved below the menubar.
    auto* book = new BookGump(0, 0, BookGump::kArt, serial, title, author, pageCount, writable, editable, headerKind);
    moveBelowMenubar(*book);
}

// The item is looked up only when the serial and name were read; an open window for the board is
// raised and kept on screen instead of being doubled.
void openBoard(PacketReader& reader)
{
    const uint32_t serial = reader.u32();
    const std::string name = reader.fixedText(kBoardNameField, kBoardNameField);
    Item* board = reader.ok() ? findItemBySerial(serial) : nullptr;
    if (!board)
        return;
    if (BulletinBoardGump* open = findBulletinBoard(serial)) {
        open->raiseReopened(false);
        open->clampToScreen();
        return;
    }
    gumpMakeRoomFor(WindowFamily::Boards);
    gumpLink(new BulletinBoardGump(serial, decodeUtf8(name, kBoardNameChars)), nullptr);
}

// A posting is dropped unless the board item is a container with an open window and the message
// item is known.
void addBoardPosting(PacketReader& reader)
{
    const uint32_t boardSerial = reader.u32();
    const uint32_t message = reader.u32();
    const uint32_t parent = reader.u32();
    const BoardTexts texts = readBoardTexts(reader);
    if (!reader.ok())
        return;
    Item* board = findItemBySerial(boardSerial);
    BulletinBoardGump* window = board && board->isContainer() ? findBulletinBoard(boardSerial) : nullptr;
    if (window && findItemBySerial(message))
        window->addPosting(message, parent, texts.poster, texts.subject, texts.time);
}

// The board serial, two words and `pairs` four-byte groups are read past unused.
void showBoardMessage(PacketReader& reader)
{
    reader.u32();
    const uint32_t message = reader.u32();
    const BoardTexts texts = readBoardTexts(reader);
    reader.u16();
    reader.u16();
    const int32_t pairs = reader.u8();
    reader.skip(pairs * 4);
    const int32_t count = reader.u8();
    std::vector<std::u16string> body;
    for (int32_t i = 0; i < count && reader.ok(); ++i) {
        // Pieces past kMaxReadLines are dropped but every line is still read, so the reader
        // reaches the packet's end; each piece is capped at its line's length byte in characters.
        const int32_t length = reader.u8();
        // The length byte may or may not count a terminating NUL: the text
        // is taken up to its NUL either way, so no character is lost.
        const std::string line = readCounted(reader, length);
        // A line the server ended inside (CR, LF or CR LF) is as many lines.
        for (const std::string_view piece : cutAtLineEnds(line)) {
            if (int32_t(body.size()) < BBMessageGump::kMaxReadLines)
                body.push_back(decodeUtf8(piece, length));
        }
    }
    if (!reader.ok() || !findItemBySerial(message))
        return;
    // The parent comes from the pending board request, and both paths below clear that request.
    BoardRequest& request = boardRequest();
    // One window per message: a message sent again replaces its window,
    // unless the window shows it as sent: a server repeating the message
    // costs no new window, and the open one comes to the front.
    if (BBMessageGump* open = findMessageWindow(message); open && !open->isCompose()) {
        if (open->showsMessage(request.parent, texts.poster, texts.subject, texts.time, body)) {
            request.pending = false;
            open->raiseReopened(false);
            open->clampToScreen();
            return;
        }
        // An open window with different contents is closed and replaced.
        closeGump(open);
    }
    // Past the bound the lowest message read makes room; what the player
    // writes stays.
    gumpMakeRoomFor(WindowFamily::BoardMessages);
    // Every body line is added before a single redrawText.
    auto* window = new BBMessageGump(message, request.parent, texts.poster, texts.subject, texts.time, false);
    request.pending = false;
    for (const std::u16string& line : body)
        window->addBodyLine(line);
    window->redrawText();
}

} // namespace

void handleBookHeader(const uint8_t* packet)
{
    // Title and author come in fixed fields of 60 and 30 bytes.
    PacketReader reader(packet);
    const uint32_t serial = reader.u32();
    const bool writable = reader.u8() != 0;
    const bool editable = reader.u8() != 0;
    const int32_t pageCount = reader.u16();
    const std::string title = reader.fixedText(kBookTitleField, kBookTitleField);
    const std::string author = reader.fixedText(kBookAuthorField, kBookAuthorField);
    if (reader.ok())
        openBook(serial, writable, editable, pageCount, title, author, 1);
}

// Here title and author each follow a 16-bit length.
void handleBookHeaderText(const uint8_t* packet)
{
    PacketReader reader(packet);
    const uint32_t serial = reader.u32();
    const bool writable = reader.u8() != 0;
    const bool editable = reader.u8() != 0;
    const int32_t pageCount = reader.u16();
    const std::string title = readCounted(reader, reader.u16());
    const std::string author = readCounted(reader, reader.u16());
    if (reader.ok())
        openBook(serial, writable, editable, pageCount, title, author, 2);
}

// Every page is read before any is applied, so a packet that fails partway or names an unknown
// object changes no page. A failed line leaves the reader failed, which ends both loops.
void handleBookPages(const uint8_t* packet)
{
    PacketReader reader(packet);
    const uint32_t serial = reader.u32();
    const int32_t count = reader.u16();
    struct ReceivedPage {
        int32_t number;
        std::vector<std::u16string> lines;
    };
    std::vector<ReceivedPage> pages;
    for (int32_t i = 0; i < count && reader.ok(); ++i) {
        ReceivedPage received { reader.u16(), {} };
        const int32_t lineCount = reader.u16();
        for (int32_t line = 0; line < lineCount && reader.ok(); ++line) {
            std::string text;
            if (!readTerminated(reader, text))
                break;
            // A line the server ended inside (CR, LF or CR LF) is as many
            // lines. A page holds 20 lines; the rest are read past.
            for (const std::string_view piece : cutAtLineEnds(text)) {
                // Each kept piece is capped at kPageLineUnits - 1 = 78 characters.
                if (int32_t(received.lines.size()) < BookPage::kMaxLines)
                    received.lines.push_back(decodeUtf8(piece, kPageLineUnits - 1));
            }
        }
        pages.push_back(std::move(received));
    }
    if (!reader.ok() || !findObjectBySerial(serial))
        return;
    BookGump* book = findBookGump(serial);
    for (const ReceivedPage& received : pages) {
        // Validity is checked before each page, so a missing book or one no longer valid stops the
        // loop.
        if (!isValidGump(book))
            return;
        book->receivePage(received.number, received.lines);
    }
}

void handleBulletinBoard(const uint8_t* packet)
{
    PacketReader reader(packet);
    // Any other command byte is ignored.
    switch (reader.u8()) {
    case kOpenBoard:
        openBoard(reader);
        break;
    case kPostingSummary:
        addBoardPosting(reader);
        break;
    case kWholeMessage:
        showBoardMessage(reader);
        break;
    default:
        break;
    }
}

void handleSign(const uint8_t* packet)
{
    PacketReader reader(packet);
    const uint32_t serial = reader.u32();
    const int32_t art = reader.u16();
    // The first counted text is read only to reach the second.
    readCounted(reader, reader.u16());
    const std::string text = readCounted(reader, reader.u16());
    if (!reader.ok())
        return;
    // A known object allows one sign per serial; without one, a sign is matched by serial, art and
    // text, and is made with owner 0 while keeping the packet's serial.
    const bool known = findObjectBySerial(serial) != nullptr;
    // One sign for each object; one of no object, sent again as it was,
    // opens no second window.
    if (known ? findSignGump(serial) != nullptr : findOwnerlessSign(serial, art, text) != nullptr)
        return;
    gumpMakeRoomFor(WindowFamily::Signs);
    auto* sign = new SignGump(kSignX, kSignY, art, text, known ? serial : 0);
    sign->setPacketSerial(serial);
    gumpLink(sign, nullptr);
}

void handleHelpText(const uint8_t* packet)
{
    PacketReader reader(packet);
    const uint32_t serial = reader.u32();
    std::u16string text;
    // Reads 16-bit units until a zero unit or fewer than two bytes remain; the text may be empty.
    while (reader.ok() && reader.remaining() >= 2) {
        const char16_t unit = char16_t(reader.u16());
        if (unit == 0)
            break;
        text.push_back(unit);
    }
    if (reader.ok() && findObjectBySerial(serial))
        showHelpText(text);
}

void handleQuestPointer(const uint8_t* packet)
{
    // No object is named, so only the read's success is checked.
    PacketReader reader(packet);
    const uint8_t active = reader.u8();
    const int32_t x = reader.u16();
    const int32_t y = reader.u16();
    if (reader.ok())
        setPointerGump(x, y, active);
}

void handleMapPlot(const uint8_t* packet)
{
    PacketReader reader(packet);
    const uint32_t serial = reader.u32();
    const uint8_t action = reader.u8();
    const uint8_t value = reader.u8();
    const uint16_t x = reader.u16();
    const uint16_t y = reader.u16();
    if (!reader.ok())
        return;
    // Only a map item with an open course window is changed.
    Item* item = findItemBySerial(serial);
    CourseGump* window = item && item->isMap() ? findCourseGump(serial) : nullptr;
    if (!window)
        return;
    switch (action) {
    case CourseGump::kAppendPin:
    case CourseGump::kInsertPin:
    case CourseGump::kMovePin:
    case CourseGump::kRemovePin:
    case CourseGump::kClearCourse:
        // The pin's position is shifted by kMapX and kMapY before it is stored; the sum is kept in
        // 16 bits.
        static_cast<MapItem*>(item)->editPlotPoint(
            action, value, uint16_t(x + CourseGump::kMapX), uint16_t(y + CourseGump::kMapY));
        window->redrawMap();
        break;
    case CourseGump::kEditGranted:
        // A value of 1 turns edit mode on; any other value turns it off.
        window->setEditMode(value == 1);
        break;
    case CourseGump::kEditDenied:
        // The toggle flipped its face when it asked: it shows the edit
        // mode that still holds.
        window->setEditMode(window->isEditMode());
        addSystemMessage(0, 3, "Request to edit denied.");
        break;
    default:
        break;
    }
}

// The last page and its time persist across packets.
ServerWebPages& serverWebPages()
{
    static ServerWebPages pages;
    return pages;
}

void handleOpenWebPage(const uint8_t* packet)
{
    PacketReader reader(packet);
    const std::string url = narrowToUtf8String(reader.textToEnd().c_str());
    // Only a web page leaves full screen: anything else is refused before
    // the desktop changes.
    if (!reader.ok() || !isWebLink(url))
        return;
    ServerWebPages& pages = serverWebPages();
    const uint32_t now = platform::clock().tickMs();
    if (pages.opened) {
        // Unsigned subtraction keeps `since` right across a tick wraparound. A refused page leaves
        // the stored URL and time unchanged.
        const uint32_t since = now - pages.lastOpenedAt;
        if (since < ServerWebPages::kPageSpacingMs || (url == pages.lastUrl && since < ServerWebPages::kSamePageMs))
            return;
    }
    pages.lastUrl = url;
    pages.lastOpenedAt = now;
    pages.opened = true;
    DisplaySettingsService& display = displaySettings();
    // Full screen is left before the browser opens.
    if (display.isFullScreen())
        display.setDisplayMode(false);
    openUrlInBrowser(url);
}

// Each packet id gets one handler here.
void registerServerWindowHandlers()
{
    registerPacketHandler(0x56, handleMapPlot);
    registerPacketHandler(0x66, handleBookPages);
    registerPacketHandler(0x71, handleBulletinBoard);
    registerPacketHandler(0x8B, handleSign);
    registerPacketHandler(0x93, handleBookHeader);
    registerPacketHandler(0xA5, handleOpenWebPage);
    registerPacketHandler(0xB7, handleHelpText);
    registerPacketHandler(0xBA, handleQuestPointer);
    registerPacketHandler(0xD4, handleBookHeaderText);
}
