// A whole 30-second level of the game scene with the autoplay pilot, on the headless backend,
// against real time: the time from the scene load to the result screen, split into phases by
// timers that wrap the physics step (with the contacts it reports), the contact handling of
// the level (stamps into the mask, and from 95 % the empty-spot searches, timed as a copy run on
// the same mask), the pilot, and the start (scene build, music decode, painting, mask, notes).
// Needs the built assets (SPLASHCANVAS_ASSETS or the build's assets folder); the song is
// LEVEL_BENCH_SONG or the default song.
//
// BM_WholeProcessHeadless runs the game program itself (SC_GAME_BINARY, or LEVEL_BENCH_GAME) as
// a player's headless run does, start-up of the process and its libraries included.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "app/pilot/autoplay_pilot.h"
#include "app/pilot/frame_time_report.h"
#include "app/pilot/level_run.h"
#include "engine/backend/headless/headless_engine.h"
#include "engine/core/behaviour.h"
#include "engine/core/game_delegate.h"
#include "engine/core/log.h"
#include "engine/physics/physics_module.h"
#include "engine/render/render_module.h"
#include "engine/render/render_target.h"
#include "gameplay/bullet.h"
#include "gameplay/cloud.h"
#include "gameplay/game_view_controller.h"
#include "gameplay/mask_texture.h"

#ifndef SC_BUILT_ASSETS_DIR
#define SC_BUILT_ASSETS_DIR "assets"
#endif
#ifndef SC_GAME_BINARY
#define SC_GAME_BINARY "splashcanvas"
#endif

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Phases {
    double physics = 0;   // the physics step, contacts included
    double contacts = 0;  // the level's handling of the contacts, searches included
    double searches = 0;  // the empty-spot searches (timed as a copy, see ContactTimer)
    double pilot = 0;
    double frames = 0;  // every frame after the first
    double start = 0;   // scene load and the first frame
    double simulated = 0;
    int levels = 0;
};

double since(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
}

// Engine modules placed on both sides of the physics module: their fixed steps bracket it.
class PhysicsTimerStart final : public engine::EngineModule {
public:
    explicit PhysicsTimerStart(Clock::time_point& start) : start_(start) {}
    void fixedStep() override { start_ = Clock::now(); }

private:
    Clock::time_point& start_;
};

class PhysicsTimerStop final : public engine::EngineModule {
public:
    PhysicsTimerStop(Clock::time_point& start, double& total) : start_(start), total_(total) {}
    void fixedStep() override { total_ += since(start_); }

private:
    Clock::time_point& start_;
    double& total_;
};

// Stands between each ball and the level, timing the level's handling of its contacts.
class ContactTimer final : public engine::Behaviour, public GameDelegate {
public:
    engine::Ref<GameViewController> level;
    double* total = nullptr;
    double* searches = nullptr;
    int seenShots = 0;

    void bulletCollisionOccured(engine::GameObject& bullet, const engine::Collision& collisionData) override {
        GameViewController* l = level.get();
        if (!l) return;
        const auto* ball = bullet.getComponent<Bullet>();
        const bool handles = ball && !ball->disabled;
        const auto t = Clock::now();
        l->bulletCollisionOccured(bullet, collisionData);
        *total += since(t);
        // From 95 % on, a stamp is followed by one empty-spot search. Running it once more on the
        // same mask costs what the level's own search cost; that copy is timed and taken out of
        // the frame time again.
        const engine::GameObject* touched = collisionData.gameObject;
        const engine::Transform* parent = touched ? touched->transform().parent() : nullptr;
        const bool cloud = parent && parent->gameObject().getComponent<Cloud>();
        MaskTexture* mask = l->maskTexture.get();
        if (handles && !cloud && collisionData.contactCount() > 0 && mask && l->percentCovered >= 95.0f) {
            const auto s = Clock::now();
            benchmark::DoNotOptimize(mask->getListOfCurrentEmptySpots().size());
            *searches += since(s);
        }
    }

    // After the level's step: the ball fired this frame reports to this timer instead.
    void update() override {
        GameViewController* l = level.get();
        if (!l || l->currentShootingNote == seenShots) return;
        seenShots = l->currentShootingNote;
        const auto roots = gameObject().scene()->rootObjects();
        for (auto it = roots.rbegin(); it != roots.rend(); ++it) {
            if (auto* b = (*it)->getComponent<Bullet>()) {
                b->gameDelegate = engine::Ref<GameDelegate>(this);
                break;
            }
        }
    }
};

// Two behaviours around the pilot, in update order.
class StampedBehaviour final : public engine::Behaviour {
public:
    Clock::time_point* start = nullptr;
    double* total = nullptr;
    void update() override {
        if (total) {
            *total += since(*start);
        } else {
            *start = Clock::now();
        }
    }
};

