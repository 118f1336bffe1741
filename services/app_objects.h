// The two objects that live for the whole run of the app: the ads manager and the level-progress
// event sender. Both are made when the app starts, whatever its first scene; a scene may carry a
// copy of each too (the main menu does), and that copy ends itself at creation.
#pragma once
#include "platform/scene.h"
#include "services/build_settings.h"

// An "AdsManager" object, its manager set up from the build settings.
TemplateRef adsManagerTemplate();
// An "FBLockManager" object.
TemplateRef fbLockManagerTemplate();
// Makes one of each; call before the first scene is loaded.
void createAppObjects();

// For headless runs that must repeat exactly, byte for byte: the ads interval counts the run's
// frames, the configuration reply is waited for on its first step, and ad loads complete on a fixed
// frame. The game in a window keeps the wall clock and never waits.
void makeServicesRepeatable();
