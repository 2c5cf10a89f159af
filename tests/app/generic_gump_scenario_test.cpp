// A server-described gump in the running program, met as a player meets it:
// the real client runs headless against the test server's stage, the player
// says a word and the server sends its gump (a frame, a box, a reply
// button); the player checks the box and presses the button through the
// pointer, and the server reads the reply: the gump's serial and type, the
// button, the checked box and no text entries. In another gump of two text
// entries, the first one clicked shows its caret, and loses it once a click
// on the second gives that one the keys.
#include "gump/gump.h"
#include "gump/gump_manager.h"
#include "gump/gump_painters.h"
#include "support/hostile_traffic.h"
#include "support/stage_cue.h"
#include "support/stage_world.h"
#include "support/world_packets.h"

#include "headless_client_fixture.h"
#include "stage_scenario.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace generic_gump {
namespace {

using app_test::StageLog;
using app_test::StageScenario;

constexpr uint32_t kGumpSerial = 0x01020304;
constexpr uint32_t kGumpType = 0xABCD;
constexpr int32_t kGumpX = 100;
constexpr int32_t kGumpY = 100;
constexpr uint32_t kBoxSwitch = 3;
constexpr uint32_t kReplyButton = 5;
// The box and the button, each drawn with the sample's arrow button.
constexpr int32_t kBoxX = 10;
constexpr int32_t kButtonX = 60;
constexpr int32_t kControlsY = 10;
constexpr int32_t kUpArt = 5540;
constexpr int32_t kDownArt = 5542;
constexpr uint8_t kReplyId = 0xB1;

std::string layout()
{
    return "{resizepic 0 0 5054 200 80}{checkbox " + std::to_string(kBoxX) + " " + std::to_string(kControlsY) + " "
        + std::to_string(kUpArt) + " " + std::to_string(kDownArt) + " 0 " + std::to_string(kBoxSwitch) + "}{button "
        + std::to_string(kButtonX) + " " + std::to_string(kControlsY) + " " + std::to_string(kUpArt) + " "
        + std::to_string(kDownArt) + " 1 0 " + std::to_string(kReplyButton) + "}";
}

CGump* serverGump()
{
    for (CGump* gump = gumpListHead(); gump; gump = gump->next())
        if (isValidGump(gump) && gump->is(GumpKind::GenericGump))
            return gump;
    return nullptr;
}

class ReplySession final : public StageScenario {
public:
    ReplySession(test::StageWorld& stage, StageLog& log)
        : StageScenario(stage)
        , m_log(log)
    {
    }

private:
    // The middle of a control of the gump, on the screen.
    void clickControl(int32_t left)
    {
        const GumpArtSize art = gumpArtSize(kUpArt);
        int32_t x = 0, y = 0;
        pointOf(serverGump(), left + art.width / 2, kControlsY + art.height / 2, x, y);
        click(x, y);
    }

    void addSteps() override
    {
        step("the server's gump", [this] { type("gump\r"); }, [this] { return settled(serverGump() != nullptr); });
        step("the box checked", [this] { clickControl(kBoxX); }, [this] { return settled(true); });
        step("the reply button", [this] { clickControl(kButtonX); },
            [this] { return !serverGump() && m_log.count(kReplyId) > 0; });
        step("the reply read", nullptr, [this] {
            const test::WirePacket reply = m_log.last(kReplyId);
            char line[160];
            if (reply.size() < 23) {
                say("reply of " + std::to_string(reply.size()) + " bytes");
                return true;
            }
            const uint32_t switches = test::be32At(reply, 15);
            std::snprintf(line, sizeof line,
                "reply of %zu bytes: serial 0x%08X, type 0x%X, button %u, %u switch(es) first %u, %u text(s)",
                reply.size(), test::be32At(reply, 3), test::be32At(reply, 7), test::be32At(reply, 11), switches,
                switches > 0 && reply.size() >= 23 + 4 ? test::be32At(reply, 19) : 0u,
                reply.size() >= 23 + 4 * switches + 4 ? test::be32At(reply, 19 + 4 * switches) : 0u);
            say(line);
            return true;
        });
        addQuitStep();
    }

