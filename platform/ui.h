// The UI toolkit: screen rectangles anchored to their parent, text labels, images, buttons and
// panels; pointer pressed, dragged and released events; the touch list and the selected control.
// UI positions are screen pixels with the origin at the bottom left, y up.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/scene.h"

class Button;
class Image;

class UIRect : public Component {
public:
    Vec2 anchor{0.5f, 0.5f};  // point of the parent rectangle that local positions count from
    Vec2 pivot{0.5f, 0.5f};   // point of this rectangle that stands at its position
    Vec2 size{100, 100};
    float rotation = 0;       // degrees about the screen's normal, counter-clockwise
    int sortOrder = 0;        // for root rectangles (canvases): drawn above lower orders
    // A canvas: a root rectangle that covers the whole screen. With a reference height its
    // children are laid out in pixels of a screen of that height and scaled to the real one.
    // Set through the setter, so that the UI's list of canvases hears of it.
    bool fillsScreen() const { return fillScreen_; }
    void setFillScreen(bool on);
    float referenceHeight = 0;
    // Its descendants are drawn, and catch pointers, only inside this rectangle (a view that
    // scrolls over something larger than itself).
    bool cutsChildren = false;

    Vec2 worldScale() const;
    // Bottom-left corner and size on the screen.
    Vec2 screenMin() const;
    Vec2 screenSize() const;
    bool contains(Vec2 screenPoint) const;
    // The anchor point of this rectangle for a child.
    Vec2 anchorPoint(Vec2 childAnchor) const;
    // Whether its object catches pointers now: an interactable button (the first button decides),
    // an image that catches pointers (the first image), or a switched-on pointer handler.
    bool catchesPointers() const;

private:
    bool fillScreen_ = false;
    // Its object's first button and first image, and whether any of its components takes pointer
    // events, as they stood when `object` had `components` components: an object's components
    // are only ever added, never taken away, so these stand while the count does (and while the
    // rectangle is that object's: a copy asks its own). The hit test asks every shown rectangle,
    // and most hold only an image that catches nothing.
    struct Catchers {
        const GameObject* object = nullptr;
        std::size_t components = 0;
        const Button* button = nullptr;
        const Image* image = nullptr;
        bool handlers = false;
    };
    mutable Catchers catchers_;
};

// The nearest rectangle above `o` that cuts its children, or none.
const UIRect* cuttingRect(const GameObject* o);

// Converts a screen point into the rectangle's local coordinates, origin at its pivot.
bool ScreenPointToLocalPointInRectangle(const UIRect& rect, Vec2 screenPoint, Vec2& local);

class Text : public Component {
public:
    std::string text;
    Color color{1, 1, 1, 1};
    float fontSize = 16;  // pixel height of a capital letter
    enum class Align { Left, Center, Right } align = Align::Center;
    bool shadow = true;
};

class Image : public Component {
public:
    std::string sprite;   // empty: a plain rectangle of the colour
    Color color{1, 1, 1, 1};
    bool raycastTarget = false;  // catches pointers
};

struct PointerEvent {
    int pointerId = 0;
    Vec2 position{};
};

// A turn of the mouse wheel (or a touchpad's scroll) over a point: `steps` right and up (away from
// the player), with the modifier keys held.
struct ScrollEvent {
    Vec2 position{};
    Vec2 steps{};
    bool ctrl = false, shift = false;
};

// Scripts that take pointer events on their own rectangle implement this.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void OnPointerDown(const PointerEvent&) {}
    virtual void OnDrag(const PointerEvent&) {}
    virtual void OnPointerUp(const PointerEvent&) {}
    virtual void OnScroll(const ScrollEvent&) {}
};

class Button : public Component {
public:
    bool interactable = true;
    // Where the focus stands first when keys or a pad first reach the screen (its main action),
    // rather than on the first button in reading order.
    bool focusFirst = false;
    std::vector<std::function<void()>> onClick;  // press and release over the button
    std::vector<std::function<void()>> onDown;
    std::vector<std::function<void()>> onUp;
    bool pressed() const { return pressedBy_ != 0; }

private:
    friend class UISystem;
    int pressedBy_ = 0;
};

struct Touch {
    enum class Phase { Began, Moved, Stationary, Ended };
    int fingerId = 0;
    Vec2 position{};
    Phase phase = Phase::Began;
};

class UISystem {
public:
    // The screen is the game's area in pixels (the front end letterboxes the window to it).
    Vec2 screenSize{1280, 720};

