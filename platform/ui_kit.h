// Small helpers that build UI objects the same way in every scene.
#pragma once
#include <functional>
#include <string>

#include "platform/scene.h"
#include "platform/ui.h"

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
