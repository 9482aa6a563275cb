/*
 * Condenses per-frame samples into medians, 99th percentiles and maxima, and writes them as JSON.
 * frameTimeReport pulls one field at a time out of the samples and hands the values to spreadOf,
 * which sorts its own copy, so the totals can still be listed in frame order. Rounding happens
 * only on the way into JSON; the report itself keeps full precision.
 */
#include "app/pilot/frame_time_report.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

namespace app {
namespace {

double atRank(const std::vector<double>& sorted, double share) {
    const auto rank = static_cast<std::size_t>(std::ceil(share * static_cast<double>(sorted.size())));
    // Ranks count from 1: ten values and a share of 0.99 give ceil(9.9) = 10, the last one, and
    // 0.5 gives 5, the lower middle one. `sorted` must not be empty, which spreadOf checks first.
    return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
}

nlohmann::ordered_json toJson(const Spread& s) {
    auto rounded = [](double ms) { return std::round(ms * 1000.0) / 1000.0; };
    return {{"median", rounded(s.median)}, {"p99", rounded(s.p99)}, {"max", rounded(s.max)}};
}

}  // namespace

Spread spreadOf(std::vector<double> values) {
    if (values.empty()) return {};
    std::sort(values.begin(), values.end());
    return {atRank(values, 0.5), atRank(values, 0.99), values.back()};
}

std::string FrameTimeReport::toJson() const {
    nlohmann::ordered_json j;
    j["frames"] = frames;
    j["width"] = width;
    j["height"] = height;
    // Qualified with app::, since inside this member the plain name would find only the member
    // toJson.
    j["milliseconds"] = app::toJson(total);
    j["engine"] = app::toJson(engine);
    j["drawing"] = app::toJson(drawing);
    j["presenting"] = app::toJson(presenting);
    j["redrawnShare"] = app::toJson(redrawn);
    std::vector<double> each;
    each.reserve(totals.size());
    for (double t : totals) each.push_back(std::round(t * 100.0) / 100.0);
    j["eachFrame"] = each;
    return j.dump(2);
}

FrameTimeReport frameTimeReport(const std::vector<FrameSample>& times, int width, int height) {
    auto part = [&](double FrameSample::*member) {
        std::vector<double> values;
        values.reserve(times.size());
        for (const auto& t : times) values.push_back(t.*member);
        return spreadOf(std::move(values));
    };
    FrameTimeReport r;
    r.frames = static_cast<int>(times.size());
    r.width = width;
    r.height = height;
    r.total = part(&FrameSample::total);
    r.engine = part(&FrameSample::engine);
    r.drawing = part(&FrameSample::drawing);
    r.presenting = part(&FrameSample::presenting);
    r.redrawn = part(&FrameSample::redrawn);
    for (const auto& t : times) r.totals.push_back(t.total);
    return r;
}

}  // namespace app
