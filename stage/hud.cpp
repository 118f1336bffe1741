#include "stage/hud.h"

#include <algorithm>
#include <cmath>

#include "vocabulary/battle_margins.h"
#include "flow/play_mode.h"
#include "flow/progress_keys.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/pixel_font.h"
#include "platform/settings.h"
#include "platform/ui_kit.h"
#include "platform/sprite.h"
#include "platform/store.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "player/joystick.h"
#include "player/player.h"
#include "stage/game_manager.h"
#include "vocabulary/map_game.h"

// ---------------------------------------------------------------- lives label

LiveManager::LiveManager() { Expose("flip", [this] { flip(); }); }

void LiveManager::Start() {
    text = gameObject()->GetComponent<Text>();
    SetLiveNum(liveNum);
}

// May be called before Start: the number is stored first and the label looked up on demand, and
// Start then writes the stored number again.
void LiveManager::SetLiveNum(int num) {
    liveNum = num;
    if (!text) text = gameObject()->GetComponent<Text>();
    if (text) text->text = std::to_string(num);
}

// The name must match the one the constructor exposes; the first step comes after 0.1 seconds and
// the next ones every 0.2.
void LiveManager::Flip() { InvokeRepeating("flip", 0.1f, 0.2f); }

// One blinking step. The series is measured in the frame times of the steps, not the time between
// them, and ends with the label shown.
void LiveManager::flip() {
    isRender = !isRender;
    if (text) text->SetEnabled(isRender);
    // With frames of 1/60 second each step adds about 0.017, so a timeFlip of 0.2 takes about 12
    // steps, which is more than two seconds of blinking.
    timeFlipCounter += Time::deltaTime();
    if (timeFlipCounter >= timeFlip) {
        timeFlipCounter = 0;
        if (text) text->SetEnabled(true);
        CancelInvoke();
    }
}

// ---------------------------------------------------------------- stage number label

void MapManager::Start() {
    text = gameObject()->GetComponent<Text>();
    // The saved pick replaces whatever number mapNum held before the start.
    mapNum = PlayerPrefs::GetInt(Keys::LevelPicked);
    SetMapNum(mapNum);
}

void MapManager::SetMapNum(int num) {
    mapNum = num;
    if (text) text->text = std::to_string(num);
}

// ---------------------------------------------------------------- enemies-left blink

void BlinkOnChange::Start() {
    text_ = gameObject()->GetComponent<Text>();
    if (text_) last_ = text_->text;
}

void BlinkOnChange::Update() {
    if (!text_) return;
    if (text_->text != last_) {
        last_ = text_->text;
        since_ = 0;
    }
    if (since_ < 0) return;
    since_ += Time::deltaTime();
    constexpr float kFirst = 0.1f, kHalf = 0.2f, kBlinks = 3;
    if (since_ >= kFirst + 2 * kHalf * kBlinks - kHalf) {
        since_ = -1;
        text_->SetEnabled(true);
        return;
    }
    bool hidden = since_ >= kFirst && static_cast<int>((since_ - kFirst) / kHalf) % 2 == 0;
    text_->SetEnabled(!hidden);
}

// ---------------------------------------------------------------- a stage's own title

namespace {
// Screen pixels of a line as the painter draws it: whole screen pixels per font pixel.
float drawnWidth(const std::string& line, float fontSize, float layoutScale) {
    float perFontPixel = std::max(1.0f, std::round(fontSize * layoutScale / PixelFont::kCapHeight));
    return static_cast<float>(PixelFont::lineWidth(line)) * perFontPixel;
}
}  // namespace

std::pair<std::string, float> StageTitle::fitted(const std::string& title, float fontSize, float roomPixels, float layoutScale) {
    if (drawnWidth(title, fontSize, layoutScale) <= roomPixels) return {title, fontSize};
    std::string cut = title;
    if (drawnWidth(cut, kSmallFont, layoutScale) <= roomPixels) return {cut, kSmallFont};
    while (!cut.empty()) {
        // One whole character off the end, however many bytes it is written in.
        while (!cut.empty() && (static_cast<unsigned char>(cut.back()) & 0xC0) == 0x80) cut.pop_back();
        if (!cut.empty()) cut.pop_back();
        while (!cut.empty() && cut.back() == ' ') cut.pop_back();
        if (drawnWidth(cut + ".", kSmallFont, layoutScale) <= roomPixels) return {cut + ".", kSmallFont};
    }
    return {"", kSmallFont};
}

void StageTitle::Start() {
    auto* text = gameObject()->GetComponent<Text>();
    UIRect* rect = gameObject()->uiRect();
    if (!text || !rect || title.empty()) return;
    float scale = std::fabs(rect->worldScale().y);
    auto [shown, font] = fitted(title, text->fontSize, room * scale, scale);
    text->text = shown;
    text->fontSize = font;
    rect->size.x = room;
}

