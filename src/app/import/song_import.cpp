/*
 * Imports one MIDI file or chart folder into the player's library. The source is first assembled
 * in memory and checked, then the identifier is formed from title and artist, and picture, audio,
 * chart and record are written to a staging folder that is finally renamed into place. Problems
 * along the way are thrown, mostly as Refused, and importSong turns them into a failed outcome
 * with one line of text. The order matters: cheap checks come before rendering, and the sequence
 * number is read before the old song is moved away.
 */
#include "app/import/song_import.h"

#include "app/import/chart_pack.h"
#include "app/import/rendered_audio.h"
#include "app/import/song_identifier.h"
#include "app/import/song_picture.h"
#include "assetbuilder/paintings/png_writer.h"
#include "engine/core/log.h"
#include "frontend/catalog/player_songs.h"
#include "songcontent/binary_content_error.h"
#include "songcontent/binary_content_file.h"
#include "songcontent/note_extractor.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <vector>

#include <unistd.h>

namespace app {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using Vekora::ContentReader::NoteExtractor;
using Vekora::ContentReader::NoteTab;
using Vekora::Synth::BinaryContent::BinaryContentFile;

// A refusal: its text is the one line the player reads.
struct Refused : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::string mib(std::uintmax_t bytes) {
    // Whole mebibytes, rounded down.
    return engine::concat(bytes / (1024 * 1024), " MiB");
}

Bytes readLimited(const fs::path& file, std::uintmax_t limit, std::string_view what) {
    std::error_code ec;
    const auto size = fs::file_size(file, ec);
    if (ec) throw Refused(engine::concat("the ", what, " ", file.string(), " cannot be read"));
    // Checked before the buffer is allocated, so an oversized file costs no memory.
    if (size > limit)
        throw Refused(engine::concat("the ", what, " ", file.filename().string(), " is over the size limit of ", mib(limit)));
    Bytes bytes(size);
    std::ifstream in(file, std::ios::binary);
    // Also fails when the file has become shorter since its size was taken, so a partly filled
    // buffer is not returned.
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size)))
        throw Refused(engine::concat("the ", what, " ", file.string(), " cannot be read"));
    return bytes;
}

std::string readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // An unreadable or oversized text gives an empty string and no refusal; the title then falls
    // back to the folder name.
    return text.size() > 1024 * 1024 ? std::string() : text;
}

BinaryContentFile parseMidi(std::span<const std::uint8_t> bytes, std::string_view what) {
    // The length test must come first, as the comparisons read four bytes. "MThd" opens a standard
    // MIDI file and "RIFF" the container used by .rmi files.
    if (bytes.size() < 4 || !(std::equal(bytes.begin(), bytes.begin() + 4, "MThd") ||
                              std::equal(bytes.begin(), bytes.begin() + 4, "RIFF")))
        throw Refused(engine::concat(what, " is not a MIDI file"));
    try {
        return BinaryContentFile(bytes);
    } catch (const std::exception& e) {
        throw Refused(engine::concat(what, " is not a readable MIDI file (", e.what(), ")"));
    }
}

// The number of notes the level would fire, checked against the bounds.
int checkedEasyNotes(const BinaryContentFile& file, std::string_view what) {
    const auto easy = NoteExtractor::extract(file, NoteTab::Easy);
    if (easy.notes.empty()) throw Refused(engine::concat(what, " holds no notes"));
    const int count = static_cast<int>(easy.notes.size());
    // Both bounds are inclusive.
    if (count < kFewestEasyNotes || count > kMostEasyNotes)
        throw Refused(engine::concat("the Easy chart has ", count, " notes; a song needs ", kFewestEasyNotes,
                                     " to ", kMostEasyNotes));
    return count;
}

// Seconds to the last event of any track, with a little room for the last notes to ring.
double songSeconds(const BinaryContentFile& file) {
    std::uint64_t last = 0;
    for (const auto& track : file.Tracks()) last = std::max(last, track.totalTime);
    // Looks at all tracks, as the longest need not be the one with the notes. A last event at 178
    // s gives 180 s.
    return file.secondsAt(last) + 2.0;
}

