/*
 * Cuts text into lines and comma-separated entries, and converts numbers between text and values.
 * The lines and tokens are views into the caller's text, so that text must outlive them. No
 * function keeps state, and the two parsers report bad input as an empty optional. Writing a
 * decimal relies on the parser here: each candidate is read back before it is accepted, so a
 * change to what the parser takes also changes what is written.
 */
#include "stage/stage_text.h"

#include <cstdio>

namespace StageText {

std::vector<Line> splitLines(std::string_view text) {
    std::vector<Line> lines;
    int number = 1;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view l = text.substr(start, end - start);
        if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
        lines.push_back({number++, l});
        if (end == text.size()) break;
        start = end + 1;
    }
    return lines;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::size_t skipBlanks(std::string_view s, std::size_t from) {
    while (from < s.size() && isBlank(s[from])) ++from;
    return from;
}

std::size_t endWithoutBlanks(std::string_view s, std::size_t from, std::size_t to) {
    while (to > from && isBlank(s[to - 1])) --to;
    return to;
}

std::string quote(std::string_view s) {
    std::string out = "'";
    std::size_t shown = 0;
    for (char ch : s) {
        // The counter is in input bytes, not output characters: exactly 40 bytes appear whole, and
        // a 41st turns into the dots.
        if (shown++ == 40) {
            out += "...";
            break;
        }
        // Without the unsigned cast, a byte such as 0xE9 could be negative and print as more than
        // two hex digits.
        auto c = static_cast<unsigned char>(ch);
        if (c >= 0x20 && c < 0x7F) {
            out += ch;
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        }
    }
    return out + "'";
}

std::optional<int> parseInt(std::string_view s) {
    std::size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    // Rejects an empty string or a lone sign; nine digits at most keep the value within 999999999,
    // so a 32-bit int can't overflow.
    if (i == s.size() || s.size() - i > 9) return std::nullopt;
    int v = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return std::nullopt;
        v = v * 10 + (s[i] - '0');
    }
    return negative ? -v : v;
}

std::optional<float> parseDecimal(std::string_view s) {
    std::size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    double v = 0, scale = 1;
    int digits = 0;
    bool point = false;
    for (; i < s.size(); ++i) {
        char c = s[i];
        if (c == '.' && !point) {
            point = true;
        } else if (c >= '0' && c <= '9') {
            // Digits on both sides of the point count, leading zeros too.
            if (++digits > 12) return std::nullopt;
            if (point) {
                scale /= 10;
                v += (c - '0') * scale;
            } else {
                v = v * 10 + (c - '0');
            }
        } else {
            return std::nullopt;
        }
    }
    if (digits == 0) return std::nullopt;
    return static_cast<float>(negative ? -v : v);
}

std::string formatNumber(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

std::string writeDecimal(float v) {
    if (v == 0) return "0";  // also -0, which the file would show oddly
    std::string best;
    // For 2.5 the first try has no decimals and doesn't read back equal; the second, "2.5", does
    // and is returned.
    for (int decimals = 0; decimals <= 12; ++decimals) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.*f", decimals, static_cast<double>(v));
        std::string s = buf;
        for (char& c : s)
            if (c == ',') c = '.';  // a locale's decimal comma
        // Zeros are trimmed only after a point, or "10" would shrink to "1".
        if (s.find('.') != std::string::npos) {
            while (s.back() == '0') s.pop_back();
            if (s.back() == '.') s.pop_back();
        }
        auto back = parseDecimal(s);
        if (back && *back == v) return s;
        if (back) best = s;  // the most digits the loader still takes
    }
    // Only a float no stage file holds (more than twelve digits) comes here: the nearest form
    // the loader takes.
    return best.empty() ? formatNumber(v) : best;
}

std::vector<Token> splitList(std::string_view line, std::size_t from, std::size_t to) {
    std::vector<Token> out;
    std::size_t start = from;
    while (true) {
        std::size_t comma = line.find(',', start);
        if (comma == std::string_view::npos || comma > to) comma = to;
        std::size_t a = skipBlanks(line, start);
        // The blank skip doesn't know `to` and may run past it; the clamp then leaves an empty
        // entry. A trailing comma also yields one.
        if (a > comma) a = comma;
        std::size_t b = endWithoutBlanks(line, a, comma);
        out.push_back({line.substr(a, b - a), a});
        if (comma == to) break;
        start = comma + 1;
    }
    return out;
}

}  // namespace StageText
