// The PNG writer, checked by an independent reader: chunk framing and CRCs, the zlib wrapper and
// its Adler-32, a small inflater for the block types our encoder writes, and the row filters, so
// that a picture comes back exactly as it went in.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/png.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// PNG and zlib's checksum store numbers with the high byte first: 00 00 01 2C reads as 300. The
// caller must have checked that four bytes remain at `at`. Widening before the shift keeps a top
// byte of 0x80 or more out of int's sign bit.
std::uint32_t be32(const Bytes& b, std::size_t at) {
    return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) | b[at + 3];
}

// Bit by bit, without a table, so it shares nothing with the writer's table-driven one.
std::uint32_t slowCrc(const std::uint8_t* p, std::size_t n) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < n; ++i) {
        c ^= p[i];
        // 0u - (c & 1) is all ones when the low bit is set and zero otherwise, so the polynomial
        // is mixed in only when a 1 is shifted out.
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
    }
    return ~c;
}

// Reads deflate streams of stored and fixed-Huffman blocks; throws on anything else or on a
// stream that runs out.
class Inflater {
public:
    // Only a reference to `in` is kept, so the vector must outlive the inflater. `from` is the
    // index of the first deflate byte, past any wrapper header.
    explicit Inflater(const Bytes& in, std::size_t from) : in_(in), pos_(from) {}

