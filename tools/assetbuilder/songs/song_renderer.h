// Renders the music tracks of a song's MIDI file (never its chart tracks) to 44.1 kHz stereo with
// FluidSynth, offline: the events are scheduled here, on FluidSynth's 64-frame block boundaries,
// each note started early by the attack time of its own sound so that it is heard on its tick.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <vector>

namespace assets::songs {

struct RenderSettings {
    std::filesystem::path soundFont = "/usr/share/sounds/sf2/FluidR3_GM.sf2";
    int sampleRate = 44100;
    double seconds = 30.0;
    double synthGain = 0.5;
    // A note counts as heard when its level first reaches this share of its level over its
    // first 93 ms; the note is started that much earlier (at most maxLeadSeconds).
    double onsetShare = 0.3;
    double maxLeadSeconds = 0.05;
};

class SongRenderer final {
public:
    // FluidSynth's processing block: events take effect at these frame boundaries.
    static constexpr int kBlockFrames = 64;

    explicit SongRenderer(RenderSettings settings) : settings_(std::move(settings)) {}

    // Interleaved stereo, exactly seconds * sampleRate frames. Throws std::runtime_error when the
    // soundfont cannot be loaded or the MIDI file cannot be read.
    std::vector<float> render(std::span<const std::uint8_t> midi) const;
    // The same, reporting the share rendered (0 to 1) now and then, for long songs.
    std::vector<float> render(std::span<const std::uint8_t> midi, const std::function<void(double)>& progress) const;

    // The version of the FluidSynth library, for fingerprints.
    static std::string libraryVersion();

private:
    RenderSettings settings_;
};

}  // namespace assets::songs
