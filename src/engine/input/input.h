// Class-wide reads of the current engine's input, as game code asks for it: touches, keys and
// the movement axes. With no input module attached there is simply no input.
#pragma once

#include "engine/input/key_code.h"
#include "engine/input/touch.h"

#include <vector>

namespace engine {

class InputModule;

class Input final {
public:
    static int touchCount();
    // Touches of this frame in the order the fingers came down. Throws std::out_of_range for
    // an index outside 0 .. touchCount() - 1.
    static Touch getTouch(int index);
    static const std::vector<Touch>& touches();
    static bool getKey(KeyCode key);
    static bool getKeyDown(KeyCode key);
    static bool getKeyUp(KeyCode key);
    static bool anyKey();
    // Actions (InputAction): whichever key or button means it. The use forms take the press,
    // so a later reader in the same frame no longer sees it.
    static bool getActionDown(InputAction action);
    static bool useActionDown(InputAction action);
    static bool useKeyDown(KeyCode key);
    static float getAxis(Axis axis);
    static float getAxisRaw(Axis axis);
    static Vec2 mousePosition();
    static Vec2 mouseScrollDelta();
    // The current engine's input module, or null.
    static InputModule* module();
};

}  // namespace engine
