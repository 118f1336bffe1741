/*
 * Turns a path into file contents without getting stuck on things that are not files. readFileHead
 * and readWholeFile turn down folders, pipes and devices, and on Windows also ask windowsDevice,
 * because reserved names pass for files there. The first returns bounded text or a one-line
 * message; the second, with one body for Windows and one for POSIX, returns a WholeFile value that
 * keeps a missing file apart from one that cannot be opened.
 */
#include "platform/file_read.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

#include "platform/file_path.h"

#ifdef _WIN32
#include "platform/system_error_text.h"
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

namespace {
// Windows keeps its devices under reserved names in every folder, with any extension ("NUL",
// "con.txt", "COM1"), which its file status does not tell from files; CON would wait for the
// console's input.
bool windowsDevice(const std::string& path) {
#ifdef _WIN32
    // Only the last part of the path counts, cut at its first dot: "logs/con.tar.gz" becomes
    // "con", then "CON". Without a dot the whole name is kept.
    std::string name = utf8Path(filePath(path).filename());
    name = name.substr(0, name.find('.'));
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (name == "CON" || name == "PRN" || name == "AUX" || name == "NUL" || name == "CONIN$" || name == "CONOUT$") return true;
    // The digit must be 1 to 9 with nothing after it, so "COM1" matches while "COM0" and "COM10"
    // do not.
    return name.size() == 4 && (name.rfind("COM", 0) == 0 || name.rfind("LPT", 0) == 0) && name[3] >= '1' && name[3] <= '9';
#else
    (void)path;
    return false;
#endif
}
}  // namespace

std::optional<std::string> readFileHead(const std::string& path, std::size_t limit, std::string& error) {
    std::error_code ec;
    const std::filesystem::path file = filePath(path);
    // A reserved name gets the character type without a status query, so the check below turns it
    // down. When the query itself fails, ec is set and opening the stream decides.
    auto kind = windowsDevice(path) ? std::filesystem::file_type::character : std::filesystem::status(file, ec).type();
    if (!ec && kind != std::filesystem::file_type::regular) {
        error = path + (kind == std::filesystem::file_type::directory ? ": cannot be read: it is a folder"
                                                                       : ": cannot be read: it is not a regular file");
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read";
        return std::nullopt;
    }
    // Read in pieces up to the limit: a limit sized for the largest file allowed would otherwise
    // be allocated and cleared for every small one (64 MB for a scripted input of a few lines).
    constexpr std::size_t kPiece = std::size_t(64) << 10;
    std::string text;
    while (text.size() < limit && in) {
        std::size_t at = text.size();
        // Grows the text by a piece or by what is left: a limit of 100000 asks for 65536 and then
        // 34464 bytes. A limit of 0 skips the loop and gives empty text.
        text.resize(at + std::min(kPiece, limit - at));
        in.read(text.data() + at, static_cast<std::streamsize>(text.size() - at));
        // Cuts the text back to the bytes that came; a short read also sets the stream's state,
        // which ends the loop.
        text.resize(at + static_cast<std::size_t>(in.gcount()));
    }
    if (in.bad()) {
        error = path + ": cannot be read";
        return std::nullopt;
    }
    return text;
}

const char* notAFileKind(const std::string& path) {
    std::error_code ec;
    // status follows links, so a link to a folder counts as a folder. A failed query falls to the
    // default.
    switch (std::filesystem::status(filePath(path), ec).type()) {
        case std::filesystem::file_type::directory: return "a folder";
        case std::filesystem::file_type::fifo: return "a FIFO";
        case std::filesystem::file_type::character:
        case std::filesystem::file_type::block: return "a device";
        case std::filesystem::file_type::socket: return "a socket";
        default: return nullptr;
    }
}

#ifdef _WIN32
WholeFile readWholeFile(const std::string& path, std::string& text, std::string& error) {
    const std::wstring name = filePath(path).wstring();
    DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        DWORD code = GetLastError();
        if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) return WholeFile::Missing;
        error = systemErrorText(code);
        return WholeFile::CannotOpen;
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) || windowsDevice(path)) return WholeFile::NotAFile;
    HANDLE h = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        error = systemErrorText(GetLastError());
        return WholeFile::CannotOpen;
    }
    if (GetFileType(h) != FILE_TYPE_DISK) {
        CloseHandle(h);
        return WholeFile::NotAFile;
    }
    char buf[65536];
    for (;;) {
        DWORD n = 0;
        if (!ReadFile(h, buf, sizeof buf, &n, nullptr)) {
            error = systemErrorText(GetLastError());
            CloseHandle(h);
            return WholeFile::CannotOpen;
        }
        if (n == 0) break;
        // Appends, so text the caller already holds stays in front, and a failure part way leaves
        // the bytes read so far.
        text.append(buf, n);
    }
    CloseHandle(h);
    return WholeFile::Read;
}
#else
WholeFile readWholeFile(const std::string& path, std::string& text, std::string& error) {
    struct stat st {};
    // lstat looks at the link itself, so a link whose target is gone is not Missing: it gets past
    // here, open fails, and the result is CannotOpen.
    if (::lstat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return WholeFile::Missing;
        error = std::strerror(errno);
        return WholeFile::CannotOpen;
    }
    // Non-blocking: a FIFO opens at once instead of waiting for a writer, and is then turned down.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == EISDIR) return WholeFile::NotAFile;
        error = std::strerror(errno);
        return WholeFile::CannotOpen;
    }
    // Asks the descriptor rather than the name, so the answer holds for the very file that is
    // read, even if the path changed since lstat.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return WholeFile::NotAFile;
    }
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            error = std::strerror(errno);
            ::close(fd);
            return WholeFile::CannotOpen;
        }
        text.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return WholeFile::Read;
}
#endif
