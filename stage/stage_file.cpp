// The stage file loader: a header of `key = value` lines, then a `layout` line and the tile rows.
// It reads the whole file, stops at the first fault and names it by line and column; it never
// throws, so a broken file is a message and never a crash.
#include "stage/stage_file.h"

#include "flow/tile_kinds.h"
#include "platform/file_read.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string_view>

namespace {

constexpr std::size_t kMaxFileBytes = 1 << 20;  // a 256 x 256 layout is 66 KiB; more is not a stage
constexpr std::size_t kMaxTitle = 60;

struct Line {
    int number = 0;         // 1-based
    std::string_view text;  // without the line break
};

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

// Positions below are 0-based offsets into a line; messages add 1.
std::size_t skipBlanks(std::string_view s, std::size_t from) {
    while (from < s.size() && isBlank(s[from])) ++from;
    return from;
}

std::size_t endWithoutBlanks(std::string_view s, std::size_t from, std::size_t to) {
    while (to > from && isBlank(s[to - 1])) --to;
    return to;
}

// Quotes file text for a message: printable ASCII as is, anything else as \xNN, long text cut, so
// the message stays one readable line whatever the file holds.
std::string quote(std::string_view s) {
    std::string out = "'";
    std::size_t shown = 0;
    for (char ch : s) {
        if (shown++ == 40) {
            out += "...";
            break;
        }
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

std::string describeTile(char ch) {
    if (ch == ' ') return "a space";
    if (ch == '\t') return "a tab";
    return quote(std::string_view(&ch, 1));
}

// A whole number: optional sign and up to 9 digits, nothing else.
std::optional<int> parseInt(std::string_view s) {
    std::size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    if (i == s.size() || s.size() - i > 9) return std::nullopt;
    int v = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return std::nullopt;
        v = v * 10 + (s[i] - '0');
    }
    return negative ? -v : v;
}

// A decimal number such as 15, 2.5, -0.75 or .5; no exponent, independent of the C locale.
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

// One piece of a value with its place in the line, e.g. one entry of "1, 2, 4".
struct Token {
    std::string_view text;
    std::size_t column = 0;  // 0-based offset of the token in its line
};

// Splits a value at commas, trimming each entry.
std::vector<Token> splitList(std::string_view line, std::size_t from, std::size_t to) {
    std::vector<Token> out;
    std::size_t start = from;
    while (true) {
        std::size_t comma = line.find(',', start);
        if (comma == std::string_view::npos || comma > to) comma = to;
        std::size_t a = skipBlanks(line, start);
        if (a > comma) a = comma;
        std::size_t b = endWithoutBlanks(line, a, comma);
        out.push_back({line.substr(a, b - a), a});
        if (comma == to) break;
        start = comma + 1;
    }
    return out;
}

bool isTileChar(char c) { return tileKind(c) != nullptr; }

// Marks in the layout: the player's spawn, the five enemy spawns and the base.
constexpr int kMarkCount = 7;
int markIndex(char c) {
    if (c == 'P') return 0;
    if (c >= '1' && c <= '5') return c - '0';
    if (c == 'H') return 6;
    return -1;
}
std::string markName(int i) {
    if (i == 0) return "the player's spawn 'P'";
    if (i == 6) return "the base 'H'";
    return "enemy spawn '" + std::to_string(i) + "'";
}

class StageParser {
public:
    StageParser(std::string_view text, const std::string& fileName) : lines_(splitLines(text)) { data_.file = fileName; }

    std::optional<StageData> run(std::string& error) {
        if (!parse()) {
            error = data_.file + ":" + std::to_string(faultLine_) + ":" + std::to_string(faultColumn_) + ": " + fault_;
            return std::nullopt;
        }
        return std::move(data_);
    }

private:
    struct KeyInfo {
        const char* name;
        bool (StageParser::*handler)(const Line&, std::size_t from, std::size_t to);
    };

    static const std::vector<KeyInfo>& keys() {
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

    bool fail(int line, std::size_t offset, std::string what) {
        faultLine_ = line;
        faultColumn_ = static_cast<int>(offset) + 1;
        fault_ = std::move(what);
        return false;
    }

    bool parse() {
        std::size_t i = 0;
        for (; i < lines_.size(); ++i) {
            const Line& l = lines_[i];
            std::size_t end = std::min(l.text.find('#'), l.text.size());
            std::size_t a = skipBlanks(l.text, 0);
            std::size_t b = endWithoutBlanks(l.text, a, std::max(a, end));
            if (a >= b) continue;
            if (l.text.substr(a, b - a) == "layout") {
                layoutLine_ = l.number;
                break;
            }
            if (!readHeaderLine(l, a, b)) return false;
        }
        if (layoutLine_ == 0) {
            int last = lines_.empty() ? 1 : lines_.back().number;
            return fail(last, 0, "the file has no 'layout' line, so no map: put 'layout' and the tile rows after the header");
        }
        for (++i; i < lines_.size(); ++i)
            if (!readRow(lines_[i])) return false;
        return finish();
    }

    bool readHeaderLine(const Line& l, std::size_t a, std::size_t b) {
        std::size_t eq = l.text.find('=', a);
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
        currentKey_ = info->name;
        std::size_t from = skipBlanks(l.text, eq + 1);
        std::size_t to = std::max(from, b);
        return (this->*(info->handler))(l, from, to);
    }

    // Points a mistyped key at the known one it resembles (same letters in another case, or one
    // letter added, dropped or changed).
    static std::string suggestion(std::string_view key) {
        auto lower = [](std::string_view s) {
            std::string out(s);
            for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            return out;
        };
        std::string k = lower(key);
        for (const KeyInfo& info : keys()) {
            std::string n = lower(info.name);
            if (n == k || nearlyEqual(n, k)) return " (did you mean '" + std::string(info.name) + "'?)";
        }
        return "; the keys are title, numOfBot_1 ... numOfBot_4, randomBot, rand_type, maximumOfBotInMap, playerLive, "
               "rateOfItimeInPercent, timeLiveRockWall, camera";
    }

    static bool nearlyEqual(const std::string& a, const std::string& b) {
        if (a.size() > b.size() + 1 || b.size() > a.size() + 1) return false;
        std::size_t i = 0;
        while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
        std::size_t ja = a.size(), jb = b.size();
        while (ja > i && jb > i && a[ja - 1] == b[jb - 1]) --ja, --jb;
        return ja - i <= 1 && jb - i <= 1;
    }

    bool readInt(const Line& l, std::size_t from, std::size_t to, int lo, int hi, int& out) {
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

    bool readDecimal(const Line& l, std::size_t from, std::string_view v, float lo, float hi, float& out) {
        if (v.empty()) return fail(l.number, from, currentKey_ + " has no value");
        auto n = parseDecimal(v);
        if (!n) return fail(l.number, from, currentKey_ + " must be a number such as 15 or 2.5, not " + quote(v));
        if (*n < lo || *n > hi)
            return fail(l.number, from, currentKey_ + " " + formatNumber(*n) + " is out of range " + formatNumber(lo) +
                                            " to " + formatNumber(hi));
        out = *n;
        return true;
    }

    bool readTitle(const Line& l, std::size_t from, std::size_t to) {
        std::string_view v = l.text.substr(from, to - from);
        if (v.size() > kMaxTitle)
            return fail(l.number, from + kMaxTitle, "title is longer than " + std::to_string(kMaxTitle) + " characters");
        for (std::size_t i = 0; i < v.size(); ++i)
            if (static_cast<unsigned char>(v[i]) < 0x20 && v[i] != '\t')
                return fail(l.number, from + i, "title holds a control character " + quote(v.substr(i, 1)));
        data_.title = std::string(v);
        return true;
    }

    bool readCount(const Line& l, std::size_t from, std::size_t to) {
        int type = currentKey_.back() - '0';
        countLine_[type - 1] = l.number;
        countColumn_[type - 1] = from;
        return readInt(l, from, to, 0, 500, data_.numOfBot[type - 1]);
    }

    bool readRandomBot(const Line& l, std::size_t from, std::size_t to) {
        randomBotLine_ = l.number;
        randomBotColumn_ = from;
        if (from == to) return true;  // an empty list
        for (const Token& t : splitList(l.text, from, to)) {
            if (t.text.empty()) return fail(l.number, t.column, "randomBot has an empty entry; write types like 1, 2, 4");
            auto n = parseInt(t.text);
            if (!n) return fail(l.number, t.column, "randomBot entry " + quote(t.text) + " is not a whole number");
            if (*n < 1 || *n > 4) return fail(l.number, t.column, "randomBot type " + std::to_string(*n) + " is out of range 1 to 4");
            if (!data_.randomBot.empty() && *n <= data_.randomBot.back())
                return fail(l.number, t.column, "randomBot must list distinct types in ascending order, but " + std::to_string(*n) +
                                                    " follows " + std::to_string(data_.randomBot.back()));
            data_.randomBot.push_back(*n);
        }
        return true;
    }

    bool readRandType(const Line& l, std::size_t from, std::size_t to) { return readInt(l, from, to, 0, 4, data_.randType); }
    bool readMaximum(const Line& l, std::size_t from, std::size_t to) {
        std::string_view v = l.text.substr(from, to - from);
        auto n = parseInt(v);
        if (n && *n < 1)
            return fail(l.number, from, "maximumOfBotInMap " + std::to_string(*n) + " is below 1: no enemy tank would ever enter");
        return readInt(l, from, to, 1, 50, data_.maximumOfBotInMap);
    }
    bool readPlayerLive(const Line& l, std::size_t from, std::size_t to) { return readInt(l, from, to, 1, 99, data_.playerLive); }
    bool readItemRate(const Line& l, std::size_t from, std::size_t to) {
        return readInt(l, from, to, 0, 100, data_.rateOfItimeInPercent);
    }
    bool readRockTime(const Line& l, std::size_t from, std::size_t to) {
        return readDecimal(l, from, l.text.substr(from, to - from), 0.5f, 600, data_.timeLiveRockWall);
    }

    bool readCamera(const Line& l, std::size_t from, std::size_t to) {
        std::string_view v = l.text.substr(from, to - from);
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
            currentKey_ = std::string("camera ") + names[i];
            if (!readDecimal(l, parts[i].column, parts[i].text, -1000, 1000, limits[i])) return false;
        }
        for (int axis = 0; axis < 2; ++axis)
            if (limits[axis] > limits[axis + 2])
                return fail(l.number, parts[axis].column, std::string("camera ") + names[axis] + " " + formatNumber(limits[axis]) +
                                                              " is above " + names[axis + 2] + " " + formatNumber(limits[axis + 2]));
        data_.cameraAuto = false;
        data_.followCamera = true;
        data_.minX = limits[0];
        data_.minY = limits[1];
        data_.maxX = limits[2];
        data_.maxY = limits[3];
        return true;
    }

    bool readRow(const Line& l) {
        std::size_t end = std::min(l.text.find('#'), l.text.size());
        end = endWithoutBlanks(l.text, 0, end);
        if (skipBlanks(l.text, 0) >= end) return true;  // a blank or comment line inside the layout
        std::string_view row = l.text.substr(0, end);
        if (row.find('=') != std::string_view::npos && (std::isalpha(static_cast<unsigned char>(row[0])) != 0))
            return fail(l.number, 0, "a 'key = value' line after 'layout': the header goes above the layout");
        int r = static_cast<int>(data_.tiles.size());
        if (r == StageData::kMaxSide)
            return fail(l.number, 0, "the layout has more than " + std::to_string(StageData::kMaxSide) + " rows");
        if (row.size() > static_cast<std::size_t>(StageData::kMaxSide))
            return fail(l.number, StageData::kMaxSide,
                        "the row is wider than " + std::to_string(StageData::kMaxSide) + " tiles");
        if (r > 0 && row.size() != static_cast<std::size_t>(data_.width))
            return fail(l.number, std::min(row.size(), static_cast<std::size_t>(data_.width)),
                        "this row has " + std::to_string(row.size()) + " tiles but the rows above have " + std::to_string(data_.width));
        std::string tiles(row);
        for (std::size_t c = 0; c < row.size(); ++c) {
            char ch = row[c];
            if (isTileChar(ch)) continue;
            int m = markIndex(ch);
            if (m < 0)
                return fail(l.number, c, "unknown tile " + describeTile(ch) + "; the tiles are . B R F W and the marks P 1 2 3 4 5 H");
            if (marks_[m].line != 0)
                return fail(l.number, c, "a second mark for " + markName(m) + " (the first is at line " + std::to_string(marks_[m].line) +
                                             ", column " + std::to_string(marks_[m].column + 1) + ")");
            marks_[m] = {l.number, c, static_cast<int>(c), r};
            tiles[c] = '.';
        }
        data_.width = static_cast<int>(row.size());
        data_.tiles.push_back(std::move(tiles));
        data_.rowLine.push_back(l.number);
        return true;
    }

    bool finish() {
        data_.height = static_cast<int>(data_.tiles.size());
        if (data_.height == 0) return fail(layoutLine_, 0, "the layout has no rows");
        for (int m = 0; m < kMarkCount; ++m) {
            const Mark& mk = marks_[m];
            if (mk.line == 0) return fail(layoutLine_, 0, "the layout has no mark for " + markName(m));
            // A mark is the top-left tile of a 2x2 area: the tank's, or the base's centre.
            if (mk.col + 1 >= data_.width || mk.row + 1 >= data_.height)
                return fail(mk.line, mk.column,
                            markName(m) + " is on the map's last " + (mk.col + 1 >= data_.width ? "column" : "row") +
                                ": a mark is the top-left tile of a 2x2 area, which must lie inside the map");
            Vec2 corner{static_cast<float>(mk.col + 1), static_cast<float>(mk.row + 1)};
            if (m == 0)
                data_.playerSpawn = corner;
            else if (m == 6)
                data_.base = corner;
            else
                data_.botSpawns[m - 1] = corner;
        }
        for (int type = 1; type <= 4; ++type) {
            if (data_.numOfBot[type - 1] <= 0) continue;
            const auto& rb = data_.randomBot;
            if (std::find(rb.begin(), rb.end(), type) != rb.end()) continue;
            std::string what = "type " + std::to_string(type) + " has " + std::to_string(data_.numOfBot[type - 1]) +
                               " tanks (numOfBot_" + std::to_string(type) + ") but ";
            if (!rb.empty()) return fail(randomBotLine_, randomBotColumn_, what + "is not in randomBot, so they would never enter");
            if (data_.randType == type) continue;
            return fail(countLine_[type - 1], countColumn_[type - 1],
                        what + "randomBot is empty and rand_type is " + std::to_string(data_.randType) +
                            ", so they would never enter; list the type in randomBot");
        }
        Vec2 need = data_.itemRangeNeeded();
        data_.itemRangeX = need.x;
        data_.itemRangeY = need.y;
        if (data_.cameraAuto) {
            float half = StageData::kViewTiles * StageData::kTileSize / 2;
            data_.fitCamera({half, half});
        }
        return true;
    }

    struct Mark {
        int line = 0;
        std::size_t column = 0;
        int col = 0, row = 0;
    };

    std::vector<Line> lines_;
    StageData data_;
    std::vector<std::pair<std::string, int>> seen_;
    std::string currentKey_;
    int layoutLine_ = 0;
    Mark marks_[kMarkCount];
    int countLine_[4] = {0, 0, 0, 0};
    std::size_t countColumn_[4] = {0, 0, 0, 0};
    int randomBotLine_ = 0;
    std::size_t randomBotColumn_ = 0;
    int faultLine_ = 0, faultColumn_ = 0;
    std::string fault_;
};

}  // namespace

Vec2 StageData::itemRangeNeeded() const {
    Vec2 half = halfSize();
    return {std::max(half.x - kTileSize, kTileSize), std::max(half.y - kTileSize, kTileSize)};
}

void StageData::fitCamera(Vec2 viewHalfSize) {
    Vec2 half = halfSize();
    float spareX = std::max(half.x - viewHalfSize.x, 0.0f), spareY = std::max(half.y - viewHalfSize.y, 0.0f);
    followCamera = spareX > 0 || spareY > 0;
    minX = spareX > 0 ? -spareX : 0;  // never -0, which prints oddly in messages
    maxX = spareX;
    minY = spareY > 0 ? -spareY : 0;
    maxY = spareY;
}

std::optional<StageData> parseStage(const std::string& text, const std::string& fileName, std::string& error) {
    if (text.size() > kMaxFileBytes) {
        error = fileName + ":1:1: the file is larger than 1 MiB, too large for a stage";
        return std::nullopt;
    }
    return StageParser(text, fileName).run(error);
}

std::optional<StageData> loadStageFile(const std::string& path, std::string& error) {
    auto text = readFileHead(path, kMaxFileBytes + 1, error);
    return text ? parseStage(*text, path, error) : std::nullopt;
}

std::string stageFilePath(const std::string& folder, int stage) {
    char name[32];
    std::snprintf(name, sizeof name, "stage-%02d.txt", stage);
    if (folder.empty()) return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}
