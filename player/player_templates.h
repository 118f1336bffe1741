// The player's side of a battle scene: the tank, its shell, blast and effects, the on-screen
// controls and the follow camera.
#pragma once
#include "vocabulary/tile_kinds.h"
#include "platform/math.h"
#include "platform/scene.h"

class Controller;

// The template values of the player's side. docs/player.md tells why each is what it is.
namespace PlayerTuning {
constexpr float kDistanceStep = kTileSize;      // one map tile a step: the tank stays on tile corners
constexpr int kNumOfSteps = 6;              // frames of motion a step at level 1 (4 from level 2)
constexpr float kFireTimeDelay = 0.6f;      // seconds between shells at level 1 (0.15 at level 4)
constexpr float kShellSpeed = 4.8f;         // world units a second: 12 units in a shell's life
constexpr Vec2 kTankCollider{0.46f, 0.46f};  // a hair under two tiles: fits a two-tile corridor
constexpr Vec2 kShellCollider{0.06f, 0.06f};
// The blast: across the heading and along it. It takes the two tiles either side of the shell's
// line in the row it struck, and nothing of the row behind.
constexpr Vec2 kBlastCollider{0.36f, 0.24f};
constexpr float kFirePointAhead = 0.27f;    // fire point ahead of the tank's centre, past its collider
constexpr Vec2 kTankPicture{0.48f, 0.48f};
constexpr Vec2 kShellPicture{0.12f, 0.12f};  // 4 of the 16 pixels of a tank
}  // namespace PlayerTuning

// Makes `tank` the player's tank: name and tag "Player", the Player script with its template
// values, body, collider, drawing, animation and fire point.
void buildPlayerTank(GameObject& tank);
// The second player's tank: tagged "Player" as the first, named "Player 2", player number 2, in
// colours of its own with an upright "2" above it.
void buildSecondPlayerTank(GameObject& tank);
// The battle screen's control layer under a full-screen UI rectangle: the Controller, the joystick
// ("Joystick"), the fire button ("FireButton"), the pause button ("PauseButton") and the pause menu
// with its home button ("HomeButton").
Controller* buildBattleControls(GameObject& canvas);
// With two players: the second player's joystick ("Joystick 2") and fire button ("FireButton 2")
// at the screen's right end, and the first player's fire button moved to the left end above the
// joystick, so that each player's hands stay on their own side.
void addSecondPlayerControls(Controller& controls);
// Puts the follow camera on the main camera's object with these limits.
void addFollowCamera(GameObject& camera, float minX, float minY, float maxX, float maxY);

// The templates the tank carries.
TemplateRef playerShellTemplate();
// With two players a shell also meets the other player's tank (it stops it a moment).
TemplateRef twoPlayerShellTemplate();
TemplateRef playerBlastTemplate();
TemplateRef playerShieldTemplate();
