// The physics layer's grid of cells: what stands in each cell of the map, and the boxes of
// world units that the cells' integer places stand for.
#pragma once
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/physics_boxes.h"

namespace physics_grid {
// A block of cells, columns c0 … c1 - 1 and rows r0 … r1 - 1.
struct Block {
    int c0 = 0, r0 = 0, c1 = 0, r1 = 0;
    bool empty() const { return c0 >= c1 || r0 >= r1; }
};

// Each cell lists what stands in it, most often one thing or nothing: a cell holds the first link
// of its list, and the links of every cell share one pool.
template <class T>
class Grid {
public:
    void reset(Vec2 origin, float cell, int columns, int rows) {
        origin_ = origin;
        cell_ = cell;
        columns_ = cell > 0 ? std::max(columns, 0) : 0;
        rows_ = cell > 0 ? std::max(rows, 0) : 0;
        first_.assign(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_), kNone);
        words_ = (static_cast<std::size_t>(columns_) + 63) / 64;
        held_.assign(words_ * static_cast<std::size_t>(rows_), 0);
        columnWords_ = (static_cast<std::size_t>(rows_) + 63) / 64;
        heldByColumn_.assign(columnWords_ * static_cast<std::size_t>(columns_), 0);
        links_.clear();
        free_ = kNone;
        changed();
    }
    bool on() const { return columns_ > 0 && rows_ > 0; }
    // Grows whenever the cells are laid out or something comes into or leaves them, counted over
    // every grid of the process (a grid made anew never repeats an old one's count): while it
    // stands, every cell holds what it held.
    std::uint64_t changes() const { return changes_; }
    int columns() const { return columns_; }
    int rows() const { return rows_; }

    // The cells a box covers exactly, its sides on the grid's lines (to a hundredth of a cell) and
    // inside the grid; false for any other box.
    bool covers(const physics_boxes::Box& b, Block& out) const {
        if (!on()) return false;
        auto line = [&](float world, float o, int& at) {
            float f = (world - o) / cell_;
            float r = std::round(f);
            if (std::fabs(f - r) > 0.01f) return false;
            at = static_cast<int>(r);
            return true;
        };
        Block k;
        if (!line(b.c.x - b.h.x, origin_.x, k.c0) || !line(b.c.x + b.h.x, origin_.x, k.c1) ||
            !line(b.c.y - b.h.y, origin_.y, k.r0) || !line(b.c.y + b.h.y, origin_.y, k.r1))
            return false;
        if (k.empty() || k.c0 < 0 || k.r0 < 0 || k.c1 > columns_ || k.r1 > rows_) return false;
        out = k;
        return true;
    }

    // The cells a box overlaps or touches, within `margin` world units, cut to the grid.
    Block under(const physics_boxes::Box& b, float margin) const {
        Block k;
        if (!on()) return k;
        auto at = [&](float world, float o) { return static_cast<int>(std::floor((world - o) / cell_)); };
        k.c0 = std::max(at(b.c.x - b.h.x - margin, origin_.x), 0);
        k.c1 = std::min(at(b.c.x + b.h.x + margin, origin_.x) + 1, columns_);
        k.r0 = std::max(at(b.c.y - b.h.y - margin, origin_.y), 0);
        k.r1 = std::min(at(b.c.y + b.h.y + margin, origin_.y) + 1, rows_);
        return k;
    }

    // The world box of a block: its sides on the grid's lines, computed from the integer places, so
    // that two blocks that share a line share it exactly.
    physics_boxes::Box boxOf(const Block& k) const {
        float x0 = origin_.x + static_cast<float>(k.c0) * cell_, x1 = origin_.x + static_cast<float>(k.c1) * cell_;
        float y0 = origin_.y + static_cast<float>(k.r0) * cell_, y1 = origin_.y + static_cast<float>(k.r1) * cell_;
        return {{(x0 + x1) / 2, (y0 + y1) / 2}, {(x1 - x0) / 2, (y1 - y0) / 2}};
    }

    bool cellOf(Vec2 p, int& column, int& row) const {
        if (!on()) return false;
        column = static_cast<int>(std::floor((p.x - origin_.x) / cell_));
        row = static_cast<int>(std::floor((p.y - origin_.y) / cell_));
        return column >= 0 && row >= 0 && column < columns_ && row < rows_;
    }

    void add(T* what, const Block& k) {
        changed();
        for (int r = k.r0; r < k.r1; ++r)
            for (int c = k.c0; c < k.c1; ++c) {
                int link = free_;
                if (link == kNone) {
                    link = static_cast<int>(links_.size());
                    links_.push_back({});
                } else {
                    free_ = links_[static_cast<std::size_t>(link)].next;
                }
                int& head = first_[index(c, r)];
                links_[static_cast<std::size_t>(link)] = {what, head};
                head = link;
                held_[word(c, r)] |= bit(c);
                heldByColumn_[columnWord(c, r)] |= bit(r);
            }
    }

