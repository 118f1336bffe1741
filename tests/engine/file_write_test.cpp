// Writing a whole file through a temporary of its own: a file already at a temporary's name is
// passed over and left as it was, the rename replaces the file that is there, and a write with
// no free name leaves the file as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "fresh_folder.h"
#include "platform/file_write.h"

namespace fs = std::filesystem;

namespace {
std::string contents(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

std::set<std::string> namesIn(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}
}  // namespace

TEST(FileWrite, TakenTemporaryNamesArePassedOverAndTheFileIsReplacedWhole) {
    const std::size_t takenCounts[] = {0, 3, FileWrite::kNamesTried - 1, FileWrite::kNamesTried};
    for (std::size_t taken : takenCounts) {
        const std::string label = std::to_string(taken) + " names taken";
        fs::path dir = freshTestFolder("filewrite", "taken");
        const std::string file = (dir / "progress.json").string();
        std::string error;
        ASSERT_TRUE(FileWrite::replace(file, "old", error)) << error;
        std::set<std::string> expected = {"progress.json"};
        for (const std::string& tmp : FileWrite::nextTemporaries(file, taken)) {
            std::ofstream(tmp, std::ios::binary) << "precious";
            expected.insert(fs::path(tmp).filename().string());
        }
        const bool room = taken < FileWrite::kNamesTried;
        error.clear();
        EXPECT_EQ(FileWrite::replace(file, std::string(70000, 'n'), error), room) << label << ": " << error;
        EXPECT_EQ(contents(file), room ? std::string(70000, 'n') : "old") << label;
        if (!room) {
            EXPECT_NE(error.find("temporary"), std::string::npos) << error;
        }
        for (const std::string& name : expected) {
            if (name == "progress.json") continue;
            EXPECT_EQ(contents(dir / name), "precious") << label << ": " << name;
        }
        EXPECT_EQ(namesIn(dir), expected) << label << ": no temporary of the write is left";
        EXPECT_TRUE(FileWrite::replace(file, "next", error)) << label << ": the next write tries new names: " << error;
        EXPECT_EQ(contents(file), "next") << label;
        fs::remove_all(dir);
    }
}
