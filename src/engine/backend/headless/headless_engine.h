// Makes an engine for the headless backend: a fixed frame delta, simulated real time, and every
// engine module with its headless implementation (virtual audio clock, off-screen drawing).
#pragma once

#include "engine/core/engine.h"

#include <memory>

namespace engine::headless {

std::unique_ptr<Engine> makeEngine(EngineConfig config);
// Adds the engine modules to an engine made elsewhere (the window backend adds its own first).
void addStandardModules(Engine& engine);

}  // namespace engine::headless
