/*
 * Takes one song through parsing, compiling, rendering, mastering and encoding, each stage working
 * on the result of the one before. The audio is rendered from the finished MIDI bytes, not from
 * the parsed source, so renderAudio can also start from a stored content file. Failures leave as
 * exceptions.
 */
#include "assetbuilder/songs/song_builder.h"

#include "assetbuilder/songs/song_source_parser.h"
#include "engine/audio/ogg_vorbis_encoder.h"

#include <stdexcept>

namespace assets::songs {

namespace {

// FNV-1a hash of the name with the top bit cleared, so the serial is never negative and the same
// name gives the same serial on each build.
int serialFor(const std::string& name) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : name) h = (h ^ c) * 16777619u;
    return static_cast<int>(h & 0x7FFFFFFF);
}

}  // namespace

std::vector<float> SongBuilder::renderAudio(const std::vector<std::uint8_t>& midi,
                                            MasteringReport* report) const {
    std::vector<float> pcm = SongRenderer(settings_.render).render(midi);
    MasteringSettings mastering = settings_.mastering;
    // The compile settings own the fade length: the charts end that long before the cut, so
    // mastering must fade over the same time.
    mastering.fadeSeconds = settings_.compile.fadeSeconds;
    const MasteringReport r = SongMastering::master(pcm, settings_.render.sampleRate, mastering);
    if (report) *report = r;
    return pcm;
}

BuiltSong SongBuilder::build(std::string_view sourceText, const std::string& name) const {
    const SongSource source = SongSourceParser::parse(sourceText, name);
    CompiledSong compiled = SongCompiler::compile(source, name, settings_.compile);
    BuiltSong song;
    song.midi = std::move(compiled.midi);
    song.charts = std::move(compiled.charts);
    const std::vector<float> pcm = renderAudio(song.midi, &song.mastering);
    engine::OggVorbisEncoder::Settings ogg;
    ogg.quality = settings_.oggQuality;
    ogg.serial = serialFor(name);
    auto bytes = engine::OggVorbisEncoder::encode(pcm, 2, settings_.render.sampleRate, ogg);
    if (!bytes) throw std::runtime_error(name + ": the Ogg Vorbis encoder failed");
    song.ogg = std::move(*bytes);
    return song;
}

}  // namespace assets::songs
