// Tallies what the paint balls of a level did, for the headless report: each ball's first
// contact counts once, as a cloud hit (the touched object's parent carries a Cloud) or a canvas
// hit (everything else, as the level sees it).
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/object.h"

namespace app {

class ShotStatistics final : public engine::Behaviour {
public:
    int canvasHits = 0;
    int cloudHits = 0;
};

// On the paint ball beside its Bullet.
class ShotReporter final : public engine::Behaviour {
public:
    engine::Ref<ShotStatistics> statistics;

    void onCollisionEnter(const engine::Collision& collision) override;

private:
    bool reported_ = false;
};

}  // namespace app
