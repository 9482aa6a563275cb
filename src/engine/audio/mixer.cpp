#include "engine/audio/mixer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_clip.h"
#include "engine/audio/ogg_vorbis_stream.h"
#include "engine/core/log.h"

namespace engine {
namespace {

// Positions closer than this to the next whole frame count as that frame, so that sums of
// frame deltas such as 1/60 s land exactly where they should despite rounding.
constexpr double frameSnap = 1e-6;

float clampVolume(float v) {
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}

// Where a voice is in its clip: a whole frame plus the fraction towards the next one.
struct Cursor {
    std::int64_t frame = 0;
    double fraction = 0.0;
    bool wrapped = false;  // Has looped at least once, so a latency may reach back past the start.
    bool ended = false;

    void carry() {
        const double whole = std::floor(fraction);
        frame += static_cast<std::int64_t>(whole);
        fraction -= whole;
        if (fraction > 1.0 - frameSnap) {
            frame += 1;
            fraction = 0.0;
        }
    }
    // Applies the clip's end: wraps a looping voice, ends any other.
    void settle(std::int64_t clipFrames, bool loop) {
        if (frame < clipFrames) return;
        if (loop) {
            frame %= clipFrames;
            wrapped = true;
        } else {
            ended = true;
        }
    }
};

// The clip as a voice sees it: a fixed block of samples, or the compressed stream its voice
// decodes, and its shape.
struct Source {
    std::shared_ptr<const std::vector<float>> samples;
    std::shared_ptr<const CompressedClip> compressed;
    std::int64_t frames = 0;
    int channels = 1;
    int frequency = 44100;
};

// The frames a kernel may read: the clip's frames [base, end) at `pcm`, and its first frame
// (where a looping voice interpolates to from the last).
struct FrameView {
    const float* pcm = nullptr;
    std::int64_t base = 0;
    std::int64_t end = 0;
    const float* first = nullptr;
};

// Saves where a kernel stopped.
void keep(Cursor& c, std::int64_t at, std::int64_t part, int outFrequency) {
    c.frame = at;
    c.fraction = static_cast<double>(part) / outFrequency;
}

// Mixes one voice into `out` from the cursor on, one output frame at a time, and returns the
// output frames done. ClipCh and OutCh are 1 or 2 for the common shapes, 0 for any other count
// (read at run time). A Windowed kernel reads a window of a streamed clip: it stops before a
// frame outside it and after a loop back to the start, so the caller can move the window on.
// The gain is left where it got to, so a buffer mixed in parts glides exactly as in one.
template <int ClipCh, int OutCh, bool Resample, bool Windowed>
int mixVoice(const FrameView& view, std::int64_t length, int clipChannels, int clipFrequency, bool loop,
             int outFrequency, float& gainAt, float gainStep, float* out, int frames, int outChannels,
             Cursor& c) {
    const int cc = ClipCh != 0 ? ClipCh : clipChannels;
    const int oc = OutCh != 0 ? OutCh : outChannels;
    // Local copies keep the loop in registers; the cursor is written back once at the end.
    // Resampling steps by clip/device frequency exactly: the fraction is counted in 1/outFrequency
    // of a clip frame, so positions stay exact and the carry is an integer compare.
    std::int64_t at = c.frame;
    const std::int64_t wholeStep = clipFrequency / outFrequency;
    const std::int64_t partStep = clipFrequency % outFrequency;
    std::int64_t part = std::min<std::int64_t>(std::llround(c.fraction * outFrequency), outFrequency - 1);
    const float partScale = 1.0f / static_cast<float>(outFrequency);
    // A local gain: through the reference every store to `out` would make the compiler reload it.
    float gain = gainAt;
    const float* pcm = view.pcm;
    const float* first = view.first;
    // In memory the view is the whole clip, from frame 0.
    const std::int64_t base = Windowed ? view.base : 0;
    const std::int64_t end = view.end;
    const auto stop = [&](int done) {
        keep(c, at, part, outFrequency);
        gainAt = gain;
        return done;
    };
    for (int i = 0; i < frames; ++i) {
        if constexpr (Windowed) {
            const std::int64_t last = Resample && at + 1 < length ? at + 1 : at;
            if (last >= end) return stop(i);
        }
        gain += gainStep;
        const float* a = pcm + (at - base) * cc;
        float v[AudioClip::maxChannels];
        if constexpr (Resample) {
            // The frame after the last is the first again when looping, else the last held.
            const float* b = at + 1 < length ? a + cc : (loop ? first : a);
            const float t = static_cast<float>(part) * partScale;
            for (int k = 0; k < cc; ++k) v[k] = a[k] + (b[k] - a[k]) * t;
        } else {
            for (int k = 0; k < cc; ++k) v[k] = a[k];
        }
        float* o = out + static_cast<std::ptrdiff_t>(i) * oc;
        if (cc == oc) {
            for (int k = 0; k < oc; ++k) o[k] += gain * v[k];
        } else if (cc == 1) {
            for (int k = 0; k < oc; ++k) o[k] += gain * v[0];
        } else if (oc == 1) {
            float sum = 0.0f;
            for (int k = 0; k < cc; ++k) sum += v[k];
            o[0] += gain * sum / static_cast<float>(cc);
        } else {
            // Uncommon layouts: channels in order, extra ones dropped or left silent.
            const int n = std::min(cc, oc);
            for (int k = 0; k < n; ++k) o[k] += gain * v[k];
        }
        if constexpr (Resample) {
            part += partStep;
            const bool carry = part >= outFrequency;
            part -= carry ? outFrequency : 0;
            at += wholeStep + (carry ? 1 : 0);
        } else {
            ++at;
        }
        if (at >= length) {
            if (!loop) {
                c.ended = true;
                gainAt = gain;
                return i + 1;
            }
            at %= length;
            c.wrapped = true;
            if constexpr (Windowed) return stop(i + 1);
        }
    }
    return stop(frames);
}

using Kernel = int (*)(const FrameView&, std::int64_t, int, int, bool, int, float&, float, float*, int, int,
                       Cursor&);

template <bool Resample, bool Windowed>
Kernel pickKernel(int clipChannels, int outChannels) {
    if (clipChannels == 1 && outChannels == 1) return mixVoice<1, 1, Resample, Windowed>;
    if (clipChannels == 1 && outChannels == 2) return mixVoice<1, 2, Resample, Windowed>;
    if (clipChannels == 2 && outChannels == 2) return mixVoice<2, 2, Resample, Windowed>;
    if (clipChannels == 2 && outChannels == 1) return mixVoice<2, 1, Resample, Windowed>;
    return mixVoice<0, 0, Resample, Windowed>;
}

template <bool Windowed>
Kernel kernelFor(bool resample, int clipChannels, int outChannels) {
    return resample ? pickKernel<true, Windowed>(clipChannels, outChannels)
                    : pickKernel<false, Windowed>(clipChannels, outChannels);
}

}  // namespace

struct Mixer::Voice {
    std::uint32_t generation = 1;
    bool alive = false;
    bool paused = false;
    bool loop = false;
    float volume = 1.0f;
    float heardGain = -1.0f;  // The gain of the last mixed buffer's end; negative before the first.
    std::uint32_t seeks = 0;  // Counts seeks, so mix() knows when its position is stale.
    Source source;
    Cursor cursor;
};

// One voice's share of a mix() call, copied out under the lock.
struct Mixer::Job {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
    std::uint32_t seeks = 0;
    Source source;
    Cursor cursor;
    bool loop = false;
    float gainFrom = 0.0f;
    float gainTo = 0.0f;
};

// The decoder of a streamed voice; its generation tells whether the slot's voice is still the one.
struct Mixer::VoiceStream {
    std::uint32_t generation = 0;
    std::unique_ptr<OggVorbisStream> decoder;
};

Mixer::Mixer() {
    jobs_.reserve(64);
}
Mixer::~Mixer() = default;

Mixer::Voice* Mixer::find(VoiceId id) {
    if (!id || id.index >= voices_.size()) return nullptr;
    Voice& v = voices_[id.index];
    return v.alive && v.generation == id.generation ? &v : nullptr;
}

const Mixer::Voice* Mixer::find(VoiceId id) const {
    return const_cast<Mixer*>(this)->find(id);
}

void Mixer::release(std::uint32_t index) {
    Voice& v = voices_[index];
    v.alive = false;
    v.source.samples.reset();
    v.source.compressed.reset();
    if (++v.generation == 0) v.generation = 1;
    free_.push_back(index);
    --live_;
}

VoiceId Mixer::play(const std::shared_ptr<const AudioClip>& clip, float volume, bool loop) {
    if (!clip) {
        Log::warning("Mixer.play: no audio clip to play");
        return {};
    }
    std::lock_guard lock(mutex_);
    std::uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(voices_.size());
        voices_.emplace_back();
    }
    Voice& v = voices_[index];
    const std::uint32_t generation = v.generation;
    v = Voice{};
    v.generation = generation;
    v.alive = true;
    v.loop = loop;
    v.volume = clampVolume(volume);
    auto samples = clip->sampleBlock();
    auto compressed = samples ? nullptr : clip->compressed();
    if (!samples && !compressed) samples = clip->sampleBlock();  // made whole just now
    v.source = Source{std::move(samples), std::move(compressed), clip->frames(), clip->channels(),
                      clip->frequency()};
    ++live_;
    return VoiceId{index, generation};
}

