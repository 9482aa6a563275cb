// Where a scripted player's next ball should land: it looks at the coverage mask as a player
// looks at the canvas and picks the place that covers the most of what is still blank, within
// reach of where the aim is. It looks again each time a ball has landed (on the canvas or on a
// cloud), so the player has the time between two notes to get there.
#pragma once

#include <optional>
#include <vector>

#include "app/pilot/cloud_forecast.h"
#include "app/pilot/coverage_planner.h"
#include "engine/core/math.h"

class GameViewController;

namespace app {

class LandingChooser {
public:
    // The landing place as fractions of the canvas (x right, y up); the centre until the
    // painting's mask has arrived. `reach` is a fraction of the canvas's width.
    engine::Vec2 next(GameViewController& level, engine::Vec2 from, float reach);
    // Balls landed so far, as the chooser last counted them.
    int landed() const { return landed_; }

private:
    bool prepare(GameViewController& level);
    // Remembers the last place as one that covers nothing when a ball landed right on it and
    // the painting did not change (the planner's cells overstate a speck at a footprint's edge),
    // or when two balls in a row aimed at it changed nothing.
    void judgeLastLanding(const GameViewController& level, engine::Vec2 aim);
    bool allowed(PixelPoint place) const;
    // Whether the balls fired in the next moments with the aim on `place` fly clear of the
    // clouds (a player keeps the aim off a cloud that is about to pass in front of it).
    bool clearOfClouds(const GameViewController& level, PixelPoint place) const;
    // Near the end only specks are left, and the best place often catches them at its stamp's
    // edge, where an aim a little off misses them: such a place moves to the middle of the blank
    // pixels its stamp can reach, so they lie well inside the splash.
    PixelPoint onSpecks(PixelPoint place) const;
    std::optional<PixelPoint> choose(const GameViewController& level, PixelPoint from, float reach);

    CoveragePlanner planner_;
    CloudForecast clouds_;
    bool ready_ = false;
    int landed_ = -1;
    engine::Vec2 target_{0.5f, 0.5f};
    std::optional<PixelPoint> chosen_;
    float percentAtChoice_ = 0.0f;
    int fruitless_ = 0;
    int canvasHits_ = 0;  // landings in a row that covered nothing
    std::vector<PixelPoint> barren_;
};

// Balls of the level that have landed on the canvas or a cloud.
int landedBalls(const GameViewController& level);

}  // namespace app
