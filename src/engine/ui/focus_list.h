// Keyboard and gamepad navigation of a row or column of buttons: the direction actions move the
// focus from item to item (the children of `container`, each with a Button on it or below it),
// Submit clicks the focused one, a marker shows where the focus is, and a scrolling list around
// the items scrolls to keep the focused one in view. The focus appears with the first direction
// or Submit, so touch and mouse players never see it. A dialog's list may name its items itself
// (they need not be the children of one container), let Left/Right step the focused item's value
// (a volume), and show its focus as soon as it opens with keys or a pad in use.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/object.h"

#include <cstdint>
#include <functional>
#include <vector>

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
    // Optional: the items, in order, instead of the children of `container`.
    std::vector<Ref<GameObject>> items;
    // Optional: Left/Right on a vertical list (Up/Down on a horizontal one) call this with the
    // focused item's index and -1 or +1.
    std::function<void(int index, int step)> onCrossStep;
    // The first item takes the focus when the list shows while keys or a pad are in use (a
    // dialog opened with a key); a mouse or touch player still sees no focus.
    bool focusFirstWithKeys = false;

    // -1 until the player navigates.
    int focusedIndex() const { return focused_; }
    int itemCount() const;
    void focus(int index);
    Button* focusedButton() const;

    void update() override;
    void onEnable() override;
    void onDisable() override;

private:
    GameObject* itemAt(int index) const;
    Button* buttonAt(int index) const;
    bool crossStep();
    void showFocus();

    int focused_ = -1;
};

}  // namespace engine
