/*
 * Lets libvorbisfile decode from a span of memory through stdio-style callbacks and hands out
 * float frames. The callbacks share one byte position, kept between 0 and the span's size. open()
 * must succeed before read() or seek(), as it also records the format that read() checks decoded
 * blocks against.
 */
#include "engine/audio/vorbis_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/core/log.h"

namespace engine {
namespace {

std::size_t readBytes(void* out, std::size_t size, std::size_t count, void* source) {
    auto* s = static_cast<VorbisFile::MemoryStream*>(source);
    if (size == 0) return 0;
    // Whole items only, as with fread: 10 bytes left at size 4 gives 2 items and leaves 2 bytes
    // unread.
    const std::size_t items = std::min(count, (s->bytes.size() - s->at) / size);
    if (items > 0) std::memcpy(out, s->bytes.data() + s->at, items * size);
    s->at += items * size;
    return items;
}

int seekBytes(void* source, ogg_int64_t offset, int whence) {
    auto* s = static_cast<VorbisFile::MemoryStream*>(source);
    ogg_int64_t base = 0;
    if (whence == SEEK_CUR) base = static_cast<ogg_int64_t>(s->at);
    if (whence == SEEK_END) base = static_cast<ogg_int64_t>(s->bytes.size());
    const ogg_int64_t target = base + offset;
    // The end itself is a valid target, since the library seeks there to learn the length.
    if (target < 0 || target > static_cast<ogg_int64_t>(s->bytes.size())) return -1;
    s->at = static_cast<std::size_t>(target);
    return 0;
}

long tellBytes(void* source) {
    return static_cast<long>(static_cast<VorbisFile::MemoryStream*>(source)->at);
}

}  // namespace

VorbisFile::~VorbisFile() {
    ov_clear(&file_);  // Also after a failed open, which can leave allocations behind.
}

int VorbisFile::open() {
    // No close callback, because the bytes belong to the caller.
    const ov_callbacks callbacks{readBytes, seekBytes, nullptr, tellBytes};
    const int result = ov_open_callbacks(&stream_, &file_, nullptr, 0, callbacks);
    if (result == 0) {
        const vorbis_info* info = ov_info(&file_, -1);
        channels_ = info != nullptr ? info->channels : 0;
        rate_ = info != nullptr ? info->rate : 0;
    }
    return result;
}

long VorbisFile::read(float**& planes, int maxFrames, std::string& error) {
    for (;;) {
        int link = 0;
        const long frames = ov_read_float(&file_, &planes, maxFrames, &link);
        // OV_HOLE is negative too, so it must be caught before the error test below.
        if (frames == OV_HOLE) continue;
        if (frames < 0) {
            error = concat("damaged stream (code ", frames, ")");
            return -1;
        }
        if (frames > 0) {
            // Each link of a chained stream carries its own format, so the block's own link is
            // looked up.
            const vorbis_info* now = ov_info(&file_, link);
            if (now == nullptr || now->channels != channels_ || now->rate != rate_) {
                error = "chained streams with different formats";
                return -1;
            }
        }
        return frames;
    }
}

bool VorbisFile::seek(std::int64_t frame) {
    return ov_pcm_seek(&file_, frame) == 0;
}

}  // namespace engine
