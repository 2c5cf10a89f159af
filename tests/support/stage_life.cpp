// The stage's own life, as a live shard has round a player: a sparring
// partner comes, walks up and down, arms himself, fights the player, takes
// damage and dies, and comes back; the player is hurt and healed, dies now
// and then and is brought back; the light, the weather, a sound and the
// music change. All of it on a cycle of the driver's clock that starts with
// the first play after the life woke, so that a seeded run gets the same
// packets at the same times. It wakes when a character enters a stage that
// lives from entry, or when the player says its word; the word again puts
// it to sleep, and the stage is quiet again as it was on entering.
#include "support/stage_life.h"

#include "fixtures/sample_figures.h"
#include "fixtures/sample_spell_art.h"
#include "support/stage_world.h"
#include "support/world_packets.h"

#include <algorithm>
#include <iterator>

namespace test {

namespace {
// The life's own names, apart from its neighbours' in a batch.
namespace life {

using Event = StageLifeEvent;

constexpr uint32_t kCycleMs = kStageLifeCycleMs;
constexpr uint32_t kStepMs = kStageLifeStepMs;
constexpr int32_t kRow = kStageLifeRow;
constexpr int32_t kFirstColumn = kStageLifeFirstColumn;
constexpr int32_t kLastColumn = kStageLifeLastColumn;
constexpr uint8_t kEast = 2;
constexpr uint8_t kWest = 6;
constexpr uint8_t kInnocent = 1;
constexpr uint8_t kEnemy = 5;
constexpr uint8_t kWeaponLayer = 1;
constexpr uint16_t kPartnerHits = 40;
constexpr uint16_t kPlayerHits = 60;
constexpr uint16_t kBlow = 10;
constexpr uint16_t kCorpseGraphic = 0x2006;
// What he arms himself with: a blade in his hand, a helm and greaves.
struct Arms {
    uint32_t serial;
    uint16_t graphic;
    uint8_t layer;
};
constexpr Arms kArms[] = {
    { kStageLifeBladeSerial, fixture::kSampleSwordGraphic, kWeaponLayer },
    { kStageLifeHelmSerial, fixture::kSampleHat.graphic, fixture::kSampleHat.layer },
    { kStageLifeGreavesSerial, fixture::kSampleTrousers.graphic, fixture::kSampleTrousers.layer },
};
// The actions the partner's body plays: a swing, and getting hit.
constexpr uint16_t kSwingAction = 9;
constexpr uint16_t kHitAction = 20;
// Sounds of a blow and of a death; the music alternates between these.
constexpr uint16_t kBlowSound = 0x023B;
constexpr uint16_t kDeathSound = 0x0150;
constexpr uint16_t kFightMusic = 0x0006;
constexpr uint16_t kQuietMusic = 0x0009;
// Weather kinds: rain, a storm, snow, and "none" (0xFF).
constexpr uint8_t kWeathers[] = { 0x00, 0x01, 0x02, 0xFF };
// One cycle in this many ends with the player's death.
constexpr uint64_t kPlayerDeathCycles = 3;

constexpr StageLifeMoment kCycle[] = {
    { 0, Event::Arrive },
    { 1500, Event::Arm },
    { 2500, Event::Challenge },
    { 3000, Event::StatusChange },
    { 3500, Event::Exchange },
    { 5000, Event::Exchange },
    { 6500, Event::Exchange },
    { 8000, Event::Exchange },
    { 9000, Event::PartnerDies },
    { 10000, Event::LightAndWeather },
    { 11000, Event::SoundAndMusic },
    { 12000, Event::Follow },
    { 13000, Event::TurnPlayer },
    { 14000, Event::ClearCorpse },
    { 16000, Event::PlayerDies },
    { 18500, Event::PlayerRises },
};

class StageLife final : public StagePart {
public:
    void enter(StageWorld& stage, std::vector<WirePacket>&) override
    {
        // A fresh stage: the partner is not there, and the cycle starts
        // again with the next play.
        m_awake = stage.lifeFromEntry();
        m_started = false;
        m_present = false;
        m_playerDead = false;
        m_corpse = 0;
    }

