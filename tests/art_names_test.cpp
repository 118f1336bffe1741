// Every picture the game names is in the art set: the sprites, images, looks and animation frames
// of every scene and of every template the game creates objects from while it runs.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "enemy/bot.h"
#include "enemy/bot_bullet.h"
#include "vocabulary/effect_templates.h"
#include "enemy/enemy_templates.h"
#include "flow/progress_keys.h"
#include "menus/game_over_manager.h"
#include "menus/level_button_look.h"
#include "menus/level_button_template.h"
#include "menus/level_pick_manager.h"
#include "platform/animation.h"
#include "platform/art.h"
#include "platform/sprite.h"
#include "platform/ui.h"
#include "player/bullet.h"
#include "player/flag_look.h"
#include "player/player.h"
#include "player/player_templates.h"
#include "stage/game_manager.h"
#include "stage/hud.h"
#include "stage/stage_templates.h"
#include "terrain/main_house.h"
#include "terrain/terrain_templates.h"
#include "test_support.h"

namespace {

// Climbs from the object to its root and puts each parent's name in front, so an "Icon" under
// "Panel" under "Canvas" reads "Canvas/Panel/Icon".
std::string pathOf(const GameObject* o) {
    std::string path = o->name;
    for (const Transform* p = o->transform().parent(); p; p = p->parent()) path = p->gameObject()->name + "/" + path;
    return path;
}

// Walks objects, notes each picture name the art set lacks, and gathers the templates their
// scripts hold so that those are checked too.
class PictureNames {
public:
    std::vector<std::string> missing;
    // A work list that check() fills and checkTemplates empties. It may hold the same template
    // many times; duplicates are dropped when they are taken out.
    std::vector<TemplateRef> templates;

    // Looks at this object's own components and not at its children, so the caller has to pass
    // every object.
    void check(const std::string& where, const GameObject* o) {
        const std::string at = where + ": " + pathOf(o);
        for (const auto& c : o->components()) {
            // An empty sprite or image is a plain rectangle of its colour.
            if (auto* r = dynamic_cast<SpriteRenderer*>(c.get()); r && !r->sprite.empty()) name(at, "sprite", r->sprite);
            if (auto* i = dynamic_cast<Image*>(c.get()); i && !i->sprite.empty()) name(at, "image", i->sprite);
            if (auto* a = dynamic_cast<Animator*>(c.get()))
                for (const Animator::State& s : a->states())
                    for (const std::string& f : s.frames) name(at, "frame of \"" + s.name + "\"", f);
            // Both looks are checked, whichever is showing, because the sprite on the object at
            // this moment reveals only one of them. Unlike a plain sprite, an empty look name is
            // not let through.
            if (auto* l = dynamic_cast<FlagLook*>(c.get())) {
                name(at, "look off", l->spriteOff);
                name(at, "look on", l->spriteOn);
            }
            if (auto* l = dynamic_cast<LevelButtonLook*>(c.get())) {
                name(at, "open look", l->openSprite);
                name(at, "locked look", l->lockedSprite);
            }
            if (auto* g = dynamic_cast<GameOverManager*>(c.get())) {
                name(at, "won look", g->img0);
                name(at, "lost look", g->img1);
            }
            gather(c.get());
        }
    }

private:
    void name(const std::string& at, const std::string& what, const std::string& picture) {
        if (!Art::find(picture)) missing.push_back(at + " " + what + " '" + picture + "'");
    }
    // Script fields may be unset, and checkTemplates reads the name of whatever it takes from the
    // list, so nulls are kept out here.
    void add(const TemplateRef& t) {
        if (t) templates.push_back(t);
    }
    // Templates are followed only through the fields named here. A script that gains a template
    // field needs it added to its branch, and a new kind of script needs a branch, or the pictures
    // behind it are not reached from the objects that hold it.
    void gather(const Component* c) {
        if (auto* g = dynamic_cast<const GameManager*>(c)) {
            for (const TemplateRef* t : {&g->bot_1, &g->bot_2, &g->bot_3, &g->bot_4, &g->itiem, &g->point, &g->gameOverLable, &g->gamePauseLable}) add(*t);
        } else if (auto* p = dynamic_cast<const Player*>(c)) {
            for (const TemplateRef* t : {&p->bullet, &p->reSpawnEffect, &p->shield, &p->DeadEffect}) add(*t);
        } else if (auto* b = dynamic_cast<const Bot*>(c)) {
            for (const TemplateRef* t : {&b->reSpawnEffect, &b->bullet, &b->DeadEffect}) add(*t);
        } else if (auto* s = dynamic_cast<const Bullet*>(c)) {
            add(s->explore_bullet_effect);
            add(s->bulletExplore);
        } else if (auto* s = dynamic_cast<const BotBullet*>(c)) {
            add(s->explore_bullet_effect);
            add(s->bulletExplore);
        } else if (auto* h = dynamic_cast<const MainHouse*>(c)) {
            add(h->explore_effect);
            add(h->wall);
        } else if (auto* w = dynamic_cast<const MainHouseWall*>(c)) {
            for (const TemplateRef* t : {&w->brick, &w->brickHouse, &w->rock, &w->rockHouse}) add(*t);
        } else if (auto* i = dynamic_cast<const BotShowNew*>(c)) {
            add(i->botIcon);
        } else if (auto* l = dynamic_cast<const LevelPickManager*>(c)) {
            add(l->levelButton);
        }
    }
};

class ArtNames : public EngineTest {
protected:
    // Runs once before the tests of the suite, so the art set is read a single time and is there
    // for each name lookup.
    static void SetUpTestSuite() {
        std::string error;
        ASSERT_TRUE(Art::load(std::string(BRIGFORT_SOURCE_DIR) + "/data/art", &error)) << error;
    }

