/*
 * Decodes UTF-8 one character at a time. Everything that counts or cuts text steps with next, so
 * all agree on where characters begin, even in malformed bytes. next needs `at` to be inside the
 * text and moves it by at least one byte, which is what ends the loops over it.
 */
#include "platform/utf8.h"

namespace Utf8 {
namespace {
bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }
}  // namespace

char32_t next(std::string_view s, std::size_t& at) {
    auto c = static_cast<unsigned char>(s[at]);
    int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
    char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
    // Also catches a sequence cut off by the end of the text, before the loop below could read
    // past it.
    if (extra < 0 || at + static_cast<std::size_t>(extra) >= s.size()) {
        ++at;
        return 0xFFFD;
    }
    for (int i = 1; i <= extra; ++i) {
        auto b = static_cast<unsigned char>(s[at + static_cast<std::size_t>(i)]);
        if (!isContinuation(b)) {
            ++at;
            return 0xFFFD;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    // The least value that needs each length: C0 80 decodes to 0, below 0x80, so it is refused and
    // its two bytes count as two characters.
    static constexpr char32_t kLeast[4] = {0, 0x80, 0x800, 0x10000};
    if (cp < kLeast[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++at;  // an overlong form or no character at all
        return 0xFFFD;
    }
    at += static_cast<std::size_t>(extra) + 1;
    return cp;
}

std::size_t previous(std::string_view s, std::size_t at) {
    // Step back over up to three continuation bytes, then check that the sequence read from there
    // really ends at `at`; otherwise the last byte is a character of its own.
    if (at == 0) return 0;
    std::size_t start = at - 1;
    for (int i = 0; i < 3 && start > 0 && isContinuation(static_cast<unsigned char>(s[start])); ++i) --start;
    std::size_t probe = start;
    next(s, probe);
    // After E2 82 AC the probe lands on `at` and the start is returned; after "a" and a stray 80
    // it stops one byte short, so only the 80 is stepped over.
    return probe == at ? start : at - 1;
}

std::size_t length(std::string_view s) {
    std::size_t n = 0;
    for (std::size_t at = 0; at < s.size(); ++n) next(s, at);
    return n;
}

std::size_t prefixBytes(std::string_view s, std::size_t characters) {
    std::size_t at = 0;
    for (std::size_t n = 0; n < characters && at < s.size(); ++n) next(s, at);
    return at;
}

std::string fitted(std::string_view s, std::size_t characters, std::string_view mark, bool keepEnd) {
    std::size_t n = length(s);
    if (n <= characters) return std::string(s);
    // With a limit of 5 and a mark of 3, two characters of the text stay.
    std::size_t keep = characters > length(mark) ? characters - length(mark) : 0;
    if (keepEnd) return std::string(mark) + std::string(s.substr(prefixBytes(s, n - keep)));
    return std::string(s.substr(0, prefixBytes(s, keep))) + std::string(mark);
}
}  // namespace Utf8
