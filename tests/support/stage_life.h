#pragma once
// The stage's own life (stage_life.cpp): what a live shard does round the
// player while he plays, for a driver that plays the stage on its clock
// (StageWorld::play). A part of every stage; silent unless played, and
// asleep until the player says its word (or the stage lives from entry).

#include "support/stage_part.h"

#include <cstdint>
#include <memory>
#include <span>

namespace test {

// What the player says in the world to wake the stage's life, and again to
// put it to sleep.
inline constexpr char16_t kStageLifeWord[] = u"life";

// The sparring partner, what he wears and wields, and the run of his
// corpses: one serial a cycle, from the first again when the run is used up
// (each corpse is gone long before its serial comes round again).
inline constexpr uint32_t kStageLifePartnerSerial = 0x00000310;
inline constexpr uint32_t kStageLifeShirtSerial = 0x40000800;
inline constexpr uint32_t kStageLifeBladeSerial = 0x40000801;
inline constexpr uint32_t kStageLifeHelmSerial = 0x40000802;
inline constexpr uint32_t kStageLifeGreavesSerial = 0x40000803;
inline constexpr uint32_t kStageLifeCorpseSerial = 0x40010000;
inline constexpr uint32_t kStageLifeCorpses = 0x100;

// The partner walks up and down this row, between these columns (cells from
// the scene's centre), a step every kStageLifeStepMs while he is there.
inline constexpr int32_t kStageLifeRow = -3;
inline constexpr int32_t kStageLifeFirstColumn = -3;
inline constexpr int32_t kStageLifeLastColumn = 1;
inline constexpr uint32_t kStageLifeStepMs = 700;

// The life runs in cycles of this length, from the first play after it woke.
inline constexpr uint32_t kStageLifeCycleMs = 20000;

enum class StageLifeEvent : uint8_t {
    Arrive,
    Arm,
    Challenge,
    StatusChange,
    Exchange,
    PartnerDies,
    LightAndWeather,
    SoundAndMusic,
    Follow,
    TurnPlayer,
    ClearCorpse,
    PlayerDies,
    PlayerRises,
};

struct StageLifeMoment {
    uint32_t atMs; // from the cycle's start
    StageLifeEvent event;
};

// A cycle's events in their order.
std::span<const StageLifeMoment> stageLifeCycle();
const char* stageLifeEventName(StageLifeEvent event);

std::unique_ptr<StagePart> makeStageLife();

} // namespace test
