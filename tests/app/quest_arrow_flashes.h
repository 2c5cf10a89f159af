#pragma once
// Follows the quest arrow of the running program update by update: the
// arrow flashes once every 11 updates, counting those the loop slept
// through. How many updates fall in a game frame, and how many are slept
// through, depend on the loop and on how busy the machine is, so a whole-
// program test reads whether every update it saw flashed just when the
// count of updates since the arrow came said, the count taken as the loop
// itself takes it. Call `updated` after each update's own work (the
// scenario's hook), main thread only.

#include "app/game_tick.h"
#include "gump/gump.h"
#include "windows/quest_pointer.h"

#include <cstdint>
#include <string>

namespace app_test {

class QuestArrowFlashes {
public:
    static constexpr int32_t kUpdatesPerFlash = 11;

    void updated()
    {
        PointerGump* arrow = pointerGump();
        if (!arrow) {
            m_updates = -1;
            m_arrow = GumpHandle();
            return;
        }
        const int32_t slept = gameTick().ticksSleptThrough();
        // A new arrow came after the update before: this update is its
        // first, with the updates slept through before it.
        if (m_arrow.get() != arrow) {
            m_arrow = GumpHandle(arrow);
            m_updates = 0;
        }
        m_updates += 1 + slept;
        m_sleptWhileUp += slept;
        const bool due = m_updates % kUpdatesPerFlash == 0;
        m_flashesSeen += arrow->isFlashing() ? 1 : 0;
        if (arrow->isFlashing() != due && m_missed.empty())
            m_missed = std::string(due ? "still" : "flash") + " at update " + std::to_string(m_updates);
    }

    // "kept" while every update seen flashed as its count said, else the
    // first that did not; "none" before an arrow came.
    std::string reading() const
    {
        if (!m_missed.empty())
            return m_missed;
        return m_updates < 0 && m_flashesSeen == 0 ? "none" : "kept";
    }
    // Updates slept through while an arrow was up, and flashes seen.
    int64_t sleptWhileUp() const { return m_sleptWhileUp; }
    int32_t flashesSeen() const { return m_flashesSeen; }

private:
    GumpHandle m_arrow;
    int32_t m_updates = -1;
    int64_t m_sleptWhileUp = 0;
    int32_t m_flashesSeen = 0;
    std::string m_missed;
};

} // namespace app_test
