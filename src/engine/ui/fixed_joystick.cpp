/*
 * Merges a finger on the stick, a finger in the aim area and key or gamepad axes into one
 * deflection, input_, which setInput() shapes and shows on the handle. The stick's finger ranks
 * first: it ends an aim, and while either finger is down applyAxes() does nothing. held_ carries
 * the deflection from frame to frame for Hold steering; aiming writes it too.
 */
#include "engine/ui/fixed_joystick.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"

#include <algorithm>

namespace engine {
namespace {

Vec2 clampLength(Vec2 v) {
    const float length = glm::length(v);
    return length > 1.0f ? v / length : v;
}

}  // namespace

void FixedJoystick::onAttached() {
    ensureRectTransform(gameObject());
}

RectTransform& FixedJoystick::rectTransform() const {
    return ensureRectTransform(gameObject());
}

void FixedJoystick::onDisable() {
    finger_ = -1;
    aimFinger_ = -1;
    held_ = {0.0f, 0.0f};
    setInput({0.0f, 0.0f});
}

void FixedJoystick::setInput(Vec2 value) {
    // The dead zone cuts without rescaling: at deadZone 0.2 a length of 0.19 reads 0, while 0.25
    // stays 0.25. Longer vectors keep their direction, so (3, 4) becomes (0.6, 0.8).
    input_ = glm::length(value) < deadZone ? Vec2(0.0f, 0.0f) : clampLength(value);
    if (RectTransform* h = handle.get()) {
        const Vec2 halfSize = rectTransform().size() * 0.5f;
        h->setAnchoredPosition(input_ * halfSize * handleRange);
    }
}

void FixedJoystick::pointerDown(int fingerId, Vec2 screenPoint) {
    if (isHeld()) return;  // the first finger keeps it
    finger_ = fingerId;
    // Later drags by the aim finger no longer match and cannot fight the stick.
    aimFinger_ = -1;
    press();
    pointerDrag(fingerId, screenPoint);
}

void FixedJoystick::pointerDrag(int fingerId, Vec2 screenPoint) {
    if (fingerId != finger_) return;
    const RectTransform& r = rectTransform();
    const Rect area = r.rect();
    const Vec2 centre{area.x + area.width * 0.5f, area.y + area.height * 0.5f};
    const Vec2 halfSize{area.width * 0.5f, area.height * 0.5f};
    // A rectangle without area would divide by zero below; the last deflection stays.
    if (halfSize.x <= 0.0f || halfSize.y <= 0.0f) return;
    setInput((r.screenPointToLocal(screenPoint) - centre) / halfSize);
}

void FixedJoystick::pointerUp(int fingerId) {
    if (fingerId != finger_) return;
    finger_ = -1;
    // Otherwise Hold steering would jump back to the old held value at the next applyAxes().
    held_ = {0.0f, 0.0f};
    setInput({0.0f, 0.0f});
}

void FixedJoystick::applyAxes(Vec2 axes, float dt) {
    if (isHeld() || aimFinger_ >= 0) return;
    if (!useKeyboardAndGamepad) axes = {0.0f, 0.0f};
    if (steering == Steering::Direct) {
        setInput(axes);
        return;
    }
    // Also keeps an aimed value beyond holdLimit: without this return, clampToHold() would pull
    // 0.9 back to the default 0.707 once the finger lifts.
    if (axes == Vec2(0.0f, 0.0f) && held_ == input_) return;
    held_ = clampToHold(held_ + axes * holdSpeed * dt);
    setInput(held_);
}

Vec2 FixedJoystick::clampToHold(Vec2 value) const {
    return {std::clamp(value.x, -holdLimit, holdLimit), std::clamp(value.y, -holdLimit, holdLimit)};
}

void FixedJoystick::setAimArea(const Rect& screenArea, float fullDeflection) {
    aimArea_ = screenArea;
    aimFullDeflection_ = fullDeflection;
}

bool FixedJoystick::aimAreaContains(Vec2 p) const {
    // Edges included: a press on the last pixel of the canvas aims at its edge.
    return aimArea_.width > 0.0f && aimArea_.height > 0.0f && p.x >= aimArea_.x && p.x <= aimArea_.xMax() &&
           p.y >= aimArea_.y && p.y <= aimArea_.yMax();
}

Vec2 FixedJoystick::aimedValue(Vec2 p) const {
    const Vec2 centre{aimArea_.x + aimArea_.width * 0.5f, aimArea_.y + aimArea_.height * 0.5f};
    const Vec2 half{aimArea_.width * 0.5f, aimArea_.height * 0.5f};
    // For an area from x = 100 to 300, x = 250 gives (250 - 200) / 100 = 0.5, times
    // aimFullDeflection_. Drags that leave the area count as its edge.
    const Vec2 fraction = glm::clamp((p - centre) / half, Vec2(-1.0f), Vec2(1.0f));
    return fraction * aimFullDeflection_;
}

void FixedJoystick::aimPointerDown(int fingerId, Vec2 screenPoint) {
    if (isHeld() || aimFinger_ >= 0 || aimArea_.width <= 0.0f || aimArea_.height <= 0.0f) return;
    aimFinger_ = fingerId;
    press();
    aimPointerDrag(fingerId, screenPoint);
}

void FixedJoystick::aimPointerDrag(int fingerId, Vec2 screenPoint) {
    if (fingerId != aimFinger_ || aimArea_.width <= 0.0f || aimArea_.height <= 0.0f) return;
    held_ = aimedValue(screenPoint);
    setInput(held_);
}

void FixedJoystick::aimPointerUp(int fingerId) {
    if (fingerId == aimFinger_) aimFinger_ = -1;
}

void FixedJoystick::press() {
    pressedFrame_ = gameObject().engine().clock().frameCount();
}

bool FixedJoystick::pressedThisFrame() const {
    // Turns false by itself when the frame count moves on, so nothing has to reset it.
    return pressedFrame_ >= 0 && pressedFrame_ == gameObject().engine().clock().frameCount();
}

}  // namespace engine
