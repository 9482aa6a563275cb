/*
 * Reads the player's own songs from the library folder, one subfolder per song, into a sorted list
 * that the lookups share. Each lookup first checks that the list came from the current library
 * folder and reads it again if not. A song that fails a check stays in the list with the reason in
 * `problem`. The pointers handed out point into that list, so a reload or reset makes them
 * invalid.
 */
#include "frontend/catalog/player_songs.h"

#include "engine/core/application.h"
#include "engine/core/log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// What a file must begin with to be what its name says.
bool startsWith(const fs::path& file, std::string_view magic) {
    std::ifstream in(file, std::ios::binary);
    std::string head(magic.size(), '\0');
    // A file that cannot be opened or is shorter than `magic` fails the read and counts as no
    // match.
    return in.read(head.data(), static_cast<std::streamsize>(head.size())) && head == magic;
}

// The reason a song's files cannot be played, or the empty text.
std::string problemWithFiles(const PlayerSong& song) {
    struct Expected {
        fs::path file;
        std::string_view magic;
        std::string_view what;
    };
    const std::array<Expected, 5> expected{{
        {song.chartFile(), "MThd", "chart"},
        {song.audioFile(), "OggS", "audio"},
        {song.paintingFile(), "\x89PNG", "painting"},
        {song.smallPaintingFile(), "\x89PNG", "small painting"},
        {song.menuPaintingFile(), "\x89PNG", "menu painting"},
    }};
    // Stops at the first problem in table order, so a song with several bad files reports one.
    // Only the leading bytes are checked, not the rest of the file.
    for (const Expected& e : expected) {
        std::error_code ec;
        // With an error code the check does not throw; a path that cannot be queried counts as
        // missing.
        if (!fs::is_regular_file(e.file, ec))
            return engine::concat("its ", e.what, " file ", e.file.filename().string(), " is missing");
        if (!startsWith(e.file, e.magic))
            return engine::concat("its ", e.what, " file ", e.file.filename().string(), " is damaged");
    }
    return {};
}

// The member's text, or empty when it is absent or of another type, so a wrong type in the record
// does not throw.
std::string textMember(const nlohmann::json& record, const char* name) {
    const auto it = record.find(name);
    return it != record.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A whole number member, or 0 when it is absent or not a number (a record edited by hand).
long long integerMember(const nlohmann::json& record, const char* name) {
    const auto it = record.find(name);
    // A fraction or a quoted number also gives 0: both 2.5 and "2" fail the integer test.
    return it != record.end() && it->is_number_integer() ? it->get<long long>() : 0;
}

}  // namespace

fs::path PlayerSong::chartFile() const {
    return folder / PlayerSongs::kChartFile;
}
fs::path PlayerSong::audioFile() const {
    return folder / PlayerSongs::kAudioFile;
}
fs::path PlayerSong::paintingFile() const {
    return folder / PlayerSongs::kPaintingFile;
}
fs::path PlayerSong::smallPaintingFile() const {
    return folder / PlayerSongs::kSmallPaintingFile;
}
fs::path PlayerSong::menuPaintingFile() const {
    return folder / PlayerSongs::kMenuPaintingFile;
}

fs::path PlayerSongs::libraryFolder() {
    return engine::Application::persistentDataPath() / kLibraryFolder;
}

fs::path PlayerSongs::dropFolder() {
    return engine::Application::persistentDataPath() / kDropFolder;
}

PlayerSong PlayerSongs::readSong(const fs::path& folder) {
    PlayerSong song;
    song.folder = folder;
    song.id = folder.filename().string();
    // The folder name serves as the title until the record is read, so a song with a missing or
    // damaged record still has a name to show.
    song.title = song.id;
    std::ifstream in(folder / kRecordFile, std::ios::binary);
    if (!in) {
        song.problem = engine::concat("its record ", kRecordFile, " is missing");
        return song;
    }
    // With exceptions turned off, malformed text gives a discarded value, which is not an object
    // and so is reported as damaged below.
    const nlohmann::json record = nlohmann::json::parse(in, nullptr, false);
    // The id in the record must equal the folder name: a folder renamed from "a" to "b" counts as
    // damaged.
    if (!record.is_object() || textMember(record, "id") != song.id) {
        song.problem = engine::concat("its record ", kRecordFile, " is damaged");
        return song;
    }
    song.title = textMember(record, "title");
    song.artist = textMember(record, "artist");
    song.kind = textMember(record, "kind");
    song.sequence = integerMember(record, "sequence");
    song.easyNotes = static_cast<int>(integerMember(record, "easyNotes"));
    if (song.title.empty()) song.title = song.id;
    song.problem = problemWithFiles(song);
    song.available = song.problem.empty();
    return song;
}

void PlayerSongs::reload() {
    songs.clear();
    loadedFrom = libraryFolder();
    // Set before the scan, so a missing library folder counts as loaded and empty and is not
    // scanned again at each lookup.
    loaded = true;
    std::error_code ec;
    // The error-code forms end the loop instead of throwing; the songs found up to then are kept.
    for (fs::directory_iterator it(loadedFrom, ec), end; !ec && it != end; it.increment(ec)) {
        // Hidden folders hold the importer's own files (its audio cache, half-written songs).
        const std::string name = it->path().filename().string();
        if (name.empty() || name.front() == '.' || !it->is_directory(ec)) continue;
        songs.push_back(readSong(it->path()));
    }
    std::sort(songs.begin(), songs.end(), [](const PlayerSong& a, const PlayerSong& b) {
        // Directory order is unspecified, so equal sequence numbers are settled by id: (2, "b"),
        // (1, "z"), (2, "a") become z, a, b.
        return a.sequence != b.sequence ? a.sequence < b.sequence : a.id < b.id;
    });
    for (const PlayerSong& s : songs) {
        if (!s.available) engine::Log::warning(engine::concat("Own song ", s.id, " is unavailable: ", s.problem));
    }
}

void PlayerSongs::ensureLoaded() {
    // Another writable folder (a fresh engine in a test, another --data-dir) has other songs.
    if (!loaded || loadedFrom != libraryFolder()) reload();
}

int PlayerSongs::count() {
    ensureLoaded();
    return static_cast<int>(songs.size());
}

const PlayerSong* PlayerSongs::at(int index) {
    ensureLoaded();
    if (index < 0 || index >= static_cast<int>(songs.size())) return nullptr;
    return &songs[static_cast<std::size_t>(index)];
}

const PlayerSong* PlayerSongs::find(std::string_view id) {
    ensureLoaded();
    const auto it = std::find_if(songs.begin(), songs.end(), [id](const PlayerSong& s) { return s.id == id; });
    return it == songs.end() ? nullptr : &*it;
}

// Looks only past the given song and does not wrap round. With a, b and c where b is unavailable,
// "a" gives "c"; "c" and an unknown id both give the empty text.
std::string PlayerSongs::nextAvailableAfter(std::string_view id) {
    ensureLoaded();
    auto it = std::find_if(songs.begin(), songs.end(), [id](const PlayerSong& s) { return s.id == id; });
    if (it == songs.end()) return {};
    for (++it; it != songs.end(); ++it) {
        if (it->available) return it->id;
    }
    return {};
}

void PlayerSongs::resetForTests() {
    songs.clear();
    loadedFrom.clear();
    // The next lookup then reads the library folder again.
    loaded = false;
}
