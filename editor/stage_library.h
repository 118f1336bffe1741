// The player's own stages: stage files in the folder "stages" beside the saved progress (in the
// browser that folder is in IndexedDB with the progress), or in memory when the progress is (a
// headless run without --save-dir). File names are made from the title: lower-case letters,
// digits and dashes, with a number added when the name is taken. Every regular file of the folder
// whose name ends in ".txt" is listed, however it was named.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct StageThumbnail;

namespace StageLibrary {
struct Entry {
    std::string file;   // "my-fort.txt"
    std::string title;  // the stage's title, or the file's name when it has none or does not load
    std::string error;  // the loader's message when the file does not load (a hand-edited file)
    std::shared_ptr<const StageThumbnail> thumbnail;  // its map, small; none when it does not load
};

// The folder in use, empty when the stages are kept in memory.
std::string folder();
// Tests and the --edit option: a folder of its own; empty goes back to following the store.
void useFolder(const std::optional<std::string>& folder);
void clearMemory();  // tests: forget the stages kept in memory

// A safe file name for a title, not yet taken; `keep` is a name the caller may reuse (its own).
std::string fileNameFor(const std::string& title, const std::string& keep = "");
// Whether a name is one this library makes (lower-case letters, digits and dashes, then ".txt").
bool isSafeName(const std::string& file);
// Whether a name is one of the folder's stage files, which the library lists, reads and writes:
// any plain file name ending in ".txt" in any case ("UPPER.txt", "a b.txt", "x.TXT"), never a
// path.
bool isListedName(const std::string& file);

// Sorted by file name. A file is read and its picture made only when it is new or has changed
// since the last list, so listing again (after a copy or a delete) costs little.
std::vector<Entry> list();
std::optional<std::string> read(const std::string& file, std::string& error);
// Writes the whole text, or nothing: a temporary file, synced, then renamed over the old one.
bool write(const std::string& file, const std::string& text, std::string& error);
bool remove(const std::string& file, std::string& error);
// A copy titled "<title> 2" (or the next number no stage's title has), under a name made from
// that title; the new file's name.
std::optional<std::string> duplicate(const std::string& file, std::string& error);

// Writes a stage file at any path the same safe way (the --edit file).
bool writeFileAt(const std::string& path, const std::string& text, std::string& error);
}  // namespace StageLibrary
