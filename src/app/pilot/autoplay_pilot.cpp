/*
 * Plays the level by itself through a simulated finger on the joystick. Once the touch is down,
 * each update brings the planner up to date with the mask, observes the clouds, follows the balls
 * in flight and then moves the thumb. A newly fired ball gets a predicted contact frame and a
 * landing place, kept together as a Flight; steering later brings the cross-hair to that place by
 * that frame. Between landings the aim may be turned aside so that the next ball does not fly into
 * a cloud. The steps share the list of flights, the thumb's deflection and the index of the next
 * note to fire, so their order within a frame matters.
 */
#include "app/pilot/autoplay_pilot.h"

#include <algorithm>
#include <cmath>

#include "app/scenes/game_scene.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/input/input_module.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_module.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/rect_transform.h"
#include "gameplay/bullet.h"
#include "gameplay/game_input_manager.h"
#include "gameplay/game_view_controller.h"
#include "gameplay/mask_texture.h"

namespace app {
namespace {

// Kept in double because contact times are added up and compared in double.
constexpr double kFixedStep = static_cast<double>(engine::GameClock::kFixedDeltaTime);
// The engine's own tolerance when it decides whether a fixed step is due.
constexpr double kStepTolerance = 1e-9;
// Until a ball is seen, its radius is taken to be this (larger than the scene's balls).
constexpr float kAssumedBallRadius = 0.5f;
// The aim is kept clear while the next ball is this many frames away or nearer: the aim of a
// frame without a fixed step is the one of an earlier frame.
constexpr double kGuardFrames = 3.5;
// A ball fired this many frames from a landing or nearer takes the landing place's aim.
constexpr int kPinnedFrames = 2;
// The search for a clear aim: rings this far apart (deflection units), this many points each.
constexpr float kRingStep = 0.03f;
// The outermost ring lies 50 x 0.03 = 1.5 deflection units away, and a search that fails costs
// 1200 aim tests.
constexpr int kRings = 50;
constexpr int kRingPoints = 24;
constexpr float kTwoPi = 6.2831853f;

GameInputManager* aimingOf(GameViewController& level) {
    return level.inputManager.get();
}

}  // namespace

// The touch is tried again in each update until it succeeds, and steering starts in the update
// after that. Once released_ is set, nothing further is done.
void AutoplayPilot::update() {
    GameViewController* lvl = level.get();
    if (!lvl || released_) return;
    if (!touched_) {
        touched_ = touchJoystick();
        return;
    }
    engine::GameObject* stick = lvl->joystick.get();
    if (lvl->audioFinished || !stick || !stick->activeInHierarchy()) {
        release();
        return;
    }
    // The planner must be ready before trackBalls chooses a place in it, and the clouds must be
    // observed before both trackBalls and steer, since each of them tests aims against the clouds.
    followNotes();
    if (engine::Scene* scene = gameObject().scene()) clouds_.observe(*scene);
    trackBalls();
    steer();
}

// Puts the finger down at the joystick's centre, which is zero deflection. It reports failure, and
// so is called again, until the level has a joystick and is in its instructions mode.
bool AutoplayPilot::touchJoystick() {
    auto* input = gameObject().engine().findModule<engine::InputModule>();
    GameViewController* lvl = level.get();
    if (!input || !lvl || !lvl->joystick || !lvl->instructionsMode) return false;
    input->pressTouch(fingerId, screenPointFor({0.0f, 0.0f}));
    return true;
}

// The flag is set even when there is no input module, so the pilot stops for good either way.
void AutoplayPilot::release() {
    if (auto* input = gameObject().engine().findModule<engine::InputModule>()) input->releaseTouch(fingerId);
    released_ = true;
}

// Keeps the planner in step with the mask's one-time changes: the first sight of its pixels, the
// arrival of the splash pixels, and the moment firstSplash is cleared. That last change calls for
// a full re-read, while ordinary landings re-read just the area around them.
void AutoplayPilot::followNotes() {
    GameViewController& lvl = *level.get();
    MaskTexture* mask = lvl.maskTexture.get();
    if (!mask || mask->mask_pixels.empty()) return;
    if (!plannerReady_) {
        planner_.reset(mask->width, mask->height);
        planner_.refreshAll(*mask);
        plannerReady_ = true;
    }
    if (!planner_.hasFootprint() && !mask->splashes_pixels.empty()) {
        planner_.setFootprint(mask->splashes, mask->splashes_pixels);
    }
    if (!firstStampSeen_ && !mask->firstSplash) {
        firstStampSeen_ = true;
        refreshAll(*mask);
    }
}

// The re-read starts from the mask, which knows nothing of balls in flight, so their targets are
// marked again afterwards.
void AutoplayPilot::refreshAll(const MaskTexture& mask) {
    planner_.refreshAll(mask);
    for (const Flight& f : flights_) planner_.markPlanned(f.target);
}

void AutoplayPilot::refreshAround(engine::Vec2 fraction) {
    GameViewController& lvl = *level.get();
    MaskTexture* mask = lvl.maskTexture.get();
    if (!mask || !plannerReady_) return;
    const PixelPoint at = pixelForFraction(fraction);
    // The square reaches two pixels beyond the stamp: a stamp radius of 10 gives r = 12 and an
    // area of 25 x 25 around the landing pixel.
    const int r = planner_.stampRadius() + 2;
    const engine::RectInt area{at.x - r, at.y - r, 2 * r + 1, 2 * r + 1};
    planner_.refresh(*mask, area);
    // Balls still on their way keep their places in the plan.
    for (const Flight& f : flights_) planner_.markPlanned(f.target, area);
}

void AutoplayPilot::trackBalls() {
    GameViewController& lvl = *level.get();
    GameInputManager* aiming = aimingOf(lvl);
    // A ball marked handled has touched something this frame: the mask changed where the
    // cross-hair points now (or the ball painted a cloud and nothing changed).
    std::vector<Flight> landed;
    // A ball that no longer exists, or has lost its Bullet, counts as landed too, so its flight
    // cannot stay in the list forever.
    auto handled = [](const Flight& f) {
        engine::GameObject* ball = f.ball.get();
        const Bullet* bullet = ball ? ball->getComponent<Bullet>() : nullptr;
        return !bullet || bullet->disabled;
    };
    for (const Flight& f : flights_) {
        if (handled(f)) landed.push_back(f);
    }
    // Removed before the refresh; otherwise refreshAround would mark the landed balls' targets as
    // still planned. One refresh serves all balls landed in this frame, as they share the
    // cross-hair.
    flights_.erase(std::remove_if(flights_.begin(), flights_.end(), handled), flights_.end());
    if (!landed.empty() && aiming) refreshAround(aiming->getCrossHairPositionZeroOneInCanvas());

    // The index is stored before takeNewBall runs, because the choice of a target looks at the
    // shots from lastShootingNote_ onwards.
    if (lvl.currentShootingNote > lastShootingNote_) {
        lastShootingNote_ = lvl.currentShootingNote;
        takeNewBall();
    }
}

// Works out when the newest ball will touch the canvas and gives it a place the thumb can reach in
// time. It returns without adding a flight when there is no planner, no canvas, no ball with a
// body, or a ball that is not moving towards the canvas.
void AutoplayPilot::takeNewBall() {
    GameViewController& lvl = *level.get();
    GameInputManager* aiming = aimingOf(lvl);
    engine::GameObject* surface = aiming ? aiming->drawingSurface.get() : nullptr;
    engine::Scene* scene = gameObject().scene();
    if (!surface || !scene || !plannerReady_) return;

    // The newest ball is the newest root object that carries a Bullet.
    const std::vector<engine::GameObject*> roots = scene->rootObjects();
    engine::GameObject* ball = nullptr;
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) {
        if ((*it)->getComponent<Bullet>()) {
            ball = *it;
            break;
        }
    }
    auto* body = ball ? ball->getComponent<engine::Rigidbody>() : nullptr;
    if (!body) return;
    // Guards against planning the same ball twice, if the newest Bullet found is one already being
    // followed.
    for (const Flight& f : flights_) {
        if (f.ball.get() == ball) return;
    }

