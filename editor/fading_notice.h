// A short notice over the editor that needs no OK: it stands a few seconds, fades by itself, and
// never catches a pointer, so that painting and the buttons go on beneath it.
#pragma once
#include <string>

#include "platform/scene.h"
#include "platform/ui.h"

class FadingNotice : public Script {
public:
    static constexpr float kShownSeconds = 2.5f;  // at full strength, then the fade
    static constexpr float kFadeSeconds = 0.6f;

    // Builds the notice under `parent` (while the scene is built) with its centre at `pos` from the
    // parent's `anchor` point; hidden.
    static FadingNotice* build(GameObject* parent, Vec2 anchor, Vec2 pos);
    // Shows a text (wrapped into a few lines), the time starting again.
    void show(const std::string& text);
    bool shown() const;
    const std::string& text() const;
    void Update() override;

private:
    void setStrength(float k);
    GameObject* plate_ = nullptr;
    Text* label_ = nullptr;
    float age_ = 0;
};
