#pragma once
// The check every window with scrolling text lists takes: each text list
// inside the window (found by walking its children, so a list a window
// gains is checked by construction) must show its newest line as lines
// come, from where the window's layout left it, past what its view holds
// and again after the window is resized; once scrolled up a step (as its
// arrow does), a new line leaves the view where it stands. Lines go in
// through the list's own addLine, as every window's handler puts them.
// Main thread only.

#include "gump/gump.h"
#include "gump/text_list.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace gump_test {

// Every text list inside `window`, depth first.
inline std::vector<TextList*> textListsOf(CGump& window)
{
    std::vector<TextList*> found;
    std::function<void(CGump&)> walk = [&](CGump& gump) {
        for (CGump* child = gump.firstChild(); child && isValidGump(child); child = child->next()) {
            if (std::string(child->typeName()) == "text list")
                found.push_back(static_cast<TextList*>(child));
            walk(*child);
        }
    };
    walk(window);
    return found;
}

// Whether some of the newest line lies inside the list's view.
inline bool showsNewestLine(const TextList& list)
{
    if (list.lines().empty())
        return true;
    const int32_t lineHeight = list.lines().back().height;
    const int32_t top = list.maxScroll() + list.height() - lineHeight;
    return top < list.scrollPos() + list.height() && top + lineHeight > list.scrollPos();
}

// Lines until the list holds more than its view (at most `limit`), each
// checked to show; false at the first that does not.
inline bool newLinesShow(TextList& list, const std::string& name, int32_t limit)
{
    for (int32_t line = 0; line < limit; ++line) {
        list.addLine(u"a line of the party's talk " + std::u16string(1, char16_t(u'A' + line % 26)), 0x7FFF, 0, -1, -1);
        if (!showsNewestLine(list)) {
            ADD_FAILURE() << name << ": line " << line << " landed out of view (scroll " << list.scrollPos() << " of "
                          << list.maxScroll() << ")";
            return false;
        }
        if (list.maxScroll() > 2 * TextList::kScrollStep)
            return true;
    }
    return true;
}

// The check of one window, resized to (width, height) halfway; what was
// found is printed under `name`.
inline void expectTextListsFollowNewLines(const char* name, CGump* window, int32_t width, int32_t height)
{
    ASSERT_NE(window, nullptr) << name;
    GumpHandle handle(window);
    std::vector<TextList*> lists = textListsOf(*window);
    EXPECT_FALSE(lists.empty()) << name << " holds no text list";
    std::string report;
    for (size_t i = 0; i < lists.size(); ++i) {
        const std::string list = std::string(name) + " list " + std::to_string(i) + " (id "
            + std::to_string(lists[i]->listId()) + ")";
        newLinesShow(*lists[i], list, 64);
        report += (report.empty() ? "" : ", ") + list;
    }
    window->resize(width, height, false);
    ASSERT_TRUE(handle);
    lists = textListsOf(*window);
    for (size_t i = 0; i < lists.size(); ++i) {
        const std::string list = std::string(name) + " list " + std::to_string(i) + " after the resize";
        // A list whose lines all fit, or that is full before they pass two
        // steps of its view, has no room above the newest line to scroll to.
        if (!newLinesShow(*lists[i], list, 64) || lists[i]->maxScroll() <= 2 * TextList::kScrollStep)
            continue;
        // The player scrolls up a step: the view stays where he put it.
        lists[i]->scrollStep(0, nullptr);
        lists[i]->addLine(u"while he reads back", 0x7FFF, 0, -1, -1);
        EXPECT_FALSE(showsNewestLine(*lists[i])) << list << ": a new line moved the view the player scrolled up";
    }
    std::printf("%s: %zu text lists: %s\n", name, lists.size(), report.c_str());
}

} // namespace gump_test
