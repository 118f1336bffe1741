// Screens with a message and one way on: a stage file that cannot be played, and the end of the
// campaign after the last stage is won.
#pragma once
#include <string>

void buildMessageScene(const std::string& message, const std::string& nextScene);
void buildCampaignCompleteScene();