    void serials(std::vector<StageSerials>& out) const override
    {
        out.push_back({ kStageLifePartnerSerial, 1, "the sparring partner" });
        out.push_back({ kStageLifeShirtSerial, 1, "the partner's shirt" });
        out.push_back({ kStageLifeBladeSerial, 1, "the partner's blade" });
        out.push_back({ kStageLifeHelmSerial, 1, "the partner's helm" });
        out.push_back({ kStageLifeGreavesSerial, 1, "the partner's greaves" });
        out.push_back({ kStageLifeCorpseSerial, kStageLifeCorpses, "the partner's corpses" });
    }

    bool answer(StageWorld& stage, const WirePacket& packet, std::vector<WirePacket>& out) override
    {
        // The speech itself is the stage's to say back.
        if ((packet[0] == 0x03 || packet[0] == 0xAD) && saysWord(packet, kStageLifeWord)) {
            if (m_awake)
                sleep(stage, out);
            else
                m_awake = true;
            m_started = false;
        }
        return false;
    }

    void play(StageWorld& stage, uint64_t nowMs, std::vector<WirePacket>& out) override
    {
        if (!m_awake)
            return;
        if (!m_started) {
            m_started = true;
            m_startMs = nowMs;
            m_doneMs = 0;
            m_walkedMs = 0;
        }
        const uint64_t elapsed = nowMs - m_startMs;
        // Every event due since the last play, in order; a long gap between
        // plays lets them all happen at once, as a late server does.
        for (uint64_t cycle = m_doneMs / kCycleMs; cycle * kCycleMs <= elapsed; ++cycle) {
            for (const StageLifeMoment& timed : kCycle) {
                const uint64_t at = cycle * kCycleMs + timed.atMs;
                if (at >= m_doneMs && at <= elapsed)
                    happen(stage, cycle, timed.event, out);
            }
        }
        m_doneMs = elapsed + 1;
        if (m_present && elapsed >= m_walkedMs + kStepMs) {
            m_walkedMs = elapsed;
            walk(stage, out);
        }
    }

private:
    uint32_t partner() const { return kStageLifePartnerSerial; }

    // The life stops where it is and takes back what it left on the stage:
    // the partner and his corpse go, a dead player rises, the fight, the
    // following and the weather end, and the day, the player's light and
    // the stage's music come back.
    void sleep(StageWorld& stage, std::vector<WirePacket>& out)
    {
        const uint32_t self = stage.playerSerial();
        m_awake = false;
        if (m_present) {
            m_present = false;
            stage.removeFigure(partner());
            out.push_back(deleteObjectPacket(partner()));
        }
        if (m_corpse) {
            out.push_back(deleteObjectPacket(m_corpse));
            m_corpse = 0;
        }
        if (m_playerDead) {
            m_playerDead = false;
            out.push_back(deathScreenPacket(1));
        }
        m_playerHits = kPlayerHits;
        out.push_back(mobileAttributesPacket(self, kPlayerHits, kPlayerHits, 20, 20, 40, 40));
        out.push_back(combatantPacket(0));
        out.push_back(followPacket(0, 0));
        out.push_back(weatherPacket(0xFF, 0));
        out.push_back(overallLightPacket(0));
        out.push_back(personalLightPacket(self, 0));
        out.push_back(musicPacket(StageWorld::kMusic));
    }

