// The trade windows' share of the stage: a vendor beside the player who
// sells three goods (double-click him, or "Buy" in his context menu) and
// buys the boards ("Sell"), and hands over what was bought; the woman, who
// opens a trade when something is dropped on her, offers a gift, accepts as
// soon as the player does and swaps the offers; the boards, whose use asks
// for a target; the horse's context menu with a saddle menu, a name query
// (asked again, without a way to cancel, when the answer is empty) and
// (among its further entries) a brush; a house deed in the backpack
// whose use starts a house placement; and a dye tub whose use asks for a
// hue. Each answer the player gives is said back as a system line.
#include "support/stage_trade.h"

#include "fixtures/sample_figures.h"
#include "fixtures/sample_scene.h"
#include "fixtures/sample_trade_art.h"
#include "fixtures/sample_window_art.h"
#include "fixtures/server_packet.h"
#include "support/stage_world.h"

#include <array>
#include <cstdio>
#include <string>

namespace test {

namespace {

using fixture::ServerPacket;

// Layers on which the boxes are worn. Both trade boxes use layer 28, each on its own wearer.
constexpr uint8_t kStockLayer = 26;
constexpr uint8_t kSingleLayer = 27;
constexpr uint8_t kTradeBoxLayer = 28;
// The gump id sent with the vendor's serial in the 0x24 packet that opens the buy window.
constexpr uint16_t kVendorGump = 0x30;
// The 0xBF sub-commands: the client asks for a menu, the part sends one, and the client reports
// the entry chosen.
constexpr uint16_t kContextRequest = 0x13;
constexpr uint16_t kContextMenu = 0x14;
constexpr uint16_t kContextChoice = 0x15;
// The tags are unique only within one menu. The vendor's and the horse's tags share values, and
// contextMenu tells them apart by the serial.
constexpr uint16_t kBuyTag = 1;
constexpr uint16_t kSellTag = 2;
constexpr uint16_t kSaddleTag = 1;
constexpr uint16_t kNameTag = 2;
constexpr uint16_t kBrushTag = 3;
constexpr uint16_t kSecondaryEntry = 0x02;
constexpr uint8_t kTradeOpen = 0;
constexpr uint8_t kTradeClose = 1;
constexpr uint8_t kTradeAccept = 2;
// Price per board and the number offered. Selling 5 boards yields 5 * 3 = 15 gold.
constexpr uint16_t kBoardsPrice = 3;
constexpr uint16_t kBoardsAmount = 5;

struct StageGood {
    uint16_t amount;
    uint32_t price;
    const char* name;
};
// Good i has serial kStageFirstGoodSerial + i and the art fixture::kSampleGoodsGraphics[i]; buy
// and offerGoods index both tables by the same i.
constexpr std::array<StageGood, 3> kGoods { { { 20, 5, "fish steak" }, { 3, 12, "bottle" }, { 1, 100, "staff" } } };
// The serials of what the player buys, a run of their own.
constexpr uint32_t kFirstBoughtSerial = 0x40011000;
// The size of the bought run. Once m_nextBought reaches kFirstBoughtSerial + 0x1000, buy skips
// every further entry.
constexpr uint32_t kBoughtSerials = 0x1000;

class StageTrade final : public StagePart {
public:
    // Adds the vendor, his two boxes, the deed and the dye tub, and resets the trade flag and the
    // bought counter, so a new run reuses the same serials.
    void populate(StageWorld& stage) override
    {
        stage.addFigure(kStageVendorSerial, uint16_t(fixture::kSampleManBody), 3, -1, 4, "Tomas the vendor");
        stage.addWornThing(kStageStockBoxSerial, fixture::kSampleTradeBoxGraphic, kStockLayer, kStageVendorSerial);
        stage.addWornThing(kStageSingleBoxSerial, fixture::kSampleTradeBoxGraphic, kSingleLayer, kStageVendorSerial);
        stage.addContainedThing(kStageDeedSerial, fixture::kSampleDeedGraphic, 1, fixture::kSceneBackpackSerial, 30, 130);
        stage.addContainedThing(
            kStageDyeTubSerial, fixture::kSampleDyeTubGraphic, 1, fixture::kSceneBackpackSerial, 160, 80);
        m_trading = false;
        m_nextBought = kFirstBoughtSerial;
    }

