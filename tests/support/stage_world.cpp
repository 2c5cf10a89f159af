/*
 * Keeps the test server's stage world and answers a client's game packets against it: the player,
 * the sample scene's figures and things, and whatever the stage parts add. attachTo sends world
 * entry to enter, which rebuilds everything through reset and sends the scene. It sends each game
 * packet to answer, which offers it to every part before its own handling of walking, speech, use,
 * lift, drop, wear, and name and status requests. Lift and drop share the held serial and a copy
 * of the thing as it was when lifted, so a refused drop restores it. enter, answer, play and the
 * test read-outs take the one mutex, and the helpers parts call from inside them run under it
 * already.
 */
#include "support/stage_world.h"

#include "fixtures/facet_writer.h"
#include "fixtures/sample_figures.h"
#include "fixtures/sample_scene.h"
#include "fixtures/sample_trade_art.h"
#include "fixtures/sample_window_art.h"
#include "support/test_shard_server.h"

#include <cstdlib>

namespace test {

namespace {

using fixture::SceneEntryKind;

// Stands as the holder of every thing on the ground, and in a drop request as the container value
// meaning the ground.
constexpr uint32_t kGround = 0xFFFFFFFF;
// Cleared from a used serial before it is looked up among the figures, so a request with this bit
// set still finds its figure.
constexpr uint32_t kOwnPaperdollBit = 0x80000000;
constexpr uint8_t kInnocent = 1;
constexpr uint8_t kCannotLift = 0;
constexpr uint8_t kLabelSpeech = 6;
constexpr uint16_t kNameHue = 0x03B2;
constexpr uint16_t kNameFont = 3;
// How far from the player an item can be put down or picked up: as far as
// the client lets a player reach, so that what it sends is taken (a drop it
// finds farther it refuses with a sound alone). The stage's stacks lie
// within it of where the player starts.
constexpr int32_t kHandReach = 3;
// Where the backpack takes what is dropped on its wearer.
constexpr int32_t kPackDropX = 100;
constexpr int32_t kPackDropY = 100;
// Serials of the stacks that stay behind when part of one is lifted, a run
// of their own.
constexpr uint32_t kFirstSplitSerial = 0x40001000;
// Four thousand and ninety-six serials, 0x40001000 through 0x40001FFF, after which lift refuses
// partial lifts.
constexpr uint32_t kSplitSerials = 0x1000;

// The cell one step away in a direction (0 north, clockwise).
void stepFrom(uint8_t direction, int32_t& x, int32_t& y)
{
    // Indexed by direction: for example direction 2 adds (1, 0), a step east, and direction 3 adds
    // (1, 1), one east and one south.
    static constexpr int32_t kDx[8] = { 0, 1, 1, 1, 0, -1, -1, -1 };
    static constexpr int32_t kDy[8] = { -1, -1, 0, 1, 1, 1, 0, -1 };
    // The mask keeps any byte inside the eight-entry tables.
    x += kDx[direction & 7];
    y += kDy[direction & 7];
}

// True when the cell lies in the square of half-width kReach around the scene's centre. Only
// walking is held to it.
bool onStage(int32_t x, int32_t y)
{
    return std::abs(x - fixture::kSampleCentreX) <= StageWorld::kReach
        && std::abs(y - fixture::kSampleCentreY) <= StageWorld::kReach;
}

} // namespace

// The player's serial, body and starting cell match the figure that reset puts first, so the login
// and the stage agree.
TestShardConfig stageShardConfig()
{
    TestShardConfig config;
    config.playerSerial = fixture::kScenePlayerSerial;
    config.playerBody = uint16_t(fixture::kSampleManBody);
    config.playerX = uint16_t(fixture::kSampleCentreX);
    config.playerY = uint16_t(fixture::kSampleCentreY);
    config.playerZ = 0;
    // Context menus are on: the vendor and the horse have theirs.
    config.characterListFlags |= 0x08;
    return config;
}

// Delegates to the part-taking constructor with the stage's standard parts.
StageWorld::StageWorld()
    : StageWorld(stageParts())
{
}

StageWorld::StageWorld(std::vector<std::unique_ptr<StagePart>> parts)
    : m_parts(std::move(parts))
{
    // Builds the world at once, so the parts' populate runs before any client connects.
    reset();
}

// Both hooks capture this, so the world must outlive the server's use of them.
void StageWorld::attachTo(TestShardServer& server)
{
    // The account is the one the login server last heard: the test server
    // plays one client at a time.
    server.setWorldEntryHook(
        [this, &server](const std::string& character) { return enter(character, server.events().account); });
    // Every game packet goes through answer, and what it returns is what the client gets back.
    server.setGamePacketHook([this](const WirePacket& packet) { return answer(packet); });
}

// Rebuilds the whole world from the fixtures. Anything held, moved or split in an earlier session
// is dropped, and the split run starts again.
void StageWorld::reset()
{
    m_figures.clear();
    m_things.clear();
    m_held = 0;
    m_nextSplit = kFirstSplitSerial;
    // The player goes in first: the rest of the file reaches him as m_figures.front().
    m_figures.push_back({ fixture::kScenePlayerSerial, uint16_t(fixture::kSampleManBody), fixture::kSampleCentreX,
        fixture::kSampleCentreY, 0, "" });
    for (const fixture::SceneEntry& entry : fixture::sampleSceneEntries()) {
        // Scene entries are offsets from the centre. Contained entries keep their raw x and y,
        // which are positions inside the container, not cells.
        const int32_t x = fixture::kSampleCentreX + entry.x;
        const int32_t y = fixture::kSampleCentreY + entry.y;
        switch (entry.kind) {
        case SceneEntryKind::Mobile:
            m_figures.push_back({ entry.serial, entry.graphic, x, y, entry.detail,
                entry.graphic == fixture::kSampleHorseBody ? "a horse" : "Mirela" });
            break;
        case SceneEntryKind::Worn:
            m_things.push_back({ entry.serial, entry.graphic, entry.amount, Place::Worn, entry.holder, 0, 0, 0,
                entry.detail });
            break;
        case SceneEntryKind::Contained:
            m_things.push_back({ entry.serial, entry.graphic, entry.amount, Place::Contained, entry.holder, entry.x,
                entry.y, 0, 0 });
            break;
        case SceneEntryKind::Ground:
            m_things.push_back({ entry.serial, entry.graphic, entry.amount, Place::Ground, kGround, x, y, 0, 0 });
            break;
        }
    }
    // Parts populate after the scene, so they can add to it or refer to its serials.
    for (const std::unique_ptr<StagePart>& part : m_parts)
        part->populate(*this);
}

std::vector<WirePacket> StageWorld::enter(const std::string& character, const std::string& account)
{
    // The mutex is non-recursive: nothing called below may lock it again, which is why groundCell
    // is not used here.
    std::lock_guard<std::mutex> guard(m_lock);
    m_account = account;
    m_entered = true;
    // Each world entry starts from a fresh stage, so a client that logs in again sees the scene as
    // new.
    reset();
    // Set after reset, which leaves the player's name empty.
    m_figures.front().name = character;
    std::vector<WirePacket> out;
    // Figures go out before ground things. Worn things travel inside each figure's packet, and
    // contained things are sent only when their container is opened.
    for (const Figure& one : m_figures)
        out.push_back(figurePacket(one));
    for (const Thing& thing : m_things) {
        if (thing.place == Place::Ground)
            out.push_back(thingPacket(thing));
    }
    const Figure& self = m_figures.front();
    out.push_back(overallLightPacket(0));
    out.push_back(gameTimePacket(12, 0, 0));
    out.push_back(musicPacket(kMusic));
    out.push_back(soundPacket(1, kSound, uint16_t(self.x), uint16_t(self.y), 0));
    // Parts append last, after the light, time, music and sound.
    for (const std::unique_ptr<StagePart>& part : m_parts)
        part->enter(*this, out);
    return out;
}

std::vector<WirePacket> StageWorld::answer(const WirePacket& packet)
{
    std::lock_guard<std::mutex> guard(m_lock);
    std::vector<WirePacket> out;
    // An empty packet has no opcode to read and gets nothing.
    if (packet.empty())
        return out;
    for (const std::unique_ptr<StagePart>& part : m_parts) {
        // The first part that claims the packet ends the handling, and the stage's own cases below
        // are skipped for it.
        if (part->answer(*this, packet, out))
            return out;
    }
    const Figure& self = m_figures.front();
    switch (packet[0]) {
    case 0x02:
        // Each case checks the length it needs before reading fields, and a shorter packet gets no
        // answer.
        if (packet.size() >= 7)
            walk(packet, out);
        break;
    case 0x03:
    case 0xAD: {
        const std::u16string text = spokenText(packet);
        // The type comes from the low nibble of byte 3, the hue from bytes 4 and 5, and the font
        // from bytes 6 and 7, so eight bytes are the least that can be echoed.
        if (text.empty() || packet.size() < 8)
            break;
        // Said back as heard, in the speaker's own type, hue and font.
        out.push_back(unicodeSpeechPacket(self.serial, self.body, uint8_t(packet[3] & 0x0F), be16At(packet, 4),
            be16At(packet, 6), self.name, text));
        ++m_counts.linesHeard;
        break;
    }
    case 0x06:
        if (packet.size() >= 5)
            use(be32At(packet, 1), out);
        break;
    case 0x07:
        if (packet.size() >= 7)
            lift(be32At(packet, 1), be16At(packet, 5), out);
        break;
    case 0x08:
        if (packet.size() >= 14)
            drop(be32At(packet, 1), be16At(packet, 5), be16At(packet, 7), int8_t(packet[9]), be32At(packet, 10), out);
        break;
    case 0x13:
        if (packet.size() >= 10)
            wear(be32At(packet, 1), packet[5], be32At(packet, 6), out);
        break;
    case 0x09:
        if (packet.size() >= 5) {
            // A figure is named by itself. Failing that, only a thing inside a container gets the
            // fixed contained-thing name, and ground or worn things get nothing.
            if (const Figure* one = figure(be32At(packet, 1)))
                out.push_back(asciiSpeechPacket(one->serial, one->body, kLabelSpeech, kNameHue, kNameFont, one->name,
                    one->name));
            // A thing in a container is named too, as a server names what
            // a player clicks in an open backpack.
            else if (const Thing* thing = find(be32At(packet, 1)); thing && thing->place == Place::Contained)
                out.push_back(asciiSpeechPacket(
                    thing->serial, thing->graphic, kLabelSpeech, kNameHue, kNameFont, "", kContainedThingName));
        }
        break;
    case 0x34:
        // Only the status-bar request kind is answered, and always with the same fixed numbers for
        // any figure.
        if (packet.size() >= 10 && packet[5] == kStatusBarRequest) {
            if (const Figure* one = figure(be32At(packet, 6)))
                out.push_back(statusPacket(one->serial, one->name, 50, 50, 60));
        }
        break;
    case 0x72:
        // War mode goes back as asked.
        if (packet.size() == 5)
            out.push_back(packet);
        break;
    case 0x98:
        if (packet.size() >= 7) {
            if (const Figure* one = figure(be32At(packet, 3)))
                out.push_back(mobileNamePacket(one->serial, one->name));
        }
        break;
    default:
        break;
    }
    return out;
}

std::vector<WirePacket> StageWorld::play(uint64_t nowMs)
{
    std::lock_guard<std::mutex> guard(m_lock);
    std::vector<WirePacket> out;
    // Nothing plays until a client has entered the world.
    if (!m_entered)
        return out;
    for (const std::unique_ptr<StagePart>& part : m_parts)
        part->play(*this, nowMs, out);
    return out;
}

void StageWorld::walk(const WirePacket& packet, std::vector<WirePacket>& out)
{
    Figure& self = m_figures.front();
    // The sequence byte is echoed in both the accept and the refusal, so the client can match the
    // reply to its request.
    const uint8_t direction = packet[1] & 7;
    const uint8_t sequence = packet[2];
    // A direction change is a turn and moves nothing. Only a second request in the facing
    // direction steps, so walking from a standstill after a turn takes two requests.
    if (direction != self.direction) {
        // A request in a new direction turns the player where he stands.
        self.direction = direction;
        ++m_counts.turns;
        out.push_back(walkAcceptedPacket(sequence, kInnocent));
        return;
    }
    int32_t x = self.x;
    int32_t y = self.y;
    stepFrom(direction, x, y);
    if (!onStage(x, y)) {
        ++m_counts.stepsRefused;
        // The refusal carries the player's unchanged cell and facing, so the client can snap back
        // to them.
        out.push_back(walkRefusedPacket(sequence, uint16_t(self.x), uint16_t(self.y), self.direction, 0));
        return;
    }
    self.x = x;
    self.y = y;
    ++m_counts.stepsTaken;
    out.push_back(walkAcceptedPacket(sequence, kInnocent));
}

void StageWorld::use(uint32_t serial, std::vector<WirePacket>& out)
{
    const Figure& self = m_figures.front();
    // The horse is found here but gets no paperdoll and no reply from this code.
    if (const Figure* one = figure(serial & ~kOwnPaperdollBit)) {
        if (one->body == fixture::kSampleHorseBody)
            return;
        const bool own = one == &self;
        // Only the player's own paperdoll gets the title added to the name and the 0x02 flag.
        out.push_back(openPaperdollPacket(one->serial, own ? one->name + ", the Wanderer" : one->name, own ? 0x02 : 0));
        ++m_counts.paperdollsOpened;
        return;
    }
    Thing* thing = find(serial);
    // Only things whose graphic marks them as containers open. Any other use gets no reply.
    if (!thing || !isContainer(*thing))
        return;
    out.push_back(openContainerPacket(thing->serial, fixture::kSceneContainerGump));
    std::vector<ContentEntry> contents;
    for (const Thing& inside : m_things) {
        if (inside.place == Place::Contained && inside.holder == thing->serial)
            contents.push_back({ inside.serial, inside.graphic, inside.amount, uint16_t(inside.x), uint16_t(inside.y) });
    }
    // An empty container opens with no contents packet.
    if (!contents.empty())
        out.push_back(containerContentsPacket(thing->serial, contents));
    ++m_counts.containersOpened;
}

void StageWorld::lift(uint32_t serial, uint16_t amount, std::vector<WirePacket>& out)
{
    Thing* thing = find(serial);
    const Figure& self = m_figures.front();
    // Only one thing can be held at a time, and a thing already held cannot be lifted again.
    bool liftable = thing && m_held == 0 && thing->place != Place::Held;
    if (liftable && thing->place == Place::Worn)
        liftable = thing->holder == self.serial && !isContainer(*thing);
    if (liftable && thing->place == Place::Ground)
        liftable = std::abs(thing->x - self.x) <= kHandReach && std::abs(thing->y - self.y) <= kHandReach;
    // An amount of 0, or one equal to or above the stack, lifts the whole stack. For example,
    // lifting 5 from a stack of 12 leaves a new stack of 7 behind and holds 5 under the old
    // serial.
    const bool part = liftable && amount > 0 && amount < thing->amount;
    // With every serial of its run given out, the stage splits no more stacks.
    if (part && m_nextSplit >= kFirstSplitSerial + kSplitSerials)
        liftable = false;
    if (!liftable) {
        ++m_counts.liftsRefused;
        out.push_back(pickUpRejectPacket(kCannotLift));
        return;
    }
    if (part) {
        // Part of a stack: the rest stays where it was under a serial of its own.
        Thing rest = *thing;
        rest.serial = m_nextSplit++;
        rest.amount = uint16_t(thing->amount - amount);
        thing->amount = amount;
        out.push_back(thingPacket(rest));
        m_things.push_back(rest);
        // push_back may have moved the vector's storage, so the old pointer is looked up again
        // before use.
        thing = find(serial);
    }
    // Saved after the split, so a refused drop restores the lifted amount and the place it came
    // from.
    m_liftedFrom = *thing;
    thing->place = Place::Held;
    m_held = serial;
    ++m_counts.itemsLifted;
}

void StageWorld::drop(uint32_t serial, int32_t x, int32_t y, int8_t z, uint32_t container, std::vector<WirePacket>& out)
{
    // On a wrong serial the client is told to clear its drag, and nothing changes.
    Thing* thing = takeHeld(serial, out);
    if (!thing)
        return;
    const Figure& self = m_figures.front();
    if (container == kGround) {
        // A ground drop farther than kHandReach from the player on either axis is refused, and the
        // thing goes back.
        if (std::abs(x - self.x) > kHandReach || std::abs(y - self.y) > kHandReach) {
            putBack(*thing, out);
            return;
        }
        thing->place = Place::Ground;
        thing->holder = kGround;
        thing->x = x;
        thing->y = y;
        thing->z = z;
        out.push_back(thingPacket(*thing));
        out.push_back(soundPacket(1, kSound, uint16_t(x), uint16_t(y), z));
    } else if (Thing* target = find(container); target && isContainer(*target) && target->serial != serial) {
        placeInContainer(*thing, target->serial, x, y, out);
    } else if (target && target->place == Place::Contained) {
        // Onto an item in a container: beside it in the same container.
        placeInContainer(*thing, target->holder, target->x, target->y, out);
    } else if (container == self.serial) {
        Thing* pack = find(fixture::kSceneBackpackSerial);
        if (!pack || pack->place != Place::Worn) {
            putBack(*thing, out);
            return;
        }
        placeInContainer(*thing, pack->serial, kPackDropX, kPackDropY, out);
    } else {
        putBack(*thing, out);
        return;
    }
    out.push_back(dropAcceptedPacket());
    ++m_counts.itemsDropped;
}

void StageWorld::wear(uint32_t serial, uint8_t layer, uint32_t wearer, std::vector<WirePacket>& out)
{
    Thing* thing = takeHeld(serial, out);
    if (!thing)
        return;
    const Figure& self = m_figures.front();
    bool taken = false;
    for (const Thing& worn : m_things)
        taken = taken || (worn.place == Place::Worn && worn.holder == wearer && worn.layer == layer);
    // Only the player can be dressed. Any other wearer, or a taken layer, puts the thing back
    // where it was lifted from.
    if (wearer != self.serial || taken) {
        putBack(*thing, out);
        return;
    }
    thing->place = Place::Worn;
    thing->holder = wearer;
    thing->layer = layer;
    out.push_back(thingPacket(*thing));
    out.push_back(dropAcceptedPacket());
    ++m_counts.itemsDropped;
}

StageWorld::Thing* StageWorld::takeHeld(uint32_t serial, std::vector<WirePacket>& out)
{
    Thing* thing = find(serial);
    if (!thing || m_held != serial) {
        out.push_back(dropRejectClearPacket());
        return nullptr;
    }
    // The hand is empty from here on, whether the caller then places the thing or puts it back.
    m_held = 0;
    return thing;
}

void StageWorld::putBack(Thing& thing, std::vector<WirePacket>& out)
{
    // Restores the whole record saved by lift, place and amount included. The client is shown it
    // there and told the drop failed.
    thing = m_liftedFrom;
    out.push_back(thingPacket(thing));
    out.push_back(dropRejectClearPacket());
}

void StageWorld::placeInContainer(Thing& thing, uint32_t container, int32_t x, int32_t y, std::vector<WirePacket>& out)
{
    thing.place = Place::Contained;
    thing.holder = container;
    thing.x = x;
    thing.y = y;
    thing.z = 0;
    out.push_back(thingPacket(thing));
}

WirePacket StageWorld::thingPacket(const Thing& thing) const
{
    switch (thing.place) {
    case Place::Ground:
        return worldItemPacket(thing.serial, thing.graphic, thing.amount, uint16_t(thing.x), uint16_t(thing.y),
            thing.z, 0, fixture::kSceneMovableFlag);
    case Place::Contained:
        return containerItemPacket(
            thing.holder, { thing.serial, thing.graphic, thing.amount, uint16_t(thing.x), uint16_t(thing.y) }, 0);
    case Place::Worn:
        return wornItemPacket(thing.serial, thing.graphic, thing.layer, thing.holder, 0);
    // A held thing has no place to show, so the client is told to delete it instead.
    case Place::Held:
        break;
    }
    return deleteObjectPacket(thing.serial);
}

WirePacket StageWorld::figurePacket(const Figure& one) const
{
    // Collects the figure's worn things so they come in the same packet as the figure.
    std::vector<WornEntry> worn;
    for (const Thing& thing : m_things) {
        if (thing.place == Place::Worn && thing.holder == one.serial)
            worn.push_back({ thing.serial, thing.graphic, thing.layer, 0 });
    }
    return mobileIncomingPacket(one.serial, one.body, uint16_t(one.x), uint16_t(one.y), 0, one.direction, kInnocent,
        worn);
}

void StageWorld::showThing(uint32_t serial, std::vector<WirePacket>& out) const
{
    for (const Thing& thing : m_things) {
        // A held thing is skipped. Any other thing with the serial is sent as it now lies.
        if (thing.serial == serial && thing.place != Place::Held)
            out.push_back(thingPacket(thing));
    }
}

void StageWorld::showFigure(uint32_t serial, std::vector<WirePacket>& out) const
{
    if (const Figure* one = figure(serial))
        out.push_back(figurePacket(*one));
}

void StageWorld::flagFigure(uint32_t serial, uint8_t flags, std::vector<WirePacket>& out) const
{
    const Figure* one = figure(serial);
    if (!one)
        return;
    // The player gets a player-update packet with the flags. Any other figure gets a moving
    // packet.
    if (one == &m_figures.front())
        out.push_back(
            playerUpdatePacket(one->serial, one->body, 0, flags, uint16_t(one->x), uint16_t(one->y), one->direction, 0));
    else
        out.push_back(mobileMovingPacket(
            one->serial, one->body, uint16_t(one->x), uint16_t(one->y), 0, one->direction, 0, flags, kInnocent));
}

// Linear search for the first match. The pointer it returns stays valid only until m_things next
// grows or shrinks.
StageWorld::Thing* StageWorld::find(uint32_t serial)
{
    for (Thing& thing : m_things) {
        if (thing.serial == serial)
            return &thing;
    }
    return nullptr;
}

const StageWorld::Figure* StageWorld::figure(uint32_t serial) const
{
    for (const Figure& one : m_figures) {
        if (one.serial == serial)
            return &one;
    }
    return nullptr;
}

// Decided by graphic alone, so any thing with one of the three graphics opens and takes drops.
bool StageWorld::isContainer(const Thing& thing) const
{
    return thing.graphic == fixture::kSampleBackpackGraphic || thing.graphic == fixture::kSamplePouchGraphic
        || thing.graphic == fixture::kSampleTradeBoxGraphic;
}

void StageWorld::moveContents(uint32_t from, uint32_t to, std::vector<WirePacket>& out)
{
    for (Thing& thing : m_things) {
        if (thing.place != Place::Contained || thing.holder != from)
            continue;
        // A nonzero target keeps each thing's spot in the new container. Zero deletes the contents
        // on the client.
        if (to != 0)
            placeInContainer(thing, to, thing.x, thing.y, out);
        else
            out.push_back(deleteObjectPacket(thing.serial));
    }
    if (to == 0)
        std::erase_if(m_things, [from](const Thing& thing) { return thing.place == Place::Contained && thing.holder == from; });
}

void StageWorld::removeThing(uint32_t serial)
{
    std::erase_if(m_things, [serial](const Thing& thing) { return thing.serial == serial; });
}

std::vector<StageSerials> StageWorld::serials() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    std::vector<StageSerials> out;
    // Each entry gives a first serial, a count and what uses them. The split run covers its whole
    // range at once, and parts append their own.
    out.push_back({ fixture::kScenePlayerSerial, 1, "the player" });
    for (const fixture::SceneEntry& entry : fixture::sampleSceneEntries())
        out.push_back({ entry.serial, 1, "a figure or thing of the sample scene" });
    out.push_back({ kFirstSplitSerial, kSplitSerials, "the stacks left behind when part of one is lifted" });
    for (const std::unique_ptr<StagePart>& part : m_parts)
        part->serials(out);
    return out;
}

