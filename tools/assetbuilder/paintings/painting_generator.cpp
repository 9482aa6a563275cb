#include "assetbuilder/paintings/painting_generator.h"

#include "assetbuilder/paintings/brush.h"
#include "assetbuilder/paintings/finish.h"
#include "assetbuilder/paintings/painter.h"
#include "assetbuilder/paintings/style.h"

#include <stdexcept>

namespace paintings {

namespace {

// The canvas is primed with a darker, blurred underpainting of the scene, so gaps between
// strokes read as a toned ground rather than white.
Image groundOf(const Image& reference) {
    Image ground = blurred(reference, static_cast<float>(reference.width()) * 0.03f);
    for (int y = 0; y < ground.height(); ++y) {
        float* p = ground.row(y);
        for (int i = 0; i < ground.width() * 3; ++i) p[i] *= 0.8f;
    }
    return ground;
}

}  // namespace

Image renderPainting(const Recipe& recipe, int size) {
    const StyleInfo* style = findStyle(recipe.style);
    const Palette* palette = findPalette(recipe.palette);
    if (style == nullptr || palette == nullptr) {
        throw std::runtime_error(recipe.id + ": unknown style or palette");
    }
    // The reference is drawn at half size: the finest brush is wider than two of its pixels.
    StyleContext ctx{recipe, recipe.params, *palette, std::max(32, size / 2), Rng(recipe.seed)};
    Scene scene = style->build(ctx);
    scene.flow.alignToEdges(scene.reference, scene.edgeAlign);
    PaintSurface surface(size, groundOf(scene.reference));
    Rng strokes = ctx.rng.fork(0x5354524fu);
    paintLayers(scene.reference, scene.flow, scene.paint, strokes, surface);
    return finishSurface(surface, scene.finish, recipe.seed);
}

PaintingImages makePaintingImages(const Recipe& recipe, int size) {
    PaintingImages out;
    out.full = toImage8(renderPainting(recipe, size));
    posterize(out.full, kColourLevels);
    out.small = boxDownsample(out.full, size / kSmallSize);
    out.menu = boxDownsample(out.full, size / kMenuSize);
    posterize(out.menu, kColourLevels);
    return out;
}

}  // namespace paintings
