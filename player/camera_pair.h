// The camera of a battle for two: it holds the point between the two players' tanks and widens
// (from the standard view up to the whole map) so that both stay in view, never showing past the
// map's edges where the map is larger than the view.
#pragma once
#include "platform/math.h"
#include "platform/scene.h"

class Camera;

class CameraPair : public Script {
public:
    Vec2 mapHalf{};          // half the map's size, world units
    float normalHalfHeight = 0;  // the view's half height with one player
    float margin = 0.6f;     // room kept around each tank, world units

    void Start() override;
    void Update() override;

    // The view for two tanks at a and b on a screen of this aspect (width / height): its centre
    // and half height.
    struct View {
        Vec2 centre;
        float halfHeight;
    };
    View viewFor(Vec2 a, Vec2 b, float aspect) const;

private:
    ObjectRef first_, second_;
    Camera* camera_ = nullptr;
};