    // When the ball's sphere reaches the canvas's front face: the flight time, in fixed steps.
    float face = surface->transform().position().z;
    // The face is the collider's low-z side, as balls travel towards +z. For a canvas at z = 10
    // with centre 0, depth 1 and z scale 0.2, it lies at 9.9.
    if (auto* box = surface->getComponent<engine::BoxCollider>()) {
        face += (box->center.z - box->size.z * 0.5f) * surface->transform().lossyScale().z;
    }
    float radius = 0.0f;
    if (auto* sphere = ball->getComponent<engine::SphereCollider>()) {
        const engine::Vec3 s = ball->transform().lossyScale();
        // The largest axis scale counts, so a stretched ball is treated as a sphere around its
        // widest side.
        radius = sphere->radius * std::max({s.x, s.y, s.z});
    }
    // Remembered for aimClear, which has to predict the path of balls not fired yet.
    muzzle_ = ball->transform().position();
    ballRadius_ = radius;
    const engine::Vec3 v = body->velocity();
    // Such a ball would never reach the face, and a zero speed would divide by zero below.
    if (v.z <= 0.0f) return;
    float offset = 0.0f;
    if (auto* physics = gameObject().engine().findModule<engine::PhysicsModule>()) {
        offset = physics->world().settings().contactOffset;
    }
    // The ball's centre stops short of the face by its radius and the contact offset.
    const float travel = face - radius - offset - ball->transform().position().z;
    // A part of a step counts as a whole one. For a travel of 3 at speed 10 and a step of 0.02 s
    // the result is 15; the small subtraction stops a rounding error just above 15 from making it
    // 16.
    const double steps =
        std::ceil(static_cast<double>(travel) / (static_cast<double>(v.z) * kFixedStep) - 1e-6);
    // Contact is at the next fixed step at the earliest, hence the minimum of 1.
    const double contactTime = gameObject().engine().clock().fixedTime() + std::max(1.0, steps) * kFixedStep;
    const int contactFrame = frameOfFixedTime(contactTime);