std::uint32_t seedOf(std::span<const std::uint8_t> bytes) {
    // A 32-bit FNV-1a hash reduced to 0 to 999999. The same chart bytes give the same number, so
    // importing a song again asks for the same painting.
    std::uint32_t h = 2166136261u;
    for (std::uint8_t b : bytes) h = (h ^ b) * 16777619u;
    return h % 1000000u;  // painting numbers stay short, like the catalog's
}

void writeFile(const fs::path& file, std::span<const std::uint8_t> bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw Refused("the song could not be written to " + file.parent_path().string());
}

void writePng(const fs::path& file, const engine::png::Image8& image) {
    writeFile(file, paintings::encodeOpaquePng(image));
}

// The song as assembled before it moves into the library.
struct Assembled {
    std::string kind;
    std::string title;
    std::string artist;
    Bytes chart;
    fs::path audio;    // a file to link into the song (rendered MIDI audio)
    Bytes audioBytes;  // or the bytes to write (a song folder's audio)
    bool audioFromCache = false;
    double seconds = 0.0;
    int easyNotes = 0;
    std::string part;
    fs::path album;
};

void reportProgress(const ImportOptions& o, std::string_view step, double share) {
    if (o.progress) o.progress(step, share);
}

Assembled assembleMidi(const ImportOptions& o) {
    Assembled a;
    a.kind = "midi";
    a.chart = readLimited(o.source, kMaxMidiBytes, "MIDI file");
    const BinaryContentFile file = parseMidi(a.chart, o.source.filename().string());
    a.easyNotes = checkedEasyNotes(file, o.source.filename().string());
    a.seconds = songSeconds(file);
    // Tested here, ahead of the rendering, whose work grows with the length.
    if (a.seconds > kMaxRenderedSeconds)
        throw Refused(engine::concat("the song lasts ", static_cast<int>(a.seconds / 60), " minutes; MIDI songs may last ",
                                     static_cast<int>(kMaxRenderedSeconds / 60)));
    a.title = titleFromFileName(o.source.stem().string());
    return a;
}

// Gathers a folder's chart, audio and tags. The MIDI is read twice: once as shipped, to pick the
// part, and once as rewritten, to count its notes.
Assembled assembleChartPack(const ImportOptions& o) {
    Assembled a;
    a.kind = "chart";
    std::string error;
    const auto files = findChartPackFiles(o.source, error);
    if (!files) throw Refused(error);
    const Bytes notesMid = readLimited(files->chart, kMaxMidiBytes, "chart");
    // Called for its refusals alone; the parsed file is dropped, since extractChart parses the
    // bytes itself.
    parseMidi(notesMid, "notes.mid");
    std::optional<Bytes> chart;
    try {
        chart = extractChart(notesMid, a.part);
    } catch (const std::exception& e) {
        throw Refused(engine::concat("notes.mid is not a readable MIDI file (", e.what(), ")"));
    }
    if (!chart) throw Refused("the chart has no playable difficulty (no notes in any difficulty's lanes)");
    a.chart = std::move(*chart);
    const BinaryContentFile cleaned(a.chart);
    // Counts in the rewritten chart because those bytes are what the library stores, not the
    // source with its other tracks.
    a.easyNotes = checkedEasyNotes(cleaned, "the chart");
    std::vector<Bytes> parts;
    std::vector<std::string> names;
    for (const fs::path& file : files->audio) {
        // The size limit applies to each audio file separately. Both vectors grow together, as
        // mixedAudio pairs them by index.
        parts.push_back(readLimited(file, kMaxAudioBytes, "audio"));
        names.push_back(file.filename().string());
    }
    reportProgress(o, files->audio.size() > 1 ? "mixing the parts' audio" : "checking audio", 0.0);
    // Also fills in the length, which here comes from the audio and not from the chart.
    auto mixed = mixedAudio(parts, names, a.seconds, error);
    if (!mixed) throw Refused(error);
    a.audioBytes = std::move(*mixed);
    a.album = files->album;
    if (!files->ini.empty()) {
        const SongTags tags = readSongIni(readText(files->ini));
        a.title = tags.title;
        a.artist = tags.artist;
    }
    // Uses the full folder name and not its stem, which would cut at the last dot: "Vol.2 Song"
    // becomes "Vol 2 Song" and not "Vol".
    if (a.title.empty()) a.title = titleFromFileName(o.source.filename().string());
    return a;
}

