// Rendering, mastering and the job that writes a song: loudness, limits, the fade, the
// synth's schedule and determinism.
#include "assetbuilder/asset_job.h"
#include "assetbuilder/songs/midi_file_writer.h"
#include "assetbuilder/songs/song_builder.h"
#include "assetbuilder/songs/song_mastering.h"
#include "assetbuilder/songs/song_renderer.h"
#include "engine/audio/decoded_pcm.h"
#include "support/temp_dir.h"
#include "tools/songs/song_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <numbers>
#include <vector>

namespace {

using namespace assets::songs;

// Buffers here are interleaved stereo, so a length in samples is 2 * seconds * kRate, and frame i
// sits at 2 * i and 2 * i + 1.
constexpr int kRate = 44100;

// Fills both channels with the same tone: 3 s gives 132300 frames, or 264600 floats. The level may
// exceed 1, because nothing clips here.
std::vector<float> sine(double amplitude, double hz, double seconds) {
    std::vector<float> out(static_cast<std::size_t>(2 * seconds * kRate));
    for (std::size_t i = 0; i < out.size() / 2; ++i) {
        const float v = static_cast<float>(
            amplitude * std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) / kRate));
        out[2 * i] = out[2 * i + 1] = v;
    }
    return out;
}

TEST(SongMastering, LoudnessOfASineFollowsItsLevel) {
    // A 997 Hz sine at full scale in one channel reads -3.01; in both channels 0.
    for (double db : {-6.0, -20.0, -40.0}) {
        // Turns decibels into an amplitude: -20 dB gives 0.1 and -40 dB gives 0.01.
        const double a = std::pow(10.0, db / 20.0);
        EXPECT_NEAR(SongMastering::loudness(sine(a, 997.0, 3.0), kRate), db, 0.15) << db << " dBFS";
    }
    // One second of silence has no energy and its logarithm no finite value, so the meter must
    // answer with its floor, exactly -70.
    EXPECT_DOUBLE_EQ(SongMastering::loudness(std::vector<float>(2 * kRate, 0.0f), kRate), -70.0);
}

TEST(SongMastering, BringsSongsToTheTargetUnderTheCeilingAndFadesOut) {
    MasteringSettings settings;
    // About -34, -10.5 and +3.5 dB against full scale, so the input runs from faint to beyond what
    // a clip can hold.
    for (double level : {0.02, 0.3, 1.5}) {
        std::vector<float> pcm = sine(level, 440.0, 5.0);
        // A loud spike the limiter must catch.
        pcm[2 * 44100] = pcm[2 * 44100 + 1] = static_cast<float>(4 * level);
        // Mastering works in place: the checks below read the same vector that held the sine. The
        // spike sits at frame 44100, one second in, in both channels.
        const MasteringReport report = SongMastering::master(pcm, kRate, settings);
        EXPECT_NEAR(report.loudnessAfter, settings.targetLoudness, 1.0) << "input level " << level;
        float peak = 0;
        for (float v : pcm) peak = std::max(peak, std::fabs(v));
        // The small allowance covers rounding to float at the ceiling.
        EXPECT_LE(peak, settings.ceiling + 1e-6) << "input level " << level;
        EXPECT_EQ(pcm.back(), 0.0f) << "the fade ends in silence";
        EXPECT_EQ(pcm.size(), static_cast<std::size_t>(2 * 5 * kRate));
    }
}

// At 500000 microseconds per quarter and 480 ticks per quarter, 960 ticks last one second: the
// note sounds for 1 s, and tick 480 is 0.5 s. Setting asChart moves it from channel 0 to channel
// 15.
std::vector<std::uint8_t> singleNoteFile(std::uint32_t tick, int program, int key, bool asChart) {
    MidiTrackWriter conductor;
    conductor.tempo(0, 500000);
    MidiTrackWriter track;
    track.program(0, asChart ? 15 : 0, program);
    track.note(tick, 960, asChart ? 15 : 0, key, 100);
    return writeMidiFile({conductor, track}, 480);
}

// Two seconds are enough for the one-second note wherever these tests put it, and keep the
// rendering short.
RenderSettings shortRender() {
    RenderSettings s;
    s.seconds = 2.0;
    return s;
}

