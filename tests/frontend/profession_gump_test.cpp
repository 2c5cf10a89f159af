// The profession window: the button tree of the sample file, the gates of
// professions 4 to 7, the advanced path, the unique-skills check and what
// reaches the NewCharacterRecord; the skill list and the colour panels; the
// race change reply.

#include "front_end_test_support.h"

#include "data/config_file.h"
#include "data/config_key_rules.h"
#include "data/server_features.h"
#include "data/skill_names.h"
#include "fixtures/sample_front_end.h"
#include "frontend/choice_panels.h"
#include "frontend/creation_sliders.h"
#include "frontend/front_end_state.h"
#include "frontend/login_sequence.h"
#include "frontend/profession_gump.h"
#include "frontend/profession_list.h"
#include "gump/gump_manager.h"
#include "gump/thumb.h"
#include "net/client_packets.h"
#include "net/new_character_record.h"
#include "net/packet_table.h"
#include "protocol/login_packets.h"
#include "protocol/protocol_text.h"
#include "support/drawn_pattern.h"
#include "support/shown_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

using front_end_test::Screens;

class Professions : public Screens {
protected:
    Professions()
    {
        professionList() = parseProfessions(fixture::sampleProfessionText());
        SkillNameTable& skills = skillNameTable();
        skills = SkillNameTable {};
        const std::vector<std::string> names = fixture::sampleSkillNames();
        for (size_t i = 0; i < names.size(); ++i)
            skills.setSkill(int32_t(i), 1, names[i]);
        skills.sortIndex();
        window = openProfessionWindow();
    }
    ~Professions() override
    {
        closeGump(window);
        professionList().clear();
        skillNameTable() = SkillNameTable {};
        newCharacterRecord() = NewCharacterRecord {};
        setServerFeatures(0);
    }
    ProfessionButton* button(int32_t index) { return window->buttons()[size_t(index)]; }

    ProfessionGump* window = nullptr;
};

TEST_F(Professions, TheTopLevelListsItsProfessionsThenTheAdvancedButton)
{
    ASSERT_EQ(window->buttons().size(), 4u);
    EXPECT_EQ(button(0)->record(), 0);
    EXPECT_EQ(button(1)->record(), 1);
    EXPECT_EQ(button(2)->record(), 2);
    EXPECT_EQ(button(3)->record(), -1);
    EXPECT_EQ(button(0)->x(), 135);
    EXPECT_EQ(button(1)->x(), 330);
    EXPECT_EQ(button(2)->y(), 225);
}

TEST_F(Professions, ACategoryListsItsChildrenAndUpGoesBack)
{
    window->onProfessionChosen(*button(2));
    ASSERT_EQ(window->buttons().size(), 1u);
    EXPECT_EQ(button(0)->record(), 3);
    window->onCreationEvent(ProfessionGump::kUpEvent);
    EXPECT_EQ(window->buttons().size(), 4u);
}

TEST_F(Professions, ATemplateFillsTheRecordAndOpensTheAppearance)
{
    window->onProfessionChosen(*button(0));
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(frontEnd().appearanceWindow);
    const NewCharacterRecord& record = newCharacterRecord();
    EXPECT_EQ(record.strength, 45);
    EXPECT_EQ(record.dexterity, 25);
    EXPECT_EQ(record.intelligence, 10);
    EXPECT_EQ(record.skills[0].number, 40);
    EXPECT_EQ(record.skills[0].value, 50);
    EXPECT_EQ(record.skills[1].number, 27);
    EXPECT_EQ(record.skills[2].number, 17);
    EXPECT_EQ(record.professionId, 1u);
    EXPECT_FALSE(frontEnd().advancedMode);
    closeGump(frontEnd().appearanceWindow.get());
}

TEST_F(Professions, ASkillLineNamingAnUnknownSkillIsPassedOver)
{
    closeGump(window);
    std::string text = fixture::sampleProfessionText();
    text.replace(text.find("Tactics"), 7, "Juggling");
    professionList() = parseProfessions(text);
    window = openProfessionWindow();
    window->onProfessionChosen(*button(0));
    const NewCharacterRecord& record = newCharacterRecord();
    EXPECT_EQ(record.skills[0].number, 40);
    EXPECT_EQ(record.skills[1].number, 17) << "the next known skill takes the place";
    for (const auto& skill : record.skills)
        EXPECT_LT(skill.number, professionSkillNames().size()) << "only skills the server knows go out";
    closeGump(frontEnd().appearanceWindow.get());
}

