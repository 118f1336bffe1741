// The editor's map: the tiles, the marks, the base's wall area, the tiles of the problem shown and the
// keyboard cursor, and the pointer painting on it.
#include <algorithm>
#include <cmath>

#include "editor/brush_sprite.h"
#include "editor/editor_look.h"
#include "editor/editor_controller.h"
#include "editor/editor_session.h"
#include "editor/tile_line.h"
#include "flow/progress_keys.h"
#include "platform/engine.h"
#include "platform/ui_kit.h"

using EditorLook::panelButton;

namespace {
constexpr Color kGround{0.1f, 0.1f, 0.12f, 1};
constexpr Color kGridLine{1, 1, 1, 0.25f};
constexpr Color kWallArea{1, 0.82f, 0.25f, 0.22f};
constexpr Color kProblemTile{0.95f, 0.15f, 0.15f, 0.5f};
constexpr Color kCursor{1, 1, 1, 0.4f};
constexpr int kProblemMarks = 96;
constexpr float kEdgeFont = 14;  // the map's edge numbers: two digits in the margin beside it
}  // namespace

bool MapPainter::toTiles(Vec2 screen, Vec2& tiles) const {
    Vec2 local;
    if (!editor || !ScreenPointToLocalPointInRectangle(*editor->mapView->uiRect(), screen, local)) return false;
    tiles = {local.x / editor->tilePixels, -local.y / editor->tilePixels};
    return true;
}

Vec2 MapPainter::toView(Vec2 screen) const {
    Vec2 local;
    if (!ScreenPointToLocalPointInRectangle(*gameObject()->uiRect(), screen, local)) return {};
    return {local.x, -local.y};
}

void MapPainter::startPinch() {
    Vec2 a = toView(fingers_[0].at), b = toView(fingers_[1].at);
    MapZoom& z = editor->mapZoom();
    pinchMapPoint_ = z.toMap((a + b) * 0.5f);
    pinchZoom_ = z.zoom();
    pinchSpan_ = std::max(1.0f, std::hypot(a.x - b.x, a.y - b.y));
}

void MapPainter::OnPointerDown(const PointerEvent& e) {
    if (!editor) return;
    fingers_.push_back({e.pointerId, e.position});
    if (fingers_.size() == 1 && !gesture_) {
        down_ = toTiles(e.position, last_);
        if (down_) editor->strokeAt(static_cast<int>(std::floor(last_.x)), static_cast<int>(std::floor(last_.y)));
        return;
    }
    if (!gesture_) {
        gesture_ = true;
        down_ = false;
        editor->strokeCancel();
    }
    if (fingers_.size() >= 2) startPinch();
}

void MapPainter::OnDrag(const PointerEvent& e) {
    if (!editor) return;
    auto f = std::find_if(fingers_.begin(), fingers_.end(), [&](const Finger& g) { return g.id == e.pointerId; });
    if (f == fingers_.end()) return;
    f->at = e.position;
    if (gesture_) {
        if (fingers_.size() < 2 || f - fingers_.begin() >= 2) return;  // a third finger, or one left: no paint, no zoom
        Vec2 a = toView(fingers_[0].at), b = toView(fingers_[1].at);
        float span = std::max(1.0f, std::hypot(a.x - b.x, a.y - b.y));
        editor->mapZoom().place(pinchMapPoint_, (a + b) * 0.5f, pinchZoom_ * span / pinchSpan_);
        editor->zoomed();
        return;
    }
    Vec2 now;
    if (!toTiles(e.position, now)) return;
    editor->strokeAlong(tilesOnLine(down_ ? last_ : now, now));
    last_ = now;
    down_ = true;
}

void MapPainter::OnPointerUp(const PointerEvent& e) {
    std::erase_if(fingers_, [&](const Finger& g) { return g.id == e.pointerId; });
    if (gesture_) {
        if (fingers_.empty()) gesture_ = false;
        else if (fingers_.size() >= 2) startPinch();  // the two left go on from where they are
        return;
    }
    down_ = false;
    if (editor) editor->strokeEnd();
}

void MapPainter::OnScroll(const ScrollEvent& e) {
    if (!editor) return;
    constexpr float kPixelsAStep = 48;
    MapZoom& z = editor->mapZoom();
    if (e.ctrl) {
        z.zoomAt(toView(e.position), z.zoom() * std::pow(1.25f, e.steps.y));
    } else {
        // The wheel turned up shows what lies above; a wheel's right turn what lies right.
        Vec2 steps = e.shift ? Vec2{e.steps.y, 0} : e.steps;
        z.panBy({-steps.x * kPixelsAStep, steps.y * kPixelsAStep});
    }
    editor->zoomed();
}

