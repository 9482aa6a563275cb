/*
 * Moves a keyboard and gamepad focus along a list of buttons and clicks the focused one. update()
 * handles at most one action per call, trying the cross step first, then forward, back and Submit.
 * focus() takes the flag off the old button, and showFocus() sets it on the new one and brings the
 * marker and the scroll position along. The focus is kept as an index, -1 for none, and looked up
 * afresh each time, so it follows the position in the list and not a particular button.
 */
#include "engine/ui/focus_list.h"

#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/input/input_module.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"

#include <algorithm>

namespace engine {

int FocusList::itemCount() const {
    if (!items.empty()) return static_cast<int>(items.size());
    const RectTransform* c = container.get();
    return c ? static_cast<int>(c->transform().childCount()) : 0;
}

GameObject* FocusList::itemAt(int index) const {
    if (index < 0 || index >= itemCount()) return nullptr;
    if (!items.empty()) return items[static_cast<std::size_t>(index)].get();
    // container is set here: without it and without items, itemCount() is 0 and the range check
    // has already returned.
    return &container->transform().children()[static_cast<std::size_t>(index)]->gameObject();
}

Button* FocusList::buttonAt(int index) const {
    GameObject* item = itemAt(index);
    // Inactive too: a closing dialog still clears its focused button.
    return item ? item->getComponentInChildren<Button>(true) : nullptr;
}

Button* FocusList::focusedButton() const {
    return buttonAt(focused_);
}

void FocusList::focus(int index) {
    const int count = itemCount();
    if (count == 0) return;
    // Must come before focused_ changes, since the old button is found through it.
    if (Button* old = focusedButton()) old->setFocused(false);
    // The ends do not wrap: in a list of 5, stepping on from 4 asks for 5 and stays at 4.
    focused_ = std::clamp(index, 0, count - 1);
    showFocus();
}

void FocusList::showFocus() {
    Button* button = focusedButton();
    // An item without a button still takes the index, but the marker and scroll position stay
    // where they were.
    if (!button) return;
    button->setFocused(true);
    GameObject& item = *itemAt(focused_);
    if (GameObject* m = marker.get()) {
        m->transform().setParent(&item.transform(), false);
        if (auto* r = m->getComponent<RectTransform>()) {
            r->setAnchorMin({0.0f, 0.0f});
            r->setAnchorMax({1.0f, 1.0f});
            r->setAnchoredPosition({0.0f, 0.0f});
            r->setSizeDelta({0.0f, 0.0f});
        }
        m->setActive(true);
    }
    if (ScrollRect* s = scroll.get()) {
        if (auto* r = item.getComponent<RectTransform>()) s->scrollToShow(r->screenRect());
    }
}

void FocusList::update() {
    if (!takesInput || itemCount() == 0) return;
    const bool vertical = direction == Direction::Vertical;
    const InputAction back = vertical ? InputAction::Up : InputAction::Left;
    const InputAction forward = vertical ? InputAction::Down : InputAction::Right;
    if (crossStep()) return;
    if (Input::useActionDown(forward)) {
        // The first press in either direction lands on item 0 instead of stepping past it.
        focus(focused_ < 0 ? 0 : focused_ + 1);
    } else if (Input::useActionDown(back)) {
        focus(focused_ < 0 ? 0 : focused_ - 1);
    } else if (Input::getActionDown(InputAction::Submit)) {
        // Without a focus, Submit only shows one, so nothing is clicked before the player sees
        // what is selected.
        if (focused_ < 0) {
            Input::useActionDown(InputAction::Submit);
            focus(0);
        } else if (Button* b = focusedButton()) {
            Input::useActionDown(InputAction::Submit);
            b->click();
        }
    }
}

bool FocusList::crossStep() {
    if (!onCrossStep || focused_ < 0) return false;
    const bool vertical = direction == Direction::Vertical;
    // In a vertical list Right gives 1 and Left -1; in a horizontal one Up gives 1 and Down -1.
    const int step = Input::useActionDown(vertical ? InputAction::Right : InputAction::Up)     ? 1
                     : Input::useActionDown(vertical ? InputAction::Left : InputAction::Down) ? -1
                                                                                                : 0;
    if (step != 0) onCrossStep(focused_, step);
    return step != 0;
}

void FocusList::onEnable() {
    const InputModule* input = Input::module();
    const InputDevice device = input ? input->lastDevice() : InputDevice::Touch;
    // Without an input module the device counts as touch, so no focus appears.
    if (focusFirstWithKeys && (device == InputDevice::Keyboard || device == InputDevice::Gamepad)) focus(0);
}

void FocusList::onDisable() {
    // Done while focused_ still leads to the button; after the reset it could not be found.
    if (Button* b = focusedButton()) b->setFocused(false);
    // Shown again, the list starts without a focus, as it first did.
    focused_ = -1;
    if (GameObject* m = marker.get()) m->setActive(false);
}

}  // namespace engine
