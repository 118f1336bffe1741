// The stage file loader: a header of `key = value` lines, then a `layout` line and the tile rows.
// It reads the whole file, stops at the first fault and names it by line and column; it never
// throws, so a broken file is a message and never a crash.
#include "stage/stage_file.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "platform/file_read.h"
#include "stage/stage_parser.h"

using namespace StageText;

namespace {
constexpr std::size_t kMaxFileBytes = 1 << 20;  // a 256 x 256 layout is 66 KiB; more is not a stage
}  // namespace

StageParser::StageParser(std::string_view text, const std::string& fileName, StageRead mode) : lines_(splitLines(text)), mode_(mode) {
    data_.file = fileName;
}

std::optional<StageData> StageParser::run(std::string& error) {
    if (!parse()) {
        error = data_.file + ":" + std::to_string(faultLine_) + ":" + std::to_string(faultColumn_) + ": " + fault_;
        return std::nullopt;
    }
    return std::move(data_);
}

bool StageParser::fail(int line, std::size_t offset, std::string what) {
    faultLine_ = line;
    faultColumn_ = static_cast<int>(offset) + 1;
    fault_ = std::move(what);
    return false;
}

bool StageParser::parse() {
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

std::optional<StageData> parseStage(const std::string& text, const std::string& fileName, std::string& error, StageRead mode) {
    if (text.size() > kMaxFileBytes) {
        error = fileName + ":1:1: the file is larger than 1 MiB, too large for a stage";
        return std::nullopt;
    }
    return StageParser(text, fileName, mode).run(error);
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
