/*
 * Builds the framed buttons and the message panel, wraps text to a width in characters, and works
 * out how much of the screen the map and the side panel get. A panel button is a text button whose
 * top-left position has been turned into a centre. The message panel wraps its text here before
 * showing it, and it has to be built once before it is shown. The two layout functions share the
 * same narrow-screen test, so the panel's scale and the map's room change together.
 */
#include "editor/editor_look.h"

#include <algorithm>

#include "vocabulary/screen_shape.h"
#include "platform/ui_kit.h"
#include "platform/utf8.h"

namespace EditorLook {
void TextButton::SetEnabled(bool on) const {
    // Only this line stops the presses; the fading below is looks alone, which is why
    // setLooksReady can be used by itself.
    button->interactable = on;
    setLooksReady(on);
}

void TextButton::setLooksReady(bool ready) const { label->color.a = ready ? 1.0f : 0.4f; }

TextButton textButton(GameObject* parent, const std::string& name, const std::string& text, Vec2 anchor, Vec2 pos, Vec2 size,
                      std::function<void()> onClick) {
    TextButton t;
    t.button = makeButton(parent, name, "", anchor, pos, size, std::move(onClick));
    t.button->gameObject()->GetComponent<Image>()->color = Palette::kFrame;
    // The face is 6 pixels smaller than the button and centred on it, so 3 pixels of the frame
    // colour stay visible on each side.
    t.face = makeImage(t.button->gameObject(), name + "Face", "", {0.5f, 0.5f}, {0, 0}, {size.x - 6, size.y - 6}, kOff);
    t.label = makeLabel(t.face->gameObject(), name + "Label", text, {0.5f, 0.5f}, {0, 0}, kFont);
    t.label->gameObject()->uiRect()->size = {size.x, size.y};
    return t;
}

TextButton panelButton(GameObject* parent, const std::string& name, const std::string& text, float x, float y, float w, float h,
                       std::function<void()> onClick) {
    // From a top-left corner with y down to a centre with y up: x 448, y 4, size 44 x 40 becomes
    // (470, -24).
    return textButton(parent, name, text, {0, 1}, {x + w / 2, -(y + h / 2)}, {w, h}, std::move(onClick));
}

std::vector<std::string> wrap(const std::string& text, std::size_t width) {
    std::vector<std::string> lines;
    std::string rest = text;
    while (Utf8::length(rest) > width) {
        std::size_t limit = Utf8::prefixBytes(rest, width);  // widths count characters, never bytes
        std::size_t cut = rest.rfind(' ', limit);
        // With no space to cut at, or only one at the very start, the word itself is split at the
        // limit; a cut of 0 would take nothing off and the loop would not end.
        if (cut == std::string::npos || cut == 0) cut = limit;
        lines.push_back(rest.substr(0, cut));
        rest = rest.substr(cut);
        while (!rest.empty() && rest.front() == ' ') rest.erase(rest.begin());
    }
    // An empty text still gives one empty line.
    if (!rest.empty() || lines.empty()) lines.push_back(rest);
    return lines;
}

void MessagePanel::build(GameObject* parent) {
    root_ = makeRect(parent, "MessagePanel", {0.5f, 0.5f}, {0, 0}, {20000, 20000});
    makeShade(root_, "MessageShade");
    GameObject* box = makeBox(root_, "MessageBox", {0.5f, 0.5f}, {0, 0}, {760, 380});
    title_ = makeLabel(box, "MessageTitle", "", {0.5f, 1}, {0, -40}, kTitleFont, Palette::kGold);
    title_->gameObject()->uiRect()->size.x = 740;
    text_ = makeLabel(box, "MessageText", "", {0.5f, 0.5f}, {0, 15}, kFont);
    text_->gameObject()->uiRect()->size = {740, 220};
    // The button keeps `this`, so the panel must stay at the same address for as long as its
    // button exists.
    textButton(box, "MessageOkButton", "OK", {0.5f, 0}, {0, 50}, {160, 60}, [this] { hide(); });
    root_->SetActive(false);
}

void MessagePanel::show(const std::string& title, const std::string& text) {
    title_->text = title;
    std::string joined;
    // 36 letters of at most 20 pixels take 720 of the label's 740.
    std::vector<std::string> lines = wrap(text, 36);
    if (lines.size() > 7) lines.resize(7), lines.back() += " ...";
    for (const std::string& l : lines) joined += (joined.empty() ? "" : "\n") + l;
    text_->text = joined;
    root_->SetActive(true);
}

void MessagePanel::hide() {
    // Before build() there is no root: hiding does nothing, and shown() answers false.
    if (root_) root_->SetActive(false);
}
bool MessagePanel::shown() const { return root_ && root_->activeSelf(); }

namespace {
constexpr float kPanelWidth = 560, kPanelMargin = 20, kMapLeft = 24, kGap = 24;
constexpr float kFullMap = 624;
constexpr float kNarrowPanel = 0.75f;  // its words keep whole pixel sizes that fit its buttons
}  // namespace

float panelScale(Vec2 screen) { return ScreenShape::narrow(screen) ? kNarrowPanel : 1.0f; }

float mapRoom(Vec2 screen) {
    if (!ScreenShape::narrow(screen)) return kFullMap;
    // The canvas is 720 high whatever the screen: 1024 x 768 is 960 wide on it, which leaves 960 -
    // 20 - 420 - 24 - 24 = 472 for the map.
    float canvasWidth = screen.x * 720 / screen.y;
    return std::clamp(canvasWidth - kPanelMargin - kPanelWidth * kNarrowPanel - kGap - kMapLeft, 1.0f, kFullMap);
}
}  // namespace EditorLook
