#include "services/build_settings.h"

#include "services/ads_manager.h"

// Only this file is compiled with the ads settings, so that a build with other settings compiles
// this file again and links, and nothing more.
namespace BuildSettings {
const char* version() { return BRIGFORT_VERSION; }
const char* adsHost() { return BRIGFORT_ADS_HOST; }
const char* packageId() { return BRIGFORT_PACKAGE_ID; }
bool adsTesting() { return BRIGFORT_ADS_TESTING != 0; }
// Only a test build carries the local test address at all, so that a release holds no local address.
#if BRIGFORT_ADS_TESTING
const char* adsTestHost() { return "127.0.0.1"; }
#else
const char* adsTestHost() { return ""; }
#endif
const char* storeWebHost() { return BRIGFORT_STORE_WEB_HOST; }
const char* dataDir() { return BRIGFORT_DATA_DIR; }
}  // namespace BuildSettings

std::string buildSettingsText() {
    std::string server = AdsManager::defaultServerUrl();
    std::string s;
    s += "ads server: " + (server.empty() ? std::string("none") : server) + "\n";
    s += std::string("package: ") + BuildSettings::packageId() + "\n";
    s += std::string("ads testing: ") + (BuildSettings::adsTesting() ? "on" : "off") + "\n";
    s += std::string("store web host: ") + BuildSettings::storeWebHost() + "\n";
    return s;
}
