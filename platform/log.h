// The debug log: plain text lines with no level, prefix or time stamp.
#pragma once
#include <cstddef>
#include <string>

namespace Debug {
void Log(const std::string& line);
// Where lines go: standard error by default, standard output in headless runs, and a copy to a file.
void setConsole(bool toStdout);
// Writes out the lines kept so far; the engine calls it at each frame's end.
void flush();
// A regular file (emptied) or a new one; false with the reason in `why` otherwise. A FIFO or a
// device is refused without being opened, so that nothing waits for a reader.
bool setFile(const std::string& path, std::string* why = nullptr);
// Tests capture the lines written while a capture is open.
void BeginCapture();
std::string EndCapture();
// Outside text (an option, an input line) as it is quoted in a message: its first `maxChars`
// characters and "…" when it is longer, so that a huge line gives a readable message.
std::string excerpt(const std::string& text, std::size_t maxChars = 200);
}  // namespace Debug
