/*
 * Decides once per menu start whether to ask for a rating, using a stored count whose negative
 * values mean "already rated".
 */
#include "menus/menu_rate.h"

#include "flow/progress_keys.h"
#include "platform/engine.h"
#include "platform/store.h"
#include "platform/ui.h"
#include "platform/url.h"
#include "services/build_settings.h"

std::string MenuRate::rateAddress() { return std::string("market://details?id=") + BuildSettings::packageId(); }

// The menu's buttons are switched opposite to the panel, so closing it makes them usable again.
void MenuRate::showPanel(bool on) {
    if (panelRate) panelRate->SetActive(on);
    for (Button* b : behindPanel)
        if (b) b->interactable = !on;
    if (on && focusWhenShown) Engine::get().ui().setSelected(focusWhenShown);
}

void MenuRate::Start() {
    countRun = PlayerPrefs::GetInt(Keys::CountRun, 0);
    if (countRun < 0) {  // rated: the prompt never shows again
        showPanel(false);
        return;
    }
    // Zero is a multiple too, so it is excluded to keep the first start quiet; a zero rateCount
    // would divide by zero.
    if (countRun != 0 && rateCount != 0 && countRun % rateCount == 0) {
        // Asking: the count stays, so the panel comes back at the next start until it is answered.
        showPanel(true);
        return;
    }
    showPanel(false);
    PlayerPrefs::SetInt(Keys::CountRun, countRun + 1);
    PlayerPrefs::Save();
}

void MenuRate::Rate() {
    showPanel(false);
    // Any negative count makes Start return early with the panel hidden.
    PlayerPrefs::SetInt(Keys::CountRun, -10);
    PlayerPrefs::Save();
    Application::OpenURL(rateAddress());
}

void MenuRate::Later() {
    showPanel(false);
    // Steps off the multiple: 5 becomes 6, and the panel returns at 10.
    PlayerPrefs::SetInt(Keys::CountRun, countRun + 1);
}
