// Building blocks of the scene builders of the logo, loading and menu scenes: interface objects
// placed by anchors, images, labels, a canvas, the scene camera, and the fade curtain whose end
// event leads to the next scene.
#pragma once

#include "engine/animation/animator.h"
#include "engine/core/color.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/render/sprite.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

#include <memory>
#include <string>

namespace app::ui {

inline constexpr float kFadeInSeconds = 0.35f;
inline constexpr float kFadeOutSeconds = 0.5f;

// Where an interface object sits in its parent's rectangle.
struct Place {
    engine::Vec2 anchorMin{0.5f, 0.5f};
    engine::Vec2 anchorMax{0.5f, 0.5f};
    engine::Vec2 pivot{0.5f, 0.5f};
    engine::Vec2 position{0.0f, 0.0f};
    engine::Vec2 size{100.0f, 100.0f};
};

// A fixed size around a point given as a fraction of the parent (0.5, 0.5 is its centre).
Place at(engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size);
// The parent's rectangle less the given margins.
Place stretched(float left = 0, float right = 0, float top = 0, float bottom = 0);
// A strip along the parent's top edge, `height` tall, `fromTop` below it.
Place topStrip(float fromTop, float height, float sideMargin = 0);

engine::GameObject& object(const std::string& name, engine::GameObject& parent, const Place& place);
engine::Image& image(const std::string& name, engine::GameObject& parent, const Place& place,
                     std::shared_ptr<engine::Sprite> sprite, engine::Color color = engine::Color::white());
engine::Text& label(const std::string& name, engine::GameObject& parent, const Place& place,
                    const std::string& text, int fontSize, engine::Color color,
                    engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter,
                    engine::FontStyle style = engine::FontStyle::Normal);
// A label over a soft shadow of itself (titles over pictures).
engine::Text& shadowedLabel(const std::string& name, engine::GameObject& parent, const Place& place,
                            const std::string& text, int fontSize, engine::Color color,
                            engine::Color shadow = {0.15f, 0.1f, 0.35f, 0.3f});

// A screen-space interface root with the 720 x 1280 reference, scaled to the screen's width.
engine::GameObject& canvas(const std::string& name, int sortingOrder = 0);
// The scene's camera, with the behaviour that picks the sprite size class.
engine::GameObject& camera(engine::Color background);

// A curtain over the whole screen on a canvas of its own, above the scene's interface. With
// `fadeInFirst` it opens from `color` when the scene starts. The "fadeOut" trigger closes it in
// kFadeOutSeconds; its end event then loads `nextScene` through a FadeTransition (none when empty).
engine::Animator& sceneFade(const std::string& nextScene, engine::Color color, bool fadeInFirst);

}  // namespace app::ui
