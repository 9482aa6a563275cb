// Scripted desktop players for scene tests: each looks at the coverage mask as a player looks at
// the canvas, picks where the next ball should land, and gets there only through its device:
// held arrow keys, or a mouse pressed and dragged over the canvas.
#pragma once

#include <cstdint>
#include <optional>

#include "app/pilot/coverage_planner.h"
#include "app/scenes/shot_statistics.h"
#include "engine/core/math.h"
#include "engine/input/input_module.h"
#include "engine/ui/fixed_joystick.h"
#include "gameplay/game_input_manager.h"
#include "gameplay/game_view_controller.h"
#include "gameplay/mask_texture.h"

namespace sctest {

// Where the next ball should land to cover the most of what is still blank, within `reach`
// pixels of the mask from `from` (a fraction of the canvas), as fractions of the canvas. Looked
// for again each time a ball has landed, so the player has the time between two notes to get
// there; the centre until the notes have arrived.
class LandingChooser {
public:
    engine::Vec2 next(GameViewController& level, engine::Vec2 from, float reach) {
        MaskTexture& mask = *level.maskTexture.get();
        const int landed = landedBalls(level);
        if (landed == landed_) return target_;
        landed_ = landed;
        if (mask.mask_pixels.empty() || mask.splashes_pixels.empty()) return target_;
        if (!ready_) {
            planner_.reset(mask.width, mask.height);
            planner_.setFootprint(mask.splashes, mask.splashes_pixels);
            ready_ = true;
        }
        planner_.refreshAll(mask);
        const app::PixelPoint at{static_cast<int>(from.x * static_cast<float>(mask.width)),
                                 static_cast<int>(from.y * static_cast<float>(mask.height))};
        std::optional<app::PixelPoint> best = planner_.best({{at, reach}});
        if (!best) best = planner_.best({});
        if (best) {
            target_ = {(static_cast<float>(best->x) + 0.5f) / static_cast<float>(mask.width),
                       (static_cast<float>(best->y) + 0.5f) / static_cast<float>(mask.height)};
        }
        return target_;
    }

private:
    static int landedBalls(GameViewController& level) {
        const auto* tally = level.gameObject().getComponent<app::ShotStatistics>();
        return tally ? tally->canvasHits + tally->cloudHits : 0;
    }

    app::CoveragePlanner planner_;
    bool ready_ = false;
    int landed_ = -1;
    engine::Vec2 target_{0.5f, 0.5f};
};

// Holds the arrow keys that move the aim towards the next landing place; Space starts the level.
class KeyboardPlayer {
public:
    explicit KeyboardPlayer(engine::InputModule& input) : input_(input) {}

    void step(GameViewController& level) {
        if (level.instructionsMode) {
            tap(engine::KeyCode::Space);
            return;
        }
        releaseTapped();
        const GameInputManager& aiming = *level.inputManager.get();
        const engine::Vec2 aim = aiming.getCrossHairPositionZeroOneInCanvas();
        // Held keys move the aim about 1000 mask pixels a second once they have sped up: some
        // 150 between two notes 0.3 s apart, with the start of a press slower.
        const engine::Vec2 target = chooser_.next(level, aim, kReachPixels);
        // Far off, the keys are held (and speed up); close by, they are tapped for small steps.
        tick_ = !tick_;
        steer(engine::KeyCode::RightArrow, right_, target.x - aim.x);
        steer(engine::KeyCode::LeftArrow, left_, aim.x - target.x);
        steer(engine::KeyCode::UpArrow, up_, target.y - aim.y);
        steer(engine::KeyCode::DownArrow, down_, aim.y - target.y);
    }

private:
    static constexpr float kNear = 0.003f;
    static constexpr float kFine = 0.03f;
    static constexpr float kReachPixels = 150.0f;
    void tap(engine::KeyCode key) {
        if (tapped_) return;
        input_.pressKey(key);
        tapped_ = true;
    }
    void releaseTapped() {
        if (!tapped_) return;
        input_.releaseKey(engine::KeyCode::Space);
        tapped_ = false;
    }
    void steer(engine::KeyCode key, bool& held, float ahead) {
        hold(key, held, ahead > kFine || (ahead > kNear && tick_ && !held));
    }
    void hold(engine::KeyCode key, bool& held, bool want) {
        if (want == held) return;
        if (want) {
            input_.pressKey(key);
        } else {
            input_.releaseKey(key);
        }
        held = want;
    }

    engine::InputModule& input_;
    LandingChooser chooser_;
    bool tapped_ = false;
    bool tick_ = false;
    bool right_ = false;
    bool left_ = false;
    bool up_ = false;
    bool down_ = false;
};

// Presses the mouse on the canvas (which starts the level) and drags it to the next landing
// place, never touching the on-screen joystick.
class MousePlayer {
public:
    explicit MousePlayer(engine::InputModule& input) : input_(input) {}

    void step(GameViewController& level) {
        const engine::FixedJoystick* stick = level.joystick->getComponent<engine::FixedJoystick>();
        const engine::Rect area = stick->aimArea();
        // A mouse gets anywhere between two notes.
        const engine::Vec2 target = chooser_.next(level, {0.5f, 0.5f}, 1e6f);
        const engine::Vec2 point{area.x + target.x * area.width, area.y + target.y * area.height};
        if (!pressed_) {
            input_.pressTouch(0, point);
            pressed_ = true;
        } else {
            input_.moveTouch(0, point);
        }
    }
    void release() { input_.releaseTouch(0); }

private:
    engine::InputModule& input_;
    LandingChooser chooser_;
    bool pressed_ = false;
};

}  // namespace sctest
