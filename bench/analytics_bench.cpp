// What one analytics event costs on the main thread: a journal record kept durably on disk
// against the same record kept in memory (the baseline), and a whole routed event to the engine's
// analytics. Run: build/default/bench/analytics_bench
#include "engine/backend/headless/headless_engine.h"
#include "engine/core/log.h"
#include "sdk/event_journal/event_journal.h"
#include "services/analytic_service.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

std::filesystem::path benchFolder() {
    return std::filesystem::temp_directory_path() / ("sc-analytics-bench-" + std::to_string(getpid()));
}

const engine::ParameterMap kParameters{{"reward", "Ruby"}, {"ClickType", "IntertitialAds"}};

void JournalRecord(benchmark::State& state, bool durable) {
    const auto folder = benchFolder();
    {
        sdk::EventJournal journal(durable ? folder : std::filesystem::path());
        for (auto _ : state) {
            benchmark::DoNotOptimize(journal.record(sdk::journal_destination::engineAnalytics, "videoads_show", kParameters));
        }
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK_CAPTURE(JournalRecord, memory_baseline, false);
BENCHMARK_CAPTURE(JournalRecord, durable_file, true);

void RoutedEventToEngineAnalytics(benchmark::State& state) {
    engine::Log::setStderr(false);
    const auto folder = benchFolder();
    {
        engine::EngineConfig config;
        config.writableFolder = folder;
        config.logToFile = false;
        auto engine = engine::headless::makeEngine(config);
        AnalyticService& service = AnalyticService::Instance();
        service.isShowDebugLog = false;
        for (auto _ : state) service.LogEvent("videoads_show", kParameters, ANALYTIC_MODULE::ENGINE);
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(RoutedEventToEngineAnalytics);

}  // namespace

BENCHMARK_MAIN();
