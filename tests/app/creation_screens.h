#pragma once
// Character creation's screens as the headless sessions find them: the
// profession and appearance windows while they show, a profession that
// leads straight on to the appearance, and the drop-down list open on the
// desktop. Main thread only.

#include "frontend/char_creation_gump.h"
#include "frontend/front_end_state.h"
#include "frontend/profession_gump.h"
#include "frontend/profession_list.h"
#include "gump/gump_manager.h"

#include <vector>

namespace app_test {

// The character list's New button.
inline constexpr int32_t kNewCharacterX = 250;
inline constexpr int32_t kNewCharacterY = 406;
// The professions whose choice the server's features gate.
inline constexpr int32_t kFirstGatedProfession = 4;
inline constexpr int32_t kLastGatedProfession = 7;

inline ProfessionGump* shownProfessions()
{
    auto* window = rememberedWindow<ProfessionGump>(frontEnd().professionWindow);
    return window && window->isVisible() ? window : nullptr;
}

inline CharCreationGump* shownAppearance()
{
    auto* window = rememberedWindow<CharCreationGump>(frontEnd().appearanceWindow);
    return window && window->isVisible() ? window : nullptr;
}

// A profession of the list that is no category and that no feature gates.
inline ProfessionButton* plainProfession()
{
    const std::vector<ProfessionRecord>& list = professionList();
    for (ProfessionButton* button : shownProfessions()->buttons()) {
        const int32_t record = button->record();
        if (record >= 0 && size_t(record) < list.size() && !list[size_t(record)].category
            && (list[size_t(record)].id < kFirstGatedProfession || list[size_t(record)].id > kLastGatedProfession))
            return button;
    }
    return nullptr;
}

inline CGump* openListBox()
{
    for (CGump* gump = gumpListHead(); gump && isValidGump(gump); gump = gump->next())
        if (gump->is(GumpKind::ListBox))
            return gump;
    return nullptr;
}

} // namespace app_test
