/*
 * Builds and runs the secure trade window from the server's trade packet. handleSecureTrade reads
 * the action, three serials and an optional partner name, then opens a TradeGump, closes the one
 * showing a given container, or pushes accept states into it. Each TradeGump links two
 * ContainerGump offers, one per trade container, and two accept toggles as its children. It keeps
 * handles to the offers so it can look them up again later. The player's own actions go back to
 * the server through sendTradePacket with the same action codes, and the boxes change only when
 * the server answers.
 */
#include "windows/trade_gump.h"

#include "data/config_file.h"
#include "data/player_lists.h"
#include "gfx/gump_art.h"
#include "gump/gump_manager.h"
#include "gump/toggle_control.h"
#include "net/client_packets.h"
#include "net/game_connection.h"
#include "protocol/packet_reader.h"
#include "windows/container_gump.h"
#include "world/container_item.h"
#include "world/mobile.h"
#include "world/object_manager.h"

namespace {

// Action codes of the trade packet, used both for what handleSecureTrade reads and for what
// sendTradePacket sends.
constexpr uint8_t kOpen = 0;
constexpr uint8_t kClose = 1;
constexpr uint8_t kAcceptStates = 2;
// Positions inside the window of the two offers, the two accept boxes and the two names; the
// partner's name is right-aligned to kPartnerNameEnd.
constexpr int32_t kMyOfferX = 46;
constexpr int32_t kMyOfferY = 88;
constexpr int32_t kPartnerOfferX = 192;
constexpr int32_t kPartnerOfferY = 71;
constexpr int32_t kMyBoxX = 52;
constexpr int32_t kMyBoxY = 29;
constexpr int32_t kPartnersBoxX = 266;
constexpr int32_t kPartnersBoxY = 160;
constexpr int32_t kNameFont = 1;
constexpr int32_t kTradeNameHue = 902;
constexpr int32_t kMyNameX = 84;
constexpr int32_t kMyNameTop = 40;
constexpr int32_t kPartnerNameEnd = 260;
constexpr int32_t kPartnerNameTop = 170;

// Builds the 17-byte trade packet with a zero last field and sends it; false when building or
// sending fails, which the callers here ignore.
bool sendTradePacket(uint8_t action, uint32_t first, uint32_t second)
{
    PacketStorage<17> packet;
    return buildSecureTradePacket(packet, action, first, second, 0) && sendPacket(packet);
}

} // namespace

// The serials name the two trade containers, and the partner's name is cut to kNameLength
// characters. The partner becomes the owner, which is how tradeGumpWith later finds this window by
// the partner's serial.
TradeGump::TradeGump(Mobile& partner, uint32_t myContainer, uint32_t partnerContainer, std::string_view partnerName)
    : DialogWindow(0, 0, &partner)
    , m_myContainer(myContainer)
    , m_partnerContainer(partnerContainer)
    , m_partnerName(partnerName.substr(0, kNameLength))
{
    setTypeName("trade gump");
    addKind(GumpKind::Trade);
    setOwnerSerial(partner.serial);
    makePageFromArt(kFaceArt);
    // An offer is null when its container is not yet a known container item; myOffer then returns
    // null, and sendCancel and the accept click do nothing.
    m_myOffer = GumpHandle(makeOffer(myContainer, kMyOfferX, kMyOfferY, false));
    m_partnerOffer = GumpHandle(makeOffer(partnerContainer, kPartnerOfferX, kPartnerOfferY, true));
    m_myBox = new ToggleControl(kMyBoxX, kMyBoxY, kBoxArt, kBoxCheckedArt, kNameFont, kTradeNameHue, "", false, kBoxArt,
        kBoxCheckedArt);
    m_myBox->setHoverArts(kBoxHoverArt, kBoxCheckedHoverArt);
    gumpLink(m_myBox, this);
    // The partner's box shows the server's word only: clicks flip nothing.
    m_partnersBox = new ToggleControl(kPartnersBoxX, kPartnersBoxY, kBoxArt, kBoxCheckedArt, kNameFont, kTradeNameHue, "",
        false, kBoxArt, kBoxCheckedArt);
    // Disabled so the player cannot toggle it; only setAcceptStates changes it.
    m_partnersBox->setDisabled(true);
    gumpLink(m_partnersBox, this);
    // Names are drawn only into an allocated face page. The partner's name ends at
    // kPartnerNameEnd: a name 60 pixels wide starts at x 200.
    if (GumpPage* face = page(0); face && face->isAllocated()) {
        drawAsciiLine(*face, kNameFont, kTradeNameHue, kMyNameX, kMyNameTop, configFiles().characterName());
        drawAsciiLine(*face, kNameFont, kTradeNameHue, kPartnerNameEnd - asciiLineWidth(kNameFont, m_partnerName),
            kPartnerNameTop, m_partnerName);
    }
}

// Returns a window on the item with this serial, sized to the offer art and marked as this trade's
// own or partner side. Returns null when the item is missing or is not a container.
ContainerGump* TradeGump::makeOffer(uint32_t serial, int32_t x, int32_t y, bool partnerSide)
{
    Item* found = findItemBySerial(serial);
    if (!found || !found->isContainer())
        return nullptr;
    int32_t width = 0;
    int32_t height = 0;
    getGumpArtSize(kOfferArt, width, height);
    auto* offer = new ContainerGump(x, y, *static_cast<ContainerItem*>(found), 1, width, height, kOfferArt, false);
    offer->setTradeWindow(this, partnerSide);
    gumpLink(offer, this);
    return offer;
}