    // Blocks are read until one carries the final flag. They all append to the same output, so a
    // match may copy from an earlier block.
    Bytes run() {
        Bytes out;
        bool last = false;
        while (!last) {
            last = bits(1);
            int type = bits(2);
            if (type == 0) stored(out);
            else if (type == 1) fixed(out);
            else throw std::runtime_error("block type " + std::to_string(type) + " is not one the writer uses");
        }
        // A partly read byte still belongs to the stream; stepping over it makes end() the index
        // of the first byte after the deflate data.
        if (bit_ > 0) ++pos_;  // to the byte boundary
        end_ = pos_;
        return out;
    }
    std::size_t end() const { return end_; }

private:
    int bit() {
        if (pos_ >= in_.size()) throw std::runtime_error("deflate stream ends early");
        int b = (in_[pos_] >> bit_) & 1;
        if (++bit_ == 8) { bit_ = 0; ++pos_; }
        return b;
    }
    // The first bit read becomes the lowest: 1 then 0 gives 1. With n = 0 nothing is consumed,
    // which the zero entries in the extra-bit tables rely on.
    int bits(int n) {
        int v = 0;
        for (int i = 0; i < n; ++i) v |= bit() << i;
        return v;
    }
    void stored(Bytes& out) {
        // A stored block's length starts on a byte boundary, so the rest of the byte holding the
        // block header is skipped.
        if (bit_ > 0) { bit_ = 0; ++pos_; }
        if (pos_ + 4 > in_.size()) throw std::runtime_error("stored block header cut");
        int len = in_[pos_] | (in_[pos_ + 1] << 8), nlen = in_[pos_ + 2] | (in_[pos_ + 3] << 8);
        // The second length is the bitwise complement of the first: 5 must come with 0xFFFA.
        if ((len ^ 0xFFFF) != nlen) throw std::runtime_error("stored block length check fails");
        pos_ += 4;
        if (pos_ + len > in_.size()) throw std::runtime_error("stored block cut");
        out.insert(out.end(), in_.begin() + pos_, in_.begin() + pos_ + len);
        pos_ += len;
    }
    // The fixed literal/length code read as the standard's table of code ranges.
    int literal() {
        // Huffman codes arrive with their highest bit first, unlike the numbers bits() reads, so
        // the code grows by shifting left. The eight bits 0x71 give 0x71 - 0x30 = 65, the letter
        // A.
        int code = 0;
        for (int len = 1; len <= 9; ++len) {
            code = (code << 1) | bit();
            if (len == 7 && code <= 0x17) return 256 + code;
            if (len == 8 && code >= 0x30 && code <= 0xBF) return code - 0x30;
            if (len == 8 && code >= 0xC0 && code <= 0xC7) return 280 + code - 0xC0;
            if (len == 9 && code >= 0x190) return 144 + code - 0x190;
        }
        throw std::runtime_error("bad fixed literal code");
    }
    void fixed(Bytes& out) {
        // Both length tables are indexed by symbol - 257. Symbol 266 has base 13 and one extra
        // bit, so it means 13 or 14.
        static const int lbase[] = {3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27, 31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
        static const int lextra[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
        static const int dbase[] = {1, 2, 3, 4, 5, 7, 9, 13, 17, 25, 33, 49, 65, 97, 129, 193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
        static const int dextra[] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
        for (;;) {
            int sym = literal();
            if (sym < 256) { out.push_back(static_cast<std::uint8_t>(sym)); continue; }
            if (sym == 256) return;
            // literal() can return 286 and 287, which have codes but no table entry.
            if (sym > 285) throw std::runtime_error("bad length symbol");
            int len = lbase[sym - 257] + bits(lextra[sym - 257]);
            // Distance symbols are plain five-bit codes, highest bit first, while the extra bits
            // after them come lowest first through bits().
            int dsym = 0;
            for (int i = 0; i < 5; ++i) dsym = (dsym << 1) | bit();
            if (dsym > 29) throw std::runtime_error("bad distance symbol");
            std::size_t dist = static_cast<std::size_t>(dbase[dsym] + bits(dextra[dsym]));
            if (dist > out.size()) throw std::runtime_error("distance reaches before the stream");
            // Copied byte by byte because a match may overlap its own output: distance 1 repeats
            // the last byte len times. out.size() grows on each pass, which moves the source
            // along.
            for (int i = 0; i < len; ++i) out.push_back(out[out.size() - dist]);
        }
    }
    const Bytes& in_;
    std::size_t pos_;
    int bit_ = 0;
    std::size_t end_ = 0;
};

struct Decoded {
    int width = 0, height = 0;
    Bytes rgba;
};

// Decodes a PNG as written by our encoder, checking every field on the way.
Decoded decode(const Bytes& png) {
    static const Bytes signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (png.size() < 8 || !std::equal(signature.begin(), signature.end(), png.begin())) throw std::runtime_error("no PNG signature");
    Decoded d;
    Bytes idat;
    std::vector<std::string> order;
    std::size_t at = 8;
    while (at < png.size()) {
        // Twelve bytes are the least a chunk takes: length, type and CRC, four each, with an empty
        // body.
        if (at + 12 > png.size()) throw std::runtime_error("chunk header cut");
        std::uint32_t len = be32(png, at);
        if (at + 12 + len > png.size()) throw std::runtime_error("chunk body cut");
        std::string type(png.begin() + at + 4, png.begin() + at + 8);
        // The CRC covers the type and the body but not the length field, hence the start at at + 4
        // and the len + 4 bytes.
        if (be32(png, at + 8 + len) != slowCrc(&png[at + 4], len + 4)) throw std::runtime_error("CRC of " + type + " is wrong");
        if (type == "IHDR") {
            if (len != 13) throw std::runtime_error("IHDR length");
            d.width = static_cast<int>(be32(png, at + 8));
            d.height = static_cast<int>(be32(png, at + 12));
            const std::uint8_t* f = &png[at + 16];
            if (f[0] != 8 || f[1] != 6 || f[2] != 0 || f[3] != 0 || f[4] != 0) throw std::runtime_error("IHDR is not 8-bit RGBA");
        }
        // One zlib stream may be split over several IDAT chunks at any byte, so the bodies are
        // joined before inflating.
        if (type == "IDAT") idat.insert(idat.end(), png.begin() + at + 8, png.begin() + at + 8 + len);
        order.push_back(type);
        at += 12 + len;
    }
    if (order.empty() || order.front() != "IHDR" || order.back() != "IEND") throw std::runtime_error("chunks out of order");

    if (idat.size() < 6) throw std::runtime_error("zlib stream too short");
    // The low nibble 8 means deflate, the two bytes read as one number must divide by 31 (0x7801
    // is 30721 = 31 * 991), and bit 0x20 would announce a preset dictionary.
    if ((idat[0] & 0x0F) != 8 || ((idat[0] << 8) | idat[1]) % 31 != 0 || (idat[1] & 0x20)) throw std::runtime_error("zlib header");
    Inflater inf(idat, 2);
    Bytes raw = inf.run();
    // Exactly the four Adler-32 bytes must remain after the deflate data.
    if (inf.end() + 4 != idat.size()) throw std::runtime_error("bytes after the zlib stream");
    // Adler-32 sums the bytes in a, starting from 1, and the running values of a in b. A single
    // byte 5 gives a = 6 and b = 6, so 0x00060006.
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t v : raw) { a = (a + v) % 65521; b = (b + a) % 65521; }
    if (be32(idat, inf.end()) != ((b << 16) | a)) throw std::runtime_error("Adler-32 is wrong");

    const std::size_t stride = static_cast<std::size_t>(d.width) * 4;
    // Each row has one filter byte before its pixels: a 3x2 picture has a stride of 12 and needs
    // 26 bytes.
    if (raw.size() != (stride + 1) * d.height) throw std::runtime_error("scanline data has the wrong size");
    d.rgba.assign(stride * d.height, 0);
    for (int y = 0; y < d.height; ++y) {
        std::uint8_t filter = raw[y * (stride + 1)];
        if (filter > 4) throw std::runtime_error("unknown filter");
        for (std::size_t x = 0; x < stride; ++x) {
            // Neighbours come from bytes already decoded, so rows and columns must be processed in
            // ascending order. Four bytes back is the same channel of the pixel to the left;
            // outside the picture the value is 0.
            int left = x >= 4 ? d.rgba[y * stride + x - 4] : 0;
            int up = y > 0 ? d.rgba[(y - 1) * stride + x] : 0;
            int upLeft = (x >= 4 && y > 0) ? d.rgba[(y - 1) * stride + x - 4] : 0;
            int p = left + up - upLeft;
            int pa = std::abs(p - left), pb = std::abs(p - up), pc = std::abs(p - upLeft);
            // Paeth picks the neighbour nearest to p, ties going to left, then up. For left 10, up
            // 20 and upLeft 12, p is 18, the distances are 8, 2 and 6, and up wins.
            int paeth = (pa <= pb && pa <= pc) ? left : pb <= pc ? up : upLeft;
            int pred[] = {0, left, up, (left + up) / 2, paeth};
            // The filter number indexes pred, and the cast wraps the sum modulo 256: 200 + 100
            // becomes 44.
            d.rgba[y * stride + x] = static_cast<std::uint8_t>(raw[y * (stride + 1) + 1 + x] + pred[filter]);
        }
    }
    return d;
}

Bytes picture(int w, int h, int kind) {
    Bytes p(static_cast<std::size_t>(w) * h * 4);
    std::uint32_t r = 12345u + static_cast<std::uint32_t>(kind);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c) {
                std::uint8_t& v = p[(static_cast<std::size_t>(y) * w + x) * 4 + c];
                // Advanced for every byte whatever the kind, from a fixed seed, so the same
                // arguments give the same picture on each run.
                r = r * 1664525u + 1013904223u;
                switch (kind) {
                    case 0: v = static_cast<std::uint8_t>(r >> 24); break;                    // noise: no matches
                    case 1: v = static_cast<std::uint8_t>((x * 7 + y * 3 + c * 50) & 0xFF); break;  // gradients
                    case 2: v = c == 3 ? 255 : 40; break;                                    // one colour: long matches
                    default: v = static_cast<std::uint8_t>(((x / 4 + y / 4) % 3) * 90 + c); break;  // tiles
                }
            }
    return p;
}

}  // namespace

