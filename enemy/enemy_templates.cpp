// The four enemy types differ only in these template values (docs/enemies.md says why each is so):
//   type 1 plain         armour 1, level 1, 100 points, 8 frames a step, 1.5 s between aimed shells
//   type 2 fast          armour 1, level 1, 200 points, 4 frames a step, 1.5 s
//   type 3 quick-firing  armour 1, level 1, 300 points, 8 frames a step, 0.4 s
//   type 4 heavy         armour 4, level 3, 400 points, 12 frames a step, 1.0 s
#include "enemy/enemy_templates.h"

#include <algorithm>
#include <array>
#include <string>

#include "vocabulary/collision_layers.h"
#include "vocabulary/draw_orders.h"
#include "enemy/bot.h"
#include "enemy/bot_bullet.h"
#include "vocabulary/effect_templates.h"
#include "platform/animation.h"
#include "platform/physics.h"
#include "platform/sprite.h"

namespace {
struct TypeValues {
    int live;
    int tankLevel;
    int pointForKill;
    int numOfSteps;
    float fireTimeDelay;
};

constexpr std::array<TypeValues, 4> kTypes{{
    {1, 1, 100, 8, 1.5f},
    {1, 1, 200, 4, 1.5f},
    {1, 1, 300, 8, 0.4f},
    {4, 3, 400, 12, 1.0f},
}};

constexpr float kTankSize = 0.48f;    // two tiles: the drawing
constexpr float kSolidSize = 0.46f;   // a hair under two tiles, so a tank fits a two-tile lane off the grid
constexpr float kMeetSize = 0.48f;    // the meeting area: two enemy tanks meet before their solids touch
constexpr float kShellBox = 0.06f;    // the shell's trigger
constexpr float kShellDrawn = 0.12f;  // 4 source pixels
// In front of the gun, just outside the solid collider together with the shell's own box: a new
// shell never touches the tank that fired it.
constexpr float kFirePointAhead = kSolidSize / 2 + kShellBox / 2 + 0.01f;
// The blast reaches across the lane (both tiles either side of the shell's line) and a little way
// into what the shell touched.
constexpr float kBlastAcross = 0.36f;
constexpr float kBlastDeep = 0.12f;

// What an enemy tank's solid meets: it is stopped by walls, water, tanks and the base, and hit by
// shells and blasts.
constexpr std::uint16_t kTankMeets = Layer::Wall | Layer::Water | Layer::PlayerTank | Layer::EnemyTank | Layer::Base |
                                     Layer::PlayerShell | Layer::EnemyShell | Layer::Blast;
// What the target ray meets: water and forest are seen through, shells and items are not seen.
constexpr std::uint16_t kSight = Layer::Wall | Layer::PlayerTank | Layer::EnemyTank | Layer::Base;
// An enemy shell stops at walls, tanks (its blast spares enemy tanks) and the base; it flies over
// water and forest, and through other shells: two shells that burst against each other would
// leave blasts in the open, where they would wait unseen for the next tank to drive in.
constexpr std::uint16_t kShellMeets = Layer::Wall | Layer::PlayerTank | Layer::EnemyTank | Layer::Base;
constexpr std::uint16_t kBlastMeets = Layer::Wall | Layer::PlayerTank | Layer::Base | Layer::EnemyTank;

std::string frame(int type, int level, char ab) {
    return "enemy" + std::to_string(type) + "_l" + std::to_string(level) + "_" + ab;
}
std::string red(int type, char ab) { return "enemy" + std::to_string(type) + "_red_" + ab; }

// The level drawn: "tankLevel" held within the three drawn levels.
Animator::Condition atLevel(int level) { return Animator::Condition().heldIntegerIs("tankLevel", level, 1, 3); }

// Moving tanks alternate their two track frames; a special tank flashes red, moving or not.
std::vector<Animator::State> statesOf(int type) {
    std::vector<Animator::State> states;
    for (int level = 1; level <= 3; ++level) {
        states.push_back({"special moving " + std::to_string(level),
                         {red(type, 'a'), frame(type, level, 'b'), red(type, 'b'), frame(type, level, 'a')}, 10, true,
                         atLevel(level).flag("isSpecial").flag("isMoving")});
        states.push_back({"special " + std::to_string(level), {red(type, 'a'), frame(type, level, 'a')}, 5, true,
                         atLevel(level).flag("isSpecial")});
        states.push_back({"moving " + std::to_string(level), {frame(type, level, 'a'), frame(type, level, 'b')}, 10, true,
                         atLevel(level).flag("isMoving")});
        states.push_back({"standing " + std::to_string(level), {frame(type, level, 'a')}, 1, true,
                         atLevel(level)});
    }
    return states;
}

// Every tank of a type is given the same states, made once: they share their lists of frames.
void addStates(Animator& a, int type) {
    static const std::array<std::vector<Animator::State>, kTypes.size()> made = [] {
        std::array<std::vector<Animator::State>, kTypes.size()> m;
        for (std::size_t t = 0; t < m.size(); ++t) m[t] = statesOf(static_cast<int>(t) + 1);
        return m;
    }();
    for (const Animator::State& s : made[static_cast<std::size_t>(type - 1)]) a.AddState(s);
}

void buildTank(GameObject& o, int type) {
    const TypeValues& v = kTypes[static_cast<std::size_t>(type - 1)];
    o.tag = "Bot";
    auto* rb = o.AddComponent<Rigidbody2D>();
    rb->freezeRotation = true;

    auto* r = o.AddComponent<SpriteRenderer>();
    r->sprite = frame(type, std::clamp(v.tankLevel, 1, 3), 'a');
    r->size = {kTankSize, kTankSize};
    r->order = DrawOrder::Tank;

    auto* solid = o.AddComponent<BoxCollider2D>();
    solid->setSize({kSolidSize, kSolidSize});
    solid->setCategory(Layer::EnemyTank);
    solid->setMask(kTankMeets);

    auto* meet = o.AddComponent<BoxCollider2D>();
    meet->setSize({kMeetSize, kMeetSize});
    meet->setTrigger(true);
    meet->setCategory(Layer::EnemyTrigger);
    meet->setMask(Layer::EnemyTrigger);

    auto* a = o.AddComponent<Animator>();
    addStates(*a, type);

    GameObject* firePoint = CreateObject("FirePoint", &o);
    firePoint->transform().setLocalPosition({0, kFirePointAhead, 0});

    auto* bot = o.AddComponent<Bot>();
    bot->botType = type;
    bot->collision = solid;
    bot->trigger = meet;
    bot->reSpawnEffect = spawnEffectTemplate();
    bot->firePoint = firePoint;
    bot->bullet = enemyShellTemplate();
    bot->DeadEffect = bigExplosionTemplate();
    bot->live = v.live;
    bot->fireTimeDelay = v.fireTimeDelay;
    bot->tankLevel = v.tankLevel;
    bot->numOfSteps = v.numOfSteps;
    bot->pointForKill = v.pointForKill;
    bot->sightMask = kSight;
}
}  // namespace

