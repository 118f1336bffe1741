// The controls of the editor's two scenes, in the screens' common look: framed text buttons with a face that
// shows whether a toggle is on, text wrapped to a width, and a message panel.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/ui_kit.h"

namespace EditorLook {
constexpr float kFont = 21;       // 14 pixels tall on an 800-pixel-wide window, never less
constexpr float kTitleFont = 28;
constexpr float kCharWidth = 20;  // what one letter of kFont takes, at the widest
constexpr Color kOn = Palette::kGreen;
constexpr Color kOff = Palette::kBlue;
constexpr Color kBad{0.85f, 0.2f, 0.2f, 1};

struct TextButton {
    Button* button = nullptr;
    Image* face = nullptr;
    Text* label = nullptr;
    void setOn(bool on) const { face->color = on ? kOn : kOff; }
    void SetEnabled(bool on) const;
    // Looks as SetEnabled does, but a press still comes, to say why the control cannot act yet.
    void setLooksReady(bool ready) const;
};
TextButton textButton(GameObject* parent, const std::string& name, const std::string& text, Vec2 anchor, Vec2 pos, Vec2 size,
                      std::function<void()> onClick);
// A text button of a panel laid out from its top-left corner: `x`, `y` run right and down from the
// parent's top-left corner to the button's.
TextButton panelButton(GameObject* parent, const std::string& name, const std::string& text, float x, float y, float w, float h,
                       std::function<void()> onClick);
// Splits a text into lines of at most `width` letters, at spaces where it can.
std::vector<std::string> wrap(const std::string& text, std::size_t width);

// A panel over the scene with a message and an OK button ("MessageOkButton"), hidden until shown.
class MessagePanel {
public:
    void build(GameObject* canvasParent);
    void show(const std::string& title, const std::string& text);
    void hide();
    bool shown() const;

private:
    GameObject* root_ = nullptr;
    Text* title_ = nullptr;
    Text* text_ = nullptr;
};

// The editor's screen: the map at the left, the panel (560 x 690 canvas pixels at full size) at the
// right. A screen narrower than a phone's (4:3 … 16:10) has too little width for both at full
// size: the panel is drawn smaller and the map takes the width left.
float panelScale(Vec2 screenPixels);
float mapRoom(Vec2 screenPixels);  // canvas pixels the map's side may take
}  // namespace EditorLook
