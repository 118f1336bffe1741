// Random bytes into the stage file loader, and what it accepts into the stage checker: neither may
// crash, hang, read out of bounds or give an error that is not one line naming file, line and column.
// Built with -DBRIGFORT_FUZZ=ON under clang: the libraries then carry the fuzzer's coverage and the
// sanitizers' checks.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "stage/stage_checker.h"
#include "stage/stage_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto stage = parseStage(text, "fuzz.txt", error);
    if (!stage) {
        if (error.rfind("fuzz.txt:", 0) != 0 || error.find_first_of("\r\n") != std::string::npos) std::abort();
        return 0;
    }
    if (stage->height != static_cast<int>(stage->tiles.size()) || stage->height != static_cast<int>(stage->rowLine.size()))
        std::abort();
    for (const std::string& p : checkStage(*stage))
        if (p.find_first_of("\r\n") != std::string::npos) std::abort();
    return 0;
}