// ---------------------------------------------------------------- popups

void DestroyPoint::Start() {
    StartRoutine(1.0f, [this] { Destroy(gameObject()); });
    transform().setLocalScale({1.5f, 1.5f, 1.5f});
}

void Point::Start() {
    StartRoutine(timeLive, [this] { Destroy(gameObject()); });
    // 100 is only the starting text; a setpoint call made after Start replaces it.
    setpoint(100);
}

void Point::setpoint(int point) {
    if (!textNum) textNum = gameObject()->GetComponent<Text>();
    if (textNum) textNum->text = std::to_string(point);
}

Vec2 plateAround(const std::string& text, float fontSize) {
    float width = static_cast<float>(PixelFont::lineWidth(text)) * fontSize / PixelFont::kCapHeight;
    return {width + 1.4f * fontSize, fontSize * 2.0f};
}

void PlateFit::Start() {
    auto* t = gameObject()->GetComponent<Text>();
    if (UIRect* r = gameObject()->uiRect(); r && t) r->size = plateAround(t->text, t->fontSize);
}

// ---------------------------------------------------------------- game-over label

void GameOverLable::Start() {
    map = FindObjectOfType<MapGame>();
    // The target is read once, so the label does not follow a map that moves later; without a map
    // it heads for (0,0).
    if (map) targetPosition = map->transform().position().xy();
}

void GameOverLable::Update() {
    Vec3 at = transform().position();
    Vec3 to{targetPosition.x, targetPosition.y, 0};
    Vec3 d = to - at;
    float dist = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    float step = speed * Time::deltaTime();
    // Landing on the target once it is within one step prevents overshooting and keeps a distance
    // of 0 out of the division below. At speed 5 and a frame of 0.02 seconds the step is 0.1: from
    // 2 units away the label covers a twentieth of the way, from 0.05 away it lands.
    if (dist <= step || dist <= 0) transform().setPosition(to);
    else transform().setPosition(at + d * (step / dist));
}

// ---------------------------------------------------------------- enemy icon grid

Vec2 BotShowNew::layoutScale() const {
    // An object without a UI rectangle has no canvas scale, so its offsets count unscaled.
    if (UIRect* r = gameObject()->uiRect()) return r->worldScale();
    return {1, 1};
}

void BotShowNew::showBotsIcon(int numOfBot) {
    Vec2 k = layoutScale();
    Vec3 own = transform().position();
    pos_x = own.x - 50 * k.x;
    pos_y = own.y + 70 * k.y;
    // A count of zero or less leaves both lists empty, and the loop below then makes no icon.
    bots.assign(static_cast<std::size_t>(numOfBot > 0 ? numOfBot : 0), nullptr);
    iconRefs_.assign(bots.size(), ObjectRef());
    int columns = numOfColum > 0 ? numOfColum : 1;
    for (int i = 0; i < numOfBot; ++i) {
        // Icons fill row by row from the top left. With 4 columns, icon 5 gets c = 1 and r = 1; at
        // scale 1 it stands 25 left of and 50 above this object, from the corner at -50, +70.
        int c = i % columns, r = i / columns;
        Vec3 at{pos_x + d_x * k.x * c, pos_y - d_y * k.y * r, 0};
        GameObject* icon = Instantiate(botIcon, at, transform().rotation());
        icon->transform().SetParent(&transform(), true);
        bots[static_cast<std::size_t>(i)] = icon;
        iconRefs_[static_cast<std::size_t>(i)] = icon;
    }
}

void BotShowNew::InvisibaleAIcon(int index) {
    int n = static_cast<int>(bots.size());
    if (index < 1 || index > n) return;
    // Counting from the end turns index 1 of 20 icons into slot 19 and index 20 into slot 0, so
    // the grid empties from its last icon back to its first.
    auto at = static_cast<std::size_t>(n - index);
    // The references are preferred because they read as null once an icon is destroyed; the plain
    // pointers serve only when the public list no longer matches them in size.
    GameObject* icon = iconRefs_.size() == bots.size() ? iconRefs_[at].get() : bots[at];
    // Shrinking to nothing hides the icon but keeps its slot, so the indexes of the others stay
    // valid.
    if (icon) icon->transform().setLocalScale({0, 0, 0});
    Debug::Log("FUCKKKKKKKKK!!!");
}

// ---------------------------------------------------------------- the icons' feed

// The wave routine counts each type down as its tanks enter, so the sum of the counts is the
// number still to come.
int EnemyReserveIcons::stillToCome() const {
    if (!gameManager) return 0;
    return gameManager->botsToSend();
}

