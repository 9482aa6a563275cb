// Where a scripted player's hands go: keys pressed and released, and a mouse button pressed,
// dragged and released at points of the engine's screen (pixels from its bottom-left corner). A
// window pushes them into its own event queue, so they travel the path a real keyboard's and
// mouse's events do; a headless run hands them to the input module as a backend would.
#pragma once

#include "engine/core/math.h"
#include "engine/input/key_code.h"

namespace engine {
class InputModule;
}

namespace app {

class PlayerInput {
public:
    virtual ~PlayerInput() = default;
    virtual void pressKey(engine::KeyCode key) = 0;
    virtual void releaseKey(engine::KeyCode key) = 0;
    virtual void pressMouse(engine::Vec2 screenPoint) = 0;
    virtual void moveMouse(engine::Vec2 screenPoint) = 0;
    virtual void releaseMouse(engine::Vec2 screenPoint) = 0;
};

// The headless form: straight into the input module, the mouse as finger 0.
class InputModulePlayerInput final : public PlayerInput {
public:
    explicit InputModulePlayerInput(engine::InputModule& input) : input_(input) {}
    void pressKey(engine::KeyCode key) override;
    void releaseKey(engine::KeyCode key) override;
    void pressMouse(engine::Vec2 screenPoint) override;
    void moveMouse(engine::Vec2 screenPoint) override;
    void releaseMouse(engine::Vec2 screenPoint) override;

private:
    engine::InputModule& input_;
};

}  // namespace app
