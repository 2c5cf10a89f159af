#pragma once
// One family of windows' share of the test server's stage (the skills, the
// spellbook, the vendor...): the things it adds to the scene, the packets it
// sends on entering, and its answers to what the player does there. The stage
// asks its parts, in the order stageParts() gives, before its own answers;
// the first part that takes a packet answers it alone.
//
// Every call comes from the server's thread with the stage's lock held, so a
// part's own state needs no lock of its own.

#include "support/world_packets.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace test {

class StageWorld;

// A run of serials the stage hands out: `count` serials from `first`.
struct StageSerials {
    uint32_t first;
    uint32_t count;
    const char* what;
};

class StagePart {
public:
    virtual ~StagePart() = default;
    // Adds the part's figures and things to a fresh stage (before it is sent).
    virtual void populate(StageWorld&) { }
    // The packets sent after the scene when a character enters.
    virtual void enter(StageWorld&, std::vector<WirePacket>&) { }
    // The answer to a packet of the client in the world; false leaves the
    // packet to the next part and then to the stage itself.
    virtual bool answer(StageWorld&, const WirePacket&, std::vector<WirePacket>&) { return false; }
    // What the part does on its own as the shard's time passes, `nowMs` on
    // the driver's clock (StageWorld::play): only a driver that plays the
    // stage as a live shard asks, and only while a character is in it.
    virtual void play(StageWorld&, uint64_t, std::vector<WirePacket>&) { }
    // The words a player says that the part answers (a window, a mode, an
    // invitation), for the tests that walk everything the stage opens.
    virtual std::vector<std::u16string> cueWords() const { return {}; }
    // Every serial the part hands out: the figures and things it adds or
    // sends, and the runs it draws from as the shard's time passes (a corpse
    // each cycle, goods bought, postings), which it never leaves. Two things
    // of one serial are one thing to the client: the second moves the first
    // and takes its place.
    virtual void serials(std::vector<StageSerials>&) const { }
};

// Every part of the stage, in the order they are asked (tests/support/stage_parts.cpp).
std::vector<std::unique_ptr<StagePart>> stageParts();

} // namespace test
