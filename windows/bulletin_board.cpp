/*
 * Shows a bulletin board as a window whose postings are BBLineGump children stacked in a band
 * between kListTop and kListBottom. Replies sit right after their top-level posting and appear
 * only while that posting is expanded. Every layout change moves lines by whole kBoardLineHeight
 * rows, and applyBandRule then hides any line that is not shown or not wholly inside the band.
 * m_topLine marks the line at the top of the band, which the arrows, the thumb and removals all
 * move. A double click on a line asks the server for its message through the one BoardRequest that
 * all boards share.
 */
#include "windows/bulletin_board.h"

#include "core/wide_text.h"
#include "gfx/gump_art.h"
#include "gump/button.h"
#include "gump/entry_core.h"
#include "gump/gump_manager.h"
#include "gump/gump_services.h"
#include "gump/thumb.h"
#include "net/client_packets.h"
#include "protocol/login_state.h"
#include "text/unicode_font.h"
#include "windows/bulletin_message.h"
#include "windows/window_packets.h"
#include "world/container_item.h"
#include "world/object_manager.h"

#include <algorithm>
#include <array>

namespace {

constexpr int32_t kBoardNameCentreX = 240;
constexpr int32_t kBoardNameY = 47;
// The action byte sent when a line is double-clicked to ask for its message.
constexpr uint8_t kRequestMessage = 3;

// Builds the request into a 16-byte stack buffer; if building fails, nothing is sent and the
// result is false.
bool sendBoardRequest(uint8_t action, uint32_t board, uint32_t message)
{
    std::array<uint8_t, 16> storage {};
    PacketBuffer packet(storage.data(), storage.size());
    return buildBulletinBoardRequestPacket(packet, action, board, message) && sendWindowPacket(packet);
}

} // namespace

// One request serves every board: while `pending` is set, another double click sends nothing, and
// the destructor clears it for its own board.
BoardRequest& boardRequest()
{
    static BoardRequest request;
    return request;
}

// The line's owner serial is its message number, so it can be found by message; if the face or the
// art size is unavailable, the line keeps no text.
BBLineGump::BBLineGump(CGump& board, int32_t x, int32_t y, int32_t width, uint32_t message, uint32_t parentMessage,
    std::u16string_view poster, std::u16string_view subject, std::u16string_view time)
    : CGump(x, y, nullptr, 1, width, kBoardLineHeight)
    , m_message(message)
    , m_parentMessage(parentMessage)
{
    setTypeName("bbline gump");
    addKind(GumpKind::BulletinLine);
    setOwnerSerial(message);
    GumpPage* face = page(0);
    face->allocate(width, kBoardLineHeight);
    gumpLink(this, &board);
    if (!face->isAllocated())
        return;
    // The message art sits 18 pixels in, which leaves the left part of the line for the expand
    // icon that drawIcon paints.
    drawGumpArt(copySpan, kMessageArt, face->target(), 18, 0);
    int32_t artWidth = 0;
    int32_t artHeight = 0;
    if (!getGumpArtSize(kMessageArt, artWidth, artHeight))
        return;
    std::u16string text(poster);
    text += u" - ";
    text += subject;
    text += u" [";
    text += time;
    text += u"]";
    ScopedUnicodeFont font(kBoardFont);
    int32_t textWidth = 0;
    int32_t textHeight = 0;
    int32_t offset = 0;
    // Measuring "Aq" gives a height that spans capitals and descenders, so every line is centred
    // alike whatever its own text: a height h leaves (kBoardLineHeight - h) / 2 above it.
    measureUnicodeText(u"Aq", textWidth, textHeight, offset);
    const TextSurface surface = face->surface();
    // Text starts 24 pixels past the art and is cut with an ellipsis where the surface ends.
    drawUnicodeTextEllipsis(surface, text.c_str(), artWidth + 24, (kBoardLineHeight - textHeight) / 2 + offset,
        colourInPixelFormat(kBoardTextColour), wholeSurface(surface));
}

// Null once the line is detached or its parent is no longer a valid board, so callers must check
// before use.
BulletinBoardGump* BBLineGump::board() const
{
    CGump* owner = parent();
    return owner && isValidGump(owner) && owner->is(GumpKind::BulletinBoard) ? static_cast<BulletinBoardGump*>(owner)
                                                                              : nullptr;
}

