/*
 * Turns the landing chooser's target into key presses and releases on a PlayerInput. While the
 * instructions show, step only taps Space; after that it compares the cross-hair with the target
 * each frame, and steer settles each axis on its own. Arrow keys change through hold alone, which
 * sends only changes, so its record of the held key has to match what was last sent.
 */
#include "app/pilot/keyboard_player.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.h"
#include "gameplay/game_input_manager.h"
#include "gameplay/game_view_controller.h"

namespace app {

void KeyboardPlayer::step(GameViewController& level) {
    if (level.instructionsMode) {
        // Space pressed and let go, one frame each, until the level takes it as the first touch.
        startPressed_ = !startPressed_;
        set(engine::KeyCode::Space, startPressed_);
        return;
    }
    // The instructions can end while Space is still down, so it is let go here before steering
    // starts.
    if (startPressed_) {
        set(engine::KeyCode::Space, false);
        startPressed_ = false;
    }
    const GameInputManager* aiming = level.inputManager.get();
    if (!aiming) return;
    const engine::Vec2 aim = aiming->getCrossHairPositionZeroOneInCanvas();
    // With no earlier aim the motion counts as zero, so the stopping test in steer cannot fire on
    // the first frame.
    const engine::Vec2 moved = lastAim_ ? aim - *lastAim_ : engine::Vec2(0.0f, 0.0f);
    lastAim_ = aim;
    const engine::Vec2 target = chooser_.next(level, aim, reachFor(level));
    steer(horizontal_, target.x - aim.x, std::fabs(moved.x));
    steer(vertical_, target.y - aim.y, std::fabs(moved.y));
}

float KeyboardPlayer::reachFor(const GameViewController& level) {
    const engine::AudioSource* music = level.musicSource.get();
    const auto next = static_cast<std::size_t>(std::max(0, landedBalls(level)));
    if (!music || !level.notes || next >= level.notes->size()) return kLongestReach;
    // A ball due to fire in 0.2 s lands in 0.52 s, which gives a reach of 0.52; an overdue one is
    // raised to 0.1.
    const float fireAt = (*level.notes)[next].timeAppear - level.shootDelay;
    const float untilLanding = fireAt + kFlightSeconds - music->time();
    return std::clamp(kTravelSpeed * untilLanding, kShortestReach, kLongestReach);
}

void KeyboardPlayer::steer(AxisKeys& keys, float ahead, float lastStep) {
    const int towards = ahead > 0.0f ? 1 : -1;
    const float distance = std::fabs(ahead);
    if (distance <= kNear) {
        hold(keys, 0);
        return;
    }
    // Moving towards the place: one more frame like the last would end farther from it than
    // the aim is now (past it by more than the distance left), so stop here.
    if (keys.held == towards && lastStep * kSpeedingUp > 2.0f * distance) {
        // With 0.02 left and a last step of 0.03, 0.045 exceeds 0.04 and the key is let go.
        hold(keys, 0);
        return;
    }
    hold(keys, towards);
}

void KeyboardPlayer::hold(AxisKeys& keys, int direction) {
    if (keys.held == direction) return;
    // The old key goes up before the opposite one goes down, so the two are not held together.
    if (keys.held > 0) set(keys.increase, false);
    if (keys.held < 0) set(keys.decrease, false);
    if (direction > 0) set(keys.increase, true);
    if (direction < 0) set(keys.decrease, true);
    keys.held = direction;
}

void KeyboardPlayer::set(engine::KeyCode key, bool down) {
    if (down) {
        input_.pressKey(key);
    } else {
        input_.releaseKey(key);
    }
}

void KeyboardPlayer::releaseAll() {
    hold(horizontal_, 0);
    hold(vertical_, 0);
    if (startPressed_) set(engine::KeyCode::Space, false);
    startPressed_ = false;
}

}  // namespace app
