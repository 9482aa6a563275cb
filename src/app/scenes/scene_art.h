// The pictures of the game scene: textures from the built content when they are there, and flat
// stand-ins drawn in code when they are not, so the scene always runs and always reads as a game.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/color.h"
#include "engine/render/sprite.h"
#include "engine/render/texture_2d.h"

namespace app::art {

using TexturePtr = std::shared_ptr<engine::Texture2D>;
using SpritePtr = std::shared_ptr<engine::Sprite>;

// A packaged texture ("Game/initial_mask"), or null without a log line when the content lacks it.
TexturePtr optionalTexture(std::string_view path);
// A stand-in drawn by `draw` the first time `key` is asked for, the same texture afterwards.
// Stand-ins are shared, so they must not be painted on (copy them first).
TexturePtr standIn(std::string_view key, const std::function<TexturePtr()>& draw);
// The packaged texture, or the stand-in that `draw` makes.
TexturePtr textureOr(std::string_view path, const std::function<TexturePtr()>& draw);
// An interface sprite of the screen's size class (AssetLoader), or one over the stand-in.
SpritePtr interfaceSpriteOr(std::string_view name, const std::function<TexturePtr()>& draw);
// A sprite over the whole texture, pivot at the centre, 100 pixels per unit.
SpritePtr wholeSprite(const TexturePtr& texture);
// A private copy of a texture, so painting on it leaves the original alone.
TexturePtr copyOf(const TexturePtr& texture);

// Stand-ins. Sizes in pixels; all are deterministic.
TexturePtr verticalGradient(int width, int height, const engine::Color& bottom, const engine::Color& top);
TexturePtr solid(const engine::Color& color);
// A soft round blob of white (particles, glows).
TexturePtr softDot(int size);
// An anti-aliased white disc.
TexturePtr disc(int size);
// A white ring `thickness` pixels wide.
TexturePtr ring(int size, float thickness);
// A white rectangle with rounded corners of `radius` pixels.
TexturePtr roundedRect(int width, int height, float radius);
// The outline of a rounded square, `thickness` pixels wide, white.
TexturePtr roundedOutline(int size, float radius, float thickness);
// The same around a rounded rectangle (the shape of roundedRect's).
TexturePtr roundedOutline(int width, int height, float radius, float thickness);
// A fluffy white cloud with a cool grey underside.
TexturePtr cloud(int width, int height, unsigned seed);
// A paint splash: a round body with a wavy rim and droplets; alpha is the coverage.
TexturePtr splash(int size, unsigned seed);
// The initial mask stand-in: a transparent square inside a thin opaque frame.
TexturePtr initialMask(int size, int border);
// A ring with four ticks and a dot: the cross-hair.
TexturePtr crosshair(int size);
// A white pointing hand (a palm and a raised finger).
TexturePtr hand(int size);
// A small isosceles triangle pointing right (play), white.
TexturePtr playIcon(int size);
// A house outline (home), white.
TexturePtr homeIcon(int size);
// A circular arrow (retry), white.
TexturePtr retryIcon(int size);
// A little film frame with a play mark: the rewarded-video badge.
TexturePtr videoIcon(int size);
// A white icon over a coloured background of the same size (a key or a badge).
TexturePtr onBackground(const TexturePtr& background, const engine::Color& color, const TexturePtr& icon);
// Two wings and a body seen from the front, dark grey: a bird.
TexturePtr bird(int size);

}  // namespace app::art
