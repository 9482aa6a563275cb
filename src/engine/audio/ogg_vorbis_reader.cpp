// Ogg Vorbis reading through libvorbisfile, from bytes in memory.
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/audio/audio_clip.h"
#include "engine/audio/decoded_pcm.h"
#include "engine/core/log.h"

namespace engine {
namespace {

// Same bound as the clip itself; checked while decoding so a hostile stream stops early.
constexpr std::size_t maxSamples = std::size_t{1} << 27;

// Passed to libvorbisfile as its opaque data source. It doesn't own the bytes, so they must
// outlive it. `at` stays between 0 and bytes.size(), which the subtraction in readBytes relies on.
struct MemoryStream {
    std::span<const std::uint8_t> bytes;
    std::size_t at = 0;
};

// Follows fread: whole items only. With 10 bytes left, size 4 and count 5, it copies 2 items (8
// bytes) and leaves 2 bytes unread. Zero means the end of the data.
std::size_t readBytes(void* out, std::size_t size, std::size_t count, void* source) {
    auto* s = static_cast<MemoryStream*>(source);
    if (size == 0) return 0;
    const std::size_t items = std::min(count, (s->bytes.size() - s->at) / size);
    if (items > 0) std::memcpy(out, s->bytes.data() + s->at, items * size);
    s->at += items * size;
    return items;
}

// Follows fseek: the base stays 0 for SEEK_SET. A target equal to the size is accepted, because
// the library seeks to the end to learn the length. A target out of range returns -1 and leaves
// the position alone.
int seekBytes(void* source, ogg_int64_t offset, int whence) {
    auto* s = static_cast<MemoryStream*>(source);
    ogg_int64_t base = 0;
    if (whence == SEEK_CUR) base = static_cast<ogg_int64_t>(s->at);
    if (whence == SEEK_END) base = static_cast<ogg_int64_t>(s->bytes.size());
    const ogg_int64_t target = base + offset;
    if (target < 0 || target > static_cast<ogg_int64_t>(s->bytes.size())) return -1;
    s->at = static_cast<std::size_t>(target);
    return 0;
}

long tellBytes(void* source) {
    return static_cast<long>(static_cast<MemoryStream*>(source)->at);
}

// Owns the decoder state so every return path clears it.
class VorbisFile final {
public:
    explicit VorbisFile(std::span<const std::uint8_t> bytes) : stream_{bytes} {}
    ~VorbisFile() {
        ov_clear(&file_);  // Also after a failed open, which can leave allocations behind.
    }
    // A copy would clear the same decoder state twice, and the decoder keeps the address of this
    // object's stream_.
    VorbisFile(const VorbisFile&) = delete;
    VorbisFile& operator=(const VorbisFile&) = delete;

    int open() {
        // The close callback is null because the bytes belong to the caller.
        const ov_callbacks callbacks{readBytes, seekBytes, nullptr, tellBytes};
        const int result = ov_open_callbacks(&stream_, &file_, nullptr, 0, callbacks);
        open_ = result == 0;
        return result;
    }
    OggVorbis_File* get() { return &file_; }

private:
    MemoryStream stream_;
    OggVorbis_File file_{};
    bool open_ = false;
};

}  // namespace

std::optional<DecodedPcm> readOggVorbis(std::span<const std::uint8_t> bytes, std::string& error) {
    VorbisFile file(bytes);
    if (const int result = file.open(); result != 0) {
        error = concat("not an Ogg Vorbis stream (code ", result, ")");
        return std::nullopt;
    }
    const vorbis_info* info = ov_info(file.get(), -1);
    if (info == nullptr || info->channels < 1 || info->channels > AudioClip::maxChannels || info->rate <= 0 ||
        info->rate > AudioClip::maxFrequency) {
        error = "unsupported stream format";
        return std::nullopt;
    }
    DecodedPcm pcm;
    pcm.channels = info->channels;
    pcm.frequency = static_cast<int>(info->rate);
    const ogg_int64_t total = ov_pcm_total(file.get(), -1);
    // The total only sizes the reservation. If it is an error code or too large, the buffer grows
    // as needed and the check inside the loop sets the limit.
    if (total > 0 && static_cast<std::size_t>(total) * pcm.channels <= maxSamples) {
        pcm.samples.reserve(static_cast<std::size_t>(total) * pcm.channels);
    }
    int link = 0;
    for (;;) {
        float** channels = nullptr;
        // Up to 4096 frames per call, often fewer. `channels` then points to one decoder-owned
        // array per channel, valid until the next call, and `link` tells which chained stream they
        // came from.
        const long frames = ov_read_float(file.get(), &channels, 4096, &link);
        if (frames == 0) break;
        if (frames == OV_HOLE) continue;  // A gap in the data: vorbisfile resynchronises.
        if (frames < 0) {
            error = concat("damaged stream (code ", frames, ")");
            return std::nullopt;
        }
        const vorbis_info* now = ov_info(file.get(), link);
        if (now == nullptr || now->channels != pcm.channels || now->rate != info->rate) {
            error = "chained streams with different formats";
            return std::nullopt;
        }
        // Tested before appending, so the limit is never passed: 2^27 samples are 67,108,864
        // stereo frames, about 23 minutes at 48 kHz.
        if (pcm.samples.size() + static_cast<std::size_t>(frames) * pcm.channels > maxSamples) {
            error = "too long";
            return std::nullopt;
        }
        // Interleaves the separate channel arrays: left 0, right 0, left 1, right 1.
        for (long i = 0; i < frames; ++i) {
            for (int c = 0; c < pcm.channels; ++c) pcm.samples.push_back(channels[c][i]);
        }
    }
    return pcm;
}

}  // namespace engine
