/*
 * Builds the start-up world view, shows it and returns it.
 */
#include "support/world_view_gump_opener.h"

#include "windows/world_view_gump.h"

namespace test {

CGump* openWorldView()
{
    auto* view = new WorldViewGump(false);
    view->setVisible(true);
    return view;
}

} // namespace test