TradeGump::~TradeGump()
{
    // Both offers go with their trade containers.
    for (GumpHandle* offer : { &m_myOffer, &m_partnerOffer }) {
        auto* view = static_cast<ContainerGump*>(offer->get());
        if (!view)
            continue;
        // The container is taken before the view is told it goes and is closed. It is destroyed
        // only if it is still a valid world object, so one already gone is not destroyed again.
        ContainerItem* container = view->container();
        view->containerGoing();
        closeGump(view);
        if (container && isValidWorldObject(container))
            container->destroy();
    }
}

ContainerGump* TradeGump::myOffer() const { return static_cast<ContainerGump*>(m_myOffer.get()); }

ContainerGump* TradeGump::partnerOffer() const { return static_cast<ContainerGump*>(m_partnerOffer.get()); }

bool TradeGump::sendCancel()
{
    // The cancel carries the player's container serial; the window itself is not closed here.
    const ContainerGump* offer = myOffer();
    if (!offer || !offer->container())
        return false;
    sendTradePacket(kClose, m_myContainer, 0);
    return true;
}

void TradeGump::onRightUp(int32_t x, int32_t y)
{
    // Capture is released on both paths, whether or not a cancel goes out.
    releaseCapture();
    // The server closes the trade when it takes the cancel.
    if (!sendCancel())
        DialogWindow::onRightUp(x, y);
}

void TradeGump::onControlChanged(CGump* control)
{
    // Only the player's own box reacts, and only while connected with an offer whose container
    // exists.
    if (control != m_myBox)
        return;
    const ContainerGump* offer = myOffer();
    if (!currentGameConnection() || !offer || !offer->container())
        return;
    // Checking an unchecked box sends 1, then puts the box back to unchecked until the server's
    // action 2 sets it.
    const bool wanted = m_myBox->isChecked();
    sendTradePacket(kAcceptStates, m_myContainer, wanted ? 1 : 0);
    // The box shows what the server says, which comes with action 2.
    m_myBox->setChecked(!wanted);
    m_myBox->redraw();
}

void TradeGump::setAcceptStates(bool mine, bool partners)
{
    m_myBox->setChecked(mine);
    m_myBox->redraw();
    m_partnersBox->setChecked(partners);
    m_partnersBox->redraw();
}

TradeGump* tradeGumpOfContainer(uint32_t containerSerial)
{
    // Walks the gump list until its end or an invalid gump. A side counts only while its offer
    // window exists, so a trade whose offer failed to open is not found by that container.
    for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next()) {
        if (!gump->is(GumpKind::Trade))
            continue;
        auto* trade = static_cast<TradeGump*>(gump);
        const bool mine = trade->myOffer() && trade->myContainerSerial() == containerSerial;
        const bool partners = trade->partnerOffer() && trade->partnerContainerSerial() == containerSerial;
        if (mine || partners)
            return trade;
    }
    return nullptr;
}

TradeGump* tradeGumpWith(uint32_t partnerSerial)
{
    for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next()) {
        // Matches the owner serial, which the constructor sets to the partner's; the first match
        // wins.
        if (gump->is(GumpKind::Trade) && gump->ownerSerial() == partnerSerial)
            return static_cast<TradeGump*>(gump);
    }
    return nullptr;
}

void cancelTradeWith(uint32_t partnerSerial)
{
    TradeGump* trade = tradeGumpWith(partnerSerial);
    if (!trade)
        return;
    // The cancel goes out here, then the owner is cleared and the window closes without waiting
    // for the server.
    sendTradePacket(kClose, trade->myContainerSerial(), 0);
    trade->setOwner(nullptr);
    closeGump(trade);
}

void handleSecureTrade(const uint8_t* packet)
{
    // Reads the action, three serials and an optional name. A packet the reader could not read
    // whole is dropped before any action.
    PacketReader reader(packet);
    const uint8_t action = reader.u8();
    const uint32_t first = reader.u32();
    const uint32_t second = reader.u32();
    const uint32_t third = reader.u32();
    const uint8_t hasName = reader.u8();
    // The name is read only when the flag byte is nonzero, and holds at most kNameLength
    // characters.
    const std::string name = hasName ? reader.fixedText(int32_t(TradeGump::kNameLength), TradeGump::kNameLength) : "";
    if (!reader.ok())
        return;
    switch (action) {
    case kOpen: {
        // For an open, first is the partner, while second and third are the player's and the
        // partner's containers.
        Item* partner = findItemBySerial(first);
        if (!partner || !partner->isMobile())
            return;
        if (isIgnored(first)) {
            // The refusal names the player's container, which is the second serial.
            sendTradePacket(kClose, second, 0);
            return;
        }
        // One trade window per partner: another offer raises the open one.
        if (TradeGump* open = tradeGumpWith(first)) {
            open->raiseReopened(false);
            open->clampToScreen();
            return;
        }
        // Past the bound the lowest trade is cancelled as the player's
        // right click cancels it, and closes at once.
        gumpMakeRoomFor(WindowFamily::Trades);
        // Linked with no parent, as a top-level window.
        gumpLink(new TradeGump(*static_cast<Mobile*>(partner), second, third, name), nullptr);
        return;
    }
    case kClose:
        // Takes whatever tradeGumpOfContainer finds, including null when no trade shows the
        // container.
        closeGump(tradeGumpOfContainer(first));
        return;
    case kAcceptStates:
        // The first serial may name either side's container; second and third are the player's and
        // the partner's accept flags.
        if (TradeGump* trade = tradeGumpOfContainer(first))
            trade->setAcceptStates(second != 0, third != 0);
        return;
    default:
        return;
    }
}
