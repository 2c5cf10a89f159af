/*
 * Turns the server's GM page-queue packets into a message line, an HTML call view and a pointer
 * menu of GM commands. The registered handlers read 0xCB into a count sentence and read 0xC3 into
 * a GmCallRecord. That record is kept in one state object, reached through gmQueue(), together
 * with the single call view and the highlighted customer. The view's right button opens
 * openGmCallMenu, whose callback splits the chosen id into a resolution for closeGmCall or an
 * action for runGmAction. Most actions go out as '=' speech commands; closing a call also sends
 * text commands and, for an escalated call, a queue-command packet.
 */
#include "windows/gm_page_queue.h"

#include "core/wide_text.h"
#include "gump/gump_manager.h"
#include "gump/html_view.h"
#include "gump/pointer_menu.h"
#include "net/client_packets.h"
#include "net/game_connection.h"
#include "net/packet_dispatcher.h"
#include "net/packet_table.h"
#include "net/shard_sessions.h"
#include "platform/ascii_text.h"
#include "protocol/login_state.h"
#include "protocol/packet_reader.h"
#include "protocol/session_packets.h"
#include "windows/escalate_gump.h"
#include "windows/speech_throttle.h"
#include "windows/system_text.h"
#include "world/facets.h"
#include "world/object_manager.h"
#include "world/world_object.h"

#include <array>
#include <cstdio>
#include <iterator>
#include <random>
#include <utility>

namespace {

constexpr uint16_t kGmPageHue = 33;
constexpr uint16_t kGmPageFont = 3;
constexpr uint8_t kVisListCommand = 0x6B;
constexpr uint8_t kResolveCommand = 0xDB;
constexpr uint32_t kCallViewFlags = 0x2002;
constexpr int32_t kCallViewColour = 0;
// The unit count of a call's message is bounded by the packet itself.
constexpr uint32_t kFarSpread = 15;

// The one queue state: the last call taken, the handle of its view (empty once forgotten), and the
// serial drawn as the customer, 0 when none.
struct GmQueueState {
    GmCallRecord call;
    GumpHandle view;
    uint32_t highlighted = 0;
};

GmQueueState& gmQueue()
{
    static GmQueueState state;
    return state;
}

// The resolutions of the menu in its order, with the code each sends; a
// null label is a separator.
struct GmResolution {
    const char16_t* label;
    int32_t code;
};

// The order here is both the menu's order and the order the line ids below are counted in, so
// inserting an entry shifts the id of every later resolution line.
constexpr GmResolution kGmResolutions[] = { { u"General Game Play", 22 }, { u"Harassment - Verbal", 17 },
    { u"Harassment - Physical", 18 }, { u"Harassment - Invalid", 19 }, { nullptr, 0 }, { u"AFK Pager", 36 },
    { u"Ancillary Service", 28 }, { u"Bug Report", 24 }, { u"Exploiting", 34 }, { u"Hacked Account", 32 },
    { u"Hot Issue 1", 29 }, { u"Hot Issue 2", 30 }, { u"Illegal Name", 23 }, { u"Known Issue", 37 },
    { u"Lost Item", 27 }, { u"Lost Pet", 35 }, { u"Other", 31 }, { u"Scam via Exploit", 33 },
    { u"Stuck - Invalid", 21 }, { u"Stuck - Valid", 20 }, { u"Third Party Program Use", 26 },
    { u"Unattended Macroing", 25 }, { nullptr, 0 }, { u"&Escalate", GmAction::kEscalate } };

// The id of each resolution's line in "&Done" (0 for a separator): the
// resolutions from 23 on in the menu's order, "&Escalate" its own. The codes
// they send would clash with the player actions' ids.
constexpr std::array<int32_t, std::size(kGmResolutions)> kResolutionLines = [] {
    std::array<int32_t, std::size(kGmResolutions)> lines {};
    int32_t next = GmAction::kFirstResolutionLine;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (kGmResolutions[i].label)
            lines[i] = kGmResolutions[i].code == GmAction::kEscalate ? GmAction::kEscalateLine : next++;
    }
    return lines;
}();

