// The files of the save folder written the safe way: whatever stands at a temporary file's name (a
// link, a FIFO) is never opened, and the temporaries that a kill leaves behind are gone at the
// next start.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "editor/stage_library.h"
#include "engine/fresh_folder.h"
#include "platform/file_write.h"
#include "platform/store.h"
#include "program_run.h"

namespace fs = std::filesystem;

namespace {
fs::path freshFolder(const std::string& name) { return freshTestFolder("savefiles", name); }

bool isFifo(const fs::path& p) { return fs::is_fifo(fs::symlink_status(p)); }

// A write that waits on a FIFO would never end: the test stops with SIGALRM instead.
struct HangGuard {
    HangGuard() { ::alarm(20); }
    ~HangGuard() { ::alarm(0); }
};
}  // namespace

// Each file the game writes, with a link (to a file outside the save folder, and to a name
// there that does not exist yet) or a FIFO at each name its temporary could have: the earlier
// versions' fixed name and the name the next write tries first.
TEST(SaveFiles, ALinkOrAFifoAtATemporaryNameIsNeverOpened) {
    struct Target {
        const char* what;
        std::string file;  // in the save folder
        std::function<bool()> write;
        std::string written;  // a piece of what the write puts in the file
    };
    const std::vector<Target> targets = {
        {"progress", "progress.json",
         [] {
             PlayerPrefs::SetInt("level unlock", 7);
             PlayerPrefs::Save();
             return true;
         },
         "\"level unlock\": 7"},
        {"stage", "stages/fort.txt",
         [] {
             std::string error;
             return StageLibrary::write("fort.txt", "title = Fort\n", error);
         },
         "title = Fort"},
    };
    enum class Obstacle { LinkToFile, LinkToNothing, Fifo };
    for (const Target& t : targets) {
        for (Obstacle obstacle : {Obstacle::LinkToFile, Obstacle::LinkToNothing, Obstacle::Fifo}) {
            for (bool fixedName : {true, false}) {
                std::string label = std::string(t.what) + (fixedName ? " .tmp" : " next temporary") + " obstacle " +
                                    std::to_string(static_cast<int>(obstacle));
                fs::path dir = freshFolder("hostile");
                fs::path outside = freshFolder("outside");
                fs::create_directories(dir / "stages");
                Store::open(dir.string());
                fs::path target = dir / t.file;
                fs::path tmp = fixedName ? fs::path(target.string() + ".tmp") : fs::path(FileWrite::nextTemporaries(target.string(), 1)[0]);
                { std::ofstream(outside / "precious") << "precious"; }
                if (obstacle == Obstacle::LinkToFile) fs::create_symlink(outside / "precious", tmp);
                if (obstacle == Obstacle::LinkToNothing) fs::create_symlink(outside / "made", tmp);
                if (obstacle == Obstacle::Fifo) {
                    ASSERT_EQ(::mkfifo(tmp.c_str(), 0644), 0);
                }
                {
                    HangGuard guard;
                    EXPECT_TRUE(t.write()) << label;
                }
                EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(target))) << label;
                EXPECT_NE(readFile(target).find(t.written), std::string::npos) << label;
                EXPECT_EQ(readFile(outside / "precious"), "precious") << label;
                EXPECT_FALSE(fs::exists(fs::symlink_status(outside / "made"))) << label;
                if (obstacle == Obstacle::Fifo) EXPECT_TRUE(isFifo(tmp)) << label;
                else EXPECT_TRUE(fs::is_symlink(tmp)) << label;
                Store::open("");
                fs::remove_all(dir);
                fs::remove_all(outside);
            }
        }
    }
}

