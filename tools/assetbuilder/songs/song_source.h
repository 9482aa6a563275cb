// A song source after parsing: metre, tempo changes, chart settings and every part with its notes
// already laid out in ticks (480 per quarter), chord patterns and repeats expanded.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace assets::songs {

inline constexpr std::uint32_t kTicksPerQuarter = 480;
inline constexpr std::uint32_t kTicksPerWhole = 4 * kTicksPerQuarter;
// The chart track plays on this channel (0-based); parts may not use it.
inline constexpr int kChartChannel = 15;

// What a part gives the charts: `Lead` notes come first, `Fill` notes only fill the gaps the lead
// leaves, `None` parts (pads, drums, slow attacks) are charted only on the harder difficulties,
// where they add notes the charted parts leave out (drums never).
enum class ChartRole { Lead, Fill, None };

struct PartNote {
    std::uint32_t tick = 0;
    std::uint32_t length = 0;  // sounding length in ticks (after gate and ties)
    int key = 60;
    int velocity = 90;
    int line = 0;  // source line, for messages
};

struct Part {
    std::string name;
    int line = 0;  // line of the declaration
    int program = 0;
    int channel = 0;  // 0-based
    int volume = 100;
    int pan = 64;
    int reverb = 40;
    // Scales the release time of the instrument's notes (sent as a SoundFont NRPN); below 1 for
    // instruments that ring for seconds after their note ends (harp, some string ensembles).
    double release = 1.0;
    ChartRole role = ChartRole::None;
    std::vector<PartNote> notes;  // sorted by tick, then key
};

struct TempoChange {
    std::uint32_t tick = 0;
    double beatsPerMinute = 120.0;  // quarter notes per minute
    int line = 0;
};

// Least distance in seconds between two chart notes of a difficulty, and between a fill note and
// any other chart note.
struct ChartSpacing {
    double spacing = 0.25;
    double fill = 0.5;
};

struct SongSource {
    std::string title;
    std::string composer;
    int metreNumerator = 4;
    int metreDenominator = 4;
    std::uint32_t pickupTicks = 0;
    std::vector<TempoChange> tempos;  // sorted by tick, the first at tick 0
    // SupperEasy, Easy, Medium, Hard, Expert.
    std::array<ChartSpacing, 5> chart{};
    std::vector<Part> parts;

    std::uint32_t barTicks() const {
        return static_cast<std::uint32_t>(metreNumerator) * (kTicksPerWhole / metreDenominator);
    }
};

// The spacings used when a source sets none.
std::array<ChartSpacing, 5> defaultChartSpacing();

}  // namespace assets::songs
