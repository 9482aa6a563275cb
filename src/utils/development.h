// The development log: written only while its class-wide switch is on (the start-up sets it from
// the build settings); errors and exceptions as errors, warnings as warnings, asserts not at all.
// Any thread may write it and flip the switch; every new engine switches it back on.
#pragma once

#include "engine/core/log.h"

#include <atomic>
#include <string_view>

class Development final {
public:
    // True until the start-up sets it; read by worker threads of the services, hence atomic.
    static std::atomic<bool> isActiveLog;

    static void Log(std::string_view text, engine::LogLevel level = engine::LogLevel::Log);
};
