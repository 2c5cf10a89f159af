/*
 * Builds and queues the requests the game windows send. Each send function hands a builder to
 * buildAndSend, which gives it a zeroed 1040-byte stack buffer and passes the packet to
 * sendWindowPacket (the world's packet sink) only when the build succeeded. Most builders come
 * from net; the 0xB1, 0xB8 update and 0xBF packets are written field by field here. The
 * context-menu request shares three file-level variables with the accessors at the end:
 * requestContextMenu fills them, and forgetContextMenuRequest zeroes them.
 */
#include "windows/window_packets.h"

#include "data/server_features.h"
#include "gump/gump_services.h"
#include "net/buffered_connection.h"
#include "net/client_packets.h"
#include "text/localization.h"
#include "windows/context_menu.h"
#include "windows/macro_runner.h"
#include "world/world_services.h"

#include <algorithm>
#include <array>

namespace {

// Bit numbers passed to characterListFlag for the two session tests below.
constexpr int32_t kContextMenuFlagBit = 3;
constexpr int32_t kPropertyListFlagBit = 5;
constexpr uint32_t kVirtueGumpId = 461;
constexpr uint32_t kVirtueButton = 1;
constexpr uint16_t kStatLockCommand = 0x1A;
constexpr uint8_t kUseSkillCommand = 0x24;
constexpr uint16_t kRaceChangeCommand = 0x2A;
// sendProfileUpdate cuts the profile text to this many UTF-16 units, so the largest 0xB8 still
// fits Storage.
constexpr size_t kProfileLimit = 511;

// Room for the largest request (0xB8 with a whole profile, 1032 bytes).
using Storage = std::array<uint8_t, 1040>;

// Written by requestContextMenu, read by contextMenuPressPoint and contextMenuRequestedSerial, and
// set back to zero by forgetContextMenuRequest.
int32_t g_contextPressX = 0;
int32_t g_contextPressY = 0;
uint32_t g_contextSerial = 0;

template <typename Build>
bool buildAndSend(Build build)
{
    // A new zeroed buffer on each call, so no bytes from an earlier request carry over.
    Storage storage {};
    PacketBuffer packet(storage.data(), storage.size());
    // The && skips sending a packet whose build failed; either failure gives false.
    return build(packet) && sendWindowPacket(packet);
}

} // namespace

bool sendWindowPacket(const PacketBuffer& packet) { return sendWorldPacket(packet); }

bool sendAttackRequest(uint32_t serial)
{
    return buildAndSend([serial](PacketBuffer& p) { return buildAttackRequestPacket(p, serial); });
}

bool sendUseRequest(uint32_t serial)
{
    return buildAndSend([serial](PacketBuffer& p) { return buildUseObjectPacket(p, serial); });
}

bool sendDropRequest(uint32_t item, uint16_t x, uint16_t y, uint8_t z, uint32_t container)
{
    return buildAndSend([&](PacketBuffer& p) { return buildDropItemPacket(p, item, x, y, z, container); });
}

bool sendWearRequest(uint32_t item, uint8_t layer, uint32_t mobile)
{
    return buildAndSend([&](PacketBuffer& p) { return buildEquipItemPacket(p, item, layer, mobile); });
}

bool sendStatusRequest(uint8_t type, uint32_t serial)
{
    return buildAndSend([&](PacketBuffer& p) { return buildStatusRequestPacket(p, type, serial); });
}

bool sendSkillLock(uint16_t skill, uint8_t state)
{
    return buildAndSend([&](PacketBuffer& p) { return buildSkillLockPacket(p, skill, state); });
}

bool sendSkillUse(int32_t skill)
{
    // Remembered for the LastSkill macro.
    macro::lastSkillUsed() = skill;
    // For skill 12 the command text is "12 0". The skill is recorded for the macro before this,
    // even if the send later fails.
    const std::string text = std::to_string(skill) + " 0";
    return buildAndSend([&](PacketBuffer& p) { return buildTextCommandPacket(p, kUseSkillCommand, text); });
}

bool sendNameRequest(uint32_t serial)
{
    return buildAndSend([serial](PacketBuffer& p) { return buildNameRequestPacket(p, serial); });
}

bool sendHelpRequest()
{
    return buildAndSend([](PacketBuffer& p) { return buildHelpRequestPacket(p, 0, ""); });
}

