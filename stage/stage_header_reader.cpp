// The stage file's header: one reader for each key, each checking its value's form and range.
#include <cctype>

#include "platform/utf8.h"
#include "stage/enemy_types.h"
#include "stage/stage_parser.h"

using namespace StageText;

namespace {
constexpr std::size_t kMaxTitle = 60;
}  // namespace

// The table is built on the first call and shared afterwards. The four numOfBot keys share one
// handler, which tells them apart by the key's last digit. A new key needs a row here and a place
// in the list that suggestion() falls back to.
const std::vector<StageParser::KeyInfo>& StageParser::keys() {
    static const std::vector<KeyInfo> table = {
        {"title", &StageParser::readTitle},
        {"numOfBot_1", &StageParser::readCount},
        {"numOfBot_2", &StageParser::readCount},
        {"numOfBot_3", &StageParser::readCount},
        {"numOfBot_4", &StageParser::readCount},
        {"randomBot", &StageParser::readRandomBot},
        {"rand_type", &StageParser::readRandType},
        {"maximumOfBotInMap", &StageParser::readMaximum},
        {"playerLive", &StageParser::readPlayerLive},
        {"rateOfItimeInPercent", &StageParser::readItemRate},
        {"timeLiveRockWall", &StageParser::readRockTime},
        {"camera", &StageParser::readCamera},
    };
    return table;
}

// Takes one trimmed line, where a is its first character and b the end before trailing blanks or a
// comment. It finds the key, refuses an unknown or repeated one, then hands the value's range to
// the key's handler. A false result means fail() has already stored the message and place, and
// parse() stops there.
bool StageParser::readHeaderLine(const Line& l, std::size_t a, std::size_t b) {
    std::size_t eq = l.text.find('=', a);
    // An '=' at or past b belongs to the comment, so "title # a = b" counts as a line without a
    // value sign.
    if (eq == std::string_view::npos || eq >= b)
        return fail(l.number, a, "expected 'key = value' or 'layout', found " + quote(l.text.substr(a, b - a)));
    std::size_t keyEnd = endWithoutBlanks(l.text, a, eq);
    std::string_view key = l.text.substr(a, keyEnd - a);
    if (key.empty()) return fail(l.number, a, "a value with no key before its '='");
    const KeyInfo* info = nullptr;
    for (const KeyInfo& k : keys())
        if (key == k.name) info = &k;
    if (!info) return fail(l.number, a, "unknown key " + quote(key) + suggestion(key));
    for (const auto& [name, line] : seen_)
        if (name == key)
            return fail(l.number, a, "duplicate key '" + name + "' (first set on line " + std::to_string(line) + ")");
    seen_.emplace_back(std::string(key), l.number);
    // Set before the handler runs, because readInt and readDecimal name the key in their messages
    // and readCount takes the tank type from it.
    currentKey_ = info->name;
    std::size_t from = skipBlanks(l.text, eq + 1);
    // With an empty value such as "title =   # note", skipping blanks runs past b to the '#'.
    // Raising the end to match gives an empty range instead of a negative length.
    std::size_t to = std::max(from, b);
    return (this->*(info->handler))(l, from, to);
}

// Points a mistyped key at the known one it resembles (same letters in another case, or one
// letter added, dropped or changed).
std::string StageParser::suggestion(std::string_view key) {
    // The cast to unsigned char matters: std::tolower is undefined for negative values, which
    // bytes above 127 become where char is signed.
    auto lower = [](std::string_view s) {
        std::string out(s);
        for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return out;
    };
    std::string k = lower(key);
    for (const KeyInfo& info : keys()) {
        std::string n = lower(info.name);
        // The first match in table order wins, so "numOfBot_5" is answered with numOfBot_1, one
        // changed character away.
        if (n == k || nearlyEqual(n, k)) return " (did you mean '" + std::string(info.name) + "'?)";
    }
    return "; the keys are title, numOfBot_1 ... numOfBot_4, randomBot, rand_type, maximumOfBotInMap, playerLive, "
           "rateOfItimeInPercent, timeLiveRockWall, camera";
}

