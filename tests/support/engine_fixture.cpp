/*
 * Sets up a headless engine for each test, with its folders inside the fixture's own directory and
 * logging to file turned off.
 */
#include "support/engine_fixture.h"

#include "engine/backend/headless/headless_engine.h"

namespace sctest {

engine::EngineConfig headlessConfig(const std::filesystem::path& writable, std::uint64_t seed) {
    engine::EngineConfig config;
    config.writableFolder = writable;
    config.resourceFolder = writable / "resources";
    config.streamingAssetsFolder = writable / "streaming";
    config.seed = seed;
    config.logToFile = false;
    return config;
}

EngineTest::EngineTest() {
    engine_ = engine::headless::makeEngine(headlessConfig(dir_.path()));
}

EngineTest::~EngineTest() {
    engine_.reset();
}

void EngineTest::restartEngine() {
    // Released before the new engine is made; assignment alone would build the second while the
    // first still used the same folder.
    engine_.reset();
    engine_ = engine::headless::makeEngine(headlessConfig(dir_.path()));
}

}  // namespace sctest
