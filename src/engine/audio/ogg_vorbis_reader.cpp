// Ogg Vorbis reading through libvorbisfile, from bytes in memory: the whole clip at once, or
// only its headers and first frame for a clip decoded as it plays.
#include <cmath>

#include "engine/audio/audio_clip.h"
#include "engine/audio/compressed_clip.h"
#include "engine/audio/decoded_pcm.h"
#include "engine/audio/vorbis_file.h"
#include "engine/core/log.h"

namespace engine {
namespace {

// Same bound as the clip itself; checked while decoding so a hostile stream stops early.
constexpr std::size_t maxSamples = std::size_t{1} << 27;

bool formatUsable(OggVorbis_File* file, std::string& error) {
    const vorbis_info* info = ov_info(file, -1);
    if (info == nullptr || info->channels < 1 || info->channels > AudioClip::maxChannels || info->rate <= 0 ||
        info->rate > AudioClip::maxFrequency) {
        error = "unsupported stream format";
        return false;
    }
    return true;
}

// Every link of a chained stream must share the first one's shape, as decoding requires.
bool linksAgree(OggVorbis_File* file, std::string& error) {
    const vorbis_info* first = ov_info(file, 0);
    for (long link = 1; link < ov_streams(file); ++link) {
        const vorbis_info* info = ov_info(file, static_cast<int>(link));
        if (info == nullptr || info->channels != first->channels || info->rate != first->rate) {
            error = "chained streams with different formats";
            return false;
        }
    }
    return true;
}

bool open(VorbisFile& file, std::string& error) {
    if (const int result = file.open(); result != 0) {
        error = concat("not an Ogg Vorbis stream (code ", result, ")");
        return false;
    }
    return formatUsable(file.get(), error);
}

// Decodes into `pcm` from where the file is to its end; false (with `error`) when the stream
// breaks, `pcm` then holding what came before.
bool decodeAll(VorbisFile& file, DecodedPcm& pcm, std::string& error) {
    const vorbis_info* info = ov_info(file.get(), -1);
    pcm.channels = info->channels;
    pcm.frequency = static_cast<int>(info->rate);
    const ogg_int64_t total = ov_pcm_total(file.get(), -1);
    if (total > 0 && static_cast<std::size_t>(total) * pcm.channels <= maxSamples) {
        pcm.samples.reserve(static_cast<std::size_t>(total) * pcm.channels);
    }
    for (;;) {
        float** channels = nullptr;
        const long frames = file.read(channels, 4096, error);
        if (frames == 0) return true;
        if (frames < 0) return false;
        if (pcm.samples.size() + static_cast<std::size_t>(frames) * pcm.channels > maxSamples) {
            error = "too long";
            return false;
        }
        for (long i = 0; i < frames; ++i) {
            for (int c = 0; c < pcm.channels; ++c) pcm.samples.push_back(channels[c][i]);
        }
    }
}

// The shape, length and first frame of an open stream, without decoding the rest.
bool describe(VorbisFile& file, CompressedClip& clip, std::string& error) {
    if (!linksAgree(file.get(), error)) return false;
    const vorbis_info* info = ov_info(file.get(), -1);
    clip.channels = info->channels;
    clip.frequency = static_cast<int>(info->rate);
    // Memory is always seekable, so the length is known from the last page without decoding.
    clip.frames = ov_pcm_total(file.get(), -1);
    if (clip.frames < 0) {
        error = concat("no length (code ", clip.frames, ")");
        return false;
    }
    // The first audio must decode; it is also the frame a looping voice interpolates towards at
    // the clip's end.
    float** planes = nullptr;
    const long frames = file.read(planes, 1, error);
    if (frames < 0) return false;
    if (frames == 0) clip.frames = 0;  // Reported as having no sample frames.
    for (int c = 0; c < clip.channels && frames > 0; ++c) {
        clip.firstFrame[static_cast<std::size_t>(c)] = std::isfinite(planes[c][0]) ? planes[c][0] : 0.0f;
    }
    return true;
}

}  // namespace

std::optional<DecodedPcm> readOggVorbis(std::span<const std::uint8_t> bytes, std::string& error) {
    VorbisFile file(bytes);
    DecodedPcm pcm;
    if (!open(file, error) || !decodeAll(file, pcm, error)) return std::nullopt;
    return pcm;
}

DecodedPcm readOggVorbisUntilBroken(std::span<const std::uint8_t> bytes, std::string& error) {
    VorbisFile file(bytes);
    DecodedPcm pcm;
    if (open(file, error)) decodeAll(file, pcm, error);
    return pcm;
}

std::optional<CompressedClip> probeOggVorbis(std::span<const std::uint8_t> bytes, std::string& error) {
    VorbisFile file(bytes);
    CompressedClip clip;
    if (!open(file, error) || !describe(file, clip, error)) return std::nullopt;
    clip.bytes.assign(bytes.begin(), bytes.end());
    return clip;
}

OggVorbisReading readOrKeepOggVorbis(std::span<const std::uint8_t> bytes, double keepAfterSeconds,
                                     std::string& error) {
    VorbisFile file(bytes);
    if (!open(file, error)) return {};
    const vorbis_info* info = ov_info(file.get(), -1);
    const ogg_int64_t total = ov_pcm_total(file.get(), -1);
    OggVorbisReading reading;
    if (total >= 0 && static_cast<double>(total) / static_cast<double>(info->rate) > keepAfterSeconds) {
        CompressedClip clip;
        if (!describe(file, clip, error)) return {};
        clip.bytes.assign(bytes.begin(), bytes.end());
        reading.compressed = std::move(clip);
    } else if (DecodedPcm pcm; decodeAll(file, pcm, error)) {
        reading.pcm = std::move(pcm);
    }
    return reading;
}

}  // namespace engine