void EnemyReserveIcons::Start() {
    if (!gameManager) gameManager = FindObjectOfType<GameManager>();
    grid_ = gameObject()->GetComponent<BotShowNew>();
    if (!gameManager || !grid_) return;
    // The controller's total is the stage's full count once it has started; before, the counts are.
    total_ = gameManager->started() ? gameManager->totalBotsInMap : stillToCome();
    hidden_ = 0;
    grid_->showBotsIcon(total_);
    // Catches up at once with tanks that entered before this start: with a total of 20 and 18 to
    // come, two icons go immediately.
    Update();
}

void EnemyReserveIcons::Update() {
    if (!gameManager || !grid_) return;
    // With 20 in total, 3 hidden and 15 to come, the loop hides icons 4 and 5. hidden_ only grows
    // here, so a count that rises again brings no icon back.
    int toCome = stillToCome();
    while (hidden_ < total_ && total_ - hidden_ > toCome) grid_->InvisibaleAIcon(++hidden_);
}

// ---------------------------------------------------------------- world labels

void WorldPinnedLabel::Awake() {
    // A canvas made during a frame is fitted to the screen only at the next one.
    Engine::get().ui().layout();
    place();
}

void WorldPinnedLabel::Update() { place(); }

void WorldPinnedLabel::place() {
    // Climbs past the canvas and other UI parents to the first ancestor without a UI rectangle,
    // which is the world object to follow.
    Transform* anchor = transform().parent();
    while (anchor && anchor->gameObject()->uiRect()) anchor = anchor->parent();
    Camera* cam = Camera::main();
    // Without such an ancestor or a main camera the label keeps its last position.
    if (!anchor || !cam) return;
    Vec2 s = cam->WorldToScreenPoint(anchor->position());
    transform().setPosition({s.x, s.y, 0});
}

// ---------------------------------------------------------------- key hint

std::string KeyHint::message() {
    if (PlayMode::twoPlayers() && PlayMode::partner() == PlayMode::Partner::Person)
        return "P1 WASD DRIVE\nSPACE FIRES\nP2 ARROWS DRIVE\nENTER FIRES";
    if (Settings::gamepadConnected()) return "D-PAD DRIVES\nA FIRES\nSTART PAUSES";
    if (Settings::keyboardInUse()) return "ARROWS/WASD\nDRIVE\nSPACE FIRES\nESC PAUSES";
    return "";
}

void KeyHint::Start() {
    std::string what = message();
    int seen = PlayerPrefs::GetInt(Keys::KeyHintBattles);
    // Two people sharing the keys are told theirs every battle; the one-player count stays as it was.
    bool twoAtKeys = PlayMode::twoPlayers() && PlayMode::partner() == PlayMode::Partner::Person;
    if (what.empty() || (seen >= kBattles && !twoAtKeys)) {
        gameObject()->SetActive(false);
        return;
    }
    if (!twoAtKeys) PlayerPrefs::SetInt(Keys::KeyHintBattles, seen + 1);
    if (text) text->text = what;
    player_ = FindObjectOfType<Player>();
    joystick_ = FindObjectOfType<VirtureJoyStick>();
}

// A finger or a key on the joystick, the fire flag, or a step (a turn in place included) under way.
bool KeyHint::playerActed() {
    if (joystick_ && joystick_->selected()) return true;
    return player_ && (player_->isFire || !player_->finishMoveNow());
}

void KeyHint::Update() {
    shown_ += Time::unscaledDeltaTime();
    if (fading_ < 0 && (shown_ >= holdSeconds || playerActed())) fading_ = 0;
    if (fading_ < 0) return;
    fading_ += Time::unscaledDeltaTime();
    float left = fadeSeconds - fading_;
    if (left <= 0) {
        gameObject()->SetActive(false);
        return;
    }
    float alpha = left / fadeSeconds;
    if (text) text->color.a = alpha;
    if (plate) plate->color.a = 0.85f * alpha;
}

namespace {
// The message's words (split at spaces, and after a slash) in lines of at most `room` font pixels;
// empty when a word alone is wider.
std::vector<std::string> wrapped(const std::string& message, float room) {
    std::vector<std::string> lines;
    std::string line, word;
    bool fits = true;
    auto place = [&](bool endOfLine) {
        if (!word.empty()) {
            std::string longer = line.empty() ? word : line + (line.back() == '/' ? "" : " ") + word;
            if (static_cast<float>(PixelFont::lineWidth(longer)) <= room) line = longer;
            else {
                if (!line.empty()) lines.push_back(line);
                line = word;
                fits = fits && static_cast<float>(PixelFont::lineWidth(word)) <= room;
            }
            word.clear();
        }
        if (endOfLine && !line.empty()) {
            lines.push_back(line);
            line.clear();
        }
    };
    for (char c : message) {
        if (c == '\n') place(true);
        else if (c == ' ') place(false);
        else {
            word += c;
            if (c == '/') place(false);
        }
    }
    place(true);
    if (!fits) lines.clear();
    return lines;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) text += (text.empty() ? "" : "\n") + l;
    return text;
}
}  // namespace