// The gates of professions 4 to 7: the server's feature word (packet 0xB9)
// must hold the gate's feature, and the character list's flag bit or an
// EditServer address in the settings file must be there too; a refused
// choice shows the gate's text and keeps the buttons.
struct ProfessionGate {
    const char* name;
    int32_t id;
    // The feature word the server sends, the character list's flags and
    // whether the settings file names an edit server.
    uint16_t features;
    uint32_t listFlags;
    bool editServer;
    // The text of the refusal, or 0 when the profession is taken.
    uint32_t refusal;
};

void PrintTo(const ProfessionGate& row, std::ostream* out) { *out << row.name; }

constexpr uint16_t kNecromancyGate = uint16_t(kProfessionNecromancyFeature);
constexpr uint16_t kSamuraiGate = uint16_t(kProfessionSamuraiFeature);
constexpr uint32_t kNecromancyListFlag = 1u << 5;
constexpr uint32_t kSamuraiListFlag = 1u << 7;
constexpr uint32_t kNecromancyRefusal = 1062042;
constexpr uint32_t kSamuraiRefusal = 1063016;

class ProfessionGates : public Professions, public testing::WithParamInterface<ProfessionGate> {
protected:
    ~ProfessionGates() override { resetConfigValues(); }

    // The sample file with its first profession numbered `id`.
    void readProfessionsWithFirstNumbered(int32_t id)
    {
        closeGump(window);
        std::string text = fixture::sampleProfessionText();
        const std::string first = "\tDesc\t1\n";
        text.replace(text.find(first), first.size(), "\tDesc\t" + std::to_string(id) + "\n");
        professionList() = parseProfessions(text);
        window = openProfessionWindow();
    }
    // What the server and the settings file say, each read as the program
    // reads it.
    void takeGate(const ProfessionGate& gate)
    {
        const std::vector<uint8_t> features { 0xB9, uint8_t(0x80 | gate.features >> 8), uint8_t(gate.features) };
        handleFeatures(features.data());
        storeCharacterListFlags(gate.listFlags);
        if (gate.editServer) {
            client.write("vo.cfg", "EditServer=127.0.0.1,2593\r\n");
            configFiles().setRules(&settingsKeyRules());
            const bool read = readConfigFile("vo.cfg", false);
            configFiles().setRules(nullptr);
            ASSERT_TRUE(read);
            ASSERT_NE(configValues().editServer.address, 0u);
        }
    }
    // The first profession's button pressed and let go.
    void chooseFirst()
    {
        ASSERT_FALSE(window->buttons().empty());
        ProfessionButton* first = button(0);
        ASSERT_EQ(professionList()[size_t(first->record())].id, GetParam().id);
        first->onLeftDown(4, 4);
        first->onLeftUp(4, 4);
    }
};

TEST_P(ProfessionGates, AChoiceIsTakenOnlyThroughItsGate)
{
    const ProfessionGate& gate = GetParam();
    readProfessionsWithFirstNumbered(gate.id);
    takeGate(gate);
    chooseFirst();
    if (gate.refusal != 0) {
        std::string expected;
        for (char16_t unit : clilocText(gate.refusal))
            expected.push_back(char(unit & 0x7F));
        EXPECT_EQ(messageText(), expected);
        EXPECT_EQ(window->buttons().size(), 4u);
        EXPECT_FALSE(frontEnd().appearanceWindow);
        return;
    }
    EXPECT_EQ(messageText(), "");
    EXPECT_EQ(newCharacterRecord().professionId, uint32_t(gate.id));
    EXPECT_TRUE(frontEnd().appearanceWindow);
    closeGump(frontEnd().appearanceWindow.get());
}

INSTANTIATE_TEST_SUITE_P(Gates, ProfessionGates,
    testing::Values(
        ProfessionGate { "FourWithoutTheFeature", 4, 0, kNecromancyListFlag, true, kNecromancyRefusal },
        ProfessionGate { "FourWithTheFeatureAlone", 4, kNecromancyGate, 0, false, kNecromancyRefusal },
        ProfessionGate { "FourWithTheOtherGatesFlag", 4, kNecromancyGate, kSamuraiListFlag, false, kNecromancyRefusal },
        ProfessionGate { "FourWithTheFeatureAndTheFlag", 4, kNecromancyGate, kNecromancyListFlag, false, 0 },
        ProfessionGate { "FourWithTheFeatureAndEditServer", 4, kNecromancyGate, 0, true, 0 },
        ProfessionGate { "FiveWithTheFeatureAlone", 5, kNecromancyGate, 0, false, kNecromancyRefusal },
        ProfessionGate { "FiveWithTheFeatureAndTheFlag", 5, kNecromancyGate, kNecromancyListFlag, false, 0 },
        ProfessionGate { "SixWithoutTheFeature", 6, kNecromancyGate, kSamuraiListFlag, true, kSamuraiRefusal },
        ProfessionGate { "SixWithTheFeatureAlone", 6, kSamuraiGate, 0, false, kSamuraiRefusal },
        ProfessionGate { "SixWithTheOtherGatesFlag", 6, kSamuraiGate, kNecromancyListFlag, false, kSamuraiRefusal },
        ProfessionGate { "SixWithTheFeatureAndTheFlag", 6, kSamuraiGate, kSamuraiListFlag, false, 0 },
        ProfessionGate { "SixWithTheFeatureAndEditServer", 6, kSamuraiGate, 0, true, 0 },
        ProfessionGate { "SevenWithTheFeatureAlone", 7, kSamuraiGate, 0, false, kSamuraiRefusal },
        ProfessionGate { "SevenWithTheFeatureAndTheFlag", 7, kSamuraiGate, kSamuraiListFlag, false, 0 }),
    [](const testing::TestParamInfo<ProfessionGate>& gateInfo) { return std::string(gateInfo.param.name); });

