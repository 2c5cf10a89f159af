/*
 * Keeps the one shared targeting state and drives a targeted text command through it.
 * beginTargetedCommand stores the command and either completes it at once (type 0) or raises the
 * target cursor with completeTargetedCommand as the callback. Completion builds the text with
 * targetedCommandText, sends it when there is any, and always ends targeting. A link passes
 * through webLinkOf before the replaceable opener sees it, and an opener that fails brings up a
 * waiting box.
 */
#include "data/targeting.h"

#include "data/client_services.h"
#include "data/view_range.h"
#include "platform/ascii_text.h"
#include "platform/process_info.h"

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int32_t kTargetGumpType = 39;

UrlOpener& urlOpener()
{
    static UrlOpener opener = [](const std::string& url) { return platform::openUrl(url); };
    return opener;
}

std::string format(const char* pattern, auto... values)
{
    // 512 bytes hold 511 characters and the terminator, so snprintf cuts a longer result to
    // kMaxCommandTextLength.
    char text[kMaxCommandTextLength + 1];
    std::snprintf(text, sizeof text, pattern, values...);
    return text;
}

} // namespace

TargetingState& targetingState()
{
    static TargetingState state;
    return state;
}

void beginTargeting()
{
    targetingState().targetingActive = true;
    pointerService().setCursorKind(kTargetCursorKind);
}

void endTargeting()
{
    TargetingState& state = targetingState();
    state.targetingActive = false;
    state.targetType = kObjectTargetType;
    state.intent = TargetIntent::Neutral;
    pointerService().setCursorKind(kNormalCursorKind);
    windowNotices().clearPlacementPreview();
}

void beginTargetedCommand(std::string_view name, int32_t type, int32_t id)
{
    TargetingState& state = targetingState();
    state.command = { std::string(name.substr(0, kMaxCommandTextLength)), type, id };
    // Type 0 wants no target: the command is sent straight away with no choice, and endTargeting
    // runs although targeting never began.
    if (type == 0) {
        completeTargetedCommand(std::nullopt);
        return;
    }
    pointerService().setCursorForGumpType(kTargetGumpType);
    state.targetingActive = true;
    state.targetType = type == 1 ? kLocationTargetType : kObjectTargetType;
    pointerService().setCursorKind(kTargetCursorKind);
    state.callback = completeTargetedCommand;
}

std::string targetedCommandText(
    const TargetedCommand& command, const std::optional<TargetChoice>& target, uint8_t& commandType)
{
    bool numbered = command.id != 0;
    // For example, id 5, type 1 and a target at 100, 200, 0 give "5 100 200 0", sent as
    // kNumberedCommandType. With id 0 the name leads instead, and kNamedCommandType is used.
    commandType = numbered ? kNumberedCommandType : kNamedCommandType;
    const char* name = command.name.c_str();
    switch (command.type) {
    case 0:
        return numbered ? format("%d", command.id) : command.name;
    case 1:
        if (!target)
            return {};
        return numbered ? format("%d %d %d %d", command.id, target->x, target->y, target->z)
                        : format("%s %d %d %d", name, target->x, target->y, target->z);
    case 2:
        // An object command sends only for a mobile; a missing choice or a picked item sends
        // nothing.
        if (!target || !target->isMobile)
            return {};
        // Serials go out as the signed numbers the server reads back.
        return numbered ? format("%d %d", command.id, int32_t(target->serial))
                        : format("%s %d", name, int32_t(target->serial));
    default:
        return {};
    }
}

void completeTargetedCommand(const std::optional<TargetChoice>& target)
{
    TargetingState& state = targetingState();
    // Dropped before anything else, because endTargeting below does not clear the callback.
    state.callback = nullptr;
    uint8_t type = 0;
    std::string text = targetedCommandText(state.command, target, type);
    if (!text.empty())
        sendTextCommand(type, text);
    // Runs whether or not text was sent, so a cancelled or unfitting target still restores the
    // cursor and resets the type and intent.
    endTargeting();
}

void sendTextCommand(uint8_t type, std::string_view text)
{
    serverRequests().sendTextCommand(type, text.substr(0, kMaxCommandTextLength));
}

void resetWorldForLogin()
{
    // Resets the game world and the update range state; range colouring survives the reset.
    gameState().resetWorldForConnect();
    resetUpdateRange();
}

void resetWorldSessionForConnect()
{
    // The connect variant adds requestStopAllIgrSessions to the login reset.
    resetWorldForLogin();
    gameState().requestStopAllIgrSessions();
}

namespace {

// A link as the browser is given it: without the blanks and line end a
// server's text may carry around it, and a bare "www." host as the web page
// it names. Empty when it is no web page: a link from the server must not
// start another program or open a local file, and a control character
// inside it is no part of an address.
std::string webLinkOf(std::string_view url)
{
    constexpr std::string_view kBlanks = " \t\r\n";
    const size_t first = url.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return {};
    // Cuts blanks from both ends, so a leading tab or a trailing CR LF is gone before the checks
    // below.
    url = url.substr(first, url.find_last_not_of(kBlanks) - first + 1);
    // Checked after trimming, so a tab or a line end inside the link refuses the whole link.
    for (unsigned char c : url) {
        if (c < 0x20 || c == 0x7F)
            return {};
    }
    constexpr std::string_view kBareHost = "www.";
    if (url.size() > kBareHost.size() && platform::equalIgnoringAsciiCase(url.substr(0, kBareHost.size()), kBareHost))
        return "http://" + std::string(url);
    // Only these two schemes pass unchanged; any other scheme, or a plain path, gives an empty
    // result.
    for (std::string_view scheme : { "http://", "https://" }) {
        if (url.size() > scheme.size() && platform::equalIgnoringAsciiCase(url.substr(0, scheme.size()), scheme))
            return std::string(url);
    }
    return {};
}

} // namespace

bool isWebLink(std::string_view url) { return !webLinkOf(url).empty(); }

bool openUrlInBrowser(std::string_view url)
{
    const std::string link = webLinkOf(url);
    if (link.empty())
        return false;
    if (!urlOpener()(link)) {
        windowNotices().showWaitingBox("Web browser not found!");
        return false;
    }
    return true;
}

UrlOpener installUrlOpener(UrlOpener opener)
{
    // The old opener is handed back so the caller can put it back later.
    UrlOpener previous = std::move(urlOpener());
    urlOpener() = std::move(opener);
    return previous;
}

// For n of 0 or below, rand is never called.
int32_t randomBelow(int32_t n) { return n > 0 ? std::rand() % n : 0; }

const char* clientVersionString()
{
    // Built once; the static string keeps the returned pointer valid for the rest of the program.
    static const std::string text = format("%d.%d.%d%s", 5, 0, 1, "c");
    return text.c_str();
}
