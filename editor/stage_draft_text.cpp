// A draft's stage-file text. A draft read from a text writes that text again with only what changed
// written in: a changed value in place of the old one on its own line (its comment kept), a value
// the text did not have on a new line after the last header line, and each changed row over the
// old row. So a text opened and saved unchanged stays byte for byte as it was. A new draft gets a
// new text with every value.
#include <cstdio>

#include "editor/stage_draft.h"
#include "platform/utf8.h"
#include "stage/stage_text.h"

using namespace StageText;

namespace {
// The header keys, in the order a new text lists them.
enum Key { Title, Count1, Count2, Count3, Count4, RandomBot, RandType, Maximum, Lives, ItemRate, WallTime, Camera, kKeyCount };
constexpr const char* kKeyNames[kKeyCount] = {"title",     "numOfBot_1",        "numOfBot_2", "numOfBot_3",
                                              "numOfBot_4", "randomBot",         "rand_type",  "maximumOfBotInMap",
                                              "playerLive", "rateOfItimeInPercent", "timeLiveRockWall", "camera"};

std::string valueText(int key, const StageDraftValues& v) {
    switch (key) {
        case Title: return cleanTitle(v.title);
        case RandomBot: {
            std::string list;
            for (int i = 0; i < 4; ++i)
                if (v.pickTypes[i]) list += (list.empty() ? "" : ", ") + std::to_string(i + 1);
            return list;
        }
        case RandType: return std::to_string(v.randType);
        case Maximum: return std::to_string(v.maximumOfBotInMap);
        case Lives: return std::to_string(v.playerLive);
        case ItemRate: return std::to_string(v.rateOfItimeInPercent);
        case WallTime: return writeDecimal(v.timeLiveRockWall);
        case Camera: return v.camera;
        default: return std::to_string(v.numOfBot[key - Count1]);
    }
}

// Whether a new text writes the key (values that only say "the default" are left out).
bool newTextWrites(int key, const StageDraftValues& v) {
    if (key == Title) return !valueText(Title, v).empty();
    if (key == RandType) return v.randType != 0;
    if (key == Camera) return v.camera != "auto";
    return true;
}

// One line of a text: [begin, end) without its line break, which runs to `next`.
struct RawLine {
    std::size_t begin = 0, end = 0, next = 0;
};
std::vector<RawLine> rawLines(const std::string& text) {
    std::vector<RawLine> out;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t nl = text.find('\n', at);
        std::size_t next = nl == std::string::npos ? text.size() : nl + 1;
        std::size_t end = nl == std::string::npos ? text.size() : nl;
        if (end > at && text[end - 1] == '\r') --end;
        out.push_back({at, end, next});
        at = next;
    }
    return out;
}
}  // namespace

std::string cleanTitle(const std::string& title) {
    std::string out;
    for (char c : title)
        if (static_cast<unsigned char>(c) >= 0x20 && c != '#' && c != 0x7F && !(out.empty() && c == ' ')) out += c;
    out.resize(Utf8::prefixBytes(out, 60));
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

std::vector<std::string> StageDraft::rowsWithMarks() const {
    std::vector<std::string> rows = tiles_;
    for (int r = 0; r < height_; ++r)
        for (int c = 0; c < width_; ++c)
            if (char m = markAt(c, r)) rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = m;
    return rows;
}

std::string StageDraft::newText() const {
    std::string t = "# Made with the Brigfort stage editor\n";
    for (int k = 0; k < kKeyCount; ++k)
        if (newTextWrites(k, values_)) t += std::string(kKeyNames[k]) + " = " + valueText(k, values_) + "\n";
    t += "\nlayout\n";
    for (const std::string& row : rowsWithMarks()) t += row + "\n";
    return t;
}

// The source text with the changes written in; nothing when its rows no longer match the map's
// (which only a whole new map would do), and a new text is written instead.
std::optional<std::string> StageDraft::patchedSource() const {
    const std::string& src = source_->text;
    const StageDraftValues& was = source_->values;
    std::vector<RawLine> lines = rawLines(src);
    std::string lineBreak = "\n";
    for (const RawLine& l : lines)
        if (l.next > l.end) {
            lineBreak = src.substr(l.end, l.next - l.end);
            break;
        }
    struct ValueAt {
        std::size_t line = 0, from = 0, to = 0;
        bool present = false;
    };
    ValueAt at[kKeyCount];
    std::vector<std::pair<std::size_t, std::size_t>> rowAt;  // line index, end of the row's tiles
    std::size_t layoutLine = lines.size(), lastHeaderLine = lines.size();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string_view text(src.data() + lines[i].begin, lines[i].end - lines[i].begin);
        std::size_t cut = std::min(text.find('#'), text.size());
        std::size_t a = skipBlanks(text, 0), b = endWithoutBlanks(text, a, std::max(a, cut));
        if (a >= b) continue;
        if (layoutLine < lines.size()) {
            rowAt.emplace_back(i, b);
            continue;
        }
        if (text.substr(a, b - a) == "layout") {
            layoutLine = i;
            continue;
        }
        std::size_t eq = text.find('=', a);
        if (eq == std::string_view::npos || eq >= b) return std::nullopt;
        std::string_view key = text.substr(a, endWithoutBlanks(text, a, eq) - a);
        for (int k = 0; k < kKeyCount; ++k)
            if (key == kKeyNames[k]) {
                std::size_t from = skipBlanks(text, eq + 1);
                at[k] = {i, from, std::max(from, b), true};
            }
        lastHeaderLine = i;
    }
    std::vector<std::string> rows = rowsWithMarks();
    if (layoutLine == lines.size() || rowAt.size() != rows.size()) return std::nullopt;

    std::string added;  // values the source did not have
    for (int k = 0; k < kKeyCount; ++k)
        if (!at[k].present && valueText(k, was) != valueText(k, values_))
            added += std::string(kKeyNames[k]) + " = " + valueText(k, values_) + lineBreak;
    std::size_t addAfter = lastHeaderLine < lines.size() ? lastHeaderLine : layoutLine;

    std::string out;
    out.reserve(src.size() + added.size());
    std::size_t row = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const RawLine& l = lines[i];
        if (i == layoutLine && addAfter == layoutLine) out += added;
        std::string line = src.substr(l.begin, l.end - l.begin);
        for (int k = 0; k < kKeyCount; ++k)
            if (at[k].present && at[k].line == i && valueText(k, was) != valueText(k, values_)) {
                std::string v = valueText(k, values_);
                if (at[k].from == line.size()) v = " " + v;  // 'key =' with no value yet
                else if (at[k].from == at[k].to) v += " ";    // 'key = # comment'
                line.replace(at[k].from, at[k].to - at[k].from, v);
            }
        if (row < rowAt.size() && rowAt[row].first == i) {
            line.replace(0, rowAt[row].second, rows[row]);
            ++row;
        }
        out += line;
        out.append(src, l.end, l.next - l.end);
        if (i == addAfter && addAfter != layoutLine) {
            if (l.next == l.end) out += lineBreak;
            out += added;
        }
    }
    return out;
}

std::string StageDraft::toText() const {
    if (source_)
        if (auto text = patchedSource()) return *text;
    return newText();
}
