// splashcanvas-tool contact-sheet: all paintings of the catalog on one sheet with their names
// beneath, to review the built paintings at a glance.
#include "app/tool/command_registry.h"
#include "app/tool/pixel_font.h"
#include "app/tool/tool_assets.h"
#include "engine/io/file_access.h"
#include "engine/render/png_codec.h"
#include "frontend/catalog/image_list.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct SheetOptions {
    std::string output;
    std::string assets;
    int columns = 8;
    bool json = false;
};

constexpr int kTextScale = 2;

// Counts one glyph per byte at the same advance as Sheet::text; the two must change together or
// labels lose their centring.
int textWidth(const std::string& text) {
    return static_cast<int>(text.size()) * app::tool::kGlyphAdvance * kTextScale;
}

// An opaque RGBA canvas, four bytes a pixel, row by row from the top. Drawing changes only the
// three colour bytes, so the alpha set by the constructor stays 255.
class Sheet final {
public:
    Sheet(int width, int height, std::uint8_t grey) {
        image_.width = width;
        image_.height = height;
        // The cast comes first so that the whole product is computed as size_t and not as int.
        image_.rgba.assign(static_cast<std::size_t>(width) * height * 4, grey);
        for (std::size_t i = 3; i < image_.rgba.size(); i += 4) image_.rgba[i] = 255;
    }

    // Clips at the right and bottom only, so left and top must not be negative. run() ensures this
    // by passing pictures no larger than their cell.
    void paste(const engine::png::Image8& picture, int left, int top) {
        for (int y = 0; y < picture.height && top + y < image_.height; ++y) {
            for (int x = 0; x < picture.width && left + x < image_.width; ++x) {
                const std::uint8_t* src =
                    &picture.rgba[(static_cast<std::size_t>(y) * picture.width + x) * 4];
                // Three bytes, without alpha: nothing is blended, and a transparent source pixel
                // shows its stored colour.
                std::copy(src, src + 3, pixel(left + x, top + y));
            }
        }
    }

    // Each dot of a glyph becomes a square of kTextScale pixels. The line may start left of the
    // sheet, as a label wider than its thumbnail can, because fill() clips on all sides.
    void text(const std::string& line, int left, int top, std::uint8_t ink) {
        for (std::size_t i = 0; i < line.size(); ++i) {
            const int gx = left + static_cast<int>(i) * app::tool::kGlyphAdvance * kTextScale;
            app::tool::forEachInk(line[i], [&](int col, int row) {
                fill(gx + col * kTextScale, top + row * kTextScale, kTextScale, kTextScale, ink);
            });
        }
    }

    const engine::png::Image8& image() const { return image_; }

private:
    // Does no bounds check; paste() and fill() clip before they call it.
    std::uint8_t* pixel(int x, int y) {
        return &image_.rgba[(static_cast<std::size_t>(y) * image_.width + x) * 4];
    }

    void fill(int left, int top, int w, int h, std::uint8_t value) {
        for (int y = std::max(0, top); y < std::min(image_.height, top + h); ++y) {
            for (int x = std::max(0, left); x < std::min(image_.width, left + w); ++x) {
                std::uint8_t* p = pixel(x, y);
                p[0] = p[1] = p[2] = value;
            }
        }
    }

    engine::png::Image8 image_;
};

// The built thumbnail of a painting, or the full painting when no thumbnail was built; in the
// assets folder (which holds Resources/) or in a Resources folder given directly.
std::optional<engine::png::Image8> loadPainting(const fs::path& assets, const std::string& id,
                                                std::string& error) {
    const fs::path resources = fs::is_directory(assets / "Resources") ? assets / "Resources" : assets;
    for (const char* folder : {"Paintings_Menu", "Paintings"}) {
        const fs::path path = resources / folder / (id + ".png");
        // With an error code the check does not throw; a path that cannot be examined counts as
        // absent and the next folder is tried.
        std::error_code missing;
        if (!fs::exists(path, missing)) continue;
        std::string why;
        const auto bytes = engine::FileAccess::readBytes(path, &why);
        // Reading and decoding share `why`, so it holds the reason of whichever step failed.
        auto image = bytes ? engine::png::decode(*bytes, why) : std::nullopt;
        // A file that exists but cannot be read ends the search: a broken thumbnail is reported,
        // not hidden behind the full painting.
        if (!image) {
            error = path.string() + ": " + why;
            return std::nullopt;
        }
        return image;
    }
    error = "no painting " + id + " in " + (resources / "Paintings_Menu").string();
    return std::nullopt;
}

