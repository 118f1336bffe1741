/*
 * Puts a gold label on a dark plate sized to its text, then fades both out by their alpha. show()
 * wraps and joins the lines, sizes the plate, restarts the age and switches the root object on;
 * Update() adds to the age and switches it off when the fade ends. That active flag is what
 * shown() reports.
 */
#include "editor/fading_notice.h"

#include <algorithm>

#include "editor/editor_look.h"
#include "platform/time.h"
#include "platform/ui_kit.h"
#include "platform/utf8.h"

namespace {
constexpr std::size_t kLineChars = 30;  // the plate stays within the map's width
constexpr std::size_t kMostLines = 3;
constexpr Color kPlate{0.04f, 0.05f, 0.1f, 0.88f};
}  // namespace

FadingNotice* FadingNotice::build(GameObject* parent, Vec2 anchor, Vec2 pos) {
    GameObject* root = makeRect(parent, "Notice", anchor, pos, {0, 0});
    auto* n = root->AddComponent<FadingNotice>();
    n->plate_ = makeImage(root, "NoticePlate", "", {0.5f, 0.5f}, {0, 0}, {100, 60}, kPlate)->gameObject();
    n->label_ = makeLabel(n->plate_, "NoticeText", "", {0.5f, 0.5f}, {0, 0}, EditorLook::kFont, Palette::kGold);
    root->SetActive(false);
    return n;
}

void FadingNotice::show(const std::string& text) {
    std::vector<std::string> lines = EditorLook::wrap(text, kLineChars);
    // Text beyond three lines is dropped. The third line is fitted to 27 characters so that the
    // dots bring it to at most 30.
    if (lines.size() > kMostLines) lines.resize(kMostLines), lines.back() = Utf8::fitted(lines.back(), kLineChars - 3, "") + "...";
    std::string joined;
    std::size_t widest = 0;
    for (const std::string& l : lines) {
        joined += (joined.empty() ? "" : "\n") + l;
        widest = std::max(widest, Utf8::length(l));
    }
    label_->text = joined;
    // The letters' own size at kFont (three screen pixels a font pixel), with a margin round them.
    Vec2 size{static_cast<float>(widest) * 18 + 40, static_cast<float>(lines.size()) * 33 + 28};
    plate_->uiRect()->size = size;
    label_->gameObject()->uiRect()->size = size;
    age_ = 0;
    setStrength(1);
    gameObject()->SetActive(true);
}

bool FadingNotice::shown() const { return gameObject()->activeSelf(); }
const std::string& FadingNotice::text() const { return label_->text; }

void FadingNotice::Update() {
    // Unscaled time lets the notice run out whatever the game's time scale is.
    age_ += Time::unscaledDeltaTime();
    if (age_ >= kShownSeconds + kFadeSeconds) {
        gameObject()->SetActive(false);
        return;
    }
    // At an age of 2.8 seconds the strength is 1 - 0.3 / 0.6 = 0.5.
    setStrength(age_ <= kShownSeconds ? 1.0f : 1.0f - (age_ - kShownSeconds) / kFadeSeconds);
}

void FadingNotice::setStrength(float k) {
    plate_->GetComponent<Image>()->color.a = kPlate.a * k;
    label_->color.a = k;
}
