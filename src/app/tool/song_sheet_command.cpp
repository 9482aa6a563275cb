// splashcanvas-tool song-sheet: one picture of a built song for review - its audio waveform with
// the notes of all five difficulties over it on a common time line, as the content reader
// delivers them from StreamingAssets/<id>.bin, and the clip decoded from Resources/Songs/<id>.ogg.
#include "app/tool/command_registry.h"
#include "app/tool/pixel_font.h"
#include "app/tool/tool_assets.h"
#include "engine/audio/decoded_pcm.h"
#include "engine/io/file_access.h"
#include "engine/render/png_codec.h"
#include "songcontent/note_generation.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using Vekora::ContentReader::NoteData;
using Vekora::ContentReader::NoteDataType;
using Vekora::ContentReader::NoteTab;

// The parser writes into these fields through references taken in setupSongSheet, so the object
// has to outlive that function.
struct SongSheetOptions {
    std::string id;
    std::string out;
    std::string assets;
    bool json = false;
};

struct Rgb {
    std::uint8_t r, g, b;
};

// An opaque RGBA image, four bytes a pixel, rows from the top down. Every shape ends in blend,
// which clips, so callers may draw partly or wholly outside the picture.
class Canvas final {
public:
    Canvas(int width, int height, Rgb background) : image_{width, height, {}} {
        // The buffer must have its full size before fill runs, since blend indexes straight into
        // it.
        image_.rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
        fill(0, 0, width, height, background);
    }

    int width() const { return image_.width; }
    int height() const { return image_.height; }
    const engine::png::Image8& image() const { return image_; }

    // Blends `c` over the pixel with `alpha` from 0 to 1.
    void blend(int x, int y, Rgb c, float alpha = 1.0f) {
        if (x < 0 || y < 0 || x >= image_.width || y >= image_.height) return;
        std::uint8_t* p = &image_.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(image_.width) +
                                        static_cast<std::size_t>(x)) *
                                       4];
        // disc and ring pass raw coverage that may lie below 0 or above 1; the clamp turns it into
        // plain none or full.
        const float a = std::clamp(alpha, 0.0f, 1.0f);
        // The bytes widen to int before the subtraction, so a darker colour gives a negative step
        // instead of wrapping. From 20 towards 232 at alpha 0.5 the result is 20 + 212 * 0.5 =
        // 126.
        p[0] = static_cast<std::uint8_t>(std::lround(p[0] + (c.r - p[0]) * a));
        p[1] = static_cast<std::uint8_t>(std::lround(p[1] + (c.g - p[1]) * a));
        p[2] = static_cast<std::uint8_t>(std::lround(p[2] + (c.b - p[2]) * a));
        p[3] = 255;
    }

    // The right and bottom ends are exclusive, and a width or height of zero or less draws
    // nothing.
    void fill(int x0, int y0, int w, int h, Rgb c, float alpha = 1.0f) {
        for (int y = y0; y < y0 + h; ++y) {
            for (int x = x0; x < x0 + w; ++x) blend(x, y, c, alpha);
        }
    }

    // Smooths the edge by the distance from each pixel's centre to the disc's. With radius 4 a
    // pixel at distance 3.5 or less is solid, one at 4 gets half the colour and one at 4.5 none.
    void disc(float cx, float cy, float radius, Rgb c) {
        // The extra pixel makes room for the soft edge and for the fraction that the casts cut off
        // the centre.
        const int r = static_cast<int>(std::ceil(radius)) + 1;
        for (int y = static_cast<int>(cy) - r; y <= static_cast<int>(cy) + r; ++y) {
            for (int x = static_cast<int>(cx) - r; x <= static_cast<int>(cx) + r; ++x) {
                const float d =
                    std::hypot(static_cast<float>(x) + 0.5f - cx, static_cast<float>(y) + 0.5f - cy);
                blend(x, y, c, radius + 0.5f - d);
            }
        }
    }

    // Alpha is 1 where the distance equals the radius and falls to 0 one pixel inside and outside
    // it. With radius 6.5 a pixel at distance 6 gets 0.5.
    void ring(float cx, float cy, float radius, Rgb c) {
        const int r = static_cast<int>(std::ceil(radius)) + 2;
        for (int y = static_cast<int>(cy) - r; y <= static_cast<int>(cy) + r; ++y) {
            for (int x = static_cast<int>(cx) - r; x <= static_cast<int>(cx) + r; ++x) {
                const float d =
                    std::hypot(static_cast<float>(x) + 0.5f - cx, static_cast<float>(y) + 0.5f - cy);
                blend(x, y, c, 1.0f - std::fabs(d - radius));
            }
        }
    }

    // Upper-case text in the 5 x 7 font, `scale` pixels per font pixel; returns the width drawn.
    int text(int x, int y, const std::string& s, int scale, Rgb c) {
        int cursor = x;
        for (char ch : s) {
            // Each inked font pixel becomes a square of scale by scale pixels, so text grows in
            // whole steps and stays sharp.
            app::tool::forEachInk(ch, [&](int col, int row) { fill(cursor + col * scale, y + row * scale, scale, scale, c); });
            // The advance is added after the last character too, so the returned width includes
            // its trailing gap.
            cursor += app::tool::kGlyphAdvance * scale;
        }
        return cursor - x;
    }