// The resolution code a line of "&Done" closes the call with; 0 for a line
// of another kind.
int32_t resolutionOfLine(int32_t line)
{
    for (size_t i = 0; i < kResolutionLines.size(); ++i) {
        if (kResolutionLines[i] != 0 && kResolutionLines[i] == line)
            return kGmResolutions[i].code;
    }
    return 0;
}

// A length-prefixed 8-bit text, at most `keep` bytes kept.
std::string countedText(PacketReader& reader, size_t keep)
{
    // All `length` bytes are consumed even when fewer are kept, so the reader stays on the next
    // field.
    const uint8_t length = reader.u8();
    std::string text = reader.bytes(length);
    if (text.size() > keep)
        text.resize(keep);
    return text;
}

// Server text inside the call view's HTML shows as text.
std::u16string htmlText(std::u16string_view text)
{
    // Escaping '&' as well as the angle brackets keeps server text from opening tags or entities
    // in the view.
    std::u16string out;
    for (char16_t c : text) {
        if (c == u'<')
            out += u"&lt;";
        else if (c == u'>')
            out += u"&gt;";
        else if (c == u'&')
            out += u"&amp;";
        else
            out += c;
    }
    return out;
}

// Widens the 8-bit text first, then escapes it.
std::u16string htmlBytes(std::string_view text) { return htmlText(bytesToWideString(text)); }

std::string formatted(const char* format, auto... values)
{
    // Output longer than 255 characters is cut by snprintf, which still terminates the buffer.
    char line[256];
    std::snprintf(line, sizeof line, format, values...);
    return line;
}

// Commands go through the unthrottled ASCII speech path, so the speech throttle does not hold them
// back.
void speak(const std::string& text) { sendSpeechAsciiUnthrottled(text, 0); }

void sendGmTextCommand(uint8_t type, std::string_view text)
{
    // Nothing is sent when the builder reports failure.
    PacketStorage<512> packet;
    if (buildTextCommandPacket(packet, type, text))
        sendPacket(packet);
}

void showGmLine(const std::string& text) { addSystemMessage(kGmPageHue, kGmPageFont, text); }

// Names a plain call's type code for the view; codes not listed, such as 5 to 7, read UNKNOWN.
const char* typeName(uint32_t code)
{
    switch (code) {
    case 0:
        return "STUCK";
    case 1:
        return "OTHER";
    case 2:
        return "HARASSMENT";
    case 3:
        return "ADVICE";
    case 4:
        return "TRANSFER";
    case 8:
        return "HELPME";
    default:
        return "UNKNOWN";
    }
}

uint32_t gmPageOwnSerial() { return playerSerial(); }

class GmPageQueueLinks final : public HtmlViewGmTools {
public:
    uint32_t gmCurrentPlayerSerial() override
    {
        // 0xFFFFFFFF, the record's default customer and the value the view prints as Offline, is
        // answered as 0.
        const uint32_t customer = gmQueue().call.customer;
        return customer == 0xFFFFFFFF ? 0 : customer;
    }
    void showGmPlayerMenu(int32_t, int32_t) override { openGmCallMenu(); }
};

} // namespace

HtmlViewGmTools& gmPageQueueLinks()
{
    static GmPageQueueLinks links;
    return links;
}