    // The thumb must get from the landing before to this one, and on to the landing after.
    const engine::Engine& engine = gameObject().engine();
    const float frame = engine.config().frameDelta * engine.clock().timeScale();
    const float m = aiming->maxJoystickValue;
    // Deflections from -m to m span the mask's width. With a width of 512 and m = 0.5, one unit is
    // 512 pixels; a thumb speed of 2 and frames of 0.02 s then reach 102.4 pixels in 5 frames.
    const float pixelsPerDeflection = static_cast<float>(planner_.width()) / (2.0f * m);
    auto reachIn = [&](int frames) {
        return thumbSpeed * frame * static_cast<float>(frames) * pixelsPerDeflection;
    };

    std::optional<PixelPoint> same;
    const Flight* before = nullptr;
    const Flight* after = nullptr;
    // Finds the neighbours in time: the latest landing before this one and the earliest after it.
    // The list is in firing order, which need not be landing order.
    for (const Flight& f : flights_) {
        if (f.contactFrame == contactFrame) same = f.target;
        if (f.contactFrame < contactFrame && (!before || f.contactFrame > before->contactFrame)) before = &f;
        if (f.contactFrame > contactFrame && (!after || f.contactFrame < after->contactFrame)) after = &f;
    }
    // The canvas centre stands when chooseTarget finds nothing.
    PixelPoint target{planner_.width() / 2, planner_.height() / 2};
    if (same) {
        // Landing in the same step as another ball: the cross-hair cannot be in two places.
        target = *same;
    } else {
        std::vector<Reach> limits;
        if (before) {
            limits.push_back({before->target, reachIn(contactFrame - before->contactFrame)});
        } else {
            // With no earlier landing to start from, the thumb sets out from where it aims now,
            // and the frames are counted from the current one.
            const engine::Vec2 aimed = aiming->getCrossHairPositionZeroOneInCanvas();
            limits.push_back({pixelForFraction(aimed),
                              reachIn(contactFrame - static_cast<int>(engine.clock().frameCount()))});
        }
        if (after) limits.push_back({after->target, reachIn(after->contactFrame - contactFrame)});
        if (const std::optional<PixelPoint> found = chooseTarget(limits, contactFrame)) target = *found;
    }
    // Marked at once, so that the next choice sees this place as planned.
    planner_.markPlanned(target);
    flights_.push_back({ball, ball->getComponent<Bullet>(), target, contactTime, contactFrame});
    ++planned_;
}

