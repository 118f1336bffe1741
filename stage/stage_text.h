// The pieces of a stage file's text the readers work with: its lines, blanks, numbers written
// without the C locale, comma lists with the column of each entry, and file text quoted for a
// message. Positions are 0-based offsets into a line; messages add 1.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace StageText {

struct Line {
    int number = 0;         // 1-based
    std::string_view text;  // without the line break
};
// The lines of a text, split at '\n' with a '\r' before it dropped.
std::vector<Line> splitLines(std::string_view text);

bool isBlank(char c);
std::size_t skipBlanks(std::string_view s, std::size_t from);
// The end of s[from, to) without its trailing blanks.
std::size_t endWithoutBlanks(std::string_view s, std::size_t from, std::size_t to);

// Quotes file text for a message: printable ASCII as is, anything else as \xNN, long text cut, so
// the message stays one readable line whatever the file holds.
std::string quote(std::string_view s);

// A whole number: optional sign and up to 9 digits, nothing else.
std::optional<int> parseInt(std::string_view s);
// A decimal number such as 15, 2.5, -0.75 or .5; no exponent, independent of the C locale.
std::optional<float> parseDecimal(std::string_view s);
// A number as messages show it ("%g").
std::string formatNumber(float v);
// A number as a stage file holds it: the fewest digits that parseDecimal reads back as the same
// float, never with an exponent ("15", "12.345678", "0.00001").
std::string writeDecimal(float v);

// One piece of a value with its place in the line, e.g. one entry of "1, 2, 4".
struct Token {
    std::string_view text;
    std::size_t column = 0;  // 0-based offset of the token in its line
};
// Splits line[from, to) at commas, trimming each entry.
std::vector<Token> splitList(std::string_view line, std::size_t from, std::size_t to);

}  // namespace StageText