bool readGmCall(const uint8_t* packet, GmCallRecord& out)
{
    // Decodes into a local record and copies it out only after the reader reports success, so a
    // short packet leaves `out` as it was.
    PacketReader reader(packet);
    GmCallRecord call;
    // The first four bytes are read past unused.
    reader.u32();
    call.callId = reader.u32();
    call.valueA = reader.u32();
    call.valueB = reader.u32();
    call.customer = reader.u32();
    // Only escalated calls carry an id text, a flag and a type text; a plain call's id text is its
    // number in decimal, e.g. 1234 gives "1234".
    if (call.isEscalated()) {
        call.idText = countedText(reader, GmCallRecord::kMaxIdText);
        call.escalatedFlag = reader.u8() != 0;
        call.typeText = countedText(reader, GmCallRecord::kMaxTypeText);
    } else {
        call.idText = std::to_string(call.callId);
    }
    call.customerName = countedText(reader, 255);
    call.extra = reader.u16();
    call.serverName = countedText(reader, 255);
    call.age = reader.u32();
    call.map = reader.u16();
    call.x = reader.u32();
    call.y = reader.u32();
    call.z = int32_t(reader.u32());
    call.volume = reader.u32();
    call.rank = reader.u32();
    call.kept = reader.u32();
    call.typeCode = reader.u32();
    call.sameServer = reader.u8() != 0;
    // The three-byte language code stops at its first NUL, so "en\0" keeps "en".
    const std::string language = reader.bytes(3);
    call.language = language.substr(0, language.find('\0'));
    const uint16_t units = reader.u16();
    // Each message unit takes two bytes; the count is widened before doubling, so 65535 units ask
    // for 131070 bytes.
    const std::string message = reader.bytes(int32_t(units) * 2);
    if (!reader.ok())
        return false;
    // Bytes pair low byte first: 0x41 0x00 becomes u'A'.
    for (size_t i = 0; i + 1 < message.size(); i += 2)
        call.message.push_back(char16_t(uint8_t(message[i]) | uint8_t(message[i + 1]) << 8));
    out = std::move(call);
    return true;
}

std::string gmCallAge(uint32_t seconds)
{
    std::string text;
    uint32_t rest = seconds;
    // Both tests are strict: 3725 gives "1h 2m 5s", but exactly 3600 gives "60m 0s" and exactly 60
    // gives "60s".
    if (rest > 3600) {
        text += std::to_string(rest / 3600) + "h ";
        rest %= 3600;
    }
    if (rest > 60) {
        text += std::to_string(rest / 60) + "m ";
        rest %= 60;
    }
    return text + std::to_string(rest) + "s";
}

std::string gmQueueCountText(uint32_t count)
{
    // Zero and one get their own wording; larger counts go through formatted.
    if (count == 0)
        return "There are currently 0 calls in the global queue that you can answer.";
    if (count == 1)
        return "There is currently 1 call in the global queue that you can answer.";
    return formatted("There are currently %u calls in the global queue that you can answer.", count);
}

std::u16string gmCallHtml(const GmCallRecord& call)
{
    // Server texts pass through htmlBytes or htmlText; only locally formatted numbers, the type
    // names and fixed labels go in unescaped.
    std::u16string html = u"Customer: " + htmlBytes(call.customerName)
        + bytesToWideString(formatted(" %u (%u) %s<BR>", call.valueB, call.valueA,
            call.customer == 0xFFFFFFFF ? "Offline" : ""));
    html += u"Coords: " + htmlBytes(call.serverName)
        + bytesToWideString(formatted(" (%u,%u,%d) map ", call.x, call.y, call.z))
        + htmlBytes(getFacetName(call.map)) + u"<BR>";
    html += u"ID: " + htmlBytes(call.idText)
        + bytesToWideString(formatted("<BR>Rank: %u  Volume: %u<BR>", call.rank, call.volume));
    html += u"Type: "
        + (call.isEscalated() ? htmlBytes(call.typeText) : bytesToWideString(typeName(call.typeCode))) + u"<BR>";
    html += u"Call Time: " + bytesToWideString(gmCallAge(call.age)) + u"<BR>";
    html += u"<BR>[" + htmlBytes(call.language) + u"] " + htmlText(call.message);
    return html;
}

void handleGmQueueCount(const uint8_t* packet)
{
    PacketReader reader(packet);
    // Skips the first two bytes; a packet too short for the count shows nothing.
    reader.u16();
    const uint32_t count = reader.u32();
    if (reader.ok())
        showGmLine(gmQueueCountText(count));
}

