// The store's own JSON reader against nlohmann's on texts made by mutating small stores at random:
// both take or refuse the same texts, and read the same keys out of them.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <random>
#include <string>

#include "platform/store_text.h"

namespace {
// nlohmann's verdict: a DOM, nothing for a text it refuses, or a `tooLarge` number (1e400), which
// it refuses whole where the store drops the key.
std::optional<nlohmann::json> reference(const std::string& text, bool& tooLarge) {
    tooLarge = false;
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::out_of_range&) {
        tooLarge = true;
    } catch (const nlohmann::json::parse_error&) {
    }
    return std::nullopt;
}

// What the store must have kept of a DOM: every string of "strings", and every whole number of
// "ints" in the 32-bit range (as a double: the texts here have too few digits for rounding to
// make a fraction whole).
void expectSameKeys(const nlohmann::json& j, const StoreText::Content& c, const std::string& text) {
    std::size_t ints = 0, strings = 0;
    if (j.contains("ints") && j["ints"].is_object()) {
        for (auto& [k, v] : j["ints"].items()) {
            bool fits = false;
            std::int64_t value = 0;
            if (v.is_number_float()) {
                double d = v.get<double>();
                fits = d == std::floor(d) && d >= INT32_MIN && d <= INT32_MAX;
                value = fits ? static_cast<std::int64_t>(d) : 0;
            } else if (v.is_number_unsigned()) {
                fits = v.get<std::uint64_t>() <= INT32_MAX;
                value = fits ? v.get<std::int64_t>() : 0;
            } else if (v.is_number_integer()) {
                value = v.get<std::int64_t>();
                fits = value >= INT32_MIN && value <= INT32_MAX;
            }
            ASSERT_EQ(c.ints.count(k), fits ? 1u : 0u) << k << " in " << text;
            if (fits) {
                EXPECT_EQ(c.ints.at(k), value) << text;
                ++ints;
            }
        }
    }
    if (j.contains("strings") && j["strings"].is_object()) {
        for (auto& [k, v] : j["strings"].items()) {
            if (!v.is_string()) continue;
            ASSERT_EQ(c.strings.count(k), 1u) << k << " in " << text;
            EXPECT_EQ(c.strings.at(k), v.get<std::string>()) << text;
            ++strings;
        }
    }
    EXPECT_EQ(c.ints.size(), ints) << text;
    EXPECT_EQ(c.strings.size(), strings) << text;
}
}  // namespace

TEST(StoreText, TakesAndRefusesWhatNlohmannDoesAndReadsTheSameKeys) {
    const std::string seeds[] = {
        R"({"ints": {"level unlock": 12, "score": -40, "big": 2147483647, "f": 4.0e1}, "strings": {"isGameSuccess": "TRUE"}})",
        R"({"strings": {"esc": "a\"b\\c\/d\b\f\n\r\t\u00fc\ud83d\ude00", "utf": "Tür ☃ 戦車"}, "ints": {}})",
        R"({"ints": {"deep": [[1, {"a": [true, false, null]}], {}], "n": 0}, "other": {"x": [1, 2]}})",
        R"( {"ints":{"a":1,"b":-0,"c":1e2,"d":12345678901},"strings":{"s":"","t":"x"}} )",
    };
    const std::string alphabet = "{}[]\":,.-+0123456789eEtrufalsn \\/\tbx\xC3\xBC\xFF\x01";
    std::mt19937 random(20270102);
    int compared = 0, taken = 0;
    for (int round = 0; round < 40'000; ++round) {
        std::string text = seeds[round % std::size(seeds)];
        int edits = 1 + static_cast<int>(random() % 3);
        for (int e = 0; e < edits; ++e) {
            std::size_t at = random() % (text.size() + 1);
            char c = alphabet[random() % alphabet.size()];
            switch (random() % 3) {
                case 0: if (at < text.size()) text[at] = c; break;
                case 1: text.insert(text.begin() + static_cast<long>(at), c); break;
                default: if (at < text.size()) text.erase(at, 1); break;
            }
        }
        bool tooLarge = false;
        auto j = reference(text, tooLarge);
        if (tooLarge) continue;
        std::string why;
        auto c = StoreText::read(text, 0, why);
        ++compared;
        bool object = j && j->is_object();
        ASSERT_EQ(c.has_value(), object) << text << "\n" << why;
        if (!object) {
            EXPECT_EQ(why == "not a JSON object", j.has_value()) << text << "\n" << why;
            continue;
        }
        ++taken;
        expectSameKeys(*j, *c, text);
        if (HasFatalFailure()) return;
    }
    EXPECT_GT(taken, compared / 10) << "the mutations leave enough stores to compare";
}

// What the store writes, nlohmann reads as the same keys, and so does the store.
TEST(StoreText, WhatIsWrittenIsReadBack) {
    const std::map<std::string, std::int32_t> ints = {{"level unlock", 86}, {"min", INT32_MIN}, {"max", INT32_MAX}, {"\x7f", 0}};
    const std::map<std::string, std::string> strings = {{"s", "\"\\\n\x01 ☃"}, {"", ""}};
    for (bool empty : {false, true}) {
        std::string text = empty ? StoreText::write({}, {}) : StoreText::write(ints, strings);
        auto j = nlohmann::json::parse(text);
        EXPECT_EQ(j.dump(2) + "\n", text) << "laid out as nlohmann lays it out";
        std::string why;
        auto c = StoreText::read(text, 10, why);
        ASSERT_TRUE(c) << why;
        EXPECT_EQ(c->ints, empty ? decltype(ints){} : ints);
        EXPECT_EQ(c->strings, empty ? decltype(strings){} : strings);
        EXPECT_EQ(c->droppedCount, 0u);
    }
}