    // Raw pointer input, queued by the front end or the scripted input and handled in phase 1.
    void pointerDown(int id, Vec2 pos);
    void pointerMove(int id, Vec2 pos);
    void pointerUp(int id, Vec2 pos);
    // A wheel's turn, for the handler of the rectangle under the point.
    void scroll(const ScrollEvent& e);
    void dispatch();

    const std::vector<Touch>& touches() const { return touches_; }
    GameObject* selected() const { return selected_.get(); }
    void setSelected(GameObject* o) { selected_ = o; }

    // A panel over the screen (a pause menu, a dialog) holds the focus while it is shown: keys and
    // gamepads reach only the buttons beneath `root`, and back (Escape, gamepad B) presses `back`.
    // Scopes stack; the last one pushed whose root is shown holds the focus.
    void pushFocusScope(GameObject* root, GameObject* back);
    void popFocusScope(GameObject* root);
    // The root of the scope holding the focus, or none.
    GameObject* focusScope() const;
    // Presses the back button of the scope holding the focus; false when there is none.
    bool back();
    // Whether keys and gamepads move a focus over the screen itself. A screen played with them
    // (a battle) sets it off: only a panel over it (the pause menu) has a focus then. Each scene
    // starts with it on.
    bool focusOutsidePanels = true;
    // Whether keys and gamepads have a focus now: outside panels, or a panel holding it.
    bool keysHaveFocus() const { return focusOutsidePanels || focusScope(); }
    // A button keys and gamepads may reach: shown (active, at least partly on the screen), enabled
    // and interactable. A button parked off the screen is not.
    bool reachable(const GameObject* button) const;

    // Told of every click of a button, just before the button's own handlers run (the menus' click).
    std::function<void(GameObject*)> onButtonClick;

    // Root rectangles and their descendants in drawing order (hit tests run it backwards).
    std::vector<GameObject*> drawOrder() const;
    // Fits every canvas to the screen (each frame, before the input). Only what changed is fitted
    // again: a rectangle gained or lost, a new screen size, or a canvas whose placement or fitting
    // fields something else altered since it was last fitted.
    void layout();
    // Looks at every rectangle again at the next layout: a rectangle was made a canvas, or a canvas
    // an ordinary one (UIRect::setFillScreen tells).
    void relayout() { walkAll_ = true; }
    GameObject* hitTest(Vec2 screenPoint) const;
    // Press and release a control by its object, as a finger at its centre does.
    bool click(GameObject* obj);
    void clear();
    // An object gained a UI rectangle, or one with a rectangle ends (the engine tells): the fitting
    // of canvases looks only at these.
    void noteRect(GameObject* o) { rects_.push_back(o); walkAll_ = true; }
    void rectGone(GameObject* o);
    // A scene's objects have ended together (the engine tells, before their memory goes): those
    // with rectangles leave the lists in one pass rather than one search and shift each.
    void endedTogether();

private:
    struct Raw { enum Kind { Down, Move, Up, Scroll } kind; int id; Vec2 pos; ScrollEvent scroll{}; };
    struct Pointer { int id; ObjectRef target; Vec2 pos; };
    std::vector<Raw> queue_;
    std::vector<Pointer> pointers_;
    std::vector<Touch> touches_;
    ObjectRef selected_;
    struct FocusScope { ObjectRef root, back; };
    std::vector<FocusScope> scopes_;
    std::vector<GameObject*> rects_;  // live objects with a UI rectangle, in the order they got it
    // The canvases among them as last fitted. Stale when a rectangle is gained or lost, or made a
    // canvas or unmade one (walkAll_), or the screen size differs from fittedScreen_; a canvas whose fields differ from what fitting it
    // gives (checked each frame, canvas by canvas) is fitted again.
    std::vector<GameObject*> canvases_;
    Vec2 fittedScreen_{-1, -1};
    bool walkAll_ = true;
    void fit(GameObject* o, UIRect& r);
    bool fitted(const GameObject* o, const UIRect& r) const;
    const FocusScope* topScope() const;
    // The root rectangles, in drawing order.
    std::vector<GameObject*> roots() const;
    void handleDown(int id, Vec2 pos);
    void handleMove(int id, Vec2 pos);
    void handleUp(int id, Vec2 pos);
    void handleScroll(const ScrollEvent& e);
};

namespace Screen {
int width();
int height();
}
