// A piece of sound in memory: interleaved float PCM with its frequency and channel count,
// decoded from Ogg Vorbis or WAV bytes or filled by code. Clips are shared; a playing voice keeps
// the sample block it started with alive, so a clip may be dropped while it still sounds.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioClip final {
public:
    static constexpr int maxChannels = 8;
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

    // The interleaved samples, frames() * channels() of them.
    std::span<const float> data() const { return *samples_; }
    // Copies interleaved samples starting at a frame; false (and the log says why) when the
    // range is not inside the clip or does not hold whole frames.
    bool getData(std::span<float> out, int offsetFrames) const;
    // Writes interleaved samples starting at a frame, under the same rules as getData. Voices
    // already playing this clip keep the samples they started with.
    bool setData(std::span<const float> samples, int offsetFrames);

    // The current sample block, for the mixer: it stays valid however the clip changes later.
    std::shared_ptr<const std::vector<float>> sampleBlock() const { return samples_; }

    struct Private;  // Keeps construction to the factories above.
    AudioClip(const Private&, std::string name, int channels, int frequency, std::vector<float> samples);

private:
    bool checkRange(std::size_t sampleCount, int offsetFrames, std::string_view what) const;

    std::string name_;
    int channels_;
    int frequency_;
    int frames_;
    std::shared_ptr<const std::vector<float>> samples_;
};

}  // namespace engine
