// Parse-and-extract throughput of the song content reader beside libsmf walking the same bytes:
// a set of generated multi-track songs, one large synthetic multi-track file, and the files of
// $SC_SONGS_DIR (*.mid, *.bin) when it is set (tools/fetch-midi-corpus.sh gathers real ones from
// Debian packages), whole and as its smallest and largest quarters by size. Without it those
// sets are left out. Reports bytes/s and files/s.
#include "songcontent/binary_content_file.h"
#include "songcontent/midi_builder.h"
#include "songcontent/note_generation.h"

#include <benchmark/benchmark.h>
#include <smf.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace midi = sctest::midi;
using Vekora::ContentReader::NoteData;
using Vekora::ContentReader::NoteGeneration;
using Vekora::ContentReader::NoteTab;

// A small deterministic generator, so every run measures the same bytes.
class Random final {
public:
    explicit Random(std::uint32_t seed) : state_(seed * 2654435761u + 1) {}
    std::uint32_t next(std::uint32_t bound) {
        state_ = state_ * 1664525u + 1013904223u;
        return (state_ >> 8) % bound;
    }

private:
    std::uint32_t state_;
};

struct SongShape {
    int seconds;
    int instrumentTracks;
    bool chart;
};

// A song as a sequencer writes it: a conductor track with tempo and metre, melodic parts with
// programs, controllers, pitch bends and notes, a drum part on channel 10, and optionally a
// five-lane chart track for every difficulty.
midi::Bytes generateSong(std::uint32_t seed, const SongShape& shape) {
    Random rnd(seed);
    const std::uint16_t tpq = 480;
    const std::uint32_t tempo = 400000 + rnd.next(200000);
    const std::uint64_t length = static_cast<std::uint64_t>(shape.seconds) * 1000000 / tempo * tpq;
    std::vector<midi::Track> tracks;

    midi::Track conductor;
    conductor.text(0, 0x03, "Song " + std::to_string(seed)).tempo(0, tempo).meta(0, 0x58, {4, 2, 24, 8});
    conductor.meta(0, 0x59, {0, 0}).tempo(length / 2, tempo - 20000).text(length / 2, 0x06, "Chorus");
    tracks.push_back(conductor);

    for (int part = 0; part < shape.instrumentTracks; ++part) {
        midi::Track t;
        t.runningStatus = part % 2 == 0;
        t.zeroVelocityOffs = part % 3 == 0;
        const int melodic = part % 15;  // the 15 channels other than channel 10
        const auto channel = static_cast<std::uint8_t>(melodic >= 9 ? melodic + 1 : melodic);
        t.text(0, 0x03, "Part " + std::to_string(part))
            .program(0, channel, static_cast<std::uint8_t>(rnd.next(128)));
        t.channelEvent(0, {static_cast<std::uint8_t>(0xB0 | channel), 7, 100});
        t.channelEvent(
            0, {static_cast<std::uint8_t>(0xB0 | channel), 10, static_cast<std::uint8_t>(rnd.next(128))});
        const std::uint64_t step = tpq / (1u << rnd.next(3));  // quarters, eighths or sixteenths
        const auto base = static_cast<std::uint8_t>(36 + 12 * (part % 4));
        for (std::uint64_t tick = 0; tick < length; tick += step) {
            const int voices = part % 4 == 2 ? 3 : 1;  // some parts play chords
            for (int v = 0; v < voices; ++v) {
                t.note(tick, static_cast<std::uint8_t>(base + rnd.next(24) + 4 * v), step - step / 4, channel,
                       static_cast<std::uint8_t>(60 + rnd.next(60)));
            }
            if (rnd.next(8) == 0) {
                t.channelEvent(tick, {static_cast<std::uint8_t>(0xE0 | channel),
                                      static_cast<std::uint8_t>(rnd.next(128)),
                                      static_cast<std::uint8_t>(rnd.next(128))});
            }
            if (rnd.next(16) == 0) t.channelEvent(tick, {static_cast<std::uint8_t>(0xB0 | channel), 64, 127});
        }
        tracks.push_back(std::move(t));
    }

    midi::Track drums;
    drums.runningStatus = true;
    drums.program(0, 9, 0);
    for (std::uint64_t tick = 0; tick < length; tick += tpq / 4) {
        drums.note(tick, 42, 30, 9, 80);
        if (tick % tpq == 0) drums.note(tick, (tick / tpq) % 2 ? 38 : 36, 60, 9, 110);
    }
    tracks.push_back(drums);

    if (shape.chart) {
        midi::Track chart;
        chart.text(0, 0x03, "Chart");
        for (int tab = 0; tab < 5; ++tab) {
            const std::uint64_t step = tpq * 2 / (tab + 1);
            for (std::uint64_t tick = 0; tick < length; tick += step) {
                chart.note(tick, static_cast<std::uint8_t>(48 + 12 * tab + rnd.next(5)), step / 2);
            }
        }
        tracks.push_back(chart);
    }
    return midi::file(1, tpq, tracks);
}

