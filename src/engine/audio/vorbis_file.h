// libvorbisfile over bytes in memory, shared by the whole-clip reader and the streamed decoder.
// Internal to the audio module.
#pragma once

#include <vorbis/vorbisfile.h>

#include <cstdint>
#include <span>
#include <string>

namespace engine {

class VorbisFile final {
public:
    // The bytes must outlive the file.
    explicit VorbisFile(std::span<const std::uint8_t> bytes) : stream_{bytes} {}
    ~VorbisFile();
    VorbisFile(const VorbisFile&) = delete;
    VorbisFile& operator=(const VorbisFile&) = delete;

    // 0 when the headers read, else libvorbisfile's error code.
    int open();
    OggVorbis_File* get() { return &file_; }

    // The next decoded frames, one array per channel: how many (at most `maxFrames`), 0 at the
    // end, or -1 with `error` set when the stream is damaged past reading or changes format.
    // Gaps in the data are skipped, as the library resynchronises on its own.
    long read(float**& planes, int maxFrames, std::string& error);
    // Moves to an exact frame; false when the stream cannot seek there.
    bool seek(std::int64_t frame);

    struct MemoryStream {
        std::span<const std::uint8_t> bytes;
        std::size_t at = 0;
    };

private:
    MemoryStream stream_;
    OggVorbis_File file_{};
    int channels_ = 0;
    long rate_ = 0;
};

}  // namespace engine