    void happen(StageWorld& stage, uint64_t cycle, Event event, std::vector<WirePacket>& out)
    {
        const uint32_t self = stage.playerSerial();
        int32_t x = 0, y = 0;
        stage.cellOf(self, x, y);
        switch (event) {
        case Event::Arrive:
            if (m_present)
                break;
            m_present = true;
            m_partnerHits = kPartnerHits;
            m_notoriety = kInnocent;
            m_column = kFirstColumn;
            m_direction = kEast;
            stage.addFigure(
                partner(), uint16_t(fixture::kSampleManBody), m_column, kRow, m_direction, "Sparring Partner");
            stage.addWornThing(
                kStageLifeShirtSerial, fixture::kSampleShirt.graphic, fixture::kSampleShirt.layer, partner());
            // He comes armed on odd cycles, to put it all away when he arms
            // on even ones.
            if (cycle % 2)
                for (const Arms& arms : kArms)
                    stage.addWornThing(arms.serial, arms.graphic, arms.layer, partner());
            stage.showFigure(partner(), out);
            out.push_back(statusPacket(partner(), "Sparring Partner", m_partnerHits, kPartnerHits, 50));
            out.push_back(statusFlagsReplacePacket(partner(), { { 1, 1 }, { 3, uint8_t(cycle & 7) } }));
            out.push_back(mobileAttributesPacket(partner(), m_partnerHits, kPartnerHits, 20, 20, 30, 30));
            break;
        case Event::Arm:
            if (!m_present)
                break;
            // Armed on even cycles, all of it put away on odd ones: the
            // helm and the greaves show on him either way, a blade has no
            // picture on a figure of its own.
            for (const Arms& arms : kArms) {
                if (cycle % 2 == 0) {
                    stage.addWornThing(arms.serial, arms.graphic, arms.layer, partner());
                    out.push_back(wornItemPacket(arms.serial, arms.graphic, arms.layer, partner(), 0));
                } else {
                    stage.removeThing(arms.serial);
                    out.push_back(deleteObjectPacket(arms.serial));
                }
            }
            break;
        case Event::Challenge:
            if (!m_present)
                break;
            // Named the player's opponent: his hit point bar hangs by the
            // player's; he turns hostile, and stays so while he walks.
            m_notoriety = kEnemy;
            out.push_back(combatantPacket(partner()));
            out.push_back(mobileMovingPacket(partner(), uint16_t(fixture::kSampleManBody), uint16_t(partnerX()),
                uint16_t(partnerY()), 0, m_direction, m_notoriety));
            break;
        case Event::StatusChange:
            // He is cured while his bar hangs under him: the poison he came
            // with shows in the bar, nowhere else.
            if (m_present)
                out.push_back(statusFlagsChangePacket(partner(), { { 1, 0 }, { 5, uint8_t(cycle % 10) } }));
            break;
        case Event::Exchange:
            if (!m_present)
                break;
            // He swings at the player, the player back at him.
            out.push_back(swingPacket(partner(), self));
            out.push_back(animationPacket(partner(), kSwingAction, 7, 1, false, false, 1));
            m_playerHits = uint16_t(std::max<int32_t>(m_playerHits - kBlow / 2, 1));
            out.push_back(damagePacket(self, kBlow / 2));
            out.push_back(hitsPacket(self, m_playerHits, kPlayerHits));
            out.push_back(manaPacket(self, uint16_t(20 - (cycle % 5)), 20));
            out.push_back(swingPacket(self, partner()));
            out.push_back(animationPacket(partner(), kHitAction, 5, 1, false, false, 0));
            m_partnerHits = uint16_t(std::max<int32_t>(m_partnerHits - kBlow, 0));
            out.push_back(damagePacket(partner(), kBlow));
            out.push_back(hitsPacket(partner(), m_partnerHits, kPartnerHits));
            out.push_back(soundPacket(1, kBlowSound, uint16_t(partnerX()), uint16_t(partnerY()), 0));
            break;
        case Event::PartnerDies:
            if (!m_present)
                break;
            m_present = false;
            m_corpse = kStageLifeCorpseSerial + uint32_t(cycle % kStageLifeCorpses);
            out.push_back(deathAnimationPacket(partner(), m_corpse, uint32_t(cycle & 1)));
            out.push_back(worldItemPacket(m_corpse, kCorpseGraphic, uint16_t(fixture::kSampleManBody),
                uint16_t(partnerX()), uint16_t(partnerY()), 0, 0));
            out.push_back(deleteObjectPacket(partner()));
            out.push_back(soundPacket(1, kDeathSound, uint16_t(partnerX()), uint16_t(partnerY()), 0));
            stage.removeFigure(partner());
            // The player is healed when the fight is over.
            m_playerHits = kPlayerHits;
            out.push_back(mobileAttributesPacket(self, m_playerHits, kPlayerHits, 20, 20, 40, 40));
            out.push_back(combatantPacket(0));
            break;
        case Event::LightAndWeather: {
            // Night and day in turn, night first (the stage is entered by
            // day); the player's own light in steps.
            out.push_back(overallLightPacket(cycle % 2 ? 0 : 24));
            out.push_back(personalLightPacket(self, uint8_t((cycle * 7) % 31)));
            const uint8_t weather = kWeathers[cycle % std::size(kWeathers)];
            out.push_back(weatherPacket(weather, weather == 0xFF ? 0 : uint8_t(20 + cycle % 40)));
            break;
        }
        case Event::SoundAndMusic:
            out.push_back(soundPacket(1, uint16_t(0x0040 + cycle % 8), uint16_t(x), uint16_t(y), 0));
            out.push_back(musicPacket(cycle % 2 ? kQuietMusic : kFightMusic));
            break;
        case Event::Follow:
            // The player is led along by the corpse's owner, then let go.
            out.push_back(cycle % 2 ? followPacket(0, 0) : followPacket(self, m_corpse));
            break;
        case Event::TurnPlayer: {
            // The server turns the player where he stands.
            const uint8_t direction = uint8_t((stage.playerDirection() + 2) & 7);
            stage.turnPlayer(direction);
            out.push_back(movePlayerPacket(direction));
            break;
        }
        case Event::ClearCorpse:
            if (m_corpse)
                out.push_back(deleteObjectPacket(m_corpse));
            m_corpse = 0;
            break;
        case Event::PlayerDies:
            if (cycle % kPlayerDeathCycles == 0) {
                m_playerDead = true;
                out.push_back(deathScreenPacket(0));
            }
            break;
        case Event::PlayerRises:
            if (m_playerDead) {
                m_playerDead = false;
                out.push_back(deathScreenPacket(1));
                out.push_back(mobileAttributesPacket(self, kPlayerHits, kPlayerHits, 20, 20, 40, 40));
            }
            break;
        }
    }

