// What the pause menu asks of the settings panel: to open it over the menu, to close it, and the
// line of the controls in use. The panel belongs to the menus, which stand above the player's
// controls, so the game hands these in at start-up; until it does, the pause menu opens no panel
// and shows no controls line.
#pragma once
#include <functional>
#include <string>

class GameObject;

struct PauseSettings {
    std::function<void(GameObject* opener)> open;
    std::function<void()> close;
    std::function<std::string()> controlsText;
};

inline PauseSettings pauseSettings;