struct FileSet {
    std::vector<midi::Bytes> files;
    std::size_t bytes = 0;
    void add(midi::Bytes b) {
        bytes += b.size();
        files.push_back(std::move(b));
    }
};

// A generated file that the reader refuses would measure an early failure, not a parse.
void requireReadable(const FileSet& set, const char* name) {
    for (std::size_t i = 0; i < set.files.size(); ++i) {
        NoteGeneration::GetNotes(
            std::span<const std::uint8_t>(set.files[i]), NoteTab::Easy, [](auto&&...) {},
            [&](const std::string& message) {
                std::fprintf(stderr, "%s file %zu is not readable: %s\n", name, i, message.c_str());
                std::exit(1);
            });
    }
}

FileSet generatedSongs() {
    FileSet set;
    for (std::uint32_t i = 0; i < 25; ++i)
        set.add(generateSong(i, {30, 6 + static_cast<int>(i % 7), i % 3 != 2}));
    return set;
}

FileSet largeFile() {
    FileSet set;
    set.add(generateSong(1000, {1200, 21, true}));  // 20 minutes, 23 tracks
    return set;
}

// libsmf stops the process on an assertion for some malformed files, so a child process tries
// each outside file first.
bool libsmfSurvives(const midi::Bytes& bytes) {
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        smf_t* smf = smf_load_from_memory(bytes.data(), static_cast<int>(bytes.size()));
        if (smf == nullptr) _exit(1);
        while (smf_get_next_event(smf) != nullptr) {
        }
        smf_delete(smf);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool readableByBoth(const midi::Bytes& bytes) {
    bool ours = false;
    NoteGeneration::GetNotes(
        std::span<const std::uint8_t>(bytes), NoteTab::Easy, [&](auto&&...) { ours = true; },
        [](const std::string&) {});
    return ours && libsmfSurvives(bytes);
}

FileSet songsDir(const char* dir) {
    FileSet set;
    std::error_code ec;
    std::vector<std::filesystem::path> paths;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        const auto ext = entry.path().extension();
        if (entry.is_regular_file() && (ext == ".mid" || ext == ".bin")) paths.push_back(entry.path());
    }
    std::sort(paths.begin(), paths.end());
    for (const auto& p : paths) {
        std::ifstream in(p, std::ios::binary);
        midi::Bytes bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // Both readers walk the same files: those both can read.
        if (!readableByBoth(bytes)) {
            std::fprintf(stderr, "skipping %s: not readable by both readers\n", p.c_str());
            continue;
        }
        set.add(std::move(bytes));
    }
    return set;
}

void report(benchmark::State& state, const FileSet& set) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * set.bytes));
    state.counters["files/s"] = benchmark::Counter(static_cast<double>(state.iterations() * set.files.size()),
                                                   benchmark::Counter::kIsRate);
    state.counters["MB"] = static_cast<double>(set.bytes) / 1e6;
}

// Ours: the level's entry, parsing the file, merging its tracks and extracting the Easy notes.
void vekoraGetNotes(benchmark::State& state, const FileSet* set) {
    std::size_t notes = 0;
    for (auto _ : state) {
        for (const midi::Bytes& f : set->files) {
            NoteGeneration::GetNotes(
                std::span<const std::uint8_t>(f), NoteTab::Easy,
                [&](std::optional<std::vector<NoteData>> n, float) { notes += n->size(); },
                [](const std::string&) {});
        }
        benchmark::DoNotOptimize(notes);
    }
    report(state, *set);
}

// Ours, the parse model alone (tracks and tempo map; the combined track is made on demand).
void vekoraParse(benchmark::State& state, const FileSet* set) {
    for (auto _ : state) {
        for (const midi::Bytes& f : set->files) {
            try {
                Vekora::Synth::BinaryContent::BinaryContentFile file{std::span<const std::uint8_t>(f)};
                benchmark::DoNotOptimize(file.Tracks().size());
            } catch (const std::exception&) {
            }
        }
    }
    report(state, *set);
}

