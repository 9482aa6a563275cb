/*
 * Supplies the Ogg Vorbis audio of a MIDI song, from a cache file when one exists and by rendering
 * otherwise. The file name is a hash of the inputs, so changed inputs lead to a new file and no
 * separate index is needed.
 */
#include "app/import/rendered_audio.h"

#include "assetbuilder/songs/song_renderer.h"
#include "engine/audio/ogg_vorbis_encoder.h"
#include "engine/core/log.h"

#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>

#include <unistd.h>

namespace app {
namespace {

namespace fs = std::filesystem;

// Bump when the rendering changes, so cached audio is rendered anew.
constexpr std::string_view kRenderVersion = "own-song-render-1";

// FNV-1a; the running hash goes in and comes out, so calls chain over several inputs.
std::uint64_t fnv1a(std::uint64_t h, std::span<const std::uint8_t> bytes) {
    for (std::uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
    return h;
}

std::uint64_t fnv1a(std::uint64_t h, std::string_view text) {
    return fnv1a(h, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::string cacheName(std::span<const std::uint8_t> midi, double seconds, const fs::path& soundFont) {
    std::uint64_t h = 14695981039346656037ull;
    h = fnv1a(h, midi);
    h = fnv1a(h, kRenderVersion);
    h = fnv1a(h, assets::songs::SongRenderer::libraryVersion());
    // The soundfont counts by its path and not its content.
    h = fnv1a(h, soundFont.string());
    h = fnv1a(h, engine::toText(seconds));
    char name[40];
    // Sixteen hex digits, ".ogg" and the terminator take 21 of the 40 bytes.
    std::snprintf(name, sizeof name, "%016" PRIx64 ".ogg", h);
    return name;
}

}  // namespace

RenderedAudio renderedAudio(std::span<const std::uint8_t> midi, double seconds, const fs::path& libraryFolder,
                            const fs::path& soundFont, const std::function<void(double)>& progress) {
    const fs::path cache = libraryFolder / kAudioCacheFolder;
    const fs::path file = cache / cacheName(midi, seconds, soundFont);
    std::error_code ec;
    // An empty file does not count as a hit and is rendered again.
    if (fs::is_regular_file(file, ec) && fs::file_size(file, ec) > 0) return {file, true};

    assets::songs::RenderSettings settings;
    settings.soundFont = soundFont;
    settings.seconds = seconds;
    const std::vector<float> pcm = assets::songs::SongRenderer(settings).render(midi, progress);
    // The 2 is the channel count: the samples are interleaved stereo.
    const auto ogg = engine::OggVorbisEncoder::encode(pcm, 2, settings.sampleRate);
    if (!ogg) throw std::runtime_error("the rendered audio could not be encoded as Ogg Vorbis");
    fs::create_directories(cache, ec);
    // Written beside and renamed, so the cache never holds a cut-off file.
    const fs::path partial = cache / ("." + file.filename().string() + "." + std::to_string(::getpid()));
    {
        // The process number in the name keeps two processes rendering the same song from writing
        // into one file. The block closes the stream before the rename.
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(ogg->data()), static_cast<std::streamsize>(ogg->size()));
        if (!out) throw std::runtime_error("the audio cache " + cache.string() + " cannot be written");
    }
    fs::rename(partial, file, ec);
    if (ec) throw std::runtime_error("the audio cache " + cache.string() + " cannot be written");
    return {file, false};
}

}  // namespace app
