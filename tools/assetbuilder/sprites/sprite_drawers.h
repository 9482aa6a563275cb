// The drawings behind sprite kinds. Each draws in the sprite's own units (its size at scale 1,
// y down) on a canvas whose transform carries the scale, so every size class gets the same
// picture at its own resolution.
#pragma once

#include "assetbuilder/drawing/canvas.h"
#include "assetbuilder/sprites/sprite_recipes.h"

#include <map>
#include <optional>
#include <string>

namespace assets::sprites {

using Drawer = void (*)(draw::Canvas& canvas, const SpriteLook& look, const Palette& palette);

// Absent for an unknown kind.
std::optional<Drawer> drawerFor(const std::string& kind);

// The kinds of each family, registered by game_sprites.cpp and interface_sprites.cpp.
const std::map<std::string, Drawer>& gameDrawers();
const std::map<std::string, Drawer>& interfaceDrawers();

// A canvas of the sprite's size times `scale`, drawn. Throws when a colour or option is missing.
draw::Canvas renderSprite(const SpriteLook& look, const Palette& palette, double scale = 1.0);

}  // namespace assets::sprites
