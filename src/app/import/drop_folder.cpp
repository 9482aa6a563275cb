/*
 * Scans the drop folder and hands each new or changed entry to the song import, one after another.
 * A JSON ledger in the library folder maps an entry's name to the stamp it had when last tried,
 * and an equal stamp skips the entry. The ledger is read once before the loop, updated in memory
 * after each attempt, and written once at the end. A refused entry becomes a result with its
 * reason and does not stop the others.
 */
#include "app/import/drop_folder.h"

#include "app/import/song_import.h"
#include "engine/core/log.h"
#include "frontend/catalog/player_songs.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>

namespace app {
namespace {

namespace fs = std::filesystem;

constexpr std::array<std::string_view, 4> kMidiExtensions = {".mid", ".midi", ".kar", ".rmi"};
constexpr std::array<std::string_view, 3> kPictureExtensions = {".png", ".jpg", ".jpeg"};

// Lower case lets "Song.MID" match the lists above, which must themselves stay in lower case.
std::string lowerExtension(const fs::path& p) {
    std::string ext = p.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext;
}

template <std::size_t N>
bool oneOf(const std::array<std::string_view, N>& list, const std::string& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Size and change time of the entry (for a folder, of every file in it): a new stamp means
// the player changed it.
std::string stampOf(const fs::path& entry) {
    std::error_code ec;
    std::uintmax_t size = 0;
    long long newest = 0;
    auto add = [&](const fs::path& file) {
        // Sizes are summed and the latest time kept, so files of 100 and 200 bytes give "300-"
        // followed by the newer time.
        size += fs::file_size(file, ec);
        newest = std::max<long long>(newest, fs::last_write_time(file, ec).time_since_epoch().count());
    };
    if (fs::is_directory(entry, ec)) {
        // Looks at the folder's direct files and does not descend into subfolders.
        for (fs::directory_iterator it(entry, ec), end; !ec && it != end; it.increment(ec))
            if (it->is_regular_file(ec)) add(it->path());
    } else {
        add(entry);
    }
    return std::to_string(size) + "-" + std::to_string(newest);
}

nlohmann::json readLedger(const fs::path& file) {
    std::ifstream in(file);
    // With exceptions turned off, damaged JSON parses to a discarded value, which is not an
    // object. It then counts as an empty ledger, and the entries are tried again.
    nlohmann::json ledger = in ? nlohmann::json::parse(in, nullptr, false) : nlohmann::json::object();
    return ledger.is_object() ? ledger : nlohmann::json::object();
}

void writeLedger(const fs::path& file, const nlohmann::json& ledger) {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    // The text goes to a neighbouring file that is then renamed over the ledger, so a reader finds
    // either the old or the new content. The inner block closes the stream before the rename.
    const fs::path partial = file.string() + ".partial";
    {
        std::ofstream out(partial, std::ios::trunc);
        out << ledger.dump(1) << "\n";
        if (!out) return;
    }
    fs::rename(partial, file, ec);
}

fs::path pictureBeside(const fs::path& midi) {
    // The list order decides when several pictures share the name: .png comes before .jpg, then
    // .jpeg. An empty path means there is none.
    for (std::string_view ext : kPictureExtensions) {
        fs::path candidate = midi;
        candidate.replace_extension(std::string(ext));
        std::error_code ec;
        if (fs::is_regular_file(candidate, ec)) return candidate;
    }
    return {};
}

}  // namespace

std::vector<DropResult> importDropFolder(const fs::path& writableFolder, const DropProgress& progress) {
    const fs::path drop = writableFolder / PlayerSongs::kDropFolder;
    const fs::path library = writableFolder / PlayerSongs::kLibraryFolder;
    std::vector<fs::path> entries;
    std::error_code ec;
    for (fs::directory_iterator it(drop, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // Names with a leading dot, such as files the system keeps there, are ignored.
        if (name.empty() || name.front() == '.') continue;
        if (it->is_directory(ec) || oneOf(kMidiExtensions, lowerExtension(it->path()))) entries.push_back(it->path());
    }
    // Directory order is unspecified; sorting makes the import order, and with it the sequence
    // numbers of new songs, repeatable.
    std::sort(entries.begin(), entries.end());
    if (entries.empty()) return {};

    const fs::path ledgerFile = library / kDropLedgerFile;
    nlohmann::json ledger = readLedger(ledgerFile);
    std::vector<DropResult> results;
    for (const fs::path& entry : entries) {
        const std::string name = entry.filename().string();
        const std::string stamp = stampOf(entry);
        // A ledger record that is not an object counts as untried, because value() below throws on
        // other JSON types.
        const bool tried = ledger.contains(name) && ledger[name].is_object();
        // Applies to refused entries too: the same stamp means the same outcome is not sought
        // again.
        if (tried && ledger[name].value("stamp", "") == stamp) continue;
        ImportOptions options;
        options.source = entry;
        options.libraryFolder = library;
        if (progress) {
            progress(name, "starting", 0.0);
            // The callback holds references to this iteration's name and to the caller's function,
            // so it is valid only during the importSong call below.
            options.progress = [&progress, &name](std::string_view step, double share) { progress(name, step, share); };
        }
        // A folder can bring its own album picture, so a neighbouring picture is looked up for
        // single files alone.
        if (!fs::is_directory(entry, ec)) options.picture = pictureBeside(entry);
        // A changed file replaces the song it made before.
        options.replace = tried;
        const ImportOutcome outcome = importSong(options);
        DropResult r{name, outcome.ok, outcome.ok ? outcome.id : outcome.error};
        if (r.ok) {
            engine::Log::info(engine::concat("Imported ", name, " from songs/ as ", r.message));
        } else {
            engine::Log::warning(engine::concat("Not imported ", name, " from songs/: ", r.message));
        }
        // Recorded for success and refusal alike, and before the result is moved from on the next
        // line.
        ledger[name] = {{"stamp", stamp}, {"ok", r.ok}, {"result", r.message}};
        results.push_back(std::move(r));
    }
    writeLedger(ledgerFile, ledger);
    return results;
}

}  // namespace app