KeyHint::Fit KeyHint::fitted(const std::string& message, float roomPixels, float layoutScale, int mostLines,
                             float mostHeightPixels) {
    Fit fit;
    for (float font = kFont; font >= kSmallestFont; font -= 1) {
        float perFontPixel = std::max(1.0f, std::round(font * layoutScale / PixelFont::kCapHeight));
        std::vector<std::string> lines = wrapped(message, roomPixels / perFontPixel);
        fit = {joined(lines), font, static_cast<int>(lines.size()), perFontPixel};
        bool lowEnough = mostHeightPixels <= 0 || fit.lines * PixelFont::kLineHeight * perFontPixel <= mostHeightPixels;
        if (!lines.empty() && fit.lines <= mostLines && lowEnough) return fit;
    }
    if (fit.lines == 0) fit = {message, kSmallestFont, 1 + static_cast<int>(std::count(message.begin(), message.end(), '\n')), 1};
    return fit;
}

void addKeyHint(GameObject& canvas) {
    // For two, the hint stands between the second player's row and the first player's fire button,
    // which stands above the joystick: smaller words on a shorter plate.
    const bool forTwo = PlayMode::twoPlayers();
    const Vec2 kPhoneSize = forTwo ? Vec2{280, 96} : Vec2{280, 160};
    const float phoneFont = forTwo ? 12 : KeyHint::kFont;
    Image* plate = makeImage(&canvas, "KeyHint", "", {0.5f, 1}, {-BattleMargins::kPhoneColumn, forTwo ? -302.0f : -325.0f},
                             kPhoneSize, {0.02f, 0.02f, 0.04f, 0.85f});
    Text* text = makeLabel(plate->gameObject(), "KeyHintText", "", {0.5f, 0.5f}, {0, 0}, phoneFont);
    text->gameObject()->uiRect()->size = {kPhoneSize.x - 10, kPhoneSize.y - 10};
    auto* hint = plate->gameObject()->AddComponent<KeyHint>();
    hint->text = text;
    hint->plate = plate;
    // A narrow screen's left margin is narrower than the plate: the plate takes the room beside
    // the map and the words the largest size that fits in it. Made after the hint, so that it
    // starts once the hint has its words.
    GameObject* o = plate->gameObject();
    o->AddComponent<ScreenShapeLayout>()->place = [o, text, kPhoneSize, phoneFont, forTwo, message = std::string()](Vec2 screen) mutable {
        if (message.empty()) message = text->text;
        UIRect* r = o->uiRect();
        Vec3 at = o->transform().localPosition();
        Vec2 size = kPhoneSize;
        text->text = message;
        text->fontSize = phoneFont;
        if (ScreenShape::narrow(screen)) {
            float scale = screen.y / BattleMargins::kCanvasHeight;
            size.x = std::min(kPhoneSize.x, BattleMargins::sideRoom(screen) - 8);
            // For two, the room between the second player's level and the first player's fire button.
            constexpr float kTwoTop = -299, kTwoBottom = -350, kTwoPadding = 4;
            const float room = (kTwoTop - kTwoBottom - kTwoPadding) * scale;
            KeyHint::Fit fit = forTwo ? KeyHint::fitted(message, (size.x - 10) * scale, scale, 4, room)
                                      : KeyHint::fitted(message, (size.x - 10) * scale, scale);
            // The smallest screens have no room for four lines even at one pixel a font pixel: the
            // same keys, said shorter.
            if (forTwo && fit.lines * PixelFont::kLineHeight * fit.perFontPixel > room)
                fit = KeyHint::fitted("P1 WASD SPACE\nP2 ARROWS ENTER", (size.x - 10) * scale, scale, 3, room);
            text->text = fit.text;
            text->fontSize = fit.font;
            float words = fit.lines * PixelFont::kLineHeight * fit.perFontPixel / scale;
            size.y = forTwo ? words + kTwoPadding : std::max(kPhoneSize.y, words + 16);
            if (forTwo) at.y = (kTwoTop + kTwoBottom) / 2;
        }
        o->transform().setLocalPosition({BattleMargins::column(screen, -1), at.y, at.z});
        r->size = size;
        text->gameObject()->uiRect()->size = {size.x - 10, size.y - 10};
    };
}
