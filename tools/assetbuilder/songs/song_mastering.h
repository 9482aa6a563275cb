// The finishing of a rendered song: loudness matched to a common target (a K-weighted, gated
// measure after ITU-R BS.1770), peaks held under a ceiling by a look-ahead limiter, and a fade
// at the end of the clip.
#pragma once

#include <span>
#include <vector>

namespace assets::songs {

struct MasteringSettings {
    double targetLoudness = -16.0;  // LUFS-like
    double ceiling = 0.891;         // -1 dBFS sample peak
    double lookaheadSeconds = 0.003;
    double releaseSeconds = 0.08;
    double fadeSeconds = 1.0;
};

struct MasteringReport {
    double loudnessBefore = 0.0;
    double gainDb = 0.0;
    double loudnessAfter = 0.0;
    double largestReductionDb = 0.0;  // deepest cut of the limiter
};

class SongMastering final {
public:
    SongMastering() = delete;
    // Integrated loudness of interleaved stereo: K-weighting, 400 ms blocks with 75 % overlap, an
    // absolute gate at -70 and a relative gate 10 below. -70 for silence.
    static double loudness(std::span<const float> stereo, int sampleRate);
    // Gain to the target, limiting, then the fade over the last fadeSeconds. In place.
    static MasteringReport master(std::vector<float>& stereo, int sampleRate,
                                  const MasteringSettings& settings);
};

}  // namespace assets::songs
