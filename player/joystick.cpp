#include "player/joystick.h"

#include <cmath>

#include "vocabulary/heading.h"
#include "platform/time.h"
#include "player/controller.h"
#include "player/player.h"

// The background is fetched at creation too: a finger may land in the scene's first frame, whose
// input comes before the starts.
void VirtureJoyStick::Awake() { bgJoyStick = gameObject()->GetComponent<Image>(); }

void VirtureJoyStick::Start() {
    bgJoyStick = gameObject()->GetComponent<Image>();
    player = FindObjectOfType<Player>();
    if (playerNumber != 1)
        for (Player* p : FindObjectsOfType<Player>())
            if (p->number == playerNumber) player = p;
}

void VirtureJoyStick::OnPointerDown(const PointerEvent& e) {
    Selected();
    pointerPressed(e.position);
}

void VirtureJoyStick::OnDrag(const PointerEvent& e) { pointerDragged(e.position); }

void VirtureJoyStick::OnPointerUp(const PointerEvent&) {
    pointerReleased();
    UnSelected();
}

void VirtureJoyStick::Selected() {
    // While the game is paused the joystick cannot be taken up.
    bool paused = Controller::instance && Controller::instance->isGamePause;
    if (!paused) isSelected = true;
}

void VirtureJoyStick::UnSelected() {
    isSelected = false;
    direction.clear();
}

void VirtureJoyStick::pointerPressed(Vec2 screenPoint) { pointerDragged(screenPoint); }

std::string VirtureJoyStick::directionFor(Vec2 local, Vec2 size) {
    float u = size.x != 0 ? local.x / size.x : 0;
    float v = size.y != 0 ? local.y / size.y : 0;
    return Heading::nameOf({u, v});
}

int VirtureJoyStick::arrowIndex(const std::string& d) {
    if (d == "RIGHT") return 0;
    if (d == "LEFT") return 1;
    if (d == "UP") return 2;
    if (d == "DOWN") return 3;
    return -1;
}

void VirtureJoyStick::pointerDragged(Vec2 screenPoint) {
    if (!bgJoyStick) return;
    UIRect* rect = bgJoyStick->gameObject()->uiRect();
    Vec2 local;
    if (!rect || !ScreenPointToLocalPointInRectangle(*rect, screenPoint, local) || !isSelected) return;
    // A point outside the background keeps steering by the same rule.
    direction = directionFor(local, rect->size);
    colourMarks(arrowIndex(direction));
}

void VirtureJoyStick::pointerReleased() {
    time = 0;
    direction.clear();
    colourMarks(-1);
}

void VirtureJoyStick::colourMarks(int chosen) {
    for (std::size_t i = 0; i < arrow.size(); ++i) {
        if (!arrow[i]) continue;
        if (auto* img = arrow[i]->GetComponent<Image>()) img->color = static_cast<int>(i) == chosen ? kHighlight : kPlain;
    }
}

void VirtureJoyStick::Update() {
    if (!isSelected || !player) return;
    int side = arrowIndex(direction);
    if (side < 0) return;
    // A finger held through a pause keeps its selection but drives nothing: with game time stopped
    // no physics step runs, and a tank stepping on would drive through walls.
    if (Controller::instance && Controller::instance->isGamePause) return;
    // Held time keeps counting when the finger slides to another side; only a release clears it.
    time += Time::deltaTime();
    switch (side) {
        case 0: player->moveRight(time); break;
        case 1: player->moveLeft(time); break;
        case 2: player->moveUp(time); break;
        default: player->moveDown(time); break;
    }
}
