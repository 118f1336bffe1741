// The look the menu screens share: the camera, the stretched background, a fort wall along the
// bottom, framed boxes and text buttons.
#pragma once
#include <functional>
#include <string>

#include "platform/math.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace MenuLook {
// Colours of the menus.
constexpr Color kNight{0.055f, 0.055f, 0.07f, 1};  // the background's own colour, also the camera's
constexpr Color kGold{1, 0.82f, 0.25f, 1};
constexpr Color kFrame{0.85f, 0.86f, 0.92f, 1};
constexpr Color kBoxFace{0.1f, 0.13f, 0.27f, 1};
constexpr Color kBlue{0.16f, 0.25f, 0.55f, 1};
constexpr Color kGreen{0.16f, 0.55f, 0.25f, 1};
constexpr Color kGrey{0.33f, 0.34f, 0.4f, 1};
constexpr Color kDim{0, 0, 0, 0.7f};
constexpr Color kPlate{0.03f, 0.03f, 0.05f, 0.9f};  // under a text that stands over the wall

// The main camera of a menu: orthographic, 10 world units over the screen's height.
void buildCamera();
// The background picture stretched over the whole view by BGScaler, and the fort wall.
void buildBackdrop();
// A framed box: a frame of `frame` colour with a face inside; returns the face.
GameObject* makeBox(GameObject* parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size, Color frame = kFrame,
                    Color face = kBoxFace);
// A button that is a framed box with a text on it.
Button* makeTextButton(GameObject* parent, const std::string& name, const std::string& text, Vec2 anchor, Vec2 pos,
                       Vec2 size, Color face, std::function<void()> onClick);
// A full-screen shade that catches every pointer, so that nothing under it can be pressed.
GameObject* makeShade(GameObject* parent, const std::string& name);
}  // namespace MenuLook
