#pragma once
// A test's own cue on the stage: when the player says a word, the server
// sends what the test asks for (made when the word is heard, from the stage
// as it is then). The stage still says the line back. Server's thread, with
// the stage's lock held, as every part.

#include "support/stage_part.h"
#include "support/stage_world.h"
#include "support/world_packets.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace test {

class StageCue final : public StagePart {
public:
    using Answer = std::function<std::vector<WirePacket>(StageWorld&)>;

    StageCue(std::u16string word, Answer answer)
        : m_word(std::move(word))
        , m_answer(std::move(answer))
    {
    }

    bool answer(StageWorld& stage, const WirePacket& packet, std::vector<WirePacket>& out) override
    {
        if ((packet[0] == 0x03 || packet[0] == 0xAD) && saysWord(packet, m_word)) {
            std::vector<WirePacket> more = m_answer(stage);
            out.insert(out.end(), more.begin(), more.end());
        }
        return false;
    }
    std::vector<std::u16string> cueWords() const override { return { m_word }; }

private:
    std::u16string m_word;
    Answer m_answer;
};

// Every part of the stage, then the cue.
inline std::vector<std::unique_ptr<StagePart>> stagePartsWithCue(std::u16string word, StageCue::Answer answer)
{
    std::vector<std::unique_ptr<StagePart>> parts = stageParts();
    parts.push_back(std::make_unique<StageCue>(std::move(word), std::move(answer)));
    return parts;
}

} // namespace test
