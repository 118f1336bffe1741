// The scenes "Menu", "LevelPick" and "GameOver".
#pragma once

void buildMenuScene();
void buildLevelPickScene();
void buildGameOverScene();
