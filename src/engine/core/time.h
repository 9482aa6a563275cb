// The engine's clock: frame delta, scaled and unscaled time, time scale, real time since start,
// the fixed step of 0.02 s and the frame count. Class-wide calls read the current engine's clock.
#pragma once

#include <chrono>
#include <cstdint>

namespace engine {

class GameClock final {
public:
    static constexpr float kFixedDeltaTime = 0.02f;
    // Longest frame delta the game clock takes, so a stall does not run hundreds of fixed steps.
    static constexpr float kMaximumDeltaTime = 1.0f / 3.0f;

    explicit GameClock(bool realTimeFromWallClock);

    // Starts a frame that lasted `unscaledDelta` seconds.
    void beginFrame(float unscaledDelta);
    // Whether another fixed step is due; advances the fixed clock when so.
    bool nextFixedStep();
    void setInFixedStep(bool inFixed) { inFixedStep_ = inFixed; }

    float deltaTime() const { return inFixedStep_ ? kFixedDeltaTime : deltaTime_; }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    double time() const { return inFixedStep_ ? fixedTime_ : time_; }
    double unscaledTime() const { return unscaledTime_; }
    double fixedTime() const { return fixedTime_; }
    float timeScale() const { return timeScale_; }
    void setTimeScale(float scale) { timeScale_ = scale < 0.0f ? 0.0f : scale; }
    double realtimeSinceStartup() const;
    std::int64_t frameCount() const { return frameCount_; }

private:
    bool wallClock_;
    std::chrono::steady_clock::time_point start_;
    float deltaTime_ = 0.0f;
    float unscaledDeltaTime_ = 0.0f;
    double time_ = 0.0;
    double unscaledTime_ = 0.0;
    double fixedTime_ = 0.0;
    float timeScale_ = 1.0f;
    std::int64_t frameCount_ = 0;
    bool inFixedStep_ = false;
};

class Time final {
public:
    static float deltaTime();
    static float unscaledDeltaTime();
    static float time();
    static float unscaledTime();
    static float fixedDeltaTime() { return GameClock::kFixedDeltaTime; }
    static float timeScale();
    static void setTimeScale(float scale);
    static float realtimeSinceStartup();
    static int frameCount();
};

}  // namespace engine
