#include "vocabulary/effect_templates.h"

#include "vocabulary/draw_orders.h"
#include "vocabulary/explore_effect.h"
#include "platform/animation.h"
#include "platform/sprite.h"

namespace {
TemplateRef effect(const char* name, Animator::Frames frames, float fps, float size, float timeLive, bool loop) {
    // Every blast made from the template shares its one state, and so its one list of frames.
    const Animator::States states(std::vector<Animator::State>{{name, std::move(frames), fps, loop, {}}});
    return makeTemplate(name, [=](GameObject& o) {
        auto* r = o.AddComponent<SpriteRenderer>();
        r->sprite = states[0].frames.front();
        r->size = {size, size};
        r->order = DrawOrder::Effect;
        o.AddComponent<Animator>()->UseStates(states);
        o.AddComponent<exploreEffect>()->timeLive = timeLive;
    });
}
}  // namespace

TemplateRef smallExplosionTemplate() {
    static const TemplateRef t = effect("ShellExplosion", {"explode_small_1", "explode_small_2", "explode_small_3"}, 20, 0.48f, 1.0f, false);
    return t;
}

TemplateRef bigExplosionTemplate() {
    static const TemplateRef t =
        effect("TankExplosion", {"explode_big_1", "explode_big_2", "explode_big_3", "explode_big_4", "explode_big_5"}, 12, 0.96f, 1.0f, false);
    return t;
}

// Four frames at 16 a second play four times in the 1-second spawn phase.
TemplateRef spawnEffectTemplate() {
    static const TemplateRef t = effect("SpawnEffect", {"spawn_1", "spawn_2", "spawn_3", "spawn_4"}, 16, 0.48f, 4.0f, true);
    return t;
}
