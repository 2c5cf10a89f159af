// The radar's services: the gump factory's radar and the world's requests
// to rebuild the picture when the light, the map or the objects on it
// change.

#include "gump/gump_services.h"
#include "windows/menubar.h"
#include "windows/program_services.h"
#include "windows/radar_gump.h"
#include "world/map_view.h"
#include "world/world_services.h"

class RadarWindows final : public RadarFactory {
public:
    CGump* createRadar(int32_t face, int32_t x, int32_t y) override
    {
        auto* radar = new RadarGump(x, y, face);
        moveBelowMenubar(*radar);
        return radar;
    }
    int32_t radarSizeValue(CGump* radar) override
    {
        if (isValidGump(radar) && radar->is(GumpKind::Radar))
            return static_cast<RadarGump*>(radar)->pictureWidth();
        return 0;
    }
};

// The world asks after the light level changed, the map window loaded or a
// multi's pieces were placed: the last two leave the player's cell and the
// light as they were, so the rebuild is forced. Each only marks the picture
// stale, and the radar's own pace (its tick) draws the change: a server
// sending light or pieces without end costs a picture per pace, not one per
// packet, each of which walks every item of the world.
class RadarRebuilds final : public RadarView {
public:
    void rebuildRadar() override { radarStale(); }
    void radarStale() override
    {
        if (RadarGump* radar = openRadarGump())
            radar->forceRebuild();
    }
};

struct RadarServices {
    InstalledService<RadarFactory, RadarWindows> radars;
    InstalledService<RadarView, RadarRebuilds> view;
};

void installRadarServices() { installProgramServices<RadarServices>(); }

void uninstallRadarServices() { uninstallProgramServices<RadarServices>(); }