bool sendVirtueRequest(uint32_t playerSerial, uint32_t mobileSerial)
{
    // The reply of a server-described window whose only switch names the
    // mobile; no text entries follow.
    return buildAndSend([&](PacketBuffer& p) {
        packetBegin(p, 0xB1);
        packetPutLong(p, playerSerial);
        packetPutLong(p, kVirtueGumpId);
        packetPutLong(p, kVirtueButton);
        // The switch count (one), followed by the single switch value: the mobile's serial.
        packetPutLong(p, 1);
        packetPutLong(p, mobileSerial);
        return !p.failed();
    });
}

bool sendObjectHelpRequest(uint32_t serial)
{
    const std::string language = getLanguageCode();
    return buildAndSend([&](PacketBuffer& p) { return buildObjectHelpRequestPacket(p, serial, 0, language.c_str()); });
}

bool sendProfileRequest(uint32_t serial)
{
    return buildAndSend([serial](PacketBuffer& p) { return buildProfileRequestPacket(p, serial); });
}

bool sendRenameRequest(uint32_t serial, const std::string& name)
{
    return buildAndSend([&](PacketBuffer& p) { return buildRenamePacket(p, serial, name.c_str()); });
}

bool sendTipRequest(uint16_t tipNumber, uint8_t direction)
{
    return buildAndSend([&](PacketBuffer& p) { return buildTipRequestPacket(p, tipNumber, direction); });
}

bool sendDyeResponse(uint32_t serial, uint16_t value, uint16_t hue)
{
    return buildAndSend([&](PacketBuffer& p) { return buildDyeResponsePacket(p, serial, value, hue); });
}

bool sendProfileUpdate(uint32_t serial, std::u16string_view text)
{
    // Longer text is cut, not refused: a 600-unit profile sends its first 511 units.
    text = text.substr(0, std::min(text.size(), kProfileLimit));
    return buildAndSend([&](PacketBuffer& p) {
        packetBegin(p, 0xB8);
        packetPutByte(p, 1);
        packetPutLong(p, serial);
        packetPutShort(p, 1);
        // The unit count fits 16 bits because the text was cut to at most 511 units.
        packetPutShort(p, uint16_t(text.size()));
        // Each UTF-16 unit is written as one short, with no terminator after the last.
        for (char16_t unit : text)
            packetPutShort(p, uint16_t(unit));
        return !p.failed();
    });
}

bool sendStatLock(uint8_t stat, uint8_t state)
{
    return buildAndSend([&](PacketBuffer& p) {
        packetBegin(p, 0xBF);
        packetPutShort(p, kStatLockCommand);
        packetPutByte(p, stat);
        packetPutByte(p, state);
        return !p.failed();
    });
}

bool sendRaceChangeReply(uint16_t skinHue, uint16_t hair, uint16_t hairHue, uint16_t facialHair, uint16_t facialHairHue)
{
    return buildAndSend([&](PacketBuffer& p) {
        return buildRaceChangeReplyPacket(p, skinHue, hair, hairHue, facialHair, facialHairHue);
    });
}

bool sendRaceChangeRefusal()
{
    return buildAndSend([](PacketBuffer& p) {
        // A refusal is the sub-command alone, with none of the five values.
        packetBegin(p, 0xBF);
        packetPutShort(p, kRaceChangeCommand);
        return !p.failed();
    });
}

bool sendEncodedCommand(uint32_t serial, uint16_t command)
{
    // Sent with an empty argument list.
    return buildAndSend([&](PacketBuffer& p) { return buildEncodedCommandPacket(p, serial, command, {}); });
}

// Edit-server mode offers menus even when the character list's flag is clear.
bool areContextMenusAvailable() { return characterListFlag(kContextMenuFlagBit) || editServerMode(); }

bool areObjectPropertyListsOn() { return characterListFlag(kPropertyListFlagBit) || editServerMode(); }

void requestContextMenu(uint32_t serial)
{
    if (!areContextMenusAvailable())
        return;
    // An open menu is closed before the new request is sent, so the server's answer has no older
    // menu beside it.
    closeContextMenu();
    // The press point is taken from the pointer service now, so it is the press that led to this
    // request.
    service<GumpPointer>().pressPosition(g_contextPressX, g_contextPressY);
    g_contextSerial = serial;
    // The send's result is ignored: the serial and press point stay remembered even when nothing
    // was queued.
    buildAndSend([serial](PacketBuffer& p) { return buildContextMenuRequestPacket(p, serial); });
}

uint32_t contextMenuRequestedSerial() { return g_contextSerial; }

void forgetContextMenuRequest()
{
    g_contextSerial = 0;
    g_contextPressX = 0;
    g_contextPressY = 0;
}

void contextMenuPressPoint(int32_t& x, int32_t& y)
{
    x = g_contextPressX;
    y = g_contextPressY;
}
