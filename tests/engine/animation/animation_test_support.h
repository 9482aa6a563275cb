// Helpers for the animation tests: a behaviour that records the animation events it receives,
// a capture of warning lines, and a frame runner with exact frame lengths.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "support/engine_fixture.h"

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace sctest {

// Appends "tag:event" to a shared journal; an optional reaction runs after recording.
class EventRecorder final : public engine::Behaviour {
public:
    EventRecorder(std::vector<std::string>* journal, std::string tag = {})
        : journal_(journal), tag_(std::move(tag)) {}
    void onAnimationEvent(const std::string& eventName) override {
        journal_->push_back(tag_.empty() ? eventName : tag_ + ":" + eventName);
        if (reaction) reaction(eventName);
    }
    std::function<void(const std::string&)> reaction;

private:
    std::vector<std::string>* journal_;
    std::string tag_;
};

class WarningCapture final {
public:
    WarningCapture() {
        id_ = engine::Log::addListener([this](const engine::LogEntry& entry) {
            std::lock_guard lock(mutex_);
            if (entry.level == engine::LogLevel::Warning) lines_.push_back(entry.message);
        });
    }
    ~WarningCapture() { engine::Log::removeListener(id_); }
    WarningCapture(const WarningCapture&) = delete;
    WarningCapture& operator=(const WarningCapture&) = delete;
    std::vector<std::string> lines() const {
        std::lock_guard lock(mutex_);
        return lines_;
    }

private:
    int id_ = 0;
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

// An engine whose first frame (always of length 0) has run, so later frames have the length
// given; 0.25 s and its multiples are exact in binary, which keeps times in checks exact.
class AnimationTest : public EngineTest {
protected:
    AnimationTest() { frames(1); }
    void step(float seconds, int count = 1) {
        for (int i = 0; i < count; ++i) engine().runFrame(seconds);
    }
    // Runs `build` as a scene editor would: behaviours are created once it returns, with the
    // fields it set.
    engine::GameObject& build(const std::function<engine::GameObject&()>& builder) {
        engine().world().beginBuild();
        engine::GameObject& object = builder();
        engine().world().endBuild();
        return object;
    }
};

}  // namespace sctest
