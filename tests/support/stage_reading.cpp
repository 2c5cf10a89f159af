// The reading windows' share of the test server's stage: a chronicle lying
// on the ground (read-only, three pages), a blank book in the backpack that
// keeps what the player writes, a bulletin board beside the house with a
// posting and a reply to it, a sign on the house, a map in the backpack with
// three pins whose editing the stage grants on request, and the quest arrow
// pointing at the horse. Help texts answer the pointer resting on them.

#include "fixtures/facet_writer.h"
#include "fixtures/sample_reading_art.h"
#include "fixtures/sample_scene.h"
#include "support/reading_window_packets.h"
#include "support/stage_part.h"
#include "support/stage_reading.h"
#include "support/stage_world.h"

#include <array>
#include <map>
#include <string>
#include <vector>

namespace test {

namespace {

// The graphic under which every posting is listed in the board's contents, both the two starting
// postings and any the player adds.
constexpr uint16_t kMessageGumpArt = 0x0EB0;
// The 0xBF sub-command answered by the quest arrow; the byte after it chooses between moving the
// arrow and putting it away.
constexpr uint8_t kPointerClick = 0x07;
// The action byte at offset 3 of a 0x71 packet: posting a new message, or asking for a posting's
// whole message or its summary.
constexpr uint8_t kPostAction = 5;
constexpr uint8_t kRequestMessage = 3;
constexpr uint8_t kRequestSummary = 4;
// A line count of this value in a page request asks for a whole page; the chronicle answers only
// such requests.
constexpr uint16_t kWholePage = 0xFFFF;
// The serials of the postings the player adds, a run of their own.
constexpr uint32_t kFirstNewPosting = 0x40012000;
// Size of the run of new posting serials; once all of them are given out, further posts are
// dropped.
constexpr uint32_t kNewPostings = 0x1000;

// A NUL-ended text from `at`, which moves past its NUL; false when the
// packet ends first.
bool takeText(const WirePacket& packet, size_t& at, std::string& text)
{
    // Cleared first so the text holds only this call's bytes; when the NUL never comes it keeps
    // the bytes read before the end, and `at` stops at the packet's size.
    text.clear();
    while (at < packet.size() && packet[at] != 0)
        text.push_back(char(packet[at++]));
    if (at >= packet.size())
        return false;
    // Stepping past the NUL puts `at` on the first byte of whatever follows.
    ++at;
    return true;
}

// A text after its length byte (which counts the NUL).
bool takeBoardText(const WirePacket& packet, size_t& at, std::string& text)
{
    if (at >= packet.size())
        return false;
    const size_t length = packet[at++];
    // A zero length is a valid empty text; a length that runs past the packet fails with an empty
    // text and `at` pushed beyond the end, so any later take fails too.
    if (length == 0 || at + length > packet.size()) {
        text.clear();
        at += length;
        return length == 0;
    }
    // The last counted byte, the NUL, is left out: a length byte of 4 over "abc" and its NUL gives
    // "abc" and moves `at` on by 4.
    text.assign(reinterpret_cast<const char*>(packet.data() + at), length - 1);
    at += length;
    return true;
}

// A board posting: its serial, the serial it was posted under (0 for the first starting posting),
// and its body as separate lines.
struct Posting {
    uint32_t serial;
    uint32_t parent;
    std::string poster;
    std::string subject;
    std::string time;
    std::vector<std::string> body;
};

// All of the part's changing state lives here: postings, map pins, the map's editing flag and the
// blank book's text; populate resets it, and answer reads and changes it.
class ReadingStage final : public StagePart {
public:
    // Each populate puts the world back to the same start: two postings, three pins, editing off,
    // and an empty blank book of kBlankBookPages pages.
    void populate(StageWorld& stage) override
    {
        stage.addGroundThing(kStageChronicle, fixture::kSampleBookGraphic, 1, -2, 0);
        stage.addContainedThing(kStageBlankBook, fixture::kSampleBlankBookGraphic, 1, fixture::kSceneBackpackSerial,
            40, 120);
        stage.addContainedThing(kStageMap, fixture::kSampleMapGraphic, 1, fixture::kSceneBackpackSerial, 100, 130);
        stage.addGroundThing(kStageBoard, fixture::kSampleBoardGraphic, 1, 3, -2);
        stage.addGroundThing(kStageSign, fixture::kSampleSignGraphic, 1, 6, -2);
        m_postings = {
            { kStageFirstPosting, 0, "Mirela", "Welcome to the stage", "morning",
                { "Read the chronicle by the path,", "and mind the horse." } },
            { kStageFirstPosting + 1, kStageFirstPosting, "Aldo", "The horse is calm", "noon",
                { "It only wants an apple." } },
        };
        m_nextPosting = kFirstNewPosting;
        m_pins = { { 60, 40 }, { 140, 90 }, { 200, 150 } };
        m_editing = false;
        // One empty entry per page, so bookPages accepts page numbers 1 to kBlankBookPages and
        // indexes them as page - 1.
        m_blankPages.assign(kBlankBookPages, {});
        m_blankTitle.clear();
        m_blankAuthor.clear();
    }

