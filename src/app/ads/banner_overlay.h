// The window's face of the mediation network's banner: while sdk::MediationModule has a visible
// banner, a strip docked at the top or the bottom of the screen shows a small advertisement with
// an "Ad" tag. A tap on it is the banner's click; while the screen a click presents is open, a
// full-window page of the advertiser covers the game until the network dismisses it.
// The face lives on a survivor object, so it is there in every scene.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"
#include "sdk/mediation/mediation_module.h"

namespace app {

class BannerOverlay final : public engine::Behaviour {
public:
    // Banner sizes are in the network's points; a point is this many units of the 720-wide canvas.
    static constexpr float kUnitsPerPoint = 2.0f;

    // Where the strip goes for a banner: its anchors' height (0 bottom, 1 top) and its size.
    struct Placement {
        float anchorY = 0;
        engine::Vec2 size;
    };
    static Placement placementFor(const sdk::MediationModule::Banner& banner);

    // Set when the overlay is built.
    engine::Ref<engine::GameObject> strip;
    engine::Ref<engine::GameObject> page;

    void update() override;
    // The strip's action.
    void tapBanner();
};

// Adds the banner face on a survivor object of `engine` and returns that object.
engine::GameObject& addBannerOverlay(engine::Engine& engine);

}  // namespace app
