// splashcanvas-tool validate: plays every song of the catalog and every imported song with the
// autoplay pilot on the headless backend (a fresh engine and writable folder per song) and tells whether each level
// can be won: the verdict must be at least "So Close!", and should be "Good Job!".
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/pilot/level_assets.h"
#include "app/game/game_options.h"
#include "app/pilot/level_run.h"
#include "app/tool/command_registry.h"
#include "app/tool/tool_assets.h"
#include "engine/core/log.h"
#include "frontend/catalog/player_songs.h"
#include "frontend/catalog/songs_list.h"

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// An empty songs list means every song. The seed is handed unchanged to each level, so songs do
// not influence one another's randomness.
struct ValidateOptions {
    bool json = false;
    std::string assets;
    std::uint64_t seed = 1;
    std::vector<std::string> songs;
    std::string dataDir;
    bool catalogOnly = false;
};

// The player's own songs of the writable folder, in import order.
std::vector<PlayerSong> ownSongs(const std::string& dataDir) {
    std::vector<PlayerSong> songs;
    const fs::path library = app::resolveDataDir(dataDir) / PlayerSongs::kLibraryFolder;
    std::error_code ec;
    // Errors go to ec instead of being thrown. When the library folder does not exist the loop
    // never starts and the result is empty, which is the normal case for a player without imports.
    for (fs::directory_iterator it(library, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // Skips plain files and entries whose name begins with a dot.
        if (!name.empty() && name.front() != '.' && it->is_directory(ec)) songs.push_back(PlayerSongs::readSong(it->path()));
    }
    // A directory is listed in no particular order, so the sort makes runs repeatable; the id
    // settles equal sequence numbers.
    std::sort(songs.begin(), songs.end(), [](const PlayerSong& a, const PlayerSong& b) {
        return a.sequence != b.sequence ? a.sequence < b.sequence : a.id < b.id;
    });
    return songs;
}

// A fresh writable folder that holds only this own song (linked, not copied), so the run keeps
// no progress in the player's folder.
fs::path folderWithOwnSong(const PlayerSong& song) {
    // mkdtemp replaces the X's in place, so this must be a writable array and not a pointer to a
    // literal.
    char pattern[] = "/tmp/splashcanvas-validate-XXXXXX";
    const char* made = mkdtemp(pattern);
    // An empty path tells the caller that no folder could be made. Otherwise the caller owns the
    // folder and has to remove it.
    if (!made) return {};
    const fs::path folder = made;
    std::error_code ec;
    fs::create_directories(folder / PlayerSongs::kLibraryFolder, ec);
    // The target is made absolute because a relative link would be resolved from the temporary
    // folder, not from the working directory.
    fs::create_directory_symlink(fs::absolute(song.folder), folder / PlayerSongs::kLibraryFolder / song.id, ec);
    return folder;
}

// A bar redrawn in place on a terminal; one line per song otherwise (logs, pipes).
void progress(std::size_t done, std::size_t total, const std::string& song) {
    // Here done counts finished songs, so the line names song done + 1. The closing call, with
    // done equal to total, prints nothing in this mode.
    if (!isatty(STDERR_FILENO)) {
        if (done < total) std::cerr << "validate: " << done + 1 << "/" << total << " " << song << "\n";
        return;
    }
    constexpr int kWidth = 30;
    // Multiplies before dividing to keep whole-number precision: 5 of 20 songs give 30 * 5 / 20 =
    // 7 marks. A total of zero shows a full bar and avoids the division.
    const int filled = total == 0 ? kWidth : static_cast<int>(kWidth * done / total);
    // The carriage return goes back over the previous bar, and the escape sequence clears what a
    // longer song name left behind. No newline is written, so the caller ends the line after the
    // last call.
    std::cerr << "\r[" << std::string(static_cast<std::size_t>(filled), '#')
              << std::string(static_cast<std::size_t>(kWidth - filled), '.') << "] " << done << "/" << total
              << " " << song << "\x1b[K" << std::flush;
}

// What is wrong with a song's content: what the played level could not load, then what only a
// look at the files shows (the audio's length, the painting sizes the level does not load).
std::vector<std::string> contentFaults(const fs::path& assets, const app::LevelReport& r) {
    std::vector<std::string> faults;
    if (!r.problem.empty()) faults.push_back(r.problem);
    faults.insert(faults.end(), r.missingResources.begin(), r.missingResources.end());
    // A file the level already named ("Resource not found: Paintings_Small/X ...") is not named twice.
    const auto named = [&faults](const std::string& fault) {
        // Takes the text before the first colon as a file path and drops its extension:
        // "Paintings_Small/X.png: ..." becomes "Paintings_Small/X", which is then looked for
        // inside the faults already listed. A fault without a colon is used whole.
        const fs::path file = fault.substr(0, fault.find(':'));
        const std::string resource = (file.parent_path() / file.stem()).string();
        return std::any_of(faults.begin(), faults.end(),
                           [&](const std::string& f) { return f.find(resource) != std::string::npos; });
    };
    // The check reads the growing list, so a second fault of the same resource found in this loop
    // is dropped as well.
    for (std::string& fault : app::songAssetProblems(assets, r.song)) {
        if (!named(fault)) faults.push_back(std::move(fault));
    }
    return faults;
}

// The verdicts are compared as exact text, so a change of wording in the game has to be repeated
// here and in run's tally. A level that never showed its result does not count, whatever its
// verdict field holds.
bool winnable(const app::LevelReport& r) {
    return r.resultShown && (r.verdict == "Good Job!" || r.verdict == "So Close!");
}

std::string percent(float value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(value));
    return buffer;
}

