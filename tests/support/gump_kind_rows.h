#pragma once
// The rows of the table of what each class of window answers to the gump
// framework's questions: whether a close-all may close it, whether its pages
// are drawn with colour key 0, whether it stands in game-view coordinates,
// and which kinds of the framework's table it is. Each test program holds
// the rows of its own classes, each made as the program makes it.

#include "gump/gump.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace test {

// The kinds of the framework's table. The program's own kinds, which tell
// apart windows the table does not (the party chat, the tip windows, the
// property icon, the messenger's web page), are not among them.
inline constexpr GumpKind kTableKinds[] = { GumpKind::GenericGump, GumpKind::WorldView, GumpKind::GameAreaEdge,
    GumpKind::SpeechLine, GumpKind::Paperdoll, GumpKind::PartyGump, GumpKind::ContextHelp, GumpKind::OverheadText,
    GumpKind::DamageNumbers, GumpKind::DragGump, GumpKind::ChatWindow, GumpKind::GmChatWindow, GumpKind::ChatControl,
    GumpKind::MessengerWindow, GumpKind::MessengerList, GumpKind::ControlGump, GumpKind::ContainerGump,
    GumpKind::TextWindow, GumpKind::Thumb, GumpKind::StackGump, GumpKind::ShopGump, GumpKind::BillGump,
    GumpKind::Button, GumpKind::StatusGump, GumpKind::TargetGump, GumpKind::SkillGump, GumpKind::CourseGump,
    GumpKind::CharCreation, GumpKind::RaceChange, GumpKind::OptionsGump, GumpKind::ToggleControl,
    GumpKind::InputControl, GumpKind::UnicodeInputControl, GumpKind::Book, GumpKind::Spellbook, GumpKind::AbilityBook,
    GumpKind::MacroCommand, GumpKind::BulletinBoard, GumpKind::BulletinLine, GumpKind::BulletinMessage,
    GumpKind::FightingStyle, GumpKind::Missile, GumpKind::Sign, GumpKind::HuePicker, GumpKind::EditList,
    GumpKind::UnicodeEditList, GumpKind::SpellIcon, GumpKind::SkillIcon, GumpKind::AbilityIcon, GumpKind::WaitingGump,
    GumpKind::Radar, GumpKind::Trade, GumpKind::Tooltip, GumpKind::Profile, GumpKind::Escalate, GumpKind::PointerGump,
    GumpKind::SkillLock, GumpKind::EquipInfo, GumpKind::HouseDesign, GumpKind::ItemProperties, GumpKind::ListBox,
    GumpKind::MahjongBoard, GumpKind::TextGump, GumpKind::NamePlate, GumpKind::AcctLogin };

struct GumpKindRow {
    // The class, and which of its forms when there are several.
    const char* name;
    // Makes the window as the program does (linked where the program links
    // it) and gives it; null when it could not be made.
    std::function<CGump*()> make;
    const char* typeName;
    bool closableByCloseAll;
    // The kinds of the table the class answers true to; every other kind of
    // the table answers false.
    std::vector<GumpKind> kinds;
    bool colourKeyed = true;
    bool inGameView = false;
};

inline void expectKindRow(CGump& gump, const GumpKindRow& row)
{
    EXPECT_STREQ(gump.typeName(), row.typeName);
    EXPECT_EQ(gump.isClosableByCloseAll(), row.closableByCloseAll) << "close-all";
    EXPECT_EQ(gump.isColourKeyed(), row.colourKeyed) << "colour key";
    EXPECT_EQ(gump.isInGameView(), row.inGameView) << "game-view coordinates";
    for (GumpKind kind : kTableKinds) {
        bool listed = false;
        for (GumpKind wanted : row.kinds)
            listed = listed || wanted == kind;
        EXPECT_EQ(gump.is(kind), listed) << "kind " << int(kind);
    }
}

// A failing row names itself.
inline void PrintTo(const GumpKindRow& row, std::ostream* out) { *out << row.name; }

inline std::string gumpKindRowName(const ::testing::TestParamInfo<GumpKindRow>& info) { return info.param.name; }

} // namespace test
