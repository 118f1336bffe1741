// The advertising configuration: the reply of the ads configuration server, one flat JSON object
// read by field names.
#pragma once
#include <optional>
#include <string>

struct AdConfig {
    std::optional<std::string> idFullAdmobAndroid;
    std::optional<std::string> idFullFbAndroid;
    std::optional<std::string> idRewardAndroid;
    std::optional<std::string> idFullAdmobIos;
    std::optional<std::string> idFullFbIos;
    std::optional<std::string> idRewardIos;
    int percentFb = 0;
    int delay = 0;

    // Keys not listed above are ignored; a missing key, or one of the wrong JSON type (a fraction
    // for a number; 240.0 is a whole number), leaves a string absent and a number 0. A body that
    // is not a JSON object gives nothing. Never throws.
    static std::optional<AdConfig> fromJson(const std::string& body);
};