// The widths of the header and the rows have to agree. The percent sign and the trailing s take
// one place each, hence 7 + 1 for covered and 5 + 1 for time.
void printTable(const std::vector<app::LevelReport>& reports) {
    std::printf("%-42s %5s %6s %8s %6s %9s  %-11s %6s\n", "song", "notes", "splash", "covered", "cloud",
                "finished", "verdict", "time");
    for (const app::LevelReport& r : reports) {
        // Reads for example 12/40, the finishing ball of the balls fired, or a dash when no ball
        // finished the painting.
        const std::string finished =
            r.ballsToFinish > 0 ? std::to_string(r.ballsToFinish) + "/" + std::to_string(r.ballsFired) : "-";
        std::printf("%-42s %5d %6d %7s%% %6d %9s  %-11s %5.2fs\n", r.song.c_str(), r.notes, r.splashSize,
                    percent(r.percentCovered).c_str(), r.cloudHits, finished.c_str(),
                    r.resultShown ? r.verdict.c_str() : "(none)", r.wallSeconds);
    }
}

// Returns 2 for bad input before any level is played, 1 when a song fails or content is damaged,
// and 0 otherwise.
int run(const ValidateOptions& options) {
    const fs::path assets = sctool::assetsFolder(options.assets);
    if (!fs::is_directory(assets / "Resources") || !fs::is_directory(assets / "StreamingAssets")) {
        std::cerr << "validate: no built assets in " << assets.string() << " (give --assets DIR)\n";
        return 2;
    }
    std::vector<std::string> songs = options.songs;
    // With --catalog-only the list stays empty, so an imported song named by --song is then
    // refused as unknown.
    const std::vector<PlayerSong> own = options.catalogOnly ? std::vector<PlayerSong>{} : ownSongs(options.dataDir);
    // Returns a pointer into own, which stays valid because own is constant and lives to the end
    // of run.
    auto ownSong = [&own](const std::string& id) -> const PlayerSong* {
        const auto it = std::find_if(own.begin(), own.end(), [&id](const PlayerSong& s) { return s.id == id; });
        return it == own.end() ? nullptr : &*it;
    };
    if (songs.empty()) {
        for (int i = 0; i < SongsList::getSongsCount(); ++i) songs.push_back(SongsList::getSongAt(i));
        for (const PlayerSong& s : own) songs.push_back(s.id);
    }
    // Checks every name first, so that a mistyped one stops the command before the first level
    // instead of midway.
    for (const std::string& song : songs) {
        if (SongsList::getIndexFromName(song) < 0 && !ownSong(song)) {
            std::cerr << "validate: not a song of the catalog nor an imported song: " << song << "\n";
            return 2;
        }
    }
    // These songs are never played and so have no report; they are listed apart and added to the
    // failures.
    std::vector<std::string> unavailable;

    // Log lines on standard error would break up the progress bar. Logging is switched back on
    // once the loop is done.
    engine::Log::setStderr(false);
    const auto started = std::chrono::steady_clock::now();
    // Checked once, since these files belong to every level and would otherwise be reported again
    // for each song.
    const std::vector<std::string> shared = app::sharedAssetProblems(assets);
    // reports and faults run in parallel: each played song adds one entry to both. An unavailable
    // song adds to neither, so their index is not an index into songs.
    std::vector<app::LevelReport> reports;
    std::vector<std::vector<std::string>> faults;
    for (std::size_t i = 0; i < songs.size(); ++i) {
        progress(i, songs.size(), songs[i]);
        app::LevelRunOptions run;
        run.song = songs[i];
        run.autoplay = true;
        run.seed = options.seed;
        run.assetsDir = assets;
        const PlayerSong* mine = ownSong(songs[i]);
        if (mine && !mine->available) {
            unavailable.push_back(songs[i] + " is unavailable: " + mine->problem);
            continue;
        }
        if (mine) run.writableFolder = folderWithOwnSong(*mine);
        reports.push_back(app::runLevel(run));
        // An own song's files live in its folder and were checked at import; what its level met counts.
        const app::LevelReport& played = reports.back();
        if (mine) {
            std::vector<std::string> met = played.missingResources;
            // The level's problem goes to the front, the same order contentFaults gives.
            if (!played.problem.empty()) met.insert(met.begin(), played.problem);
            faults.push_back(std::move(met));
        } else {
            faults.push_back(contentFaults(assets, played));
        }
        std::error_code ec;
        // remove_all deletes a symbolic link itself and does not follow it, so the player's song
        // behind the link stays. An error in cleaning up is ignored and does not affect the
        // verdict.
        if (mine) fs::remove_all(run.writableFolder, ec);
    }
    progress(songs.size(), songs.size(), "");
    if (isatty(STDERR_FILENO)) std::cerr << "\n";
    engine::Log::setStderr(true);
    const double total = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    int good = 0;
    int close = 0;
    // Starts from the songs that could not be played, since the loop below sees only reports.
    int failed = static_cast<int>(unavailable.size());
    int damaged = 0;
    for (std::size_t i = 0; i < reports.size(); ++i) {
        const app::LevelReport& r = reports[i];
        // Faults are tested first, so a song with damaged content counts as damaged even if it was
        // won. Each report lands in exactly one of the four counts.
        if (!faults[i].empty()) {
            ++damaged;
        } else if (r.resultShown && r.verdict == "Good Job!") {
            ++good;
        } else if (winnable(r)) {
            ++close;
        } else {
            ++failed;
        }
    }
    if (options.json) {
        // The ordered type keeps keys in the order they are added, so the summary follows the list
        // of songs.
        nlohmann::ordered_json doc;
        doc["songs"] = nlohmann::ordered_json::array();
        for (std::size_t i = 0; i < reports.size(); ++i) {
            // The report arrives as JSON text and is parsed again so that the faults can be added
            // to the same object.
            auto song = nlohmann::ordered_json::parse(reports[i].toJson());
            song["contentFaults"] = faults[i];
            doc["songs"].push_back(std::move(song));
        }
        doc["sharedContentFaults"] = shared;
        doc["unavailable"] = unavailable;
        doc["goodJob"] = good;
        doc["soClose"] = close;
        doc["failed"] = failed;
        doc["damaged"] = damaged;
        doc["seconds"] = std::round(total * 100.0) / 100.0;
        std::cout << doc.dump(2) << "\n";
    } else {
        printTable(reports);
        for (const std::string& line : unavailable) std::printf("%s\n", line.c_str());
        std::printf("%d Good Job!, %d So Close!, %d below So Close! in %.1f s\n", good, close, failed, total);
    }
    // Faults go to standard error in both output forms, which keeps the JSON on standard output
    // parseable.
    for (const std::string& fault : shared) std::cerr << "validate: " << fault << "\n";
    for (std::size_t i = 0; i < reports.size(); ++i) {
        for (const std::string& fault : faults[i])
            std::cerr << "validate: " << reports[i].song << ": " << fault << "\n";
    }
    if (failed > 0) std::cerr << "validate: " << failed << " song(s) cannot reach \"So Close!\"\n";
    if (damaged > 0 || !shared.empty()) {
        std::cerr << "validate: the content of " << damaged << " song(s)"
                  << (shared.empty() ? "" : " and of every level") << " is damaged or missing\n";
    }
    return failed > 0 || damaged > 0 || !shared.empty() ? 1 : 0;
}

