#include "scenes/message_scene.h"

#include "flow/progress_keys.h"
#include "platform/engine.h"
#include "platform/sprite.h"
#include "platform/ui_kit.h"

namespace {
void camera() {
    GameObject* cam = CreateObject("Main Camera");
    cam->AddComponent<Camera>()->background = {0.05f, 0.05f, 0.08f, 1};
}

// Splits a long message into lines that fit the screen.
std::string wrap(const std::string& s, std::size_t width) {
    std::string out, line;
    for (char ch : s) {
        line += ch;
        if (line.size() >= width && (ch == ' ' || ch == '/' || ch == ':')) { out += line + "\n"; line.clear(); }
    }
    return out + line;
}
}  // namespace

void buildMessageScene(const std::string& message, const std::string& nextScene) {
    camera();
    GameObject* canvas = makeCanvas("Canvas");
    makeLabel(canvas, "Title", "THIS STAGE CANNOT BE PLAYED", {0.5f, 0.5f}, {0, 140}, 28, {1, 0.8f, 0.3f, 1});
    Text* t = makeLabel(canvas, "Message", wrap(message, 60), {0.5f, 0.5f}, {0, 30}, 14);
    t->gameObject()->uiRect()->size = {1100, 200};
    std::string next = nextScene;
    makeButton(canvas, "HomeButton", "btn_home", {0.5f, 0.5f}, {0, -130}, {96, 96}, [next] { SceneManager::LoadScene(next); });
    makeLabel(canvas, "HomeLabel", "BACK TO THE STAGES", {0.5f, 0.5f}, {0, -205}, 14);
}

// After the last stage is won, play asks for stage 86, which does not exist: the player is told the
// campaign is done and goes back to the level picker. The saved keys stay as they were.
void buildCampaignCompleteScene() {
    camera();
    GameObject* canvas = makeCanvas("Canvas");
    makeImage(canvas, "Logo", "title", {0.5f, 0.5f}, {0, 200}, {512, 128});
    makeLabel(canvas, "Title", "CAMPAIGN COMPLETE", {0.5f, 0.5f}, {0, 60}, 36, {1, 0.85f, 0.2f, 1});
    makeLabel(canvas, "Message", "ALL 85 STAGES ARE WON. THE FORT STANDS.", {0.5f, 0.5f}, {0, 0}, 18);
    makeButton(canvas, "HomeButton", "btn_home", {0.5f, 0.5f}, {0, -130}, {96, 96},
               [] { SceneManager::LoadScene(Scenes::LevelPick); });
    makeLabel(canvas, "HomeLabel", "BACK TO THE STAGES", {0.5f, 0.5f}, {0, -205}, 14);
}