// Prefers the planner's best place within reach. If that is not clear, it tries a clear place
// within reach, then one anywhere, then, once the image is finished, the resting place; when all
// of these fail the unclear place is kept. The last two fallbacks serve the case where nothing was
// within reach at all, and the planner's answer there is not tested for clouds.
std::optional<PixelPoint> AutoplayPilot::chooseTarget(const std::vector<Reach>& limits, int contactFrame) {
    // Balls fired in the landing's frames leave with the aim held on the landing place.
    auto clearAfter = [&](PixelPoint p) { return clearAfterLanding(p, contactFrame); };
    std::optional<PixelPoint> found = planner_.best(limits);
    if (found && !clearAfter(*found)) {
        std::optional<PixelPoint> clear = planner_.best(limits, clearAfter);
        // Out of the thumb's easy reach, a clear place is still better than a ball on a cloud.
        if (!clear) clear = planner_.best({}, clearAfter);
        // Past the finish, the last specks are not worth a ball on a cloud.
        if (!clear && level.get()->imageFinished) clear = restingPlace(contactFrame);
        if (clear) found = clear;
    }
    if (!found) found = planner_.best({});
    if (!found) found = restingPlace(contactFrame);
    return found;
}

void AutoplayPilot::steer() {
    GameViewController& lvl = *level.get();
    auto* input = gameObject().engine().findModule<engine::InputModule>();
    if (!input || !aimingOf(lvl)) return;
    const engine::Engine& engine = gameObject().engine();
    // The touch moved now is planned for the coming frame, so landings are compared with that
    // frame and not the current one.
    const int nextFrame = static_cast<int>(engine.clock().frameCount()) + 1;
    const float frame = engine.config().frameDelta * engine.clock().timeScale();

    const Flight* landingNext = nullptr;
    const Flight* upcoming = nullptr;
    for (const Flight& f : flights_) {
        if (f.contactFrame == nextFrame) landingNext = &f;
        if (f.contactFrame >= nextFrame && (!upcoming || f.contactFrame < upcoming->contactFrame))
            upcoming = &f;
    }
    // A landing in the coming frame sets the thumb straight on its target, with no speed limit.
    // Otherwise the thumb moves towards the next landing at thumbSpeed, and with no flights ahead
    // it stays where it is.
    if (landingNext) {
        thumb_ = deflectionFor(landingNext->target);
    } else if (upcoming) {
        const engine::Vec2 goal = deflectionFor(upcoming->target);
        const engine::Vec2 move = goal - thumb_;
        const float length = glm::length(move);
        const float most = thumbSpeed * frame;
        // With 0.3 still to go and 0.04 allowed, the thumb covers 0.04 along the line. A length of
        // zero takes the first branch, so the division is never by zero.
        thumb_ = length <= most ? goal : thumb_ + move * (most / length);
    }
    // A landing place must be held: the splash goes where the cross-hair is then.
    guardAim(landingNext != nullptr);
    input->moveTouch(fingerId, screenPointFor(thumb_));
}

// Changes thumb_ just before it is sent to the input. The detour is not bound by thumbSpeed, and
// the next steer continues from the new position. If no clear aim is found the thumb is left
// alone.
void AutoplayPilot::guardAim(bool pinned) {
    const std::optional<double> delay = secondsToShot(lastShootingNote_);
    const engine::Engine& engine = gameObject().engine();
    const double frame = static_cast<double>(engine.config().frameDelta * engine.clock().timeScale());
    if (pinned || !delay || *delay > kGuardFrames * frame) return;
    // A shot already due gives a negative delay and is treated as fired now.
    const double when = std::max(0.0, *delay);
    if (aimClear(thumb_, when)) return;
    if (const std::optional<engine::Vec2> clear = nearestClearAim(thumb_, when)) {
        thumb_ = *clear;
        ++detours_;
    }
}

