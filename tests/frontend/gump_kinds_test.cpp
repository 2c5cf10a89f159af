// What each window of the front end answers to the gump framework, row by
// row as the framework's table of kinds gives it: the login road's screens
// and dialogs, and the yes/no questions the game asks through them, stay
// through every close-all; the choice lists and the appearance window stand
// in game-view coordinates. Each is made as the program makes it.

#include "front_end_test_support.h"

#include "frontend/char_creation_gump.h"
#include "frontend/character_selection.h"
#include "frontend/choice_panels.h"
#include "frontend/creation_sliders.h"
#include "frontend/front_end_dialogs.h"
#include "frontend/front_end_flow.h"
#include "frontend/front_end_state.h"
#include "frontend/main_menu.h"
#include "frontend/profession_gump.h"
#include "frontend/scroll_choice_gump.h"
#include "frontend/shard_list_gump.h"
#include "frontend/splash_gump.h"
#include "frontend/start_location_gump.h"
#include "gump/gump_manager.h"
#include "protocol/protocol_services.h"
#include "support/gump_kind_rows.h"

#include <gtest/gtest.h>

#include <string_view>

// The names are the file's own: the test programs are built in batches of
// files that share one unnamed namespace.
namespace {
namespace front_end_kinds {

using front_end_test::Screens;
using test::GumpKindRow;

CGump* linked(CGump* gump)
{
    gumpLink(gump, nullptr);
    return gump;
}

// The first child of that type, or null.
CGump* childOfType(CGump* parent, std::string_view typeName)
{
    for (CGump* child = parent ? parent->firstChild() : nullptr; child; child = child->next()) {
        if (child->typeName() == typeName)
            return child;
    }
    return nullptr;
}

// The first top-level gump of that type, or null.
CGump* topLevelOfType(std::string_view typeName)
{
    for (CGump* gump = gumpListHead(); gump; gump = gump->next()) {
        if (gump->typeName() == typeName)
            return gump;
    }
    return nullptr;
}

CharacterSelectionGump* openSelection()
{
    loginScreens().openCharacterSelection();
    loginScreens().addCharacter("Aldric", 0);
    loginScreens().presentCharacterSelection();
    return rememberedWindow<CharacterSelectionGump>(frontEnd().characterSelection);
}

const GumpKindRow kRows[] = {
    { "MainMenu",
        [] {
            openNewMainMenu();
            return topLevelOfType("MainMenu gump");
        },
        "MainMenu gump", false, {} },
    { "AcctLogin",
        []() -> CGump* {
            openNewMainMenu();
            return rememberedWindow<AcctLoginGump>(frontEnd().loginWindow);
        },
        "AcctLogin gump", false, { GumpKind::AcctLogin } },
    { "CharacterSelection", []() -> CGump* { return openSelection(); }, "Login gump", false, {} },
    { "DeleteChar",
        [] {
            openSelection()->onDelete();
            return topLevelOfType("DeleteChar gump");
        },
        "DeleteChar gump", false, {} },
    { "PlayChar", [] { return linked(new PlayCharGump("Aldric")); }, "PlayChar gump", false, {} },
    { "YesNo", [] { return linked(new YesNoGump("This may flag you criminal!", nullptr, nullptr, nullptr)); },
        "YesNo gump", false, {} },
    { "YesNoHtml", [] { return linked(new YesNoHtmlGump(u"<b>Read this</b>", nullptr, nullptr)); }, "YesNo gump", false,
        {} },
    { "IgrSave", [] { return linked(new IgrSaveGump(u"Saving...", nullptr)); }, "IGRSave gump", false, {} },
    { "Splash", []() -> CGump* { return showSplashGump(271, 5000, nullptr); }, "Splash gump", true, {} },
    { "ShardList", [] { return linked(new ShardListGump()); }, "ShardList gump", true, {} },
    { "ScrollChoice",
        [] { return linked(new ScrollChoiceGump(nullptr, 3500, 100, 100, 100, 100, nullptr, false, false)); },
        "scrollchoice gump", true, {}, true, true },
    { "Profession", []() -> CGump* { return openProfessionWindow(); }, "normal gump", false, {} },
    { "ProfessionButton", [] { return childOfType(openProfessionWindow(), "profession button"); }, "profession button",
        false, {} },
    { "CharCreation", []() -> CGump* { return openAppearanceWindow(); }, "CharCreation gump", false,
        { GumpKind::CharCreation }, true, true },
    { "CPanelChoice", [] { return linked(new CPanelChoiceGump(490, 40, 130, 40, nullptr, nullptr, 3000, false)); },
        "CPanelChoiceGump", false, {}, true, true },
    { "Slider", [] { return linked(new SliderGump()); }, "slidergump", false, {} },
    { "SliderKnob",
        []() -> CGump* {
            auto* slider = new SliderGump();
            gumpLink(slider, nullptr);
            return slider->knob();
        },
        "slidergump", false, {} },
    { "StartLocation", [] { return linked(new StartLocationGump(nullptr, StartLocationGump::kMapArt)); }, "map gump",
        true, {} },
};

class FrontEndKinds : public Screens, public ::testing::WithParamInterface<GumpKindRow> {
protected:
    ~FrontEndKinds() override
    {
        while (CGump* gump = gumpListHead())
            closeGump(gump);
    }
};

TEST_P(FrontEndKinds, AnswersAsTheTableOfKindsSays)
{
    CGump* gump = GetParam().make();
    ASSERT_NE(gump, nullptr);
    test::expectKindRow(*gump, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Windows, FrontEndKinds, ::testing::ValuesIn(kRows), test::gumpKindRowName);

} // namespace front_end_kinds
} // namespace
