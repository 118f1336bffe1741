/*
 * Turns RGBA pixels into the bytes of a PNG and, on request, writes them to a file. encodePng
 * filters the rows, deflates the filtered bytes, puts a zlib header and checksum around them and
 * frames the result in chunks. encodePng reports bad input only by an empty result, so writePng
 * tests the same conditions first to be able to give a reason.
 */
#include "platform/png.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/file_path.h"

namespace {

// Also keeps deflate's int positions in range: the largest image filters to 16384 * (4 * 16384 +
// 1) = 1,073,758,208 bytes, below 2^31.
constexpr int kMaxSide = 16384;

std::uint32_t crc32(const std::uint8_t* data, std::size_t n, std::uint32_t crc = 0) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    // Inverting on the way in and out lets a returned value be passed back as `crc` to go on with
    // more data.
    crc = ~crc;
    for (std::size_t i = 0; i < n; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

std::uint32_t adler32(const std::vector<std::uint8_t>& data) {
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t v : data) {
        // Reducing at every byte keeps both sums below 65521, so each fits its 16-bit half of the
        // result.
        a = (a + v) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

// Deflate's bit order: values go in least significant bit first, Huffman codes most significant first.
class BitWriter {
public:
    explicit BitWriter(std::vector<std::uint8_t>& out) : out_(out) {}
    void bits(std::uint32_t value, int count) {
        for (int i = 0; i < count; ++i) bit((value >> i) & 1);
    }
    void code(std::uint32_t code, int length) {
        for (int i = length - 1; i >= 0; --i) bit((code >> i) & 1);
    }
    // Pads a partly filled byte with zero bits; with nothing pending it adds no byte. bit() also
    // calls it at every eighth bit.
    void flush() {
        if (used_ > 0) out_.push_back(cur_);
        cur_ = 0;
        used_ = 0;
    }

private:
    void bit(std::uint32_t b) {
        cur_ |= static_cast<std::uint8_t>(b << used_);
        if (++used_ == 8) flush();
    }
    std::vector<std::uint8_t>& out_;
    std::uint8_t cur_ = 0;
    int used_ = 0;
};

// The fixed literal/length code of deflate.
void writeLiteral(BitWriter& w, int sym) {
    if (sym < 144) w.code(0x30 + sym, 8);
    else if (sym < 256) w.code(0x190 + (sym - 144), 9);
    else if (sym < 280) w.code(sym - 256, 7);
    else w.code(0xC0 + (sym - 280), 8);
}

constexpr int kLengthBase[29] = {3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27, 31,
                                 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr int kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr int kDistBase[30] = {1, 2, 3, 4, 5, 7, 9, 13, 17, 25, 33, 49, 65, 97, 129, 193,
                               257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr int kDistExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// Needs a length of 3 to 258 and a distance of at least 1, or the searches run off the front of
// the tables. Length 20 at distance 100 gives symbol 269 (base 19) with 1 in 2 extra bits, then
// distance code 13 (base 97) with 3 in 5 extra bits.
void writeMatch(BitWriter& w, int length, int distance) {
    // Searching from the top gives 258 its own code without extra bits, not the 227 code plus 31.
    int li = 28;
    while (kLengthBase[li] > length) --li;
    writeLiteral(w, 257 + li);
    w.bits(static_cast<std::uint32_t>(length - kLengthBase[li]), kLengthExtra[li]);
    int di = 29;
    while (kDistBase[di] > distance) --di;
    w.code(static_cast<std::uint32_t>(di), 5);
    w.bits(static_cast<std::uint32_t>(distance - kDistBase[di]), kDistExtra[di]);
}

// One final fixed-Huffman block; matches are found through a hash of the next three bytes with a
// short chain of earlier places, which is plenty for pixel art with its long runs.
std::vector<std::uint8_t> deflate(const std::vector<std::uint8_t>& in) {
    constexpr int kWindow = 32768, kMaxMatch = 258, kMinMatch = 3, kChain = 48;
    constexpr int kHashSize = 1 << 15;
    std::vector<std::uint8_t> out;
    BitWriter w(out);
    w.bits(1, 1);  // final block
    w.bits(1, 2);  // fixed Huffman codes
    const int n = static_cast<int>(in.size());
    // head holds the newest place for each hash, prev the next older place with the same hash; -1
    // ends a chain.
    std::vector<int> head(kHashSize, -1), prev(static_cast<std::size_t>(n), -1);
    auto hashAt = [&](int i) {
        // Reads three bytes, so callers check that i + 2 is inside the input. Different bytes may
        // share a hash; the search compares the real bytes.
        return ((in[i] << 10) ^ (in[i + 1] << 5) ^ in[i + 2]) & (kHashSize - 1);
    };
    auto insert = [&](int i) {
        if (i + kMinMatch > n) return;
        int h = hashAt(i);
        prev[i] = head[h];
        head[h] = i;
    };
    int i = 0;
    while (i < n) {
        int bestLen = 0, bestDist = 0;
        if (i + kMinMatch <= n) {
            int limit = std::min(kMaxMatch, n - i);
            int cand = head[hashAt(i)];
            // The chain runs from newest to oldest, so distances only grow and the first one
            // beyond the window ends the walk.
            for (int tries = 0; cand >= 0 && i - cand <= kWindow && tries < kChain; ++tries, cand = prev[cand]) {
                int len = 0;
                while (len < limit && in[cand + len] == in[i + len]) ++len;
                // Strictly longer, so among equal lengths the nearest place wins, which never
                // needs more extra distance bits.
                if (len > bestLen) {
                    bestLen = len;
                    bestDist = i - cand;
                    if (len == limit) break;
                }
            }
        }
        if (bestLen >= kMinMatch) {
            writeMatch(w, bestLen, bestDist);
            // Places inside the match are entered too, so later matches can start there. Entering
            // them before the search would let a place find itself at distance 0.
            for (int k = 0; k < bestLen; ++k) insert(i + k);
            i += bestLen;
        } else {
            writeLiteral(w, in[i]);
            insert(i);
            ++i;
        }
    }
    writeLiteral(w, 256);  // end of block
    w.flush();
    return out;
}

// Picks the neighbour closest to a + b - c. Ties go to a, then b, and must, because a decoder
// repeats the same choice. For a = 10, b = 20, c = 10 the estimate is 20, so b is taken.
int paeth(int a, int b, int c) {
    int p = a + b - c;
    int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

// Scanlines with a filter byte each; the filter of a row is the one whose output has the smallest
// sum of magnitudes, the usual rule of thumb.
std::vector<std::uint8_t> filterRows(int width, int height, const std::uint8_t* rgba) {
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> out;
    out.reserve((stride + 1) * height);
    std::vector<std::uint8_t> zero(stride, 0), trial(stride), best(stride);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = rgba + stride * y;
        const std::uint8_t* up = y > 0 ? row - stride : zero.data();
        long bestScore = -1;
        std::uint8_t bestFilter = 0;
        for (std::uint8_t f = 0; f < 5; ++f) {
            long score = 0;
            for (std::size_t x = 0; x < stride; ++x) {
                // Left, above and above left, four bytes back so that each channel is predicted
                // from itself; outside the image they count as 0.
                int a = x >= 4 ? row[x - 4] : 0, b = up[x], c = x >= 4 ? up[x - 4] : 0;
                int pred = f == 0 ? 0 : f == 1 ? a : f == 2 ? b : f == 3 ? (a + b) / 2 : paeth(a, b, c);
                // Wraps modulo 256, which a decoder undoes by adding the prediction back.
                // Predictions use the unfiltered pixels, as the decoder will have restored them by
                // then.
                trial[x] = static_cast<std::uint8_t>(row[x] - pred);
                // Weighs the byte as a signed difference: 255 stands for -1 and counts 1.
                score += trial[x] < 128 ? trial[x] : 256 - trial[x];
            }
            if (bestScore < 0 || score < bestScore) {
                bestScore = score;
                bestFilter = f;
                // The buffer swapped into trial holds stale bytes, but the next filter overwrites
                // all of it.
                best.swap(trial);
            }
        }
        out.push_back(bestFilter);
        out.insert(out.end(), best.begin(), best.end());
    }
    return out;
}

// Most significant byte first, as PNG and the zlib checksum want it: 258 gives 0, 0, 1, 2.
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(v >> s));
}

// The length counts the data alone, while the CRC covers the type and the data.
void chunk(std::vector<std::uint8_t>& out, const char type[5], const std::vector<std::uint8_t>& data) {
    put32(out, static_cast<std::uint32_t>(data.size()));
    std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    put32(out, crc32(out.data() + start, out.size() - start));
}

}  // namespace

std::vector<std::uint8_t> encodePng(int width, int height, const std::uint8_t* rgba) {
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide || !rgba) return {};
    std::vector<std::uint8_t> raw = filterRows(width, height, rgba);
    std::vector<std::uint8_t> z = {0x78, 0x01};  // deflate, 32 KiB window, no preset dictionary
    std::vector<std::uint8_t> body = deflate(raw);
    z.insert(z.end(), body.begin(), body.end());
    // Taken over the filtered bytes before compression, not over the deflated ones.
    put32(z, adler32(raw));

    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> ihdr;
    put32(ihdr, static_cast<std::uint32_t>(width));
    put32(ihdr, static_cast<std::uint32_t>(height));
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, adaptive filters, no interlace
    chunk(png, "IHDR", ihdr);
    chunk(png, "IDAT", z);
    chunk(png, "IEND", {});
    return png;
}

bool writePng(const std::string& path, int width, int height, const std::uint8_t* rgba, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = "cannot write PNG '" + path + "': " + why;
        return false;
    };
    if (!rgba) return fail("no pixels given");
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
        return fail("image size " + std::to_string(width) + "x" + std::to_string(height) + " is out of range (1 to " +
                    std::to_string(kMaxSide) + " a side)");
    std::vector<std::uint8_t> bytes = encodePng(width, height, rgba);
#ifdef _WIN32
    std::FILE* f = _wfopen(filePath(path).c_str(), L"wb");  // the narrow name would be read in the ANSI code page
#else
    std::FILE* f = std::fopen(path.c_str(), "wb");
#endif
    if (!f) return fail(std::strerror(errno));
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first so that the file is closed even after a short write; buffered bytes may
    // also fail only here.
    ok = (std::fclose(f) == 0) && ok;
    if (!ok) return fail("write failed");
    return true;
}
