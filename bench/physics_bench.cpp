// Cost of one fixed physics step with spheres flying among a few boxes, and the broad phase's sort and
// sweep beside the every-pair test it replaces.
#include <random>

#include <benchmark/benchmark.h>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/broad_phase.h"
#include "engine/physics/physics_world.h"

namespace {

using engine::BodyDesc;
using engine::BodyKind;
using engine::ColliderShape;
using engine::PhysicsWorld;

BodyDesc staticBox(glm::vec3 position, glm::vec3 size, float yawRadians = 0.0f) {
    BodyDesc d;
    d.kind = BodyKind::Static;
    d.position = position;
    d.rotation = glm::angleAxis(yawRadians, glm::vec3(0, 1, 0));
    d.restitution = 1.0f;
    d.shapes.push_back(ColliderShape::box(glm::vec3(0), size));
    return d;
}

// A closed room 30 units wide with a thin canvas and three obstacles inside; the spheres bounce
// elastically, so the scene stays busy for as long as the benchmark runs.
void buildArena(PhysicsWorld& world, int spheres) {
    const float half = 15.0f;
    for (int axis = 0; axis < 3; ++axis) {
        for (float sign : {-1.0f, 1.0f}) {
            glm::vec3 pos(0.0f);
            pos[axis] = sign * (half + 0.5f);
            glm::vec3 size(2 * half + 2);
            size[axis] = 1.0f;
            world.addBody(staticBox(pos, size));
        }
    }
    world.addBody(staticBox({0, 3, 10}, {10, 8, 0.01f}));
    world.addBody(staticBox({-6, -4, 0}, {3, 3, 3}, 0.6f));
    world.addBody(staticBox({7, 2, -5}, {1, 8, 1}, 0.3f));
    world.addBody(staticBox({0, -10, -8}, {12, 0.5f, 4}));
    std::mt19937 rng(2024);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    for (int i = 0; i < spheres; ++i) {
        BodyDesc d;
        d.kind = BodyKind::Dynamic;
        d.position = glm::vec3(unit(rng), unit(rng), unit(rng)) * (half - 1.0f);
        d.velocity = glm::vec3(unit(rng), unit(rng), unit(rng)) * 40.0f;
        d.restitution = 1.0f;
        d.shapes.push_back(ColliderShape::sphere(glm::vec3(0), 0.25f));
        world.addBody(d);
    }
}

void BM_PhysicsStep(benchmark::State& state) {
    PhysicsWorld world;
    buildArena(world, static_cast<int>(state.range(0)));
    for (int i = 0; i < 50; ++i) world.step();  // let the first overlaps settle
    std::size_t events = 0;
    for (auto _ : state) {
        world.step();
        while (world.nextEvent()) ++events;
    }
    state.counters["bodies"] = static_cast<double>(world.bodyCount());
    state.counters["events/step"] =
        benchmark::Counter(static_cast<double>(events) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_PhysicsStep)->Arg(100)->Arg(500)->Unit(benchmark::kMicrosecond);

// Several scattered sets, used in turn, so that the branch predictor cannot learn one set by heart
// as it could not in a running world either.
std::vector<std::vector<engine::Aabb>> scatteredSets(int count) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::vector<std::vector<engine::Aabb>> sets(16);
    for (auto& boxes : sets) {
        for (int i = 0; i < count; ++i) {
            glm::vec3 c = glm::vec3(unit(rng), unit(rng), unit(rng)) * 15.0f;
            glm::vec3 h(0.25f + 0.8f * std::abs(unit(rng)));  // a sphere with a step's reach
            boxes.push_back({c - h, c + h});
        }
    }
    return sets;
}

template <typename Find>
void runBroadPhase(benchmark::State& state, Find find) {
    const auto sets = scatteredSets(static_cast<int>(state.range(0)));
    std::vector<std::uint8_t> fixed(sets[0].size(), 0);
    std::vector<engine::IndexPair> pairs;
    std::size_t next = 0;
    std::size_t found = 0;
    for (auto _ : state) {
        find(sets[next], fixed, pairs);
        next = (next + 1) % sets.size();
        found += pairs.size();
        benchmark::DoNotOptimize(pairs.data());
    }
    state.counters["pairs"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}

void BM_BroadPhaseSortAndSweep(benchmark::State& state) {
    engine::BroadPhase broad;
    runBroadPhase(state, [&](const auto& boxes, const auto& fixed, auto& pairs) {
        broad.findPairs(boxes, fixed, pairs);
    });
}
BENCHMARK(BM_BroadPhaseSortAndSweep)->Arg(100)->Arg(500)->Unit(benchmark::kMicrosecond);

void BM_BroadPhaseEveryPair(benchmark::State& state) {
    runBroadPhase(state, [](const auto& boxes, const auto& fixed, auto& pairs) {
        engine::BroadPhase::findPairsBruteForce(boxes, fixed, pairs);
    });
}
BENCHMARK(BM_BroadPhaseEveryPair)->Arg(100)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
