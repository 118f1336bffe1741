// The game's pictures: pixel art of our own, kept as text pixel grids under data/art/ and read at
// start-up. Every sprite is a small RGBA image looked up by name.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct SpriteImage {
    std::string name;
    int width = 0, height = 0;
    std::vector<std::uint32_t> rgba;  // row 0 is the top row; 0xRRGGBBAA
};

namespace Art {
// Reads every sprite file of the folder; false, with a one-line reason, when a file is broken.
bool load(const std::string& artFolder, std::string* error = nullptr);
const SpriteImage* find(const std::string& name);
std::vector<std::string> names();  // in load order: files by name, sprites as written
}  // namespace Art

// A contact sheet of every loaded sprite, each enlarged and labelled with its name, so that the
// whole set can be looked at in one picture. False, with a one-line reason, when nothing is loaded
// or the file cannot be written.
bool writeArtSheet(const std::string& png, std::string* error = nullptr);
