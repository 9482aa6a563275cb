// A balloon prop that the scene drives: it bursts on a control or animation event and removes
// itself when the burst animation ends.
#pragma once

#include <memory>
#include <string>

#include "engine/animation/animator.h"
#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/render/material.h"
#include "gameplay/balloon_color.h"

class Balloon final : public engine::Behaviour {
public:
    engine::Ref<engine::Animator> animator;
    bool exploded = false;
    // The objects whose renderers make up the balloon.
    engine::Ref<engine::GameObject> sphere;
    engine::Ref<engine::GameObject> tip;
    BalloonColor color = BalloonColor::RED;

    // Marks the balloon burst and sets the trigger "explode".
    void explode();
    // Both the sphere's and the tip's renderer draw with `mat` from now on.
    void updateMaterial(std::shared_ptr<engine::Material> mat);

    void onExplodeAnimationComplete();
    void onAnimationEvent(const std::string& eventName) override;
};
