#include "app/pilot/landing_chooser.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/scenes/game_scene.h"
#include "app/scenes/shot_statistics.h"
#include "engine/audio/audio_source.h"
#include "engine/core/scene.h"
#include "gameplay/game_input_manager.h"
#include "gameplay/game_view_controller.h"
#include "gameplay/mask_texture.h"

namespace app {

int landedBalls(const GameViewController& level) {
    const auto* tally = level.gameObject().getComponent<ShotStatistics>();
    return tally ? tally->canvasHits + tally->cloudHits : 0;
}

bool LandingChooser::prepare(GameViewController& level) {
    MaskTexture* mask = level.maskTexture.get();
    if (!mask || mask->mask_pixels.empty() || mask->splashes_pixels.empty()) return false;
    if (!ready_) {
        planner_.reset(mask->width, mask->height);
        planner_.setFootprint(mask->splashes, mask->splashes_pixels);
        ready_ = true;
    }
    planner_.refreshAll(*mask);
    return true;
}

namespace {

// A landing within this fraction of the canvas of its place counts as on it.
constexpr float kOnPlace = 0.01f;
// Places this near (pixels) to a barren one are barren too.
constexpr int kBarrenRadius = CoveragePlanner::kCell;
// A nearer place is taken when it covers at least this share of what the farthest one would:
// the aim then travels less and is more often there in time.
constexpr float kNearIsWorth = 0.8f;

// A place whose stamp would reach at most this many blank pixels is aimed at their middle.
constexpr long kSpecksAtMost = 200;
// Balls fired this far ahead are kept clear of the clouds.
constexpr double kCloudLookAhead = 0.7;
// Larger than the scene's balls, for some room.
constexpr float kBallRadius = 0.5f;

}  // namespace

bool LandingChooser::clearOfClouds(const GameViewController& level, PixelPoint place) const {
    const GameInputManager* aiming = level.inputManager.get();
    const engine::AudioSource* music = level.musicSource.get();
    if (!aiming || !music || !level.notes || clouds_.flyers().empty()) return true;
    const float nx = 2.0f * (static_cast<float>(place.x) + 0.5f) / static_cast<float>(planner_.width()) - 1.0f;
    const float ny = 2.0f * (static_cast<float>(place.y) + 0.5f) / static_cast<float>(planner_.height()) - 1.0f;
    const engine::Vec3 velocity = aiming->aimingDirectionFor(nx, ny) * GameViewController::kBallSpeed;
    const auto& notes = *level.notes;
    for (std::size_t i = static_cast<std::size_t>(std::max(0, level.currentShootingNote)); i < notes.size(); ++i) {
        const double delay = static_cast<double>(notes[i].timeAppear - level.shootDelay - music->time());
        if (delay > kCloudLookAhead) break;
        if (clouds_.blocks({layout::kMuzzle, velocity, kBallRadius, std::max(0.0, delay)})) return false;
    }
    return true;
}

void LandingChooser::judgeLastLanding(const GameViewController& level, engine::Vec2 aim) {
    const auto* tally = level.gameObject().getComponent<ShotStatistics>();
    const int canvasHits = tally ? tally->canvasHits : 0;
    const bool onCanvas = canvasHits != canvasHits_;
    canvasHits_ = canvasHits;
    // A ball a cloud took says nothing about the place.
    if (!chosen_ || !onCanvas) return;
    if (level.percentCovered > percentAtChoice_) {
        fruitless_ = 0;
        return;
    }
    // Twice in a row off the place (the aim could not get there: an edge it cannot reach, or
    // not in time) counts as once on it.
    const bool onPlace = std::hypot(aim.x - target_.x, aim.y - target_.y) <= kOnPlace;
    fruitless_ += onPlace ? 2 : 1;
    if (fruitless_ >= 2) {
        barren_.push_back(*chosen_);
        fruitless_ = 0;
    }
}

bool LandingChooser::allowed(PixelPoint place) const {
    for (const PixelPoint& b : barren_) {
        if (std::abs(place.x - b.x) <= kBarrenRadius && std::abs(place.y - b.y) <= kBarrenRadius) return false;
    }
    return true;
}

std::optional<PixelPoint> LandingChooser::choose(const GameViewController& level, PixelPoint from, float reach) {
    const auto isAllowed = [this, &level](PixelPoint p) { return allowed(p) && clearOfClouds(level, p); };
    std::optional<PixelPoint> farthest = planner_.best({{from, reach}}, isAllowed);
    if (!farthest) return planner_.best({}, isAllowed);
    const float worth = static_cast<float>(planner_.scoreAt(*farthest)) * kNearIsWorth;
    for (const float share : {0.25f, 0.5f}) {
        const std::optional<PixelPoint> nearer = planner_.best({{from, reach * share}}, isAllowed);
        if (nearer && static_cast<float>(planner_.scoreAt(*nearer)) >= worth) return nearer;
    }
    return farthest;
}

PixelPoint LandingChooser::onSpecks(PixelPoint place) const {
    const int r = planner_.stampRadius();
    long sx = 0;
    long sy = 0;
    long n = 0;
    for (int y = place.y - r; y <= place.y + r; ++y) {
        for (int x = place.x - r; x <= place.x + r; ++x) {
            if ((x - place.x) * (x - place.x) + (y - place.y) * (y - place.y) > r * r) continue;
            if (!planner_.isUncovered(x, y)) continue;
            sx += x;
            sy += y;
            ++n;
        }
    }
    if (n == 0 || n > kSpecksAtMost) return place;
    return {static_cast<int>(sx / n), static_cast<int>(sy / n)};
}

engine::Vec2 LandingChooser::next(GameViewController& level, engine::Vec2 from, float reach) {
    const int landed = landedBalls(level);
    if (landed == landed_) return target_;
    landed_ = landed;
    if (!prepare(level)) return target_;
    judgeLastLanding(level, from);
    const float w = static_cast<float>(planner_.width());
    const float h = static_cast<float>(planner_.height());
    const PixelPoint at{static_cast<int>(from.x * w), static_cast<int>(from.y * h)};
    if (const engine::Scene* scene = level.gameObject().scene()) clouds_.observe(*scene);
    chosen_ = choose(level, at, reach * w);
    if (chosen_) chosen_ = onSpecks(*chosen_);
    percentAtChoice_ = level.percentCovered;
    if (chosen_) target_ = {(static_cast<float>(chosen_->x) + 0.5f) / w, (static_cast<float>(chosen_->y) + 0.5f) / h};
    return target_;
}

}  // namespace app