// Expand state -1 means no replies, 0 collapsed, 1 expanded; the icon box is cleared to 0 pixels
// first (clipped to the face), so a -1 line shows an empty box.
void BBLineGump::drawIcon()
{
    GumpPage* face = page(0);
    if (!face || !face->isAllocated())
        return;
    int32_t boxWidth = 0;
    int32_t boxHeight = 0;
    getGumpArtSize(kIconBoxArt, boxWidth, boxHeight);
    for (int32_t row = 0; row < std::min(boxHeight, face->height); ++row)
        std::fill_n(face->pixels.begin() + row * face->width, std::min(boxWidth, face->width), uint16_t(0));
    if (m_expandState >= 0)
        drawGumpArt(copySpan, m_expandState == 0 ? kCollapsedArt : kExpandedArt, face->target(), 0, 0);
}

void BBLineGump::setExpandState(int32_t state)
{
    m_expandState = state;
    drawIcon();
}

// Acts only on a point inside the icon box of a line that has replies; the board reflows before
// the icon is repainted.
void BBLineGump::toggle(int32_t x, int32_t y)
{
    int32_t boxWidth = 0;
    int32_t boxHeight = 0;
    getGumpArtSize(kIconBoxArt, boxWidth, boxHeight);
    if (m_expandState < 0 || x < 0 || y < 0 || x >= boxWidth || y >= boxHeight)
        return;
    // Flips between collapsed and expanded, never to or from -1.
    m_expandState = m_expandState == 0 ? 1 : 0;
    if (BulletinBoardGump* owner = board())
        owner->threadToggled(*this);
    drawIcon();
}

namespace {

// The first line shown after `from` in the order [begin, end) walks the
// board's lines, or null.
template <typename Iterator>
BBLineGump* shownLineAfter(BulletinBoardGump& owner, Iterator begin, Iterator end, const BBLineGump* from)
{
    // Works with both forward and reverse iterators; the search starts after `from`, so `from`
    // itself need not be shown.
    auto at = std::find(begin, end, from);
    if (at == end)
        return nullptr;
    auto shown = std::find_if(at + 1, end, [&owner](BBLineGump* line) { return owner.isShown(*line); });
    return shown == end ? nullptr : *shown;
}

} // namespace

BBLineGump* BBLineGump::nextShownLine() const
{
    BulletinBoardGump* owner = board();
    if (!owner)
        return nullptr;
    // A copy of the board's live lines, taken once per call.
    const std::vector<BBLineGump*> all = owner->lines();
    return shownLineAfter(*owner, all.begin(), all.end(), this);
}

BBLineGump* BBLineGump::previousShownLine() const
{
    BulletinBoardGump* owner = board();
    if (!owner)
        return nullptr;
    const std::vector<BBLineGump*> all = owner->lines();
    // Walking the lines in reverse turns "next shown" into "previous shown".
    return shownLineAfter(*owner, all.rbegin(), all.rend(), this);
}

// Lines hidden by the band rule take no clicks, so the board under them gets them.
bool BBLineGump::containsPoint(int32_t x, int32_t y)
{
    return isVisible() && x >= 0 && y >= 0 && x < width() && y < height();
}

void BBLineGump::onLeftDown(int32_t x, int32_t y)
{
    if (BulletinBoardGump* owner = board())
        owner->bringToFront(false);
    // The anchor is read later both by dragging and by a click that is settled late in
    // onHoverTick.
    setDragAnchor(x, y);
    m_leftDown = true;
    m_clicks.press();
}

void BBLineGump::onDrag(int32_t x, int32_t y)
{
    // Dragging a line moves the whole board, by the offset from where the press landed.
    if (!m_leftDown)
        return;
    if (BulletinBoardGump* owner = board())
        owner->moveBy(x - dragAnchorX(), y - dragAnchorY(), true, nullptr, true);
}

// When the click window runs out, a press still held becomes a hold, which the release then
// ignores; an already released click toggles at the point it was pressed.
void BBLineGump::onHoverTick()
{
    if (!m_clicks.expire())
        return;
    if (m_leftDown)
        m_held = true;
    else
        toggle(dragAnchorX(), dragAnchorY());
}