TEST_F(Professions, TheAdvancedPathNeedsThreeUniqueSkills)
{
    window->onProfessionChosen(*button(3));
    EXPECT_TRUE(frontEnd().advancedMode);
    EXPECT_TRUE(window->buttons().empty());
    EXPECT_TRUE(window->slider(1)->isVisible());
    EXPECT_TRUE(window->selector(0)->isVisible());
    window->proceed();
    EXPECT_EQ(messageText(), "You must have three unique skills chosen!");
    EXPECT_FALSE(window->isVisible());
}

// Once the stats show, each row's name and value stand on its line: the
// name at x 160, the value at x 285, in ASCII font 1 and colour 1.
TEST_F(Professions, EveryStatRowShowsItsNameAndValueOnItsLine)
{
    struct StatRow {
        const char* name;
        int32_t baseline;
    };
    const StatRow rows[] = { { "Strength", 181 }, { "Dexterity", 261 }, { "Intelligence", 341 } };
    window->onProfessionChosen(*button(3)); // the advanced path
    composeAll(false);
    const test::ShownPicture picture { buffer.width(), buffer.height(), screenPicture() };
    const auto standsAt = [&picture, this](const std::string& text, int32_t x, int32_t baseline) {
        const test::DrawnPattern drawn = test::drawnAsciiText(1, 1, text);
        // The glyphs sit on the baseline: the box reaches a little past it
        // and a line's height above it, never into the next row.
        const int32_t left = window->x() + x;
        const int32_t bottom = window->y() + baseline;
        const ScreenRect box { left, bottom - drawn.height - 4, left + drawn.width + 4, bottom + 6 };
        return test::findDrawn(picture, box, drawn).has_value();
    };
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].name);
        EXPECT_TRUE(standsAt(rows[i].name, 160, rows[i].baseline));
        EXPECT_TRUE(standsAt(std::to_string(window->slider(int32_t(i) + 1)->value()), 285, rows[i].baseline));
    }
}

TEST_F(Professions, TheSkillListOffersNoHiddenSkillAndAChoiceFillsTheSelector)
{
    SkillChoiceList* list = window->skillList();
    for (int32_t row = 0; row < list->count(); ++row) {
        EXPECT_NE(list->textAt(row), "Stealth");
        EXPECT_NE(list->textAt(row), "Remove Trap");
        EXPECT_NE(list->textAt(row), "Spellweaving");
        EXPECT_NE(list->textAt(row), "Necromancy");
    }
    EXPECT_EQ(list->textAt(0), "Alchemy");
    window->onProfessionChosen(*button(3));
    window->onCreationEvent(8);
    EXPECT_TRUE(list->isVisible());
    list->choose(list->listRect().left + 2, list->listRect().top + list->rowHeight() + 1);
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(window->chosenSkill(1), 1);
    EXPECT_EQ(window->selector(1)->narrowText(), "Anatomy");
    EXPECT_EQ(newCharacterRecord().skills[1].number, 1);
}

