#include "platform/file_read.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

namespace {
// Windows keeps its devices under reserved names in every folder, with any extension ("NUL",
// "con.txt", "COM1"), which its file status does not tell from files; CON would wait for the
// console's input.
bool windowsDevice(const std::string& path) {
#ifdef _WIN32
    std::string name = std::filesystem::path(path).filename().string();
    name = name.substr(0, name.find('.'));
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (name == "CON" || name == "PRN" || name == "AUX" || name == "NUL" || name == "CONIN$" || name == "CONOUT$") return true;
    return name.size() == 4 && (name.rfind("COM", 0) == 0 || name.rfind("LPT", 0) == 0) && name[3] >= '1' && name[3] <= '9';
#else
    (void)path;
    return false;
#endif
}
}  // namespace

std::optional<std::string> readFileHead(const std::string& path, std::size_t limit, std::string& error) {
    std::error_code ec;
    auto kind = windowsDevice(path) ? std::filesystem::file_type::character : std::filesystem::status(path, ec).type();
    if (!ec && kind != std::filesystem::file_type::regular) {
        error = path + (kind == std::filesystem::file_type::directory ? ": cannot be read: it is a folder"
                                                                       : ": cannot be read: it is not a regular file");
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read";
        return std::nullopt;
    }
    std::string text(limit, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (in.bad()) {
        error = path + ": cannot be read";
        return std::nullopt;
    }
    text.resize(static_cast<std::size_t>(in.gcount()));
    return text;
}

const char* notAFileKind(const std::string& path) {
    std::error_code ec;
    switch (std::filesystem::status(path, ec).type()) {
        case std::filesystem::file_type::directory: return "a folder";
        case std::filesystem::file_type::fifo: return "a FIFO";
        case std::filesystem::file_type::character:
        case std::filesystem::file_type::block: return "a device";
        case std::filesystem::file_type::socket: return "a socket";
        default: return nullptr;
    }
}
