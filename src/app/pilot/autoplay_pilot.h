// Plays a level as a person would, through the same joystick a player uses: one touch on the
// joystick starts the song, and the thumb then drags the joystick so that each ball lands on the
// largest area still uncovered. A splash goes where the cross-hair points when its ball arrives,
// so the pilot aims for a ball one flight time (distance / 70 units per second) after it was
// fired, with a thumb that moves at a bounded speed. A ball flies straight where the barrel
// points when it is fired, and a cloud on that path takes its paint: the pilot keeps the aim clear
// of the clouds' coming places whenever a ball is about to be fired, and prefers landing places
// whose aim is clear for the ball fired after it.
#pragma once

#include <optional>
#include <vector>

#include "app/pilot/cloud_forecast.h"
#include "app/pilot/coverage_planner.h"
#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

class MaskTexture;
class GameViewController;
class Bullet;

namespace app {

class AutoplayPilot final : public engine::Behaviour {
public:
    engine::Ref<GameViewController> level;
    // The finger the pilot uses (not the mouse's 0).
    int fingerId = 5;
    // How fast the thumb can move the joystick, in deflection units (a full-side swing is 2) per
    // second.
    float thumbSpeed = 10.0f;

    // Balls given a landing place so far.
    int ballsPlanned() const { return planned_; }
    const CoveragePlanner& planner() const { return planner_; }
    const CloudForecast& clouds() const { return clouds_; }
    // Times the aim was moved off a cloud's path just before a ball was fired.
    int detours() const { return detours_; }

    void update() override;

private:
    struct Flight {
        engine::Ref<engine::GameObject> ball;
        Bullet* bullet = nullptr;
        PixelPoint target;
        double contactTime = 0.0;  // fixed-step time of the predicted contact with the canvas
        int contactFrame = 0;      // frame of that step
    };

    bool touchJoystick();
    void followNotes();
    void trackBalls();
    void takeNewBall();
    // The landing place for a ball landing in `contactFrame`: the most uncovered within the
    // thumb's reach whose aim leaves the balls fired then clear of the clouds.
    std::optional<PixelPoint> chooseTarget(const std::vector<Reach>& limits, int contactFrame);
    void steer();
    void release();
    // Keeps the aim off the clouds' paths while a ball is about to be fired.
    void guardAim(bool pinned);

    // Seconds from now until the level fires the note `index` (absent past the last note).
    std::optional<double> secondsToShot(int index) const;
    // Whether a ball fired `delay` seconds from now with the joystick at `deflection` flies clear.
    bool aimClear(engine::Vec2 deflection, double delay) const;
    // The clear deflection nearest to `deflection`, if any.
    std::optional<engine::Vec2> nearestClearAim(engine::Vec2 deflection, double delay) const;
    // Whether the balls fired about `contactFrame` would fly clear with the aim held on `target`.
    bool clearAfterLanding(PixelPoint target, int contactFrame) const;
    // Where to land when nothing is left to paint: the aimed place, or the clear one nearest it.
    std::optional<PixelPoint> restingPlace(int contactFrame) const;

    // The joystick deflection that aims at a mask pixel.
    engine::Vec2 deflectionFor(PixelPoint target) const;
    engine::Vec2 screenPointFor(engine::Vec2 deflection) const;
    PixelPoint pixelForFraction(engine::Vec2 fraction) const;
    // Frame (counted like engine frames) in which the fixed step at `fixedTime` runs.
    int frameOfFixedTime(double fixedTime) const;
    void refreshAround(engine::Vec2 fraction);
    void refreshAll(const MaskTexture& mask);

    bool touched_ = false;
    bool released_ = false;
    bool plannerReady_ = false;
    int lastShootingNote_ = 0;
    int planned_ = 0;
    // The first stamp copies the initial mask in: the plan reads the whole mask again then.
    bool firstStampSeen_ = false;
    engine::Vec2 thumb_{0.0f, 0.0f};
    std::vector<Flight> flights_;
    // The last landing place handed out and its frame, where the next plan starts from.
    std::optional<PixelPoint> lastTarget_;
    int lastTargetFrame_ = 0;
    CoveragePlanner planner_;
    CloudForecast clouds_;
    // Where balls start and how large they are, as seen on the last ball.
    std::optional<engine::Vec3> muzzle_;
    std::optional<float> ballRadius_;
    int detours_ = 0;
};

}  // namespace app
