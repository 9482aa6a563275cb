// Where the clouds that take paint will be in the next moments, and whether a ball's straight
// flight would meet one of them. A cloud flies along its own clip, so its place a moment ahead is
// the clip's value then; its collider moves with it.
#pragma once

#include <vector>

#include "engine/core/math.h"

namespace engine {
class Scene;
}

namespace app {

class CloudForecast final {
public:
    // A cloud's collider: its centre now, its half size, and how fast it moves along x.
    struct Flyer {
        engine::Vec3 centre;
        engine::Vec3 half;
        float speedX = 0.0f;
    };
    // A ball fired `delay` seconds from now at `from` with `velocity`, of `radius`.
    struct Shot {
        engine::Vec3 from;
        engine::Vec3 velocity;
        float radius = 0.0f;
        double delay = 0.0;
    };
    // Kept between a ball's path and a cloud, on top of the ball's radius: the prediction of a
    // fire frame and of a thumb's deflection is a little uncertain.
    static constexpr float kMargin = 0.35f;

    // Takes the clouds of `scene` as they are now.
    void observe(const engine::Scene& scene);
    void add(const Flyer& flyer) { flyers_.push_back(flyer); }
    void clear() { flyers_.clear(); }
    const std::vector<Flyer>& flyers() const { return flyers_; }

    // Whether the shot's flight would touch a cloud where that cloud will be by then.
    bool blocks(const Shot& shot) const;

private:
    static bool meets(const Flyer& flyer, const Shot& shot);

    std::vector<Flyer> flyers_;
};

}  // namespace app