// Strips the common prefix and then the common suffix; at most one character may remain on each
// side. "playerlives" against "playerlive" leaves 1 and 0, a match. "cmaera" against "camera"
// leaves 2 and 2, so two swapped letters do not match.
bool StageParser::nearlyEqual(const std::string& a, const std::string& b) {
    if (a.size() > b.size() + 1 || b.size() > a.size() + 1) return false;
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    // The suffix scan stops at i, so no character is counted in both prefix and suffix. Without
    // that bound, a doubled letter as in "cammera" could make the subtraction below wrap around.
    std::size_t ja = a.size(), jb = b.size();
    while (ja > i && jb > i && a[ja - 1] == b[jb - 1]) --ja, --jb;
    return ja - i <= 1 && jb - i <= 1;
}

// Both bounds are inclusive, and out is written only once every test has passed. An empty value
// gets its own message, before parsing is tried.
bool StageParser::readInt(const Line& l, std::size_t from, std::size_t to, int lo, int hi, int& out) {
    std::string_view v = l.text.substr(from, to - from);
    if (v.empty()) return fail(l.number, from, currentKey_ + " has no value");
    auto n = parseInt(v);
    if (!n) return fail(l.number, from, currentKey_ + " must be a whole number, not " + quote(v));
    if (*n < lo || *n > hi)
        return fail(l.number, from, currentKey_ + " " + std::to_string(*n) + " is out of range " + std::to_string(lo) +
                                        " to " + std::to_string(hi));
    out = *n;
    return true;
}

// The value comes as its own view because readCamera passes single list entries; from serves only
// to place the fault.
bool StageParser::readDecimal(const Line& l, std::size_t from, std::string_view v, float lo, float hi, float& out) {
    if (v.empty()) return fail(l.number, from, currentKey_ + " has no value");
    auto n = parseDecimal(v);
    if (!n) return fail(l.number, from, currentKey_ + " must be a number such as 15 or 2.5, not " + quote(v));
    if (*n < lo || *n > hi)
        return fail(l.number, from, currentKey_ + " " + formatNumber(*n) + " is out of range " + formatNumber(lo) +
                                        " to " + formatNumber(hi));
    out = *n;
    return true;
}

bool StageParser::readTitle(const Line& l, std::size_t from, std::size_t to) {
    std::string_view v = l.text.substr(from, to - from);
    // The limit counts UTF-8 characters, while fault columns count bytes, so the character limit
    // is turned into a byte offset before it is reported. An empty title is accepted, and a title
    // cannot contain '#', since the line was already cut there.
    if (Utf8::length(v) > kMaxTitle)
        return fail(l.number, from + Utf8::prefixBytes(v, kMaxTitle), "title is longer than " + std::to_string(kMaxTitle) + " characters");
    for (std::size_t i = 0; i < v.size(); ++i)
        if (static_cast<unsigned char>(v[i]) < 0x20 && v[i] != '\t')
            return fail(l.number, from + i, "title holds a control character " + quote(v.substr(i, 1)));
    data_.title = std::string(v);
    return true;
}

bool StageParser::readCount(const Line& l, std::size_t from, std::size_t to) {
    // "numOfBot_3" gives type 3, stored at index 2. This holds only while the keys using this
    // handler end in a digit from 1 to 4.
    int type = currentKey_.back() - '0';
    // The place is kept because only finish() can tell whether this type ever enters: randomBot
    // and rand_type may come later in the header.
    countLine_[type - 1] = l.number;
    countColumn_[type - 1] = from;
    return readInt(l, from, to, 0, 500, data_.numOfBot[type - 1]);
}

