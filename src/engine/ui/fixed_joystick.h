// An on-screen joystick fixed in place: a touch that begins inside its rectangle drags the
// handle, and the deflection from the centre, as a fraction of the half size, is reported on
// two axes of -1..1 with the vector at most 1 long. At rest and after release it reads 0. With
// no touch on it, the movement axes of keys and a gamepad stick drive it instead: directly (the
// handle follows the axes and springs back), or by steering a held deflection that stays where
// it was left. An optional aim area (a screen rectangle, say the canvas a cannon aims at) lets a
// press or drag there set the deflection that points at the pressed place.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/render/rect.h"

#include <cstdint>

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
    // Direct: keys and stick are the deflection. Hold: they move a held deflection at
    // holdSpeed (units per second at full axis) that stays when they let go, each axis kept
    // within holdLimit (1/sqrt(2) keeps the square inside the circle, so corners are reachable).
    enum class Steering : std::uint8_t { Direct, Hold };
    Steering steering = Steering::Direct;
    float holdSpeed = 1.0f;
    float holdLimit = 0.70710678f;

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
    // Keys and gamepad (or rest, when they are not used), when no touch holds it; `dt` is the
    // game time of the frame (a paused game does not steer).
    void applyAxes(Vec2 axes, float dt = 0.0f);

    // The aim area in screen pixels and the deflection that points at its edges (each axis);
    // an empty area (width or height 0) switches it off.
    void setAimArea(const Rect& screenArea, float fullDeflection);
    const Rect& aimArea() const { return aimArea_; }
    bool aimAreaContains(Vec2 screenPoint) const;
    // Presses inside the aim area, routed by the interface module. The deflection stays when
    // the pointer lets go.
    void aimPointerDown(int fingerId, Vec2 screenPoint);
    void aimPointerDrag(int fingerId, Vec2 screenPoint);
    void aimPointerUp(int fingerId);

    // The control was pressed this frame: a touch began on it or on its aim area, or Submit
    // (Space, Return, gamepad A) went down while it is shown. Read by whoever waits for the
    // player's first touch without asking which device gave it.
    bool pressedThisFrame() const;
    // Marks the press (the interface module calls it for Submit).
    void press();

protected:
    void onAttached() override;
    void onDisable() override;

private:
    void setInput(Vec2 value);
    Vec2 aimedValue(Vec2 screenPoint) const;
    Vec2 clampToHold(Vec2 value) const;

    Vec2 input_{0.0f, 0.0f};
    Vec2 held_{0.0f, 0.0f};
    int finger_ = -1;
    int aimFinger_ = -1;
    Rect aimArea_{0.0f, 0.0f, 0.0f, 0.0f};
    float aimFullDeflection_ = 1.0f;
    std::int64_t pressedFrame_ = -1;
};

}  // namespace engine
