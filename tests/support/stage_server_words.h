#pragma once
// The stage's server words (stage_server_words.cpp): words a player says in
// the world that make the server send what a live shard sends seldom and
// nothing else on the stage sends: an edit server's patches and the packets
// of their family, a sequence number, a game server's refusals shown over
// the world, the session ended by the server. A part of every stage; the
// random player says them with the parts' cue words, so that every packet
// the client handles reaches it.

#include "support/stage_part.h"

#include <cstdint>
#include <memory>
#include <span>

namespace test {

struct StageServerWord {
    const char16_t* word;
    // What the server sends for it.
    const char* what;
    // The answer ends the session: the client leaves the world with a
    // message, not by the player's own logout.
    bool endsSession;
};

// Every server word, in the order the part answers them.
std::span<const StageServerWord> stageServerWords();
std::unique_ptr<StagePart> makeStageServerWords();

} // namespace test
