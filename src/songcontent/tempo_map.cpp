/*
 * Maps ticks to seconds as a list of constant-rate segments in rising tick order, each storing the
 * time already elapsed at its start. The factories build the list once; lookups pick the last
 * segment that starts at or before the tick and extend it. The first segment starts at tick 0, so
 * such a segment exists for any tick.
 */
#include "songcontent/tempo_map.h"

#include <algorithm>

namespace Vekora::Synth::BinaryContent {

TempoMap::TempoMap() : segments_{{0, 0.0, static_cast<double>(defaultMicrosecondsPerQuarter)}} {}

TempoMap TempoMap::ticksPerQuarter(std::int32_t ticksPerQuarter, std::uint32_t initialMicrosecondsPerQuarter,
                                   const std::vector<Change>& changes) {
    TempoMap map;
    map.ticksPerQuarter_ = static_cast<double>(ticksPerQuarter);
    map.initialTempo_ = initialMicrosecondsPerQuarter;
    map.segments_.front().microsecondsPerTickNumerator = initialMicrosecondsPerQuarter;
    for (const Change& c : changes) {
        if (c.tick == 0) continue;
        Segment& last = map.segments_.back();
        // A second change at the same tick replaces only the rate, since no time passes between
        // the two.
        if (c.tick == last.tick) {
            last.microsecondsPerTickNumerator = c.microsecondsPerQuarter;
        } else {
            // The start time uses the previous segment's rate. At 480 ticks per quarter and 500000
            // us, a change to 250000 us at tick 960 starts at 1.0 s, and tick 1440 is 1.25 s.
            map.segments_.push_back(
                {c.tick, map.at(last, c.tick), static_cast<double>(c.microsecondsPerQuarter)});
        }
    }
    return map;
}

TempoMap TempoMap::smpte(double ticksPerSecond, std::uint32_t initialMicrosecondsPerQuarter) {
    TempoMap map;
    map.ticksPerQuarter_ = ticksPerSecond;
    map.initialTempo_ = initialMicrosecondsPerQuarter;
    // With 1e6 here, the formula in at() reduces to ticks divided by ticks per second.
    map.segments_.front().microsecondsPerTickNumerator = 1e6;
    return map;
}

// Multiplying before dividing keeps whole results exact: 960 ticks at 500000 us over 480 ticks is 1.0.
double TempoMap::at(const Segment& s, std::uint64_t tick) const {
    return s.seconds +
           static_cast<double>(tick - s.tick) * s.microsecondsPerTickNumerator / (1e6 * ticksPerQuarter_);
}

double TempoMap::secondsAt(std::uint64_t tick) const {
    auto it = std::upper_bound(segments_.begin(), segments_.end(), tick,
                               [](std::uint64_t t, const Segment& s) { return t < s.tick; });
    return at(*(it - 1), tick);
}

double TempoMap::secondsAt(std::uint64_t tick, std::size_t& hint) const {
    if (hint >= segments_.size() || segments_[hint].tick > tick) hint = 0;
    while (hint + 1 < segments_.size() && segments_[hint + 1].tick <= tick) ++hint;
    return at(segments_[hint], tick);
}

}  // namespace Vekora::Synth::BinaryContent