void Mixer::stop(VoiceId id) {
    std::lock_guard lock(mutex_);
    if (find(id) != nullptr) release(id.index);
}

void Mixer::stopAll() {
    std::lock_guard lock(mutex_);
    for (std::uint32_t i = 0; i < voices_.size(); ++i) {
        if (voices_[i].alive) release(i);
    }
}

void Mixer::pause(VoiceId id) {
    std::lock_guard lock(mutex_);
    if (Voice* v = find(id)) v->paused = true;
}

void Mixer::resume(VoiceId id) {
    std::lock_guard lock(mutex_);
    if (Voice* v = find(id)) v->paused = false;
}

bool Mixer::isPlaying(VoiceId id) const {
    std::lock_guard lock(mutex_);
    const Voice* v = find(id);
    return v != nullptr && !v->paused;
}

bool Mixer::isPaused(VoiceId id) const {
    std::lock_guard lock(mutex_);
    const Voice* v = find(id);
    return v != nullptr && v->paused;
}

bool Mixer::exists(VoiceId id) const {
    std::lock_guard lock(mutex_);
    return find(id) != nullptr;
}

int Mixer::voiceCount() const {
    std::lock_guard lock(mutex_);
    return live_;
}

double Mixer::heardFrames(const Voice& v) const {
    double frames = static_cast<double>(v.cursor.frame) + v.cursor.fraction;
    if (latency_ > 0.0) {
        frames -= latency_ * v.source.frequency;
        if (frames < 0.0) {
            // Past a wrap the listener still hears the end of the previous round.
            const auto length = static_cast<double>(v.source.frames);
            frames = v.cursor.wrapped ? std::max(0.0, frames + length * std::ceil(-frames / length)) : 0.0;
        }
    }
    const double whole = std::floor(frames);
    if (frames - whole < frameSnap) return whole;
    return frames - whole > 1.0 - frameSnap ? whole + 1.0 : frames;
}

