// The text of the saved progress file: a JSON object {"ints": {...}, "strings": {...}}.
//
// Reading walks the text once, in steps and never by recursion, so that no depth of nesting costs
// more than its length; it keeps every entry that belongs and tells in words each one it drops
// (a value of the wrong kind, a part that is no part of the store), quoting the value cut short.
// Numbers are judged by their digits: 40.0 and 4e1 are the integer 40; 1e400 is simply a number
// that is no 32-bit integer.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace StoreText {
struct Content {
    std::map<std::string, std::int32_t> ints;
    std::map<std::string, std::string> strings;
    // The first dropped entries, each in words: "\"score\" is not a 32-bit integer (1e400)".
    std::vector<std::string> dropped;
    std::size_t droppedCount = 0;  // all of them
};

// The store in `text`, telling at most `droppedTold` dropped entries in words (all are counted).
// Nothing, with the reason in `why`, when the text is no JSON object at all: "not JSON at line 3,
// column 14" or "not a JSON object".
std::optional<Content> read(std::string_view text, std::size_t droppedTold, std::string& why);

// The file's text for these keys, in the order of the keys; bytes that are not UTF-8 are written
// as U+FFFD. Its length and its cost grow with the keys' and values' length only.
std::string write(const std::map<std::string, std::int32_t>& ints, const std::map<std::string, std::string>& strings);
}  // namespace StoreText
