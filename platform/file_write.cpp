/*
 * Replaces a file in one step: writeThrough fills a new temporary beside the target, syncs it,
 * closes it and renames it over the target. Names come from temporaryName, which mixes a
 * per-process salt with the running count g_written; both are plain globals without a lock, so
 * writes belong on one thread at a time. targetOf reads such names backwards, which lets
 * isTemporaryOf and removeStaleTemporaries recognise leftovers.
 */
#include "platform/file_write.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

#include "platform/file_path.h"

#ifdef _WIN32
#include "platform/system_error_text.h"
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {
constexpr char kTemporaryMark[] = ".tmp-";
constexpr std::size_t kMarkLength = sizeof kTemporaryMark - 1;
constexpr std::size_t kTokenLength = 8;

// The names of one process differ from another's by a random start; within it, by a count.
std::uint64_t g_salt = 0;
std::uint64_t g_written = 0;  // names handed out so far

std::uint64_t salt() {
    if (g_salt == 0) {
        std::random_device device;
        auto now = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        // Setting the lowest bit keeps the salt from being 0, which stands for not made yet; a
        // salt made anew would upset the names nextTemporaries foretells.
        g_salt = ((static_cast<std::uint64_t>(device()) << 32) ^ device() ^ now) | 1;
    }
    return g_salt;
}

// splitmix64: consecutive counts give unrelated names.
std::uint32_t token(std::uint64_t n) {
    std::uint64_t z = salt() + n * 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<std::uint32_t>(z ^ (z >> 31));
}

std::string temporaryName(const std::string& path, std::uint64_t n) {
    char hex[kTokenLength + 1];
    // Zeros pad the token to the full length that isToken demands: 0x2a for "save.dat" gives
    // "save.dat.tmp-0000002a".
    std::snprintf(hex, sizeof hex, "%08x", static_cast<unsigned>(token(n)));
    return path + kTemporaryMark + hex;
}

bool isToken(std::string_view s) {
    if (s.size() != kTokenLength) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// The file a temporary's name belongs to, or empty when the name is no temporary's.
std::string targetOf(const std::string& name) {
    const std::string plain = ".tmp";
    if (name.size() > plain.size() && name.compare(name.size() - plain.size(), plain.size(), plain) == 0)
        return name.substr(0, name.size() - plain.size());
    std::size_t suffix = kMarkLength + kTokenLength;
    // "a.dat.tmp-0012abcd" has 18 characters and the suffix 13, which leaves "a.dat". The strict
    // size test turns down a name that is all suffix, since its target would be empty.
    if (name.size() > suffix && name.compare(name.size() - suffix, kMarkLength, kTemporaryMark) == 0 &&
        isToken(std::string_view(name).substr(name.size() - kTokenLength)))
        return name.substr(0, name.size() - suffix);
    return "";
}

#ifdef _WIN32
std::string lastError() { return systemErrorText(GetLastError()); }

bool writeThrough(const std::string& path, std::string_view bytes, std::string& error) {
    for (std::size_t attempt = 0; attempt < FileWrite::kNamesTried; ++attempt) {
        // Every attempt uses up a count, so the next one tries a different token.
        std::wstring tmp = filePath(temporaryName(path, g_written++)).wstring();
        HANDLE h = CreateFileW(tmp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (h == INVALID_HANDLE_VALUE) {
            DWORD code = GetLastError();
            if (code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS) continue;
            error = lastError();
            return false;
        }
        auto fail = [&] {
            error = lastError();
            CloseHandle(h);
            DeleteFileW(tmp.c_str());
            return false;
        };
        while (!bytes.empty()) {
            // WriteFile takes a 32-bit length, so the bytes go out in calls of at most 1 GiB: 3
            // GiB needs at least three.
            DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30)), done = 0;
            if (!WriteFile(h, bytes.data(), chunk, &done, nullptr)) return fail();
            bytes.remove_prefix(done);
        }
        if (!FlushFileBuffers(h)) return fail();
        // The handle was opened without sharing, so it must be closed before the move can touch
        // the file.
        CloseHandle(h);
        if (!MoveFileExW(tmp.c_str(), filePath(path).wstring().c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            error = lastError();
            DeleteFileW(tmp.c_str());
            return false;
        }
        return true;
    }
    error = "no free name for a temporary file";
    return false;
}
#else
// Syncs the folder, so that the rename itself outlives a power cut; a folder that cannot be
// synced changes nothing.
void syncFolder(const std::string& path) {
    // "saves/a.dat" gives "saves"; a bare "a.dat" gives an empty parent, hence the "." below.
    std::string folder = fs::path(path).parent_path().string();
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

bool writeThrough(const std::string& path, std::string_view bytes, std::string& error) {
    for (std::size_t attempt = 0; attempt < FileWrite::kNamesTried; ++attempt) {
        std::string tmp = temporaryName(path, g_written++);
        int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            error = std::strerror(errno);
            return false;
        }
        // The error number is passed in, read before close and unlink can overwrite errno.
        auto fail = [&](int err) {
            error = std::strerror(err);
            if (fd >= 0) ::close(fd);
            ::unlink(tmp.c_str());
            return false;
        };
        while (!bytes.empty()) {
            ssize_t n = ::write(fd, bytes.data(), bytes.size());
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return fail(errno);
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
        // A file system that cannot sync says EINVAL; a full disk may first tell at the sync.
        if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) return fail(errno);
        int closed = ::close(fd);
        // Marks the descriptor as spent, so that a failed close or rename goes through fail
        // without closing it a second time.
        fd = -1;
        if (closed != 0) return fail(errno);
        if (std::rename(tmp.c_str(), path.c_str()) != 0) return fail(errno);
        // The rename has already happened, so trouble here does not turn the write into a failure.
        syncFolder(path);
        return true;
    }
    error = "no free name for a temporary file";
    return false;
}
#endif
}  // namespace

namespace FileWrite {
bool replace(const std::string& path, std::string_view bytes, std::string& error) {
    return writeThrough(path, bytes, error);
}

std::vector<std::string> nextTemporaries(const std::string& path, std::size_t count) {
    std::vector<std::string> names;
    // Reads ahead without moving g_written, so the names hold until the next write, of whatever
    // path, takes a count.
    for (std::size_t i = 0; i < count; ++i) names.push_back(temporaryName(path, g_written + i));
    return names;
}

bool isTemporaryOf(const std::string& name, const std::string& target) {
    // targetOf gives an empty string for an ordinary name, so an empty target would otherwise
    // match all of those.
    return !target.empty() && targetOf(name) == target;
}

// Goes by name alone, so a temporary still being written matches too; call it when no write into
// the folder is under way.
std::vector<std::string> removeStaleTemporaries(const std::string& folder,
                                                const std::function<bool(const std::string&)>& isTarget) {
    std::vector<std::string> removed;
    if (folder.empty()) return removed;
    std::error_code ec;
    // A folder that cannot be opened yields an empty list, and an error on the way ends the scan
    // with the names removed so far.
    for (fs::directory_iterator it(filePath(folder), ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = utf8Path(it->path().filename());
        std::string target = targetOf(name);
        if (target.empty() || !isTarget(target)) continue;
        std::error_code statError, removeError;
        // Judges a link by itself, not by what it leads to. Folders must be skipped here because
        // fs::remove would delete an empty one.
        if (fs::is_directory(it->symlink_status(statError)) || statError) continue;
        if (fs::remove(it->path(), removeError)) removed.push_back(name);
    }
    return removed;
}
}  // namespace FileWrite
