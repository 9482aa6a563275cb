/*
 * Serves runs of decoded frames from a compressed clip through a sliding window of interleaved
 * samples. Each request drops the frames before it, or restarts the window when it lies outside,
 * then decodes until the window covers the request. The decoder is opened on first need and seeks
 * only when it is not already at the wanted frame. After a failure, silence fills whatever can't
 * be decoded, so callers still get the length they expect.
 */
#include "engine/audio/ogg_vorbis_stream.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/vorbis_file.h"
#include "engine/core/log.h"

namespace engine {
namespace {

// Frames asked of the decoder at once: about one Vorbis long block.
constexpr int kReadFrames = 2048;

}  // namespace

struct OggVorbisStream::File {
    explicit File(std::span<const std::uint8_t> bytes) : vorbis(bytes) {}
    VorbisFile vorbis;
    std::int64_t next = 0;  // the frame the decoder gives next
};

OggVorbisStream::OggVorbisStream(std::shared_ptr<const CompressedClip> clip) : clip_(std::move(clip)) {}
OggVorbisStream::~OggVorbisStream() = default;

std::int64_t OggVorbisStream::windowEnd() const {
    return windowStart_ + static_cast<std::int64_t>(window_.size()) / clip_->channels;
}

std::span<const float> OggVorbisStream::frames(std::int64_t frame, std::int64_t count) {
    const int ch = clip_->channels;
    const std::int64_t end = std::min(frame + std::max<std::int64_t>(count, 1), clip_->frames);
    // A frame equal to windowEnd() counts as inside: the window empties and decoding goes on
    // without a seek.
    if (frame < windowStart_ || frame > windowEnd()) {
        restartAt(frame);
    } else if (frame > windowStart_) {
        // Frames behind the voice are done with; the rest moves to the front.
        window_.erase(window_.begin(), window_.begin() + (frame - windowStart_) * ch);
        windowStart_ = frame;
    }
    if (windowEnd() < end) decodeUntil(end);
    // The span points into window_, so the next call invalidates it. It is shorter than `count`
    // near the clip's end.
    return {window_.data(), static_cast<std::size_t>((end - frame) * ch)};
}

void OggVorbisStream::restartAt(std::int64_t frame) {
    window_.clear();
    windowStart_ = frame;
    if (failed_) return;
    if (!file_) {
        file_ = std::make_unique<File>(clip_->bytes);
        if (const int result = file_->vorbis.open(); result != 0) {
            fail(concat("cannot reopen (code ", result, ")"));
            return;
        }
    }
    if (file_->next == frame) return;
    if (!file_->vorbis.seek(frame)) {
        fail(concat("cannot seek to frame ", frame));
        return;
    }
    file_->next = frame;
}

void OggVorbisStream::decodeUntil(std::int64_t end) {
    const int ch = clip_->channels;
    // A read starts below `end` and adds at most kReadFrames, so the pushes below never
    // reallocate.
    window_.reserve(static_cast<std::size_t>(end - windowStart_ + kReadFrames) * ch);
    if (!file_) restartAt(windowStart_);
    while (!failed_ && windowEnd() < end) {
        float** planes = nullptr;
        std::string error;
        const long got = file_->vorbis.read(planes, kReadFrames, error);
        if (got <= 0) {
            // The stream ends before the length its last page gave, or breaks: silence from here.
            if (got < 0) fail(error);
            break;
        }
        for (long i = 0; i < got; ++i) {
            for (int c = 0; c < ch; ++c) {
                const float s = planes[c][i];
                window_.push_back(std::isfinite(s) ? s : 0.0f);  // as the whole-clip decoder keeps it
            }
        }
        file_->next += got;
    }
    // With 1000 frames due and 900 decoded, 100 zero frames are added per channel.
    if (windowEnd() < end) window_.resize(static_cast<std::size_t>(end - windowStart_) * ch, 0.0f);
}

void OggVorbisStream::fail(const std::string& why) {
    // Only the first failure is logged; later calls skip the decoder.
    if (failed_) return;
    failed_ = true;
    Log::error(concat("Streamed Ogg Vorbis audio goes silent: ", why));
}

}  // namespace engine
