// The reading of an ads configuration reply: numbers by their value however they are written, and
// bodies that are not a JSON object.
#include <gtest/gtest.h>

#include <string>

#include "services/ad_config.h"

TEST(AdConfigReading, NumbersOutsideAThirtyTwoBitFieldCountAsMissing) {
    auto c = AdConfig::fromJson(R"({"percentFb":4294967396,"delay":-3000000000})");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->percentFb, 0);
    EXPECT_EQ(c->delay, 0);
    c = AdConfig::fromJson(R"({"percentFb":-5,"delay":2147483647})");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->percentFb, -5);
    EXPECT_EQ(c->delay, 2147483647);
}

// A whole number is an integer however it is written; a fraction is of the wrong type.
TEST(AdConfigReading, WholeNumbersWrittenAsDecimalsAreIntegers) {
    struct Case { const char* json; int value; };
    const Case cases[] = {{"240.0", 240}, {"100.0", 100}, {"1e2", 100}, {"2.4E+2", 240}, {"-0.0", 0},
                          {"-7.0", -7},   {"2147483647.0", 2147483647}, {"-2147483648.0", -2147483648},
                          {"240.5", 0},   {"0.5", 0}, {"2147483648.0", 0}, {"1e300", 0}, {"240.000001", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        auto config = AdConfig::fromJson(std::string(R"({"percentFb":)") + c.json + R"(,"delay":)" + c.json + "}");
        ASSERT_TRUE(config);
        EXPECT_EQ(config->percentFb, c.value);
        EXPECT_EQ(config->delay, c.value);
    }
}

TEST(AdConfigReading, BodiesThatAreNotAJsonObjectGiveNothing) {
    std::string deep(20000, '[');
    deep += std::string(20000, ']');
    for (const std::string& body : {std::string(""), std::string("not json"), std::string("{\"delay\": 5"),
                                    std::string("[{\"delay\":5}]"), std::string("\"{}\""), std::string("12"),
                                    std::string("null"), std::string("{} trailing"), deep, std::string(30000, '{')}) {
        SCOPED_TRACE(body.substr(0, 40));
        EXPECT_FALSE(AdConfig::fromJson(body).has_value());
    }
    EXPECT_TRUE(AdConfig::fromJson(" \n{ } \n").has_value());
}