    void serials(std::vector<StageSerials>& out) const override
    {
        out.push_back({ kStageVendorSerial, 1, "the vendor" });
        out.push_back({ kStageStockBoxSerial, 1, "the vendor's stock box" });
        out.push_back({ kStageSingleBoxSerial, 1, "the vendor's box of single goods" });
        out.push_back({ kStageFirstGoodSerial, uint32_t(kGoods.size()), "the vendor's goods" });
        out.push_back({ kStageDeedSerial, 1, "the house deed" });
        out.push_back({ kStageDyeTubSerial, 1, "the dye tub" });
        out.push_back({ kStageMyTradeBoxSerial, 1, "the player's trade box" });
        out.push_back({ kStageHerTradeBoxSerial, 1, "the woman's trade box" });
        out.push_back({ kStageHerGiftSerial, 1, "the woman's offer" });
        // The whole run of bought serials is claimed up front, whether or not any is ever given
        // out.
        out.push_back({ kFirstBoughtSerial, kBoughtSerials, "the goods the player buys" });
    }

    bool answer(StageWorld& stage, const WirePacket& packet, std::vector<WirePacket>& out) override
    {
        switch (packet[0]) {
        // Saying the offers word fires three answers at once: the vendor's list of what he buys,
        // the dye tub's hue picker and the deed's placement cursor.
        case 0x03:
        case 0xAD:
            // The speech itself is the stage's to say back.
            if (saysWord(packet, kStageOffersWord)) {
                offerToBuy(out);
                use(kStageDyeTubSerial, out);
                use(kStageDeedSerial, out);
            }
            return false;
        case 0x06:
            // The top bit is masked off, so a double-click whose serial carries that bit still
            // matches the things below.
            return packet.size() >= 5 && use(be32At(packet, 1) & 0x7FFFFFFF, out);
        case 0x08:
            // Something dropped on the woman opens a trade; the stage itself
            // puts the thing back.
            if (packet.size() >= 14 && be32At(packet, 10) == fixture::kSceneWomanSerial && !m_trading)
                openTrade(stage, out);
            return false;
        case 0x6F:
            // Byte 3 is the action, and a nonzero word at offset 8 means the player's own box is
            // checked.
            return packet.size() >= 12 && trade(stage, packet[3], be32At(packet, 8) != 0, out);
        case 0x6C:
            return packet.size() >= 19 && target(packet, out);
        case 0x3B:
            return packet.size() >= 8 && be32At(packet, 3) == kStageVendorSerial && buy(stage, packet, out);
        case 0x9F:
            return packet.size() >= 9 && be32At(packet, 3) == kStageVendorSerial && sell(packet, out);
        case 0x7D:
            // Byte 5 holds the menu id and offset 7 the chosen index; an index of 0 is taken as no
            // choice.
            if (packet.size() < 13 || be16At(packet, 5) != kStageSaddleMenu)
                return false;
            out.push_back(systemLinePacket(be16At(packet, 7) == 0 ? "No saddle then."
                                                               : "Saddle " + std::to_string(be16At(packet, 7))
                        + " chosen."));
            return true;
        case 0xAC:
            // Offset 7 must carry kStageNameQuery for the reply to be read as the horse's name.
            return packet.size() >= 12 && nameQuery(packet, out);
        case 0x95:
            // The hue the player chose sits at offset 7.
            if (packet.size() < 9 || be32At(packet, 1) != kStageDyeTubSerial)
                return false;
            out.push_back(systemLinePacket("Dyed with hue " + std::to_string(be16At(packet, 7)) + "."));
            return true;
        case 0xBF:
            return packet.size() >= 9 && contextMenu(packet, out);
        default:
            return false;
        }
    }

private:
    // Serials this part does not own return false, so other parts may still answer the use.
    bool use(uint32_t serial, std::vector<WirePacket>& out)
    {
        if (serial == kStageVendorSerial) {
            offerGoods(out);
            return true;
        }
        if (serial == kStageBoardsSerial) {
            // The cursor carries kStageBoardsCursor, so target can tell the boards' reply from the
            // deed's.
            out.push_back(
                ServerPacket(0x6C, ServerPacket::Length::Fixed).u8(0).u32(kStageBoardsCursor).u8(0).fill(12, 0).bytes());
            return true;
        }
        if (serial == kStageDeedSerial) {
            // The placement carries the deed's cursor and the house's multi, with zero offsets.
            out.push_back(ServerPacket(0x99, ServerPacket::Length::Fixed)
                              .u8(1)
                              .u32(kStageDeedCursor)
                              .fill(12, 0)
                              .u16(uint16_t(fixture::kSampleDeedMulti))
                              .u16(0)
                              .u16(0)
                              .u16(0)
                              .bytes());
            return true;
        }
        if (serial == kStageDyeTubSerial) {
            // Opens the hue picker for the tub, showing the tub's own graphic.
            out.push_back(ServerPacket(0x95, ServerPacket::Length::Fixed)
                              .u32(kStageDyeTubSerial)
                              .u16(0)
                              .u16(fixture::kSampleDyeTubGraphic)
                              .bytes());
            return true;
        }
        return false;
    }