SongPicture pictureFor(const ImportOptions& o, const Assembled& a) {
    // A picture named in the options beats the folder's album picture; a painting is made when
    // there is neither.
    const fs::path given = !o.picture.empty() ? o.picture : a.album;
    if (!given.empty()) {
        std::string error;
        auto picture = pictureFromFile(given, error);
        // A picture that was given but cannot be used ends the import; it is not quietly replaced
        // by a painting.
        if (!picture) throw Refused(error);
        return std::move(*picture);
    }
    reportProgress(o, "painting", 0.0);
    return paintedPicture(seedOf(a.chart));
}

long long nextSequence(const fs::path& library, const fs::path& replacing) {
    long long last = 0;
    std::error_code ec;
    for (fs::directory_iterator it(library, ec), end; !ec && it != end; it.increment(ec)) {
        // Hidden folders hold the audio cache, staged songs and replaced songs on their way out,
        // so they must not be read as songs.
        if (!it->is_directory(ec) || it->path().filename().string().front() == '.') continue;
        const PlayerSong song = PlayerSongs::readSong(it->path());
        // A replaced song keeps its number and so its place in the order. Otherwise the result is
        // one above the highest: 1, 2 and 5 give 6, and an empty library gives 1.
        if (it->path() == replacing) return song.sequence;
        last = std::max(last, song.sequence);
    }
    return last + 1;
}

// Links the cached audio into the song (the cache and the song share the bytes), or copies it.
void linkAudio(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    // A hard link fails across file systems or where links are not supported; the copy then takes
    // over and the error code tells how that went.
    fs::create_hard_link(from, to, ec);
    if (ec) fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    if (ec) throw Refused("the audio could not be written to " + to.parent_path().string());
}