void handleGmCallDetails(const uint8_t* packet)
{
    // A separate reader peeks at the call id alone, so the no-call notice needs no full decode.
    PacketReader peek(packet);
    peek.u32();
    // On kNothing the notice is shown, and any open view and stored call are left alone.
    if (peek.u32() == GmCallRecord::kNothing && peek.ok()) {
        showGmLine("There is nothing in the queue available to you at this time.");
        return;
    }
    GmCallRecord call;
    if (!readGmCall(packet, call))
        return;
    // An escalated record whose flag byte is 0 becomes a system line prefixed with its language,
    // with no view and no stored call.
    if (call.isEscalated() && !call.escalatedFlag) {
        addSystemText(kGmPageHue, kGmPageFont, bytesToWideString(call.language) + u": " + call.message, call.language);
        return;
    }
    GmQueueState& state = gmQueue();
    const std::u16string html = gmCallHtml(call);
    auto* view = static_cast<HtmlView*>(state.view.get());
    // The view is made once and reused: later calls only replace its text, so the place and size
    // the GM gave it are kept.
    if (!view) {
        view = new HtmlView(nullptr, 0, kCallViewFlags, false, false);
        const HtmlViewGeometry& kept = htmlViewGeometry();
        // It first opens at (10,10) with the size held by htmlViewGeometry.
        view->setRect(10, 10, kept.width, kept.height);
        view->movable = true;
        view->resizable = true;
        view->gmMenu = true;
        gumpLink(view, nullptr);
        state.view = GumpHandle(view);
    }
    view->setText(html, kCallViewColour);
    // The record is stored before the shard test, so the menu acts on this call even when the jump
    // below returns early.
    state.call = std::move(call);
    const GmCallRecord& current = state.call;
    // The client is on the shard it shows: the one the GM switched to last,
    // or the one chosen at login.
    const ShardSession* shown = shownSession();
    // An empty name on the shown session falls back to the login shard's name.
    const std::string& onServer = shown && !shown->name.empty() ? shown->name : loginSession().shardName;
    // Names compare without regard to ASCII case; a call flagged same-server skips the test
    // entirely.
    if (!current.sameServer && !platform::equalIgnoringAsciiCase(current.serverName, onServer)) {
        // The jump leaves this shard: its session keeps where the player is.
        saveSessionState();
        ShardSession* found = nullptr;
        // The whole list is scanned, so among duplicate names the last match wins.
        for (ShardSession* session : sessionList()) {
            if (platform::equalIgnoringAsciiCase(session->name, current.serverName))
                found = session;
        }
        if (!found) {
            showGmLine("You are not connected to " + current.serverName + "!");
            return;
        }
        // The fixed-seed generator persists across calls; each % kFarSpread yields 0 to 14, so the
        // spoken point lies in 6000..6014 by 2000..2014.
        static std::minstd_rand spread(12345);
        speak(formatted("=tp (%u %u) f", 6000 + uint32_t(spread() % kFarSpread), 2000 + uint32_t(spread() % kFarSpread)));
        // This path sets no highlight; the customer is marked only when the call is on the shown
        // shard.
        return;
    }
    // An offline customer (0xFFFFFFFF) is stored as 0, meaning no mark.
    state.highlighted = current.customer == 0xFFFFFFFF ? 0 : current.customer;
}

void registerGmPageQueueHandlers()
{
    registerPacketHandler(0xCB, handleGmQueueCount);
    registerPacketHandler(0xC3, handleGmCallDetails);
}

const GmCallRecord& currentGmCall() { return gmQueue().call; }

HtmlView* gmCallView() { return static_cast<HtmlView*>(gmQueue().view.get()); }

uint32_t gmHighlightedCustomer() { return gmQueue().highlighted; }

void forgetGmCallView()
{
    // Closes the view if there is one and empties the handle either way, so a second call does
    // nothing.
    if (HtmlView* view = gmCallView())
        closeGump(view);
    gmQueue().view = GumpHandle();
}

void endGmCall()
{
    // The view goes first; then the record returns to its defaults (id kNothing, customer
    // 0xFFFFFFFF) and the mark is cleared.
    forgetGmCallView();
    GmQueueState& state = gmQueue();
    state.call = GmCallRecord();
    state.highlighted = 0;
}

