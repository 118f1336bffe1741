// Keys through the real front end, as a window gets them: keys held and tapped as a battle ends do
// nothing on the results screen, which waits for a press of its own; a name typed in the editor is
// only text, and M is the editor's mirror there and the sound's shortcut elsewhere.
#include <SDL.h>

#include "editor/editor_session.h"
#include "editor/stage_library.h"
#include "frontend_support.h"
#include "platform/settings.h"
#include "platform/ui.h"
#include "program_run.h"
#include "real_frontend.h"

namespace {
class WindowKeysTest : public RealFrontendTest {
protected:
    void SetUp() override {
        RealFrontendTest::SetUp();
        EditorSession::reset();
        StageLibrary::clearMemory();
        Settings::reset();
    }
    void TearDown() override {
        EditorSession::reset();
        StageLibrary::clearMemory();
        RealFrontendTest::TearDown();
    }
    void tap(SDL_Scancode sc) {
        push(keyEvent(sc, true));
        push(keyEvent(sc, false));
        frames(1);
    }
    // Letters typed as a keyboard types them: each key's press, its text, its release.
    void type(const std::string& text) {
        for (char c : text) {
            SDL_Scancode sc = c == ' ' ? SDL_SCANCODE_SPACE : SDL_GetScancodeFromName(std::string(1, c).c_str());
            push(keyEvent(sc, true));
            push(textEvent(std::string(1, c).c_str()));
            push(keyEvent(sc, false));
            frames(1);
        }
    }
    bool waitFor(const std::string& scene, int most) {
        for (int i = 0; i < most && Engine::get().sceneName() != scene; ++i) frames(1);
        return Engine::get().sceneName() == scene;
    }
    static bool onScreen(const char* name) {
        GameObject* o = FindByName(name);
        return o && o->uiRect()->screenMin().x >= 0;
    }
};
}  // namespace

TEST_F(WindowKeysTest, KeysHeldAndTappedAsABattleEndsLeaveTheResultsScreenWaiting) {
    std::string error;
    ASSERT_TRUE(StageLibrary::write("own-goal.txt", ownGoalCustomStage(), error)) << error;
    Engine::get().LoadSceneNow("My stages");
    frames(2);
    ASSERT_TRUE(VirtualControls::press("Play own-goal.txt"));
    ASSERT_TRUE(waitFor("Custom play", 5));
    frames(2);
    // Fire held, then an arrow held: the arrow is the key the keyboard repeats.
    push(keyEvent(SDL_SCANCODE_SPACE, true));
    push(keyEvent(SDL_SCANCODE_RIGHT, true));
    frames(1);
    auto holdFor = [&](int n) {
        for (int i = 0; i < n; ++i) {
            push(keyRepeat(SDL_SCANCODE_RIGHT));
            frames(1);
        }
    };
    for (int i = 0; i < 30 * 20 && Engine::get().sceneName() != "GameOver"; ++i) holdFor(1);
    ASSERT_EQ(Engine::get().sceneName(), "GameOver") << "the base still stands";
    takeLog();
    holdFor(15);
    tap(SDL_SCANCODE_SPACE);  // during the count, with the buttons parked
    holdFor(60);
    ASSERT_TRUE(onScreen("PlayButton")) << "the count is over";
    holdFor(30);
    push(keyEvent(SDL_SCANCODE_SPACE, false));
    frames(1);
    tap(SDL_SCANCODE_SPACE);  // a press of the results screen's own: it shows the focus
    holdFor(30);
    push(keyEvent(SDL_SCANCODE_RIGHT, false));
    frames(90);
    EXPECT_EQ(Engine::get().sceneName(), "GameOver");
    std::string log = takeLog();
    EXPECT_EQ(countOf(log, "On Home!") + countOf(log, "On Play!"), 0) << log;
    GameObject* focused = Engine::get().ui().selected();
    ASSERT_NE(focused, nullptr);
    // The next press presses the button the focus stands on.
    tap(SDL_SCANCODE_RETURN);
    frames(2);
    EXPECT_NE(Engine::get().sceneName(), "GameOver");
}

TEST_F(WindowKeysTest, ANameTypedInTheEditorIsOnlyTextAndMIsTheMirrorThere) {
    Engine::get().LoadSceneNow("Editor");
    frames(2);
    takeLog();
    ASSERT_TRUE(VirtualControls::press("TitleButton"));
    frames(1);
    type("Iron Mammoth");
    tap(SDL_SCANCODE_RETURN);  // the name is done
    EXPECT_EQ(EditorSession::draft().values().title, "Iron Mammoth");
    EXPECT_FALSE(Settings::muted());
    EXPECT_EQ(countOf(takeLog(), "Sound o"), 0);
    auto brush = [] { return FindByName("BrushLabel")->GetComponent<Text>()->text; };
    EXPECT_EQ(brush().find("MIRRORED"), std::string::npos) << brush();
    tap(SDL_SCANCODE_M);
    EXPECT_NE(brush().find("MIRRORED"), std::string::npos) << brush();
    EXPECT_FALSE(Settings::muted());

    // Where no scene takes the letter, M switches the sound off and on.
    Engine::get().LoadSceneNow("LevelPick");
    frames(2);
    tap(SDL_SCANCODE_M);
    EXPECT_TRUE(Settings::muted());
    tap(SDL_SCANCODE_M);
    EXPECT_FALSE(Settings::muted());
    std::string log = takeLog();
    EXPECT_EQ(countOf(log, "Sound off"), 1) << log;
    EXPECT_EQ(countOf(log, "Sound on"), 1) << log;
}
