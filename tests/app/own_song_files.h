// Material for the own-song tests: MIDI files of a given number of notes, a chart-pack song
// folder (notes.mid with lanes in every difficulty, Ogg Vorbis parts, song.ini) and pictures,
// all written by the tests themselves.
#pragma once

#include "engine/audio/ogg_vorbis_encoder.h"
#include "engine/render/png_codec.h"
#include "level_content.h"
#include "songcontent/midi_builder.h"

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace sctest::own {

using Bytes = std::vector<std::uint8_t>;

// `count` melody notes `spacing` seconds apart from 0.5 s (120 beats a minute, 480 ticks a beat),
// on one piano track.
inline Bytes melody(int count, double spacing = 0.35, std::uint8_t firstKey = 60) {
    midi::Track track;
    track.tempo(0, 500000);
    track.program(0, 0, 0);
    for (int i = 0; i < count; ++i) {
        const auto tick = static_cast<std::uint64_t>(std::lround((0.5 + i * spacing) * 960.0));
        track.note(tick, static_cast<std::uint8_t>(firstKey + (i * 5) % 12), 100);
    }
    return midi::file(0, 480, {track});
}

// A song folder's chart: a "PART GUITAR" track with `perTab[t]` notes in the lanes of
// difficulty t (Easy 60.., Medium 72.., Hard 84.., Expert 96..), plus an overdrive phrase (116)
// and forced notes (65) that are no lanes; and a vocals track the chart must ignore.
inline Bytes chartNotes(const std::vector<int>& perTab) {
    midi::Track tempo;
    tempo.tempo(0, 500000);
    midi::Track guitar;
    guitar.text(0, 0x03, "PART GUITAR");
    for (std::size_t t = 0; t < perTab.size(); ++t) {
        const int base = 60 + 12 * static_cast<int>(t);
        for (int i = 0; i < perTab[t]; ++i)
            guitar.note(static_cast<std::uint64_t>(480 + i * 240), static_cast<std::uint8_t>(base + i % 5), 120);
    }
    guitar.note(480, 116, 4800);
    guitar.note(960, 65, 60);
    midi::Track vocals;
    vocals.text(0, 0x03, "PART VOCALS");
    for (int i = 0; i < 30; ++i) vocals.note(static_cast<std::uint64_t>(480 + i * 480), 62, 200);
    return midi::file(1, 480, {tempo, guitar, vocals});
}

inline Bytes sineOgg(double seconds, double frequency) {
    constexpr int rate = 22050;
    const auto frames = static_cast<std::size_t>(seconds * rate);
    std::vector<float> pcm(frames * 2);
    for (std::size_t i = 0; i < frames; ++i)
        pcm[2 * i] = pcm[2 * i + 1] = 0.3f * static_cast<float>(std::sin(6.2831853 * frequency * i / rate));
    return *engine::OggVorbisEncoder::encode(pcm, 2, rate);
}

inline Bytes text(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

// A song folder as a chart pack ships it.
inline void writeChartPack(const std::filesystem::path& folder, const std::vector<int>& perTab) {
    level::writeFile(folder / "notes.mid", chartNotes(perTab));
    level::writeFile(folder / "song.ogg", sineOgg(12.0, 220.0));
    level::writeFile(folder / "guitar.ogg", sineOgg(14.0, 330.0));
    level::writeFile(folder / "song.ini", text("[song]\nname = Night Drive\nartist = The Testers\ndelay = 0\n"));
}

// A PNG `w` x `h`: the left half red, the right half blue.
inline Bytes halvesPng(int w, int h) {
    engine::png::Image8 image{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 4)};
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * w + x) * 4];
            p[0] = x < w / 2 ? 230 : 20;
            p[1] = 20;
            p[2] = x < w / 2 ? 20 : 230;
            p[3] = 255;
        }
    }
    std::string error;
    return engine::png::encode(image, error);
}

}  // namespace sctest::own