std::int64_t Mixer::positionFrames(VoiceId id) const {
    std::lock_guard lock(mutex_);
    const Voice* v = find(id);
    return v != nullptr ? static_cast<std::int64_t>(std::floor(heardFrames(*v))) : 0;
}

double Mixer::positionSeconds(VoiceId id) const {
    std::lock_guard lock(mutex_);
    const Voice* v = find(id);
    return v != nullptr ? heardFrames(*v) / v->source.frequency : 0.0;
}

void Mixer::setPositionFrames(VoiceId id, std::int64_t frame) {
    std::lock_guard lock(mutex_);
    if (Voice* v = find(id)) {
        v->cursor = Cursor{};
        v->cursor.frame = std::clamp<std::int64_t>(frame, 0, v->source.frames - 1);
        ++v->seeks;
    }
}

void Mixer::setPositionSeconds(VoiceId id, double seconds) {
    std::lock_guard lock(mutex_);
    if (Voice* v = find(id)) {
        const double end = static_cast<double>(v->source.frames - 1);
        const double frames =
            std::isfinite(seconds) ? std::clamp(seconds * v->source.frequency, 0.0, end) : 0.0;
        v->cursor = Cursor{};
        v->cursor.fraction = frames;
        v->cursor.carry();
        v->cursor.frame = std::min<std::int64_t>(v->cursor.frame, v->source.frames - 1);
        ++v->seeks;
    }
}