void BBLineGump::onLeftUp(int32_t x, int32_t y)
{
    m_leftDown = false;
    service<GumpPointer>().clearPointerCaptureIf(this);
    if (m_held) {
        m_held = false;
        m_clicks.reset();
        return;
    }
    // A clickState of 2 is taken as a double click: the request records the thread and board so
    // the reply can be matched, and a request still pending drops this one.
    if (m_clicks.clickState == 2) {
        m_clicks.reset();
        BoardRequest& request = boardRequest();
        BulletinBoardGump* owner = board();
        if (request.pending || !owner)
            return;
        request.pending = true;
        request.parent = m_parentMessage;
        request.board = owner->boardSerial();
        sendBoardRequest(kRequestMessage, owner->boardSerial(), m_message);
        return;
    }
    // A release inside the icon strip toggles at once and resets the click count, so it is not
    // counted as half of a double click.
    if (x < kIconClickWidth) {
        m_clicks.reset();
        toggle(x, y);
    }
}

// Forwards right clicks to the board in the board's own coordinates, which closes it.
void BBLineGump::onRightUp(int32_t x, int32_t y)
{
    BulletinBoardGump* owner = board();
    if (!owner)
        return;
    localToScreen(x, y);
    owner->screenToLocal(x, y);
    owner->onRightUp(x, y);
}

// The board is sized to its art, centred on the screen, and gets its name centred on x 240 plus a
// thumb, a compose button and two repeating arrow buttons.
BulletinBoardGump::BulletinBoardGump(uint32_t board, std::u16string_view name)
    : CGump(0, 0, nullptr, 1, 0, 0)
{
    setTypeName("bulletinboard gump");
    addKind(GumpKind::BulletinBoard);
    setOwnerSerial(board);
    int32_t artWidth = 0;
    int32_t artHeight = 0;
    getGumpArtSize(kArt, artWidth, artHeight);
    setSize(artWidth, artHeight);
    const GumpScreen& screen = gumpScreen();
    setLocation((screen.width - artWidth) / 2, (screen.height - artHeight) / 2);
    GumpPage* face = page(0);
    face->allocate(artWidth, artHeight);
    if (face->isAllocated()) {
        drawGumpArt(copySpan, kArt, face->target(), 0, 0);
        const std::u16string shown(name);
        ScopedUnicodeFont font(kBoardFont);
        int32_t nameWidth = 0;
        int32_t nameHeight = 0;
        int32_t offset = 0;
        measureUnicodeText(shown.c_str(), nameWidth, nameHeight, offset);
        const TextSurface surface = face->surface();
        drawUnicodeTextLine(surface, shown.c_str(), kBoardNameCentreX - nameWidth / 2,
            offset - nameHeight / 2 + kBoardNameY, colourInPixelFormat(kBoardTextColour), wholeSurface(surface));
    }
    auto* thumb = new Thumb(356, 162, true, 316, kThumbArt);
    gumpLink(thumb, this);
    // The thumb starts at position 0 of a range of 1 until lines arrive.
    thumb->setPosition(0, 1);
    m_thumb = GumpHandle(thumb);
    // The compose area opens a blank new message, replyTo 0 and no subject.
    gumpLink(Button::hotSpot(21, 171, 92, 250, ButtonBehaviour::ClickOnRelease, 0,
                 [](CGump* parent) { static_cast<BulletinBoardGump*>(parent)->composeMessage(0, u""); }, false),
        this);
    gumpLink(Button::hotSpot(356, 144, 374, 156, ButtonBehaviour::RepeatOnPress, 0,
                 onParent<&BulletinBoardGump::scrollUp>, false),
        this);
    gumpLink(Button::hotSpot(356, 320, 374, 334, ButtonBehaviour::RepeatOnPress, 0,
                 onParent<&BulletinBoardGump::scrollDown>, false),
        this);
}

BulletinBoardGump::~BulletinBoardGump()
{
    // Set first so onLineRemoved ignores lines torn down during closing instead of reflowing them.
    m_closing = true;
    // Drops a request still waiting for this board, so other boards can send again.
    if (BoardRequest& request = boardRequest(); request.pending && request.board == boardSerial())
        request = BoardRequest {};
    // The messages are asked for again when the board opens again.
    Item* board = m_boardGoing ? nullptr : findItemBySerial(boardSerial());
    if (board && board->isContainer())
        emptyContainer(static_cast<ContainerItem&>(*board));
}

