/*
 * Passes a scripted player's keys straight to the engine's input module and plays its mouse as
 * touch finger 0, keeping the mouse position and the finger at the same point.
 */
#include "app/pilot/player_input.h"

#include "engine/input/input_module.h"

namespace app {

void InputModulePlayerInput::pressKey(engine::KeyCode key) { input_.pressKey(key); }
void InputModulePlayerInput::releaseKey(engine::KeyCode key) { input_.releaseKey(key); }

void InputModulePlayerInput::pressMouse(engine::Vec2 screenPoint) {
    // Set before the touch begins, so finger 0 already counts as the mouse when it goes down.
    input_.setFingerZeroIsMouse(true);
    input_.setMousePosition(screenPoint);
    input_.pressTouch(0, screenPoint);
}

void InputModulePlayerInput::moveMouse(engine::Vec2 screenPoint) {
    input_.setMousePosition(screenPoint);
    input_.moveTouch(0, screenPoint);
}

void InputModulePlayerInput::releaseMouse(engine::Vec2 screenPoint) {
    input_.setMousePosition(screenPoint);
    input_.releaseTouch(0, screenPoint);
}

}  // namespace app