fs::path assetsDir() {
    if (const char* env = std::getenv("SPLASHCANVAS_ASSETS"); env && *env) return env;
    return SC_BUILT_ASSETS_DIR;
}

std::string song() {
    if (const char* env = std::getenv("LEVEL_BENCH_SONG"); env && *env) return env;
    return "CanonInD_Pachelbel_30s";
}

bool skipWithoutAssets(benchmark::State& state) {
    if (fs::exists(assetsDir() / "StreamingAssets" / (song() + ".bin"))) return false;
    state.SkipWithError("the built assets are missing (set SPLASHCANVAS_ASSETS)");
    return true;
}

Phases playOneLevel(const fs::path& writable) {
    Phases p;
    Clock::time_point physicsStart;
    Clock::time_point pilotStart;
    engine::Engine engine(app::headlessLevelConfig(assetsDir(), writable, 1));
    // The physics module first, bracketed; the rest as the headless backend adds them.
    engine.addModule(std::make_unique<PhysicsTimerStart>(physicsStart));
    engine.addModule(std::make_unique<engine::PhysicsModule>());
    engine.addModule(std::make_unique<PhysicsTimerStop>(physicsStart, p.physics));
    engine::headless::addStandardModules(engine);

    app::LevelRunOptions options;
    options.song = song();
    options.autoplay = false;  // placed below, between its timers
    const auto started = Clock::now();
    GameViewController* level = app::startLevel(engine, options);
    if (!level) return p;
    const engine::Ref<GameViewController> levelRef = level;
    auto& timers = engine::GameObject::create("BenchTimers");
    auto& contacts = timers.addComponent<ContactTimer>();
    contacts.level = level;
    contacts.total = &p.contacts;
    contacts.searches = &p.searches;
    timers.addComponent<StampedBehaviour>().start = &pilotStart;
    auto& pilotObject = engine::GameObject::create("AutoplayPilot");
    pilotObject.addComponent<app::AutoplayPilot>().level = level;
    auto& after = engine::GameObject::create("BenchTimersAfter").addComponent<StampedBehaviour>();
    after.start = &pilotStart;
    after.total = &p.pilot;

    engine.runFrame();
    p.start = since(started);
    const double physicsAtStart = p.physics;
    const double pilotAtStart = p.pilot;
    const auto framesStart = Clock::now();
    engine.runUntil([&] { return app::resultShown(levelRef.get()); }, 60 * 180);
    p.frames = since(framesStart) - p.searches;  // without the timed copies
    p.physics -= physicsAtStart;
    p.pilot -= pilotAtStart;
    p.simulated = engine.clock().time();
    p.levels = 1;
    return p;
}

void BM_WholeLevelWithPilot(benchmark::State& state) {
    if (skipWithoutAssets(state)) return;
    engine::Log::setStderr(false);
    const fs::path writable = fs::temp_directory_path() / "splashcanvas-level-bench";
    Phases sum;
    for (auto _ : state) {
        fs::remove_all(writable);
        fs::create_directories(writable);
        const Phases p = playOneLevel(writable);
        sum.physics += p.physics;
        sum.contacts += p.contacts;
        sum.searches += p.searches;
        sum.pilot += p.pilot;
        sum.frames += p.frames;
        sum.start += p.start;
        sum.simulated += p.simulated;
        sum.levels += p.levels;
    }
    fs::remove_all(writable);
    engine::Log::setStderr(true);
    if (sum.levels == 0 || sum.frames <= 0) return;
    const double wall = sum.frames + sum.start;
    state.counters["x_real_time"] = sum.simulated / wall;
    state.counters["x_real_time_frames"] = sum.simulated / sum.frames;
    state.counters["start_ms"] = 1000.0 * sum.start / sum.levels;
    state.counters["frames_ms"] = 1000.0 * sum.frames / sum.levels;
    // Shares of the frames after the start. The physics timer holds the contacts and the timed
    // copies of the searches; the contact timer holds the level's own searches.
    const double physics = sum.physics - sum.searches;  // the step with its contacts
    const double contacts = sum.contacts;
    state.counters["pct_stamps"] = 100.0 * (contacts - sum.searches) / sum.frames;
    state.counters["pct_searches"] = 100.0 * sum.searches / sum.frames;
    state.counters["pct_physics"] = 100.0 * (physics - contacts) / sum.frames;
    state.counters["pct_pilot"] = 100.0 * sum.pilot / sum.frames;
    state.counters["pct_rest"] = 100.0 * (sum.frames - physics - sum.pilot) / sum.frames;
}
BENCHMARK(BM_WholeLevelWithPilot)->Unit(benchmark::kMillisecond)->Iterations(5);

