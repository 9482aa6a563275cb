/*
 * Turns the pointer events of one finger at a time into clicks, and the button's state into a
 * tint. pointerDown claims the button for a finger, and only that finger's pointerUp can end in
 * click(). Presses, hover and focus merely store state, which shows once refreshTint() next runs.
 */
#include "engine/ui/button.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

#include <exception>

namespace engine {

void Button::onAttached() {
    ensureRectTransform(gameObject());
}

RectTransform& Button::rectTransform() const {
    return ensureRectTransform(gameObject());
}

Graphic* Button::graphic() const {
    if (Graphic* g = targetGraphic.get()) return g;
    return gameObject().getComponent<Graphic>();
}

Image* Button::image() const {
    return dynamic_cast<Image*>(graphic());
}

void Button::click() {
    if (!isActiveAndEnabled() || !interactable) return;
    // A failing listener is logged and the frame carries on, as with behaviour handlers.
    try {
        onClick.raise();
    } catch (const std::exception& e) {
        Log::exception(concat("Button ", gameObject().name(), " click: ", e.what()));
    }
}

void Button::pointerDown(int fingerId) {
    // With finger 0 holding the button, finger 1 is ignored here, and its later pointerUp fails
    // the id check.
    if (!interactable || isPressed()) return;
    pressedBy_ = fingerId;
}

void Button::pointerUp(int fingerId, bool over) {
    if (pressedBy_ != fingerId) return;
    // Cleared before click(), so listeners already see the button as released.
    pressedBy_ = -1;
    if (over) click();
}

void Button::cancelPress() {
    pressedBy_ = -1;
}

void Button::refreshTint() {
    Graphic* g = graphic();
    if (!g) return;
    // The first match wins: disabled hides a press, and a press hides hover and focus.
    if (!interactable) {
        g->setStateTint(colors.disabled);
    } else if (isPressed()) {
        g->setStateTint(colors.pressed);
    } else if (hovered_ || focused_) {
        g->setStateTint(colors.highlighted);
    } else {
        g->setStateTint(colors.normal);
    }
}

void Button::onDisable() {
    cancelPress();
    hovered_ = false;
    if (Graphic* g = graphic()) g->setStateTint(Color::white());
}

void Button::onDestroy() {
    cancelPress();
}

}  // namespace engine
