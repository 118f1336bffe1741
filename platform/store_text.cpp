#include "platform/store_text.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>

namespace {
constexpr std::size_t kQuoteBytes = 60;

// A value as the log quotes it: its tokens without spaces, up to a length, then "…". Once full it
// takes nothing more, so a huge value costs no more to quote than a short one.
class Quote {
public:
    void add(std::string_view token) {
        if (cut_) return;
        if (text_.size() + token.size() <= kQuoteBytes) {
            text_ += token;
            return;
        }
        std::size_t room = kQuoteBytes - text_.size();
        while (room > 0 && (static_cast<unsigned char>(token[room]) & 0xC0) == 0x80) --room;  // not inside a letter
        text_ += token.substr(0, room);
        cut_ = true;
    }
    std::string str() const { return cut_ ? text_ + "…" : text_; }

private:
    std::string text_;
    bool cut_ = false;
};

std::string quoted(std::string_view token) {
    Quote q;
    q.add(token);
    return q.str();
}

void appendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The length of the well-formed UTF-8 letter at `s[i]` (a byte of 0x80 or more), 0 when it is not one.
std::size_t utf8Length(std::string_view s, std::size_t i) {
    auto at = [&](std::size_t k) { return i + k < s.size() ? static_cast<unsigned char>(s[i + k]) : 0u; };
    auto in = [](unsigned b, unsigned lo, unsigned hi) { return b >= lo && b <= hi; };
    unsigned b0 = at(0), b1 = at(1);
    if (in(b0, 0xC2, 0xDF)) return in(b1, 0x80, 0xBF) ? 2 : 0;
    unsigned lo = 0x80, hi = 0xBF;
    std::size_t n = 0;
    if (in(b0, 0xE0, 0xEF)) {
        n = 3;
        if (b0 == 0xE0) lo = 0xA0;  // no overlong forms
        if (b0 == 0xED) hi = 0x9F;  // no surrogates
    } else if (in(b0, 0xF0, 0xF4)) {
        n = 4;
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
    } else {
        return 0;
    }
    if (!in(b1, lo, hi)) return 0;
    for (std::size_t k = 2; k < n; ++k)
        if (!in(at(k), 0x80, 0xBF)) return 0;
    return n;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The integer a JSON number stands for, from its digits, when it is a whole number in the 32-bit
// range: "40", "40.0", "4e1", "-0.0"; nothing for "40.5", "2147483648" or "1e400".
std::optional<std::int32_t> int32Of(std::string_view t) {
    std::size_t i = 0;
    bool negative = t[i] == '-';
    if (negative) ++i;
    std::string digits;  // the value is digits x 10^exponent
    long long exponent = 0;
    for (; i < t.size() && isDigit(t[i]); ++i) digits += t[i];
    if (i < t.size() && t[i] == '.') {
        for (++i; i < t.size() && isDigit(t[i]); ++i, --exponent) digits += t[i];
    }
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        bool down = t[i] == '-';
        if (t[i] == '-' || t[i] == '+') ++i;
        long long e = 0;
        for (; i < t.size(); ++i) e = std::min(e * 10 + (t[i] - '0'), 1'000'000'000'000LL);  // far beyond any use
        exponent += down ? -e : e;
    }
    std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos) return 0;
    digits.erase(0, first);
    while (digits.back() == '0') {
        digits.pop_back();
        ++exponent;
    }
    if (exponent < 0 || static_cast<long long>(digits.size()) + exponent > 10) return std::nullopt;
    long long v = 0;
    for (char d : digits) v = v * 10 + (d - '0');
    for (long long k = 0; k < exponent; ++k) v *= 10;
    if (negative) v = -v;
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
    return static_cast<std::int32_t>(v);
}

// The JSON reader of the store's file: one pass over the text, a position and, for values that
// are skipped whole, a stack of the objects and arrays open around the position.
class Reader {
public:
    explicit Reader(std::string_view text) : s_(text) {
        if (s_.substr(0, 3) == "\xEF\xBB\xBF") i_ = 3;  // a byte order mark, as some editors write
    }

