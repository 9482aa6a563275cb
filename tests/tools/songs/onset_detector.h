// Finds note onsets in audio by spectral flux: the rise of log-compressed spectral magnitudes from
// one short frame to the next, summed over frequency, with peaks picked above a local mean.
// Used by the tests to check that chart notes are heard when they are due.
#pragma once

#include <span>
#include <vector>

namespace sctest {

struct OnsetDetectorSettings {
    int frameSize = 1024;        // samples of the analysis window (Hann)
    int hop = 64;                // samples between frames
    double compression = 1000;   // log(1 + c * |X|)
    double floor = 0.0;          // added to every band, so that a start from digital silence is no cliff
    int lag = 1;                 // frames between the two spectra compared
    double bandsPerOctave = 12;  // log-spaced bands the bins are summed into
    int maxFilterBins = 0;       // compare with the largest neighbouring bin of the earlier frame (vibrato)
    double meanBeforeSeconds = 0.05;
    double meanAfterSeconds = 0.02;
    double peakWindowSeconds = 0.015;  // a peak is the largest value within +- this
    double threshold = 0.08;           // above the local mean, as a share of the largest flux
    double scalePercentile = 0.99;     // the flux value that "largest flux" means
    double ratio = 1.0;                // and at least this multiple of the local mean
    double minGapSeconds = 0.012;
    // The log spectrum rises as soon as a sound enters the leading edge of the window, so peaks
    // come this much before the sound's start (measured on sharp synthetic tones); added back.
    double leadCorrectionSeconds = 0.0072;
};

class OnsetDetector final {
public:
    explicit OnsetDetector(OnsetDetectorSettings settings = {}) : settings_(settings) {}

    // Onset times in seconds from interleaved stereo (or mono with channels = 1).
    std::vector<double> detect(std::span<const float> samples, int channels, int sampleRate) const;
    // The flux curve itself, one value per hop, frame centres at i * hop.
    std::vector<double> flux(std::span<const float> samples, int channels, int sampleRate) const;

private:
    OnsetDetectorSettings settings_;
};

}  // namespace sctest