// Negative once the firing moment has passed, and absent past the last note, which callers take as
// no more shots. A note appearing at 12.0 with a shootDelay of 1.5 fires at 10.5, so at music time
// 10.2 the answer is 0.3.
std::optional<double> AutoplayPilot::secondsToShot(int index) const {
    const GameViewController& lvl = *level.get();
    const engine::AudioSource* music = lvl.musicSource.get();
    if (!lvl.notes || !music || index < 0 || index >= static_cast<int>(lvl.notes->size())) return std::nullopt;
    const float fireAt = (*lvl.notes)[static_cast<std::size_t>(index)].timeAppear - lvl.shootDelay;
    return static_cast<double>(fireAt - music->time());
}

bool AutoplayPilot::aimClear(engine::Vec2 deflection, double delay) const {
    const GameInputManager* aiming = level.get()->inputManager.get();
    if (!aiming || clouds_.flyers().empty()) return true;
    const float m = aiming->maxJoystickValue;
    // The aim takes values from -1 to 1, so the deflection is limited to the joystick's range and
    // divided by it.
    const float nx = std::clamp(deflection.x, -m, m) / m;
    const float ny = std::clamp(deflection.y, -m, m) / m;
    const engine::Vec3 velocity = aiming->aimingDirectionFor(nx, ny) * GameViewController::kBallSpeed;
    return !clouds_.blocks(
        {muzzle_.value_or(layout::kMuzzle), velocity, ballRadius_.value_or(kAssumedBallRadius), delay});
}

std::optional<engine::Vec2> AutoplayPilot::nearestClearAim(engine::Vec2 deflection, double delay) const {
    const GameInputManager* aiming = level.get()->inputManager.get();
    const float m = aiming ? aiming->maxJoystickValue : 0.707f;
    // Rings are tried from the inside out, so the first clear point is close to the nearest one.
    // Clamping moves points beyond the joystick's range onto its edge, where some of them may
    // coincide.
    for (int ring = 1; ring <= kRings; ++ring) {
        const float r = kRingStep * static_cast<float>(ring);
        for (int i = 0; i < kRingPoints; ++i) {
            const float a = kTwoPi * static_cast<float>(i) / kRingPoints;
            const engine::Vec2 p{std::clamp(deflection.x + r * std::cos(a), -m, m),
                                 std::clamp(deflection.y + r * std::sin(a), -m, m)};
            if (aimClear(p, delay)) return p;
        }
    }
    return std::nullopt;
}

// Tells whether the balls fired from two frames before the landing to two frames after it would
// fly clear with the aim on `target`. For a landing in frame 100 these are the shots of frames 98
// to 102.
bool AutoplayPilot::clearAfterLanding(PixelPoint target, int contactFrame) const {
    const engine::Engine& engine = gameObject().engine();
    const double frame = static_cast<double>(engine.config().frameDelta * engine.clock().timeScale());
    const int thisFrame = static_cast<int>(engine.clock().frameCount());
    // Balls fired about the landing's frame leave with the aim held on the landing place (one
    // fixed step sets both); later ones the guard can still steer clear.
    for (int note = lastShootingNote_;; ++note) {
        const std::optional<double> delay = secondsToShot(note);
        if (!delay) return true;
        // The level fires in the first frame whose music time has reached the note's.
        const int firedIn = thisFrame + std::max(1, static_cast<int>(std::ceil(*delay / frame - 1e-6)));
        if (firedIn < contactFrame - kPinnedFrames) continue;
        // Ending here relies on the notes being in order of time.
        if (firedIn > contactFrame + kPinnedFrames) return true;
        if (!aimClear(deflectionFor(target), *delay)) return false;
    }
}