fs::path gameBinary() {
    if (const char* env = std::getenv("LEVEL_BENCH_GAME"); env && *env) return env;
    return SC_GAME_BINARY;
}

// The number after `"key":` in a JSON report, or 0.
double reportNumber(const fs::path& report, const std::string& key) {
    std::ifstream in(report);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t at = text.find("\"" + key + "\":");
    return at == std::string::npos ? 0.0 : std::atof(text.c_str() + at + key.size() + 3);
}

// Runs the program to its end with its output discarded; false when it could not run or failed.
bool runQuietly(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The whole headless process with the pilot (seed 7), against the song's real time. The peak
// resident memory is the largest of this program's children so far.
void BM_WholeProcessHeadless(benchmark::State& state) {
    if (skipWithoutAssets(state)) return;
    const fs::path dir = fs::temp_directory_path() / "splashcanvas-process-bench";
    const fs::path report = dir / "report.json";
    double wall = 0;
    double simulated = 0;
    for (auto _ : state) {
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
        const auto start = Clock::now();
        const bool ran = runQuietly({gameBinary().string(), "--headless", "--song", song(), "--autoplay", "--seed", "7",
                                     "--assets", assetsDir().string(), "--data-dir", (dir / "data").string(),
                                     "--report", report.string()});
        wall += since(start);
        if (!ran) {
            state.SkipWithError("the game program did not run to its end (set LEVEL_BENCH_GAME)");
            break;
        }
        simulated += reportNumber(report, "simulatedSeconds");
    }
    fs::remove_all(dir);
    rusage children{};
    getrusage(RUSAGE_CHILDREN, &children);
    if (wall <= 0) return;
    state.counters["x_real_time"] = simulated / wall;
    state.counters["wall_ms"] = 1000.0 * wall / static_cast<double>(state.iterations());
    state.counters["peak_rss_mb"] = static_cast<double>(children.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_WholeProcessHeadless)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

// The same level drawn every frame as a window draws it: a 720 x 1280 8-bit target that keeps
// the tiles that did not change, shared among `threads` drawing threads. Times each engine
// frame with its drawing (the copy into a window is not part of it); the celebration is every
// frame after the painting is finished. Argument: drawing threads. LEVEL_BENCH_PACE=1 starts
// the frames 1/60 s apart as a window does: on a shared virtual machine frames that follow an
// idle gap take up to twice as long as frames run back to back.
void BM_LevelFramesAsWindowDraws(benchmark::State& state) {
    if (skipWithoutAssets(state)) return;
    engine::Log::setStderr(false);
    const fs::path writable = fs::temp_directory_path() / "splashcanvas-window-frames-bench";
    const bool paced = std::getenv("LEVEL_BENCH_PACE") != nullptr;
    std::vector<double> all;
    std::vector<double> celebration;
    for (auto _ : state) {
        fs::remove_all(writable);
        fs::create_directories(writable);
        auto engine = engine::headless::makeEngine(app::headlessLevelConfig(assetsDir(), writable, 1));
        engine->setScreenSize(720, 1280);
        auto* render = engine->findModule<engine::RenderModule>();
        auto target = std::make_shared<engine::RenderTarget>(720, 1280, engine::ColorFormat::Rgba8);
        target->setReuseUnchangedTiles(true);
        render->setFrameTarget(target);
        render->rasterizer().setThreadCount(static_cast<int>(state.range(0)));
        app::LevelRunOptions options;
        options.song = song();
        options.autoplay = true;
        const engine::Ref<GameViewController> level = app::startLevel(*engine, options);
        engine->runFrame();
        for (int frame = 0; frame < 60 * 180 && !app::resultShown(level.get()); ++frame) {
            const auto start = Clock::now();
            engine->runFrame();
            benchmark::DoNotOptimize(target->takeDrawnAreas().size());
            const double ms = 1000.0 * since(start);
            all.push_back(ms);
            if (level && level->imageFinished) celebration.push_back(ms);
            if (paced) std::this_thread::sleep_until(start + std::chrono::microseconds(16667));
        }
    }
    fs::remove_all(writable);
    engine::Log::setStderr(true);
    const app::Spread frames = app::spreadOf(all);
    const app::Spread celebrating = app::spreadOf(celebration);
    state.counters["p50_ms"] = frames.median;
    state.counters["p99_ms"] = frames.p99;
    state.counters["celebration_p50_ms"] = celebrating.median;
    state.counters["celebration_p99_ms"] = celebrating.p99;
    state.counters["frames"] = static_cast<double>(all.size()) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_LevelFramesAsWindowDraws)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
