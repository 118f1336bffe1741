#include "platform/log.h"

#include <cstdio>
#include <fstream>

#include "platform/file_path.h"
#include "platform/file_read.h"

namespace {
bool g_stdout = false;
std::ofstream g_file;
bool g_capturing = false;
std::string g_capture;
}  // namespace

namespace Debug {
void Log(const std::string& line) {
    std::FILE* out = g_stdout ? stdout : stderr;
    // Standard error is unbuffered: a write for each line and each line end. Lines are kept until
    // the frame's end (Debug::flush) or until the buffer fills instead.
    static bool buffered = false;
    if (!buffered && out == stderr) {
        static char buffer[1 << 15];
        std::setvbuf(stderr, buffer, _IOFBF, sizeof buffer);
        buffered = true;
    }
    std::fwrite(line.data(), 1, line.size(), out);
    std::fputc('\n', out);
    if (g_file.is_open()) g_file << line << '\n' << std::flush;
    if (g_capturing) { g_capture += line; g_capture += '\n'; }
}
void setConsole(bool toStdout) {
    flush();
    g_stdout = toStdout;
}
void flush() {
    // Standard output keeps the buffering the C library chose for it (a pipe or a file: whole
    // blocks), so a headless run writes no more often than it did.
    if (!g_stdout) std::fflush(stderr);
}
bool setFile(const std::string& path, std::string* why) {
    g_file.close();
    if (const char* kind = notAFileKind(path)) {
        if (why) *why = path + " is " + kind + ", not a log file";
        return false;
    }
    g_file.open(filePath(path), std::ios::out | std::ios::trunc);
    if (!g_file.is_open() && why) *why = "cannot write the log file " + path;
    return g_file.is_open();
}
void BeginCapture() { g_capturing = true; g_capture.clear(); }
std::string EndCapture() { g_capturing = false; return std::move(g_capture); }
std::string excerpt(const std::string& text, std::size_t maxChars) {
    // Characters are counted as UTF-8 lead bytes, so the cut never splits one.
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        if (chars++ == maxChars) return text.substr(0, i) + "…";
    }
    return text;
}
}  // namespace Debug