    void serials(std::vector<StageSerials>& out) const override
    {
        out.push_back({ kStageChronicle, 1, "the chronicle" });
        out.push_back({ kStageBlankBook, 1, "the blank book" });
        out.push_back({ kStageBoard, 1, "the bulletin board" });
        out.push_back({ kStageSign, 1, "the sign" });
        out.push_back({ kStageMap, 1, "the course map" });
        // A count of 2 covers the first posting and its reply at the next serial.
        out.push_back({ kStageFirstPosting, 2, "the board's first posting and its reply" });
        out.push_back({ kFirstNewPosting, kNewPostings, "the postings the player adds" });
    }

    void enter(StageWorld&, std::vector<WirePacket>& out) override
    {
        // The arrow is switched on (1) at the sample centre offset by (+2, +3), and is sent again
        // on each entering.
        out.push_back(questPointerPacket(1, uint16_t(fixture::kSampleCentreX + 2), uint16_t(fixture::kSampleCentreY + 3)));
    }

    // Returns true when the packet is this part's to take and false to leave it to other parts;
    // several cases take a packet even when they act on nothing in it.
    bool answer(StageWorld& stage, const WirePacket& packet, std::vector<WirePacket>& out) override
    {
        switch (packet[0]) {
        case 0x06:
            // The serial's top bit is masked off before matching; a serial that isn't one of this
            // part's things returns false.
            return packet.size() >= 5 && use(be32At(packet, 1) & 0x7FFFFFFF, out);
        case 0x66:
            return bookPages(packet, out);
        case 0x93:
            // Any 0x93 is taken, but only a full-length one for the blank book changes its title
            // (60 bytes from offset 9) and author (30 bytes from offset 69).
            if (packet.size() >= 99 && be32At(packet, 1) == kStageBlankBook) {
                m_blankTitle = fixedText(packet, 9, 60);
                m_blankAuthor = fixedText(packet, 69, 30);
            }
            return true;
        case 0xD4:
            return true;
        case 0x71:
            return board(stage, packet, out);
        case 0x56:
            return mapPin(packet, out);
        case 0xBF:
            if (packet.size() >= 6 && be16At(packet, 3) == kPointerClick) {
                // A left click points on to the board, a right click puts the arrow away.
                if (packet[5] == 0)
                    out.push_back(questPointerPacket(
                        1, uint16_t(fixture::kSampleCentreX + 3), uint16_t(fixture::kSampleCentreY - 2)));
                else
                    out.push_back(questPointerPacket(0, 0, 0));
                return true;
            }
            // Other 0xBF sub-commands are left for other parts, such as the race change's 0x2A.
            return false;
        case 0xB6:
            return packet.size() >= 5 && helpText(be32At(packet, 1), out);
        default:
            return false;
        }
    }

private:
    // Reads up to `width` bytes from `at`, stopping early at a NUL or at the packet's end, so an
    // unpadded or cut-short field still gives its leading text.
    static std::string fixedText(const WirePacket& packet, size_t at, size_t width)
    {
        std::string text;
        for (size_t i = at; i < at + width && i < packet.size() && packet[i]; ++i)
            text.push_back(char(packet[i]));
        return text;
    }

