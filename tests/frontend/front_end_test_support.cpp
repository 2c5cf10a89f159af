/*
 * Sets up and tears down the shared fixture for the front-end tests, and looks up gumps in the
 * top-level list. The Screens constructor installs the sample art and fonts, clears the login
 * road's records, then installs the front end. The destructor undoes this and clears the records
 * again, so each test starts and ends from the same state.
 */
#include "front_end_test_support.h"

#include "data/config_file.h"
#include "data/config_key_rules.h"
#include "data/server_config_store.h"
#include "data/server_features.h"
#include "fixtures/sample_front_end.h"
#include "fixtures/server_packet.h"
#include "frontend/front_end_state.h"
#include "frontend/front_end_wiring.h"
#include "gump/gump_manager.h"
#include "gump/waiting_gump.h"
#include "net/game_connection.h"
#include "net/ping_monitor.h"
#include "net/shard_sessions.h"
#include "protocol/login_state.h"
#include "text/ascii_font.h"
#include "text/unicode_font.h"

namespace front_end_test {

void resetLoginRoad()
{
    resetFrontEnd();
    loginSession() = LoginSession {};
    shardList() = ShardList {};
    characterSlots().clear();
    resetConfigValues();
    // A login window without a remembered password sets it for the run.
    configFiles().setForgetAccountPassword(false);
    setServerFeatures(0);
    storeCharacterListFlags(0);
    // Ends any wait for the server's logout confirmation, so a test never inherits one left by the
    // test before it.
    serverConfigStore().onLogoutConfirmed();
    destroyPingMonitor();
    destroyAllSessions();
    closeGameConnection();
    destroyAllConnections();
}

Screens::Screens()
{
    for (const auto& [id, picture] : fixture::frontEndArt())
        art.add(id, picture);
    art.install();
    fixture::AsciiFontFileWriter fonts;
    fixture::addDotFaceFonts(fonts);
    const std::string ascii = fonts.bytes();
    parseAsciiFontFile(reinterpret_cast<const uint8_t*>(ascii.data()), ascii.size());
    unicodeFont = fixture::dotFaceUnicodeFont();
    // The same dot-face Unicode font goes into slots 0, 1 and 2.
    for (int32_t font = 0; font < 3; ++font)
        installUnicodeFont(font, reinterpret_cast<const uint8_t*>(unicodeFont.data()), unicodeFont.size());
    // The records are cleared before the front end is installed, so installing meets no session or
    // connection from an earlier test.
    resetLoginRoad();
    installFrontEnd();
}

Screens::~Screens()
{
    gumpSystemShutdown();
    uninstallFrontEnd();
    resetLoginRoad();
}

CGump* Screens::findGump(std::string_view typeName)
{
    for (CGump* gump = gumpListHead(); gump; gump = gump->next()) {
        // A gump counts only if it passes isValidGump and is visible. A hidden gump of the type is
        // passed over for a later visible one.
        if (isValidGump(gump) && typeName == gump->typeName() && gump->isVisible())
            return gump;
    }
    return nullptr;
}

WaitingGump* Screens::findMessage()
{
    for (CGump* gump = gumpListHead(); gump; gump = gump->next()) {
        if (isValidGump(gump) && gump->is(GumpKind::WaitingGump) && gump->isVisible())
            return static_cast<WaitingGump*>(gump);
    }
    return nullptr;
}

std::string Screens::messageText()
{
    WaitingGump* box = findMessage();
    if (!box)
        return {};
    if (!box->isUnicode())
        return box->narrowText();
    std::string text;
    for (char16_t unit : box->wideText())
        text.push_back(char(unit & 0x7F));
    return text;
}

std::vector<uint8_t> shardListPacket(const std::string& first, const std::string& second)
{
    // Builds the body as a leading 0 and a count of 2, then for each shard its id (3, then 7), a
    // 32-byte name, two zero bytes and a 32-bit address.
    return fixture::ServerPacket(0xA8)
        .u8(0)
        .u16(2)
        .u16(3)
        .text(first, 32)
        .u8(0)
        .u8(0)
        .u32(0x7F000001)
        .u16(7)
        .text(second, 32)
        .u8(0)
        .u8(0)
        .u32(0x7F000002)
        .bytes();
}

} // namespace front_end_test
