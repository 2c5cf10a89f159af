/*
 * Keeps the login session, the shard list, the character slots and the start locations in one
 * function-local static, created on first use and handed out by reference through the accessors.
 * Also builds the window title from the session.
 */
#include "protocol/login_state.h"

#include "core/wide_text.h"
#include "net/game_connection.h"
#include "protocol/packet_session.h"
#include "protocol/protocol_services.h"

namespace {

struct LoginState {
    LoginSession session;
    ShardList shards;
    CharacterSlots slots;
    StartLocationList locations;
};

LoginState& loginState()
{
    static LoginState state;
    return state;
}

} // namespace

// Keys are set to -1, names and passwords are emptied, and count is set to 0.
void CharacterSlots::clear()
{
    keys.fill(-1);
    for (std::string& name : names)
        name.clear();
    for (std::string& password : passwords)
        password.clear();
    count = 0;
}

LoginSession& loginSession() { return loginState().session; }
ShardList& shardList() { return loginState().shards; }
CharacterSlots& characterSlots() { return loginState().slots; }
StartLocationList& startLocations() { return loginState().locations; }

// The account's first and last names joined by a space, with the shard name in parentheses once
// attached: for example, "A B (S)".
std::u16string loginWindowTitle()
{
    const LoginSession& session = loginSession();
    std::u16string title = bytesToWideString(session.accountName) + u" " + bytesToWideString(session.accountLastName);
    if (session.attached)
        title += u" (" + bytesToWideString(session.shardName) + u")";
    return title;
}

// With no game connection, the title is always rebuilt.
void rebuildLoginWindowTitle()
{
    // The title is the shown shard's: a shard logging in behind it leaves it.
    if (currentGameConnection() && !fromShownShard())
        return;
    clientShell().setWindowTitle(loginWindowTitle());
}
