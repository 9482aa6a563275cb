#include "engine/core/time.h"

#include "engine/core/engine.h"

namespace engine {

GameClock::GameClock(bool realTimeFromWallClock)
    : wallClock_(realTimeFromWallClock), start_(std::chrono::steady_clock::now()) {}

void GameClock::beginFrame(float unscaledDelta) {
    if (unscaledDelta < 0.0f) unscaledDelta = 0.0f;
    if (frameCount_ == 0) unscaledDelta = 0.0f;  // the first frame starts the clock at 0
    unscaledDeltaTime_ = unscaledDelta;
    unscaledTime_ += unscaledDelta;
    const float clamped = unscaledDelta > kMaximumDeltaTime ? kMaximumDeltaTime : unscaledDelta;
    deltaTime_ = clamped * timeScale_;
    time_ += deltaTime_;
    ++frameCount_;
}

bool GameClock::nextFixedStep() {
    // Fixed steps run on scaled time: a slowed game takes fewer of them.
    const double step = static_cast<double>(kFixedDeltaTime);
    // A tiny tolerance keeps steps from slipping a frame through rounding of the sums.
    if (fixedTime_ + step > time_ + 1e-9) return false;
    fixedTime_ += step;
    return true;
}

double GameClock::realtimeSinceStartup() const {
    if (!wallClock_) return unscaledTime_;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

float Time::deltaTime() {
    return Engine::current().clock().deltaTime();
}
float Time::unscaledDeltaTime() {
    return Engine::current().clock().unscaledDeltaTime();
}
float Time::time() {
    return static_cast<float>(Engine::current().clock().time());
}
float Time::unscaledTime() {
    return static_cast<float>(Engine::current().clock().unscaledTime());
}
float Time::timeScale() {
    return Engine::current().clock().timeScale();
}
void Time::setTimeScale(float scale) {
    Engine::current().clock().setTimeScale(scale);
}
float Time::realtimeSinceStartup() {
    return static_cast<float>(Engine::current().clock().realtimeSinceStartup());
}
int Time::frameCount() {
    return static_cast<int>(Engine::current().clock().frameCount());
}

}  // namespace engine
