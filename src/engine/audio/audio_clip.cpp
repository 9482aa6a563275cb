/*
 * Makes sound clips from silence, Ogg Vorbis or WAV bytes and gives access to their samples. The
 * decoding factories pass their reader's result to one of two helpers, which check its shape, log
 * a failure and build the clip. A clip starts with either a sample block or a compressed stream;
 * the first request for samples of a compressed one decodes it and keeps both, and writing samples
 * drops the stream. The mutex covers those two pointers, while the blocks they point to are
 * replaced rather than changed, so a reader may keep using the one it took.
 */
#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <fstream>
#include <iterator>
#include <optional>

#include "engine/audio/compressed_clip.h"
#include "engine/audio/decoded_pcm.h"
#include "engine/core/log.h"
#include "engine/io/file_access.h"

namespace engine {

// Complete only in this file, so code elsewhere cannot make the argument the public constructors
// ask for, while std::make_shared can still call them from here.
struct AudioClip::Private {};

// The array is declared with a plain 8 in its own header; this stops the build if it and
// maxChannels drift apart.
static_assert(std::tuple_size_v<decltype(CompressedClip::firstFrame)> == AudioClip::maxChannels);

namespace {

// About 23 minutes of 48 kHz stereo: far beyond any song, small enough that a hostile file
// cannot make us allocate without bound.
constexpr std::size_t maxSamples = std::size_t{1} << 27;

// Channels are checked before the product is formed, so it is never negative, and the INT_MAX test
// lets the constructors store the count as int. The size limit counts samples over all channels:
// 67108864 stereo frames make exactly 134217728 samples and pass, but with 8 channels the most is
// 16777216 frames.
bool shapeUsable(long long frames, int channels, int frequency, std::string& error) {
    if (channels < 1 || channels > AudioClip::maxChannels) {
        error = concat("unsupported channel count ", channels);
    } else if (frequency < AudioClip::minFrequency || frequency > AudioClip::maxFrequency) {
        error = concat("unsupported frequency ", frequency, " Hz");
    } else if (frames < 1) {
        error = "no sample frames";
    } else if (frames > INT_MAX || static_cast<unsigned long long>(frames) * channels > maxSamples) {
        error = concat("too long (", frames, " frames)");
    } else {
        return true;
    }
    return false;
}

std::optional<std::vector<std::uint8_t>> readFile(const std::filesystem::path& path, std::string& error) {
    return FileAccess::readBytes(path, &error);
}

std::shared_ptr<AudioClip> fromDecoded(std::optional<DecodedPcm> pcm, const std::string& error,
                                       std::string name, std::string_view format) {
    // Begins as the decoder's reason and is replaced by shapeUsable when the bytes decoded but
    // their shape is refused, so one log line serves both failures.
    std::string reason = error;
    if (pcm) {
        // The test avoids dividing by zero, and keeps a negative count from becoming a huge
        // unsigned divisor. Such a clip gets 0 frames here and is then refused for its channel
        // count.
        const long long frames =
            pcm->channels > 0 ? static_cast<long long>(pcm->samples.size() / pcm->channels) : 0;
        if (shapeUsable(frames, pcm->channels, pcm->frequency, reason)) {
            // Outside bytes may hold NaN or infinite floats; they would poison a whole mix.
            for (float& s : pcm->samples) {
                if (!std::isfinite(s)) s = 0.0f;
            }
            return std::make_shared<AudioClip>(AudioClip::Private{}, std::move(name), pcm->channels,
                                               pcm->frequency, std::move(pcm->samples));
        }
    }
    // The name is moved from only in the successful return above, so it is still whole for this
    // message.
    Log::error(concat("Cannot decode ", format, " audio clip '", name, "': ", reason));
    return nullptr;
}

// Only the shape found by the probe is checked here. The samples are not decoded yet, so replacing
// NaN and infinite values waits for decodeWhole.
std::shared_ptr<AudioClip> fromCompressed(std::optional<CompressedClip> compressed, const std::string& error,
                                          std::string name) {
    std::string reason = error;
    if (compressed && shapeUsable(compressed->frames, compressed->channels, compressed->frequency, reason)) {
        return std::make_shared<AudioClip>(AudioClip::Private{}, std::move(name),
                                           std::make_shared<const CompressedClip>(std::move(*compressed)));
    }
    Log::error(concat("Cannot decode Ogg Vorbis audio clip '", name, "': ", reason));
    return nullptr;
}

// The whole clip of a compressed one, exactly `frames` long. It was readable when it was made,
// so a failure here is damage past the first frame: from there on it is silent, as when it plays.
std::vector<float> decodeWhole(const CompressedClip& compressed, const std::string& name) {
    std::string error;
    std::vector<float> samples = readOggVorbisUntilBroken(compressed.bytes, error).samples;
    if (!error.empty()) Log::error(concat("Audio clip '", name, "' decodes only in part: ", error));
    for (float& s : samples) {
        if (!std::isfinite(s)) s = 0.0f;
    }
    // Makes the block match the frame count the clip already reports, which checkRange relies on.
    // If a stream of 1000 stereo frames breaks after 600, the 1200 decoded samples are followed by
    // 800 zeros; samples beyond the reported length are cut off.
    samples.resize(static_cast<std::size_t>(compressed.frames) * compressed.channels, 0.0f);
    return samples;
}

template <typename Decode>
std::shared_ptr<AudioClip> decodeFile(const std::filesystem::path& path, Decode decode) {
    std::string error;
    auto bytes = readFile(path, error);
    if (!bytes) {
        Log::error(concat("Cannot read audio clip file ", path.string(), " (", error, ")"));
        return nullptr;
    }
    // The file's bytes are freed when this returns, so a decoder passed in must copy whatever it
    // keeps of the span.
    return decode(*bytes, path.stem().string());
}

}  // namespace

// Expects a channel count above zero, which the factories have checked. Members are initialized in
// the order they are declared, so frames_ reads the vector's size before samples_ moves the vector
// away; declaring samples_ earlier would break that.
AudioClip::AudioClip(const Private&, std::string name, int channels, int frequency,
                     std::vector<float> samples)
    : name_(std::move(name)),
      channels_(channels),
      frequency_(frequency),
      frames_(static_cast<int>(samples.size() / static_cast<std::size_t>(channels))),
      samples_(std::make_shared<const std::vector<float>>(std::move(samples))) {}

AudioClip::AudioClip(const Private&, std::string name, std::shared_ptr<const CompressedClip> compressed)
    : name_(std::move(name)),
      channels_(compressed->channels),
      frequency_(compressed->frequency),
      frames_(static_cast<int>(compressed->frames)),
      compressed_(std::move(compressed)) {}

std::shared_ptr<AudioClip> AudioClip::create(std::string name, int frames, int channels, int frequency) {
    std::string error;
    if (!shapeUsable(frames, channels, frequency, error)) {
        Log::error(concat("Cannot create audio clip '", name, "': ", error));
        return nullptr;
    }
    std::vector<float> samples(static_cast<std::size_t>(frames) * channels, 0.0f);
    return std::make_shared<AudioClip>(Private{}, std::move(name), channels, frequency, std::move(samples));
}

std::shared_ptr<AudioClip> AudioClip::decodeOggVorbis(std::span<const std::uint8_t> bytes, std::string name) {
    std::string error;
    // A clip of exactly streamAfterSeconds is still decoded whole; only a longer one comes back
    // compressed. When neither result is set, the empty pcm and its error go to fromDecoded, which
    // logs them.
    auto reading = readOrKeepOggVorbis(bytes, streamAfterSeconds, error);
    if (reading.compressed) return fromCompressed(std::move(reading.compressed), error, std::move(name));
    return fromDecoded(std::move(reading.pcm), error, std::move(name), "Ogg Vorbis");
}

std::shared_ptr<AudioClip> AudioClip::decodeOggVorbisWhole(std::span<const std::uint8_t> bytes, std::string name) {
    std::string error;
    auto pcm = readOggVorbis(bytes, error);
    return fromDecoded(std::move(pcm), error, std::move(name), "Ogg Vorbis");
}

std::shared_ptr<AudioClip> AudioClip::decodeOggVorbis(const std::filesystem::path& path) {
    return decodeFile(path, [](std::span<const std::uint8_t> b, std::string n) {
        return decodeOggVorbis(b, std::move(n));
    });
}

std::shared_ptr<AudioClip> AudioClip::openOggVorbis(std::span<const std::uint8_t> bytes, std::string name) {
    std::string error;
    auto compressed = probeOggVorbis(bytes, error);
    return fromCompressed(std::move(compressed), error, std::move(name));
}

std::shared_ptr<AudioClip> AudioClip::decodeWav(std::span<const std::uint8_t> bytes, std::string name) {
    std::string error;
    auto pcm = readWav(bytes, error);
    return fromDecoded(std::move(pcm), error, std::move(name), "WAV");
}

std::shared_ptr<AudioClip> AudioClip::decodeWav(const std::filesystem::path& path) {
    return decodeFile(
        path, [](std::span<const std::uint8_t> b, std::string n) { return decodeWav(b, std::move(n)); });
}

std::shared_ptr<AudioClip> AudioClip::decode(std::span<const std::uint8_t> bytes, std::string name) {
    // The size test keeps std::equal within the span, so input shorter than four bytes, even
    // empty, matches nothing and ends at the error below.
    auto startsWith = [&](std::string_view magic) {
        return bytes.size() >= magic.size() &&
               std::equal(magic.begin(), magic.end(), bytes.begin(),
                          [](char m, std::uint8_t b) { return m == char(b); });
    };
    if (startsWith("OggS")) return decodeOggVorbis(bytes, std::move(name));
    if (startsWith("RIFF")) return decodeWav(bytes, std::move(name));
    Log::error(concat("Cannot decode audio clip '", name, "': neither Ogg Vorbis nor WAV"));
    return nullptr;
}

// Stays true after getData, which keeps the decoded samples beside the stream, and turns false
// once setData succeeds.
bool AudioClip::streamed() const {
    std::lock_guard lock(mutex_);
    return compressed_ != nullptr;
}

std::shared_ptr<const std::vector<float>> AudioClip::sampleBlock() const {
    std::lock_guard lock(mutex_);
    return samples_;
}

std::shared_ptr<const CompressedClip> AudioClip::compressed() const {
    std::lock_guard lock(mutex_);
    return compressed_;
}

std::shared_ptr<const std::vector<float>> AudioClip::wholeSamples() const {
    std::lock_guard lock(mutex_);
    // Each constructor sets one of the two pointers, and setData drops the stream only after
    // storing samples, so compressed_ is there whenever samples_ is null. Decoding under the lock
    // keeps two callers from doing it twice, but sampleBlock, compressed and streamed wait
    // meanwhile.
    if (!samples_) samples_ = std::make_shared<const std::vector<float>>(decodeWhole(*compressed_, name_));
    return samples_;
}

bool AudioClip::checkRange(std::size_t sampleCount, int offsetFrames, std::string_view what) const {
    // The offset is known to be non-negative before it is cast and within the total before it is
    // subtracted, so the unsigned difference cannot wrap. With 10 stereo frames and offset 8, 20 -
    // 16 leaves room for 4 samples: 4 pass, 6 do not, and 3 fail as a broken frame. An empty span
    // passes, even at the very end.
    const std::size_t total = static_cast<std::size_t>(frames_) * channels_;
    const bool ok = offsetFrames >= 0 && sampleCount % static_cast<std::size_t>(channels_) == 0 &&
                    static_cast<std::size_t>(offsetFrames) * channels_ <= total &&
                    sampleCount <= total - static_cast<std::size_t>(offsetFrames) * channels_;
    if (!ok) {
        Log::error(concat("AudioClip '", name_, "' ", what, ": ", sampleCount, " samples at frame ",
                          offsetFrames, " do not fit ", frames_, " frames of ", channels_, " channels"));
    }
    return ok;
}

bool AudioClip::getData(std::span<float> out, int offsetFrames) const {
    if (!checkRange(out.size(), offsetFrames, "getData")) return false;
    // The temporary shared pointer lives until the end of this statement, so the block outlasts
    // the copy even if setData replaces it meanwhile.
    std::copy_n(wholeSamples()->begin() + static_cast<std::ptrdiff_t>(offsetFrames) * channels_, out.size(),
                out.begin());
    return true;
}

bool AudioClip::setData(std::span<const float> samples, int offsetFrames) {
    if (!checkRange(samples.size(), offsetFrames, "setData")) return false;
    // Copy on write: the mixer may be reading the current block on the audio thread.
    auto next = std::make_shared<std::vector<float>>(*wholeSamples());
    std::copy(samples.begin(), samples.end(),
              next->begin() + static_cast<std::ptrdiff_t>(offsetFrames) * channels_);
    // Locked only now because wholeSamples takes the same mutex, which is not recursive. The
    // copying is already done, so readers wait just for the pointer changes.
    std::lock_guard lock(mutex_);
    samples_ = std::move(next);
    compressed_.reset();  // Voices started from now on play the samples written here.
    return true;
}

}  // namespace engine