TemplateRef enemyTemplate(int type) {
    static const std::array<TemplateRef, 4> templates = [] {
        std::array<TemplateRef, 4> t;
        for (int k = 1; k <= 4; ++k)
            t[static_cast<std::size_t>(k - 1)] = makeTemplate("Enemy " + std::to_string(k), [k](GameObject& o) { buildTank(o, k); });
        return t;
    }();
    if (type < 1 || type > 4) return nullptr;
    return templates[static_cast<std::size_t>(type - 1)];
}

TemplateRef enemyShellTemplate() {
    static const TemplateRef t = makeTemplate("EnemyShell", [](GameObject& o) {
        auto* rb = o.AddComponent<Rigidbody2D>();
        rb->freezeRotation = true;
        auto* box = o.AddComponent<BoxCollider2D>();
        box->setSize({kShellBox, kShellBox});
        box->setTrigger(true);
        box->setCategory(Layer::EnemyShell);
        box->setMask(kShellMeets);
        auto* r = o.AddComponent<SpriteRenderer>();
        r->sprite = "shell_enemy";
        r->size = {kShellDrawn, kShellDrawn};
        r->order = DrawOrder::Shell;
        r->SetEnabled(false);
        auto* s = o.AddComponent<BotBullet>();
        s->explore_bullet_effect = smallExplosionTemplate();
        s->bulletExplore = enemyBlastTemplate();
        s->SetEnabled(false);
    });
    return t;
}

TemplateRef enemyBlastTemplate() {
    static const TemplateRef t = makeTemplate("EnemyBlast", [](GameObject& o) {
        auto* box = o.AddComponent<BoxCollider2D>();
        box->setSize({kBlastAcross, kBlastDeep});
        box->setTrigger(true);
        box->setCategory(Layer::Blast);
        box->setMask(kBlastMeets);
        o.AddComponent<BulletExploreBot>();
    });
    return t;
}
