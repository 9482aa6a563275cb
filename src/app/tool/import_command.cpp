// splashcanvas-tool import: makes a player's own song from a MIDI file or a chart-pack song
// folder, in the writable folder's song library, where the menu shows it after the catalog.
#include "app/game/game_options.h"
#include "app/import/song_import.h"
#include "app/tool/command_registry.h"
#include "engine/core/log.h"
#include "frontend/catalog/player_songs.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <iostream>
#include <memory>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Turns command-line options into an import request, runs it and reports the outcome. setupImport
// binds the options, and run copies them into app::ImportOptions, calls importSong with
// showProgress as its callback, and prints either one error line or a summary. Progress and errors
// go to standard error, which leaves standard output to the result alone, as text or JSON.
struct ImportCommandOptions {
    std::string path;
    std::string title;
    std::string artist;
    std::string image;
    std::string dataDir;
    bool replace = false;
    bool json = false;
};

// A line redrawn in place on a terminal; a line per step elsewhere.
void showProgress(std::string_view step, double share) {
    // Kept between calls, so that many progress reports for one step print a single line when
    // standard error is not a terminal.
    static std::string lastStep;
    if (!isatty(STDERR_FILENO)) {
        if (step != lastStep) std::cerr << "import: " << step << "\n";
        lastStep = step;
        return;
    }
    // The carriage return goes back to the line's start and the escape sequence erases what a
    // longer earlier step left behind. The step is printed with an explicit length because a
    // string_view need not end in a null; a share of 0.5 shows as 50%.
    std::fprintf(stderr, "\r%.*s %3d%%\x1b[K", static_cast<int>(step.size()), step.data(),
                 static_cast<int>(std::lround(share * 100.0)));
    lastStep = step;
}

std::string minutes(double seconds) {
    // Rounds before splitting into minutes and seconds, so 119.6 becomes 120 and prints as 2:00,
    // never as 1:60.
    const int s = static_cast<int>(std::lround(seconds));
    char text[16];
    std::snprintf(text, sizeof text, "%d:%02d", s / 60, s % 60);
    return text;
}

int run(const ImportCommandOptions& o) {
    app::ImportOptions options;
    options.source = o.path;
    options.title = o.title;
    options.artist = o.artist;
    options.picture = o.image;
    options.replace = o.replace;
    // Both this command and the menu depend on the library's folder name, so it comes from
    // PlayerSongs instead of being spelled out here.
    options.libraryFolder = app::resolveDataDir(o.dataDir) / PlayerSongs::kLibraryFolder;
    options.progress = showProgress;
    // Log lines on standard error would break up the progress line, so they are off during the
    // import; a failure is reported from out.error instead.
    engine::Log::setStderr(false);
    const app::ImportOutcome out = app::importSong(options);
    engine::Log::setStderr(true);
    // Wipes the last progress line, so the error or summary starts on an empty one.
    if (isatty(STDERR_FILENO)) std::cerr << "\r\x1b[K";
    if (!out.ok) {
        std::cerr << "import: " << out.error << "\n";
        return 1;
    }
    if (o.json) {
        // The ordered variant writes the keys in the order they are added below; the plain json
        // type would sort them.
        nlohmann::ordered_json j;
        j["id"] = out.id;
        j["title"] = out.title;
        j["artist"] = out.artist;
        j["kind"] = out.kind;
        j["easyNotes"] = out.easyNotes;
        // Rounded to hundredths: 187.456 is written as 187.46.
        j["seconds"] = std::round(out.seconds * 100.0) / 100.0;
        j["audioFromCache"] = out.audioFromCache;
        j["replaced"] = out.replaced;
        j["painting"] = out.picture;
        // Left out when empty, so readers of the JSON must treat "part" as optional.
        if (!out.part.empty()) j["part"] = out.part;
        j["folder"] = out.folder.string();
        std::cout << j.dump(2) << "\n";
        return 0;
    }
    // Only the kind "chart" is described as using the folder's own audio; for any other kind,
    // audioFromCache chooses the wording.
    std::cout << (out.replaced ? "Replaced " : "Imported ") << "\"" << out.title << "\" by " << out.artist << " as "
              << out.id << ": " << out.easyNotes << " notes (Easy), " << minutes(out.seconds) << ", "
              << (out.kind == "chart" ? "the folder's own audio" + (out.part.empty() ? "" : ", chart " + out.part)
                                      : std::string(out.audioFromCache ? "audio from the cache" : "audio rendered"))
              << ", " << out.picture << "\n";
    return 0;
}

std::function<int()> setupImport(CLI::App& sub) {
    // Shared with the returned action, because the values arrive at parsing, after this function
    // has ended.
    auto options = std::make_shared<ImportCommandOptions>();
    sub.add_option("PATH", options->path, "a Standard MIDI File, or a song folder with notes.mid, song.ogg and song.ini")
        ->required();
    sub.add_option("--title", options->title, "the song's title (default: the ini's name, else the file name)");
    sub.add_option("--artist", options->artist, "the song's artist (default: the ini's artist, else Unknown)");
    sub.add_option("--image", options->image,
                   "a PNG or JPEG picture for the painting, cropped to its centre square (default: the folder's "
                   "album picture, else painted from the song)");
    sub.add_option("--data-dir", options->dataDir,
                   "the writable folder (default SPLASHCANVAS_DATA_DIR, else $XDG_DATA_HOME/splashcanvas)");
    sub.add_flag("--replace", options->replace, "replace an imported song of the same title and artist");
    sub.add_flag("--json", options->json, "write what was imported as JSON");
    sub.footer(
        "The song goes to player-songs/ in the writable folder and shows in the menu after the 25 songs, open. "
        "A MIDI file's audio is rendered with FluidSynth and the General MIDI soundfont once and cached. Files "
        "dropped into songs/ in the writable folder are imported the same way when the menu starts. Refused, "
        "with one line and nothing written: not a MIDI file, no notes, an Easy chart of fewer than 40 or more "
        "than 1000 notes, a chart with no playable difficulty, audio that does not decode, a picture that "
        "cannot be read, a file over its size limit (MIDI 16 MiB, audio 200 MiB, picture 50 MiB), a MIDI song "
        "over 15 minutes, a name already taken (without --replace).");
    return [options] { return run(*options); };
}

// main calls setupImport with the new subcommand before it parses the command line, and runs the
// returned action only if that subcommand was chosen.
const sctool::CommandRegistration registration{"import", "Import a MIDI file or a chart-pack song folder as a song",
                                               setupImport};

}  // namespace