TEST(SongRenderer, ANoteIsHeardOnItsTick) {
    for (int program : {0, 24, 46, 56}) {
        const std::vector<float> pcm =
            SongRenderer(shortRender()).render(singleNoteFile(480, program, 67, false));
        ASSERT_EQ(pcm.size(), static_cast<std::size_t>(2 * 2 * kRate));
        float peak = 0;
        // The peak is taken only up to 4096 frames (93 ms) after the note's tick at frame 22050,
        // so an instrument that swells later can't raise the threshold and make its start look
        // late.
        for (std::size_t i = 0; i < 2 * 4096 + 2 * 22050; ++i) peak = std::max(peak, std::fabs(pcm[i]));
        std::size_t first = 0;
        // Finds the first frame where either channel reaches 30 % of that peak. A silent render
        // gives peak 0, stops at frame 0 and then fails the check against 0.5 s.
        while (first < pcm.size() / 2 &&
               std::max(std::fabs(pcm[2 * first]), std::fabs(pcm[2 * first + 1])) < 0.3f * peak) {
            ++first;
        }
        // The note's tick is 0.5 s; the renderer starts it early by its attack, on a 64-frame block.
        EXPECT_NEAR(static_cast<double>(first) / kRate, 0.5, 0.0015) << "program " << program;
    }
}

TEST(SongRenderer, TheChartTrackIsNotPlayed) {
    // The chart note is the only note in the file, so any sound would have to come from the chart
    // track.
    const std::vector<float> pcm = SongRenderer(shortRender()).render(singleNoteFile(0, 0, 60, true));
    float peak = 0;
    for (float v : pcm) peak = std::max(peak, std::fabs(v));
    EXPECT_LT(peak, 1e-6f)
        << "a track on chart keys only is the chart, not music (the reverb keeps a tiny offset)";
}

TEST(SongRenderer, RefusesAMissingSoundFont) {
    RenderSettings s = shortRender();
    s.soundFont = "/nonexistent/none.sf2";
    // Construction and rendering share one expression, so the error may come from either.
    EXPECT_THROW(SongRenderer(s).render(singleNoteFile(0, 0, 67, false)), std::runtime_error);
}

TEST(SongBuilder, TwoBuildsGiveTheSameBytes) {
    const std::string id = "TwinkleTwinkle_Traditional_30s";
    // One builder serves both builds, so state left over from the first would also show as a
    // difference.
    const SongBuilder builder;
    const BuiltSong a = builder.build(songtest::readSongSource(id), id + ".song");
    const BuiltSong b = builder.build(songtest::readSongSource(id), id + ".song");
    EXPECT_EQ(a.midi, b.midi);
    EXPECT_EQ(a.ogg, b.ogg);
    std::string error;
    const auto pcm = engine::readOggVorbis(a.ogg, error);
    ASSERT_TRUE(pcm) << error;
    EXPECT_EQ(pcm->channels, 2);
    EXPECT_EQ(pcm->frequency, 44100);
    EXPECT_EQ(pcm->samples.size(), static_cast<std::size_t>(2 * 30 * 44100)) << "exactly 30 seconds";
    EXPECT_NEAR(a.mastering.loudnessAfter, -16.0, 1.0);
}

TEST(SongJobs, OneJobPerSourceWritingItsTwoFiles) {
    sctest::TempDir dir("sc-songs");
    std::filesystem::create_directories(dir.path() / "content" / "songs");
    const std::string id = "OdeToJoy_Beethoven_30s";
    std::filesystem::copy_file(songtest::songSourceDir() / (id + ".song"),
                               dir.path() / "content" / "songs" / (id + ".song"));
    const assets::BuildContext ctx{dir.path() / "content", dir.path() / "out"};
    const assets::JobProvider* provider = nullptr;
    for (const auto& [name, p] : assets::jobProviders()) {
        // Stays null if no provider has this name, which the assertion below reports before the
        // pointer is used.
        if (name == "songs") provider = &p;
    }
    ASSERT_NE(provider, nullptr) << "the songs part registers a job provider named \"songs\"";
    auto jobs = (*provider)(ctx);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].name, id);
    EXPECT_EQ(jobs[0].group, "songs");
    // Paths are relative to the output folder, and the order counts because whole vectors are
    // compared.
    const std::vector<std::filesystem::path> outputs{
        std::filesystem::path("StreamingAssets") / (id + ".bin"),
        std::filesystem::path("Resources/Songs") / (id + ".ogg")};
    EXPECT_EQ(jobs[0].outputs, outputs);
    EXPECT_EQ((*provider)(ctx)[0].fingerprint, jobs[0].fingerprint) << "the fingerprint is stable";
    ASSERT_TRUE(jobs[0].build(ctx));
    for (const auto& o : outputs) EXPECT_GT(std::filesystem::file_size(ctx.outputDir / o), 1000u) << o;
    { std::ofstream(dir.path() / "content" / "songs" / (id + ".song"), std::ios::app) << "% changed\n"; }
    // The appending stream is a temporary, closed at the end of its statement, so this new
    // provider call reads the complete changed file, while jobs[0] still holds the earlier
    // fingerprint.
    EXPECT_NE((*provider)(ctx)[0].fingerprint, jobs[0].fingerprint)
        << "a changed source changes the fingerprint";
}

}  // namespace
