// The editor's map: the tiles, the marks, the base's wall area, the tiles of the problem shown and the
// keyboard cursor, in a view that zooms (editor_zoom.cpp) and takes the pointers (map_painter.cpp).
#include <algorithm>
#include <cmath>

#include "editor/brush_sprite.h"
#include "editor/editor_controller.h"
#include "editor/editor_session.h"
#include "flow/progress_keys.h"
#include "platform/engine.h"
#include "platform/ui_kit.h"

namespace {
constexpr Color kGround{0.1f, 0.1f, 0.12f, 1};
constexpr Color kGridLine{1, 1, 1, 0.25f};
constexpr Color kWallArea{1, 0.82f, 0.25f, 0.22f};
constexpr Color kProblemTile{0.95f, 0.15f, 0.15f, 0.5f};
constexpr Color kCursor{1, 1, 1, 0.4f};
// The marks are made once and reused; a problem with more tiles than this shows its first 96.
constexpr int kProblemMarks = 96;
}  // namespace

GameObject* EditorController::tileRect(const std::string& name, int col, int row, int cols, int rows, GameObject* parent) {
    // Rows count down while the canvas's y runs up, hence the minus. Anchor and pivot are both the
    // parent's top-left corner, so refreshMap can move a rectangle by its tile position alone.
    return makeRect(parent, name, {0, 1}, {col * tilePixels, -row * tilePixels}, {cols * tilePixels, rows * tilePixels}, {0, 1});
}

void EditorController::buildMap() {
    const StageDraft& d = EditorSession::draft();
    int side = std::max(d.width(), d.height());
    // Rounded down to whole pixels, and never below 1: a side of 26 tiles in a room of 624 gives
    // 24 pixels a tile, in a room of 472 it gives 18.
    tilePixels = std::max(1.0f, std::floor(EditorLook::mapRoom(Engine::get().ui().screenSize) / static_cast<float>(side)));
    Vec2 size{d.width() * tilePixels, d.height() * tilePixels};
    makeImage(canvas, "MapFrame", "", {0, 0.5f}, {24 + size.x / 2, -4}, {size.x + 8, size.y + 8}, Palette::kFrame);
    // The pivot is the top-left corner and the anchor the middle of the left edge, so half the
    // height is added to lay the viewport exactly inside the frame, which is placed by its centre.
    mapViewport = makeRect(canvas, "MapViewport", {0, 0.5f}, {24, -4 + size.y / 2}, size, {0, 1});
    mapViewport->uiRect()->cutsChildren = true;
    mapViewport->AddComponent<MapPainter>()->editor = this;
    mapView = makeRect(mapViewport, "MapView", {0, 1}, {0, 0}, size, {0, 1});
    // Zoomed in until a tile is 96 pixels of the 720 a screen's height has (4x on a standard field).
    zoom_.setView(size, 96.0f / tilePixels);
    makeImage(mapView, "MapGround", "", {0, 1}, {size.x / 2, -size.y / 2}, size, kGround);
    // Filled row by row; refreshMap finds a tile at row * width + column and relies on this order.
    tiles_.clear();
    for (int r = 0; r < d.height(); ++r)
        for (int c = 0; c < d.width(); ++c) tiles_.push_back(tileRect("Tile", c, r, 1, 1, mapView)->AddComponent<Image>());
    wallArea_ = tileRect("BaseWallArea", 0, 0, 6, 4, mapView);
    wallArea_->AddComponent<Image>()->color = kWallArea;
    // The tank grid of the --grid view: lines at whole multiples of two tiles from the map's centre.
    for (int axis = 0; axis < 2; ++axis) {
        int n = axis == 0 ? d.width() : d.height();
        // The first line is the centre's remainder by 2, so that one line falls on the centre: 26
        // tiles give 1, 3 ... 13 ... 25, and 24 tiles give 0, 2 ... 12 ... 24. The 0.01 keeps the
        // last line in spite of rounding.
        for (float t = std::fmod(n / 2.0f, 2.0f); t <= n + 0.01f; t += 2) {
            GameObject* line = axis == 0 ? makeRect(mapView, "GridLine", {0, 1}, {t * tilePixels, 0}, {2, size.y}, {0.5f, 1})
                                         : makeRect(mapView, "GridLine", {0, 1}, {0, -t * tilePixels}, {size.x, 2}, {0, 0.5f});
            line->AddComponent<Image>()->color = kGridLine;
        }
    }
    problemMarks_.clear();
    for (int i = 0; i < kProblemMarks; ++i) {
        GameObject* m = tileRect("ProblemTile", 0, 0, 1, 1, mapView);
        m->AddComponent<Image>()->color = kProblemTile;
        // Hidden until refreshMap has a problem's tiles to put them on.
        m->SetActive(false);
        problemMarks_.push_back(m);
    }
    // refreshMap has the same list in the same order, and marks_ is indexed by it: a change here
    // must be made there too.
    const Brush markBrushes[8] = {'P', '1', '2', '3', '4', '5', 'H', 'Q'};
    for (int i = 0; i < 8; ++i) {
        GameObject* m = tileRect(std::string("Mark ") + markBrushes[i], 0, 0, 2, 2, mapView);
        m->AddComponent<Image>()->sprite = spriteOf(markBrushes[i]);
        if (markBrushes[i] >= '1' && markBrushes[i] <= '5')
            makeLabel(m, "MarkNumber", std::string(1, markBrushes[i]), {0.5f, 0.5f}, {0, 0}, EditorLook::kFont, Palette::kGold);
        marks_[i] = m;
    }
    cursor_ = tileRect("Cursor", 0, 0, 1, 1, mapView);
    cursor_->AddComponent<Image>()->color = kCursor;
    cursor_->SetActive(false);
    buildEdgeNumbers(size);
    buildZoomButtons();
}