bool StageParser::readRandomBot(const Line& l, std::size_t from, std::size_t to) {
    randomBotLine_ = l.number;
    randomBotColumn_ = from;
    // An empty list is valid and leaves the choice of type to rand_type.
    if (from == to) return true;  // an empty list
    for (const Token& t : splitList(l.text, from, to)) {
        if (t.text.empty()) return fail(l.number, t.column, "randomBot has an empty entry; write types like 1, 2, 4");
        auto n = parseInt(t.text);
        if (!n) return fail(l.number, t.column, "randomBot entry " + quote(t.text) + " is not a whole number");
        if (!EnemyTypes::exists(*n))
            return fail(l.number, t.column, "randomBot type " + std::to_string(*n) + " is out of range " +
                                                std::to_string(EnemyTypes::kFirst) + " to " + std::to_string(EnemyTypes::kLast));
        // Comparing with the last accepted entry is enough: when each entry may follow the one
        // before it, the whole list is in order.
        if (!data_.randomBot.empty() && !EnemyTypes::mayFollow(data_.randomBot.back(), *n))
            return fail(l.number, t.column, "randomBot must list distinct types in ascending order, but " + std::to_string(*n) +
                                                " follows " + std::to_string(data_.randomBot.back()));
        data_.randomBot.push_back(*n);
    }
    return true;
}

bool StageParser::readRandType(const Line& l, std::size_t from, std::size_t to) { return readInt(l, from, to, 0, 4, data_.randType); }

bool StageParser::readMaximum(const Line& l, std::size_t from, std::size_t to) {
    std::string_view v = l.text.substr(from, to - from);
    auto n = parseInt(v);
    // Only a number below 1 is caught here, for a message that gives the consequence. Empty,
    // malformed and too large values fall through to readInt, so 0 gets this text and 60 gets the
    // usual range message.
    if (n && *n < 1)
        return fail(l.number, from, "maximumOfBotInMap " + std::to_string(*n) + " is below 1: no enemy tank would ever enter");
    return readInt(l, from, to, 1, 50, data_.maximumOfBotInMap);
}

bool StageParser::readPlayerLive(const Line& l, std::size_t from, std::size_t to) { return readInt(l, from, to, 1, 99, data_.playerLive); }

bool StageParser::readItemRate(const Line& l, std::size_t from, std::size_t to) {
    return readInt(l, from, to, 0, 100, data_.rateOfItimeInPercent);
}

bool StageParser::readRockTime(const Line& l, std::size_t from, std::size_t to) {
    return readDecimal(l, from, l.text.substr(from, to - from), 0.5f, 600, data_.timeLiveRockWall);
}

bool StageParser::readCamera(const Line& l, std::size_t from, std::size_t to) {
    std::string_view v = l.text.substr(from, to - from);
    // Nothing needs setting: cameraAuto starts true, and the duplicate check rules out an earlier
    // camera line that cleared it. The limits are worked out in finish(), once the map's size is
    // known.
    if (v == "auto") return true;
    if (v == "off") {
        data_.cameraAuto = false;
        data_.followCamera = false;
        return true;
    }
    std::vector<Token> parts = splitList(l.text, from, to);
    if (parts.size() != 4)
        return fail(l.number, from, "camera must be 'auto', 'off' or four numbers minX, minY, maxX, maxY, not " + quote(v));
    static const char* names[] = {"minX", "minY", "maxX", "maxY"};
    float limits[4];
    for (int i = 0; i < 4; ++i) {
        // Borrows currentKey_ so that readDecimal's message names the limit at fault, such as
        // "camera minY". The next header line sets it afresh.
        currentKey_ = std::string("camera ") + names[i];
        if (!readDecimal(l, parts[i].column, parts[i].text, -1000, 1000, limits[i])) return false;
    }
    // The minimums sit at 0 and 1 and their maximums two places on, so axis 0 compares minX with
    // maxX and axis 1 minY with maxY. Equal limits are accepted.
    for (int axis = 0; axis < 2; ++axis)
        if (limits[axis] > limits[axis + 2])
            return fail(l.number, parts[axis].column, std::string("camera ") + names[axis] + " " + formatNumber(limits[axis]) +
                                                          " is above " + names[axis + 2] + " " + formatNumber(limits[axis + 2]));
    // Clearing cameraAuto keeps finish() from replacing these limits with ones fitted to the map.
    // They are not compared with the map's size here, as the layout has not been read yet.
    data_.cameraAuto = false;
    data_.followCamera = true;
    data_.minX = limits[0];
    data_.minY = limits[1];
    data_.maxX = limits[2];
    data_.maxY = limits[3];
    return true;
}
