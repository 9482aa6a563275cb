// The exit button as the game scene places it: a round back button in the top-left corner of
// the given canvas that leads to the menu (ExitButton), with the curtain that fades the scene
// out before it leaves; Escape and a gamepad's back button press it too.
#pragma once

#include "engine/core/game_object.h"

namespace app {

// Returns the button's object (a child of `parentCanvas`).
engine::GameObject& addExitButton(engine::GameObject& parentCanvas);

}  // namespace app
