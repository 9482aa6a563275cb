// The behaviour on a scene's camera: when the camera object is created it has the size class
// of the sprite variants chosen, before any interface asks for a sprite.
#pragma once

#include "engine/core/behaviour.h"

class MainCamera final : public engine::Behaviour {
public:
    void awake() override;
};
