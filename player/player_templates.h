// The player's side of a battle scene: the tank, its shell, blast and effects, the on-screen
// controls and the follow camera.
#pragma once
#include "platform/scene.h"

class Controller;

// Makes `tank` the player's tank: name and tag "Player", the Player script with its template
// values, body, collider, drawing, animation and fire point.
void buildPlayerTank(GameObject& tank);
// The battle screen's control layer under a full-screen UI rectangle: the Controller, the joystick
// ("Joystick"), the fire button ("FireButton"), the pause button ("PauseButton") and the pause menu
// with its home button ("HomeButton").
Controller* buildBattleControls(GameObject& canvas);
// Puts the follow camera on the main camera's object with these limits.
void addFollowCamera(GameObject& camera, float minX, float minY, float maxX, float maxY);
