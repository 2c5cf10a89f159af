#pragma once
// Where the help window shows a link, for the sessions that click links.

#include "gump/html_view.h"
#include "messenger/context_help_window.h"
#include "text/html_document.h"

#include <cstdint>
#include <string_view>

namespace app_test {

// The first link of the view's page whose target is `href`, as a screen
// point; false while no page holds it (or for no view).
inline bool viewLinkPoint(HtmlView* view, std::u16string_view href, int32_t& x, int32_t& y)
{
    HtmlDocument* document = view ? view->document() : nullptr;
    if (!document)
        return false;
    for (const HtmlLink& link : document->links()) {
        if (link.href != href || link.rects.empty())
            continue;
        const HtmlHitRect& rect = link.rects.front();
        x = view->textRect().left + (rect.left + rect.right) / 2;
        y = view->textRect().top + (rect.top + rect.bottom) / 2 - view->scrollPos();
        view->localToScreen(x, y);
        return true;
    }
    return false;
}

// The same on the help window's page.
inline bool helpLinkPoint(std::u16string_view href, int32_t& x, int32_t& y)
{
    ContextHelpGump* help = contextHelpWindow();
    return viewLinkPoint(help ? help->view() : nullptr, href, x, y);
}

} // namespace app_test