// Shrinks by whole factors (box filter) until the picture fits in `side` pixels.
engine::png::Image8 fitted(engine::png::Image8 image, int side) {
    // Each pass halves both sides, so the overall factor is a power of two: 1000 x 600 becomes 500
    // x 300, then 250 x 150. A picture that already fits comes back unchanged and is never
    // enlarged. An odd last row or column is dropped.
    while (image.width > side || image.height > side) {
        engine::png::Image8 half;
        half.width = image.width / 2;
        half.height = image.height / 2;
        half.rgba.resize(static_cast<std::size_t>(half.width) * half.height * 4);
        for (int y = 0; y < half.height; ++y) {
            for (int x = 0; x < half.width; ++x) {
                for (int ch = 0; ch < 4; ++ch) {
                    int sum = 0;
                    for (int k = 0; k < 4; ++k) {
                        // The two bits of k walk the 2 x 2 block: bit 0 steps right, bit 1 steps
                        // down.
                        const int sx = x * 2 + (k & 1);
                        const int sy = y * 2 + (k >> 1);
                        sum += image.rgba[(static_cast<std::size_t>(sy) * image.width + sx) * 4 + ch];
                    }
                    // Adding 2 rounds to the nearest value: a sum of 10 gives 3. The largest sum,
                    // 1020, gives 255 and still fits the byte.
                    half.rgba[(static_cast<std::size_t>(y) * half.width + x) * 4 + ch] =
                        static_cast<std::uint8_t>((sum + 2) / 4);
                }
            }
        }
        image = std::move(half);
    }
    return image;
}

// With --json the reason goes out twice, as an object on standard output and as a line on standard
// error. Returning the exit status lets callers end with one statement.
int fail(const SheetOptions& options, const std::string& why) {
    if (options.json) {
        std::cout << nlohmann::json{{"error", why}}.dump() << '\n';
    }
    std::cerr << "contact-sheet: " << why << '\n';
    return 1;
}

// Lays out a grid, fills it in catalog order, then encodes and writes it. The first painting that
// fails ends the run, before the output file is opened.
int run(const SheetOptions& options) {
    std::string error;
    const fs::path assets = sctool::assetsFolder(options.assets);
    const int count = ImageList::getNumberOfImages();
    constexpr int kThumb = 256;
    constexpr int kGap = 16;
    // The 12 spare pixels are split by the label's offset below: 6 above the text and 6 beneath.
    const int labelHeight = app::tool::kGlyphHeight * kTextScale + 12;
    const int columns = std::max(1, options.columns);
    // Rounds up so that a part-filled last row counts: 50 paintings in 8 columns give 57 / 8 = 7
    // rows.
    const int rows = (count + columns - 1) / columns;
    const int cellWidth = kThumb + kGap;
    const int cellHeight = kThumb + labelHeight + kGap;
    // Each cell includes the gap on its right and bottom; the extra kGap supplies the left and top
    // margins. Eight columns make 8 * 272 + 16 = 2192 pixels.
    Sheet sheet(columns * cellWidth + kGap, rows * cellHeight + kGap, 40);
    for (int i = 0; i < count; ++i) {
        const std::string id = ImageList::getImageAt(i);
        auto picture = loadPainting(assets, id, error);
        if (!picture) return fail(options, error);
        const engine::png::Image8 thumb = fitted(std::move(*picture), kThumb);
        const int left = kGap + (i % columns) * cellWidth;
        const int top = kGap + (i / columns) * cellHeight;
        // Centres what is smaller than the square: a 250 x 150 thumbnail moves 3 right and 53
        // down.
        sheet.paste(thumb, left + (kThumb - thumb.width) / 2, top + (kThumb - thumb.height) / 2);
        const std::string label = std::to_string(i) + " " + id;
        sheet.text(label, left + (kThumb - textWidth(label)) / 2, top + kThumb + 6, 230);
    }
    const std::vector<std::uint8_t> bytes = engine::png::encode(sheet.image(), error);
    // An empty result is how a failed encoding shows. Checking it before the file is opened for
    // truncation leaves an earlier sheet intact.
    if (bytes.empty()) return fail(options, "cannot encode the sheet: " + error);
    std::ofstream out(options.output, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open also leaves the stream in a failed state, so this one test covers both opening
    // and the write call.
    if (!out) return fail(options, "cannot write " + options.output);
    if (options.json) {
        std::cout << nlohmann::json{{"output", options.output}, {"paintings", count}}.dump() << '\n';
    } else {
        std::cout << "wrote " << options.output << " with " << count << " paintings\n";
    }
    return 0;
}

std::function<int()> setupContactSheet(CLI::App& sub) {
    // CLI11 keeps references to these fields and fills them when it parses, after this function
    // has returned. The shared pointer captured by the returned action keeps them alive until
    // then.
    auto options = std::make_shared<SheetOptions>();
    sub.add_option("OUT", options->output, "the sheet to write (PNG)")->required();
    sub.add_option("--assets", options->assets,
                   "the built assets folder (holding Resources/); default $SPLASHCANVAS_ASSETS, then the "
                   "build's own assets folder");
    sub.add_option("--columns", options->columns, "paintings per row (default 8)")->check(CLI::Range(1, 64));
    sub.add_flag("--json", options->json, R"(write {"output": path, "paintings": count})");
    sub.footer(
        "Draws every painting of the catalog, in catalog order, from its menu thumbnail (or the full "
        "painting when there is none), with its position and identifier beneath. A missing or unreadable "
        "painting exits with status 1 and the reason on standard error.");
    return [options] { return run(*options); };
}

// Nothing here reads this object; its constructor does the work during static initialisation, and
// without it the tool would not offer the command.
const sctool::CommandRegistration registration{
    "contact-sheet", "Draw all paintings with their names on one sheet", setupContactSheet};

}  // namespace
