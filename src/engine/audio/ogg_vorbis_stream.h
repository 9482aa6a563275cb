// One voice's Ogg Vorbis decoder over a compressed clip. Internal to the audio module.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/compressed_clip.h"

namespace engine {

// Keeps a window of decoded frames and moves through the clip as the voice does, seeking when
// the voice jumps (a set time, a loop back to the start).
// Not thread-safe: one voice, one thread at a time.
class OggVorbisStream final {
public:
    explicit OggVorbisStream(std::shared_ptr<const CompressedClip> clip);
    ~OggVorbisStream();
    OggVorbisStream(const OggVorbisStream&) = delete;
    OggVorbisStream& operator=(const OggVorbisStream&) = delete;

    // Interleaved samples of the frames [frame, frame + count), cut at the clip's end, decoding
    // what is not at hand. Valid until the next call. Frames a damaged stream cannot give are
    // silent (logged once). `frame` must lie inside the clip.
    std::span<const float> frames(std::int64_t frame, std::int64_t count);

private:
    std::int64_t windowEnd() const;
    void restartAt(std::int64_t frame);
    void decodeUntil(std::int64_t end);
    void fail(const std::string& why);

    std::shared_ptr<const CompressedClip> clip_;
    struct File;
    std::unique_ptr<File> file_;
    std::vector<float> window_;       // interleaved frames from windowStart_ on
    std::int64_t windowStart_ = 0;
    bool failed_ = false;             // past damage: the rest is silence
};

}  // namespace engine
