// Keyboard and gamepad navigation of a row or column of buttons: the direction actions move the
// focus from item to item (the children of `container`, each with a Button on it or below it),
// Submit clicks the focused one, a marker shows where the focus is, and a scrolling list around
// the items scrolls to keep the focused one in view. The focus appears with the first direction
// or Submit, so touch and mouse players never see it.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/object.h"

#include <cstdint>

namespace engine {

class Button;
class GameObject;
class RectTransform;
class ScrollRect;

class FocusList final : public Behaviour {
public:
    enum class Direction : std::uint8_t { Vertical, Horizontal };

    Ref<RectTransform> container;
    Direction direction = Direction::Vertical;
    // Optional: kept scrolled to the focused item.
    Ref<ScrollRect> scroll;
    // Optional: an interface object placed over the focused item (stretched over it).
    Ref<GameObject> marker;
    // Switched off while something above it (a dialog) takes the keys.
    bool takesInput = true;

    // -1 until the player navigates.
    int focusedIndex() const { return focused_; }
    int itemCount() const;
    void focus(int index);
    Button* focusedButton() const;

    void update() override;
    void onDisable() override;

private:
    Button* buttonAt(int index) const;
    void showFocus();

    int focused_ = -1;
};

}  // namespace engine
