/*
 * Builds five charts from a song's parts. Onsets are gathered once into a list of candidates with
 * one entry per tick; each chart then picks its own subset by priority and spacing and converts
 * the picks into notes with lanes. Selection returns pointers into the shared list, so the list
 * must stay alive and unchanged until the notes are built. Spacing is judged in seconds from the
 * tempo map, while order and note lengths use ticks.
 */
#include "assetbuilder/songs/chart_builder.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <set>

namespace assets::songs {

namespace {

struct Candidate {
    std::uint32_t tick = 0;
    double seconds = 0.0;
    std::uint32_t length = 0;
    std::vector<int> keys;  // sorted, distinct
    std::size_t part = 0;
    bool fill = false;
    int weight = 0;
};

// Whether `t` keeps at least `gap` seconds from every accepted time.
bool keepsDistance(const std::set<double>& accepted, double t, double gap) {
    constexpr double slack = 1e-6;  // tick times are exact in double; equal spacings still pass
    // The set is sorted, so only the nearest accepted time on either side of t can be too close.
    auto next = accepted.lower_bound(t);
    if (next != accepted.end() && *next - t < gap - slack) return false;
    if (next != accepted.begin() && t - *std::prev(next) < gap - slack) return false;
    return true;
}

std::vector<Candidate> gatherCandidates(const SongSource& song,
                                        const Vekora::Synth::BinaryContent::TempoMap& map, double chartEnd) {
    std::map<std::uint32_t, Candidate> lead;
    std::map<std::uint32_t, Candidate> fill;
    for (std::size_t p = 0; p < song.parts.size(); ++p) {
        const Part& part = song.parts[p];
        if (part.role == ChartRole::None) continue;
        auto& target = part.role == ChartRole::Lead ? lead : fill;
        // Notes of one part sharing a tick are merged here first, so a chord becomes one candidate
        // and never mixes keys with another part.
        std::map<std::uint32_t, Candidate> own;
        for (const PartNote& n : part.notes) {
            Candidate& c = own[n.tick];
            c.tick = n.tick;
            c.part = p;
            c.fill = part.role == ChartRole::Fill;
            c.keys.push_back(n.key);
            c.length = std::max(c.length, n.length);
        }
        for (auto& [tick, c] : own) {
            if (target.count(tick)) continue;  // an earlier part of the same role marks this onset
            std::sort(c.keys.begin(), c.keys.end());
            c.keys.erase(std::unique(c.keys.begin(), c.keys.end()), c.keys.end());
            c.seconds = map.secondsAt(tick);
            c.weight = ChartBuilder::metricWeight(song, tick);
            if (c.seconds < chartEnd) target.emplace(tick, c);
        }
    }
    std::vector<Candidate> all;
    for (auto& [tick, c] : lead) all.push_back(c);
    for (auto& [tick, c] : fill) {
        if (!lead.count(tick)) all.push_back(c);
    }
    return all;
}

std::vector<const Candidate*> select(const std::vector<Candidate>& candidates, const ChartSpacing& spacing) {
    std::vector<const Candidate*> order;
    for (const Candidate& c : candidates) order.push_back(&c);
    // Lead onsets come before fill onsets, then heavier beats, then earlier ticks. Picking is
    // greedy and an accepted onset is not displaced: at a spacing of 0.6 s, a downbeat at 2.0 s
    // shuts out a weaker lead onset at 1.75 s although that one is earlier.
    std::stable_sort(order.begin(), order.end(), [](const Candidate* a, const Candidate* b) {
        if (a->fill != b->fill) return !a->fill;
        if (a->weight != b->weight) return a->weight > b->weight;
        return a->tick < b->tick;
    });
    std::set<double> accepted;
    std::vector<const Candidate*> chosen;
    for (const Candidate* c : order) {
        const double gap = c->fill ? std::max(spacing.spacing, spacing.fill) : spacing.spacing;
        if (!keepsDistance(accepted, c->seconds, gap)) continue;
        accepted.insert(c->seconds);
        chosen.push_back(c);
    }
    std::sort(chosen.begin(), chosen.end(),
              [](const Candidate* a, const Candidate* b) { return a->tick < b->tick; });
    return chosen;
}

}  // namespace

std::uint32_t microsecondsPerQuarter(double beatsPerMinute) {
    return static_cast<std::uint32_t>(std::llround(60'000'000.0 / beatsPerMinute));
}

Vekora::Synth::BinaryContent::TempoMap songTempoMap(const SongSource& song) {
    using Vekora::Synth::BinaryContent::TempoMap;
    std::vector<TempoMap::Change> changes;
    for (const TempoChange& t : song.tempos)
        changes.push_back({t.tick, microsecondsPerQuarter(t.beatsPerMinute)});
    // The first listed tempo is also passed as the initial one, so ticks before its change do not
    // fall back to the default.
    const std::uint32_t initial = song.tempos.empty() ? TempoMap::defaultMicrosecondsPerQuarter
                                                      : changes.front().microsecondsPerQuarter;
    return TempoMap::ticksPerQuarter(static_cast<std::int32_t>(kTicksPerQuarter), initial, changes);
}

int ChartBuilder::metricWeight(const SongSource& song, std::uint32_t tick) {
    const std::uint32_t bar = song.barTicks();
    const std::uint32_t beat = kTicksPerWhole / static_cast<std::uint32_t>(song.metreDenominator);
    // Position counted from the first full bar. Adding a bar before subtracting keeps the unsigned
    // value from wrapping: with a 1920-tick bar and a 480-tick pickup, tick 0 lands at 1440 and
    // tick 480 at 0, the downbeat.
    const std::uint32_t inBar = (tick + bar - song.pickupTicks % bar) % bar;
    if (inBar == 0) return 5;
    if (song.metreNumerator % 2 == 0 && inBar % (bar / 2) == 0) return 4;
    if (inBar % beat == 0) return 3;
    if (beat % 2 == 0 && inBar % (beat / 2) == 0) return 2;
    if (beat % 4 == 0 && inBar % (beat / 4) == 0) return 1;
    return 0;
}

int ChartBuilder::laneOf(const std::vector<int>& distinctKeys, int key) {
    const auto it = std::lower_bound(distinctKeys.begin(), distinctKeys.end(), key);
    const int n = static_cast<int>(distinctKeys.size());
    // A part with a single pitch gets the middle lane, which also keeps the division below from a
    // zero divisor.
    if (n <= 1) return 2;
    const int rank = static_cast<int>(std::distance(distinctKeys.begin(), it));
    // Scales the rank to 0-4 with rounding: among 8 keys, rank 1 gives (4 + 3) / 7 = 1 and rank 7
    // gives (28 + 3) / 7 = 4. The key must be in the sorted list, since one above all others could
    // land past lane 4.
    return (rank * 4 + (n - 1) / 2) / (n - 1);
}

SongCharts ChartBuilder::build(const SongSource& song, double chartEndSeconds) {
    const auto map = songTempoMap(song);
    const std::vector<Candidate> candidates = gatherCandidates(song, map, chartEndSeconds);
    // Ranks cover the keys of the whole part, charted or not, so a pitch ranks alike in the five
    // charts.
    std::vector<std::vector<int>> partKeys(song.parts.size());
    for (std::size_t p = 0; p < song.parts.size(); ++p) {
        for (const PartNote& n : song.parts[p].notes) partKeys[p].push_back(n.key);
        std::sort(partKeys[p].begin(), partKeys[p].end());
        partKeys[p].erase(std::unique(partKeys[p].begin(), partKeys[p].end()), partKeys[p].end());
    }
    SongCharts charts;
    for (std::size_t tab = 0; tab < charts.size(); ++tab) {
        const auto chosen = select(candidates, song.chart[tab]);
        auto& notes = charts[tab];
        for (std::size_t i = 0; i < chosen.size(); ++i) {
            const Candidate& c = *chosen[i];
            ChartNote note;
            note.tick = c.tick;
            note.seconds = c.seconds;
            note.part = c.part;
            note.fill = c.fill;
            // A note is cut at the next charted onset, so charted notes do not overlap.
            const std::uint32_t untilNext = i + 1 < chosen.size() ? chosen[i + 1]->tick - c.tick : c.length;
            note.length = std::max<std::uint32_t>(1, std::min(c.length, untilNext));
            const int low = laneOf(partKeys[c.part], c.keys.front());
            note.lanes.push_back(low);
            if (c.keys.size() > 1) {
                int high = laneOf(partKeys[c.part], c.keys.back());
                // Both ends of a chord can round to one lane. The second then takes a neighbour,
                // which is the lower one from lane 4, so the pair has to be sorted afterwards.
                if (high == low) high = low < 4 ? low + 1 : low - 1;
                note.lanes.push_back(high);
                std::sort(note.lanes.begin(), note.lanes.end());
            }
            notes.push_back(std::move(note));
        }
    }
    return charts;
}

}  // namespace assets::songs
