// A chart note and the sound it stands for may differ by at most 10 ms: the songs are built,
// their Ogg Vorbis clips decoded, onsets found by spectral flux, and every Easy note must have one
// within 10 ms. A sample of songs with different instruments runs by default; set
// SC_SONG_ONSETS=all to check all 25 (about a minute).
#include "assetbuilder/songs/song_builder.h"
#include "engine/audio/decoded_pcm.h"
#include "tools/songs/onset_detector.h"
#include "tools/songs/song_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

namespace {

using namespace assets::songs;

constexpr double kTolerance = 0.010;

// The detector the songs are checked with: twelfth-octave bands, a four-frame lag and a
// neighbouring-band maximum against vibrato, peaks above a local mean.
sctest::OnsetDetectorSettings songDetector() {
    sctest::OnsetDetectorSettings s;
    s.compression = 100;
    s.lag = 4;
    s.maxFilterBins = 1;
    s.meanBeforeSeconds = 0.1;
    s.meanAfterSeconds = 0.1;
    s.threshold = 0.2;
    s.scalePercentile = 0.95;
    return s;
}

// Signed distance from `t` to the nearest onset.
double nearest(const std::vector<double>& onsets, double t) {
    auto it = std::lower_bound(onsets.begin(), onsets.end(), t);
    double best = 1e9;
    if (it != onsets.end()) best = *it - t;
    if (it != onsets.begin() && std::fabs(*(it - 1) - t) < std::fabs(best)) best = *(it - 1) - t;
    return best;
}

TEST(OnsetDetector, FindsSharpTonesWhereTheyStart) {
    // Plucked tones from 98 Hz to 1.6 kHz every 0.23 s over a steady held tone.
    std::vector<double> starts;
    for (int i = 0; i < 20; ++i) starts.push_back(0.5 + 0.23 * i);
    std::vector<float> pcm(2 * 6 * 44100);
    for (std::size_t i = 0; i < pcm.size() / 2; ++i) {
        const double t = static_cast<double>(i) / 44100;
        double v = 0.05 * std::sin(2 * std::numbers::pi * 330 * t);
        for (std::size_t k = 0; k < starts.size(); ++k) {
            const double on = starts[k];
            const double hz = 98.0 * std::pow(2.0, static_cast<double>((k * 7) % 48) / 12.0);
            if (t >= on) {
                v += 0.2 * std::min(1.0, (t - on) / 0.002) * std::exp(-6 * (t - on)) *
                     std::sin(2 * std::numbers::pi * hz * (t - on));
            }
        }
        pcm[2 * i] = pcm[2 * i + 1] = static_cast<float>(v);
    }
    const auto onsets = sctest::OnsetDetector(songDetector()).detect(pcm, 2, 44100);
    for (double on : starts) EXPECT_NEAR(nearest(onsets, on), 0.0, 0.0025) << "the tone at " << on << " s";
    std::size_t heldOnly = 0;
    for (double t : onsets) heldOnly += t > 5.4 && t < 5.9;
    EXPECT_EQ(heldOnly, 0u) << "a held tone alone has no onsets";
}

struct OnsetReport {
    std::size_t notes = 0;
    std::size_t misses = 0;
    double worst = 0;
    std::size_t shiftedHits = 0;  // notes 40 ms off that still find an onset: the check's power
    std::string detail;
};

OnsetReport checkSong(const std::string& id) {
    const BuiltSong song = SongBuilder().build(songtest::readSongSource(id), id + ".song");
    std::string error;
    const auto pcm = engine::readOggVorbis(song.ogg, error);
    if (!pcm) throw std::runtime_error("cannot decode: " + error);
    const auto onsets =
        sctest::OnsetDetector(songDetector()).detect(pcm->samples, pcm->channels, pcm->frequency);
    const auto easy = songtest::readerNotes(song.midi, Vekora::ContentReader::NoteTab::Easy);
    OnsetReport r;
    r.notes = easy.size();
    for (const auto& n : easy) {
        const double d = nearest(onsets, n.timeAppear);
        if (std::fabs(d) > kTolerance) {
            ++r.misses;
            r.detail += " " + std::to_string(n.timeAppear) + " s (" + std::to_string(d * 1000) + " ms)";
        } else {
            r.worst = std::max(r.worst, std::fabs(d));
        }
        for (double shift : {-0.04, 0.04})
            r.shiftedHits += std::fabs(nearest(onsets, n.timeAppear + shift)) <= kTolerance;
    }
    return r;
}

class SongOnsets : public testing::TestWithParam<std::string> {};

TEST_P(SongOnsets, EveryEasyNoteIsHeardWithinTenMilliseconds) {
    const std::string id = GetParam();
    const std::string which = std::getenv("SC_SONG_ONSETS") ? std::getenv("SC_SONG_ONSETS") : "";
    const std::vector<std::string> sample{"FlightOfTheBumblebee_RimskyKorsakov_30s",
                                          "CanonInD_Pachelbel_30s",
                                          "FurElise_Beethoven_30s",
                                          "BlueDanube_Strauss_30s",
                                          "WilliamTell_Rossini_30s",
                                          "TheSwan_SaintSaens_30s"};
    if (which != "all" && std::find(sample.begin(), sample.end(), id) == sample.end()) {
        GTEST_SKIP() << "outside the default sample; SC_SONG_ONSETS=all checks every song";
    }
    const OnsetReport r = checkSong(id);
    EXPECT_EQ(r.misses, 0u) << r.misses << " of " << r.notes
                            << " Easy notes have no onset within 10 ms:" << r.detail;
    EXPECT_LT(r.shiftedHits, r.notes / 2)
        << "a chart 40 ms off should mostly miss, or the check proves nothing";
    RecordProperty("worst_ms", std::to_string(r.worst * 1000));
}

INSTANTIATE_TEST_SUITE_P(Catalog, SongOnsets, testing::ValuesIn(songtest::songIds()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
