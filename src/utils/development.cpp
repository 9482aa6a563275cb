/*
 * Passes log text to the engine's log call for its level while an atomic switch is on, and
 * registers a hook that turns the switch back on.
 */
#include "utils/development.h"

#include "engine/core/engine.h"

std::atomic<bool> Development::isActiveLog{true};

namespace {
// Exists for its initializer, which registers the hook during static initialisation.
const bool resetWithEachEngine = [] {
    engine::Engine::addFreshStartHook([] { Development::isActiveLog = true; });
    return true;
}();
}  // namespace

void Development::Log(std::string_view text, engine::LogLevel level) {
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