    StageLog& m_log;
};

[[noreturn]] void playReply(const std::string& directory)
{
    test::StageWorld stage(test::stagePartsWithCue(u"gump", [](test::StageWorld&) {
        return std::vector<test::WirePacket> { test::genericGumpPacket(kGumpSerial, kGumpType, kGumpX, kGumpY, layout(), {}) };
    }));
    StageLog log;
    ReplySession session(stage, log);
    app_test::playStageScenario(directory, stage, log, session);
}

// Two text entries, one above the other, each with a line of text.
constexpr int32_t kEntryX = 10;
constexpr int32_t kEntryWidth = 150;
constexpr int32_t kEntryHeight = 20;
constexpr int32_t kFirstEntryY = 10;
constexpr int32_t kSecondEntryY = 50;

std::string entriesLayout()
{
    const std::string size = std::to_string(kEntryWidth) + " " + std::to_string(kEntryHeight);
    return "{resizepic 0 0 5054 200 90}{textentry " + std::to_string(kEntryX) + " " + std::to_string(kFirstEntryY) + " "
        + size + " 0 1 0}{textentry " + std::to_string(kEntryX) + " " + std::to_string(kSecondEntryY) + " " + size
        + " 0 2 1}";
}

// The rightmost column of the entry at `top` on the gump's own picture that
// holds anything but the entry's background (its right end's pixel), or -1.
int32_t entryInkRight(int32_t top)
{
    CGump* gump = serverGump();
    const GumpPage* page = gump ? gump->page(0) : nullptr;
    if (!page || !page->isAllocated() || kEntryX + kEntryWidth >= page->width || top + kEntryHeight >= page->height)
        return -1;
    const uint16_t background = page->pixel(kEntryX + kEntryWidth, top + kEntryHeight / 2);
    for (int32_t x = kEntryX + kEntryWidth; x >= kEntryX; --x)
        for (int32_t y = top; y <= top + kEntryHeight; ++y)
            if (page->pixel(x, y) != background)
                return x;
    return -1;
}

class EntryFocusSession final : public StageScenario {
public:
    EntryFocusSession(test::StageWorld& stage, StageLog&)
        : StageScenario(stage)
    {
    }

private:
    void clickEntry(int32_t top)
    {
        int32_t x = 0, y = 0;
        pointOf(serverGump(), kEntryX + kEntryWidth / 2, top + kEntryHeight / 2, x, y);
        click(x, y);
    }

    void addSteps() override
    {
        step(
            "the server's gump of two entries", [this] { type("entries\r"); },
            [this] {
                if (!settled(serverGump() != nullptr))
                    return false;
                m_firstBare = entryInkRight(kFirstEntryY);
                m_secondBare = entryInkRight(kSecondEntryY);
                return true;
            });
        step(
            "the first entry clicked", [this] { clickEntry(kFirstEntryY); },
            [this] {
                m_firstWithCaret = entryInkRight(kFirstEntryY);
                return m_firstWithCaret > m_firstBare;
            });
        step(
            "the second entry clicked", [this] { clickEntry(kSecondEntryY); },
            [this] {
                if (entryInkRight(kSecondEntryY) <= m_secondBare)
                    return false;
                const int32_t first = entryInkRight(kFirstEntryY);
                say(std::string("once the second entry has the keys the first one's caret ")
                    + (first == m_firstBare ? "is gone"
                                            : (first == m_firstWithCaret ? "still shows" : "is partly drawn")));
                return true;
            });
        addQuitStep();
    }

    int32_t m_firstBare = -1;
    int32_t m_secondBare = -1;
    int32_t m_firstWithCaret = -1;
};

[[noreturn]] void playEntries(const std::string& directory)
{
    test::StageWorld stage(test::stagePartsWithCue(u"entries", [](test::StageWorld&) {
        return std::vector<test::WirePacket> { test::genericGumpPacket(
            kGumpSerial, kGumpType, kGumpX, kGumpY, entriesLayout(), { u"north", u"south" }) };
    }));
    StageLog log;
    EntryFocusSession session(stage, log);
    app_test::playStageScenario(directory, stage, log, session);
}

class GenericGumpInTheProgram : public app_test::HeadlessClientTest {
protected:
    GenericGumpInTheProgram()
        : HeadlessClientTest("600000")
    {
    }
};

TEST_F(GenericGumpInTheProgram, PlayerChecksABoxAndAnswers)
{
    EXPECT_EXIT(playReply(client.path()), ::testing::ExitedWithCode(0),
        "reply of 27 bytes: serial 0x01020304, type 0xABCD, button 5, 1 switch\\(es\\) first 3, 0 text\\(s\\)\n");
}

TEST_F(GenericGumpInTheProgram, AnEntryLosesItsCaretWhenAnotherTakesTheKeys)
{
    EXPECT_EXIT(playEntries(client.path()), ::testing::ExitedWithCode(0),
        "once the second entry has the keys the first one's caret is gone\n$");
}

} // namespace
} // namespace generic_gump
