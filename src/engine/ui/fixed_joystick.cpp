/*
 * Keeps one deflection vector, fed by the finger that holds the stick or, with none, by applyAxes.
 * Both routes end in setInput, which applies the dead zone and length limit and moves the handle
 * to match.
 */
#include "engine/ui/fixed_joystick.h"

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"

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
    setInput({0.0f, 0.0f});
}

void FixedJoystick::setInput(Vec2 value) {
    // The dead zone cuts off without rescaling: at 0.2, a length of 0.19 reads 0 and 0.2 stays
    // 0.2.
    input_ = glm::length(value) < deadZone ? Vec2(0.0f, 0.0f) : clampLength(value);
    if (RectTransform* h = handle.get()) {
        const Vec2 halfSize = rectTransform().size() * 0.5f;
        h->setAnchoredPosition(input_ * halfSize * handleRange);
    }
}

void FixedJoystick::pointerDown(int fingerId, Vec2 screenPoint) {
    if (isHeld()) return;  // the first finger keeps it
    finger_ = fingerId;
    // The touch point counts at once, before the finger moves.
    pointerDrag(fingerId, screenPoint);
}

void FixedJoystick::pointerDrag(int fingerId, Vec2 screenPoint) {
    if (fingerId != finger_) return;
    const RectTransform& r = rectTransform();
    const Rect area = r.rect();
    const Vec2 centre{area.x + area.width * 0.5f, area.y + area.height * 0.5f};
    const Vec2 halfSize{area.width * 0.5f, area.height * 0.5f};
    if (halfSize.x <= 0.0f || halfSize.y <= 0.0f) return;
    // On a 200-unit width, 50 right of centre gives 0.5; 150 gives 1.5, which setInput shortens to
    // 1.
    setInput((r.screenPointToLocal(screenPoint) - centre) / halfSize);
}

void FixedJoystick::pointerUp(int fingerId) {
    if (fingerId != finger_) return;
    finger_ = -1;
    setInput({0.0f, 0.0f});
}

void FixedJoystick::applyAxes(Vec2 axes) {
    if (isHeld()) return;
    setInput(useKeyboardAndGamepad ? axes : Vec2(0.0f, 0.0f));
}

}  // namespace engine
