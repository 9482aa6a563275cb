// What one stored setting costs to write: the store's write (a durable commit, then a fresh copy
// of the whole store kept as the last good one), beside a bare durable SQLite commit of one row
// in the same kind of file, which is what a write cost before the copy. Stores of 10 and 500 keys.
#include "engine/io/settings_store.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

fs::path freshFolder(const char* name) {
    const fs::path folder =
        fs::temp_directory_path() / (std::string(name) + "-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

void BM_StoreWrite(benchmark::State& state) {
    const fs::path folder = freshFolder("sc-bench-store");
    {
        engine::SettingsStore store(folder);
        for (int i = 0; i < state.range(0); ++i)
            store.setString("key" + std::to_string(i), std::string(40, 'v'));
        int n = 0;
        for (auto _ : state) benchmark::DoNotOptimize(store.setInt("SONG_COMPLETE", ++n));
    }
    fs::remove_all(folder);
}
BENCHMARK(BM_StoreWrite)->Arg(10)->Arg(500)->Unit(benchmark::kMicrosecond);

void BM_BareDurableCommit(benchmark::State& state) {
    const fs::path folder = freshFolder("sc-bench-sqlite");
    sqlite3* db = nullptr;
    sqlite3_open((folder / "settings.db").c_str(), &db);
    sqlite3_exec(db,
                 "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
                 "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)",
                 nullptr, nullptr, nullptr);
    for (int i = 0; i < state.range(0); ++i) {
        const std::string sql =
            "INSERT INTO settings VALUES ('key" + std::to_string(i) + "', 3, '" + std::string(40, 'v') + "')";
        sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    }
    sqlite3_stmt* put = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO settings VALUES ('SONG_COMPLETE', 1, ?1)", -1, &put,
                       nullptr);
    int n = 0;
    for (auto _ : state) {
        sqlite3_bind_int(put, 1, ++n);
        benchmark::DoNotOptimize(sqlite3_step(put));
        sqlite3_reset(put);
    }
    sqlite3_finalize(put);
    sqlite3_close(db);
    fs::remove_all(folder);
}
BENCHMARK(BM_BareDurableCommit)->Arg(10)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
