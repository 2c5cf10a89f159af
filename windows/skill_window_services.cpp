/*
 * Connects the skill window to the program's services. Small adapters turn window requests, login
 * resets, group loading and the desktop's data loading and saving into calls on the skill window's
 * own functions. One Objects instance, owned by SkillWindowServices, holds every adapter, and the
 * constructor registers the 0x3A handler.
 */
#include "windows/skill_window_services.h"

#include "windows/program_services.h"

#include "data/skill_groups.h"
#include "data/skill_names.h"
#include "gump/desktop_services.h"
#include "gump/gump_services.h"
#include "protocol/world_packet_windows.h"
#include "windows/skill_gump.h"
#include "windows/skill_packets.h"
#include "windows/window_services.h"

namespace {

class SkillRequests final : public SkillWindow {
public:
    // Forwards to the global function of the same name, which the member would otherwise hide.
    void setSkillGumpRequested(bool requested) override { ::setSkillGumpRequested(requested); }
};

// A new login clears the request: the skill list it brings opens no window.
class LoginSkillRequest final : public SkillWindowRequests {
public:
    void clearSkillWindowRequest() override { ::setSkillGumpRequested(false); }
};

class StoredSkillGroups final : public SkillGroups {
public:
    void loadSkillGroups() override
    {
        loadSkillGroupsFile();
        // A reload redraws an open player window, so its rows follow the groups just read.
        if (SkillGump* open = playerSkillGump())
            open->rebuild();
    }
};

class SkillDesktop final : public DesktopSkillWindow {
public:
    void skillWindowRequested() override { ::setSkillGumpRequested(true); }
};

// Each login reads the skill names from the data files again, beside the
// character's skill groups; the groups are saved with the layout.
class SkillWindowData final : public DesktopWindowData {
public:
    void loadWindowData() override { loadSkillNames(); }
    void saveWindowData() override { saveSkillGroupsFile(); }
};

} // namespace

struct SkillWindowServices::Objects {
    InstalledService<SkillWindow, SkillRequests> requests;
    InstalledService<SkillWindowRequests, LoginSkillRequest> loginRequest;
    InstalledService<SkillGroups, StoredSkillGroups> groups;
    InstalledService<DesktopSkillWindow, SkillDesktop> desktop;
    InstalledListener<DesktopWindowData, SkillWindowData> windowData;
};

SkillWindowServices::SkillWindowServices()
    : m_objects(std::make_unique<Objects>())
{
    // The handler is registered once for each services object constructed.
    registerSkillHandler();
}

// Defaulted here, where Objects is a complete type, as std::unique_ptr needs for its deletion.
SkillWindowServices::~SkillWindowServices() = default;

void installSkillWindowServices() { installProgramServices<SkillWindowServices>(); }

void uninstallSkillWindowServices() { uninstallProgramServices<SkillWindowServices>(); }
