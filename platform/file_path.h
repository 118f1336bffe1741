// The game keeps every path as UTF-8 text (SDL's per-user and program folders, options, names
// read from folders); the system's path type is made from that text and read back to it here.
// std::filesystem's plain strings are the system's narrow encoding, which on Windows is the
// ANSI code page, not UTF-8: a per-user folder "C:\Users\Jürgen\..." would name another folder.
#pragma once
#include <filesystem>
#include <string>

inline std::filesystem::path filePath(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline std::string utf8Path(const std::filesystem::path& path) {
    std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}
