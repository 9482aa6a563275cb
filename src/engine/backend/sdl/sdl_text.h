// Interface text through SDL_ttf: measures runs and draws them into a render target, caching
// the rasterised runs. Falls back to a built-in font file search when none is given.
#pragma once

#include "engine/core/math.h"
#include "engine/render/render_target.h"
#include "engine/ui/text_style.h"
#include "engine/ui/ui_draw_item.h"

#include <filesystem>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine::sdl {

class TextRenderer final {
public:
    explicit TextRenderer(const std::filesystem::path& fontFile);
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    bool ok() const { return !fontPath_.empty(); }
    Vec2 measure(std::string_view text, float pixelSize, FontStyle style);
    void draw(RenderTarget& target, const UiDrawItem& item);

private:
    struct Font;
    Font* font(int pixelSize, FontStyle style);
    std::shared_ptr<Texture2D> rasterize(const std::string& line, int pixelSize, FontStyle style);

    std::string fontPath_;
    std::map<std::pair<int, int>, std::unique_ptr<Font>> fonts_;
    std::map<std::string, std::shared_ptr<Texture2D>> cache_;
    std::list<std::string> cacheOrder_;
};

}  // namespace engine::sdl
