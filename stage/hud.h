// The battle heads-up display: lives label, stage number label, points popups, the game-over
// label and the grid of enemy icons.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "platform/math.h"
#include "platform/scene.h"

class Text;
class MapGame;
class GameManager;

class LiveManager : public Script {
public:
    LiveManager();
    Text* text = nullptr;
    int liveNum = 3;
    float timeFlip = 0.2f;
    float timeFlipCounter = 0;
    bool isRender = false;

    void Start() override;
    void SetLiveNum(int num);
    void Flip();

private:
    void flip();
};

class MapManager : public Script {
public:
    Text* text = nullptr;
    int mapNum = 1;
    void Start() override;
    void SetMapNum(int num);
};

class DestroyPoint : public Script {
public:
    void Start() override;
};

class Point : public Script {
public:
    float timeLive = 1.0f;
    Text* textNum = nullptr;
    void Start() override;
    void setpoint(int point);
};

class GameOverLable : public Script {
public:
    float speed = 5.0f;
    Vec2 targetPosition{};
    void Start() override;
    void Update() override;

private:
    MapGame* map = nullptr;
};

class BotShowNew : public Script {
public:
    TemplateRef botIcon;
    float d_x = 25;
    float d_y = 20;
    int numOfColum = 4;
    std::vector<GameObject*> bots;
    float pos_x = 0, pos_y = 0;

    // Lays out the icons; on the screen layer the offsets count in the canvas's layout pixels, so
    // the grid keeps its shape on every screen size.
    void showBotsIcon(int numOfBot);
    // Hides icon `index` counted from the last (1 … the number of icons); other indexes are refused.
    void InvisibaleAIcon(int index);

private:
    Vec2 layoutScale() const;
    std::vector<ObjectRef> iconRefs_;  // the same icons, read as gone once destroyed
};

// Drives the enemy icon grid on the same object: one icon per enemy tank the stage still has to
// send in, shown when the display starts; one icon goes each time an enemy tank enters the map.
class EnemyReserveIcons : public Script {
public:
    GameManager* gameManager = nullptr;  // found at start when not set

    void Start() override;
    void Update() override;

private:
    int stillToCome() const;
    BotShowNew* grid_ = nullptr;
    int total_ = 0;
    int hidden_ = 0;
};

// Keeps a screen-layer label over an object of the world as the main camera sees it: the label
// stands in a full-screen canvas that is a child of that object, so that it is laid out and drawn
// like the rest of the screen layer (the game-over and pause labels).
class WorldPinnedLabel : public Script {
public:
    void Awake() override;
    void Update() override;

private:
    void place();
};

// Blinks its label for a moment each time the label's text changes (the enemies-left number), as
// the lives label blinks at a loss: hidden for a fifth of a second three times, the first a tenth of
// a second after the change, and shown again at the end. Game time: a pause holds it.
class BlinkOnChange : public Script {
public:
    void Start() override;
    void Update() override;

private:
    Text* text_ = nullptr;
    std::string last_;
    float since_ = -1;  // seconds since the last change while the blink runs
};

// Shows a stage's own title in place of its number on the stage label (the player's own stages
// play in stage 1's band): in the label's font when it fits the room beside the map, else in a
// smaller one, cut with a dot when even that is too wide.
class StageTitle : public Script {
public:
    std::string title;
    float room = 150;  // layout pixels from the label's left edge to the map
    static constexpr float kSmallFont = 14;

    void Start() override;
    // The text and font that fit `title` into `roomPixels` screen pixels, for a label whose layout
    // pixel is `layoutScale` screen pixels: tries `fontSize`, then kSmallFont.
    static std::pair<std::string, float> fitted(const std::string& title, float fontSize, float roomPixels, float layoutScale);
};

// The size of a plate that holds a one-line text of this font size with a margin around it, in the
// canvas's layout pixels (the margin covers the rounding of the font to whole screen pixels).
Vec2 plateAround(const std::string& text, float fontSize);

// Fits the label's own rectangle, and the plate drawn on it, around its text when it starts: a
// popup's text is written after the popup is made.
class PlateFit : public Script {
public:
    void Start() override;
};

// A short hint of the controls beside the map, on the first few battles of a player who has keys
// or a gamepad: it stands until the player first drives or fires (at most `holdSeconds`) and then
// fades. It only draws: nothing of the battle reads it.
class KeyHint : public Script {
public:
    static constexpr int kBattles = 3;  // battles that show it
    static constexpr float kFont = 18;  // capital height of its words where they fit
    static constexpr float kSmallestFont = 7;
    static constexpr int kMostLines = 7;
    float holdSeconds = 9.5f;
    float fadeSeconds = 0.5f;
    Text* text = nullptr;
    class Image* plate = nullptr;

    void Start() override;
    void Update() override;
    // What the hint says for the devices in use; empty with a touch screen alone.
    static std::string message();
    // The message for a narrow room: its words in lines of at most `roomPixels` screen pixels (the
    // canvas scaled by `layoutScale`), at the largest capital height up to kFont that needs at
    // most `mostLines` lines (and, when given, at most `mostHeightPixels` high).
    struct Fit {
        std::string text;
        float font = kFont;
        int lines = 0;
        float perFontPixel = 1;  // screen pixels a font pixel is drawn at
    };
    static Fit fitted(const std::string& message, float roomPixels, float layoutScale, int mostLines = kMostLines,
                      float mostHeightPixels = 0);

private:
    bool playerActed();
    float shown_ = 0;
    float fading_ = -1;  // seconds into the fade, once it has begun
    class Player* player_ = nullptr;
    class VirtureJoyStick* joystick_ = nullptr;
};

// The hint on a battle's screen canvas (laid out for a 720-pixel-high screen), in the left column
// beside the map, between the lives and the joystick.
void addKeyHint(GameObject& canvas);