Thumb* BulletinBoardGump::thumb() const { return static_cast<Thumb*>(m_thumb.get()); }

// Drops handles and map entries whose line gumps are gone, so indices into lines() match indices
// into m_lines.
void BulletinBoardGump::pruneLines()
{
    std::erase_if(m_lines, [](const GumpHandle& line) { return !line; });
    std::erase_if(m_lineOf, [](const auto& entry) { return !entry.second; });
}

std::vector<BBLineGump*> BulletinBoardGump::lines() const
{
    std::vector<BBLineGump*> result;
    for (const GumpHandle& handle : m_lines) {
        if (CGump* line = handle.get())
            result.push_back(static_cast<BBLineGump*>(line));
    }
    return result;
}

BBLineGump* BulletinBoardGump::lineFor(uint32_t message) const
{
    auto found = m_lineOf.find(message);
    return found == m_lineOf.end() ? nullptr : static_cast<BBLineGump*>(found->second.get());
}

BBLineGump* BulletinBoardGump::topLine() const { return static_cast<BBLineGump*>(m_topLine.get()); }

// Top-level postings always take a place; a reply does only while its parent's line exists and is
// expanded, so a reply without a parent line stays hidden.
bool BulletinBoardGump::isShown(const BBLineGump& line) const
{
    if (line.parentMessage() == 0)
        return true;
    const BBLineGump* parentLine = lineFor(line.parentMessage());
    return parentLine && parentLine->expandState() == 1;
}

void BulletinBoardGump::applyBandRule(BBLineGump& line) const
{
    // A line is visible only if it is shown and lies wholly inside the band.
    line.setVisible(isShown(line) && line.y() >= kListTop && line.y() + kBoardLineHeight <= kListBottom);
}

void BulletinBoardGump::moveLine(BBLineGump& line, int32_t dy) const
{
    line.setLocation(line.x(), line.y() + dy);
    applyBandRule(line);
}

std::vector<BBLineGump*> BulletinBoardGump::shownLines() const
{
    std::vector<BBLineGump*> shown;
    for (BBLineGump* line : lines()) {
        if (isShown(*line))
            shown.push_back(line);
    }
    return shown;
}

// A line that is not shown counts as index 0.
int32_t BulletinBoardGump::shownIndex(const BBLineGump* line) const
{
    const std::vector<BBLineGump*> shown = shownLines();
    auto found = std::find(shown.begin(), shown.end(), line);
    return found == shown.end() ? 0 : int32_t(found - shown.begin());
}

void BulletinBoardGump::placeThumb(int32_t position, int32_t range)
{
    if (Thumb* knob = thumb())
        knob->setPosition(position, range);
}

void BulletinBoardGump::addPosting(uint32_t message, uint32_t parent, std::u16string_view poster,
    std::u16string_view subject, std::u16string_view time)
{
    pruneLines();
    // A duplicate message number, or a board already holding kMaxLines lines, adds nothing.
    if (lineFor(message) || m_lines.size() >= size_t(kMaxLines))
        return;
    std::vector<BBLineGump*> all = lines();
    const int32_t width = kListRight - kListLeft + 1;
    BBLineGump* added = nullptr;
    BBLineGump* parentLine = parent ? lineFor(parent) : nullptr;
    if (!parentLine) {
        // A top-level posting, or a reply whose thread has no line yet: at
        // the end, after the last line that takes a place (a reply hidden in
        // a collapsed thread takes none).
        auto lastShown = std::find_if(all.rbegin(), all.rend(), [this](BBLineGump* line) { return isShown(*line); });
        // With nothing shown yet, the new line goes at kListTop.
        const int32_t y = lastShown == all.rend() ? kListTop : (*lastShown)->y() + kBoardLineHeight;
        if (parent)
            added = new BBLineGump(*this, kListLeft + kReplyIndent, y, width - kReplyIndent, message, parent,
                poster, subject, time);
        else
            added = new BBLineGump(*this, kListLeft, y, width, message, 0, poster, subject, time);
        m_lines.emplace_back(added);
    } else {
        // A first reply gives its parent the collapsed icon, so the new reply starts hidden.
        if (parentLine->expandState() < 0)
            parentLine->setExpandState(0);
        const bool expanded = parentLine->expandState() == 1;
        auto at = std::find(all.begin(), all.end(), parentLine) + 1;
        // Skips the thread's existing replies, so the new one goes last in its thread.
        while (at != all.end() && (*at)->parentMessage() != 0)
            ++at;
        const size_t insertAt = size_t(at - all.begin());
        // The parent was found, so insertAt is at least 1 and the line before is the parent or its
        // last reply.
        const int32_t y = all[insertAt - 1]->y() + kBoardLineHeight;
        added = new BBLineGump(
            *this, kListLeft + kReplyIndent, y, width - kReplyIndent, message, parent, poster, subject, time);
        // Only an expanded thread pushes the later lines down a row; in a collapsed one the hidden
        // reply takes no place.
        if (expanded) {
            for (size_t i = insertAt; i < all.size(); ++i)
                moveLine(*all[i], kBoardLineHeight);
        }
        m_lines.insert(m_lines.begin() + std::ptrdiff_t(insertAt), GumpHandle(added));
    }
    m_lineOf[message] = GumpHandle(added);
    // The first line added becomes the top of the band.
    if (!topLine())
        m_topLine = GumpHandle(added);
    applyBandRule(*added);
}

