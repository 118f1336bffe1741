#include "menus/menu_look.h"

#include "vocabulary/draw_orders.h"
#include "menus/bg_scaler.h"
#include "platform/sprite.h"
#include "platform/ui_kit.h"

namespace MenuLook {
void buildCamera() {
    GameObject* cam = CreateObject("Main Camera");
    auto* c = cam->AddComponent<Camera>();
    c->orthographicSize = 5;
    c->background = kNight;
    cam->transform().setPosition({0, 0, -10});
}

void buildBackdrop(bool fortWall) {
    GameObject* bg = CreateObject("Background");
    auto* sr = bg->AddComponent<SpriteRenderer>();
    sr->sprite = "";  // a plain picture of the night colour: any detail would be stretched with it
    sr->color = kNight;
    sr->size = {1, 1};
    sr->order = DrawOrder::Ground;
    bg->AddComponent<BGScaler>();
    if (!fortWall) return;

    // Three courses of bricks along the bottom edge, wide enough for the widest screen (21:9 shows
    // about 23 units), with rock at every seventh place.
    GameObject* wall = CreateObject("FortWall");
    const float tile = 0.48f;
    for (int row = 0; row < 3; ++row)
        for (int col = -26; col <= 26; ++col) {
            GameObject* piece = CreateObject("WallPiece", wall);
            auto* r = piece->AddComponent<SpriteRenderer>();
            r->sprite = (row == 0 && col % 7 == 0) ? "rock" : "brick";
            r->size = {tile, tile};
            r->order = DrawOrder::Terrain;
            piece->transform().setLocalPosition({col * tile, -5.3f + row * tile, 0});
        }
}

Button* makeTextButton(GameObject* parent, const std::string& name, const std::string& text, Vec2 anchor, Vec2 pos,
                       Vec2 size, Color face, std::function<void()> onClick) {
    Button* b = makeButton(parent, name, "", anchor, pos, size, std::move(onClick));
    b->gameObject()->GetComponent<Image>()->color = kFrame;
    GameObject* inner = makeImage(b->gameObject(), name + "Face", "", {0.5f, 0.5f}, {0, 0}, {size.x - 8, size.y - 8}, face)->gameObject();
    makeLabel(inner, name + "Label", text, {0.5f, 0.5f}, {0, 0}, 18);
    return b;
}
}  // namespace MenuLook
