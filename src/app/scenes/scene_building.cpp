/*
 * Builds scene objects in code by creating a GameObject, hanging it under a parent and filling in
 * its components. mesh() puts a renderer on what object() makes, while uiObject() is separate
 * because it lays out a RectTransform from a UiRect. image(), label() and the two animator helpers
 * attach to an object that already exists, so callers create the object first and decorate it
 * afterwards. The returned references let them adjust the result.
 */
#include "app/scenes/scene_building.h"

namespace app::build {

engine::GameObject& object(const std::string& name, engine::GameObject* parent, const Pose& pose) {
    engine::GameObject& o = engine::GameObject::create(name);
    if (parent) o.transform().setParent(&parent->transform(), false);
    o.transform().setLocalPosition(pose.position);
    o.transform().setLocalEulerAngles(pose.euler);
    o.transform().setLocalScale(pose.scale);
    return o;
}

engine::GameObject& mesh(const std::string& name, engine::GameObject* parent, engine::PrimitiveShape shape,
                         const engine::Color& color, const Pose& pose) {
    engine::GameObject& o = object(name, parent, pose);
    o.addComponent<engine::MeshRenderer>(shape).material().setColor("_Color", color);
    return o;
}

UiRect centered(engine::Vec2 position, engine::Vec2 size) {
    UiRect r;
    // Anchors and pivot keep their 0.5 defaults, so a position of (0, 100) with a size of (200,
    // 50) covers 75 to 125 above the parent's centre.
    r.position = position;
    r.size = size;
    return r;
}

UiRect stretched() {
    UiRect r;
    r.anchorMin = {0.0f, 0.0f};
    r.anchorMax = {1.0f, 1.0f};
    // With the anchors on opposite corners, size is added to the parent's own extent, so zero is
    // an exact fit; the default 100 would overhang by 50 on each side.
    r.size = {0.0f, 0.0f};
    return r;
}

engine::GameObject& uiObject(const std::string& name, engine::GameObject& parent, const UiRect& rect) {
    engine::GameObject& o = engine::GameObject::create(name);
    o.transform().setParent(&parent.transform(), false);
    auto& r = o.addComponent<engine::RectTransform>();
    r.setAnchors(rect.anchorMin, rect.anchorMax);
    r.setPivot(rect.pivot);
    r.setSizeDelta(rect.size);
    r.setAnchoredPosition(rect.position);
    return o;
}

engine::Image& image(engine::GameObject& object, std::shared_ptr<engine::Sprite> sprite,
                     const engine::Color& color, bool takesTouches) {
    auto& img = object.addComponent<engine::Image>();
    img.sprite = std::move(sprite);
    img.color = color;
    img.raycastTarget = takesTouches;
    return img;
}

engine::Text& label(engine::GameObject& object, const std::string& text, int fontSize,
                    const engine::Color& color, engine::FontStyle style, engine::TextAnchor alignment) {
    auto& t = object.addComponent<engine::Text>();
    t.text = text;
    t.fontSize = fontSize;
    t.color = color;
    t.fontStyle = style;
    t.alignment = alignment;
    return t;
}

ClipPtr clip(const std::string& name, float length, engine::WrapMode wrap) {
    return std::make_shared<engine::AnimationClip>(name, length, wrap);
}

engine::Animator& triggeredAnimator(engine::GameObject& object, const std::string& trigger,
                                    const std::string& stateName, ClipPtr clip) {
    auto& animator = object.addComponent<engine::Animator>();
    // Must be read before the move below, which leaves clip null.
    const bool ends = clip && clip->wrapMode() == engine::WrapMode::Once;
    // Added ahead of the clip's state because the animator rests here until the trigger arrives.
    animator.addState("Idle", nullptr);
    animator.addState(stateName, std::move(clip));
    animator.addAnyStateTransition(trigger, stateName);
    // A clip with another wrap mode, or no clip, gets no way back, so the animator stays in
    // stateName once triggered.
    if (ends) animator.addExitTransition(stateName, "Idle", 1.0f);
    return animator;
}

engine::Animator& playingAnimator(engine::GameObject& object, const std::string& stateName, ClipPtr clip) {
    auto& animator = object.addComponent<engine::Animator>();
    animator.addState(stateName, std::move(clip));
    return animator;
}

}  // namespace app::build
