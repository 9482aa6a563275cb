/*
 * Finds faults in built content by opening and decoding the files, and returns each fault as a
 * line of text. The shared check and the song check both pass one problem list through small
 * helpers, which append to it and go on, so a single call can report many faults. The decoders
 * give their reasons only through the log, so a short-lived listener around each decode picks up
 * the text. An empty list means that nothing was found wrong.
 */
#include "app/pilot/level_assets.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <system_error>

#include "engine/audio/audio_clip.h"
#include "engine/core/log.h"
#include "engine/io/file_access.h"
#include "engine/io/resources.h"
#include "engine/render/texture_2d.h"
#include "frontend/catalog/image_list.h"
#include "frontend/catalog/songs_list.h"
#include "songcontent/note_generation.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// These names are also the folder names below Sprites, so a new size class needs an entry here to
// be checked.
constexpr std::array kSizeClasses{"720", "1080", "1440", "2160"};
// The sound effects the scenes play: the exit button's, then the level's four.
constexpr std::array kSoundEffects{"back", "success", "failure", "drop", "fireworks"};
constexpr const char* kFont = "Fonts/DejaVuSans.ttf";
// The music goes on a little past the last note (its sound, the last ball's flight).
constexpr double kTailAfterLastNote = 0.25;

using Problems = std::vector<std::string>;

// The last fault the decoders logged, so the check can name it as the reason.
class LastFault final {
public:
    // The listener captures this object's address, which is why copying is deleted and the
    // destructor has to remove the listener.
    LastFault()
        : id_(engine::Log::addListener([this](const engine::LogEntry& e) {
              if (e.level != engine::LogLevel::Log) last_ = e.message;
          })) {}
    ~LastFault() { engine::Log::removeListener(id_); }
    LastFault(const LastFault&) = delete;
    LastFault& operator=(const LastFault&) = delete;
    // The last warning or error written since the previous call, or `fallback`.
    std::string take(const std::string& fallback) {
        std::string out = last_.empty() ? fallback : last_;
        last_.clear();
        return out;
    }

private:
    int id_;
    std::string last_;
};

void checkPng(const fs::path& resources, const std::string& path, Problems& problems) {
    const auto file = engine::Resources::resolveIn(resources, path, {".png"});
    if (!file) {
        problems.push_back(path + ".png: missing");
        return;
    }
    // Listening starts just before the decode, so the reason comes from this file and not from one
    // checked earlier.
    LastFault log;
    if (!engine::Texture2D::loadPng(*file))
        problems.push_back(path + ".png: " + log.take("not a readable PNG"));
}

// Returns null when the file is missing, unreadable or without a single frame, each with its own
// line in `problems`. A caller may therefore take a clip it gets as one that holds sound.
std::shared_ptr<engine::AudioClip> loadClip(const fs::path& resources, const std::string& path,
                                            Problems& problems) {
    const auto file = engine::Resources::resolveIn(resources, path, {".ogg", ".wav"});
    if (!file) {
        problems.push_back(path + ": missing (no .ogg or .wav file)");
        return nullptr;
    }
    LastFault log;
    // The lookup asks for .ogg or .wav only, so whatever is not .ogg goes to the WAV decoder.
    auto clip = file->extension() == ".ogg" ? engine::AudioClip::decodeOggVorbis(*file)
                                            : engine::AudioClip::decodeWav(*file);
    const std::string name = path + file->extension().string();
    if (!clip) {
        problems.push_back(name + ": " + log.take("not readable audio"));
    } else if (clip->frames() == 0) {
        problems.push_back(name + ": holds no sound");
        clip.reset();
    }
    return clip;
}

// The time of the last note of the chart, or a problem.
std::optional<double> lastNoteOf(const fs::path& streaming, const std::string& song, Problems& problems) {
    const fs::path file = streaming / (song + ".bin");
    std::string error;
    const auto bytes = engine::FileAccess::readBytes(file, &error);
    if (!bytes) {
        problems.push_back("StreamingAssets/" + song + ".bin: " + error);
        return std::nullopt;
    }
    std::optional<double> last;
    // Both callbacks write to locals by reference and `last` is returned straight afterwards, so
    // this relies on GetNotes calling them before it returns. On a failure `last` stays empty.
    Vekora::ContentReader::NoteGeneration::GetNotes(
        *bytes, Vekora::ContentReader::NoteTab::Easy,
        [&](std::optional<std::vector<Vekora::ContentReader::NoteData>> notes, float) {
            if (!notes || notes->empty()) {
                problems.push_back("StreamingAssets/" + song + ".bin: no notes");
                return;
            }
            // The last element stands for the latest note, so the notes have to be in order of
            // time.
            last = notes->back().timeAppear;
        },
        [&](const std::string& message) {
            problems.push_back("StreamingAssets/" + song + ".bin: " + message);
        });
    return last;
}