    // The goods in the stock box with their prices and names, then the
    // window. The client keeps the newest item first, so the list names them
    // from the last sent.
    void offerGoods(std::vector<WirePacket>& out) const
    {
        std::vector<ContentEntry> contents;
        // The goods lie in a row in the stock box, at x = 20, 50 and 80 and y = 20.
        for (size_t i = 0; i < kGoods.size(); ++i)
            contents.push_back({ uint32_t(kStageFirstGoodSerial + i), fixture::kSampleGoodsGraphics[i], kGoods[i].amount,
                uint16_t(20 + 30 * i), 20 });
        out.push_back(containerContentsPacket(kStageStockBoxSerial, contents));
        ServerPacket list(0x74);
        list.u32(kStageStockBoxSerial).u8(uint8_t(kGoods.size()));
        // i runs 2, 1, 0, so the list names the staff, then the bottle, then the fish steak. Each
        // name's length counts its closing zero, so "staff" sends 6.
        for (size_t i = kGoods.size(); i-- > 0;) {
            const std::string name = kGoods[i].name;
            list.u32(kGoods[i].price).u8(uint8_t(name.size() + 1)).text(name, name.size() + 1);
        }
        out.push_back(list.bytes());
        // The window opens last, after its contents and prices have arrived.
        out.push_back(ServerPacket(0x24, ServerPacket::Length::Fixed).u32(kStageVendorSerial).u16(kVendorGump).bytes());
    }

    void offerToBuy(std::vector<WirePacket>& out) const
    {
        const std::string name = "boards";
        // A single entry: 5 boards at 3 gold each. Unlike the 0x74 list, this name's length leaves
        // out a closing zero.
        out.push_back(ServerPacket(0x9E)
                          .u32(kStageVendorSerial)
                          .u16(1)
                          .u32(kStageBoardsSerial)
                          .u16(fixture::kSampleBoardsGraphic)
                          .u16(0)
                          .u16(kBoardsAmount)
                          .u16(kBoardsPrice)
                          .u16(uint16_t(name.size()))
                          .text(name, name.size())
                          .bytes());
    }

