// A piece of sound: interleaved float PCM with its frequency and channel count, decoded from
// Ogg Vorbis or WAV bytes or filled by code. Clips are shared; a playing voice keeps the sample
// block it started with alive, so a clip may be dropped while it still sounds.
//
// Ogg Vorbis clips longer than `streamAfterSeconds` (songs) stay compressed: the stream is
// checked and its length read when the clip is made, and each playing voice decodes its own
// window of frames as the device asks for them. Asking for all samples (data, getData, setData)
// decodes the whole clip once; setData then makes it an ordinary clip in memory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct CompressedClip;

class AudioClip final {
public:
    static constexpr int maxChannels = 8;
    static constexpr double streamAfterSeconds = 10.0;
    static constexpr int minFrequency = 1000;
    static constexpr int maxFrequency = 384000;

    // A silent clip of the given shape, or absent (with an error in the log) when the shape is
    // not usable: frames, channels or frequency out of range.
    static std::shared_ptr<AudioClip> create(std::string name, int frames, int channels, int frequency);

    // Decoders of outside bytes: absent with an error in the log when the bytes are not a clip
    // they can read. The path forms name the clip after the file's stem.
    static std::shared_ptr<AudioClip> decodeOggVorbis(std::span<const std::uint8_t> bytes,
                                                      std::string name = {});
    static std::shared_ptr<AudioClip> decodeOggVorbis(const std::filesystem::path& path);
    // Ogg Vorbis decoded whole whatever its length.
    static std::shared_ptr<AudioClip> decodeOggVorbisWhole(std::span<const std::uint8_t> bytes,
                                                           std::string name = {});
    // Ogg Vorbis kept compressed whatever its length, decoded as it plays.
    static std::shared_ptr<AudioClip> openOggVorbis(std::span<const std::uint8_t> bytes, std::string name = {});
    // WAV: 16-bit integer or 32-bit float PCM, mono or stereo.
    static std::shared_ptr<AudioClip> decodeWav(std::span<const std::uint8_t> bytes, std::string name = {});
    static std::shared_ptr<AudioClip> decodeWav(const std::filesystem::path& path);
    // Picks the decoder from the first bytes ("OggS" or "RIFF").
    static std::shared_ptr<AudioClip> decode(std::span<const std::uint8_t> bytes, std::string name = {});

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    int frequency() const { return frequency_; }
    int channels() const { return channels_; }
    // Sample frames: one sample per channel.
    int frames() const { return frames_; }
    // Length in seconds: frames / frequency.
    double length() const { return static_cast<double>(frames_) / frequency_; }

    // Whether the clip is kept compressed and decoded as it plays.
    bool streamed() const;

    // The interleaved samples, frames() * channels() of them.
    std::span<const float> data() const { return *wholeSamples(); }
    // Copies interleaved samples starting at a frame; false (and the log says why) when the
    // range is not inside the clip or does not hold whole frames.
    bool getData(std::span<float> out, int offsetFrames) const;
    // Writes interleaved samples starting at a frame, under the same rules as getData. Voices
    // already playing this clip keep the samples they started with.
    bool setData(std::span<const float> samples, int offsetFrames);

    // The current sample block, for the mixer: it stays valid however the clip changes later.
    // Absent for a streamed clip whose samples nobody asked for yet.
    std::shared_ptr<const std::vector<float>> sampleBlock() const;
    // The compressed stream voices decode, for the mixer; absent for a clip in memory.
    std::shared_ptr<const CompressedClip> compressed() const;

    struct Private;  // Keeps construction to the factories above.
    AudioClip(const Private&, std::string name, int channels, int frequency, std::vector<float> samples);
    AudioClip(const Private&, std::string name, std::shared_ptr<const CompressedClip> compressed);

private:
    bool checkRange(std::size_t sampleCount, int offsetFrames, std::string_view what) const;
    // The whole clip's samples, decoded on the first call for a streamed clip.
    std::shared_ptr<const std::vector<float>> wholeSamples() const;

    std::string name_;
    int channels_;
    int frequency_;
    int frames_;
    mutable std::mutex mutex_;  // guards the two below: the mixer reads them from any thread
    mutable std::shared_ptr<const std::vector<float>> samples_;
    std::shared_ptr<const CompressedClip> compressed_;
};

}  // namespace engine
