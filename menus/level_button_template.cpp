/*
 * Builds the stage button's template on the first call and hands the same one back afterwards.
 */
#include "menus/level_button_template.h"

#include "menus/level_button_look.h"
#include "menus/level_pick_manager.h"
#include "platform/animation.h"
#include "platform/ui.h"

TemplateRef levelButtonTemplate() {
    static const TemplateRef tmpl = makeTemplate("LevelButton", [](GameObject& o) {
        auto* r = o.AddComponent<UIRect>();
        r->anchor = {0, 0};
        r->size = {130, 130};
        o.AddComponent<Image>()->sprite = "btn_level";
        auto* b = o.AddComponent<Button>();
        // The press passes no stage number: the picker reads it from the selected button's label.
        // The picker is looked up at press time, because this template is kept beyond any one
        // picker.
        b->onClick.push_back([] {
            if (LevelPickManager::instance) LevelPickManager::instance->OnlevelPicked();
        });
        o.AddComponent<Animator>();
        o.AddComponent<LevelButtonLook>();

        GameObject* number = CreateObject("Number", &o);
        auto* nr = number->AddComponent<UIRect>();
        nr->size = {120, 50};
        auto* t = number->AddComponent<Text>();
        t->fontSize = 28;
        t->shadow = false;
    });
    return tmpl;
}
