// Small helpers for assembling scenes in code: objects placed under a parent, primitive meshes
// with a colour, interface rectangles, images and labels, and animation clips, so the scene files
// read like a scene editor's hierarchy.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/animation_clip.h"
#include "engine/animation/animator.h"
#include "engine/core/color.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sprite.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace app::build {

struct Pose {
    engine::Vec3 position{0.0f, 0.0f, 0.0f};
    engine::Vec3 euler{0.0f, 0.0f, 0.0f};
    engine::Vec3 scale{1.0f, 1.0f, 1.0f};
};

// A new object under `parent` (the scene root when null), placed locally.
engine::GameObject& object(const std::string& name, engine::GameObject* parent, const Pose& pose = {});
// An object with a primitive mesh of one colour.
engine::GameObject& mesh(const std::string& name, engine::GameObject* parent, engine::PrimitiveShape shape,
                         const engine::Color& color, const Pose& pose);

// Interface rectangles, in reference units of the interface root.
struct UiRect {
    engine::Vec2 anchorMin{0.5f, 0.5f};
    engine::Vec2 anchorMax{0.5f, 0.5f};
    engine::Vec2 pivot{0.5f, 0.5f};
    engine::Vec2 position{0.0f, 0.0f};
    engine::Vec2 size{100.0f, 100.0f};
};
// Centred on the parent's centre at `position`.
UiRect centered(engine::Vec2 position, engine::Vec2 size);
// Stretched over the whole parent.
UiRect stretched();

engine::GameObject& uiObject(const std::string& name, engine::GameObject& parent, const UiRect& rect);
// Decorative by default: images take touches only when asked.
engine::Image& image(engine::GameObject& object, std::shared_ptr<engine::Sprite> sprite,
                     const engine::Color& color, bool takesTouches = false);
engine::Text& label(engine::GameObject& object, const std::string& text, int fontSize,
                    const engine::Color& color, engine::FontStyle style = engine::FontStyle::Bold,
                    engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter);

// Clips.
using ClipPtr = std::shared_ptr<engine::AnimationClip>;
ClipPtr clip(const std::string& name, float length, engine::WrapMode wrap);
// An animator that rests in an empty "Idle" state and plays `stateName` whenever `trigger` is set,
// returning to "Idle" at the end of a clip that has one.
engine::Animator& triggeredAnimator(engine::GameObject& object, const std::string& trigger,
                                    const std::string& stateName, ClipPtr clip);
// An animator that plays one clip from the start (a loop, or a flight with an end event).
engine::Animator& playingAnimator(engine::GameObject& object, const std::string& stateName, ClipPtr clip);

}  // namespace app::build
