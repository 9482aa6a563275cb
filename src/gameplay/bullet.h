// The paint ball in flight: carries its paint colour and reports each contact it begins to the
// level through GameDelegate. The level marks it disabled and destroys it once handled.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/color.h"
#include "engine/core/game_delegate.h"
#include "engine/core/object.h"

class Bullet final : public engine::Behaviour {
public:
    // Weak, so a ball still flying when the level goes away never calls a destroyed level. The
    // level sets it to itself (`bullet.gameDelegate = this;` keeps the level's liveness).
    engine::Ref<GameDelegate> gameDelegate;
    bool disabled = false;
    engine::Color color{0, 0, 0, 1};

    // Stores the colour and tints the ball's renderer with it ("_Color" and "_EmissionColor").
    void setColor(const engine::Color& newColor);

    void onCollisionEnter(const engine::Collision& collision) override;
};
