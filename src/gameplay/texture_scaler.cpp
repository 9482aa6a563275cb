#include "gameplay/texture_scaler.h"

#include <algorithm>

#include "engine/render/draw_state.h"
#include "engine/render/rasterizer.h"
#include "engine/render/render_target.h"

std::shared_ptr<engine::Texture2D> TextureScaler::scaled(engine::Texture2D& src, int width, int height,
                                                         engine::FilterMode mode) {
    width = std::max(1, width);
    height = std::max(1, height);

    src.setFilterMode(mode);
    src.apply(true);

    // The target starts with transparent black colour and a far depth; clear anyway so the
    // result never depends on how a target is made.
    engine::RenderTarget target(width, height);
    target.clear(engine::Color::clear(), 1.0f);

    // The source replaces the target's pixels (alpha included): a resample, not a blend over
    // the cleared background.
    engine::DrawState state;
    state.texture = &src;
    state.blend = engine::BlendMode::Opaque;
    state.depthTest = false;
    state.depthWrite = false;
    engine::Rasterizer rasterizer;
    rasterizer.drawTexture(target, engine::Rasterizer::unitSquareProjection(), {0.0f, 0.0f, 1.0f, 1.0f},
                           state);

    auto result = std::make_shared<engine::Texture2D>(width, height, engine::TextureFormat::RGBA32, true);
    target.readPixels({0, 0, width, height}, *result, 0, 0, true);
    return result;
}