    void walk(StageWorld& stage, std::vector<WirePacket>& out)
    {
        // Up and down the row: a turn at each end is a move of its own.
        const int32_t next = m_column + (m_direction == kEast ? 1 : -1);
        if (next < kFirstColumn || next > kLastColumn)
            m_direction = m_direction == kEast ? kWest : kEast;
        else
            m_column = next;
        stage.moveFigure(partner(), partnerX(), partnerY(), m_direction);
        out.push_back(mobileMovingPacket(partner(), uint16_t(fixture::kSampleManBody), uint16_t(partnerX()),
            uint16_t(partnerY()), 0, m_direction, m_notoriety));
    }

    int32_t partnerX() const { return fixture::kSampleCentreX + m_column; }
    int32_t partnerY() const { return fixture::kSampleCentreY + kRow; }

    bool m_awake = false;
    bool m_started = false;
    bool m_present = false;
    bool m_playerDead = false;
    uint64_t m_startMs = 0;
    uint64_t m_doneMs = 0;
    uint64_t m_walkedMs = 0;
    int32_t m_column = kFirstColumn;
    uint8_t m_direction = kEast;
    uint8_t m_notoriety = kInnocent;
    uint16_t m_partnerHits = kPartnerHits;
    uint16_t m_playerHits = kPlayerHits;
    uint32_t m_corpse = 0;
};

} // namespace life
} // namespace

std::span<const StageLifeMoment> stageLifeCycle() { return life::kCycle; }

const char* stageLifeEventName(StageLifeEvent event)
{
    switch (event) {
    case StageLifeEvent::Arrive:
        return "Arrive";
    case StageLifeEvent::Arm:
        return "Arm";
    case StageLifeEvent::Challenge:
        return "Challenge";
    case StageLifeEvent::StatusChange:
        return "StatusChange";
    case StageLifeEvent::Exchange:
        return "Exchange";
    case StageLifeEvent::PartnerDies:
        return "PartnerDies";
    case StageLifeEvent::LightAndWeather:
        return "LightAndWeather";
    case StageLifeEvent::SoundAndMusic:
        return "SoundAndMusic";
    case StageLifeEvent::Follow:
        return "Follow";
    case StageLifeEvent::TurnPlayer:
        return "TurnPlayer";
    case StageLifeEvent::ClearCorpse:
        return "ClearCorpse";
    case StageLifeEvent::PlayerDies:
        return "PlayerDies";
    case StageLifeEvent::PlayerRises:
        return "PlayerRises";
    }
    return "?";
}

std::unique_ptr<StagePart> makeStageLife() { return std::make_unique<life::StageLife>(); }

} // namespace test