private:
    engine::png::Image8 image_;
};

// Indexed by the number that load casts to NoteTab, so the order here has to follow that enum. The
// names also serve as keys of the JSON counts.
constexpr std::array<const char*, 5> kTabNames{"SupperEasy", "Easy", "Medium", "Hard", "Expert"};
// One colour for each lane, indexed by a note's clamped stringIndex; lane 0 is the lowest line of
// a row.
constexpr std::array<Rgb, 5> kLaneColours{
    {{232, 84, 92}, {240, 160, 48}, {232, 216, 74}, {82, 200, 120}, {74, 154, 232}}};
constexpr Rgb kBackground{20, 22, 28};
constexpr Rgb kRowShade{28, 31, 39};
constexpr Rgb kGrid{44, 48, 58};
constexpr Rgb kWave{108, 142, 191};
constexpr Rgb kLabel{220, 224, 232};
constexpr Rgb kDim{140, 146, 160};

// What draw needs of a song. The field seconds is the span of the common time axis, which can be
// longer than the clip.
struct SheetData {
    std::array<std::vector<NoteData>, 5> notes;
    engine::DecodedPcm pcm;
    double seconds = 0.0;
};

// Loads both files of the song; on failure returns absent and sets `error` to a one-line reason.
std::optional<SheetData> load(const std::filesystem::path& assets, const std::string& id,
                              std::string& error) {
    const auto binPath = assets / "StreamingAssets" / (id + ".bin");
    const auto oggPath = assets / "Resources" / "Songs" / (id + ".ogg");
    const auto bin = engine::FileAccess::readBytes(binPath, &error);
    if (!bin) return std::nullopt;
    const auto ogg = engine::FileAccess::readBytes(oggPath, &error);
    if (!ogg) return std::nullopt;
    SheetData data;
    // GetNotes answers through one of two callbacks. Both write to locals by reference and ok is
    // read straight after the call, so this relies on the answer arriving before GetNotes returns.
    for (std::size_t tab = 0; tab < 5; ++tab) {
        bool ok = false;
        Vekora::ContentReader::NoteGeneration::GetNotes(
            *bin, static_cast<NoteTab>(tab),
            [&](std::optional<std::vector<NoteData>> notes, float) {
                // A difficulty delivered without a list becomes an empty row with 0 notes; only
                // the error callback fails the load.
                data.notes[tab] = notes.value_or(std::vector<NoteData>{});
                ok = true;
            },
            [&](const std::string& message) { error = binPath.string() + ": " + message; });
        if (!ok) return std::nullopt;
    }
    auto pcm = engine::readOggVorbis(*ogg, error);
    // Both values are divisors further on, here and in envelope, so a clip with no channels or no
    // sample rate is refused before it is used.
    if (!pcm || pcm->channels < 1 || pcm->frequency <= 0) {
        error = oggPath.string() + ": " + (error.empty() ? std::string("no audio") : error);
        return std::nullopt;
    }
    data.pcm = std::move(*pcm);
    // The samples of the channels are interleaved, so a frame is one sample of each. 88200 samples
    // in 2 channels are 44100 frames, which is one second at 44100 Hz.
    const auto frames = data.pcm.samples.size() / static_cast<std::size_t>(data.pcm.channels);
    data.seconds = static_cast<double>(frames) / data.pcm.frequency;
    // Stretches the axis when a chart runs past the audio, with half a second to spare so that the
    // last note keeps clear of the right edge. Only the last note of each list is looked at, which
    // counts on the lists being in time order.
    for (const auto& list : data.notes) {
        if (!list.empty())
            data.seconds = std::max(data.seconds, static_cast<double>(list.back().timeAppear) + 0.5);
    }
    return data;
}

