// The look the menu screens share: the camera, the stretched background, a fort wall along the
// bottom, framed boxes and text buttons.
#pragma once
#include <functional>
#include <string>

#include "platform/math.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "platform/ui_kit.h"

namespace MenuLook {
// Colours of the menus.
constexpr Color kNight = Palette::kNight;
constexpr Color kGold = Palette::kGold;
constexpr Color kFrame = Palette::kFrame;
constexpr Color kBoxFace = Palette::kBoxFace;
constexpr Color kBlue = Palette::kBlue;
constexpr Color kGreen = Palette::kGreen;
constexpr Color kGrey = Palette::kGrey;
constexpr Color kDim = Palette::kDim;
constexpr Color kGreenText{0.45f, 0.9f, 0.45f, 1};  // good news on a box: a stage opened
constexpr Color kPlate{0.03f, 0.03f, 0.05f, 0.9f};  // under a text that stands over the wall

// The main camera of a menu: orthographic, 10 world units over the screen's height.
void buildCamera();
// The background picture stretched over the whole view by BGScaler, and the fort wall (left out
// where controls stand along the bottom).
void buildBackdrop(bool fortWall = true);
// Framed boxes and the full-screen shade (platform/ui_kit.h).
using ::makeBox;
using ::makeShade;
// A button that is a framed box with a text on it.
Button* makeTextButton(GameObject* parent, const std::string& name, const std::string& text, Vec2 anchor, Vec2 pos,
                       Vec2 size, Color face, std::function<void()> onClick);
}  // namespace MenuLook
