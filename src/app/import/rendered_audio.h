// A MIDI song's audio, rendered with FluidSynth and the General MIDI soundfont and kept as Ogg
// Vorbis in the library's audio cache, keyed by the MIDI bytes, the soundfont and the length:
// importing the same song again (another title, --replace, the drop folder) never renders twice.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>

namespace app {

struct RenderedAudio {
    std::filesystem::path file;
    bool fromCache = false;
};

inline constexpr std::string_view kAudioCacheFolder = ".audio-cache";

// Throws std::runtime_error when the soundfont or the encoder fails.
RenderedAudio renderedAudio(std::span<const std::uint8_t> midi, double seconds,
                            const std::filesystem::path& libraryFolder, const std::filesystem::path& soundFont,
                            const std::function<void(double)>& progress);

}  // namespace app