    // What was bought comes into the backpack; the window closes.
    bool buy(StageWorld& stage, const WirePacket& packet, std::vector<WirePacket>& out)
    {
        uint32_t total = 0;
        int32_t bought = 0;
        // Entries take 7 bytes each from offset 8: one byte, a serial at +1 and a quantity at +5.
        // A 22-byte packet holds two entries, at 8 and at 15, and a trailing part entry is
        // ignored.
        for (size_t at = 8; at + 7 <= packet.size(); at += 7) {
            const uint32_t serial = be32At(packet, at + 1);
            const uint16_t quantity = be16At(packet, at + 5);
            // Serials outside the vendor's goods, and zero quantities, are skipped without
            // counting.
            if (serial < kStageFirstGoodSerial || serial >= kStageFirstGoodSerial + kGoods.size() || quantity == 0)
                continue;
            // A vendor that has given out every serial of its run sells no more.
            if (m_nextBought >= kFirstBoughtSerial + kBoughtSerials)
                break;
            const size_t index = serial - kStageFirstGoodSerial;
            // Two fish steaks and one staff give 2 * 5 + 1 * 100 = 110 gold.
            total += kGoods[index].price * quantity;
            const uint32_t serialBought = m_nextBought++;
            // Each accepted entry lands 20 further right: 40, 60, 80, and so on. The count is of
            // entries, so the same good bought twice counts as two kinds.
            const int32_t x = 40 + 20 * bought++;
            stage.addContainedThing(serialBought, fixture::kSampleGoodsGraphics[index], quantity,
                fixture::kSceneBackpackSerial, x, 40);
            out.push_back(containerItemPacket(fixture::kSceneBackpackSerial,
                { serialBought, fixture::kSampleGoodsGraphics[index], quantity, uint16_t(x), 40 }, 0));
        }
        // The 0x3B with flag 0 closes the buy window, even when nothing was bought.
        out.push_back(ServerPacket(0x3B).u32(kStageVendorSerial).u8(0).bytes());
        out.push_back(systemLinePacket("Bought " + std::to_string(bought) + " kinds for " + std::to_string(total) + " gold."));
        return true;
    }

    bool sell(const WirePacket& packet, std::vector<WirePacket>& out)
    {
        // The entry count comes from the packet, but the loop also stops at the packet's end.
        // Entries take 6 bytes each from offset 9: a serial, then an amount at +4.
        const uint16_t count = be16At(packet, 7);
        uint32_t sold = 0;
        for (size_t i = 0; i < count && 9 + 6 * i + 6 <= packet.size(); ++i) {
            if (be32At(packet, 9 + 6 * i) == kStageBoardsSerial)
                sold += be16At(packet, 9 + 6 * i + 4);
        }
        out.push_back(ServerPacket(0x3B).u32(kStageVendorSerial).u8(0).bytes());
        out.push_back(systemLinePacket("Sold " + std::to_string(sold) + " boards for " + std::to_string(sold * kBoardsPrice)
            + " gold."));
        return true;
    }

    bool target(const WirePacket& packet, std::vector<WirePacket>& out)
    {
        // Only the two cursors this part issued are claimed; any other cursor is left to other
        // parts.
        const uint32_t cursor = be32At(packet, 2);
        if (cursor != kStageBoardsCursor && cursor != kStageDeedCursor)
            return false;
        const uint32_t serial = be32At(packet, 7);
        const uint16_t x = be16At(packet, 11);
        const uint16_t y = be16At(packet, 13);
        std::string line;
        // Serial 0 with x 0xFFFF is the cancelled reply.
        if (serial == 0 && x == 0xFFFF)
            line = "Targeting cancelled.";
        else if (cursor == kStageDeedCursor)
            line = "The house would stand at " + std::to_string(x) + ", " + std::to_string(y) + ".";
        else if (serial != 0) {
            char text[48];
            std::snprintf(text, sizeof text, "The boards are aimed at 0x%08X.", serial);
            line = text;
        } else
            line = "The boards are aimed at " + std::to_string(x) + ", " + std::to_string(y) + ".";
        out.push_back(systemLinePacket(line));
        return true;
    }

    bool nameQuery(const WirePacket& packet, std::vector<WirePacket>& out)
    {
        if (be32At(packet, 3) != fixture::kSceneHorseSerial || be16At(packet, 7) != kStageNameQuery)
            return false;
        // A zero at byte 9 means the player cancelled the query.
        if (packet[9] == 0) {
            out.push_back(systemLinePacket("The horse keeps its name."));
            return true;
        }
        // The stated length is capped by the packet's end and by the first zero byte.
        const size_t length = be16At(packet, 10);
        std::string name;
        for (size_t i = 12; i < packet.size() && i < 12 + length && packet[i] != 0; ++i)
            name.push_back(char(packet[i]));
        if (name.empty()) {
            out.push_back(systemLinePacket("The horse needs a name; the answer held " + std::to_string(length) + " byte."));
            // An empty name asks again with no cancel, so the query repeats until a name comes
            // back.
            out.push_back(nameQueryPacket(false));
            return true;
        }
        out.push_back(systemLinePacket("The horse is now called " + name + "."));
        return true;
    }

