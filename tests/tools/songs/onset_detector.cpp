/*
 * Turns audio into a list of onset times in two stages. The first mixes the channels to mono,
 * takes a windowed spectrum at every hop, gathers it into logarithmic bands and sums how much each
 * band has risen since an earlier frame. The second picks peaks from that curve which stand out
 * from their surroundings, refines their position and converts it to seconds. The settings are
 * shared by both stages and only read, so calls do not affect one another.
 */
#include "tools/songs/onset_detector.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <numbers>

namespace sctest {

namespace {

// In-place radix-2 transform without scaling. The length must be a power of two, which makes that
// a requirement on frameSize; for other lengths the butterflies would index past the end.
void fft(std::vector<std::complex<double>>& a) {
    const std::size_t n = a.size();
    // Puts the elements in bit-reversed order, with j as a counter that carries from the top bit
    // down. For n = 8, i = 1, 2, 3 gives j = 4, 2, 6. Swapping only when i < j keeps a pair from
    // being swapped back.
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    // Each pass joins neighbouring transforms of len / 2 into ones of len, and relies on the
    // reordering above.
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const double angle = -2.0 * std::numbers::pi / static_cast<double>(len);
        const std::complex<double> wl(std::cos(angle), std::sin(angle));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> w(1.0);
            for (std::size_t k = 0; k < len / 2; ++k) {
                const auto u = a[i + k];
                const auto v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                w *= wl;
            }
        }
    }
}

}  // namespace

std::vector<double> OnsetDetector::flux(std::span<const float> samples, int channels, int sampleRate) const {
    // Channels must be at least 1. A trailing incomplete frame is dropped by the division.
    const std::size_t frames = samples.size() / static_cast<std::size_t>(channels);
    std::vector<double> mono(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        double sum = 0;
        for (int c = 0; c < channels; ++c)
            sum += samples[i * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)];
        mono[i] = sum / channels;
    }
    const int n = settings_.frameSize;
    // Dividing by n, not n - 1, gives the periodic form of the window: 0 at the first sample and
    // exactly 1 at n / 2.
    std::vector<double> window(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        window[static_cast<std::size_t>(i)] = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * i / n);
    // The extra one counts the frame centred on sample 0, so even empty input gives a curve of one
    // value.
    const std::size_t count = frames / static_cast<std::size_t>(settings_.hop) + 1;
    // For real input the upper half of the spectrum mirrors the lower, so half the bins are
    // enough.
    const std::size_t bins = static_cast<std::size_t>(n / 2);
    // Bands a twelfth of an octave wide from 30 Hz to 16 kHz (at least one bin each), so that
    // low notes weigh as much as high ones and a wobble of pitch stays inside its band.
    const double binHz = static_cast<double>(sampleRate) / n;
    // SIZE_MAX marks bins that belong to no band, below 30 Hz or from 16 kHz up.
    std::vector<std::size_t> bandOf(bins, SIZE_MAX);
    std::size_t bandCount = 0;
    {
        double edge = 30.0;
        std::size_t k = static_cast<std::size_t>(std::ceil(edge / binHz));
        while (k < bins && k * binHz < 16000.0) {
            edge *= std::pow(2.0, 1.0 / settings_.bandsPerOctave);
            // The maximum keeps a band from being empty where it is narrower than a bin. At 48 kHz
            // with 1024 samples a bin is 46.875 Hz wide: k starts at 1, the edge moves to about
            // 31.8 Hz, which still rounds up to bin 1, and so end becomes 2.
            const std::size_t end = std::max(k + 1, static_cast<std::size_t>(std::ceil(edge / binHz)));
            for (; k < end && k < bins; ++k) bandOf[k] = bandCount;
            ++bandCount;
        }
    }
    std::vector<std::vector<float>> spectra(count, std::vector<float>(bandCount, 0.0f));
    std::vector<std::complex<double>> buf(static_cast<std::size_t>(n));
    std::vector<double> band(bandCount);
    for (std::size_t f = 0; f < count; ++f) {
        const std::int64_t centre = static_cast<std::int64_t>(f) * settings_.hop;
        for (int i = 0; i < n; ++i) {
            // The frame reaches n / 2 samples to the left of its centre. Positions outside the
            // recording read as silence, so the first and last sounds can be analysed as well.
            const std::int64_t at = centre - n / 2 + i;
            const double x =
                at >= 0 && at < static_cast<std::int64_t>(frames) ? mono[static_cast<std::size_t>(at)] : 0.0;
            buf[static_cast<std::size_t>(i)] = x * window[static_cast<std::size_t>(i)];
        }
        fft(buf);
        std::fill(band.begin(), band.end(), 0.0);
        for (std::size_t k = 1; k < bins; ++k) {
            if (bandOf[k] != SIZE_MAX) band[bandOf[k]] += std::abs(buf[k]);
        }
        for (std::size_t b = 0; b < bandCount; ++b) {
            // With the logarithm a rise counts by ratio and not by amount: once the compressed
            // value is well above 1, doubling a band adds about 0.69 whether it is quiet or loud.
            spectra[f][b] =
                static_cast<float>(std::log1p(settings_.compression * (band[b] + settings_.floor)));
        }
    }
    std::vector<double> result(count, 0.0);
    // A lag of 0 would compare each frame with itself and make the flux zero everywhere.
    const std::size_t lag = static_cast<std::size_t>(std::max(1, settings_.lag));
    const std::size_t spread = static_cast<std::size_t>(std::max(0, settings_.maxFilterBins));
    for (std::size_t f = lag; f < count; ++f) {
        const auto& now = spectra[f];
        const auto& before = spectra[f - lag];
        double sum = 0;
        for (std::size_t k = 0; k < bandCount; ++k) {
            float reference = before[k];
            // The conditional prevents the unsigned subtraction from wrapping at the lowest bands.
            // Taking the largest earlier neighbour keeps a tone that slides into the next band
            // from looking like a new one.
            for (std::size_t j = k > spread ? k - spread : 0; j <= std::min(bandCount - 1, k + spread); ++j) {
                reference = std::max(reference, before[j]);
            }
            // Falling bands count as zero, so a note dying away cannot cancel one that starts.
            sum += std::max(0.0f, now[k] - reference);
        }
        // The rise spreads over `lag` frames; its middle is the onset.
        const std::size_t at = f - lag / 2;
        // With a lag of 4 the rise from frame f - 4 to f is stored at f - 2. With the default of 1
        // it stays at f.
        result[at] = std::max(result[at], sum);
    }
    return result;
}

