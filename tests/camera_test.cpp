// The follow camera: it stands on the tank clamped axis by axis, keeps its depth, and jumps to the
// clamped spawn point when the tank dies. The main camera is the first shown object's own camera.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/engine.h"
#include "platform/sprite.h"
#include "player/camera_player.h"
#include "player/player.h"
#include "test_support.h"

namespace {
constexpr float kEps = 2e-4f;

// A camera on its own with an object named "Player" to follow.
class CameraTest : public EngineTest {};

TEST_F(CameraTest, TheCameraStandsOnTheTankClampedAxisByAxisAndKeepsItsDepth) {
    GameObject* tank = CreateObject("Player");
    GameObject* cam = CreateObject("Main Camera");
    cam->transform().setPosition({0, 0, -10});
    auto* follow = cam->AddComponent<CameraPlayer>();
    Engine::get().Awaken(tank);
    Engine::get().Awaken(cam);
    struct Case { Vec2 tank; float minX, minY, maxX, maxY; Vec2 want; };
    const Case cases[] = {
        {{0.5f, 0.3f}, -1, -1, 1, 1, {0.5f, 0.3f}},   // inside: exactly on the tank
        {{-2, 0.5f}, -1, -1, 1, 1, {-1, 0.5f}},       // left of minX: minX, at the tank's y
        {{3, -4}, -1, -1, 1, 1, {1, -1}},
        {{0, 0}, 2, 3, 1, 1, {1, 1}},                  // lower limit first: above the upper, the upper wins
    };
    for (const Case& c : cases) {
        follow->minX = c.minX;
        follow->minY = c.minY;
        follow->maxX = c.maxX;
        follow->maxY = c.maxY;
        tank->transform().setPosition({c.tank.x, c.tank.y, 0});
        frames(1);
        Vec3 p = cam->transform().position();
        EXPECT_NEAR(p.x, c.want.x, 1e-6f);
        EXPECT_NEAR(p.y, c.want.y, 1e-6f);
        EXPECT_EQ(p.z, -10.0f);
    }
}

TEST_F(CameraTest, TheFollowCameraJumpsToTheClampedSpawnPointWhenTheTankDies) {
    // One tank to come, none let in: the player's tank alone on an open field.
    StageData s = makeTestStage(openField(16, 16), {8, 14}, {2, 14}, {Vec2{2, 2}, Vec2{4, 2}, Vec2{6, 2}, Vec2{8, 2}, Vec2{10, 2}});
    s.numOfBot = {1, 0, 0, 0};
    s.randomBot = {1};
    s.maximumOfBotInMap = 0;
    s.followCamera = true;
    s.cameraAuto = false;  // these limits, not ones worked out from the map
    s.minX = -0.5f, s.maxX = 0.5f, s.minY = -0.5f, s.maxY = 0.5f;
    // The spawn, {8, 14}, is below minY.
    loadBattle(s);
    auto* player = FindObjectOfType<Player>();
    for (int i = 0; i < 45 && !(player->started() && player->alive()); ++i) frames(1);
    for (int f = 0; f < 40; ++f) {
        player->moveUp(1.0f);
        frames(1);
    }
    Vec3 cam = Camera::main()->transform().position();
    EXPECT_NEAR(cam.y, std::clamp(player->transform().position().y, -0.5f, 0.5f), 0.05f);
    EXPECT_GT(cam.y, -0.5f) << "the tank drove into the allowed rectangle";
    player->isShieldOn = false;
    player->GetShooted();
    frames(2);
    cam = Camera::main()->transform().position();
    EXPECT_NEAR(cam.x, 0.0f, kEps);
    EXPECT_NEAR(cam.y, -0.5f, kEps);
}
TEST_F(CameraTest, TheMainCameraIsTheFirstActiveObjectsFirstCameraWhenSwitchedOn) {
    GameObject* hidden = CreateObject("Hidden");
    auto* hiddenCamera = hidden->AddComponent<Camera>();
    hidden->SetActive(false);
    GameObject* off = CreateObject("Off");  // its first camera is off: its second is not asked
    off->AddComponent<Camera>()->SetEnabled(false);
    off->AddComponent<Camera>();
    GameObject* early = CreateObject("Early");  // made before Late, its camera given after Late's
    GameObject* late = CreateObject("Late");
    auto* lateCamera = late->AddComponent<Camera>();
    auto* earlyCamera = early->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), earlyCamera);
    earlyCamera->SetEnabled(false);
    EXPECT_EQ(Camera::main(), lateCamera);
    hidden->SetActive(true);
    EXPECT_EQ(Camera::main(), hiddenCamera);
    Destroy(hidden);
    frames(1);
    EXPECT_EQ(Camera::main(), lateCamera);
}
}  // namespace
