// Removes its scene object after a fixed time: the paint balls that fly past everything.
#pragma once

#include "engine/core/behaviour.h"

namespace app {

class Lifetime final : public engine::Behaviour {
public:
    // Seconds of game time from creation to removal.
    float seconds = 3.0f;

    void update() override;

    float age() const { return age_; }

private:
    float age_ = 0.0f;
};

}  // namespace app
