// The heads-up display's rows of a battle for two: under the first player's lives, the second
// player's, in the second tank's colour, and beside each the player's tank level.
#pragma once
#include "platform/scene.h"

class GameManager;
class Text;

class PlayerLevelLabels : public Script {
public:
    GameManager* gameManager = nullptr;
    Text* first = nullptr;
    Text* second = nullptr;

    void Update() override;
};

void buildTwoPlayerHud(GameObject& canvas, GameManager& gameManager);