// The loudest and quietest sample of each pixel column, mono mix.
std::vector<std::pair<float, float>> envelope(const engine::DecodedPcm& pcm, double seconds, int columns) {
    // Both bounds start at zero, so the low one never rises above it and the high one never falls
    // below it. Each column's bar therefore touches the middle line, and draw can rely on low <=
    // high.
    std::vector<std::pair<float, float>> env(static_cast<std::size_t>(columns), {0.0f, 0.0f});
    const auto channels = static_cast<std::size_t>(pcm.channels);
    const std::size_t frames = pcm.samples.size() / channels;
    for (std::size_t i = 0; i < frames; ++i) {
        float v = 0;
        for (std::size_t c = 0; c < channels; ++c) v += pcm.samples[i * channels + c];
        v /= static_cast<float>(channels);
        const double t = static_cast<double>(i) / pcm.frequency;
        // Scales time to a column: with 30 seconds over 1620 columns, t = 15 lands in column 810.
        // The clamp keeps a value that rounds up to the full width inside the vector.
        const auto col = static_cast<std::size_t>(std::clamp(t / seconds * columns, 0.0, columns - 1.0));
        env[col].first = std::min(env[col].first, v);
        env[col].second = std::max(env[col].second, v);
    }
    return env;
}

// Paints from back to front: grid, waveform strip, then for each row its shade, faint waveform,
// lane lines and notes. Since each layer blends over what is there, changing the order changes
// what stays visible.
Canvas draw(const SheetData& data, const std::string& id) {
    constexpr int kWidth = 1800, kLeft = 150, kRight = 30, kTitle = 44, kWaveHeight = 170, kRowHeight = 110;
    constexpr int kAxis = 36;
    // 44 + 170 + 5 * 110 + 36 = 800 pixels.
    const int height = kTitle + kWaveHeight + 5 * kRowHeight + kAxis;
    Canvas canvas(kWidth, height, kBackground);
    const int plotWidth = kWidth - kLeft - kRight;
    // Maps time 0 to the left edge of the plot and data.seconds to its right edge. The plot is
    // 1620 pixels wide, so a 30 second song gets 54 pixels a second. Grid, waveform and notes
    // share this scale, which is what lines them up.
    auto xAt = [&](double t) { return kLeft + static_cast<float>(t / data.seconds * plotWidth); };

    char title[160];
    // snprintf cuts a very long identifier to the buffer instead of writing past it.
    std::snprintf(title, sizeof title, "%s   %.1f S", id.c_str(), data.seconds);
    canvas.text(16, 14, title, 3, kLabel);

    // Time grid: a line every second, labelled every five.
    const int top = kTitle, bottom = kTitle + kWaveHeight + 5 * kRowHeight;
    for (int s = 0; s <= static_cast<int>(data.seconds); ++s) {
        const int x = static_cast<int>(xAt(s));
        canvas.fill(x, top, 1, bottom - top, kGrid, s % 5 == 0 ? 1.0f : 0.5f);
        if (s % 5 == 0) canvas.text(x - 6, bottom + 10, std::to_string(s), 2, kDim);
    }

    const auto env = envelope(data.pcm, data.seconds, plotWidth);
    // The tiny start value keeps the divisions by peak below defined for a silent clip.
    float peak = 1e-6f;
    // The low bound is zero or negative, so its sign is flipped to compare it as a loudness.
    for (const auto& [lo, hi] : env) peak = std::max({peak, -lo, hi});
    // The waveform strip, then the same envelope faintly behind every chart row.
    const int waveMid = kTitle + kWaveHeight / 2;
    canvas.text(16, waveMid - 7, "AUDIO", 2, kDim);
    for (int col = 0; col < plotWidth; ++col) {
        const auto& [lo, hi] = env[static_cast<std::size_t>(col)];
        // Scaled so that the loudest column reaches 85 - 8 = 77 pixels from the middle. y grows
        // downwards, so the high sample gives the upper end of the bar.
        const int y0 = waveMid - static_cast<int>(hi / peak * (kWaveHeight / 2 - 8));
        const int y1 = waveMid - static_cast<int>(lo / peak * (kWaveHeight / 2 - 8));
        // A silent column has both ends on the middle line and still draws one pixel, which keeps
        // the strip unbroken.
        canvas.fill(kLeft + col, y0, 1, std::max(1, y1 - y0 + 1), kWave);
    }

    for (std::size_t tab = 0; tab < 5; ++tab) {
        const int rowTop = kTitle + kWaveHeight + static_cast<int>(tab) * kRowHeight;
        // Shades rows 0, 2 and 4. At 0.8 the grid lines painted earlier still show through a
        // little.
        if (tab % 2 == 0) canvas.fill(kLeft, rowTop, plotWidth, kRowHeight, kRowShade, 0.8f);
        const int rowMid = rowTop + kRowHeight / 2;
        for (int col = 0; col < plotWidth; ++col) {
            const auto& [lo, hi] = env[static_cast<std::size_t>(col)];
            // Uses the same peak as the strip above but a smaller reach, 55 - 4 = 51 pixels, so
            // the wave stays inside its row.
            const int y0 = rowMid - static_cast<int>(hi / peak * (kRowHeight / 2 - 4));
            const int y1 = rowMid - static_cast<int>(lo / peak * (kRowHeight / 2 - 4));
            canvas.fill(kLeft + col, y0, 1, std::max(1, y1 - y0 + 1), kWave, 0.18f);
        }
        const auto& notes = data.notes[tab];
        canvas.text(16, rowTop + 30, kTabNames[tab], 2, kLabel);
        canvas.text(16, rowTop + 58, std::to_string(notes.size()) + " NOTES", 2, kDim);
        // Lane 0 lies 96 pixels below the row's top and lane 4 lies 14 below it. Multiplying
        // before the integer division gives offsets of 0, 20, 41, 61 and 82, so the top lane lands
        // exactly on its margin.
        auto laneY = [&](int lane) {
            return static_cast<float>(rowTop + kRowHeight - 14 - lane * (kRowHeight - 28) / 4);
        };
        for (int lane = 0; lane < 5; ++lane) {
            canvas.fill(kLeft, static_cast<int>(laneY(lane)), plotWidth, 1,
                        kLaneColours[static_cast<std::size_t>(lane)], 0.22f);
        }
        for (const NoteData& n : notes) {
            // A string index outside 0 to 4 is drawn on the nearest outer lane, and the colour
            // lookup stays within its array.
            const int lane = std::clamp(n.stringIndex, 0, 4);
            const float x = xAt(n.timeAppear);
            const Rgb c = kLaneColours[static_cast<std::size_t>(lane)];
            // The stem ends at the next lane up. From lane 0 it is 20 + 1 = 21 pixels long; on
            // lane 4, which has none above, it shrinks to one pixel under the disc.
            if (n.type == NoteDataType::Multi) {
                // A chord: a ring around the note and a stem up through the lanes above.
                canvas.fill(static_cast<int>(x), static_cast<int>(laneY(std::min(4, lane + 1))), 1,
                            static_cast<int>(laneY(lane) - laneY(std::min(4, lane + 1))) + 1, kLabel, 0.7f);
                canvas.disc(x, laneY(lane), 4.0f, c);
                canvas.ring(x, laneY(lane), 6.5f, kLabel);
            } else {
                canvas.disc(x, laneY(lane), 4.0f, c);
            }
        }
    }
    canvas.text(16, bottom + 10, "SECONDS", 2, kDim);
    return canvas;
}

