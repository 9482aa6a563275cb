/*
 * Turns a chosen texture into a sprite for the object's renderer, and destroys the object when the
 * fade-out event arrives by name.
 */
#include "gameplay/temporary_splash.h"

#include <cstddef>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"

void TemporarySplash::setSplashIndex(int index) {
    // The sign is tested before the cast, because a negative index would become a huge unsigned
    // one.
    if (index < 0 || static_cast<std::size_t>(index) >= splashes.size()) return;
    const std::shared_ptr<engine::Texture2D>& texture = splashes[static_cast<std::size_t>(index)];
    if (!texture) return;
    auto* renderer = gameObject().getComponent<engine::SpriteRenderer>();
    if (!renderer) return;
    const engine::Rect whole{0.0f, 0.0f, static_cast<float>(texture->width()),
                             static_cast<float>(texture->height())};
    // When no sprite can be created, the renderer keeps the one it had.
    if (auto sprite = engine::Sprite::create(texture, whole, {0.5f, 0.5f}))
        renderer->sprite = std::move(sprite);
}

void TemporarySplash::onFadeOutComplete() {
    gameObject().destroy();
}

void TemporarySplash::onAnimationEvent(const std::string& eventName) {
    if (eventName == "onFadeOutComplete") onFadeOutComplete();
}