    static WirePacket nameQueryPacket(bool cancelAllowed)
    {
        const std::string title = "Name the horse";
        const std::string description = "At most twelve letters";
        // The title and description each send their length with the closing zero counted; the
        // cancel flag comes next, then 1 and the limit of 12.
        return ServerPacket(0xAB)
            .u32(fixture::kSceneHorseSerial)
            .u16(kStageNameQuery)
            .u16(uint16_t(title.size() + 1))
            .text(title, title.size() + 1)
            .u8(cancelAllowed ? 1 : 0)
            .u8(1)
            .u32(12)
            .u16(uint16_t(description.size() + 1))
            .text(description, description.size() + 1)
            .bytes();
    }

    bool contextMenu(const WirePacket& packet, std::vector<WirePacket>& out)
    {
        // The sub-command sits at offset 3 and the object's serial at 5.
        const uint16_t command = be16At(packet, 3);
        const uint32_t serial = be32At(packet, 5);
        if (command == kContextRequest) {
            if (serial == kStageVendorSerial) {
                out.push_back(menuOf(serial,
                    { { kBuyTag, fixture::kSampleBuyText, 0 }, { kSellTag, fixture::kSampleSellText, 0 } }));
                return true;
            }
            if (serial == fixture::kSceneHorseSerial) {
                out.push_back(menuOf(serial,
                    { { kSaddleTag, fixture::kSampleSaddleText, 0 }, { kNameTag, fixture::kSampleNameHorseText, 0 },
                        { kBrushTag, fixture::kSampleBrushText, kSecondaryEntry } }));
                return true;
            }
            return false;
        }
        // A choice needs its tag at offset 9, so it must be at least 11 bytes long.
        if (command != kContextChoice || packet.size() < 11)
            return false;
        const uint16_t tag = be16At(packet, 9);
        // Any tag chosen on the vendor's menu is claimed, even one that triggers nothing.
        if (serial == kStageVendorSerial) {
            if (tag == kBuyTag)
                offerGoods(out);
            else if (tag == kSellTag)
                offerToBuy(out);
            return true;
        }
        if (serial != fixture::kSceneHorseSerial)
            return false;
        if (tag == kSaddleTag) {
            ServerPacket menu(0x7C);
            const std::string title = "Which saddle?";
            // The menu id lets the 0x7D reply be matched. The title's length byte leaves out a
            // closing zero.
            menu.u32(fixture::kSceneHorseSerial).u16(kStageSaddleMenu).u8(uint8_t(title.size())).text(title, title.size());
            menu.u8(uint8_t(fixture::kSampleSaddleGraphics.size()));
            const char* names[] = { "a plain saddle", "a fine saddle" };
            for (size_t i = 0; i < fixture::kSampleSaddleGraphics.size(); ++i) {
                const std::string text = names[i];
                // Each saddle entry sends its graphic, a zero word and its name.
                menu.u16(fixture::kSampleSaddleGraphics[i]).u16(0).u8(uint8_t(text.size())).text(text, text.size());
            }
            out.push_back(menu.bytes());
        } else if (tag == kNameTag) {
            out.push_back(nameQueryPacket(true));
        } else if (tag == kBrushTag) {
            out.push_back(systemLinePacket("The horse's coat shines."));
        }
        return true;
    }

    // text is a full text number; menuOf sends it as an offset from fixture::kContextMenuTextBase.
    struct MenuEntry {
        uint16_t tag;
        int32_t text;
        uint16_t flags;
    };
    static WirePacket menuOf(uint32_t serial, const std::vector<MenuEntry>& entries)
    {
        ServerPacket menu(0xBF);
        // Sends sub-command 0x14, then 1, the object's serial and the entry count; each entry is
        // its tag, text offset and flags.
        menu.u16(kContextMenu).u16(1).u32(serial).u8(uint8_t(entries.size()));
        for (const MenuEntry& entry : entries)
            menu.u16(entry.tag).u16(uint16_t(entry.text - fixture::kContextMenuTextBase)).u16(entry.flags);
        return menu.bytes();
    }