StageCounts StageWorld::counts() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_counts;
}

StagePosition StageWorld::playerPosition() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    const Figure& self = m_figures.front();
    return { self.x, self.y, self.direction };
}

// Takes no lock. It is for callers already under it, such as removeFigure.
uint32_t StageWorld::playerSerial() const { return m_figures.front().serial; }

void StageWorld::placePlayer(int32_t x, int32_t y, std::vector<WirePacket>& out, int32_t z)
{
    Figure& self = m_figures.front();
    self.x = x;
    self.y = y;
    // The z is only sent to the client. A figure stores no height, so it is not kept.
    out.push_back(
        playerUpdatePacket(self.serial, self.body, 0, 0, uint16_t(x), uint16_t(y), self.direction, int8_t(z)));
}

const std::string& StageWorld::playerName() const { return m_figures.front().name; }

void StageWorld::addFigure(
    uint32_t serial, uint16_t body, int32_t dx, int32_t dy, uint8_t direction, const std::string& name)
{
    // dx and dy are offsets from the scene's centre, as for the scene's own entries.
    m_figures.push_back(
        { serial, body, fixture::kSampleCentreX + dx, fixture::kSampleCentreY + dy, direction, name });
}

void StageWorld::addGroundThing(uint32_t serial, uint16_t graphic, uint16_t amount, int32_t dx, int32_t dy)
{
    m_things.push_back({ serial, graphic, amount, Place::Ground, kGround, fixture::kSampleCentreX + dx,
        fixture::kSampleCentreY + dy, 0, 0 });
}

