// The autoplay player's run of stages one after another through the menu, the level picker and the
// results screen, in one process.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "program_run.h"

namespace fs = std::filesystem;

namespace {
struct Folder {
    fs::path dir = fs::temp_directory_path() / ("brigfort-campaign-" + std::to_string(::getpid()));
    Folder() {
        fs::remove_all(dir);
        fs::create_directories(dir / "save");
        std::ofstream(dir / "save" / "progress.json") << R"({"ints":{"level picked":1,"level unlock":85},"strings":{}})" << "\n";
    }
    ~Folder() { fs::remove_all(dir); }
};

// The stages of the result lines, in the order they came.
std::vector<int> resultStages(const std::string& out) {
    std::vector<int> stages;
    const std::string mark = "Autoplay result: stage=";
    for (auto at = out.find(mark); at != std::string::npos; at = out.find(mark, at + 1)) stages.push_back(std::stoi(out.substr(at + mark.size())));
    return stages;
}
}  // namespace

// Each stage's battle is left the way its result allows: a won one by the results screen's next
// button, a lost one by its home button and the level picker; the run ends after the last one.
TEST(CampaignRun, PlaysEachStageInTurnThroughTheResultsScreen) {
    Folder f;
    ProgramOutput r = runProgram("--headless --campaign 2-4 --seed 1 --save-dir '" + (f.dir / "save").string() + "'", 60);
    ASSERT_EQ(r.status, 0) << r.out.substr(r.out.size() > 2000 ? r.out.size() - 2000 : 0);
    EXPECT_EQ(resultStages(r.out), (std::vector<int>{2, 3, 4}));
    EXPECT_NE(r.out.find("Campaign run: stages=2-4 played=3"), std::string::npos);
    // Between two results, the way on: the next stage from the results screen, or home and the picker.
    for (int stage : {3, 4}) {
        auto before = r.out.find("Autoplay result: stage=" + std::to_string(stage - 1)), next = r.out.find("Autoplay result: stage=" + std::to_string(stage));
        ASSERT_NE(next, std::string::npos);
        std::string between = r.out.substr(before, next - before);
        bool byNext = between.find("LevelPick map: " + std::to_string(stage)) != std::string::npos;
        bool byHome = between.find("On Home!") != std::string::npos && between.find("On Play!") != std::string::npos;
        EXPECT_TRUE(byNext || byHome) << "stage " << stage << " was not reached through the results screen";
    }
}

// A battle that no one ends (no enemies, a base no one shoots) is left through the pause menu once
// the autoplay player's time is up, and the next stage still comes.
TEST(CampaignRun, ABattleThatNeverEndsIsLeftThroughThePauseMenu) {
    Folder f;
    fs::create_directories(f.dir / "stages");
    for (const char* name : {"stage-01.txt", "stage-02.txt"}) std::ofstream(f.dir / "stages" / name) << ownGoalStage();
    ProgramOutput r = runProgram("--headless --campaign 1-2 --stages-dir '" + (f.dir / "stages").string() + "' --save-dir '" +
                                     (f.dir / "save").string() + "'",
                                 60);
    ASSERT_EQ(r.status, 0) << r.out.substr(0, 2000);
    EXPECT_EQ(resultStages(r.out), (std::vector<int>{1, 2}));
    EXPECT_NE(r.out.find("OnPause!True"), std::string::npos);
    EXPECT_NE(r.out.find("Campaign run: stages=1-2 played=2 won=0"), std::string::npos);
}
