// A scripted keyboard-only player: Space starts the level, and held arrow keys move the aim to
// where the landing chooser wants the next ball. It steers closed-loop on what it sees each
// frame (the cross-hair's place on the canvas and how far it moved in the last frame), so it
// still gets there when frames are uneven: a key is let go as soon as one more frame of the
// motion it sees would carry the aim past the place, and a key pressed again starts slowly.
#pragma once

#include <optional>

#include "app/pilot/landing_chooser.h"
#include "app/pilot/player_input.h"
#include "engine/core/math.h"
#include "engine/input/key_code.h"

class GameViewController;

namespace app {

class KeyboardPlayer {
public:
    explicit KeyboardPlayer(PlayerInput& input) : input_(input) {}

    // Once a frame, while the level runs.
    void step(GameViewController& level);
    // Lets go of every key it holds.
    void releaseAll();

    // Near enough: the aim rests within this fraction of the canvas of its place.
    static constexpr float kNear = 0.004f;
    // How far the next landing place may be, as a fraction of the canvas's width: about what
    // the keys cover between two notes.
    static constexpr float kReach = 0.45f;

private:
    struct AxisKeys {
        engine::KeyCode increase;
        engine::KeyCode decrease;
        int held = 0;  // +1 increase, -1 decrease, 0 none
    };
    void steer(AxisKeys& keys, float ahead, float lastStep);
    void hold(AxisKeys& keys, int direction);
    void set(engine::KeyCode key, bool down);

    PlayerInput& input_;
    LandingChooser chooser_;
    bool startPressed_ = false;
    std::optional<engine::Vec2> lastAim_;
    AxisKeys horizontal_{engine::KeyCode::RightArrow, engine::KeyCode::LeftArrow};
    AxisKeys vertical_{engine::KeyCode::UpArrow, engine::KeyCode::DownArrow};
};

}  // namespace app
