// A scripted mouse player: it presses the mouse on the canvas (which starts the level) and drags
// it to where the landing chooser wants the next ball, never touching the on-screen joystick.
#pragma once

#include "app/pilot/landing_chooser.h"
#include "app/pilot/player_input.h"
#include "engine/core/math.h"

class GameViewController;

namespace app {

class MousePlayer {
public:
    explicit MousePlayer(PlayerInput& input) : input_(input) {}

    // Once a frame, while the level runs.
    void step(GameViewController& level);
    // Lets go of the button.
    void release();

private:
    PlayerInput& input_;
    LandingChooser chooser_;
    bool pressed_ = false;
    engine::Vec2 point_{0.0f, 0.0f};
};

}  // namespace app
