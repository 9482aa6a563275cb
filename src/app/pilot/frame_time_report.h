// Frame times of a windowed run, summed up for review: the median, the 99th percentile and the
// worst frame, overall and for each part of a frame.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace app {

struct Spread {
    double median = 0.0;
    double p99 = 0.0;
    double max = 0.0;
};

// Nearest-rank percentiles of `values` (all zero when there are none).
Spread spreadOf(std::vector<double> values);

struct FrameTimeReport {
    int frames = 0;
    int width = 0;
    int height = 0;
    Spread total;
    Spread engine;
    Spread drawing;
    Spread presenting;
    Spread redrawn;              // share of the pixels drawn again
    std::vector<double> totals;  // each frame's time, in order

    std::string toJson() const;
};

// One frame of a windowed run, in milliseconds.
struct FrameSample {
    double total = 0.0;
    double engine = 0.0;
    double drawing = 0.0;
    double presenting = 0.0;
    double redrawn = 0.0;  // share of the pixels drawn again (0..1)
};

FrameTimeReport frameTimeReport(const std::vector<FrameSample>& frames, int width, int height);

}  // namespace app
