#pragma once
// The game state as a test sets it: the player in the game or not; the rest
// answers as a world with a player at the full update range and nothing
// else going on. Main thread only.

#include "data/client_services.h"

namespace test {

class SettableGameState final : public GameStateService {
public:
    bool isInGame() override { return inGame; }
    void setPlayerInGame(bool value) override { inGame = value; }
    bool hasPlayer() override { return true; }
    int32_t playerUpdateRange() override { return 18; }
    bool isPlayerDead() override { return false; }
    bool playerWarFlag() override { return false; }
    void setPlayerWarFlag(bool) override { }
    void redrawRangeColouring() override { }
    void clearWorldViewHighlight() override { }
    void resetWorldForConnect() override { }
    void requestStopAllIgrSessions() override { }

    bool inGame = true;
};

} // namespace test