// A selector still saying "Click here" holds no skill: it is not Alchemy,
// the skill numbered 0, and next waits until every selector names a skill.
TEST_F(Professions, ASelectorStillSayingClickHereHoldsNoSkill)
{
    window->onProfessionChosen(*button(3));
    SkillChoiceList* list = window->skillList();
    const auto chooseRow = [&](int32_t selectorEvent, int32_t row) {
        window->onCreationEvent(selectorEvent);
        list->choose(list->listRect().left + 2, list->listRect().top + row * list->rowHeight() + 1);
    };
    chooseRow(8, 1);
    chooseRow(9, 2);
    EXPECT_EQ(window->selector(0)->narrowText(), "Click here");
    window->proceed();
    EXPECT_EQ(messageText(), "You must have three unique skills chosen!");
    EXPECT_FALSE(frontEnd().appearanceWindow);

    chooseRow(7, 0);
    EXPECT_EQ(window->selector(0)->narrowText(), "Alchemy");
    window->proceed();
    EXPECT_TRUE(frontEnd().appearanceWindow);
    const NewCharacterRecord& record = newCharacterRecord();
    EXPECT_EQ(record.skills[0].number, 0);
    EXPECT_EQ(record.skills[1].number, 1);
    EXPECT_EQ(record.skills[2].number, 2);
    closeGump(frontEnd().appearanceWindow.get());
}

TEST_F(Professions, StatsBelowTenNeverReachTheRecord)
{
    window->onProfessionChosen(*button(3));
    window->slider(2)->setValue(0);
    window->storeChoices();
    EXPECT_GE(newCharacterRecord().dexterity, 10);
}

struct ListCase {
    const char* name;
    int32_t rows;
};

class ChoiceLists : public Screens, public ::testing::WithParamInterface<ListCase> { };

TEST_P(ChoiceLists, TheThumbAndArrowsStayInsideTheRows)
{
    struct Events final : CreationEventListener {
        void onCreationEvent(int32_t code) override { last = code; }
        int32_t last = -1;
    } events;
    auto* list = new SkillChoiceList(&events, 3000, 200, 215);
    gumpLink(list, nullptr);
    for (int32_t i = 0; i < GetParam().rows; ++i)
        list->addItem(i, "row " + std::to_string(i), 0);
    list->onSlider(1000, 1000, nullptr);
    EXPECT_EQ(list->firstVisible(), std::max(GetParam().rows - 1, 0));
    list->onSlider(5, 0, nullptr);
    for (int32_t i = 0; i < 200; ++i)
        list->scrollDown();
    EXPECT_EQ(list->firstVisible(), std::max(GetParam().rows - 1, 0));
    for (int32_t i = 0; i < 200; ++i)
        list->scrollUp();
    EXPECT_EQ(list->firstVisible(), 0);
    list->choose(list->listRect().left + 2, list->listRect().top + 1);
    EXPECT_EQ(events.last, GetParam().rows > 0 ? SkillChoiceList::kChosenEvent : -1);
    closeGump(list);
}

INSTANTIATE_TEST_SUITE_P(Cases, ChoiceLists, ::testing::Values(ListCase { "Empty", 0 }, ListCase { "One", 1 },
                                                   ListCase { "Forty", 40 }, ListCase { "Full", 100 }),
    [](const ::testing::TestParamInfo<ListCase>& param) { return std::string(param.param.name); });

TEST_F(Professions, TheSkillListsArrowsAndThumbFollowItsOwnTrack)
{
    SkillChoiceList* list = window->skillList();
    ASSERT_NE(list, nullptr);
    std::vector<int32_t> arrowTops;
    Thumb* thumb = nullptr;
    for (CGump* child = list->firstChild(); child; child = child->next()) {
        if (child->is(GumpKind::Button))
            arrowTops.push_back(child->y());
        else if (child->is(GumpKind::Thumb))
            thumb = static_cast<Thumb*>(child);
    }
    // The track runs from the top edge to 21 above the bottom.
    std::sort(arrowTops.begin(), arrowTops.end());
    EXPECT_EQ(arrowTops, (std::vector<int32_t> { 0, list->height() - 21 }));
    ASSERT_NE(thumb, nullptr);
    EXPECT_EQ(thumb->minY(), 21);
    EXPECT_EQ(thumb->maxY(), list->height() - 21 - thumb->height());
}

// A knob grabbed through the hit test and nudged by a pixel: the value moves
// the way the knob moves, never against it, and a knob nudged and put back
// shows the value it had. For each of the six sliders of the advanced path,
// at values from the bottom of its range to the top.
struct KnobCase {
    int32_t kind;
    // Above the slider's minimum.
    int32_t offset;
};

