// A tappable interface button: a touch that begins on it presses it while held, and releasing
// that touch over it clicks it (raises onClick). A touch that turns into a drag of a scrolling
// list around it lets go of the button without a click. It is tinted while pressed, and while
// the mouse is over it or it holds the keyboard's focus.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/color.h"
#include "engine/core/event.h"
#include "engine/core/object.h"

namespace engine {

class Graphic;
class Image;
class RectTransform;

// Tints the target graphic gets in each state.
struct ButtonColors {
    Color normal{1.0f, 1.0f, 1.0f, 1.0f};
    Color pressed{0.78f, 0.78f, 0.78f, 1.0f};
    // Under the mouse pointer, or holding the keyboard's focus.
    Color highlighted{0.8f, 0.87f, 1.0f, 1.0f};
    Color disabled{0.78f, 0.78f, 0.78f, 0.5f};
};

class Button final : public Behaviour {
public:
    Event<> onClick;
    // A button that is not interactable takes no presses (touches still stop on it).
    bool interactable = true;
    ButtonColors colors;
    // The graphic tinted by the state; the Graphic on this object when not set.
    Ref<Graphic> targetGraphic;

    Graphic* graphic() const;
    // The target graphic as an image (the picture a button shows), or null.
    Image* image() const;
    RectTransform& rectTransform() const;
    bool isPressed() const { return pressedBy_ >= 0; }
    // The mouse pointer is over it (set by the interface module when a mouse is in use).
    bool isHovered() const { return hovered_; }
    void setHovered(bool hovered) { hovered_ = hovered; }
    // It holds the focus of keyboard and gamepad navigation (set by a FocusList).
    bool isFocused() const { return focused_; }
    void setFocused(bool focused) { focused_ = focused; }

    // Raises onClick now, as a completed tap would (when active and interactable). A listener
    // that throws is logged; the listeners after it miss this click.
    void click();

    // Called by the interface module's touch routing.
    void pointerDown(int fingerId);
    // `over`: the release happened over this button.
    void pointerUp(int fingerId, bool over);
    void cancelPress();
    // Applies the state tint to the target graphic.
    void refreshTint();

protected:
    void onAttached() override;
    void onDisable() override;
    void onDestroy() override;

private:
    int pressedBy_ = -1;
    bool hovered_ = false;
    bool focused_ = false;
};

}  // namespace engine
