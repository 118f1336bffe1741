#include "services/build_settings.h"

#include "services/ads_manager.h"

// Only this file is compiled with the ads settings, so that a build with other settings compiles
// this file again and links, and nothing more.
bool BuildSettings::adsTesting() { return BRIGFORT_ADS_TESTING != 0; }
std::string BuildSettings::adsHost() { return BRIGFORT_ADS_HOST; }

std::string buildSettingsText() {
    std::string server = AdsManager::defaultServerUrl();
    std::string s;
    s += "ads server: " + (server.empty() ? std::string("none") : server) + "\n";
    s += "package: " BRIGFORT_PACKAGE_ID "\n";
    s += std::string("ads testing: ") + (BuildSettings::adsTesting() ? "on" : "off") + "\n";
    s += "store web host: " BRIGFORT_STORE_WEB_HOST "\n";
    return s;
}
