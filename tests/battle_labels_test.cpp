// The labels over a battle's map, the game-over label and the popups, read the same whatever lies
// beneath them: every tile kind, tanks, shells and bursts are drawn first, and the labels' plates
// hide them. Drawn by the real front end into a hidden window with the software renderer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "vocabulary/draw_orders.h"
#include "platform/art.h"
#include "platform/sdl/frontend.h"
#include "platform/sprite.h"
#include "platform/ui.h"
#include "stage/game_manager.h"
#include "hidden_picture.h"
#include "test_support.h"

namespace {
class BattleLabelsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        std::string error;
        ASSERT_TRUE(Art::load(std::string(BRIGFORT_SOURCE_DIR) + "/data/art", &error)) << error;
    }
};

struct PixelBox {
    int x0, y0, x1, y1;  // window pixels, top-left origin, ends excluded
};

// The whole pixels of a UI rectangle in the window (the game area fills the 1280 x 720 window), cut
// to the screen; pixels the rectangle's edge only crosses are left out.
PixelBox windowBox(const UIRect& r) {
    Vec2 mn = r.screenMin(), sz = r.screenSize();
    auto clamp = [](float v, int hi) { return std::max(0, std::min(hi, static_cast<int>(v))); };
    return {clamp(std::ceil(mn.x), 1280), clamp(std::ceil(720 - (mn.y + sz.y)), 720), clamp(std::floor(mn.x + sz.x), 1280),
            clamp(std::floor(720 - mn.y), 720)};
}

TEST_F(BattleLabelsTest, GameOverLabelAndPopupsAreDrawnAboveEveryMapLayerAndEffect) {
    StageData stage = makeTestStage(openField(26, 26), {9, 24}, {13, 24},
                                    {Vec2{1, 1}, Vec2{13, 1}, Vec2{25, 1}, Vec2{1, 11}, Vec2{25, 11}});
    loadBattle(stage);
    frames(2);
    auto* gm = FindObjectOfType<GameManager>();
    ASSERT_NE(gm, nullptr);
    gm->MissionFail();
    frames(30);  // the label has slid to the map's middle; the results come a second later
    const Vec2 kill{-1.2f, 1.2f};
    gm->AddPoint(200, kill);
    gm->ShowItemName("DESTROY ALL", kill);
    frames(1);

    std::vector<PixelBox> labels;
    for (const char* name : {"GameOverText", "PointPopup", "ItemNamePopup"}) {
        GameObject* o = FindByName(name);
        ASSERT_NE(o, nullptr) << name;
        labels.push_back(windowBox(*o->uiRect()));
    }

    // One big piece of each layer of the map and of what moves over it, under all three labels.
    struct Layer {
        const char* sprite;
        int order;
    } layers[] = {{"water_1", DrawOrder::Water}, {"brick", DrawOrder::Terrain}, {"rock", DrawOrder::Terrain},
                  {"item_5", DrawOrder::Item},   {"enemy1_l1_a", DrawOrder::Tank}, {"shell_enemy", DrawOrder::Shell},
                  {"forest", DrawOrder::Forest}, {"explode_big_3", DrawOrder::Effect}};
    std::vector<GameObject*> pieces;
    for (const Layer& l : layers)
        for (Vec2 at : {Vec2{0, 0}, kill, Vec2{kill.x, kill.y + 0.5f}}) {
            GameObject* o = CreateObject(std::string("Under ") + l.sprite);
            o->transform().setPosition({at.x, at.y, 0});
            auto* r = o->AddComponent<SpriteRenderer>();
            r->sprite = l.sprite;
            r->order = l.order;
            r->size = {4.0f, 0.9f};
            pieces.push_back(o);
        }

    Frontend frontend;
    std::string error;
    ASSERT_TRUE(frontend.open(hiddenPicture(), &error)) << error;
    auto picture = [&](int shown) {
        for (std::size_t i = 0; i < pieces.size(); ++i) pieces[i]->SetActive(static_cast<int>(i / 3) == shown);
        std::vector<std::uint8_t> rgba;
        int w = 0, h = 0;
        EXPECT_TRUE(frontend.capture(rgba, w, h, &error)) << error;
        return rgba;
    };
    std::vector<std::uint8_t> bare = picture(-1);
    for (int k = 0; k < static_cast<int>(std::size(layers)); ++k) {
        std::vector<std::uint8_t> over = picture(k);
        ASSERT_EQ(over.size(), bare.size());
        int changedAround = 0;
        for (std::size_t b = 0; b < labels.size(); ++b) {
            const PixelBox& box = labels[b];
            int changed = 0;
            for (int y = box.y0; y < box.y1; ++y)
                for (int x = box.x0; x < box.x1; ++x) {
                    std::size_t i = static_cast<std::size_t>(y * 1280 + x) * 4;
                    changed += over[i] != bare[i] || over[i + 1] != bare[i + 1] || over[i + 2] != bare[i + 2];
                }
            EXPECT_EQ(changed, 0) << layers[k].sprite << " shows through label " << b;
            // Just left of the label the piece is drawn: the test would see it show through.
            for (int y = box.y0; y < box.y1; ++y)
                for (int x = std::max(0, box.x0 - 6); x < box.x0; ++x) {
                    std::size_t i = static_cast<std::size_t>(y * 1280 + x) * 4;
                    changedAround += over[i] != bare[i] || over[i + 1] != bare[i + 1] || over[i + 2] != bare[i + 2];
                }
        }
        EXPECT_GT(changedAround, 0) << layers[k].sprite << " was drawn beside the labels";
    }
}
}  // namespace