TEST(Png, PicturesComeBackExactly) {
    struct Case { int w, h, kind; } cases[] = {
        {1, 1, 0}, {3, 2, 1}, {37, 23, 1}, {64, 64, 0}, {300, 200, 2}, {129, 77, 3}, {16384, 1, 2}, {1, 700, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " kind " + std::to_string(c.kind));
        Bytes in = picture(c.w, c.h, c.kind);
        Bytes png = encodePng(c.w, c.h, in.data());
        Decoded d;
        ASSERT_NO_THROW(d = decode(png));
        EXPECT_EQ(d.width, c.w);
        EXPECT_EQ(d.height, c.h);
        EXPECT_TRUE(d.rgba == in);
        if (c.kind == 2) {
            // 300x200 is 240000 bytes of pixels, so its file must stay below 12000.
            EXPECT_LT(png.size(), in.size() / 20) << "a one-colour picture should compress";
        }
    }
}

TEST(Png, WritesTheFileAndNamesWhatWentWrong) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / "brigfort_png_test";
    fs::create_directories(dir);
    Bytes in = picture(20, 10, 3);
    std::string error;
    std::string path = (dir / "ok.png").string();
    ASSERT_TRUE(writePng(path, 20, 10, in.data(), &error)) << error;
    std::ifstream f(path, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    Bytes onDisk((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(onDisk == encodePng(20, 10, in.data()));

    // Each row spoils one argument of the call that succeeded above; `says` is a fragment the
    // error text must contain, such as the size as given.
    struct Bad { std::string path; int w, h; bool pixels; std::string says; } bad[] = {
        {path, 0, 10, true, "0x10"},
        {path, 20, -3, true, "20x-3"},
        {path, 16385, 1, true, "16385x1"},
        {path, 20, 10, false, "no pixels"},
        {(dir / "no_such_folder" / "x.png").string(), 20, 10, true, "no_such_folder"},
    };
    for (const Bad& b : bad) {
        // Cleared so that text left by the previous case cannot satisfy the search below.
        error.clear();
        EXPECT_FALSE(writePng(b.path, b.w, b.h, b.pixels ? in.data() : nullptr, &error));
        EXPECT_NE(error.find(b.says), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
    EXPECT_TRUE(encodePng(0, 5, in.data()).empty());
    fs::remove_all(dir);
}
