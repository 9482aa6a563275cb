// Runs an engine's frames until a condition holds, for tests that wait on another thread (a
// download's worker): bounded by real time, never by a guess of how many frames it takes. The
// bound only guards against a hang: a loaded two-core machine under ThreadSanitizer stays far
// inside it.
#pragma once

#include "engine/core/engine.h"

#include <chrono>
#include <functional>
#include <thread>

namespace sctest {

inline bool framesUntil(engine::Engine& engine, const std::function<bool()>& condition,
                        double seconds = 60.0) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        engine.runFrame();
        // Hands the processor to the worker between frames; correctness never depends on it.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace sctest