void BulletinBoardGump::threadToggled(BBLineGump& line)
{
    const bool expanded = line.expandState() == 1;
    std::vector<BBLineGump*> all = lines();
    auto at = std::find(all.begin(), all.end(), &line);
    if (at == all.end())
        return;
    int32_t replies = 0;
    // Replies directly follow their parent; each is re-checked against the band and counted.
    for (++at; at != all.end() && (*at)->parentMessage() != 0; ++at) {
        applyBandRule(**at);
        ++replies;
    }
    for (; at != all.end(); ++at)
        moveLine(**at, (expanded ? 1 : -1) * replies * kBoardLineHeight);
    const int32_t shown = int32_t(shownLines().size());
    // Keeps the thumb range at 1 or more even with fewer than two shown lines.
    placeThumb(shownIndex(topLine()), std::max(shown, 2) - 1);
}

// A top line hidden in a collapsed thread yields the next shown line after it, or itself when none
// follows.
BBLineGump* BulletinBoardGump::lineAtTop() const
{
    BBLineGump* top = topLine();
    if (!top || isShown(*top))
        return top;
    BBLineGump* next = top->nextShownLine();
    return next ? next : top;
}

void BulletinBoardGump::scrollTo(BBLineGump& line, int32_t dy)
{
    // Every line moves by dy, and the thumb range becomes the shown count minus one.
    m_topLine = GumpHandle(&line);
    for (BBLineGump* each : lines())
        moveLine(*each, dy);
    placeThumb(shownIndex(&line), int32_t(shownLines().size()) - 1);
}

// The arrows step from the line at the top of the band, so a top line
// hidden in a collapsed or lost thread never stops them.
void BulletinBoardGump::scrollUp()
{
    BBLineGump* top = lineAtTop();
    if (BBLineGump* previous = top ? top->previousShownLine() : nullptr)
        scrollTo(*previous, kBoardLineHeight);
}

void BulletinBoardGump::scrollDown()
{
    BBLineGump* top = lineAtTop();
    if (BBLineGump* next = top ? top->nextShownLine() : nullptr)
        scrollTo(*next, -kBoardLineHeight);
}

void BulletinBoardGump::onSlider(int32_t position, int32_t range, CGump*)
{
    const std::vector<BBLineGump*> shown = shownLines();
    if (!topLine() || shown.empty() || range <= 0)
        return;
    const int32_t count = int32_t(shown.size());
    // The thumb at the end of its track shows the last line at the top
    // rather than pushing every line out of the band.
    const int32_t k = std::clamp(int32_t(int64_t(position) * count / range), 0, count - 1);
    m_topLine = GumpHandle(shown[size_t(k)]);
    const int32_t firstY = shown.front()->y();
    for (BBLineGump* line : lines()) {
        // Lines are placed relative to the first shown line, so shown[k] lands exactly at
        // kListTop.
        line->setLocation(line->x(), kListTop + line->y() - firstY - k * kBoardLineHeight);
        applyBandRule(*line);
    }
}

