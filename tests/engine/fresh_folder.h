// An empty folder of a test's own under the system's temporary folder.
#pragma once
#include <unistd.h>

#include <filesystem>
#include <string>

// "brigfort-PREFIX-NAME-PID", emptied and made anew.
inline std::filesystem::path freshTestFolder(const std::string& prefix, const std::string& name) {
    namespace fs = std::filesystem;
    fs::path p = fs::temp_directory_path() / ("brigfort-" + prefix + "-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}
