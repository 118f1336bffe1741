// The stage file loader's reader, used by stage_file.cpp only. It reads the header's `key = value`
// lines (stage_header_reader.cpp), then the `layout` line and the tile rows with their marks
// (stage_layout_reader.cpp), stops at the first fault and keeps it with its line and column.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "stage/stage_file.h"
#include "stage/stage_text.h"

class StageParser {
public:
    StageParser(std::string_view text, const std::string& fileName, StageRead mode = StageRead::Play);
    // The stage, or nothing with `error` set to "<file>:<line>:<column>: <what is wrong>".
    std::optional<StageData> run(std::string& error);

private:
    using Line = StageText::Line;
    struct KeyInfo {
        const char* name;
        bool (StageParser::*handler)(const Line&, std::size_t from, std::size_t to);
    };
    // Marks in the layout: the player's spawn, the five enemy spawns and the base.
    static constexpr int kMarkCount = 7;
    struct Mark {
        int line = 0;
        std::size_t column = 0;
        int col = 0, row = 0;
    };

    bool fail(int line, std::size_t offset, std::string what);
    bool parse();

    // The header.
    static const std::vector<KeyInfo>& keys();
    static std::string suggestion(std::string_view key);
    static bool nearlyEqual(const std::string& a, const std::string& b);
    bool readHeaderLine(const Line& l, std::size_t a, std::size_t b);
    bool readInt(const Line& l, std::size_t from, std::size_t to, int lo, int hi, int& out);
    bool readDecimal(const Line& l, std::size_t from, std::string_view v, float lo, float hi, float& out);
    bool readTitle(const Line& l, std::size_t from, std::size_t to);
    bool readCount(const Line& l, std::size_t from, std::size_t to);
    bool readRandomBot(const Line& l, std::size_t from, std::size_t to);
    bool readRandType(const Line& l, std::size_t from, std::size_t to);
    bool readMaximum(const Line& l, std::size_t from, std::size_t to);
    bool readPlayerLive(const Line& l, std::size_t from, std::size_t to);
    bool readItemRate(const Line& l, std::size_t from, std::size_t to);
    bool readRockTime(const Line& l, std::size_t from, std::size_t to);
    bool readCamera(const Line& l, std::size_t from, std::size_t to);

    // The layout, and what the whole file must hold once read.
    bool readRow(const Line& l);
    bool finish();

    std::vector<Line> lines_;
    StageRead mode_;
    StageData data_;
    std::vector<std::pair<std::string, int>> seen_;
    std::string currentKey_;
    int layoutLine_ = 0;
    Mark marks_[kMarkCount];
    Mark secondPlayerMark_;  // the optional 'Q'
    int countLine_[4] = {0, 0, 0, 0};
    std::size_t countColumn_[4] = {0, 0, 0, 0};
    int randomBotLine_ = 0;
    std::size_t randomBotColumn_ = 0;
    int faultLine_ = 0, faultColumn_ = 0;
    std::string fault_;
};