void checkSprites(const fs::path& resources, Problems& problems) {
    // Every size class holds the same sprites; one missing from a class shows only on screens of
    // that size, so each class is held against the names of all of them.
    std::map<std::string, std::set<std::string>> names;
    std::set<std::string> all;
    for (const char* size : kSizeClasses) {
        std::error_code ec;
        const fs::path folder = resources / "Sprites" / size;
        if (!fs::is_directory(folder, ec)) {
            problems.push_back(std::string("Sprites/") + size + ": missing");
            continue;
        }
        // Given an error code, a folder that cannot be opened yields an empty loop instead of an
        // exception.
        for (const auto& entry : fs::directory_iterator(folder, ec)) {
            if (entry.path().extension() != ".png") continue;
            names[size].insert(entry.path().stem().string());
            all.insert(entry.path().stem().string());
        }
    }
    // This needs a second pass because `all` is complete only after every folder has been read. A
    // sprite present only in 1080 gives three lines, for 720, 1440 and 2160. A class whose folder
    // is missing gets an empty set here, so each known sprite is listed for it too.
    for (const char* size : kSizeClasses) {
        for (const std::string& name : all) {
            const std::string path = std::string("Sprites/") + size + "/" + name;
            if (!names[size].contains(name)) {
                problems.push_back(path + ".png: missing");
            } else {
                checkPng(resources, path, problems);
            }
        }
    }
}

void checkFont(const fs::path& resources, Problems& problems) {
    std::string error;
    const auto bytes = engine::FileAccess::readBytes(resources / kFont, &error, 64ull << 20);
    if (!bytes) {
        problems.push_back(std::string(kFont) + ": " + error);
        return;
    }
    // TrueType and OpenType files open with one of these four tags.
    const auto starts = [&](std::string_view tag) {
        // The size is tested first, so that the comparison cannot read past the end of a shorter
        // file.
        return bytes->size() >= 4 &&
               std::equal(tag.begin(), tag.end(), bytes->begin(),
                          [](char t, std::uint8_t b) { return static_cast<std::uint8_t>(t) == b; });
    };
    // Twelve bytes is the length of the header that opens a font or a font collection. The first
    // tag begins with a zero byte, so its length is given explicitly; built from the bare literal,
    // the view would be empty and match any file.
    if (bytes->size() < 12 ||
        !(starts(std::string_view("\0\1\0\0", 4)) || starts("true") || starts("OTTO") || starts("ttcf"))) {
        problems.push_back(std::string(kFont) + ": not a TrueType font");
    }
}

}  // namespace

std::vector<std::string> sharedAssetProblems(const fs::path& assets) {
    const fs::path resources = assets / "Resources";
    Problems problems;
    checkSprites(resources, problems);
    // The clips are dropped at once; only the problems found while decoding them matter.
    for (const char* sound : kSoundEffects) loadClip(resources, std::string("Audio/") + sound, problems);
    checkFont(resources, problems);
    return problems;
}

std::vector<std::string> songAssetProblems(const fs::path& assets, const std::string& song) {
    const fs::path resources = assets / "Resources";
    Problems problems;
    const int index = SongsList::getIndexFromName(song);
    // An unknown song ends the check here, since the index is needed below to find its painting.
    if (index < 0) return {"not a song of the catalog: " + song};
    const std::optional<double> lastNote = lastNoteOf(assets / "StreamingAssets", song, problems);
    if (auto clip = loadClip(resources, "Songs/" + song, problems); clip && lastNote) {
        // Compared only when both chart and audio could be read, as a failure of either already
        // has its own line. A last note at 180 s needs at least 180.25 s of audio.
        if (clip->length() < *lastNote + kTailAfterLastNote) {
            problems.push_back("Songs/" + song + ": the audio is " +
                               engine::toText(static_cast<float>(clip->length())) +
                               " s long, but its notes go on to " +
                               engine::toText(static_cast<float>(*lastNote)) + " s (cut short?)");
        }
    }
    // The song's index in SongsList also selects its painting, so the two catalogs have to keep
    // the same order.
    const std::string painting = ImageList::getImageAt(index);
    for (const char* size : {"Paintings/", "Paintings_Small/", "Paintings_Menu/"}) {
        checkPng(resources, size + painting, problems);
    }
    return problems;
}

}  // namespace app
