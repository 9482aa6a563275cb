/*
 * Lays out interface objects from a Place and assembles the canvas, camera and fade curtain around
 * them. at(), stretched() and topStrip() turn simple measures into anchors, pivot, offset and
 * size; object() applies those to a RectTransform, and image() and label() build on it.
 * sceneFade() combines canvas() and image() with an animator whose states run from an optional
 * opening, through a resting state, to the closing clip.
 */
#include "app/scenes/scene_kit.h"

#include "engine/animation/animation_clip.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas_root.h"
#include "engine/ui/rect_transform.h"
#include "frontend/fade_transition.h"
#include "gameplay/assets/main_camera.h"

namespace app::ui {

using engine::GameObject;
using engine::Vec2;

Place at(Vec2 anchor, Vec2 position, Vec2 size) {
    // The values follow the order of Place's fields; five of the same type in a row means a
    // reordered field would still compile but misplace everything.
    return Place{anchor, anchor, {0.5f, 0.5f}, position, size};
}

// The centre shifts by half the difference of opposite margins and the size shrinks by their sum.
// Margins of 20 left, 10 right, 30 top and 50 bottom give position (5, 10) and size (-30, -80); in
// a 720 x 1280 parent that is 690 x 1200, spanning x 20 to 710 and y 50 to 1250.
Place stretched(float left, float right, float top, float bottom) {
    return Place{{0, 0},
                 {1, 1},
                 {0.5f, 0.5f},
                 {(left - right) * 0.5f, (bottom - top) * 0.5f},
                 {-(left + right), -(top + bottom)}};
}

// The pivot is on the strip's top edge, so the negative offset moves that edge down. With (40,
// 100, 30) in a 720 x 1280 parent the strip is 660 wide and runs from y 1240 down to 1140.
Place topStrip(float fromTop, float height, float sideMargin) {
    return Place{{0, 1}, {1, 1}, {0.5f, 1}, {0, -fromTop}, {-2 * sideMargin, height}};
}

GameObject& object(const std::string& name, GameObject& parent, const Place& place) {
    GameObject& o = GameObject::create(name);
    o.transform().setParent(&parent.transform(), false);
    auto& rect = o.addComponent<engine::RectTransform>();
    rect.setAnchors(place.anchorMin, place.anchorMax);
    rect.setPivot(place.pivot);
    rect.setSizeDelta(place.size);
    rect.setAnchoredPosition(place.position);
    return o;
}

engine::Image& image(const std::string& name, GameObject& parent, const Place& place,
                     std::shared_ptr<engine::Sprite> sprite, engine::Color color) {
    auto& img = object(name, parent, place).addComponent<engine::Image>();
    img.sprite = std::move(sprite);
    img.color = color;
    // Pictures made here let touches through; a caller that wants them sets the flag on the
    // returned image.
    img.raycastTarget = false;
    return img;
}

engine::Text& label(const std::string& name, GameObject& parent, const Place& place, const std::string& text,
                    int fontSize, engine::Color color, engine::TextAnchor alignment,
                    engine::FontStyle style) {
    auto& t = object(name, parent, place).addComponent<engine::Text>();
    t.text = text;
    t.fontSize = fontSize;
    t.color = color;
    t.alignment = alignment;
    t.fontStyle = style;
    return t;
}

engine::Text& shadowedLabel(const std::string& name, GameObject& parent, const Place& place,
                            const std::string& text, int fontSize, engine::Color color,
                            engine::Color shadow) {
    Place under = place;
    under.position += Vec2(2.0f, -4.0f);
    // The shadow is created first so that the real label lies over it. Only the front label is
    // returned, so a later change to its text does not reach the shadow.
    label(name + "Shadow", parent, under, text, fontSize, shadow, engine::TextAnchor::MiddleCenter,
          engine::FontStyle::Bold);
    return label(name, parent, place, text, fontSize, color, engine::TextAnchor::MiddleCenter,
                 engine::FontStyle::Bold);
}

GameObject& canvas(const std::string& name, int sortingOrder) {
    GameObject& o = GameObject::create(name);
    o.addComponent<engine::RectTransform>();
    auto& root = o.addComponent<engine::CanvasRoot>();
    root.referenceResolution = {720.0f, 1280.0f};
    // Zero matches the width alone: a 1080 x 2400 screen is scaled by 1.5 and is therefore 1600
    // units tall, not 1280.
    root.matchWidthOrHeight = 0.0f;
    root.sortingOrder = sortingOrder;
    return o;
}

GameObject& camera(engine::Color background) {
    GameObject& o = GameObject::create("Main Camera");
    o.transform().setPosition({0, 0, -10});
    o.addComponent<engine::Camera>().backgroundColor = background;
    o.addComponent<MainCamera>();
    return o;
}

engine::Animator& sceneFade(const std::string& nextScene, engine::Color color, bool fadeInFirst) {
    GameObject& root = canvas("FadeCanvas", 100);
    auto& curtain = image("Fade", root, stretched(), nullptr, color);
    // Replaces whatever alpha the caller's colour had, so the first frame already agrees with the
    // state the animator starts in.
    curtain.color.a = fadeInFirst ? 1.0f : 0.0f;
    GameObject& fade = curtain.gameObject();
    const engine::AnimationTarget alpha{"", engine::AnimatedProperty::FloatChannel, "Graphic.alpha"};

    auto& animator = fade.addComponent<engine::Animator>();
    // FadeIn is added ahead of Idle so the animator starts with it. Its own fadeOut transition
    // lets the trigger work while the curtain is still opening, without waiting for Idle.
    if (fadeInFirst) {
        auto in = std::make_shared<engine::AnimationClip>("FadeIn", kFadeInSeconds, engine::WrapMode::Once);
        in->addFloatTrack(alpha, {{0.0f, 1.0f}, {kFadeInSeconds, 0.0f}}, engine::Interpolation::EaseInOut);
        animator.addState("FadeIn", in);
        animator.addExitTransition("FadeIn", "Idle");
        animator.addTransition("FadeIn", "fadeOut", "FadeOut");
    }
    auto out = std::make_shared<engine::AnimationClip>("FadeOut", kFadeOutSeconds, engine::WrapMode::Once);
    out->addFloatTrack(alpha, {{0.0f, 0.0f}, {kFadeOutSeconds, 1.0f}}, engine::Interpolation::EaseInOut);
    // Placed at the clip's very end, so the scene change waits until the curtain is opaque.
    // FadeOut has no transition out, which keeps the curtain closed.
    out->addEvent(kFadeOutSeconds, FadeTransition::kEndEvent);
    animator.addState("Idle", nullptr);
    animator.addState("FadeOut", out);
    animator.addTransition("Idle", "fadeOut", "FadeOut");
    if (!nextScene.empty()) fade.addComponent<FadeTransition>().transitionToSceneName = nextScene;
    return animator;
}

}  // namespace app::ui