void EditorController::refreshMap() {
    const StageDraft& d = EditorSession::draft();
    // The tile images were made for one size of map. The draft is held by the session, not by this
    // scene, so loading the scene again rebuilds the map around it; returning at once keeps the
    // loops below from indexing tiles_ with the wrong width.
    if (static_cast<int>(tiles_.size()) != d.width() * d.height()) {
        SceneManager::LoadScene(Scenes::Editor);  // a pasted map of another size
        return;
    }
    for (int r = 0; r < d.height(); ++r)
        for (int c = 0; c < d.width(); ++c) {
            Image* img = tiles_[static_cast<std::size_t>(r * d.width() + c)];
            char t = d.tileAt(c, r);
            img->sprite = t == '.' ? "" : spriteOf(t);
            img->color = t == '.' ? kGround : Color{1, 1, 1, 1};
        }
    const Brush markBrushes[8] = {'P', '1', '2', '3', '4', '5', 'H', 'Q'};
    for (int i = 0; i < 8; ++i) {
        // A mark that is not on the map has no position, and its image is hidden rather than
        // moved.
        auto pos = d.markPos(markBrushes[i]);
        marks_[i]->SetActive(pos.has_value());
        if (pos) marks_[i]->transform().setLocalPosition({pos->col * tilePixels, -pos->row * tilePixels, 0});
    }
    auto base = d.markPos('H');
    wallArea_->SetActive(base.has_value());
    // The area is 6 x 4 tiles around the 2 x 2 base: for a base at column 12, row 10 it covers
    // columns 10 to 15 and rows 9 to 12, two tiles at either side and one above and below.
    if (base) wallArea_->transform().setLocalPosition({(base->col - 2) * tilePixels, -(base->row - 1) * tilePixels, 0});
    std::vector<TilePos> marked;
    // The index needs no check here because changed() brings it back into range whenever it
    // replaces the list.
    if (!problems_.empty()) marked = problems_[static_cast<std::size_t>(problemIndex_)].tiles;
    for (std::size_t i = 0; i < problemMarks_.size(); ++i) {
        bool on = i < marked.size();
        // Marks past the problem's last tile are switched off, which also clears those left by the
        // problem shown before.
        problemMarks_[i]->SetActive(on);
        if (on) problemMarks_[i]->transform().setLocalPosition({marked[i].col * tilePixels, -marked[i].row * tilePixels, 0});
    }
    cursor_->SetActive(cursorShown_);
    if (cursorShown_) {
        // The 2x2 block does not apply to marks: with a mark's brush the cursor stays one tile
        // even when the toggle is on.
        bool isMark = brush_ == 'P' || brush_ == 'H' || brush_ == 'Q' || (brush_ >= '1' && brush_ <= '5');
        // In block mode the cursor is drawn from the block's origin, which may differ from the
        // cursor's own tile; cursorCol_ and cursorRow_ are left as they are.
        TilePos o = block_ && !isMark ? d.blockOrigin(cursorCol_, cursorRow_) : TilePos{cursorCol_, cursorRow_};
        int n = block_ && !isMark ? 2 : 1;
        cursor_->transform().setLocalPosition({o.col * tilePixels, -o.row * tilePixels, 0});
        cursor_->uiRect()->size = {n * tilePixels, n * tilePixels};
    }
}
