// Small helpers that build UI objects the same way in every scene.
#pragma once
#include <functional>
#include <string>

#include "platform/scene.h"
#include "platform/ui.h"

// The colours the screens share.
namespace Palette {
constexpr Color kNight{0.055f, 0.055f, 0.07f, 1};  // the background's own colour, also the camera's
constexpr Color kGold{1, 0.82f, 0.25f, 1};
constexpr Color kFrame{0.85f, 0.86f, 0.92f, 1};
constexpr Color kBoxFace{0.1f, 0.13f, 0.27f, 1};
constexpr Color kBlue{0.16f, 0.25f, 0.55f, 1};
constexpr Color kGreen{0.16f, 0.55f, 0.25f, 1};
constexpr Color kGrey{0.33f, 0.34f, 0.4f, 1};
constexpr Color kDim{0, 0, 0, 0.7f};
}  // namespace Palette

// A full-screen canvas laid out in pixels of a 720-pixel-high screen.
GameObject* makeCanvas(const std::string& name, int sortOrder = 0, float referenceHeight = 720);
// A rectangle under `parent`, its pivot placed at `pos` from the parent's `anchor` point.
GameObject* makeRect(GameObject* parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size, Vec2 pivot = {0.5f, 0.5f});
Text* makeLabel(GameObject* parent, const std::string& name, const std::string& text, Vec2 anchor, Vec2 pos,
                float fontSize, Color color = {1, 1, 1, 1}, Text::Align align = Text::Align::Center);
Image* makeImage(GameObject* parent, const std::string& name, const std::string& sprite, Vec2 anchor, Vec2 pos, Vec2 size,
                 Color color = {1, 1, 1, 1});
// A button with a picture; `onClick` runs on press and release over it.
Button* makeButton(GameObject* parent, const std::string& name, const std::string& sprite, Vec2 anchor, Vec2 pos, Vec2 size,
                   std::function<void()> onClick);
// A framed box: a frame of `frame` colour with a face inside; returns the face.
GameObject* makeBox(GameObject* parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size, Color frame = Palette::kFrame,
                    Color face = Palette::kBoxFace);
// A full-screen shade that catches every pointer, so that nothing under it can be pressed.
GameObject* makeShade(GameObject* parent, const std::string& name);
