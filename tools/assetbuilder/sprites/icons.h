// Button icons drawn into a square around a centre: play, home, retry, next, previous, back.
#pragma once

#include "assetbuilder/drawing/canvas.h"

#include <string>

namespace assets::sprites {

// `size` is the icon's box side in user units. Throws for an unknown icon name.
void drawIcon(draw::Canvas& canvas, const std::string& icon, draw::Vec2 centre, double size,
              const draw::Paint& paint);

}  // namespace assets::sprites