// Loads, draws, encodes and writes, then reports on standard output. Any failure goes to standard
// error and gives exit status 1.
int run(const SongSheetOptions& options) {
    const std::filesystem::path assets = sctool::assetsFolder(options.assets);
    std::string error;
    const auto data = load(assets, options.id, error);
    if (!data) {
        std::cerr << "song-sheet: " << error << '\n';
        return 1;
    }
    const Canvas canvas = draw(*data, options.id);
    const std::vector<std::uint8_t> png = engine::png::encode(canvas.image(), error);
    std::ofstream out(options.out, std::ios::binary);
    // An empty buffer counts as a failed encoding. A file that could not be opened shows up here
    // as well, because writing to such a stream fails.
    if (png.empty() ||
        !out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()))) {
        std::cerr << "song-sheet: cannot write " << options.out << (error.empty() ? "" : ": " + error)
                  << '\n';
        return 1;
    }
    if (options.json) {
        // This JSON type sorts its keys, so the counts come out alphabetically and not from easy
        // to hard.
        nlohmann::json counts = nlohmann::json::object();
        for (std::size_t tab = 0; tab < 5; ++tab) counts[kTabNames[tab]] = data->notes[tab].size();
        nlohmann::json doc;
        doc["id"] = options.id;
        doc["out"] = options.out;
        // Rounds to whole milliseconds: 30.12345 becomes 30.123.
        doc["seconds"] = std::round(data->seconds * 1000.0) / 1000.0;
        doc["counts"] = counts;
        std::cout << doc.dump() << '\n';
    } else {
        std::cout << options.out << ": " << options.id;
        for (std::size_t tab = 0; tab < 5; ++tab)
            std::cout << ' ' << kTabNames[tab] << ' ' << data->notes[tab].size();
        std::cout << '\n';
    }
    return 0;
}

