// A scripted player's hands in a window: its keys and mouse become SDL events in the window's own
// queue, so the game reads them exactly as it reads a real keyboard and mouse.
#pragma once

#include "app/pilot/player_input.h"
#include "engine/backend/sdl/sdl_backend.h"

namespace app {

class WindowPlayerInput final : public PlayerInput {
public:
    explicit WindowPlayerInput(engine::sdl::Backend& window) : window_(window) {}
    void pressKey(engine::KeyCode key) override { window_.pushKey(key, true); }
    void releaseKey(engine::KeyCode key) override { window_.pushKey(key, false); }
    void pressMouse(engine::Vec2 screenPoint) override {
        window_.pushMouseMotion(screenPoint);
        window_.pushMouseButton(screenPoint, true);
    }
    void moveMouse(engine::Vec2 screenPoint) override { window_.pushMouseMotion(screenPoint); }
    void releaseMouse(engine::Vec2 screenPoint) override { window_.pushMouseButton(screenPoint, false); }

private:
    engine::sdl::Backend& window_;
};

}  // namespace app
