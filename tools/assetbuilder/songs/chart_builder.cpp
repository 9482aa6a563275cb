#include "assetbuilder/songs/chart_builder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <map>
#include <set>

namespace assets::songs {

namespace {

constexpr int kDrumChannel = 9;  // MIDI channel 10, 0-based

struct Candidate {
    std::uint32_t tick = 0;
    double seconds = 0.0;
    std::uint32_t length = 0;
    std::vector<int> keys;  // sorted, distinct
    std::size_t part = 0;
    bool fill = false;
    bool extra = false;  // a note of a part that charts nothing on SupperEasy and Easy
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
    std::map<std::uint32_t, Candidate> extra;
    for (std::size_t p = 0; p < song.parts.size(); ++p) {
        const Part& part = song.parts[p];
        // Drum sounds have no pitch for a lane; the other uncharted parts (pads, inner voices)
        // give the harder difficulties their extra notes.
        if (part.role == ChartRole::None && part.channel == kDrumChannel) continue;
        auto& target = part.role == ChartRole::Lead ? lead : part.role == ChartRole::Fill ? fill : extra;
        std::map<std::uint32_t, Candidate> own;
        for (const PartNote& n : part.notes) {
            Candidate& c = own[n.tick];
            c.tick = n.tick;
            c.part = p;
            c.fill = part.role != ChartRole::Lead;
            c.extra = part.role == ChartRole::None;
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
    for (auto& [tick, c] : extra) {
        if (!lead.count(tick) && !fill.count(tick)) all.push_back(c);
    }
    return all;
}

using Chosen = std::vector<const Candidate*>;

void byTime(Chosen& chosen) {
    std::sort(chosen.begin(), chosen.end(), [](const Candidate* a, const Candidate* b) { return a->tick < b->tick; });
}

// Takes candidates by priority (lead before fill before extra notes, strong beats before weak,
// then time), each kept when it keeps its distance from every note already `accepted`. Returns
// them in the order they were taken.
Chosen takeByPriority(const std::vector<Candidate>& candidates, const ChartSpacing& spacing, bool extras,
                      std::set<double>& accepted, const std::set<std::uint32_t>& skip = {}) {
    Chosen order;
    for (const Candidate& c : candidates) {
        if ((extras || !c.extra) && !skip.count(c.tick)) order.push_back(&c);
    }
    std::stable_sort(order.begin(), order.end(), [](const Candidate* a, const Candidate* b) {
        if (a->fill != b->fill) return !a->fill;
        if (a->extra != b->extra) return !a->extra;
        if (a->weight != b->weight) return a->weight > b->weight;
        return a->tick < b->tick;
    });
    Chosen chosen;
    for (const Candidate* c : order) {
        const double gap = c->fill ? std::max(spacing.spacing, spacing.fill) : spacing.spacing;
        if (!keepsDistance(accepted, c->seconds, gap)) continue;
        accepted.insert(c->seconds);
        chosen.push_back(c);
    }
    return chosen;
}

Chosen select(const std::vector<Candidate>& candidates, const ChartSpacing& spacing) {
    std::set<double> accepted;
    Chosen chosen = takeByPriority(candidates, spacing, false, accepted);
    byTime(chosen);
    return chosen;
}

// Whether `a` gives way before `b` when Easy must give up notes: fills before the lead, weak
// beats before strong ones.
bool weaker(const Candidate& a, const Candidate& b) {
    if (a.fill != b.fill) return a.fill;
    return a.weight < b.weight;
}

// Removes the weakest notes of `easy` (by time), among equals the one closest to its neighbours,
// until `keep` remain; returns them strongest first.
Chosen giveUp(Chosen& easy, std::size_t keep) {
    Chosen removed;
    while (easy.size() > keep) {
        std::size_t worst = 0;
        double worstRoom = 0.0;
        for (std::size_t i = 0; i < easy.size(); ++i) {
            const double before = i > 0 ? easy[i]->seconds - easy[i - 1]->seconds : 1e9;
            const double after = i + 1 < easy.size() ? easy[i + 1]->seconds - easy[i]->seconds : 1e9;
            const double room = std::min(before, after);
            const bool first = i == 0;
            if (first || weaker(*easy[i], *easy[worst]) ||
                (!weaker(*easy[worst], *easy[i]) && room < worstRoom)) {
                worst = i;
                worstRoom = room;
            }
        }
        removed.push_back(easy[worst]);
        easy.erase(easy.begin() + static_cast<std::ptrdiff_t>(worst));
    }
    std::reverse(removed.begin(), removed.end());
    return removed;
}

// The five charts' notes. SupperEasy and Easy by their spacing. Expert holds Easy's notes and
// every further note of the music its spacing allows (the charted parts first, then the
// uncharted ones). Easy holds at most four fifths of Expert's notes: where the music has too few
// notes to add, Easy gives up its weakest, which become the first further notes. Medium and Hard
// hold Easy's notes and the first third and two thirds of the further notes. So each harder
// chart holds its easier neighbour's notes and more.
std::array<Chosen, 5> selectAll(const std::vector<Candidate>& candidates, const SongSource& song) {
    std::array<Chosen, 5> out;
    out[0] = select(candidates, song.chart[0]);
    std::set<double> accepted;
    Chosen easy = takeByPriority(candidates, song.chart[1], false, accepted);
    std::set<std::uint32_t> easyTicks;
    for (const Candidate* c : easy) easyTicks.insert(c->tick);
    const Chosen added = takeByPriority(candidates, song.chart[4], true, accepted, easyTicks);
    byTime(easy);
    const std::size_t expert = easy.size() + added.size();
    Chosen further = giveUp(easy, std::min(easy.size(), expert * 4 / 5));
    further.insert(further.end(), added.begin(), added.end());
    out[1] = std::move(easy);
    const std::size_t n = further.size();
    const std::array<std::size_t, 3> shares = {(n + 2) / 3, (2 * n + 2) / 3, n};
    for (std::size_t i = 0; i < shares.size(); ++i) {
        Chosen& chart = out[2 + i];
        chart = out[1];
        chart.insert(chart.end(), further.begin(), further.begin() + static_cast<std::ptrdiff_t>(shares[i]));
        byTime(chart);
    }
    return out;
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
    std::vector<std::vector<int>> partKeys(song.parts.size());
    for (std::size_t p = 0; p < song.parts.size(); ++p) {
        for (const PartNote& n : song.parts[p].notes) partKeys[p].push_back(n.key);
        std::sort(partKeys[p].begin(), partKeys[p].end());
        partKeys[p].erase(std::unique(partKeys[p].begin(), partKeys[p].end()), partKeys[p].end());
    }
    SongCharts charts;
    const std::array<Chosen, 5> selected = selectAll(candidates, song);
    for (std::size_t tab = 0; tab < charts.size(); ++tab) {
        const Chosen& chosen = selected[tab];
        auto& notes = charts[tab];
        for (std::size_t i = 0; i < chosen.size(); ++i) {
            const Candidate& c = *chosen[i];
            ChartNote note;
            note.tick = c.tick;
            note.seconds = c.seconds;
            note.part = c.part;
            note.fill = c.fill;
            const std::uint32_t untilNext = i + 1 < chosen.size() ? chosen[i + 1]->tick - c.tick : c.length;
            note.length = std::max<std::uint32_t>(1, std::min(c.length, untilNext));
            const int low = laneOf(partKeys[c.part], c.keys.front());
            note.lanes.push_back(low);
            if (c.keys.size() > 1) {
                int high = laneOf(partKeys[c.part], c.keys.back());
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