void BulletinBoardGump::onLineRemoved(BBLineGump* line)
{
    // Nothing is reflowed while the board itself is closing or for a null line.
    if (m_closing || !line)
        return;
    pruneLines();
    std::vector<BBLineGump*> all = lines();
    auto at = std::find(all.begin(), all.end(), line);
    if (at == all.end())
        return;
    const bool tookPlace = isShown(*line);
    if (line->parentMessage() != 0) {
        // When the last reply of a thread goes, its parent loses the expand icon.
        const bool lastReply = std::none_of(all.begin(), all.end(), [line](BBLineGump* other) {
            return other != line && other->parentMessage() == line->parentMessage();
        });
        if (BBLineGump* parentLine = lineFor(line->parentMessage()); parentLine && lastReply)
            parentLine->setExpandState(-1);
    }
    // A reply hidden in a collapsed thread took no place in the list, so
    // nothing below it moves.
    if (tookPlace) {
        for (auto later = at + 1; later != all.end(); ++later)
            moveLine(**later, -kBoardLineHeight);
    }
    // The top line leaving, shown or not, hands the top to the nearest shown
    // line after it, else scrolls up to the one before it.
    if (line == topLine()) {
        if (BBLineGump* next = line->nextShownLine())
            m_topLine = GumpHandle(next);
        else if (BBLineGump* previous = line->previousShownLine())
            scrollTo(*previous, kBoardLineHeight);
        else
            m_topLine = GumpHandle();
    }
    // After pruneLines, the index in `all` is also the index in m_lines.
    m_lines.erase(m_lines.begin() + (at - all.begin()));
    m_lineOf.erase(line->message());
    closeGump(line);
}

// The author is the player's name converted into a fixed buffer of kAuthorUnits units; the message
// window shows "-/-" as its time.
void BulletinBoardGump::composeMessage(uint32_t replyTo, std::u16string_view subject)
{
    const std::string& name = loginSession().playerName;
    char16_t author[BBMessageGump::kAuthorUnits] {};
    utf8ToWide(author, name.c_str(), BBMessageGump::kAuthorUnits);
    new BBMessageGump(boardSerial(), replyTo, author, subject, u"-/-", true);
}

// Pixels of value 0 in the board art let clicks through to whatever lies below.
bool BulletinBoardGump::containsPoint(int32_t x, int32_t y)
{
    GumpPage* face = page(0);
    return face && face->isAllocated() && x >= 0 && y >= 0 && x < face->width && y < face->height
        && face->pixel(x, y) != 0;
}

void BulletinBoardGump::onLeftDown(int32_t x, int32_t y)
{
    bringToFront(false);
    m_leftDown = true;
    setDragAnchor(x, y);
}

void BulletinBoardGump::onDrag(int32_t x, int32_t y)
{
    if (m_leftDown)
        moveBy(x - dragAnchorX(), y - dragAnchorY(), true, nullptr, true);
}

void BulletinBoardGump::onLeftUp(int32_t, int32_t)
{
    m_leftDown = false;
    service<GumpPointer>().clearPointerCaptureIf(this);
}

void BulletinBoardGump::onRightUp(int32_t, int32_t)
{
    service<GumpPointer>().clearPointerCaptureIf(this);
    closeGump(this);
}

BulletinBoardGump* findBulletinBoard(uint32_t board)
{
    // Walks the whole window list from its head, stopping at the first gump that is no longer
    // valid.
    for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next()) {
        if (gump->is(GumpKind::BulletinBoard) && gump->ownerSerial() == board)
            return static_cast<BulletinBoardGump*>(gump);
    }
    return nullptr;
}

// `line` is always written: the message's line on a hit, null on a miss.
BulletinBoardGump* findBoardOfMessage(uint32_t message, BBLineGump*& line)
{
    // Asked for each object that leaves the world: the boards alone are walked.
    for (CGump* gump : gumpWindowsOfKind(GumpKind::BulletinBoard)) {
        if (!isValidGump(gump))
            continue;
        auto* board = static_cast<BulletinBoardGump*>(gump);
        if (BBLineGump* found = board->lineFor(message)) {
            line = found;
            return board;
        }
    }
    line = nullptr;
    return nullptr;
}