float Mixer::volume(VoiceId id) const {
    std::lock_guard lock(mutex_);
    const Voice* v = find(id);
    return v != nullptr ? v->volume : 0.0f;
}

void Mixer::setVolume(VoiceId id, float volume) {
    std::lock_guard lock(mutex_);
    if (Voice* v = find(id)) v->volume = clampVolume(volume);
}

bool Mixer::loop(VoiceId id) const {
    std::lock_guard lock(mutex_);
    const Voice* v = find(id);
    return v != nullptr && v->loop;
}

void Mixer::setLoop(VoiceId id, bool loop) {
    std::lock_guard lock(mutex_);
    if (Voice* v = find(id)) v->loop = loop;
}

float Mixer::masterVolume() const {
    std::lock_guard lock(mutex_);
    return master_;
}

void Mixer::setMasterVolume(float volume) {
    std::lock_guard lock(mutex_);
    master_ = clampVolume(volume);
}

double Mixer::outputLatency() const {
    std::lock_guard lock(mutex_);
    return latency_;
}

void Mixer::setOutputLatency(double seconds) {
    std::lock_guard lock(mutex_);
    latency_ = std::isfinite(seconds) ? std::max(0.0, seconds) : 0.0;
}

void Mixer::advance(double seconds) {
    if (!std::isfinite(seconds) || seconds <= 0.0) return;
    std::lock_guard lock(mutex_);
    for (std::uint32_t i = 0; i < voices_.size(); ++i) {
        Voice& v = voices_[i];
        if (!v.alive || v.paused) continue;
        const auto length = static_cast<double>(v.source.frames);
        double delta = seconds * v.source.frequency;
        if (!v.loop && delta >= length) {
            release(i);
            continue;
        }
        if (v.loop && delta >= length) {
            // Whole rounds change nothing but the wrap; keep the sum small and exact.
            delta = std::fmod(delta, length);
            v.cursor.wrapped = true;
        }
        v.cursor.fraction += delta;
        v.cursor.carry();
        v.cursor.settle(v.source.frames, v.loop);
        if (v.cursor.ended) release(i);
    }
}

void Mixer::collectJobs(std::vector<std::unique_ptr<OggVorbisStream>>& retired) {
    std::lock_guard lock(mutex_);
    streams_.resize(voices_.size());
    for (std::uint32_t i = 0; i < voices_.size(); ++i) {
        Voice& v = voices_[i];
        VoiceStream& stream = streams_[i];
        if (stream.decoder && (!v.alive || v.generation != stream.generation)) {
            retired.push_back(std::move(stream.decoder));
        }
        if (!v.alive || v.paused) continue;
        const float gain = v.volume * master_;
        const float from = v.heardGain < 0.0f ? gain : v.heardGain;
        v.heardGain = gain;
        jobs_.push_back(Job{i, v.generation, v.seeks, v.source, v.cursor, v.loop, from, gain});
    }
}

