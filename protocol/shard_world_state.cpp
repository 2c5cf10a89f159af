#include "protocol/shard_world_state.h"

#include "data/difference_lists.h"
#include "data/server_features.h"
#include "gump/property_cache.h"
#include "gump/weather.h"
#include "net/shard_sessions.h"
#include "protocol/login_state.h"
#include "protocol/protocol_services.h"
#include "protocol/world_session_resets.h"
#include "world/item.h"
#include "world/light_pass.h"
#include "world/map_view.h"
#include "world/mobile.h"
#include "world/object_interaction.h"
#include "world/object_manager.h"
#include "world/seasons.h"
#include "world/static_object.h"
#include "world/update_range.h"
#include "world/world_drawing.h"

#include <algorithm>
#include <cstring>

namespace {

// The serial a session keeps until its login is confirmed.
constexpr uint32_t kUnconfirmedSerial = 0xFFFFFFFF;

// What the server of the shard shown set for its world, into its session.
void saveWorldValues(ShardWorldValues& world)
{
    const DifferenceLists& lists = differenceLists();
    for (int facet = 0; facet < kDifferenceFacetCount; ++facet)
        world.differenceLimits[size_t(facet)] = { lists.staticsLimit(facet), lists.terrainLimit(facet) };
    world.globalLight = lightLevels().global;
    const WeatherState& weather = weatherState();
    world.weatherMode = int32_t(weather.mode);
    world.weatherTarget = weather.target;
    world.weatherIntensity = weather.intensity;
    world.weatherFade = weather.decayCounter;
    world.propertyRequestForm = propertyCache().requestForm;
    world.listFlagsTold = true;
    world.listFlags = characterListFlags();
}

// The session's values in force for the shard now shown, over a world the
// switch left as a first login finds it. The weather comes back without
// its words: its particles gather again as the weather step runs.
void restoreWorldValues(const ShardWorldValues& world)
{
    DifferenceLists& lists = differenceLists();
    bool changed = false;
    for (int facet = 0; facet < kDifferenceFacetCount; ++facet) {
        const std::array<uint32_t, 2>& limits = world.differenceLimits[size_t(facet)];
        changed = lists.setLimits(facet, limits[0], limits[1]) || changed;
    }
    if (changed)
        lists.load();
    setGlobalLightLevel(world.globalLight);
    WeatherState& weather = weatherState();
    weather.mode = WeatherMode(world.weatherMode);
    weather.target = world.weatherTarget;
    weather.intensity = world.weatherIntensity;
    weather.decayCounter = world.weatherFade;
    setPropertyRequestForm(world.propertyRequestForm);
    // A shard that has sent no list (a game server reached without one)
    // leaves the flags in force as they are.
    if (world.listFlagsTold)
        storeCharacterListFlags(world.listFlags);
}

class WorldShardState final : public ShardWorldState {
public:
    // The player keeps only itself: its equipment and every other object go,
    // with the update range and what was being dragged; and the state of the
    // world shown (its storm, its combatant, a cursor waiting for its
    // answer...) goes with it, so the next shard's world starts clean.
    void leaveShardWorld() override
    {
        resetWorldObjectsForSession();
        runShownWorldResets();
    }

    void saveSessionState(ShardSession& session) override
    {
        session.season = getSeason();
        session.facet = uint16_t(mapView().currentFacet);
        saveWorldValues(session.world);
        PlayerMobile* self = player();
        if (!self)
            return;
        session.walkKeys = self->walkKeys;
        session.world.movementFlags = self->speedMode;
        session.world.personalLight = self->lightModifier;
        session.x = self->x;
        session.y = self->y;
        session.z = self->z;
        // The two values the login confirmation stored: the direction, and z
        // as a 32-bit value.
        session.confirmByte = self->direction;
        session.confirmValue = uint32_t(int32_t(self->z));
        session.updateRange = self->getUpdateRange();
        session.playerName.fill('\0');
        std::memcpy(session.playerName.data(), self->nameText.data(),
            std::min(self->nameText.size(), session.playerName.size()));
    }

    void restoreSessionState(const ShardSession& session) override
    {
        // The world knows no serial as 0; a session not yet confirmed has none.
        setPlayerSerial(session.playerSerial == kUnconfirmedSerial ? 0 : session.playerSerial);
        refreshPlayerObjectSerial();
        // Before the range: a change of facet empties the world and resets it.
        setFacet(session.facet);
        setSeason(session.season);
        setUpdateRange(session.updateRange, true);
        // The shown character's name is the player's name.
        const char* name = session.playerName.data();
        const std::string shownName(name, strnlen(name, session.playerName.size()));
        loginSession().playerName = shownName;
        restoreWorldValues(session.world);
        if (PlayerMobile* self = player()) {
            self->nameText = shownName;
            self->walkKeys = session.walkKeys;
            self->speedMode = session.world.movementFlags;
            // The player stands outside the world until the shard places
            // him: the light counts from then.
            setLightModifier(*self, session.world.personalLight);
        }
    }

    // The picked-up item left the world when it was picked up; forgetting the
    // drag is what is left of it.
    void dropHeldItem() override { dragState() = DragState {}; }

    // The land of a new texture is drawn again; objects of a changed record
    // are placed again, since their flags and height decide their place in
    // the cell's order; lights and animations follow their new flags.
    void tileDataReplaced(
        std::span<const int32_t> landIds, std::span<const int32_t> graphics, bool lightsOrAnimationsChanged) override
    {
        for (int32_t id : landIds)
            invalidateLandWithTexture(id);
        for (int32_t graphic : graphics)
            refreshObjectsWithGraphic(graphic);
        if (lightsOrAnimationsChanged)
            rebuildLightAndAnimatedLists();
    }
};

} // namespace

ShardWorldState* worldShardState()
{
    static WorldShardState state;
    return &state;
}
