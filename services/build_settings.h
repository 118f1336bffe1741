// The settings of the build the game was made with, as `brigfort --version` prints them.
#pragma once
#include <string>

namespace BuildSettings {
// A test build: the ads configuration is fetched from the local test address.
bool adsTesting();
// Host of the ads configuration server of a release build; empty when it has none, and then
// nothing is fetched.
std::string adsHost();
}  // namespace BuildSettings

// Lines "ads server: …" ("none" without one), "package: …", "ads testing: on|off",
// "store web host: …", each ending in a newline.
std::string buildSettingsText();