    // The boxes of both offers, the woman's gift in hers, then the window.
    void openTrade(StageWorld& stage, std::vector<WirePacket>& out)
    {
        // Set before the packets go out, so a second drop on the woman cannot open a second trade.
        m_trading = true;
        stage.addWornThing(kStageMyTradeBoxSerial, fixture::kSampleTradeBoxGraphic, kTradeBoxLayer, stage.playerSerial());
        stage.addWornThing(
            kStageHerTradeBoxSerial, fixture::kSampleTradeBoxGraphic, kTradeBoxLayer, fixture::kSceneWomanSerial);
        // Her gift uses the second goods graphic, the bottle's art.
        stage.addContainedThing(kStageHerGiftSerial, fixture::kSampleGoodsGraphics[1], 1, kStageHerTradeBoxSerial, 30, 30);
        out.push_back(wornItemPacket(
            kStageMyTradeBoxSerial, fixture::kSampleTradeBoxGraphic, kTradeBoxLayer, stage.playerSerial(), 0));
        out.push_back(wornItemPacket(
            kStageHerTradeBoxSerial, fixture::kSampleTradeBoxGraphic, kTradeBoxLayer, fixture::kSceneWomanSerial, 0));
        out.push_back(containerItemPacket(
            kStageHerTradeBoxSerial, { kStageHerGiftSerial, fixture::kSampleGoodsGraphics[1], 1, 30, 30 }, 0));
        // The open packet gives the woman's serial, the player's box, then hers, a flag of 1, and
        // her name padded to 30 bytes.
        out.push_back(ServerPacket(0x6F)
                          .u8(kTradeOpen)
                          .u32(fixture::kSceneWomanSerial)
                          .u32(kStageMyTradeBoxSerial)
                          .u32(kStageHerTradeBoxSerial)
                          .u8(1)
                          .text("Mira", 30)
                          .bytes());
    }

    bool trade(StageWorld& stage, uint8_t action, bool accepted, std::vector<WirePacket>& out)
    {
        if (!m_trading)
            return false;
        // The player's flag is clear: the reply shows his box unchecked and hers checked, and the
        // trade stays open.
        if (action == kTradeAccept && !accepted) {
            out.push_back(tradeState(kTradeAccept, 0, 1));
            return true;
        }
        if (action == kTradeAccept) {
            // She has accepted already: the offers change hands.
            out.push_back(tradeState(kTradeAccept, 1, 1));
            // On acceptance the player's offer is moved to 0 and hers to his backpack; a cancel
            // moves his offer back to his backpack and hers to 0.
            stage.moveContents(kStageMyTradeBoxSerial, 0, out);
            stage.moveContents(kStageHerTradeBoxSerial, fixture::kSceneBackpackSerial, out);
            out.push_back(systemLinePacket("The trade is done."));
        } else if (action == kTradeClose) {
            stage.moveContents(kStageMyTradeBoxSerial, fixture::kSceneBackpackSerial, out);
            stage.moveContents(kStageHerTradeBoxSerial, 0, out);
            out.push_back(systemLinePacket("The trade is cancelled."));
        } else {
            // Any other action is claimed without a reply, and the trade stays open.
            return true;
        }
        // The window closes before the boxes are removed and the flag cleared, so the next drop on
        // the woman opens a fresh trade.
        out.push_back(tradeState(kTradeClose, 0, 0));
        stage.removeThing(kStageMyTradeBoxSerial);
        stage.removeThing(kStageHerTradeBoxSerial);
        m_trading = false;
        return true;
    }

    static WirePacket tradeState(uint8_t action, uint32_t mine, uint32_t hers)
    {
        // Sends the action, the player's box, then the two checked flags, his first and hers
        // second.
        return ServerPacket(0x6F).u8(action).u32(kStageMyTradeBoxSerial).u32(mine).u32(hers).u8(0).bytes();
    }

    // True from opening a trade until it is accepted or cancelled; trade answers nothing while it
    // is false.
    bool m_trading = false;
    // The next serial a purchase receives; it rises by one for each accepted entry.
    uint32_t m_nextBought = 0;
};

} // namespace

std::unique_ptr<StagePart> makeStageTrade() { return std::make_unique<StageTrade>(); }

} // namespace test
