// A fresh headless engine per test, with its own temporary writable folder.
#pragma once

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <memory>

namespace sctest {

engine::EngineConfig headlessConfig(const std::filesystem::path& writable, std::uint64_t seed = 1);

class EngineTest : public ::testing::Test {
protected:
    EngineTest();
    ~EngineTest() override;

    engine::Engine& engine() { return *engine_; }
    const std::filesystem::path& writableFolder() const { return dir_.path(); }
    // Throws away the engine and makes a new one over the same writable folder (a restart).
    void restartEngine();
    void frames(int n) { engine_->runFrames(n); }

    TempDir dir_;
    std::unique_ptr<engine::Engine> engine_;
};

}  // namespace sctest