GameObject* EditorController::tileRect(const std::string& name, int col, int row, int cols, int rows, GameObject* parent) {
    return makeRect(parent, name, {0, 1}, {col * tilePixels, -row * tilePixels}, {cols * tilePixels, rows * tilePixels}, {0, 1});
}

void EditorController::buildMap() {
    const StageDraft& d = EditorSession::draft();
    int side = std::max(d.width(), d.height());
    tilePixels = std::max(1.0f, std::floor(624.0f / static_cast<float>(side)));
    Vec2 size{d.width() * tilePixels, d.height() * tilePixels};
    makeImage(canvas, "MapFrame", "", {0, 0.5f}, {24 + size.x / 2, -4}, {size.x + 8, size.y + 8}, Palette::kFrame);
    mapViewport = makeRect(canvas, "MapViewport", {0, 0.5f}, {24, -4 + size.y / 2}, size, {0, 1});
    mapViewport->uiRect()->cutsChildren = true;
    mapViewport->AddComponent<MapPainter>()->editor = this;
    mapView = makeRect(mapViewport, "MapView", {0, 1}, {0, 0}, size, {0, 1});
    // Zoomed in until a tile is 96 pixels of the 720 a screen's height has (4x on a standard field).
    zoom_.setView(size, 96.0f / tilePixels);
    makeImage(mapView, "MapGround", "", {0, 1}, {size.x / 2, -size.y / 2}, size, kGround);
    tiles_.clear();
    for (int r = 0; r < d.height(); ++r)
        for (int c = 0; c < d.width(); ++c) tiles_.push_back(tileRect("Tile", c, r, 1, 1, mapView)->AddComponent<Image>());
    wallArea_ = tileRect("BaseWallArea", 0, 0, 6, 4, mapView);
    wallArea_->AddComponent<Image>()->color = kWallArea;
    // The tank grid of the --grid view: lines at whole multiples of two tiles from the map's centre.
    for (int axis = 0; axis < 2; ++axis) {
        int n = axis == 0 ? d.width() : d.height();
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
        m->SetActive(false);
        problemMarks_.push_back(m);
    }
    const Brush markBrushes[7] = {'P', '1', '2', '3', '4', '5', 'H'};
    for (int i = 0; i < 7; ++i) {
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
        zoomed();
    });
    zoomInButton_ = panelButton(canvas, "ZoomInButton", "+", right - 142, 3, 56, 42, [this, centre] {
        zoom_.stepIn(centre());
        zoomed();
    });
    fitButton_ = panelButton(canvas, "FitButton", "FIT", right - 80, 3, 80, 42, [this] {
        zoom_.fit();
        zoomed();
    });
}

void EditorController::zoomed() { refreshZoom(); }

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

void EditorController::refreshMap() {
    const StageDraft& d = EditorSession::draft();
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
    const Brush markBrushes[7] = {'P', '1', '2', '3', '4', '5', 'H'};
    for (int i = 0; i < 7; ++i) {
        auto pos = d.markPos(markBrushes[i]);
        marks_[i]->SetActive(pos.has_value());
        if (pos) marks_[i]->transform().setLocalPosition({pos->col * tilePixels, -pos->row * tilePixels, 0});
    }
    auto base = d.markPos('H');
    wallArea_->SetActive(base.has_value());
    if (base) wallArea_->transform().setLocalPosition({(base->col - 2) * tilePixels, -(base->row - 1) * tilePixels, 0});
    std::vector<TilePos> marked;
    if (!problems_.empty()) marked = problems_[static_cast<std::size_t>(problemIndex_)].tiles;
    for (std::size_t i = 0; i < problemMarks_.size(); ++i) {
        bool on = i < marked.size();
        problemMarks_[i]->SetActive(on);
        if (on) problemMarks_[i]->transform().setLocalPosition({marked[i].col * tilePixels, -marked[i].row * tilePixels, 0});
    }
    cursor_->SetActive(cursorShown_);
    if (cursorShown_) {
        bool isMark = brush_ == 'P' || brush_ == 'H' || (brush_ >= '1' && brush_ <= '5');
        TilePos o = block_ && !isMark ? d.blockOrigin(cursorCol_, cursorRow_) : TilePos{cursorCol_, cursorRow_};
        int n = block_ && !isMark ? 2 : 1;
        cursor_->transform().setLocalPosition({o.col * tilePixels, -o.row * tilePixels, 0});
        cursor_->uiRect()->size = {n * tilePixels, n * tilePixels};
    }
}