void writeRecord(const fs::path& folder, const ImportOutcome& out, const ImportOptions& o, long long sequence) {
    // The ordered type writes the keys in the sequence they are set here, where plain
    // nlohmann::json would sort them.
    nlohmann::ordered_json record;
    record["id"] = out.id;
    record["title"] = out.title;
    record["artist"] = out.artist;
    record["kind"] = out.kind;
    record["source"] = fs::absolute(o.source).string();
    record["sequence"] = sequence;
    record["easyNotes"] = out.easyNotes;
    // Kept to hundredths: 183.456 is stored as 183.46.
    record["seconds"] = std::round(out.seconds * 100.0) / 100.0;
    record["painting"] = out.picture;
    if (!out.part.empty()) record["part"] = out.part;
    const std::string text = record.dump(2) + "\n";
    writeFile(folder / PlayerSongs::kRecordFile, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// Moves the finished song into place; a replaced song goes only once the new one stands.
void moveIntoPlace(const fs::path& staged, const fs::path& target) {
    std::error_code ec;
    fs::path old;
    if (fs::exists(target, ec)) {
        // A sibling of the target, so the rename stays within one folder, and its leading dot
        // hides it from the library scan.
        old = target.parent_path() / ("." + target.filename().string() + ".old-" + std::to_string(::getpid()));
        fs::remove_all(old, ec);
        // The old song has to step aside first, because a rename cannot replace a folder that has
        // content.
        fs::rename(target, old, ec);
        if (ec) throw Refused("the song " + target.filename().string() + " could not be replaced");
    }
    fs::rename(staged, target, ec);
    if (ec) {
        // Puts the old song back, so a failed replacement does not cost the player the song they
        // had.
        if (!old.empty()) fs::rename(old, target, ec);
        throw Refused("the song could not be moved into " + target.string());
    }
    if (!old.empty()) fs::remove_all(old, ec);
}

ImportOutcome importOrThrow(const ImportOptions& o) {
    std::error_code ec;
    if (!fs::exists(o.source, ec)) throw Refused("there is no file or folder " + o.source.string());
    const bool folder = fs::is_directory(o.source, ec);
    Assembled a = folder ? assembleChartPack(o) : assembleMidi(o);
    // The caller's title and artist override those found in the source. This has to happen before
    // the identifier is formed, since it is made from them.
    if (!o.title.empty()) a.title = o.title;
    if (!o.artist.empty()) a.artist = o.artist;
    if (a.artist.empty()) a.artist = "Unknown";

    ImportOutcome out;
    out.id = ownSongIdentifier(a.title, a.artist);
    out.title = a.title;
    out.artist = a.artist;
    out.kind = a.kind;
    out.easyNotes = a.easyNotes;
    out.part = a.part;
    out.folder = o.libraryFolder / out.id;
    out.replaced = fs::exists(out.folder, ec);
    // Decided before any picture or audio work, so a duplicate is refused early.
    if (out.replaced && !o.replace)
        throw Refused(engine::concat("a song named \"", a.title, "\" by ", a.artist, " is already imported (", out.id,
                                     "); give --replace to replace it"));

    // Everything before the move happens in a hidden folder, so a refusal or a crash leaves
    // no half-written song in the menu.
    fs::create_directories(o.libraryFolder, ec);
    const fs::path staged = o.libraryFolder / (".incoming-" + out.id + "-" + std::to_string(::getpid()));
    fs::remove_all(staged, ec);
    // create_directories returns false for a folder that already exists as well as on failure, so
    // the removal above must come first.
    if (!fs::create_directories(staged, ec)) throw Refused("the library folder " + o.libraryFolder.string() + " cannot be written");
    // Removes the staging folder on each way out, including exceptions. After a successful move
    // the path no longer exists and the removal does nothing.
    struct Cleanup {
        fs::path folder;
        ~Cleanup() {
            std::error_code e;
            fs::remove_all(folder, e);
        }
    } cleanup{staged};

    // Comes before the audio, so an unusable picture is refused without waiting for a rendering.
    const SongPicture picture = pictureFor(o, a);
    out.picture = picture.description;
    if (a.kind == "midi") {
        const RenderedAudio audio = renderedAudio(a.chart, a.seconds, o.libraryFolder, o.soundFont,
                                                  [&o](double share) { reportProgress(o, "rendering audio", share); });
        a.audio = audio.file;
        a.audioFromCache = audio.fromCache;
    }
    out.seconds = a.seconds;
    out.audioFromCache = a.audioFromCache;
    writeFile(staged / PlayerSongs::kChartFile, a.chart);
    // Chart folders carry their audio as bytes; a MIDI song has none and points at the cache file
    // instead.
    if (a.audioBytes.empty()) {
        linkAudio(a.audio, staged / PlayerSongs::kAudioFile);
    } else {
        writeFile(staged / PlayerSongs::kAudioFile, a.audioBytes);
    }
    writePng(staged / PlayerSongs::kPaintingFile, picture.full);
    writePng(staged / PlayerSongs::kSmallPaintingFile, picture.small);
    writePng(staged / PlayerSongs::kMenuPaintingFile, picture.menu);
    // The record is the last file staged, and the old song must still be at its target here for
    // its sequence number to be found.
    writeRecord(staged, out, o, nextSequence(o.libraryFolder, out.folder));
    moveIntoPlace(staged, out.folder);
    out.ok = true;
    return out;
}

}  // namespace

ImportOutcome importSong(const ImportOptions& options) {
    // Turns std::exception and its descendants into a failed outcome, so a caller looping over
    // many songs can go on with the next one.
    try {
        return importOrThrow(options);
    } catch (const std::exception& e) {
        // Refusals, and anything the renderer or the file system threw, end the import alike.
        ImportOutcome failed;
        failed.error = e.what();
        return failed;
    }
}

}  // namespace app
