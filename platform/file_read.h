// Reading a whole small file safely.
#pragma once
#include <cstddef>
#include <optional>
#include <string>

// At most the first `limit` bytes of the regular file at `path`; nullopt and one line naming the
// file in `error` when it cannot be read. Only a regular file is opened: opening a FIFO would wait
// for a writer, and a device may never end.
std::optional<std::string> readFileHead(const std::string& path, std::size_t limit, std::string& error);

// What stands at `path` when it is there but is neither a regular file nor a link to one: "a folder",
// "a FIFO", "a device" or "a socket"; nothing when it is a file or is not there. Only looks, never
// opens: opening a FIFO would wait for a writer.
const char* notAFileKind(const std::string& path);

// What reading a whole file found: no file at all, its text, something that cannot be opened (a
// link leading round in a circle, a file without read permission; the system's reason in
// `error`), or something there that is no regular file (a folder, a FIFO, a device).
enum class WholeFile { Missing, Read, CannotOpen, NotAFile };

// The whole of the file at `path` into `text`; never waits on a pipe or a device.
WholeFile readWholeFile(const std::string& path, std::string& text, std::string& error);
