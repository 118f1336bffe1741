// The settings of the build the game was made with, as `brigfort --version` prints them. The
// build's values are read here only; the rest of the game asks these.
#pragma once
#include <string>

namespace BuildSettings {
const char* version();       // the game's version, as "0.1.0"
// Host of the ads configuration server of a release build; empty when it has none, and then
// nothing is fetched.
const char* adsHost();
const char* packageId();     // the app's package identifier
const char* adsTestHost();   // the local test address's host; empty in a build without it
bool adsTesting();           // a test build: the ads configuration comes from the local test address
const char* storeWebHost();  // web host of the app store
const char* dataDir();       // the data folder of the source tree (art and stages)
}  // namespace BuildSettings

// Lines "ads server: …" ("none" without one), "package: …", "ads testing: on|off",
// "store web host: …", each ending in a newline.
std::string buildSettingsText();
