/*
 * Turns interface text into textures and draws them line by line into a render target. Measuring
 * and drawing take their font from the same per-size, per-style store and split text the same way,
 * so a measured block matches what is drawn. Each line becomes a white texture, kept in a bounded
 * cache, and gets its colour only as a tint at draw time. An empty font path is the shared "no
 * font" state: measuring then estimates and drawing does nothing.
 */
#include "engine/backend/sdl/sdl_text.h"

#include "engine/core/log.h"
#include "engine/render/rasterizer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <sstream>

namespace engine::sdl {
namespace {

constexpr std::size_t kCacheLimit = 512;

// Tries the requested file first, then two fixed DejaVu locations; an empty result means no font
// at all. The error_code overloads make an unreadable path count as absent instead of throwing.
std::string findFont(const std::filesystem::path& given) {
    std::error_code ec;
    if (!given.empty() && std::filesystem::is_regular_file(given, ec)) return given.string();
    for (const char* p : {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                          "/usr/share/fonts/TTF/DejaVuSans.ttf"}) {
        if (std::filesystem::exists(p, ec)) {
            if (!given.empty()) Log::warning(concat("Font not found: ", given.string(), "; using ", p));
            return p;
        }
    }
    if (!given.empty()) Log::error(concat("Font not found: ", given.string()));
    return {};
}

int ttfStyle(FontStyle s) {
    switch (s) {
        case FontStyle::Bold: return TTF_STYLE_BOLD;
        case FontStyle::Italic: return TTF_STYLE_ITALIC;
        case FontStyle::BoldAndItalic: return TTF_STYLE_BOLD | TTF_STYLE_ITALIC;
        case FontStyle::Normal: return TTF_STYLE_NORMAL;
    }
    return TTF_STYLE_NORMAL;
}

// A final newline adds no line of its own: "a\n" gives one line, "a\n\n" gives two.
std::vector<std::string> splitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::string line;
    std::istringstream in{std::string(text)};
    while (std::getline(in, line)) lines.push_back(line);
    // Empty text still counts as one line, so it measures one line high instead of zero.
    if (lines.empty()) lines.emplace_back();
    return lines;
}

}  // namespace

// Owns one SDL_ttf handle, which has to be closed while the library is still initialised.
struct TextRenderer::Font {
    TTF_Font* font = nullptr;
    ~Font() {
        if (font) TTF_CloseFont(font);
    }
};

TextRenderer::TextRenderer(const std::filesystem::path& fontFile) {
    if (TTF_WasInit() == 0 && TTF_Init() != 0) {
        Log::error(concat("Fonts unavailable: ", TTF_GetError()));
        return;
    }
    fontPath_ = findFont(fontFile);
    if (fontPath_.empty()) Log::error("No font file found for interface text");
}

TextRenderer::~TextRenderer() {
    // Fonts must close before TTF_Quit; left to the member destructors, they would close after it.
    fonts_.clear();
    cache_.clear();
    if (TTF_WasInit() != 0) TTF_Quit();
}

// Opens a font on first use and keeps it until the renderer is destroyed; the returned pointer
// stays owned by fonts_. Null means no usable font.
TextRenderer::Font* TextRenderer::font(int pixelSize, FontStyle style) {
    if (fontPath_.empty()) return nullptr;
    // Clamped before the key is built, so sizes 1 and 4 share one handle.
    pixelSize = std::clamp(pixelSize, 4, 400);
    auto key = std::make_pair(pixelSize, static_cast<int>(style));
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second.get();
    auto f = std::make_unique<Font>();
    f->font = TTF_OpenFont(fontPath_.c_str(), pixelSize);
    if (!f->font) {
        Log::error(concat("Font could not be opened: ", TTF_GetError()));
        // One failed open turns the renderer off: ok() becomes false and later calls return null
        // at the top, without logging the same error every frame.
        fontPath_.clear();
        return nullptr;
    }
    // The style is a setting of the handle itself, which is why it is part of the key.
    TTF_SetFontStyle(f->font, ttfStyle(style));
    return fonts_.emplace(key, std::move(f)).first->second.get();
}

Vec2 TextRenderer::measure(std::string_view text, float pixelSize, FontStyle style) {
    Font* f = font(static_cast<int>(std::lround(pixelSize)), style);
    // Without a font, layout still gets a plausible size, counted in bytes: 10 bytes at size 20
    // give 110 by 24.
    if (!f) return {0.55f * pixelSize * static_cast<float>(text.size()), 1.2f * pixelSize};
    float w = 0;
    const auto lines = splitLines(text);
    for (const auto& line : lines) {
        int lw = 0;
        int lh = 0;
        TTF_SizeUTF8(f->font, line.c_str(), &lw, &lh);
        w = std::max(w, static_cast<float>(lw));
    }
    // Uses the same line skip that draw steps by: three lines with a skip of 24 are 72 high.
    return {w, static_cast<float>(TTF_FontLineSkip(f->font) * static_cast<int>(lines.size()))};
}

