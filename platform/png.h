// PNG files of our own pictures (stage pictures, the art contact sheet), written without a library:
// 8-bit RGBA, one zlib stream compressed with fixed-Huffman deflate.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The bytes of a PNG file of an RGBA image: four bytes R, G, B, A per pixel, row 0 on top.
// Empty when the size is not positive or larger than the encoder takes (16384 a side).
std::vector<std::uint8_t> encodePng(int width, int height, const std::uint8_t* rgba);

// Writes encodePng's bytes to a file; false, with a one-line reason, when the size is wrong or the
// file cannot be written.
bool writePng(const std::string& path, int width, int height, const std::uint8_t* rgba, std::string* error);
