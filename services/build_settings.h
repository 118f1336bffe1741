// The settings of the build the game was made with, as `brigfort --version` prints them.
#pragma once
#include <string>

// Lines "ads server: …", "package: …", "ads testing: on|off", "store web host: …", each ending in
// a newline.
std::string buildSettingsText();
