#include "services/build_settings.h"

#include "services/ads_manager.h"

std::string buildSettingsText() {
    std::string s;
    s += "ads server: " + AdsManager::defaultServerUrl() + "\n";
    s += "package: " BRIGFORT_PACKAGE_ID "\n";
    s += std::string("ads testing: ") + (BRIGFORT_ADS_TESTING ? "on" : "off") + "\n";
    s += "store web host: " BRIGFORT_STORE_WEB_HOST "\n";
    return s;
}