// A write whose every temporary name is taken gives up with the reason and leaves the file as it was.
TEST(SaveFiles, AWriteWithNoFreeTemporaryNameLeavesTheFileAsItWas) {
    fs::path dir = freshFolder("taken");
    std::string file = (dir / "progress.json").string();
    ASSERT_TRUE(Store::writeFile(file, {{"score", 1}}, {}));
    for (const std::string& tmp : FileWrite::nextTemporaries(file, FileWrite::kNamesTried)) ASSERT_EQ(::mkfifo(tmp.c_str(), 0644), 0);
    std::string error;
    {
        HangGuard guard;
        EXPECT_FALSE(Store::writeFile(file, {{"score", 2}}, {}, &error));
    }
    EXPECT_NE(error.find("temporary"), std::string::npos) << error;
    EXPECT_EQ(nlohmann::json::parse(readFile(file))["ints"]["score"], 1);
    EXPECT_TRUE(Store::writeFile(file, {{"score", 3}}, {})) << "the next write tries new names";
    EXPECT_EQ(nlohmann::json::parse(readFile(file))["ints"]["score"], 3);
    fs::remove_all(dir);
}

// A save folder as a kill in the middle of saves leaves it, with files of the same shape that
// are no temporaries of the game's files beside them: the game's start removes the temporaries
// (links themselves, never what they lead to) and nothing else.
TEST(SaveFiles, TemporariesLeftByAKillAreRemovedAtTheNextStart) {
    fs::path dir = freshFolder("stale");
    fs::path outside = freshFolder("stale-outside");
    fs::path stages = dir / "stages";
    fs::create_directories(stages);
    { std::ofstream(outside / "precious") << "precious"; }
    { std::ofstream(dir / "progress.json") << R"({"ints": {"level unlock": 9}, "strings": {}})"; }
    const std::vector<fs::path> stale = {dir / "progress.json.tmp", dir / "progress.json.tmp-0123abcd",
                                         stages / "a.txt.tmp", stages / "b.TXT.tmp-deadbeef", stages / "c.txt.tmp-00000000"};
    { std::ofstream(stale[0]) << R"({"ints": {)"; }
    fs::create_symlink(outside / "precious", stale[1]);
    ASSERT_EQ(::mkfifo(stale[2].c_str(), 0644), 0);
    { std::ofstream(stale[3]) << "title = half"; }
    fs::create_symlink(outside / "nothing", stale[4]);
    const std::vector<fs::path> kept = {dir / "progress.json.tmpx", dir / "other.json.tmp", dir / "progress.json.tmp-XYZ",
                                        stages / "notes.tmp", stages / "d.txt.tmp-0123abc", stages / "keep.txt",
                                        stages / "folder.txt.tmp"};
    for (std::size_t i = 0; i + 1 < kept.size(); ++i) std::ofstream(kept[i]) << "mine";
    fs::create_directory(kept.back());
    ProgramOutput r = runProgram("--headless --scene Menu --frames 2 --save-dir '" + dir.string() + "'", 60);
    ASSERT_EQ(r.status, 0) << r.out;
    for (const fs::path& p : stale) EXPECT_FALSE(fs::exists(fs::symlink_status(p))) << p;
    for (const fs::path& p : kept) EXPECT_TRUE(fs::exists(fs::symlink_status(p))) << p;
    EXPECT_EQ(readFile(outside / "precious"), "precious");
    EXPECT_NE(r.out.find("2 temporary file(s) of an unfinished save removed"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("3 temporary file(s) of an unfinished save removed from " + stages.string()), std::string::npos) << r.out;
    EXPECT_EQ(nlohmann::json::parse(readFile(dir / "progress.json"))["ints"]["level unlock"], 9);

    // A stage file opened with --edit: its own temporaries go, its neighbours' stay.
    const fs::path edited = outside / "edited.txt";
    { std::ofstream(edited) << ownGoalStage(); }
    const fs::path editedStale[] = {outside / "edited.txt.tmp", outside / "edited.txt.tmp-abcdef01"};
    const fs::path neighbour = outside / "other.txt.tmp";
    for (const fs::path& p : editedStale) std::ofstream(p) << "half";
    { std::ofstream(neighbour) << "mine"; }
    r = runProgram("--headless --frames 2 --save-dir '" + dir.string() + "' --edit '" + edited.string() + "'", 60);
    ASSERT_EQ(r.status, 0) << r.out;
    for (const fs::path& p : editedStale) EXPECT_FALSE(fs::exists(p)) << p;
    EXPECT_TRUE(fs::exists(neighbour));
    EXPECT_EQ(readFile(edited), ownGoalStage());
    fs::remove_all(dir);
    fs::remove_all(outside);
}
