/*
 * Forwards static input reads to the InputModule of whichever engine is current when the call is
 * made. Each read looks the module up again through module(), and with no engine or no module it
 * falls back to zero, false or an empty list. Only the two use calls change the module: they mark
 * a press as taken, so later readers miss it.
 */
#include "engine/input/input.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input_module.h"

#include <stdexcept>

namespace engine {

InputModule* Input::module() {
    Engine* e = Engine::currentOrNull();
    return e ? e->findModule<InputModule>() : nullptr;
}

int Input::touchCount() {
    const InputModule* m = module();
    return m ? m->touchCount() : 0;
}

// With no module the list is empty, so even index 0 throws. The touch is a copy and keeps its
// values when the next frame changes the list.
Touch Input::getTouch(int index) {
    const auto& all = touches();
    if (index < 0 || index >= static_cast<int>(all.size())) {
        throw std::out_of_range(concat("Touch index ", index, " out of range (", all.size(), " touches)"));
    }
    return all[static_cast<std::size_t>(index)];
}

const std::vector<Touch>& Input::touches() {
    // Static because touches() returns a reference, which must outlive the call.
    static const std::vector<Touch> none;
    const InputModule* m = module();
    return m ? m->touches() : none;
}

bool Input::getKey(KeyCode key) {
    const InputModule* m = module();
    return m && m->key(key);
}

bool Input::getKeyDown(KeyCode key) {
    const InputModule* m = module();
    return m && m->keyDown(key);
}

bool Input::getKeyUp(KeyCode key) {
    const InputModule* m = module();
    return m && m->keyUp(key);
}

bool Input::anyKey() {
    const InputModule* m = module();
    return m && m->anyKey();
}

bool Input::getActionDown(InputAction action) {
    const InputModule* m = module();
    return m && m->actionDown(action);
}

bool Input::useActionDown(InputAction action) {
    InputModule* m = module();
    return m && m->useActionDown(action);
}

bool Input::useKeyDown(KeyCode key) {
    InputModule* m = module();
    return m && m->useKeyDown(key);
}

float Input::getAxis(Axis axis) {
    const InputModule* m = module();
    return m ? m->axis(axis) : 0.0f;
}

float Input::getAxisRaw(Axis axis) {
    const InputModule* m = module();
    return m ? m->axisRaw(axis) : 0.0f;
}

Vec2 Input::mousePosition() {
    const InputModule* m = module();
    return m ? m->mousePosition() : Vec2(0.0f, 0.0f);
}

Vec2 Input::mouseScrollDelta() {
    const InputModule* m = module();
    return m ? m->mouseScrollDelta() : Vec2(0.0f, 0.0f);
}

}  // namespace engine
