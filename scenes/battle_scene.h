/*
 * Builds a battle from a numbered scene name or from ready stage data.
 */
#pragma once
#include <string>

struct StageData;

void buildBattleScene(const std::string& sceneName);
void buildBattleFromStage(const StageData& stage);
