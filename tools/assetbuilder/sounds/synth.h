// A few building blocks of sound synthesis for the sound effects: tones made of partials with a
// pitch glide, vibrato and an attack-decay envelope; filtered noise bursts; peak normalising.
// Everything adds into a mono float buffer at a fixed sample rate.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace assets::sounds {

struct Partial {
    double ratio = 1;  // of the tone's frequency
    double amplitude = 1;
};

struct Tone {
    double start = 0;       // seconds
    double duration = 0.2;  // seconds, including the release
    double frequency = 440;
    double frequencyEnd = 0;  // > 0: glides there exponentially over the duration
    double gain = 0.5;
    double attack = 0.005;          // seconds of linear rise
    double decay = 0;               // > 0: exponential fall with this time constant (seconds)
    double release = 0.01;          // seconds of fade at the end, against clicks
    double vibratoDepth = 0;        // share of the frequency
    double vibratoRate = 5;         // Hz
    std::vector<Partial> partials;  // none: a plain sine
};

enum class NoiseFilter { LowPass, HighPass, BandPass };

struct NoiseBurst {
    double start = 0;
    double duration = 0.1;
    double gain = 0.5;
    double attack = 0.001;
    double decay = 0.05;
    double release = 0.005;
    NoiseFilter filter = NoiseFilter::LowPass;
    double cutoff = 1000;  // Hz (centre for the band pass)
    double q = 0.707;
    std::uint64_t seed = 1;
};

class SoundBuffer final {
public:
    SoundBuffer(double seconds, int sampleRate);

    int sampleRate() const { return sampleRate_; }
    std::vector<float>& samples() { return samples_; }
    const std::vector<float>& samples() const { return samples_; }
    double seconds() const { return static_cast<double>(samples_.size()) / sampleRate_; }

    void add(const Tone& tone);
    void add(const NoiseBurst& burst);
    // Scales so that the largest magnitude is `peak` (a silent buffer stays silent).
    void normalize(double peak);
    // Largest magnitude.
    double peak() const;

private:
    int sampleRate_;
    std::vector<float> samples_;
};

}  // namespace assets::sounds
