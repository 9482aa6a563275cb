// A splash prop that the scene drives: it shows one of its splash shapes as its sprite and
// removes itself when its fade-out animation ends.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/render/texture_2d.h"

class TemporarySplash final : public engine::Behaviour {
public:
    // Set by the scene.
    std::vector<std::shared_ptr<engine::Texture2D>> splashes;

    // Shows splash shape `index`, whole and centred, through the object's SpriteRenderer.
    // Indices outside the list (and missing shapes) change nothing.
    void setSplashIndex(int index);

    void onFadeOutComplete();
    void onAnimationEvent(const std::string& eventName) override;
};
