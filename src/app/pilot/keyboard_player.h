// A scripted keyboard-only player: Space starts the level, and held arrow keys move the aim to
// where the landing chooser wants the next ball. It steers closed-loop on what it sees each
// frame (the cross-hair's place on the canvas and how far it moved in the last frame), so it
// still gets there when frames are uneven: a key is let go as soon as one more frame of the
// motion it sees (a little faster, as a held key speeds up) would carry the aim past the place,
// and a reversed key starts slowly for the fine steps. The landing place it asks for lies within
// what the keys can cover before the next ball lands.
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
    // The next landing place lies within what the keys cover until the next ball lands: about
    // this fraction of the canvas a second, counting the start of a press, within these bounds.
    static constexpr float kTravelSpeed = 1.0f;
    static constexpr float kShortestReach = 0.1f;
    static constexpr float kLongestReach = 0.6f;
    // A ball's flight from the muzzle to the canvas, in seconds (some 22 units at 70 a second).
    static constexpr float kFlightSeconds = 0.32f;
    // A held key speeds up: the next frame's step is taken to be this much longer than the last.
    static constexpr float kSpeedingUp = 1.5f;

private:
    // How far the next landing place may be, as a fraction of the canvas's width.
    static float reachFor(const GameViewController& level);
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
