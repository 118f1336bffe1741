/*
 * Plays the click and the optional tune through one AudioSource on its own object, hooking the
 * engine's single button callback from Start until OnDestroy.
 */
#include "sound/menu_sounds.h"

#include "sound/sound_designs.h"
#include "platform/engine.h"
#include "platform/ui.h"

void MenuSounds::Start() {
    SoundDesigns::install();
    auto* source = gameObject()->GetComponent<AudioSource>();
    if (!source) source = gameObject()->AddComponent<AudioSource>();
    click_ = Audio::clip("click");
    if (tune) {
        tune_ = Audio::clip("menu_theme");
        source->PlayOneShot(tune_, 1.0f);
    }
    Engine::get().ui().onButtonClick = [this, source](GameObject*) {
        if (panelsOnly && !Engine::get().ui().focusScope()) return;
        source->PlayOneShot(click_, 1.0f);
    };
}

void MenuSounds::OnDestroy() {
    // The callback captures this and the source, so it must not outlive them.
    Engine::get().ui().onButtonClick = nullptr;
    if (tune_)
        if (auto* source = gameObject()->GetComponent<AudioSource>()) source->Stop(tune_);
}

MenuSounds* addMenuSounds(bool tune, bool panelsOnly) {
    auto* sounds = CreateObject("MenuSounds")->AddComponent<MenuSounds>();
    // Start reads both flags, so they must be set before it runs.
    sounds->tune = tune;
    sounds->panelsOnly = panelsOnly;
    return sounds;
}
