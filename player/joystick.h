// The battle screen's virtual joystick, the only source of movement: while a finger holds a side
// of it, it calls the tank's move operation of that side in every frame, with the time held.
#pragma once
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/scene.h"
#include "platform/ui.h"

class Player;

class VirtureJoyStick : public Script, public PointerHandler {
public:
    std::vector<GameObject*> arrow;  // marks with UI images: 0 right, 1 left, 2 up, 3 down
    float time = 0;
    int playerNumber = 1;  // whose tank it drives

    static constexpr Color kHighlight{1, 0.65f, 0.65f, 1};
    static constexpr Color kPlain{1, 1, 1, 1};

    void Awake() override;
    void Start() override;
    void Update() override;

    // The scene's binding: a finger put on the joystick selects it before its press is handled,
    // and lifting it ends the selection after the release is handled.
    void OnPointerDown(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;

    void Selected();
    void UnSelected();
    void pointerPressed(Vec2 screenPoint);
    void pointerDragged(Vec2 screenPoint);
    void pointerReleased();

    // The direction name of a point given in the background's local coordinates (origin at its
    // pivot), for a background of this size: the larger of |x / width| and |y / height| wins, ties
    // go to the vertical, and the pivot itself gives "DOWN".
    static std::string directionFor(Vec2 local, Vec2 size);
    // Index of a direction's mark: RIGHT 0, LEFT 1, UP 2, DOWN 3; -1 for none.
    static int arrowIndex(const std::string& direction);

    const std::string& chosenDirection() const { return direction; }
    bool selected() const { return isSelected; }

private:
    Image* bgJoyStick = nullptr;
    bool isSelected = false;
    std::string direction;
    Player* player = nullptr;

    void colourMarks(int chosen);
};
