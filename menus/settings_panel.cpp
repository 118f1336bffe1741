/*
 * Builds the settings panel on demand, one at a time, and destroys it on closing. A press on a
 * setting runs through change, which alters Settings, stores the result and redraws the values
 * from Settings. The redraw finds its controls by object name, so the names given in open and
 * those used in refresh must agree. applySaved carries the stored values the other way, into
 * Settings, and install hands the panel to the pause code through pauseSettings.
 */
#include "menus/settings_panel.h"

#include <cmath>

#include "flow/play_mode.h"
#include "flow/progress_keys.h"
#include "platform/engine.h"
#include "platform/pixel_font.h"
#include "platform/settings.h"
#include "platform/store.h"
#include "platform/ui_kit.h"
#include "player/pause_settings.h"

namespace {
constexpr Color kButton = Palette::kBlue;
constexpr Color kOn = Palette::kGreen;
constexpr Color kOff{0.45f, 0.2f, 0.2f, 1};
constexpr Color kDimmedText{0.5f, 0.52f, 0.6f, 1};  // a value that does not apply while the sound is off
constexpr int kVolumeStep = 10;  // percent a press

// g_panel doubles as the open flag: isOpen tests it and close resets it. g_opener is the control
// that gets the focus back.
ObjectRef g_panel, g_opener;

// Rounded, not cut off: 0.7 has no exact float form, and a product just under 70 would otherwise
// read 69 and shift every later step.
int volumePercent() { return static_cast<int>(std::lround(Settings::masterVolume() * 100)); }

// Writes what Settings now holds, so it must run after the change. The sound key is the reverse of
// muted: muted stores 0, and applySaved mutes on 0.
void save() {
    PlayerPrefs::SetInt(Keys::SoundOn, Settings::muted() ? 0 : 1);
    PlayerPrefs::SetInt(Keys::SoundVolume, volumePercent());
    PlayerPrefs::SetInt(Keys::FullScreen, Settings::fullscreen() ? 1 : 0);
}

// A framed button with a text; the frame is the button's own picture, the face and label beneath it.
Button* textButton(GameObject* parent, const std::string& name, const std::string& text, Vec2 pos, Vec2 size, Color face,
                   std::function<void()> onClick) {
    Button* b = makeButton(parent, name, "", {0.5f, 0.5f}, pos, size, std::move(onClick));
    b->gameObject()->GetComponent<Image>()->color = Palette::kFrame;
    // The face is 8 smaller each way, which leaves a frame 4 wide on every side. The suffixes
    // "Face" and "Label" are what setButton looks up.
    makeImage(b->gameObject(), name + "Face", "", {0.5f, 0.5f}, {0, 0}, {size.x - 8, size.y - 8}, face);
    makeLabel(b->gameObject(), name + "Label", text, {0.5f, 0.5f}, {0, 0}, 21);
    return b;
}

// Parts that are not found are skipped, so refresh can name the full-screen button even where open
// left that row out.
void setButton(const char* name, const std::string& text, Color face) {
    if (GameObject* o = FindByName(std::string(name) + "Label")) o->GetComponent<Text>()->text = text;
    if (GameObject* o = FindByName(std::string(name) + "Face")) o->GetComponent<Image>()->color = face;
}

void refresh() {
    setButton("SoundButton", Settings::muted() ? "OFF" : "ON", Settings::muted() ? kOff : kOn);
    setButton("FullScreenButton", Settings::fullscreen() ? "ON" : "OFF", Settings::fullscreen() ? kOn : kOff);
    // With the sound off the volume reads off, dimmed with its buttons; they still set it for later.
    bool muted = Settings::muted();
    if (GameObject* o = FindByName("VolumeValue")) {
        auto* t = o->GetComponent<Text>();
        t->text = muted ? "OFF" : std::to_string(volumePercent()) + "%";
        t->color = muted ? kDimmedText : Palette::kFrame;
    }
    for (const char* name : {"VolumeDownButton", "VolumeUpButton"})
        if (GameObject* o = FindByName(std::string(name) + "Face")) o->GetComponent<Image>()->color = muted ? Palette::kGrey : kButton;
    if (GameObject* o = FindByName("ControlsText")) o->GetComponent<Text>()->text = SettingsPanel::controlsText();
}

// Takes a plain function pointer, so the lambdas passed in cannot capture anything; they work on
// Settings alone.
void change(void (*what)()) {
    what();
    save();
    refresh();
}
}  // namespace