void StageWorld::addContainedThing(
    uint32_t serial, uint16_t graphic, uint16_t amount, uint32_t container, int32_t x, int32_t y)
{
    // Unlike addGroundThing, x and y here are positions inside the container.
    m_things.push_back({ serial, graphic, amount, Place::Contained, container, x, y, 0, 0 });
}

void StageWorld::addWornThing(uint32_t serial, uint16_t graphic, uint8_t layer, uint32_t wearer)
{
    // A worn thing is always a single item.
    m_things.push_back({ serial, graphic, 1, Place::Worn, wearer, 0, 0, 0, layer });
}

void StageWorld::moveFigure(uint32_t serial, int32_t x, int32_t y, uint8_t direction)
{
    for (Figure& one : m_figures) {
        if (one.serial == serial) {
            one.x = x;
            one.y = y;
            // Each figure with the serial moves, and an unknown serial changes nothing.
            one.direction = direction;
        }
    }
}

void StageWorld::removeFigure(uint32_t serial)
{
    // The player stays: the stage always has him first.
    if (serial == playerSerial())
        return;
    std::erase_if(m_figures, [serial](const Figure& one) { return one.serial == serial; });
    // The figure's worn things go with it. Things inside those worn things are not touched.
    std::erase_if(m_things, [serial](const Thing& thing) { return thing.place == Place::Worn && thing.holder == serial; });
}

bool StageWorld::cellOf(uint32_t serial, int32_t& x, int32_t& y) const
{
    // A figure's cell comes first. A thing counts only while it lies on the ground, so a held,
    // worn or contained thing gives false and leaves x and y untouched.
    if (const Figure* one = figure(serial)) {
        x = one->x;
        y = one->y;
        return true;
    }
    return thingOnGround(serial, x, y);
}

bool StageWorld::groundCell(uint32_t serial, int32_t& x, int32_t& y) const
{
    // Locks, so it must not be called from inside enter, answer or play, which already hold the
    // non-recursive mutex. There, thingOnGround is used instead.
    std::lock_guard<std::mutex> guard(m_lock);
    return thingOnGround(serial, x, y);
}

bool StageWorld::thingOnGround(uint32_t serial, int32_t& x, int32_t& y) const
{
    for (const Thing& thing : m_things) {
        if (thing.serial == serial && thing.place == Place::Ground) {
            x = thing.x;
            y = thing.y;
            return true;
        }
    }
    return false;
}

} // namespace test
