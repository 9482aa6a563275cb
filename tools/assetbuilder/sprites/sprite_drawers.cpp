/*
 * Finds the drawer for a sprite's kind and runs it on a canvas sized for the scale.
 */
#include "assetbuilder/sprites/sprite_drawers.h"

namespace assets::sprites {

std::optional<Drawer> drawerFor(const std::string& kind) {
    // Game kinds are searched first, so they win over an interface kind of the same name.
    for (const auto* family : {&gameDrawers(), &interfaceDrawers()}) {
        auto it = family->find(kind);
        if (it != family->end()) {
            return it->second;
        }
    }
    return std::nullopt;
}

draw::Canvas renderSprite(const SpriteLook& look, const Palette& palette, double scale) {
    draw::Canvas canvas(scaledSize(look.width, scale), scaledSize(look.height, scale));
    canvas.setTransform(draw::Affine::scale(scale));
    // An unknown kind doesn't throw; the canvas is returned undrawn.
    if (auto drawer = drawerFor(look.kind)) {
        (*drawer)(canvas, look, palette);
    }
    return canvas;
}

}  // namespace assets::sprites
