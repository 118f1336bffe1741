#include "platform/component.h"

#include <algorithm>
#include <vector>

#include "platform/game_object.h"

Transform& Component::transform() const { return owner_->transform(); }

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    switched();
    // The physics layer re-reads what changed by the transform chain's version.
    if (owner_) owner_->transform().Touch();
}

namespace ComponentClass {
namespace {
int g_numbers = 0;
}  // namespace

int newNumber() { return ++g_numbers; }  // 0 stays "not numbered"

void keep(int actual, int wanted, Kinship kinship) {
    auto a = static_cast<std::size_t>(actual), w = static_cast<std::size_t>(wanted);
    std::size_t rows = answers.width ? answers.cells.size() / answers.width : 0;
    if (w >= answers.width) {
        // Rows wide enough for every class numbered so far, and a few to come.
        std::size_t width = std::max(w, static_cast<std::size_t>(g_numbers)) + 1 + 32;
        std::vector<Kinship> cells(rows * width, Kinship::Unknown);
        for (std::size_t row = 0; row < rows; ++row)
            std::copy_n(answers.cells.begin() + static_cast<std::ptrdiff_t>(row * answers.width), answers.width,
                        cells.begin() + static_cast<std::ptrdiff_t>(row * width));
        answers.cells = std::move(cells);
        answers.width = width;
    }
    if (a >= rows) answers.cells.resize((a + 1) * answers.width, Kinship::Unknown);
    answers.cells[a * answers.width + w] = kinship;
}
}  // namespace ComponentClass
