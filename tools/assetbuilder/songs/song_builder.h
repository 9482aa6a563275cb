// One song from source text to its two outputs: the content file (MIDI with the chart track) and
// the audio clip (rendered from that same file, mastered, Ogg Vorbis). No shared state: songs may
// be built on several threads at once.
#pragma once

#include "assetbuilder/songs/chart_builder.h"
#include "assetbuilder/songs/song_compiler.h"
#include "assetbuilder/songs/song_mastering.h"
#include "assetbuilder/songs/song_renderer.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace assets::songs {

struct SongBuildSettings {
    CompileSettings compile;
    RenderSettings render;
    MasteringSettings mastering;
    float oggQuality = 0.4f;
};

struct BuiltSong {
    std::vector<std::uint8_t> midi;
    std::vector<std::uint8_t> ogg;
    SongCharts charts;
    MasteringReport mastering;
};

class SongBuilder final {
public:
    // Bump when a change here changes the output, so the builder rebuilds every song.
    static constexpr int kRecipeVersion = 4;

    explicit SongBuilder(SongBuildSettings settings = {}) : settings_(std::move(settings)) {}

    // Parse, compile, render, master, encode. Throws SongSourceError for faults in the source and
    // std::runtime_error for the rest. `name` names the source in messages and seeds the Ogg serial.
    BuiltSong build(std::string_view sourceText, const std::string& name) const;
    // The same from the already compiled MIDI file: the audio clip only.
    std::vector<float> renderAudio(const std::vector<std::uint8_t>& midi,
                                   MasteringReport* report = nullptr) const;

    const SongBuildSettings& settings() const { return settings_; }

private:
    SongBuildSettings settings_;
};

}  // namespace assets::songs
