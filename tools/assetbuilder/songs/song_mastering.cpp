/*
 * Measures the loudness of interleaved stereo samples and brings them, in place, to a target level
 * under a peak ceiling, with a fade at the end. Mastering measures first, turns the difference
 * into one fixed gain, works out a further cut for each frame by looking ahead, applies both,
 * fades, and measures again for the report. The measurement follows ITU-R BS.1770: weighting
 * filters, overlapping blocks and two gates.
 */
#include "assetbuilder/songs/song_mastering.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <numbers>

namespace assets::songs {

namespace {

// Second-order filter with coefficients scaled so that a0 is 1. It remembers the last two inputs
// and outputs, so each channel needs its own instance, fed in sample order.
struct Biquad {
    double b0, b1, b2, a1, a2;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    double step(double x) {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// The two stages of the K-weighting filter for any sample rate, from the analogue prototype
// whose bilinear transform at 48 kHz gives the recommendation's coefficients.
Biquad highShelf(double rate) {
    const double f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
    const double k = std::tan(std::numbers::pi * f0 / rate);
    const double vh = std::pow(10.0, gainDb / 20.0);
    const double vb = std::pow(vh, 0.4996667741545416);
    const double a0 = 1.0 + k / q + k * k;
    return {(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
            2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

Biquad highPass(double rate) {
    const double f0 = 38.13547087602444, q = 0.5003270373238773;
    const double k = std::tan(std::numbers::pi * f0 / rate);
    const double a0 = 1.0 + k / q + k * k;
    // The numerator is left undivided by a0, as the recommendation has it for this stage.
    return {1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

double toDb(double power) {
    return -0.691 + 10.0 * std::log10(power);
}

}  // namespace

double SongMastering::loudness(std::span<const float> stereo, int sampleRate) {
    const std::size_t frames = stereo.size() / 2;
    std::vector<double> power(frames);  // summed K-weighted square of both channels
    for (int ch = 0; ch < 2; ++ch) {
        Biquad shelf = highShelf(sampleRate), pass = highPass(sampleRate);
        for (std::size_t i = 0; i < frames; ++i) {
            const double y = pass.step(shelf.step(stereo[2 * i + static_cast<std::size_t>(ch)]));
            power[i] += y * y;
        }
    }
    // Blocks of 0.4 s overlap by three quarters: at 48 kHz, 19200 frames every 4800. Audio shorter
    // than one block yields no blocks and reads as -70.
    const std::size_t block = static_cast<std::size_t>(0.4 * sampleRate);
    const std::size_t hop = block / 4;
    std::vector<double> blocks;
    if (frames >= block) {
        // Running sums make each block's total a single subtraction.
        std::vector<double> prefix(frames + 1, 0.0);
        for (std::size_t i = 0; i < frames; ++i) prefix[i + 1] = prefix[i] + power[i];
        for (std::size_t start = 0; start + block <= frames; start += hop) {
            blocks.push_back((prefix[start + block] - prefix[start]) / static_cast<double>(block));
        }
    }
    auto gatedMean = [&](double gate) {
        double sum = 0;
        std::size_t n = 0;
        for (double z : blocks) {
            // The test for zero comes first to keep silence out of the logarithm.
            if (z > 0 && toDb(z) > gate) {
                sum += z;
                ++n;
            }
        }
        return n == 0 ? 0.0 : sum / static_cast<double>(n);
    };
    const double absolute = gatedMean(-70.0);
    if (absolute <= 0) return -70.0;
    // The second gate lies 10 below the mean of the blocks that passed the first: a mean of -14
    // drops blocks at or below -24.
    const double relative = gatedMean(std::max(-70.0, toDb(absolute) - 10.0));
    return relative <= 0 ? -70.0 : toDb(relative);
}

MasteringReport SongMastering::master(std::vector<float>& stereo, int sampleRate,
                                      const MasteringSettings& s) {
    MasteringReport report;
    report.loudnessBefore = loudness(stereo, sampleRate);
    // A result of -70 stands for silence, which gets no gain. Otherwise a target of -14 and a
    // measured -20 give +6 dB, about twice the amplitude.
    report.gainDb = report.loudnessBefore <= -70.0 ? 0.0 : s.targetLoudness - report.loudnessBefore;
    const double gain = std::pow(10.0, report.gainDb / 20.0);
    const std::size_t frames = stereo.size() / 2;

    // The gain each frame may have at most, then the least of it over +-lookahead (so the cut is
    // in place before the peak arrives), smoothed by a box no wider than the look-ahead so it never
    // rises above what a frame allows, and released slowly.
    std::vector<double> allowed(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        // Both channels share the louder one's limit, so the cut does not shift the stereo image.
        // With a ceiling of 0.9, a peak of 1.2 allows 0.75.
        const double peak = gain * std::max(std::fabs(stereo[2 * i]), std::fabs(stereo[2 * i + 1]));
        allowed[i] = peak > s.ceiling ? s.ceiling / peak : 1.0;
    }
    const std::size_t look =
        std::max<std::size_t>(1, static_cast<std::size_t>(s.lookaheadSeconds * sampleRate));
    std::vector<double> least(frames);
    std::deque<std::size_t> window;  // indices with increasing allowed gain
    // Sliding minimum in linear time, as each index enters the window once and leaves at most
    // once. An entry no smaller than a newer one can never be the minimum again and is dropped,
    // which leaves the least at the front.
    for (std::size_t i = 0, next = 0; i < frames; ++i) {
        while (next < frames && next <= i + look) {
            while (!window.empty() && allowed[window.back()] >= allowed[next]) window.pop_back();
            window.push_back(next++);
        }
        while (window.front() + look < i) window.pop_front();
        least[i] = allowed[window.front()];
    }
    // The box reaches half the look-ahead to each side. Each minimum inside it was taken over a
    // range that includes frame i, so their mean cannot exceed what frame i allows.
    const std::size_t half = look / 2;
    std::vector<double> prefix(frames + 1, 0.0);
    for (std::size_t i = 0; i < frames; ++i) prefix[i + 1] = prefix[i] + least[i];
    // One-pole coefficient: after releaseSeconds the gain has recovered about 63% of the way.
    const double release = 1.0 - std::exp(-1.0 / (s.releaseSeconds * sampleRate));
    double g = 1.0;
    double deepest = 1.0;
    for (std::size_t i = 0; i < frames; ++i) {
        // At both ends the box is cut short, so the sum is divided by its real width.
        const std::size_t lo = i >= half ? i - half : 0, hi = std::min(frames, i + half + 1);
        const double smooth = (prefix[hi] - prefix[lo]) / static_cast<double>(hi - lo);
        // Falls at once, because the smoothed curve already ramps down ahead of the peak, and
        // rises slowly. It never passes the smoothed value, so the ceiling holds and the clamp
        // below only catches rounding.
        g = smooth < g ? smooth : g + (smooth - g) * release;
        deepest = std::min(deepest, g);
        for (int ch = 0; ch < 2; ++ch) {
            float& v = stereo[2 * i + static_cast<std::size_t>(ch)];
            v = static_cast<float>(std::clamp(v * gain * g, -s.ceiling, s.ceiling));
        }
    }
    report.largestReductionDb = 20.0 * std::log10(deepest);

    const std::size_t fade = std::min(frames, static_cast<std::size_t>(s.fadeSeconds * sampleRate));
    for (std::size_t k = 0; k < fade; ++k) {
        const std::size_t i = frames - fade + k;
        // Counting from k + 1 makes x exactly 1 on the last frame, so the clip ends at zero.
        // Halfway through, the factor is 0.5. A fade of zero frames skips the loop and its
        // division.
        const double x = static_cast<double>(k + 1) / static_cast<double>(fade);
        const float f = static_cast<float>(0.5 * (1.0 + std::cos(std::numbers::pi * x)));
        stereo[2 * i] *= f;
        stereo[2 * i + 1] *= f;
    }
    // Measured after limiting and fading, so it can differ from the target.
    report.loudnessAfter = loudness(stereo, sampleRate);
    return report;
}

}  // namespace assets::songs
