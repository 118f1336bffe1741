// Nothing of a battle's world is drawn outside its map: blasts, shells and effects bursting on the
// map's edge stay inside it, and the margin around the map shows only what the screen layer puts
// there. Drawn by the real front end into a hidden window with the software renderer.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "vocabulary/draw_orders.h"
#include "platform/art.h"
#include "platform/sdl/frontend.h"
#include "platform/sprite.h"
#include "hidden_picture.h"
#include "test_support.h"

namespace {
class WorldCutTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        std::string error;
        ASSERT_TRUE(Art::load(std::string(BRIGFORT_SOURCE_DIR) + "/data/art", &error)) << error;
    }
};

TEST_F(WorldCutTest, BurstsOnTheMapsEdgeLeaveTheMarginAsItWas) {
    // Stage 1 with its controls; the map's half size, in world units, from its ground.
    Engine::get().LoadSceneNow("Map 1");
    Engine::get().Frame(1.0f / 30);
    GameObject* ground = FindByName("Ground");
    ASSERT_TRUE(ground);
    Vec2 half = ground->GetComponent<SpriteRenderer>()->size * 0.5f;

    // A crowded moment on the edge: big blasts, small ones and shells on all four sides and the
    // corners, of every moving drawing order.
    struct Burst {
        const char* sprite;
        int order;
        float size;
    } kinds[] = {{"explode_big_3", DrawOrder::Effect, 0.96f},
                 {"explode_small_2", DrawOrder::Shell, 0.48f},
                 {"shell_enemy", DrawOrder::Shell, 0.12f},
                 {"enemy1_l1_a", DrawOrder::Tank, 0.48f}};
    std::vector<GameObject*> bursts;
    int n = 0;
    for (float fx : {-1.0f, -0.5f, 0.0f, 0.5f, 1.0f})
        for (float fy : {-1.0f, -0.5f, 0.0f, 0.5f, 1.0f}) {
            if (fx != -1 && fx != 1 && fy != -1 && fy != 1) continue;  // the edge only
            const Burst& k = kinds[n++ % 4];
            GameObject* o = CreateObject("Burst");
            o->transform().setPosition({fx * half.x, fy * half.y, 0});
            auto* r = o->AddComponent<SpriteRenderer>();
            r->sprite = k.sprite;
            r->order = k.order;
            r->size = {k.size, k.size};
            bursts.push_back(o);
        }

    Frontend frontend;
    std::string error;
    ASSERT_TRUE(frontend.open(hiddenPicture(), &error)) << error;
    auto picture = [&](bool withBursts) {
        for (GameObject* b : bursts) b->SetActive(withBursts);
        std::vector<std::uint8_t> rgba;
        int w = 0, h = 0;
        EXPECT_TRUE(frontend.capture(rgba, w, h, &error)) << error;
        return rgba;
    };
    std::vector<std::uint8_t> without = picture(false), with = picture(true);
    ASSERT_EQ(without.size(), with.size());

    // The map's rectangle in window pixels (the game area fills the 1280 x 720 window).
    Camera* cam = Camera::main();
    Vec2 a = cam->WorldToScreenPoint({-half.x, -half.y, 0}), b = cam->WorldToScreenPoint({half.x, half.y, 0});
    const int w = 1280, h = 720;
    int x0 = static_cast<int>(a.x), x1 = static_cast<int>(b.x), y0 = h - static_cast<int>(b.y), y1 = h - static_cast<int>(a.y);
    ASSERT_GT(x1 - x0, 100);
    int changedOutside = 0, changedInside = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::size_t i = static_cast<std::size_t>(y * w + x) * 4;
            bool changed = with[i] != without[i] || with[i + 1] != without[i + 1] || with[i + 2] != without[i + 2];
            // A pixel's width of give along the edge, where the map's border pixels are rounded.
            bool outside = x < x0 - 1 || x > x1 || y < y0 - 1 || y > y1;
            (outside ? changedOutside : changedInside) += changed;
        }
    EXPECT_EQ(changedOutside, 0);
    EXPECT_GT(changedInside, 1000);  // the bursts were drawn
}
}  // namespace
