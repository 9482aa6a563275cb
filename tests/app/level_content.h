// Content for level runs in the app tests: a short song (a silent clip and its notes), its
// painting in the three sizes and the next song's thumbnail, written into a temporary assets
// folder laid out as the asset builder lays it out (Resources/, StreamingAssets/).
#pragma once

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "engine/core/color.h"
#include "engine/render/texture_2d.h"
#include "frontend/catalog/image_list.h"
#include "frontend/catalog/songs_list.h"
#include "songcontent/midi_builder.h"

namespace sctest::level {

using Bytes = std::vector<std::uint8_t>;

inline void writeFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A silent 16-bit mono WAV at 8 kHz.
inline Bytes silentWav(float seconds) {
    constexpr std::uint32_t rate = 8000;
    const auto frames = static_cast<std::uint32_t>(std::lround(seconds * static_cast<float>(rate)));
    Bytes b;
    auto put = [&b](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto id = [&b](const char* s) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(s[i]));
    };
    id("RIFF");
    put(36 + frames * 2, 4);
    id("WAVE");
    id("fmt ");
    put(16, 4);
    put(1, 2);
    put(1, 2);
    put(rate, 4);
    put(rate * 2, 4);
    put(2, 2);
    put(16, 2);
    id("data");
    put(frames * 2, 4);
    b.insert(b.end(), static_cast<std::size_t>(frames) * 2, std::uint8_t{0});
    return b;
}

// One easy-lane note (key 60) per time, 1 ms per tick.
inline Bytes notesFile(const std::vector<float>& times) {
    sctest::midi::Track track;
    track.tempo(0, 1000000);
    for (float t : times) track.note(static_cast<std::uint64_t>(std::lround(t * 1000.0f)), 60, 5);
    return sctest::midi::file(0, 1000, {track});
}

inline void writeFlatPng(const std::filesystem::path& file, int w, int h, engine::Color c) {
    engine::Texture2D t(w, h, engine::TextureFormat::RGBA32, false);
    t.setPixels(std::vector<engine::Color>(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), c));
    t.apply(false);
    std::filesystem::create_directories(file.parent_path());
    t.savePng(file);
}

struct SongContent {
    int songIndex = 3;  // the level's default song
    float clipSeconds = 3.0f;
    std::vector<float> noteTimes;
    engine::Color painting{0.9f, 0.1f, 0.1f, 1.0f};
};

inline std::string songId(int index) {
    return SongsList::getSongAt(index);
}

// Writes the content of one song into `assets` (Resources/ and StreamingAssets/).
inline void writeSong(const std::filesystem::path& assets, const SongContent& song) {
    const std::string id = songId(song.songIndex);
    const std::string painting = ImageList::getImageAt(song.songIndex);
    const auto resources = assets / "Resources";
    writeFile(resources / "Songs" / (id + ".wav"), silentWav(song.clipSeconds));
    writeFile(assets / "StreamingAssets" / (id + ".bin"), notesFile(song.noteTimes));
    writeFlatPng(resources / "Paintings" / (painting + ".png"), 1024, 1024, song.painting);
    writeFlatPng(resources / "Paintings_Small" / (painting + ".png"), 64, 64, song.painting);
    const int next = (song.songIndex + 1) % SongsList::getSongsCount();
    writeFlatPng(resources / "Paintings_Menu" / (ImageList::getImageAt(next) + ".png"), 64, 64,
                 engine::Color(0.2f, 0.6f, 0.9f, 1.0f));
}

// Notes every `spacing` seconds from `first` to `last`.
inline std::vector<float> evenNotes(float first, float last, float spacing) {
    std::vector<float> times;
    for (float t = first; t <= last + 1e-4f; t += spacing) times.push_back(t);
    return times;
}

}  // namespace sctest::level