void Mixer::mixJob(Job& job, float* out, int frames, int outChannels, int outFrequency) {
    if (!job.source.samples) {
        mixStreamed(job, out, frames, outChannels, outFrequency);
        return;
    }
    const Source& src = job.source;
    const Kernel kernel = kernelFor<false>(src.frequency != outFrequency, src.channels, outChannels);
    // The gain glides from the last buffer's to the current one, reaching it at the last frame.
    const float gainStep = (job.gainTo - job.gainFrom) / static_cast<float>(frames);
    float gain = job.gainFrom;
    const float* pcm = src.samples->data();
    kernel(FrameView{pcm, 0, src.frames, pcm}, src.frames, src.channels, src.frequency, job.loop, outFrequency,
           gain, gainStep, out, frames, outChannels, job.cursor);
}

// The same kernel over windows the voice's decoder gives, as many as the buffer needs (one, but
// for a loop back to the start or a damaged stream).
void Mixer::mixStreamed(Job& job, float* out, int frames, int outChannels, int outFrequency) {
    const Source& src = job.source;
    VoiceStream& stream = streams_[job.index];
    if (!stream.decoder) {
        stream.decoder = std::make_unique<OggVorbisStream>(src.compressed);
        stream.generation = job.generation;
    }
    const Kernel kernel = kernelFor<true>(src.frequency != outFrequency, src.channels, outChannels);
    const float gainStep = (job.gainTo - job.gainFrom) / static_cast<float>(frames);
    float gain = job.gainFrom;
    int done = 0;
    while (done < frames && !job.cursor.ended) {
        const int left = frames - done;
        // The frames `left` output frames reach, and the one after for interpolating.
        const std::int64_t need =
            (static_cast<std::int64_t>(left) * src.frequency + outFrequency - 1) / outFrequency + 2;
        const std::int64_t at = job.cursor.frame;
        const std::span<const float> window = stream.decoder->frames(at, need);
        const FrameView view{window.data(), at, at + static_cast<std::int64_t>(window.size()) / src.channels,
                             src.compressed->firstFrame.data()};
        done += kernel(view, src.frames, src.channels, src.frequency, job.loop, outFrequency, gain, gainStep,
                       out + static_cast<std::ptrdiff_t>(done) * outChannels, left, outChannels, job.cursor);
    }
}

void Mixer::mix(float* out, int frames, int outChannels, int outFrequency) {
    if (out == nullptr || frames <= 0 || outChannels <= 0) return;
    std::fill_n(out, static_cast<std::size_t>(frames) * outChannels, 0.0f);
    if (outFrequency <= 0) return;
    std::lock_guard mixLock(mixMutex_);
    std::vector<std::unique_ptr<OggVorbisStream>> retired;  // decoders of ended voices, freed off the lock
    collectJobs(retired);
    for (Job& job : jobs_) mixJob(job, out, frames, outChannels, outFrequency);
    for (std::size_t i = 0, n = static_cast<std::size_t>(frames) * outChannels; i < n; ++i) {
        // fmax/fmin also turn a NaN into a bound rather than passing it to the device.
        out[i] = std::fmin(std::fmax(out[i], -1.0f), 1.0f);
    }
    {
        std::lock_guard lock(mutex_);
        for (const Job& job : jobs_) {
            Voice& v = voices_[job.index];
            if (!v.alive || v.generation != job.generation || v.seeks != job.seeks) continue;
            if (job.cursor.ended) {
                release(job.index);
            } else {
                v.cursor = job.cursor;
            }
        }
    }
    // Dropping the sample blocks here may free a clip that ended; that is fine off the lock.
    jobs_.clear();
}

}  // namespace engine