std::function<int()> setupValidate(CLI::App& sub) {
    // The parser stores into these fields after this function has ended; the callback's copy of
    // the pointer keeps them alive until run.
    auto options = std::make_shared<ValidateOptions>();
    sub.add_flag("--json", options->json, "write the reports as JSON (the game's --report form per song)");
    sub.add_option(
        "--assets", options->assets,
        "folder of the built assets (Resources/, StreamingAssets/); default SPLASHCANVAS_ASSETS, else the "
        "assets folder of the build this program belongs to");
    sub.add_option("--seed", options->seed, "seed of each level's random source (default 1)");
    sub.add_option("--song", options->songs, "play only these songs (repeatable)");
    sub.add_option("--data-dir", options->dataDir,
                   "the writable folder whose imported songs are played too (default SPLASHCANVAS_DATA_DIR, else "
                   "$XDG_DATA_HOME/splashcanvas)");
    sub.add_flag("--catalog-only", options->catalogOnly, "play only the 25 songs of the catalog");
    sub.footer(
        "Plays every song of the catalog, then every song imported into the writable folder (an imported song "
        "whose files are missing or damaged counts as failed, with the reason), with the autoplay pilot, each on a fresh headless engine with its "
        "own "
        "temporary writable folder, with a progress bar on standard error, and prints a table: song, notes, "
        "splash size, covered percentage, cloud hits, the ball that finished the painting (of the balls "
        "fired), "
        "verdict and wall time. Every asset a level uses is checked as well (chart, audio of the full "
        "length, "
        "painting in its three sizes, sprites of every size class, sounds, font), each fault on a line of "
        "its own. Exits with status 1 when a song cannot reach \"So Close!\" or its content is damaged, 2 on "
        "bad input.");
    return [options] { return run(*options); };
}

const sctool::CommandRegistration registration{
    "validate", "Play every song with the autoplay pilot and check it can be won", setupValidate};

}  // namespace