    // Creates each template not checked yet away from the map, checks what it made, and goes on
    // with the templates those objects hold.
    void checkTemplates(PictureNames& names) {
        while (!names.templates.empty()) {
            TemplateRef t = names.templates.back();
            // Taken off the list before the check, since checking the new objects can add to the
            // same list. The local reference keeps the template alive meanwhile.
            names.templates.pop_back();
            // Besides saving work, this ends the loop when templates lead back to each other: if A
            // holds B and B holds A, the second A is skipped.
            if (!checked_.insert(t.get()).second) continue;
            // One template can bring several objects into being, such as children. Comparing with
            // what stood before finds them all, while `made` is only the root.
            std::set<const GameObject*> before;
            for (GameObject* o : allObjects()) before.insert(o);
            GameObject* made = Instantiate(t, {-1000, -1000, 0});
            for (GameObject* o : allObjects())
                if (!before.count(o)) names.check("template " + t->name, o);
            // Removed at once and not at the end of a frame, so the object does not stand among
            // those listed for the next template.
            DestroyImmediate(made);
        }
    }

    // Lasts for the whole test, so a template met in several scenes is made only once. The key is
    // its address and not its name, so two templates with the same name are both checked.
    std::set<const Template*> checked_;
};

}  // namespace

TEST_F(ArtNames, EveryPictureOfEverySceneAndTemplateIsInTheArt) {
    // The list also asks for the map numbered one past the last stage, on top of the stages added
    // below.
    std::vector<std::string> scenes = {Scenes::Menu, Scenes::LevelPick, Scenes::GameOver, Scenes::map(Scenes::kStageCount + 1)};
    for (int stage = 1; stage <= Scenes::kStageCount; ++stage) scenes.push_back(Scenes::map(stage));
    PictureNames names;
    for (const std::string& scene : scenes) {
        Engine::get().LoadSceneNow(scene);
        frames(2);  // the looks are set by the scripts' first calls
        for (GameObject* o : allObjects()) names.check(scene, o);
        // Done while the scene that holds these templates is still loaded, before the next one
        // takes its place.
        checkTemplates(names);
    }
    // The templates the game makes on demand, whether or not a scene above holds them.
    Engine::get().LoadSceneNow(Scenes::map(1));
    // Named outright because a template may be reached only in play. Those already seen in a scene
    // cost nothing here, as checked_ skips them.
    for (TemplateRef t : {itemTemplate(1, 1), pointPopupTemplate(), gameOverLabelTemplate(), pauseLabelTemplate(), playerShellTemplate(),
                          playerBlastTemplate(), playerShieldTemplate(), enemyShellTemplate(), enemyBlastTemplate(), smallExplosionTemplate(),
                          bigExplosionTemplate(), spawnEffectTemplate(), levelButtonTemplate()})
        names.templates.push_back(t);
    for (int type = 1; type <= 4; ++type) names.templates.push_back(enemyTemplate(type));
    for (char tile : {'B', 'R', 'F', 'W'}) names.templates.push_back(tileTemplate(tile));
    checkTemplates(names);

    // Guards against an empty success: if gathering broke, nothing would be missing simply because
    // nothing had been looked at.
    EXPECT_GE(checked_.size(), 20u) << "the templates were not reached";
    std::string report;
    // The set sorts the lines and drops repeats, as when one animation uses the same missing frame
    // twice.
    for (const std::string& m : std::set<std::string>(names.missing.begin(), names.missing.end())) report += "\n  " + m;
    EXPECT_TRUE(names.missing.empty()) << "pictures not in the art set:" << report;
}
