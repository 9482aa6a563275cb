// Converts ticks to seconds on the song's time line: through the tempo changes of all tracks for a
// ticks-per-quarter division, or at a fixed rate for an SMPTE division.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Vekora::Synth::BinaryContent {

class TempoMap final {
public:
    static constexpr std::uint32_t defaultMicrosecondsPerQuarter = 500000;  // 120 beats per minute

    struct Change {
        std::uint64_t tick = 0;
        std::uint32_t microsecondsPerQuarter = defaultMicrosecondsPerQuarter;
    };

    // 120 beats per minute at 480 ticks per quarter note.
    TempoMap();
    // `changes` in time order, later entries winning at equal ticks; those at tick 0 are overridden
    // by `initialMicrosecondsPerQuarter`, which holds until the first change after tick 0.
    static TempoMap ticksPerQuarter(std::int32_t ticksPerQuarter, std::uint32_t initialMicrosecondsPerQuarter,
                                    const std::vector<Change>& changes);
    static TempoMap smpte(double ticksPerSecond, std::uint32_t initialMicrosecondsPerQuarter);

    double secondsAt(std::uint64_t tick) const;
    // The same, starting the search at `hint` (a segment index the caller keeps between calls
    // with non-decreasing ticks), so a walk along a track costs constant time per event.
    double secondsAt(std::uint64_t tick, std::size_t& hint) const;

    std::uint32_t initialMicrosecondsPerQuarter() const { return initialTempo_; }
    std::size_t segmentCount() const { return segments_.size(); }

private:
    struct Segment {
        std::uint64_t tick;
        double seconds;
        double microsecondsPerTickNumerator;  // microseconds per quarter (or 1e6 for SMPTE)
    };
    double at(const Segment& s, std::uint64_t tick) const;

    std::vector<Segment> segments_;
    double ticksPerQuarter_ = 480.0;  // the divisor: ticks per quarter, or ticks per second for SMPTE
    std::uint32_t initialTempo_ = defaultMicrosecondsPerQuarter;
};

}  // namespace Vekora::Synth::BinaryContent
