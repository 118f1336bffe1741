#include "services/ad_config.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

namespace {
using nlohmann::json;

void readString(const json& obj, const char* key, std::optional<std::string>& field) {
    auto it = obj.find(key);
    if (it != obj.end() && it->is_string()) field = it->get<std::string>();
}

// Whole numbers only, and only those a 32-bit field can hold: 240.0 and 1e2 are the integers they
// are written as, while 12.5, "120" or 1e12 count as missing.
void readInt(const json& obj, const char* key, int& field) {
    auto it = obj.find(key);
    if (it == obj.end()) return;
    if (it->is_number_unsigned()) {
        auto v = it->get<std::uint64_t>();
        if (v <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())) field = static_cast<int>(v);
    } else if (it->is_number_integer()) {
        auto v = it->get<std::int64_t>();
        if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) field = static_cast<int>(v);
    } else if (it->is_number_float()) {
        double v = it->get<double>();
        if (std::isfinite(v) && v == std::floor(v) && v >= std::numeric_limits<int>::min() &&
            v <= std::numeric_limits<int>::max())
            field = static_cast<int>(v);
    }
}
}  // namespace

std::optional<AdConfig> AdConfig::fromJson(const std::string& body) {
    try {
        json doc = json::parse(body, nullptr, /*allow_exceptions=*/false);
        if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
        AdConfig c;
        readString(doc, "idFullAdmobAndroid", c.idFullAdmobAndroid);
        readString(doc, "idFullFbAndroid", c.idFullFbAndroid);
        readString(doc, "idRewardAndroid", c.idRewardAndroid);
        readString(doc, "idFullAdmobIos", c.idFullAdmobIos);
        readString(doc, "idFullFbIos", c.idFullFbIos);
        readString(doc, "idRewardIos", c.idRewardIos);
        readInt(doc, "percentFb", c.percentFb);
        readInt(doc, "delay", c.delay);
        return c;
    } catch (const std::exception&) {
        // Out of memory or a fault of the reader: the reply counts as unreadable.
        return std::nullopt;
    }
}