    void remove(const T* what, const Block& k) {
        changed();
        for (int r = k.r0; r < k.r1; ++r)
            for (int c = k.c0; c < k.c1; ++c)
                for (int* at = &first_[index(c, r)]; *at != kNone; at = &links_[static_cast<std::size_t>(*at)].next) {
                    Link& l = links_[static_cast<std::size_t>(*at)];
                    if (l.what != what) continue;
                    int gone = *at;
                    *at = l.next;
                    l = {nullptr, free_};
                    free_ = gone;
                    if (first_[index(c, r)] == kNone) {
                        held_[word(c, r)] &= ~bit(c);
                        heldByColumn_[columnWord(c, r)] &= ~bit(r);
                    }
                    break;
                }
    }

    // Calls fn(T*) for each thing in each cell of the block, row by row; a thing that covers
    // several of them is called once for each. The empty cells are passed over by their rows'
    // bits, a word of cells at a time.
    template <class Fn>
    void forEach(const Block& k, Fn fn) const {
        if (k.empty()) return;
        // The block's columns are the same in every row: the words they fall in and the cells of
        // the first and the last of them are worked out once.
        const int w0 = k.c0 / 64, w1 = (k.c1 - 1) / 64;
        const std::uint64_t first = ~std::uint64_t{0} << (k.c0 - w0 * 64);
        const int lastTo = k.c1 - w1 * 64;  // cells [0, lastTo) of the last word
        const std::uint64_t last = lastTo == 64 ? ~std::uint64_t{0} : ~(~std::uint64_t{0} << lastTo);
        for (int r = k.r0; r < k.r1; ++r) {
            const std::uint64_t* row = &held_[static_cast<std::size_t>(r) * words_];
            for (int w = w0; w <= w1; ++w) {
                std::uint64_t bits = row[w];
                if (w == w0) bits &= first;
                if (w == w1) bits &= last;
                for (; bits; bits &= bits - 1) forCell(w * 64 + std::countr_zero(bits), r, fn);
            }
        }
    }
    // The first cell that holds something on a line of cells, from cell `from` on by `stepBy`
    // (+1 or -1) up to `to` (not included): along row `line` when alongRow, else along column
    // `line`. Returns `to` when every cell on the way is empty.
    int nextHeld(bool alongRow, int line, int from, int stepBy, int to) const {
        const std::uint64_t* bits = alongRow ? &held_[static_cast<std::size_t>(line) * words_]
                                             : &heldByColumn_[static_cast<std::size_t>(line) * columnWords_];
        for (int at = from; at != to;) {
            int w = at / 64, b = at % 64;
            std::uint64_t word = bits[w];
            if (stepBy > 0) {
                word &= ~std::uint64_t{0} << b;
                if (word) {
                    int found = w * 64 + std::countr_zero(word);
                    return found < to ? found : to;
                }
                at = (w + 1) * 64;
                if (at >= to) return to;
            } else {
                if (b < 63) word &= (std::uint64_t{1} << (b + 1)) - 1;
                if (word) {
                    int found = w * 64 + 63 - std::countl_zero(word);
                    return found > to ? found : to;
                }
                at = w * 64 - 1;
                if (at <= to) return to;
            }
        }
        return to;
    }

    template <class Fn>
    void forCell(int c, int r, Fn fn) const {
        for (int l = first_[index(c, r)]; l != kNone; l = links_[static_cast<std::size_t>(l)].next)
            fn(links_[static_cast<std::size_t>(l)].what);
    }

    Vec2 origin() const { return origin_; }
    float cell() const { return cell_; }

private:
    static constexpr int kNone = -1;
    struct Link {
        T* what = nullptr;
        int next = kNone;
    };
    std::size_t index(int c, int r) const {
        return static_cast<std::size_t>(r) * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(c);
    }
    Vec2 origin_{};
    float cell_ = 0;
    int columns_ = 0, rows_ = 0;
    std::size_t word(int c, int r) const {
        return static_cast<std::size_t>(r) * words_ + static_cast<std::size_t>(c) / 64;
    }
    static std::uint64_t bit(int c) { return std::uint64_t{1} << (c % 64); }
    std::vector<int> first_;
    // A bit for each cell, set while something stands in it: words_ words a row.
    std::vector<std::uint64_t> held_;
    std::size_t words_ = 0;
    // The same bits column by column, columnWords_ words a column, for walks along a column.
    std::vector<std::uint64_t> heldByColumn_;
    std::size_t columnWords_ = 0;
    std::size_t columnWord(int c, int r) const {
        return static_cast<std::size_t>(c) * columnWords_ + static_cast<std::size_t>(r) / 64;
    }
    std::vector<Link> links_;
    int free_ = kNone;
    std::uint64_t changes_ = 0;
    void changed() {
        static std::uint64_t everChanged = 0;
        changes_ = ++everChanged;
    }
};
}  // namespace physics_grid
