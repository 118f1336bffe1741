// The editor's box of the problems the checker finds, shown one at a time.
#include "editor/editor_controller.h"
#include "editor/editor_session.h"
#include "platform/ui_kit.h"
#include "platform/utf8.h"

using EditorLook::panelButton;

namespace {
// 27 letters of at most 20 pixels fill the 540 pixels of the problem's text.
constexpr std::size_t kProblemLineChars = 27;
constexpr int kProblemLines = 4;
}  // namespace

void EditorController::buildProblemBox(GameObject* panel) {
    GameObject* box = makeBox(panel, "ProblemBox", {0, 1}, {280, -536}, {560, 180});
    problemTitle_ = makeLabel(box, "ProblemTitle", "", {0, 1}, {12, -24}, EditorLook::kFont, Palette::kGold, Text::Align::Left);
    // With the pivot at the left edge, x = 12 is where the text starts, not its middle.
    problemTitle_->gameObject()->uiRect()->pivot = {0, 0.5f};
    problemTitle_->gameObject()->uiRect()->size.x = 420;
    panelButton(box, "PreviousProblem", "<", 448, 4, 44, 40, [this] { showProblem(-1); });
    panelButton(box, "NextProblem", ">", 500, 4, 44, 40, [this] { showProblem(1); });
    problemText_ = makeLabel(box, "ProblemText", "", {0, 1}, {12, -108}, EditorLook::kFont, Palette::kFrame, Text::Align::Left);
    problemText_->gameObject()->uiRect()->pivot = {0, 0.5f};
    problemText_->gameObject()->uiRect()->size = {540, 124};
    // A tap on the problem puts the map's cursor on its first tile.
    Button* show = makeButton(box, "ProblemButton", "", {0, 1}, {226, -108}, {440, 124}, [this] { showProblemTile(); });
    // Invisible but still pressed. It spans x 6 to 446 and y 46 to 170 of the box, clear of the
    // two arrow buttons above it.
    show->gameObject()->GetComponent<Image>()->color = {0, 0, 0, 0};
}

void EditorController::showProblemTile() {
    // A problem may name no tiles; then the cursor stays where it was.
    if (problems_.empty() || problems_[static_cast<std::size_t>(problemIndex_)].tiles.empty()) return;
    TilePos at = problems_[static_cast<std::size_t>(problemIndex_)].tiles.front();
    // Set before refreshMap, which draws the cursor from these fields; revealCursor comes last, so
    // that a zoomed map pans to the new place.
    cursorCol_ = at.col, cursorRow_ = at.row, cursorShown_ = true;
    refreshMap();
    revealCursor();
}

void EditorController::refreshProblem() {
    if (problems_.empty()) {
        problemTitle_->text = "NO PROBLEMS: READY";
        problemTitle_->color = {0.45f, 0.9f, 0.45f, 1};
        problemText_->text = "Test it, or save it.";
    } else {
        problemTitle_->text = "PROBLEM " + std::to_string(problemIndex_ + 1) + " OF " + std::to_string(problems_.size());
        problemTitle_->color = Palette::kGold;
        std::vector<std::string> lines = EditorLook::wrap(problems_[static_cast<std::size_t>(problemIndex_)].text, kProblemLineChars);
        if (lines.size() > static_cast<std::size_t>(kProblemLines)) {
            lines.resize(kProblemLines);
            // Three of the 27 places are kept for the dots, so the last line is cut to 24
            // characters and stays within the width.
            lines.back() = Utf8::fitted(lines.back(), static_cast<std::size_t>(kProblemLineChars - 3), "") + "...";
        }
        std::string joined;
        for (const std::string& l : lines) joined += (joined.empty() ? "" : "\n") + l;
        problemText_->text = joined;
    }
}

void EditorController::showProblem(int delta) {
    int n = static_cast<int>(problems_.size());
    if (n == 0) return;
    // Adding n keeps the sum from going negative, so the arrows go round: with 3 problems, -1 from
    // the first gives (0 - 1 + 3) % 3 = 2, the last.
    problemIndex_ = (problemIndex_ + delta + n) % n;
    refresh();
}

void EditorController::changed() {
    // The order matters: the new list, then the index, then the showing, since refreshMap and
    // refreshProblem both index the list without a range check.
    problems_ = EditorSession::draft().problems();
    // When the list has become too short for the index, the first problem is shown; otherwise the
    // index stays, even if another problem now stands there.
    if (problemIndex_ >= static_cast<int>(problems_.size())) problemIndex_ = 0;
    refresh();
}
