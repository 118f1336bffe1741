// The editor's map zoomed and panned: the view's buttons, the numbers along the map's edges that
// follow it, the keys' zoom about the cursor, and the view kept on the cursor.
#include "editor/editor_controller.h"
#include "editor/editor_look.h"
#include "editor/editor_session.h"
#include "platform/ui_kit.h"

using EditorLook::panelButton;

namespace {
constexpr float kEdgeFont = 14;  // the map's edge numbers: two digits in the margin beside it
}  // namespace

// Column numbers under the map and row numbers left of it, as the problems name tiles
// ("tile (11,22)"): each in a strip along its edge that follows the zoom and cuts what lies beyond
// the view.
void EditorController::buildEdgeNumbers(Vec2 size) {
    const StageDraft& d = EditorSession::draft();
    GameObject* columns = makeRect(canvas, "ColumnNumbers", {0, 0.5f}, {24, -4 - size.y / 2}, {size.x, 36}, {0, 1});
    GameObject* rows = makeRect(canvas, "RowNumbers", {0, 0.5f}, {0, -4 + size.y / 2}, {24, size.y}, {0, 1});
    columns->uiRect()->cutsChildren = rows->uiRect()->cutsChildren = true;
    columnNumbers_.clear();
    rowNumbers_.clear();
    for (int c = 0; c < d.width(); ++c)
        columnNumbers_.push_back(makeLabel(columns, "ColumnNumber", std::to_string(c), {0, 1}, {0, -18}, kEdgeFont, Palette::kFrame));
    for (int r = 0; r < d.height(); ++r)
        rowNumbers_.push_back(makeLabel(rows, "RowNumber", std::to_string(r), {0, 1}, {11, 0}, kEdgeFont, Palette::kFrame));
}

void EditorController::buildZoomButtons() {
    // Above the map's top-right corner, beside the file's name.
    float right = 24 + mapViewport->uiRect()->size.x + 4;
    auto centre = [this] { return zoom_.viewSize() * 0.5f; };
    zoomOutButton_ = panelButton(canvas, "ZoomOutButton", "-", right - 204, 3, 56, 42, [this, centre] {
        zoom_.stepOut(centre());
        refreshZoom();
    });
    zoomInButton_ = panelButton(canvas, "ZoomInButton", "+", right - 142, 3, 56, 42, [this, centre] {
        zoom_.stepIn(centre());
        refreshZoom();
    });
    fitButton_ = panelButton(canvas, "FitButton", "FIT", right - 80, 3, 80, 42, [this] {
        zoom_.fit();
        refreshZoom();
    });
}

void EditorController::refreshZoom() {
    float z = zoom_.zoom();
    Vec2 at = zoom_.offset();
    mapView->transform().setLocalScale({z, z, 1});
    mapView->transform().setLocalPosition({at.x, -at.y, 0});
    // Every second number, or sparser where tiles are small on the screen.
    float tile = tilePixels * z;
    int every = 100;
    for (int step : {1, 2, 5, 10, 20, 50, 100})
        if (step * tile >= 32) {
            every = step;
            break;
        }
    for (std::size_t c = 0; c < columnNumbers_.size(); ++c) {
        columnNumbers_[c]->gameObject()->SetActive(c % static_cast<std::size_t>(every) == 0);
        columnNumbers_[c]->gameObject()->transform().setLocalPosition({at.x + (static_cast<float>(c) + 0.5f) * tile, -18, 0});
    }
    for (std::size_t r = 0; r < rowNumbers_.size(); ++r) {
        rowNumbers_[r]->gameObject()->SetActive(r % static_cast<std::size_t>(every) == 0);
        rowNumbers_[r]->gameObject()->transform().setLocalPosition({11, -(at.y + (static_cast<float>(r) + 0.5f) * tile), 0});
    }
    zoomOutButton_.SetEnabled(!zoom_.fitted());
    fitButton_.SetEnabled(!zoom_.fitted());
    zoomInButton_.SetEnabled(z < zoom_.maxZoom());
}

void EditorController::revealCursor() {
    const StageDraft& d = EditorSession::draft();
    bool isMark = brush_ == 'P' || brush_ == 'H' || (brush_ >= '1' && brush_ <= '5');
    TilePos o = block_ && !isMark ? d.blockOrigin(cursorCol_, cursorRow_) : TilePos{cursorCol_, cursorRow_};
    float n = block_ && !isMark ? 2.0f : 1.0f;
    Vec2 mn{o.col * tilePixels, o.row * tilePixels};
    zoom_.reveal(mn, mn + Vec2{n * tilePixels, n * tilePixels});
    refreshZoom();
}

void EditorController::zoomByKey(int step) {
    Vec2 about = zoom_.viewSize() * 0.5f;
    if (cursorShown_) about = zoom_.toView({(cursorCol_ + 0.5f) * tilePixels, (cursorRow_ + 0.5f) * tilePixels});
    if (step > 0) zoom_.stepIn(about);
    else if (step < 0) zoom_.stepOut(about);
    else zoom_.fit();
    if (cursorShown_ && step != 0) revealCursor();
    refreshZoom();
}