// Ours, the parse model with the combined track asked for, as a caller walking all events in
// time order would.
void vekoraParseCombined(benchmark::State& state, const FileSet* set) {
    for (auto _ : state) {
        for (const midi::Bytes& f : set->files) {
            try {
                Vekora::Synth::BinaryContent::BinaryContentFile file{std::span<const std::uint8_t>(f)};
                benchmark::DoNotOptimize(file.CombinedTrack().midiEvents.size());
            } catch (const std::exception&) {
            }
        }
    }
    report(state, *set);
}

// libsmf's parse alone: load from memory (which reads every track and times every event through
// the tempo map), then free.
void libsmfLoad(benchmark::State& state, const FileSet* set) {
    for (auto _ : state) {
        for (const midi::Bytes& f : set->files) {
            smf_t* smf = smf_load_from_memory(f.data(), static_cast<int>(f.size()));
            if (smf == nullptr) continue;
            benchmark::DoNotOptimize(smf->number_of_tracks);
            smf_delete(smf);
        }
    }
    report(state, *set);
}

// libsmf: load from memory (which times every event through the tempo map) and walk the events
// in time order across tracks, gathering the note-on times, the same work the level's entry does.
void libsmfWalk(benchmark::State& state, const FileSet* set) {
    std::vector<double> times;
    for (auto _ : state) {
        for (const midi::Bytes& f : set->files) {
            smf_t* smf = smf_load_from_memory(f.data(), static_cast<int>(f.size()));
            if (smf == nullptr) continue;
            times.clear();
            while (smf_event_t* e = smf_get_next_event(smf)) {
                if (e->midi_buffer_length >= 3 && (e->midi_buffer[0] & 0xF0) == 0x90 &&
                    e->midi_buffer[2] > 0) {
                    times.push_back(e->time_seconds);
                }
            }
            benchmark::DoNotOptimize(times.data());
            smf_delete(smf);
        }
    }
    report(state, *set);
}

void registerSet(const std::string& name, const FileSet* set) {
    if (set->files.empty()) return;
    benchmark::RegisterBenchmark(("Vekora_GetNotes/" + name).c_str(), vekoraGetNotes, set)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("Libsmf_LoadAndWalk/" + name).c_str(), libsmfWalk, set)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("Vekora_ParseOnly/" + name).c_str(), vekoraParse, set)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("Libsmf_LoadOnly/" + name).c_str(), libsmfLoad, set)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("Vekora_ParseCombined/" + name).c_str(), vekoraParseCombined, set)
        ->Unit(benchmark::kMillisecond);
}

// The smallest and the largest quarter of a set by file size, to compare the cost per byte.
FileSet quarterBySize(const FileSet& set, bool largest) {
    std::vector<const midi::Bytes*> order;
    for (const midi::Bytes& f : set.files) order.push_back(&f);
    std::stable_sort(order.begin(), order.end(),
                     [](const midi::Bytes* a, const midi::Bytes* b) { return a->size() < b->size(); });
    const std::size_t quarter = (order.size() + 3) / 4;
    FileSet out;
    for (std::size_t i = 0; i < quarter && i < order.size(); ++i)
        out.add(*order[largest ? order.size() - 1 - i : i]);
    return out;
}

// libsmf reports every file it loads through GLib's log; that would drown the table.
void quietGlib(const gchar*, GLogLevelFlags, const gchar*, gpointer) {}

}  // namespace

int main(int argc, char** argv) {
    g_log_set_default_handler(quietGlib, nullptr);
    static const FileSet songs = generatedSongs();
    static const FileSet large = largeFile();
    static const FileSet dir =
        std::getenv("SC_SONGS_DIR") ? songsDir(std::getenv("SC_SONGS_DIR")) : FileSet{};
    requireReadable(songs, "generated song");
    requireReadable(large, "large");
    registerSet("GeneratedSongs", &songs);
    registerSet("LargeFile", &large);
    registerSet("SongsDir", &dir);
    static const FileSet smallest = quarterBySize(dir, false);
    static const FileSet largest = quarterBySize(dir, true);
    registerSet("SongsDirSmallestQuarter", &smallest);
    registerSet("SongsDirLargestQuarter", &largest);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
