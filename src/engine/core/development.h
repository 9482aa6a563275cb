// The development log: written only while its switch is on (the start-up sets it from the
// build settings); errors and exceptions as errors, warnings as warnings, asserts not at all.
#pragma once

#include "engine/core/log.h"

#include <string_view>

class Development final {
public:
    static inline bool isActiveLog = true;

    static void Log(std::string_view text, engine::LogLevel level = engine::LogLevel::Log) {
        if (!isActiveLog) return;
        switch (level) {
            case engine::LogLevel::Error:
            case engine::LogLevel::Exception:
                engine::Log::error(text);
                break;
            case engine::LogLevel::Warning:
                engine::Log::warning(text);
                break;
            case engine::LogLevel::Log:
                engine::Log::info(text);
                break;
            case engine::LogLevel::Assert:
                break;
        }
    }
};
