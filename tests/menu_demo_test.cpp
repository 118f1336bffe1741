// The menu's demo: 30 seconds of a menu left alone play a stage with the autoplay player on a
// scratch store; any activity, or the stage's end, brings the menu back with the progress untouched.
#include "flow/progress_keys.h"
#include "platform/store.h"
#include "scenes/autoplay.h"
#include "scenes/menu_demo.h"
#include "test_support.h"

class MenuDemoTest : public EngineTest {};

TEST_F(MenuDemoTest, AnIdleMenuPlaysADemoThatLeavesTheProgressAsItWas) {
    Engine::get().loadSceneNow(Scenes::Menu);
    MenuDemo demo(false);
    frames(2);
    int picked = PlayerPrefs::GetInt(Keys::LevelPicked), unlock = PlayerPrefs::GetInt(Keys::LevelUnlock);
    // Activity keeps the menu; 30 idle seconds start the demo.
    for (int f = 0; f < 29 * 30; ++f) { demo.beforeFrame(f % 300 == 0); frames(1); }
    EXPECT_EQ(Engine::get().sceneName(), Scenes::Menu);
    for (int f = 0; f < 31 * 30 && !demo.running(); ++f) { demo.beforeFrame(false); frames(1); }
    ASSERT_TRUE(demo.running());
    EXPECT_EQ(Engine::get().sceneName(), Scenes::map(1));
    EXPECT_NE(FindObjectOfType<Autoplay>(), nullptr);
    for (int f = 0; f < 90; ++f) { demo.beforeFrame(false); frames(1); }
    PlayerPrefs::SetInt(Keys::LevelUnlock, 40);  // whatever the demo writes is forgotten
    demo.beforeFrame(true);
    frames(1);
    EXPECT_FALSE(demo.running());
    EXPECT_EQ(Engine::get().sceneName(), Scenes::Menu);
    EXPECT_FALSE(gameConfig().autoplay);
    EXPECT_EQ(PlayerPrefs::GetInt(Keys::LevelPicked), picked);
    EXPECT_EQ(PlayerPrefs::GetInt(Keys::LevelUnlock), unlock);
}
