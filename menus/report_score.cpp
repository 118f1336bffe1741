/*
 * Loads, updates and sums the stage scores, with PlayerPrefs as the lasting copy and stageScore as
 * the working one. Start fills the slots of the unlocked stages, ScoreLevel writes a won stage to
 * both places, and ReportScoreLevel adds up the slots alone, so a sum taken before Start misses
 * the stored scores.
 */
#include "menus/report_score.h"

#include <algorithm>
#include <cstdint>

#include "flow/progress_keys.h"
#include "platform/log.h"
#include "platform/store.h"

ReportScore* ReportScore::instance = nullptr;

namespace {
std::string recordLine(int stage, int value) {
    return "stageScore" + std::to_string(stage) + "================================ " + std::to_string(value);
}
}  // namespace

void ReportScore::Awake() {
    // The first object to wake keeps the pointer; a later one does not replace it.
    if (!instance) instance = this;
}

void ReportScore::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void ReportScore::skipped(int firstStage, int lastStage) const {
    std::string which = firstStage == lastStage ? "stage " + std::to_string(firstStage)
                                                : "stages " + std::to_string(firstStage) + " to " + std::to_string(lastStage);
    Debug::Log("stageScore: " + which + " skipped: the record holds " + std::to_string(stageScore.size()) + " stages");
}

void ReportScore::Start() {
    int n = PlayerPrefs::GetInt(Keys::LevelUnlock);
    int size = static_cast<int>(stageScore.size());
    // With 12 stages unlocked and 10 slots, stages 1 to 10 load and 11 to 12 go to the log.
    int inside = std::min(n, size);
    for (int i = 1; i <= inside; ++i) {
        stageScore[static_cast<std::size_t>(i - 1)] = PlayerPrefs::GetInt(Keys::level(i));
        Debug::Log(recordLine(i, stageScore[static_cast<std::size_t>(i - 1)]));
    }
    if (n > size) skipped(size + 1, n);
}

void ReportScore::ScoreLevel() {
    int n = PlayerPrefs::GetInt(Keys::LevelPicked);
    int s = PlayerPrefs::GetInt(Keys::Score);
    if (PlayerPrefs::GetString(Keys::IsGameSuccess) != "TRUE") return;
    if (n < 1 || n > static_cast<int>(stageScore.size())) {
        skipped(n, n);
        return;
    }
    stageScore[static_cast<std::size_t>(n - 1)] = s;
    // The latest win replaces the stored score, even a higher one.
    PlayerPrefs::SetInt(Keys::level(n), s);
    Debug::Log(recordLine(n, s));
}

void ReportScore::ReportScoreLevel() {
    int n = PlayerPrefs::GetInt(Keys::LevelUnlock);
    int size = static_cast<int>(stageScore.size());
    int inside = std::min(n, size);
    long long sum = 0;
    for (int i = 0; i < inside; ++i) sum += stageScore[static_cast<std::size_t>(i)];
    // Summed in 64 bits, then clamped: two slots of 2000000000 give 2147483647 instead of
    // overflowing int.
    totalScoreRank = static_cast<int>(std::clamp<long long>(sum, INT32_MIN, INT32_MAX));
    if (n > size) skipped(size + 1, n);
}