    bool use(uint32_t serial, std::vector<WirePacket>& out)
    {
        switch (serial) {
        case kStageChronicle:
            // Only the header goes out here, with both flags false where the blank book has them
            // true; the chronicle's pages follow one at a time as bookPages is asked for them.
            out.push_back(bookHeaderTextPacket(kStageChronicle, false, false, uint16_t(chronicle().size()),
                "The Stage Chronicle", "Mirela"));
            return true;
        case kStageBlankBook: {
            // The blank book sends its header and then every page at once, numbered from 1; pages
            // never written go out empty.
            out.push_back(bookHeaderPacket(kStageBlankBook, true, true, kBlankBookPages, m_blankTitle, m_blankAuthor));
            std::vector<BookPageText> pages;
            for (size_t i = 0; i < m_blankPages.size(); ++i)
                pages.push_back({ uint16_t(i + 1), m_blankPages[i] });
            out.push_back(bookPagesPacket(kStageBlankBook, pages));
            return true;
        }
        case kStageBoard: {
            out.push_back(boardOpenPacket(kStageBoard, "The Stage Board"));
            std::vector<ContentEntry> contents;
            // Postings are laid out in a row: the first at (10, 10), its reply at (11, 10), and so
            // on in list order.
            uint16_t x = 10;
            for (const Posting& posting : m_postings)
                contents.push_back({ posting.serial, kMessageGumpArt, 1, x++, 10 });
            out.push_back(containerContentsPacket(kStageBoard, contents));
            return true;
        }
        case kStageSign:
            out.push_back(signPacket(kStageSign, uint16_t(fixture::kSampleSignArt), "sign",
                "The Stage House. Players welcome; the board beside the door has the news."));
            return true;
        case kStageMap: {
            out.push_back(courseMapPacket(kStageMap, 5021, kStageMapArea));
            // The map's course, whatever the client remembers of it.
            out.push_back(mapPlotPacket(kStageMap, 5, 0, 0, 0));
            // Pins go out in stored order, followed by the editing state under the same 7 that
            // mapPin's toggle sends.
            for (const auto& [x, y] : m_pins)
                out.push_back(mapPlotPacket(kStageMap, 1, 0, x, y));
            if (m_editing)
                out.push_back(mapPlotPacket(kStageMap, 7, 1, 0, 0));
            return true;
        }
        default:
            return false;
        }
    }

    // Built once; its size of three pages gives the header's page count and the upper bound on the
    // pages bookPages will answer.
    static const std::vector<std::vector<std::string>>& chronicle()
    {
        static const std::vector<std::vector<std::string>> pages = {
            { "On the first day", "the stage was built", "of grass and sand,", "and a house rose." },
            { "The horse came next,", "then Mirela with", "her shirt." },
            { "Whoever reads this", "far may write in", "the blank book." },
        };
        return pages;
    }

    // The book serial is read at offset 3, the page at 9 and the line count at 11; every 0x66 is
    // taken, even when too short or for another book.
    bool bookPages(const WirePacket& packet, std::vector<WirePacket>& out)
    {
        if (packet.size() < 13)
            return true;
        const uint32_t book = be32At(packet, 3);
        const uint16_t page = be16At(packet, 9);
        const uint16_t lines = be16At(packet, 11);
        if (book == kStageChronicle && lines == kWholePage && page >= 1 && page <= chronicle().size()) {
            // Page 2, for example, sends chronicle()[1]; a page of 0 or past 3 gets no answer.
            out.push_back(bookPagesPacket(kStageChronicle, { { page, chronicle()[page - 1] } }));
        } else if (book == kStageBlankBook && page >= 1 && page <= m_blankPages.size()) {
            std::vector<std::string> text;
            size_t at = 13;
            // With a count of 2 and the bytes "hi", NUL, "yo", NUL the page becomes {"hi", "yo"};
            // if the second line lacks its NUL the page keeps only {"hi"}.
            for (uint16_t i = 0; i < lines; ++i) {
                std::string line;
                if (!takeText(packet, at, line))
                    break;
                text.push_back(line);
            }
            // The page is replaced outright, so a count of 0 empties it.
            m_blankPages[page - 1] = text;
        }
        return true;
    }

