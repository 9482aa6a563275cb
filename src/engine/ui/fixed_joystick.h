// An on-screen joystick fixed in place: a touch that begins inside its rectangle drags the
// handle, and the deflection from the centre, as a fraction of the half size, is reported on
// two axes of -1..1 with the vector at most 1 long. At rest and after release it reads 0. With
// no touch on it, the movement axes of keys and a gamepad stick drive it instead.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

class RectTransform;

class FixedJoystick final : public Behaviour {
public:
    // The knob, a child anchored at the centre; moved to show the deflection.
    Ref<RectTransform> handle;
    // How far the handle travels at full deflection, as a fraction of the half size.
    float handleRange = 1.0f;
    // Deflections shorter than this read as 0.
    float deadZone = 0.0f;
    bool useKeyboardAndGamepad = true;

    float Horizontal() const { return input_.x; }
    float Vertical() const { return input_.y; }
    Vec2 Direction() const { return input_; }
    bool isHeld() const { return finger_ >= 0; }
    int heldBy() const { return finger_; }
    RectTransform& rectTransform() const;

    // Called by the interface module's touch routing, in screen pixels.
    void pointerDown(int fingerId, Vec2 screenPoint);
    void pointerDrag(int fingerId, Vec2 screenPoint);
    void pointerUp(int fingerId);
    // Keys and gamepad (or rest, when they are not used), when no touch holds it.
    void applyAxes(Vec2 axes);

protected:
    void onAttached() override;
    void onDisable() override;

private:
    void setInput(Vec2 value);

    Vec2 input_{0.0f, 0.0f};
    int finger_ = -1;
};

}  // namespace engine