    bool atEnd() const { return i_ >= s_.size(); }
    char peek() const { return atEnd() ? '\0' : s_[i_]; }
    void space() {
        while (!atEnd() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\n' || s_[i_] == '\r')) ++i_;
    }
    // Takes `c` after any spaces.
    bool take(char c) {
        space();
        if (peek() != c) return false;
        ++i_;
        return true;
    }

    // A string at the position: its text as written in `raw`, and its letters in `out` when given.
    bool string(std::string_view* raw, std::string* out) {
        if (peek() != '"') return false;
        std::size_t start = i_++;
        for (;;) {
            if (atEnd()) return false;
            unsigned char c = static_cast<unsigned char>(s_[i_]);
            if (c == '"') break;
            if (c < 0x20) return false;
            if (c == '\\') {
                if (!escape(out)) return false;
                continue;
            }
            std::size_t n = c < 0x80 ? 1 : utf8Length(s_, i_);
            if (n == 0) return false;
            if (out) out->append(s_.data() + i_, n);
            i_ += n;
        }
        ++i_;
        if (raw) *raw = s_.substr(start, i_ - start);
        return true;
    }

    bool number(std::string_view* raw) {
        std::size_t start = i_;
        if (peek() == '-') ++i_;
        if (peek() == '0') ++i_;
        else if (!digits()) return false;
        if (peek() == '.') {
            ++i_;
            if (!digits()) return false;
        }
        if (peek() == 'e' || peek() == 'E') {
            ++i_;
            if (peek() == '+' || peek() == '-') ++i_;
            if (!digits()) return false;
        }
        *raw = s_.substr(start, i_ - start);
        return true;
    }

    // One whole value of any depth, whatever it holds, told in `quote`.
    bool skipValue(Quote& quote) {
        std::vector<char> open;  // the closing bracket of each object and array around the position
        for (;;) {
            space();  // a value is due
            char c = peek();
            if (c == '{' || c == '[') {
                ++i_;
                quote.add(std::string_view(&c, 1));
                char close = c == '{' ? '}' : ']';
                if (take(close)) {
                    quote.add(std::string_view(&close, 1));
                } else {
                    open.push_back(close);
                    if (c == '{' && !member(quote)) return false;
                    continue;
                }
            } else {
                std::string_view token;
                if (!scalar(&token)) return false;
                quote.add(token);
            }
            // A value is done: a comma, or the end of what is open around it.
            for (;;) {
                if (open.empty()) return true;
                space();
                if (peek() == open.back()) {
                    quote.add(std::string_view(&open.back(), 1));
                    open.pop_back();
                    ++i_;
                    continue;
                }
                if (peek() != ',') return false;
                ++i_;
                quote.add(",");
                if (open.back() == '}' && !member(quote)) return false;
                break;
            }
        }
    }

    // An object member's name, as written and in letters, its colon and the spaces around them.
    bool memberName(std::string_view* raw, std::string* letters) {
        space();
        if (!string(raw, letters) || !take(':')) return false;
        space();
        return true;
    }

    // "line 3, column 14" of the position, counted in bytes.
    std::string where() const {
        std::size_t line = 1, lineStart = 0;
        for (std::size_t k = 0; k < i_ && k < s_.size(); ++k)
            if (s_[k] == '\n') ++line, lineStart = k + 1;
        return "line " + std::to_string(line) + ", column " + std::to_string(i_ - lineStart + 1);
    }

private:
    bool digits() {
        std::size_t start = i_;
        while (isDigit(peek())) ++i_;
        return i_ > start;
    }

    // A string, number, true, false or null.
    bool scalar(std::string_view* token) {
        char c = peek();
        if (c == '"') return string(token, nullptr);
        if (c == '-' || isDigit(c)) return number(token);
        for (std::string_view word : {"true", "false", "null"}) {
            if (s_.substr(i_, word.size()) == word) {
                *token = s_.substr(i_, word.size());
                i_ += word.size();
                return true;
            }
        }
        return false;
    }

    // An object member's name and colon, told in `quote`.
    bool member(Quote& quote) {
        std::string_view name;
        if (!memberName(&name, nullptr)) return false;
        quote.add(name);
        quote.add(":");
        return true;
    }

    // The escape at the position, its letter added to `out` when given; a \u escape of half a
    // surrogate pair must have the other half after it.
    bool escape(std::string* out) {
        ++i_;
        if (atEnd()) return false;
        char e = s_[i_++];
        char letter = 0;
        switch (e) {
            case '"': letter = '"'; break;
            case '\\': letter = '\\'; break;
            case '/': letter = '/'; break;
            case 'b': letter = '\b'; break;
            case 'f': letter = '\f'; break;
            case 'n': letter = '\n'; break;
            case 'r': letter = '\r'; break;
            case 't': letter = '\t'; break;
            case 'u': {
                std::uint32_t cp = 0;
                if (!hex4(cp)) return false;
                if (cp >= 0xDC00 && cp <= 0xDFFF) return false;
                if (cp >= 0xD800 && cp <= 0xDBFF) {
                    std::uint32_t low = 0;
                    if (s_.substr(i_, 2) != "\\u") return false;
                    i_ += 2;
                    if (!hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                }
                if (out) appendUtf8(*out, cp);
                return true;
            }
            default: return false;
        }
        if (out) *out += letter;
        return true;
    }

    bool hex4(std::uint32_t& v) {
        if (s_.size() - i_ < 4) return false;
        for (int k = 0; k < 4; ++k) {
            char c = s_[i_++];
            int d = isDigit(c) ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
            if (d < 0) return false;
            v = v * 16 + static_cast<std::uint32_t>(d);
        }
        return true;
    }

    std::string_view s_;
    std::size_t i_ = 0;
};

// A string as JSON. Plain ASCII with nothing to escape, as nearly every key is, goes as it is;
// anything else through nlohmann's escaping, which also mends bytes that are not UTF-8.
void appendJsonString(std::string& out, const std::string& s) {
    bool plain = true;
    for (char c : s) plain = plain && c >= 0x20 && c != '"' && c != '\\';  // a byte above 0x7F is negative
    if (!plain) {
        out += nlohmann::json(s).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        return;
    }
    out += '"';
    out += s;
    out += '"';
}

// One section of the file, laid out as the file has always been: two spaces a level.
template <class Map, class Put>
void writeSection(std::string& out, const char* name, const Map& keys, Put put) {
    out += "  \"";
    out += name;
    out += "\": ";
    if (keys.empty()) {
        out += "{}";
        return;
    }
    out += "{\n";
    bool first = true;
    for (const auto& [key, value] : keys) {
        if (!first) out += ",\n";
        first = false;
        out += "    ";
        appendJsonString(out, key);
        out += ": ";
        put(out, value);
    }
    out += "\n  }";
}
}  // namespace

namespace StoreText {
std::optional<Content> read(std::string_view text, std::size_t droppedTold, std::string& why) {
    Reader r(text);
    auto broken = [&] {
        why = "not JSON at " + r.where();
        return std::nullopt;
    };
    r.space();
    if (r.peek() != '{') {
        Quote ignored;
        if (!r.skipValue(ignored)) return broken();
        r.space();
        if (!r.atEnd()) return broken();
        why = "not a JSON object";
        return std::nullopt;
    }
    Content c;
    auto drop = [&](std::string words) {
        if (c.droppedCount++ < droppedTold) c.dropped.push_back(std::move(words));
    };
    r.take('{');
    if (!r.take('}')) {
        do {
            std::string_view rawSection;
            std::string section;
            if (!r.memberName(&rawSection, &section)) return broken();
            Quote value;
            if (section != "ints" && section != "strings") {
                if (!r.skipValue(value)) return broken();
                drop(quoted(rawSection) + " is not a part of the store");
                continue;
            }
            if (r.peek() != '{') {
                if (!r.skipValue(value)) return broken();
                drop(quoted(rawSection) + " is not an object (" + value.str() + ")");
                continue;
            }
            r.take('{');
            if (r.take('}')) continue;
            const bool ints = section == "ints";
            do {
                std::string_view rawKey;
                std::string key;
                if (!r.memberName(&rawKey, &key)) return broken();
                Quote bad;
                if (ints && (r.peek() == '-' || isDigit(r.peek()))) {
                    std::string_view number;
                    if (!r.number(&number)) return broken();
                    if (auto v = int32Of(number)) {
                        c.ints[key] = *v;
                        continue;
                    }
                    bad.add(number);
                } else if (!ints && r.peek() == '"') {
                    std::string letters;
                    if (!r.string(nullptr, &letters)) return broken();
                    c.strings[key] = std::move(letters);
                    continue;
                } else if (!r.skipValue(bad)) {
                    return broken();
                }
                if (ints) c.ints.erase(key);  // the last of a key written twice is the one that counts
                else c.strings.erase(key);
                drop(quoted(rawKey) + (ints ? " is not a 32-bit integer (" : " is not a string (") + bad.str() + ")");
            } while (r.take(','));
            if (!r.take('}')) return broken();
        } while (r.take(','));
        if (!r.take('}')) return broken();
    }
    r.space();
    if (!r.atEnd()) return broken();
    return c;
}

std::string write(const std::map<std::string, std::int32_t>& ints, const std::map<std::string, std::string>& strings) {
    std::string out = "{\n";
    writeSection(out, "ints", ints, [](std::string& o, std::int32_t v) { o += std::to_string(v); });
    out += ",\n";
    writeSection(out, "strings", strings, [](std::string& o, const std::string& v) { appendJsonString(o, v); });
    out += "\n}\n";
    return out;
}
}  // namespace StoreText
