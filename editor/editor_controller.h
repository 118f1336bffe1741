// The controller of the scene "Editor": the map on the tank grid with its tiles, marks, the base's
// wall area and the tiles of the problems found; the palette; painting by pointer (a finger or the
// mouse, dragged), by a keyboard cursor and by gamepad; undo, redo, the 2x2 block and mirror
// toggles, clear; the header values; live checking; save, test play, copy and paste; the map's zoom
// and pan (pinched, by buttons, keys, a pad's triggers and the mouse wheel).
#pragma once
#include <array>
#include <string>
#include <vector>

#include "editor/editor_look.h"
#include "editor/fading_notice.h"
#include "editor/map_zoom.h"
#include "editor/stage_draft.h"
#include "platform/scene.h"
#include "platform/ui.h"

class EditorController : public Script {
public:
    // The palette, in the order of its keys 1 … 8 (7 picks the enemy spawns in turn).
    static constexpr std::size_t kFileLabelChars = 22;  // the file's name above the map, left of the zoom buttons
    static constexpr std::array<Brush, 13> kPalette = {'.', 'B', 'R', 'F', 'W', 'P', '1', '2', '3', '4', '5', 'H', 'Q'};

    void Start() override;
    void OnDestroy() override;

    // Called by the map's pointer handler with tile positions (may lie off the map).
    void strokeAt(int col, int row);
    // Paints every tile of a pointer's move, checking the draft once after them all.
    void strokeAlong(const std::vector<TilePos>& tiles);
    void strokeEnd();
    // A second finger came down: what the first painted is taken back, and the fingers zoom.
    void strokeCancel();
    void pick(Brush b);
    bool handleKey(const std::string& name, bool ctrl, bool shift);
    void typeText(const std::string& text);

    // How the map is zoomed and panned; refreshZoom() shows a change of it (the map's scale and
    // place, the edge numbers and the zoom buttons).
    MapZoom& mapZoom() { return zoom_; }
    void refreshZoom();

    // Built by the scene.
    GameObject* mapViewport = nullptr;  // the map's place on the screen, which cuts what it holds
    GameObject* mapView = nullptr;      // the map itself, zoomed and panned inside it
    GameObject* canvas = nullptr;
    float tilePixels = 24;  // a tile's side at the fitted size

private:
    friend void buildEditorScene();
    struct ValueRow {
        Text* value = nullptr;
    };
    void buildMap();
    void buildPanel();
    void buildValuesPage(GameObject* page);
    void buildProblemBox(GameObject* panel);
    void buildEdgeNumbers(Vec2 mapSize);
    void buildZoomButtons();
    void zoomByKey(int step);  // +1 in, -1 out, 0 fit
    void revealCursor();
    void notify(const std::string& text);
    void refresh();     // everything shown from the draft
    void refreshMap();
    void refreshValues();
    void refreshProblem();
    void changed();     // after each change of the draft: check again and show
    void stepValue(int row, float delta);
    void togglePick(int type);
    void setTab(int tab);
    void showProblem(int delta);
    void showProblemTile();
    void save();
    void testPlay();
    void copyText();
    void pasteText();
    void pasteArrived(const std::string& text, const std::string& why);
    void editTitle(bool on);
    void back();
    void moveCursor(int dc, int dr);
    void paintAtCursor();
    GameObject* tileRect(const std::string& name, int col, int row, int cols, int rows, GameObject* parent);

    Brush brush_ = 'B';
    bool block_ = false, mirror_ = false, autoplay_ = false;
    bool editingTitle_ = false;
    int cursorCol_ = 12, cursorRow_ = 12;
    bool cursorShown_ = false;
    int tab_ = 0;
    int problemIndex_ = 0;
    std::vector<DraftProblem> problems_;
    int spawnPick_ = 0;  // the enemy spawn the key 7 picks next

    std::vector<Image*> tiles_;
    std::vector<GameObject*> problemMarks_;
    std::array<GameObject*, 8> marks_{};
    GameObject* wallArea_ = nullptr;
    GameObject* cursor_ = nullptr;
    std::vector<std::pair<Brush, EditorLook::TextButton>> paletteButtons_;
    Text* brushLabel_ = nullptr;
    EditorLook::TextButton blockButton_, mirrorButton_, undoButton_, redoButton_, autoButton_, titleButton_, testButton_;
    std::array<EditorLook::TextButton, 4> pickButtons_;
    std::vector<ValueRow> valueRows_;
    std::array<GameObject*, 2> tabs_{};
    std::array<EditorLook::TextButton, 2> tabButtons_;
    Text* problemTitle_ = nullptr;
    Text* problemText_ = nullptr;
    Text* fileLabel_ = nullptr;
    EditorLook::MessagePanel message_;
    FadingNotice* notice_ = nullptr;

    MapZoom zoom_;
    std::vector<Text*> columnNumbers_, rowNumbers_;
    EditorLook::TextButton zoomInButton_, zoomOutButton_, fitButton_;
};

// The map's view: one finger (or the mouse) presses and drags to paint, the release ends the
// stroke; between two positions of a drag every tile the line crosses is painted. Two fingers never
// paint: they pinch to zoom and move together to pan, until every finger is lifted. The wheel pans
// (up and down, with Shift left and right), with Ctrl it zooms about the pointer.
class MapPainter : public Script, public PointerHandler {
public:
    EditorController* editor = nullptr;
    void OnPointerDown(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;
    void OnScroll(const ScrollEvent& e) override;

private:
    bool toTiles(Vec2 screen, Vec2& tiles) const;  // a screen point in tiles from the map's top-left
    Vec2 toView(Vec2 screen) const;                 // in the view's pixels from its top-left, y down
    void startPinch();
    struct Finger {
        int id;
        Vec2 at;
    };
    std::vector<Finger> fingers_;
    bool gesture_ = false;  // two fingers came down, and not all of them are up yet
    Vec2 pinchMapPoint_{};  // the map point under the fingers' midpoint when the pinch began
    float pinchZoom_ = 1, pinchSpan_ = 1;
    Vec2 last_{};
    bool down_ = false;
};
