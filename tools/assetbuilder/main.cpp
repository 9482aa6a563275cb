// splashcanvas-assets: builds the game's content (songs, paintings, shapes, sprites, sounds,
// build settings) into the build's assets folder. Deterministic: two builds give the same bytes.
// Incremental: a manifest of job fingerprints skips what has not changed.
#include "assetbuilder/asset_job.h"
#include "assetbuilder/build_progress.h"
#include "engine/core/usable_cores.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <thread>

#include <unistd.h>

namespace {

using Manifest = std::map<std::string, std::string>;

// A file that can't be opened gives an empty manifest, so upToDate finds no entry and each job is
// built.
Manifest readManifest(const std::filesystem::path& path) {
    Manifest m;
    std::ifstream in(path);
    if (!in) return m;
    try {
        auto j = nlohmann::json::parse(in);
        // A value that isn't a string throws here too, so entries already copied are dropped along
        // with the rest.
        for (auto& [k, v] : j.items()) m[k] = v.get<std::string>();
    } catch (const std::exception&) {
        m.clear();  // a damaged manifest only costs a full build
    }
    return m;
}

// The map keeps its keys sorted, so the order in which threads finish jobs doesn't change the text
// written.
void writeManifest(const std::filesystem::path& path, const Manifest& m) {
    nlohmann::json j = nlohmann::json::object();
    for (auto& [k, v] : m) j[k] = v;
    assets::writeOutputText(path, j.dump(1) + "\n");
}

// A job is skipped only if its recorded fingerprint matches and each of its outputs still exists,
// so deleting an output by hand brings it back. A job that lists no outputs is judged by its
// fingerprint alone.
bool upToDate(const assets::AssetJob& job, const assets::BuildContext& ctx, const Manifest& m) {
    auto it = m.find(job.group + "/" + job.name);
    if (it == m.end() || it->second != job.fingerprint) return false;
    return std::all_of(job.outputs.begin(), job.outputs.end(),
                       [&](const auto& p) { return std::filesystem::exists(ctx.outputDir / p); });
}

}  // namespace

int main(int argc, char** argv) {
    assets::BuildContext ctx;
    std::string only;
    // The cores this process may use, not the machine's: on a confined slice more workers only
    // cost memory and time.
    int jobsCount = std::max(1, engine::usableCores());
    bool force = false;
    bool quiet = false;
    CLI::App cli{"Builds the Splash Canvas assets"};
    cli.add_option("--content", ctx.contentDir, "Content sources folder")->required();
    cli.add_option("--out", ctx.outputDir, "Output folder")->required();
    cli.add_option("--only", only, "Build only this group (paintings, songs, ...)");
    cli.add_option("-j,--jobs", jobsCount, "Parallel jobs");
    cli.add_flag("--force", force, "Rebuild everything");
    cli.add_flag("--quiet", quiet, "Print only failures and the summary");
    try {
        // A request for help also arrives as a ParseError; exit prints the fitting text and gives
        // the process's return code.
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return cli.exit(e);
    }

    std::vector<assets::AssetJob> jobs;
    for (auto& [name, provider] : assets::jobProviders()) {
        if (!only.empty() && name != only) continue;
        for (auto& job : provider(ctx)) jobs.push_back(std::move(job));
    }
    const auto manifestPath = ctx.outputDir / "manifest.json";
    Manifest manifest = force ? Manifest{} : readManifest(manifestPath);
    // These pointers point into jobs, so jobs must not grow or be reordered from here on.
    std::vector<assets::AssetJob*> todo;
    for (auto& job : jobs) {
        if (!upToDate(job, ctx, manifest)) todo.push_back(&job);
    }
    if (todo.empty()) {
        if (!quiet) std::cout << "assets up to date (" << jobs.size() << " jobs)\n";
        return 0;
    }
    const auto started = std::chrono::steady_clock::now();
    std::atomic<std::size_t> next{0};
    std::atomic<int> done{0};
    std::atomic<bool> failed{false};
    std::mutex outMutex;
    assets::BuildProgress progress(std::cout, todo.size(),
                                   assets::BuildProgress::styleFor(quiet, isatty(STDOUT_FILENO) == 1));
    auto worker = [&] {
        for (;;) {
            // The atomic increment gives each worker its own index. With 3 jobs and 8 workers,
            // indexes 0 to 2 are built and the other workers draw 3 or more and return.
            const std::size_t i = next++;
            if (i >= todo.size()) return;
            assets::AssetJob& job = *todo[i];
            progress.started(job.name);
            bool ok = false;
            std::string why;
            // An exception leaving a thread's function would end the whole process, so it becomes
            // a failure with its reason.
            try {
                ok = job.build(ctx);
            } catch (const std::exception& e) {
                why = e.what();
            }
            ++done;
            // Taken only after the build, so builds run in parallel while manifest updates and
            // failure messages take turns.
            std::lock_guard lock(outMutex);
            if (!ok) {
                // A failed job doesn't record its fingerprint, and the worker moves on to the next
                // job.
                failed = true;
                progress.close();
                std::cerr << "FAILED " << job.group << "/" << job.name << (why.empty() ? "" : ": " + why)
                          << "\n";
                progress.finished(job.name);
                continue;
            }
            manifest[job.group + "/" + job.name] = job.fingerprint;
            progress.finished(job.name);
        }
    };
    std::vector<std::thread> threads;
    // The option can set a count of 0 or less, which would start no worker; -j 0 runs one.
    for (int t = 0; t < std::max(1, jobsCount); ++t) threads.emplace_back(worker);
    for (auto& t : threads) t.join();
    progress.close();
    // Written after the joins, so no worker is still changing the map, and also after failures, so
    // the jobs that succeeded can be skipped next time.
    writeManifest(manifestPath, manifest);
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::cout << "built " << done.load() << " of " << jobs.size() << " assets in " << secs << " s\n";
    return failed ? 1 : 0;
}