std::function<int()> setupSongSheet(CLI::App& sub) {
    // Shared ownership, because parsing fills the fields after this function has returned and the
    // returned callback reads them later still.
    auto options = std::make_shared<SongSheetOptions>();
    sub.add_option("ID", options->id, "the song identifier, e.g. CanonInD_Pachelbel_30s")->required();
    sub.add_option("OUT", options->out, "the PNG to write")->required();
    sub.add_option(
        "--assets", options->assets,
        "the built assets folder (with StreamingAssets/ and Resources/); default $SPLASHCANVAS_ASSETS, then "
        "the build's own assets folder");
    sub.add_flag("--json", options->json,
                 R"(write {"counts": {"SupperEasy": n, ...}, "id": ..., "out": ..., "seconds": ...})");
    sub.footer(
        "Draws the song's audio waveform and, below it on the same time line, the notes of its five "
        "difficulties as the content reader delivers them, one row each with its five lanes; chords "
        "(Multi notes) are ringed. Exits with status 1 and the reason when a file is missing or unreadable.");
    return [options] { return run(*options); };
}

// A constant at namespace scope, so it is constructed at program start and passes on the name,
// summary and setup function without any call to it in this file.
const sctool::CommandRegistration registration{"song-sheet", "Draw a song's five charts over its waveform",
                                               setupSongSheet};

}  // namespace