// Keeps the present aim if that is clear around the landing; otherwise it takes the clear aim
// nearest to it, tested for the next shot alone.
std::optional<PixelPoint> AutoplayPilot::restingPlace(int contactFrame) const {
    const GameInputManager* aiming = level.get()->inputManager.get();
    if (!aiming) return std::nullopt;
    const PixelPoint aimed = pixelForFraction(aiming->getCrossHairPositionZeroOneInCanvas());
    if (clearAfterLanding(aimed, contactFrame)) return aimed;
    const std::optional<double> delay = secondsToShot(lastShootingNote_);
    const std::optional<engine::Vec2> clear = nearestClearAim(deflectionFor(aimed), delay.value_or(0.0));
    if (!clear) return std::nullopt;
    const float m = aiming->maxJoystickValue;
    // The inverse of deflectionFor: deflection 0 becomes fraction 0.5, and m becomes 1, which
    // pixelForFraction brings back to the last pixel.
    return pixelForFraction({(clear->x / m + 1.0f) * 0.5f, (clear->y / m + 1.0f) * 0.5f});
}

engine::Vec2 AutoplayPilot::deflectionFor(PixelPoint target) const {
    const GameViewController& lvl = *level.get();
    const GameInputManager* aiming = lvl.inputManager.get();
    const float m = aiming ? aiming->maxJoystickValue : 0.707f;
    // Uses the pixel's centre: in a width of 512, pixel 255 gives u = 0.499 and a deflection just
    // left of zero. The minimum of 1 avoids dividing by an empty planner's width.
    const float u = (static_cast<float>(target.x) + 0.5f) / static_cast<float>(std::max(1, planner_.width()));
    const float v =
        (static_cast<float>(target.y) + 0.5f) / static_cast<float>(std::max(1, planner_.height()));
    return {(2.0f * u - 1.0f) * m, (2.0f * v - 1.0f) * m};
}

engine::Vec2 AutoplayPilot::screenPointFor(engine::Vec2 deflection) const {
    const GameViewController& lvl = *level.get();
    const engine::GameObject* stick = lvl.joystick.get();
    const auto* rect = stick ? stick->getComponent<engine::RectTransform>() : nullptr;
    if (!rect) return {0.0f, 0.0f};
    // Corners 0 and 2 are opposite ones, enough for the centre and half size. For x from 100 to
    // 300, a deflection of 0.5 lands at 250.
    const auto corners = rect->worldCorners();
    const engine::Vec2 low{corners[0].x, corners[0].y};
    const engine::Vec2 high{corners[2].x, corners[2].y};
    const engine::Vec2 centre = (low + high) * 0.5f;
    const engine::Vec2 half = (high - low) * 0.5f;
    return centre + deflection * half;
}

PixelPoint AutoplayPilot::pixelForFraction(engine::Vec2 fraction) const {
    const int w = planner_.width();
    const int h = planner_.height();
    // A fraction of exactly 1 would give the pixel past the end, so it is clamped to the last one;
    // a width or height of 0 gives 0.
    return {std::clamp(static_cast<int>(fraction.x * static_cast<float>(w)), 0, std::max(0, w - 1)),
            std::clamp(static_cast<int>(fraction.y * static_cast<float>(h)), 0, std::max(0, h - 1))};
}

// Gives the first frame whose time has reached `fixedTime`, and never one before the next. With
// 0.05 s to go and frames of 0.02 s it is three frames ahead. The tolerance keeps a step that
// falls exactly on a frame from slipping to the one after, and a stopped clock counts as one
// frame.
int AutoplayPilot::frameOfFixedTime(double fixedTime) const {
    const engine::Engine& engine = gameObject().engine();
    const double frame = static_cast<double>(engine.config().frameDelta * engine.clock().timeScale());
    const double ahead = fixedTime - engine.clock().time() - kStepTolerance;
    const int frames = frame > 0.0 ? static_cast<int>(std::ceil(ahead / frame)) : 1;
    return static_cast<int>(engine.clock().frameCount()) + std::max(1, frames);
}

}  // namespace app