class KnobNudges : public Professions, public ::testing::WithParamInterface<KnobCase> {
protected:
    // The slider of the case at its value, the other two of its group
    // sharing the rest of the total, every knob placed.
    SliderGump& placed()
    {
        const KnobCase& row = GetParam();
        const int32_t first = row.kind <= 3 ? 1 : 4;
        const int32_t total = row.kind <= 3 ? 80 : 100;
        SliderGump& slider = *window->slider(row.kind);
        const int32_t value = slider.minimum() + row.offset;
        const int32_t rest = total - value;
        int32_t shares[2] = { rest / 2, rest - rest / 2 };
        int32_t other = 0;
        for (int32_t kind = first; kind < first + 3; ++kind) {
            window->slider(kind)->setValue(kind == row.kind ? value : shares[other++]);
            window->slider(kind)->placeKnob();
        }
        return slider;
    }
    // The knob pressed through the hit test, as the mouse code hands it the
    // press, then the pointer moved by each step in turn while the button is
    // held (the capture gets each move in its own coordinates); the slider's
    // value after each step.
    std::vector<int32_t> drag(SliderGump& slider, std::initializer_list<int32_t> steps)
    {
        SliderKnob& knob = *slider.knob();
        int32_t x = knob.width() / 2;
        int32_t y = knob.height() / 2;
        knob.localToScreen(x, y);
        EXPECT_EQ(gumpHitTest(x, y, nullptr, true), &knob);
        int32_t localX = x;
        int32_t localY = y;
        knob.screenToLocal(localX, localY);
        knob.onLeftDown(localX, localY);
        std::vector<int32_t> values;
        for (int32_t step : steps) {
            x += step;
            localX = x;
            localY = y;
            knob.screenToLocal(localX, localY);
            knob.onDrag(localX, localY);
            values.push_back(slider.value());
        }
        knob.onLeftUp(localX, localY);
        return values;
    }
};

TEST_P(KnobNudges, TheValueFollowsTheKnobAndComesBackWithIt)
{
    window->onProfessionChosen(*button(3));
    ASSERT_TRUE(frontEnd().advancedMode);
    SliderGump& slider = placed();
    const int32_t value = slider.value();
    const std::vector<int32_t> leftThenBack = drag(slider, { -1, +1 });
    EXPECT_LE(leftThenBack[0], value) << "a pixel left";
    EXPECT_EQ(leftThenBack[1], value) << "and back";
    const std::vector<int32_t> rightThenBack = drag(placed(), { +1, -1 });
    EXPECT_GE(rightThenBack[0], value) << "a pixel right";
    EXPECT_EQ(rightThenBack[1], value) << "and back";
}

std::vector<KnobCase> everyKnobCase()
{
    std::vector<KnobCase> rows;
    for (int32_t kind = 1; kind <= 6; ++kind)
        for (int32_t offset : { 0, 1, 17, 26, 49, 50 })
            rows.push_back({ kind, offset });
    return rows;
}

INSTANTIATE_TEST_SUITE_P(Kinds, KnobNudges, ::testing::ValuesIn(everyKnobCase()),
    [](const ::testing::TestParamInfo<KnobCase>& row) {
        return "Kind" + std::to_string(row.param.kind) + "At" + std::to_string(row.param.offset) + "AboveTheMinimum";
    });

TEST_F(Screens, TheHundredAndFirstRowIsRefused)
{
    auto* panel = new CPanelChoiceGump(0, 0, 130, 40, nullptr, nullptr, 3500, false);
    for (int32_t i = 0; i < 100; ++i)
        EXPECT_TRUE(panel->addItem(i, "x", 0));
    EXPECT_FALSE(panel->addItem(100, "x", 0));
    closeGump(panel);
}

TEST_F(Screens, APanelPressTellsItsListenerAtOnce)
{
    struct Window final : CGump {
        void onControlChanged(CGump* control) override { heard.push_back(control); }
        std::vector<CGump*> heard;
    };
    auto* window = new Window();
    gumpLink(window, nullptr);
    auto* panel = new CPanelChoiceGump(0, 0, 130, 40, window, nullptr, 3500, false);
    panel->addItem(1, "Skin Tone", 1153);
    gumpLink(panel, window);
    // On its label, in the panel's top rows.
    panel->onLeftDown(15, 5);
    ASSERT_EQ(window->heard.size(), 1u);
    EXPECT_EQ(window->heard[0], panel);
    panel->onHoverTick();
    EXPECT_EQ(window->heard.size(), 2u);
    closeGump(window);
}

TEST(RaceChangeReply, GoldenBytes)
{
    PacketStorage<32> packet;
    ASSERT_TRUE(buildRaceChangeReplyPacket(packet, 1002, 0x203B, 1102, 0x2040, 1102));
    const std::vector<uint8_t> bytes(packet.data(), packet.data() + packet.length());
    const std::vector<uint8_t> golden = { 0xBF, 0x00, 0x0F, 0x00, 0x2A, 0x03, 0xEA, 0x20, 0x3B, 0x04, 0x4E, 0x20, 0x40,
        0x04, 0x4E };
    EXPECT_EQ(bytes, golden);
}

} // namespace