// Returns the cached texture of one line or builds it; null for an empty line, a missing font or a
// failed conversion, none of which is cached.
std::shared_ptr<Texture2D> TextRenderer::rasterize(const std::string& line, int pixelSize, FontStyle style) {
    // Size and style come first as plain numbers, so a "|" inside the text cannot make two keys
    // equal.
    const std::string key = std::to_string(pixelSize) + "|" + std::to_string(static_cast<int>(style)) + "|" + line;
    if (auto it = cache_.find(key); it != cache_.end()) return it->second;
    Font* f = font(pixelSize, style);
    if (!f || line.empty()) return nullptr;
    SDL_Surface* s = TTF_RenderUTF8_Blended(f->font, line.c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) return nullptr;
    // On little-endian machines this format stores the bytes as R, G, B, A, so alpha is the fourth
    // byte of each pixel.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(s);
    if (!rgba) return nullptr;
    // White with the glyphs' coverage as alpha: 8-bit texels hold these values exactly.
    auto tex = std::make_shared<Texture2D>(rgba->w, rgba->h, TextureFormat::RGBA32, false);
    std::vector<Color> px(static_cast<std::size_t>(rgba->w) * static_cast<std::size_t>(rgba->h));
    for (int y = 0; y < rgba->h; ++y) {
        // Rows are stepped by pitch, since a surface may pad them beyond four bytes per pixel.
        const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x) {
            const float a = row[4 * x + 3] / 255.0f;
            // Surface rows run from the top, texture rows from the bottom: with a height of 20,
            // row 0 lands in row 19.
            px[static_cast<std::size_t>(rgba->h - 1 - y) * static_cast<std::size_t>(rgba->w) + static_cast<std::size_t>(x)] =
                Color(1, 1, 1, a);
        }
    }
    SDL_FreeSurface(rgba);
    tex->setPixels(std::move(px));
    tex->setFilterMode(FilterMode::Bilinear);
    tex->apply(false);
    // Drops the line that was added first; a cache hit does not renew its place. Both containers
    // must hold the same keys, so they change together.
    if (cache_.size() >= kCacheLimit) {
        cache_.erase(cacheOrder_.front());
        cacheOrder_.pop_front();
    }
    cache_.emplace(key, tex);
    cacheOrder_.push_back(key);
    return tex;
}

void TextRenderer::draw(RenderTarget& target, const UiDrawItem& item) {
    const int size = static_cast<int>(std::lround(item.fontSize));
    Font* f = font(size, item.fontStyle);
    if (!f) return;
    const auto lines = splitLines(item.text);
    const float lineSkip = static_cast<float>(TTF_FontLineSkip(f->font));
    Rasterizer raster;
    // Y grows upwards, so lines start at the block's top edge: y 100 and height 48 start at 148,
    // and a skip of 24 puts the next at 124.
    float top = item.textRect.y + item.textRect.height;
    for (const auto& line : lines) {
        auto tex = rasterize(line, size, item.fontStyle);
        if (tex) {
            const float w = static_cast<float>(tex->width());
            const float h = static_cast<float>(tex->height());
            // Each line keeps the run's horizontal alignment inside the measured block.
            float x = item.textRect.x;
            // The remainder picks the column: 0 left, 1 centred, 2 right. In a 200 wide block, an
            // 80 wide line shifts by 0, 60 or 120.
            const int a = static_cast<int>(item.alignment) % 3;
            if (a == 1) x += (item.textRect.width - w) * 0.5f;
            if (a == 2) x += item.textRect.width - w;
            DrawState state;
            state.texture = tex.get();
            state.tint = item.color;
            state.depthTest = false;
            state.depthWrite = false;
            if (item.clip) {
                state.clip = RectInt{static_cast<int>(item.clip->x), static_cast<int>(item.clip->y),
                                     static_cast<int>(std::ceil(item.clip->width)), static_cast<int>(std::ceil(item.clip->height))};
            }
            // Whole-pixel positions at the texture's own size keep texels on pixels, so bilinear
            // filtering does not blur the glyphs.
            raster.drawScreenRect(target, Rect{std::round(x), std::round(top - h), w, h}, Rect{0, 0, 1, 1}, state);
        }
        // Also runs for lines without a texture, so blank lines keep their height.
        top -= lineSkip;
    }
}

}  // namespace engine::sdl
