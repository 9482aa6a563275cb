/*
 * Mixes tones and filtered noise bursts into a mono float buffer, one sample at a time. Both add
 * methods turn seconds into sample positions, shape the signal with the shared envelope and sum it
 * onto what is already there, dropping whatever falls outside the buffer. Sums may exceed 1 while
 * mixing, so normalize belongs after the last add.
 */
#include "assetbuilder/sounds/synth.h"

#include "assetbuilder/drawing/random.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace assets::sounds {

namespace {

constexpr double kTau = 2 * std::numbers::pi;

// Attack, optional exponential decay and a release ramp at the end.
double envelope(double t, double duration, double attack, double decay, double release) {
    // The decay counts from the end of the attack: with attack 0.002 and decay 0.1, the level at
    // 0.102 s is e to the -1, about 0.37. The release then multiplies that level, so the sound
    // reaches zero at its end whatever the decay has left.
    double e = attack > 0 && t < attack ? t / attack : 1.0;
    if (decay > 0) {
        e *= std::exp(-std::max(0.0, t - attack) / decay);
    }
    const double left = duration - t;
    if (release > 0 && left < release) {
        e *= std::max(0.0, left / release);
    }
    return e;
}

// An RBJ biquad, direct form I.
class Biquad final {
public:
    Biquad(NoiseFilter kind, double cutoff, double q, int rate) {
        // Holding the cutoff to 0.45 of the rate keeps it under the Nyquist limit, where the
        // filter would degenerate: at 8000 Hz a 4000 Hz cutoff becomes 3600 Hz.
        const double w = kTau * std::clamp(cutoff, 10.0, rate * 0.45) / rate;
        const double cw = std::cos(w), alpha = std::sin(w) / (2 * q);
        double b0, b1, b2;
        switch (kind) {
            case NoiseFilter::LowPass:
                b0 = (1 - cw) / 2, b1 = 1 - cw, b2 = (1 - cw) / 2;
                break;
            case NoiseFilter::HighPass:
                b0 = (1 + cw) / 2, b1 = -(1 + cw), b2 = (1 + cw) / 2;
                break;
            // Band pass, with a gain of 1 at the centre frequency.
            default:
                b0 = alpha, b1 = 0, b2 = -alpha;
                break;
        }
        const double a0 = 1 + alpha;
        b0_ = b0 / a0, b1_ = b1 / a0, b2_ = b2 / a0, a1_ = -2 * cw / a0, a2_ = (1 - alpha) / a0;
    }
    double step(double x) {
        const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        // The older values move first; shifting x1_ or y1_ before x2_ and y2_ would lose a step of
        // history.
        x2_ = x1_, x1_ = x, y2_ = y1_, y1_ = y;
        return y;
    }

private:
    double b0_, b1_, b2_, a1_, a2_;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

}  // namespace

// A negative length gives an empty buffer; 0.5 s at 44100 Hz gives 22050 samples.
SoundBuffer::SoundBuffer(double seconds, int sampleRate)
    : sampleRate_(sampleRate),
      samples_(static_cast<std::size_t>(std::lround(std::max(0.0, seconds) * sampleRate)), 0.0f) {}

void SoundBuffer::add(const Tone& tone) {
    const auto first = static_cast<long>(std::lround(tone.start * sampleRate_));
    const auto count = static_cast<long>(std::lround(tone.duration * sampleRate_));
    // The phase is summed step by step instead of being computed from the time, so glides and
    // vibrato bend the pitch without jumps in the wave.
    double phase = 0;
    for (long i = 0; i < count; ++i) {
        const long at = first + i;
        if (at < 0) {
            continue;
        }
        if (at >= static_cast<long>(samples_.size())) {
            break;
        }
        const double t = static_cast<double>(i) / sampleRate_;
        double f = tone.frequency;
        if (tone.frequencyEnd > 0) {
            // Equal times give equal pitch ratios: halfway from 1000 to 700 Hz the tone is at
            // about 837 Hz, not 850.
            f *= std::pow(tone.frequencyEnd / tone.frequency, t / tone.duration);
        }
        if (tone.vibratoDepth > 0) {
            f *= 1 + tone.vibratoDepth * std::sin(kTau * tone.vibratoRate * t);
        }
        double v = 0;
        if (tone.partials.empty()) {
            v = std::sin(phase);
        }
        for (const Partial& p : tone.partials) {
            // Partials above the Nyquist frequency would fold back as noise.
            if (f * p.ratio < sampleRate_ * 0.45) {
                v += p.amplitude * std::sin(phase * p.ratio);
            }
        }
        samples_[static_cast<std::size_t>(at)] += static_cast<float>(
            v * tone.gain * envelope(t, tone.duration, tone.attack, tone.decay, tone.release));
        phase += kTau * f / sampleRate_;
        // Keeps the phase small enough for an exact sine. It takes a million cycles to get here,
        // about 38 minutes at 440 Hz.
        if (phase > kTau * 1e6) {
            phase = std::fmod(phase, kTau);
        }
    }
}

void SoundBuffer::add(const NoiseBurst& burst) {
    draw::Random rng(burst.seed);
    Biquad filter(burst.filter, burst.cutoff, burst.q, sampleRate_);
    const auto first = static_cast<long>(std::lround(burst.start * sampleRate_));
    const auto count = static_cast<long>(std::lround(burst.duration * sampleRate_));
    for (long i = 0; i < count; ++i) {
        const long at = first + i;
        const double t = static_cast<double>(i) / sampleRate_;
        // Stepped before the position checks, so samples ahead of the buffer's start still advance
        // the generator and the filter's history.
        const double v = filter.step(rng.range(-1, 1));
        if (at < 0) {
            continue;
        }
        if (at >= static_cast<long>(samples_.size())) {
            break;
        }
        samples_[static_cast<std::size_t>(at)] += static_cast<float>(
            v * burst.gain * envelope(t, burst.duration, burst.attack, burst.decay, burst.release));
    }
}

double SoundBuffer::peak() const {
    double p = 0;
    for (float s : samples_) {
        p = std::max(p, static_cast<double>(std::abs(s)));
    }
    return p;
}

void SoundBuffer::normalize(double target) {
    const double p = peak();
    // A silent buffer has no peak to divide by.
    if (p <= 0) {
        return;
    }
    // A peak of 1.4 with a target of 0.7 halves every sample.
    const auto k = static_cast<float>(target / p);
    for (float& s : samples_) {
        s *= k;
    }
}

}  // namespace assets::sounds