void openGmCallMenu()
{
    PointerMenuItem player { u"&Player" };
    player.submenu = { { u"&Find Player", GmAction::kFind }, { u"Goto Scene", GmAction::kGoto },
        { u"&Transfer", GmAction::kTransfer }, { u"&Jail", GmAction::kJail }, { u"See Skills", GmAction::kSkills },
        { u"Follow", GmAction::kFollow }, { u"Stop Follow", GmAction::kStopFollow } };
    PointerMenuItem done { u"&Done" };
    // Resolutions enter by their line ids from kResolutionLines, not by the codes they send.
    for (size_t i = 0; i < std::size(kGmResolutions); ++i) {
        if (kGmResolutions[i].label)
            done.submenu.push_back({ kGmResolutions[i].label, kResolutionLines[i] });
        else
            done.submenu.push_back(pointerMenuSeparator());
    }
    std::vector<PointerMenuItem> items = { std::move(player), pointerMenuSeparator(), std::move(done),
        pointerMenuSeparator(), { u"&Close", GmAction::kClose } };
    // The chosen id is first tried as a resolution line; any other id goes to runGmAction, whose
    // default ignores ids with no action.
    openPointerMenu(std::move(items), [](int32_t chosen) {
        const int32_t resolution = resolutionOfLine(chosen);
        if (resolution != 0)
            closeGmCall(resolution);
        else
            runGmAction(chosen);
    });
}

void runGmAction(int32_t action)
{
    const GmCallRecord& call = currentGmCall();
    switch (action) {
    case GmAction::kFind:
        speak(formatted("=go #%u", call.customer));
        break;
    case GmAction::kGoto: {
        const std::string_view facet = getFacetName(call.map);
        // The facet name's case-folded first letter is used; an empty name falls back to 'f'.
        const char letter = facet.empty() ? 'f' : platform::foldAsciiCase(facet[0]);
        // Below sea level (a cave, a dungeon) z is negative.
        speak(formatted("=tp (%u %u %d) %c", call.x, call.y, call.z, letter));
        break;
    }
    case GmAction::kTransfer:
        speak(formatted("=tr #%u", call.customer));
        break;
    case GmAction::kJail:
        speak(formatted("=ip #%u", call.customer));
        break;
    case GmAction::kSkills:
        speak(formatted("=ss %u", call.customer));
        break;
    case GmAction::kFollow:
        // A customer of 0 makes the command name the GM's own serial.
        speak(formatted("=fl #%u", call.customer ? call.customer : gmPageOwnSerial()));
        break;
    case GmAction::kStopFollow:
        // Following one's own serial is how following stops; closeGmCall sends the same line.
        speak(formatted("=fl #%u", gmPageOwnSerial()));
        break;
    case GmAction::kClose:
        // Only the view closes; the stored call and the mark stay.
        forgetGmCallView();
        break;
    default:
        break;
    }
}

void closeGmCall(int32_t resolution)
{
    // Every close first stops any follow, escalation included.
    speak(formatted("=fl #%u", gmPageOwnSerial()));
    if (resolution == GmAction::kEscalate) {
        // Escalating returns here, so the view, the mark and the stored call are left as they are.
        openEscalateGump(resolution);
        return;
    }
    sendGmTextCommand(kVisListCommand, "vislist 0");
    // The customer is drawn without the mark from now on.
    GmQueueState& state = gmQueue();
    // std::exchange clears the mark before the redraw, so the invalidated object is drawn without
    // it; a customer no longer in the world is only cleared.
    if (const uint32_t customer = std::exchange(state.highlighted, 0)) {
        if (WorldObject* marked = findObjectBySerial(customer))
            marked->invalidate();
    }
    const GmCallRecord& call = currentGmCall();
    const std::string code = std::to_string(resolution);
    // An escalated call is closed by its id text through a queue-command packet with "No Details";
    // a plain call sends its resolution in decimal, e.g. 22 as "22".
    if (call.isEscalated()) {
        PacketStorage<1024> packet;
        if (buildGmQueueCommandPacket(packet, call.idText.c_str(), "CLOSE", bytesToWideString(code), u"No Details"))
            sendPacket(packet);
    } else {
        sendGmTextCommand(kResolveCommand, code);
    }
    // The view closes last; the stored record itself is kept.
    forgetGmCallView();
}
