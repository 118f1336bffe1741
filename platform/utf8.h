// UTF-8 text as characters: counting, cutting and stepping without ever splitting a character.
// A byte that does not begin a well-formed sequence counts as one character of its own, so any
// bytes at all can be measured and cut.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace Utf8 {
// The character at byte `at`, and the byte after it in `at`; U+FFFD for a malformed byte.
char32_t next(std::string_view s, std::size_t& at);
// The byte where the character before byte `at` begins (0 at the start).
std::size_t previous(std::string_view s, std::size_t at);
// Characters in s.
std::size_t length(std::string_view s);
// Bytes of the first `characters` characters of s (all of s when it is shorter).
std::size_t prefixBytes(std::string_view s, std::size_t characters);
// A text cut to at most `characters` characters: as it is when it fits, else its first
// characters (its last ones when `keepEnd`) with `mark` taking the place of those left out,
// counted in the limit.
std::string fitted(std::string_view s, std::size_t characters, std::string_view mark, bool keepEnd = false);
}  // namespace Utf8