std::vector<double> OnsetDetector::detect(std::span<const float> samples, int channels,
                                          int sampleRate) const {
    const std::vector<double> curve = flux(samples, channels, sampleRate);
    // Curve values per second, used to convert settings in seconds to index distances. At 48 kHz
    // and a hop of 64 it is 750, so 0.05 s becomes 37 values after truncation.
    const double perSecond = static_cast<double>(sampleRate) / settings_.hop;
    const auto before = static_cast<std::ptrdiff_t>(settings_.meanBeforeSeconds * perSecond);
    const auto after = static_cast<std::ptrdiff_t>(settings_.meanAfterSeconds * perSecond);
    const auto peak =
        std::max<std::ptrdiff_t>(1, static_cast<std::ptrdiff_t>(settings_.peakWindowSeconds * perSecond));
    // The scale of the flux: a high percentile, so that neither a start from silence nor a
    // single loud chord sets the threshold for the whole song.
    std::vector<double> sorted = curve;
    std::sort(sorted.begin(), sorted.end());
    // The percentile must lie between 0 and 1 to stay inside the array. With 1001 values, 0.99
    // picks index 990.
    const double scale = sorted.empty()
                             ? 0.0
                             : sorted[static_cast<std::size_t>(settings_.scalePercentile *
                                                               static_cast<double>(sorted.size() - 1))];
    const double delta = settings_.threshold * scale;
    const auto size = static_cast<std::ptrdiff_t>(curve.size());
    std::vector<double> onsets;
    double last = -1.0;
    // The two end values are skipped because the parabola below needs a neighbour on each side; a
    // curve shorter than three values yields no onsets.
    for (std::ptrdiff_t i = 1; i + 1 < size; ++i) {
        const double v = curve[static_cast<std::size_t>(i)];
        bool isPeak = v > 0;
        for (std::ptrdiff_t j = std::max<std::ptrdiff_t>(0, i - peak);
             isPeak && j <= std::min(size - 1, i + peak); ++j) {
            const double w = curve[static_cast<std::size_t>(j)];
            // On a plateau the earliest value wins: in 3, 5, 5, 2 the second 5 is rejected by the
            // equal one before it, so one onset is reported and not two.
            if (w > v || (w == v && j < i)) isPeak = false;
        }
        if (!isPeak) continue;
        double mean = 0;
        std::ptrdiff_t m = 0;
        // The window is cut at the ends of the curve and includes the candidate itself; m counts
        // the values really summed.
        for (std::ptrdiff_t j = std::max<std::ptrdiff_t>(0, i - before); j <= std::min(size - 1, i + after);
             ++j, ++m) {
            mean += curve[static_cast<std::size_t>(j)];
        }
        mean /= static_cast<double>(std::max<std::ptrdiff_t>(1, m));
        // Both conditions must hold: a fixed margin derived from the whole song, and a multiple of
        // the local mean.
        if (v < mean + delta || v < settings_.ratio * mean) continue;
        // The centre of the peak, refined by a parabola through its neighbours.
        const double l = curve[static_cast<std::size_t>(i - 1)], r = curve[static_cast<std::size_t>(i + 1)];
        const double denom = l - 2 * v + r;
        // The offset leans towards the larger neighbour. For 2, 6, 4 the denominator is -6 and the
        // offset 0.5 * (2 - 4) / -6, about 0.17 of a hop. The clamp keeps it within half a hop.
        const double offset = denom != 0 ? std::clamp(0.5 * (l - r) / denom, -0.5, 0.5) : 0.0;
        const double t = (static_cast<double>(i) + offset) / perSecond + settings_.leadCorrectionSeconds;
        // The gap is measured from the last accepted onset; a rejected peak does not move it. The
        // initial -1 lets the first peak through.
        if (last >= 0 && t - last < settings_.minGapSeconds) continue;
        onsets.push_back(t);
        last = t;
    }
    return onsets;
}

}  // namespace sctest