namespace SettingsPanel {
namespace {
const char* const kKeys = "KEYS  ARROWS/WASD DRIVE\nSPACE FIRE   ESC PAUSE";
const char* const kPad = "PAD  D-PAD DRIVE   A FIRE\nSTART PAUSE   B BACK";
const char* const kTouch = "TOUCH  JOYSTICK DRIVES\nRED BUTTON FIRES";
}  // namespace

// Keyboard and gamepad together give both blocks, four lines in all. The touch text stands in only
// when neither is there.
std::string controlsText() {
    std::string out;
    auto add = [&out](const char* l) { out += (out.empty() ? "" : "\n") + std::string(l); };
    if (Settings::keyboardInUse()) add(kKeys);
    if (Settings::gamepadConnected()) add(kPad);
    if (out.empty()) add(kTouch);
    return out;
}

// Gives one block, not a list: two people on one screen come first, then the gamepad, then the
// keyboard, then touch.
std::string mainControlsText() {
    if (PlayMode::twoPlayers() && PlayMode::partner() == PlayMode::Partner::Person)
        return "P1  WASD DRIVE  SPACE FIRE\nP2  ARROWS DRIVE  ENTER FIRE";
    if (Settings::gamepadConnected()) return kPad;
    return Settings::keyboardInUse() ? kKeys : kTouch;
}

bool isOpen() { return static_cast<bool>(g_panel); }

void open(GameObject* opener) {
    // A repeated call keeps the panel and the opener of the first.
    if (isOpen()) return;
    g_opener = opener;
    GameObject* canvas = makeCanvas("SettingsPanel", 40);
    g_panel = canvas;
    makeShade(canvas, "SettingsShade");  // nothing beneath can be pressed while the panel shows
    bool full = Settings::fullscreenAvailable();
    // The box is as tall as what it holds: the title, the rows, the lines of the controls, CLOSE.
    constexpr float kTop = 110, kRowPitch = 80, kGap = 40, kBottom = 86, kControlsFont = 18;
    std::string controls = SettingsPanel::controlsText();
    float lines = static_cast<float>(PixelFont::lines(controls).size());
    // The last line counts only its capitals' height, not a full line pitch: a single line would
    // come to exactly 18, the font size.
    float controlsHeight = ((lines - 1) * PixelFont::kLineHeight + PixelFont::kCapHeight) * kControlsFont / PixelFont::kCapHeight;
    int rows = full ? 3 : 2;
    // The 30 is half a 60-high button, below the last row's centre. With three rows the sum is 110
    // + 160 + 30 + 40 + 40 + 86 = 466 plus the controls' height; with two rows, 386 plus it.
    // kBottom reaches the top of CLOSE, which is centred 56 above the bottom edge and 30 high on
    // each side of that.
    float h = kTop + kRowPitch * static_cast<float>(rows - 1) + 30 + kGap + controlsHeight + kGap + kBottom;
    GameObject* box = makeImage(canvas, "SettingsBox", "", {0.5f, 0.5f}, {0, 0}, {720, h}, Palette::kFrame)->gameObject();
    GameObject* face = makeImage(box, "SettingsFace", "", {0.5f, 0.5f}, {0, 0}, {712, h - 8}, Palette::kBoxFace)->gameObject();
    makeLabel(face, "SettingsTitle", "SETTINGS", {0.5f, 1}, {0, -44}, 28, Palette::kGold);

    // Rows are placed from the box's centre, y upwards. The 110 and the steps of 80 below repeat
    // kTop and kRowPitch, so change them together.
    float y = h / 2 - 110;
    auto rowLabel = [&](const char* name, const char* text) {
        // With the pivot on the right edge, labels of any length end at x = -60, 15 clear of the
        // volume's minus button, whose left edge is at -10 - 35 = -45.
        makeLabel(face, name, text, {0.5f, 0.5f}, {-60, y}, 21, {1, 1, 1, 1}, Text::Align::Right)->gameObject()->uiRect()->pivot = {1, 0.5f};
    };
    rowLabel("SoundLabel", "SOUND");
    textButton(face, "SoundButton", "", {110, y}, {200, 60}, kOn, [] { change([] { Settings::setMuted(!Settings::muted()); }); });
    y -= 80;
    rowLabel("VolumeLabel", "VOLUME");
    textButton(face, "VolumeDownButton", "-", {-10, y}, {70, 60}, kButton, [] {
        change([] { Settings::setMasterVolume(static_cast<float>(volumePercent() - kVolumeStep) / 100); });
    });
    makeLabel(face, "VolumeValue", "", {0.5f, 0.5f}, {110, y}, 21);
    textButton(face, "VolumeUpButton", "+", {230, y}, {70, 60}, kButton, [] {
        change([] { Settings::setMasterVolume(static_cast<float>(volumePercent() + kVolumeStep) / 100); });
    });
    if (full) {
        y -= 80;
        rowLabel("FullScreenLabel", "FULL SCREEN");
        textButton(face, "FullScreenButton", "", {110, y}, {200, 60}, kOff,
                   [] { change([] { Settings::setFullscreen(!Settings::fullscreen()); }); });
    }
    y -= 30 + kGap + controlsHeight / 2;
    makeLabel(face, "ControlsText", controls, {0.5f, 0.5f}, {0, y}, kControlsFont)->gameObject()->uiRect()->size = {700, controlsHeight + 10};
    Button* closeButton = textButton(face, "SettingsCloseButton", "CLOSE", {0, -h / 2 + 56}, {220, 60}, kButton, [] { close(); });
    // Fills in the texts and colours left blank above, so it has to follow the last control made.
    refresh();
    UISystem& ui = Engine::get().ui();
    ui.layout();
    ui.pushFocusScope(canvas, closeButton->gameObject());
    ui.setSelected(FindByName("SoundButton"));
}

void close() {
    GameObject* panel = g_panel.get();
    if (!panel) return;
    UISystem& ui = Engine::get().ui();
    // The scope is popped by its panel, so this comes before the panel is destroyed.
    ui.popFocusScope(panel);
    panel->SetActive(false);
    Destroy(panel);
    g_panel = ObjectRef();
    if (GameObject* o = g_opener.get()) ui.setSelected(o);
}

// A store without these keys gives sound on, full volume and no full screen. Mute and volume are
// kept apart, so a muted game remembers its level.
void applySaved() {
    Settings::setMuted(PlayerPrefs::GetInt(Keys::SoundOn, 1) == 0);
    Settings::setMasterVolume(static_cast<float>(PlayerPrefs::GetInt(Keys::SoundVolume, 100)) / 100);
    Settings::setFullscreen(PlayerPrefs::GetInt(Keys::FullScreen, 0) != 0);
}

void install() { pauseSettings = {open, close, mainControlsText}; }
}  // namespace SettingsPanel
