/*
 * Turns the landing chooser's pick into mouse events: the first step with a usable aim area
 * presses, later steps drag only when the point has changed, and release lets go at the last point
 * sent.
 */
#include "app/pilot/mouse_player.h"

#include "engine/ui/fixed_joystick.h"
#include "gameplay/game_view_controller.h"

namespace app {

void MousePlayer::step(GameViewController& level) {
    const engine::GameObject* stick = level.joystick.get();
    const auto* control = stick ? stick->getComponent<engine::FixedJoystick>() : nullptr;
    if (!control || control->aimArea().width <= 0.0f) return;
    const engine::Rect area = control->aimArea();
    // A mouse gets anywhere between two notes.
    const engine::Vec2 target = chooser_.next(level, {0.5f, 0.5f}, 2.0f);
    // The target is a fraction of the area: x 0.25 in an area starting at 100 and 400 wide gives
    // 200.
    const engine::Vec2 point{area.x + target.x * area.width, area.y + target.y * area.height};
    if (!pressed_) {
        input_.pressMouse(point);
        pressed_ = true;
    } else if (point != point_) {
        input_.moveMouse(point);
    }
    point_ = point;
}

void MousePlayer::release() {
    if (!pressed_) return;
    input_.releaseMouse(point_);
    pressed_ = false;
}

}  // namespace app