    bool board(StageWorld& stage, const WirePacket& packet, std::vector<WirePacket>& out)
    {
        // Needs the action at offset 3, the board serial at 4 and a posting serial at 8; packets
        // for any other board are taken and ignored.
        if (packet.size() < 12)
            return true;
        const uint8_t action = packet[3];
        const uint32_t boardSerial = be32At(packet, 4);
        if (boardSerial != kStageBoard)
            return true;
        if (action == kRequestSummary || action == kRequestMessage) {
            // A serial that is not on the board sends nothing back.
            for (const Posting& posting : m_postings) {
                if (posting.serial != be32At(packet, 8))
                    continue;
                out.push_back(action == kRequestSummary
                        ? boardSummaryPacket(kStageBoard, posting.serial, posting.parent, posting.poster,
                            posting.subject, posting.time)
                        : boardMessagePacket(
                            kStageBoard, posting.serial, posting.poster, posting.subject, posting.time, posting.body));
            }
        } else if (action == kPostAction) {
            size_t at = 12;
            // A board that has given out every serial of its run takes no more.
            if (m_nextPosting >= kFirstNewPosting + kNewPostings)
                return true;
            // The serial at offset 8 becomes the new posting's parent, and the poster is the
            // player's current name.
            Posting posting { m_nextPosting, be32At(packet, 8), stage.playerName(), {}, "just now", {} };
            // After the subject comes a count byte and then that many length-prefixed lines; any
            // short read drops the whole posting.
            if (!takeBoardText(packet, at, posting.subject) || at >= packet.size())
                return true;
            const size_t count = packet[at++];
            for (size_t i = 0; i < count; ++i) {
                std::string line;
                if (!takeBoardText(packet, at, line))
                    return true;
                posting.body.push_back(line);
            }
            // The serial is used up only once the whole posting has been read, so a dropped
            // posting leaves no gap in the run.
            ++m_nextPosting;
            m_postings.push_back(posting);
            // Only the new posting is announced, placed at (12, 12) in the board's contents.
            out.push_back(containerItemPacket(kStageBoard, { posting.serial, kMessageGumpArt, 1, 12, 12 }, 0));
        }
        return true;
    }

    bool mapPin(const WirePacket& packet, std::vector<WirePacket>& out)
    {
        // The action is at offset 5, the pin index at 6, and x and y at 7 and 9.
        if (packet.size() < 11 || be32At(packet, 1) != kStageMap)
            return true;
        const uint8_t action = packet[5];
        const size_t index = packet[6];
        const std::pair<uint16_t, uint16_t> at { be16At(packet, 7), be16At(packet, 9) };
        switch (action) {
        case 1:
            m_pins.push_back(at);
            break;
        case 2:
            // An index equal to the pin count is allowed and appends: inserting at 3 with three
            // pins puts the new pin last.
            if (index <= m_pins.size())
                m_pins.insert(m_pins.begin() + std::ptrdiff_t(index), at);
            break;
        case 3:
            if (index < m_pins.size())
                m_pins[index] = at;
            break;
        case 4:
            if (index < m_pins.size())
                m_pins.erase(m_pins.begin() + std::ptrdiff_t(index));
            break;
        case 5:
            m_pins.clear();
            break;
        case 6:
            // Only the toggle replies; pin changes show the next time the map is opened through
            // use.
            m_editing = !m_editing;
            out.push_back(mapPlotPacket(kStageMap, 7, m_editing ? 1 : 0, 0, 0));
            break;
        default:
            break;
        }
        return true;
    }

    // Answers the five things' serials and returns false for any other.
    bool helpText(uint32_t serial, std::vector<WirePacket>& out)
    {
        static const std::map<uint32_t, std::u16string> texts = {
            { kStageChronicle, u"The Stage Chronicle. Double-click it to read." },
            { kStageBoard, u"The stage's bulletin board: double-click a posting to read it." },
            { kStageSign, u"The sign of the Stage House." },
            { kStageBlankBook, u"A blank book. Write in it; it keeps what you write." },
            { kStageMap, u"A map of the stage with a course of three pins." },
        };
        auto found = texts.find(serial);
        if (found == texts.end())
            return false;
        out.push_back(helpTextPacket(serial, found->second));
        return true;
    }

    std::vector<Posting> m_postings;
    // The serial the next added posting gets, counting up from kFirstNewPosting.
    uint32_t m_nextPosting = 0;
    std::vector<std::pair<uint16_t, uint16_t>> m_pins;
    bool m_editing = false;
    std::vector<std::vector<std::string>> m_blankPages;
    std::string m_blankTitle;
    std::string m_blankAuthor;
};

} // namespace

// Each call makes a new part; its state stays empty until populate fills it.
std::unique_ptr<StagePart> makeReadingStage() { return std::make_unique<ReadingStage>(); }

} // namespace test
