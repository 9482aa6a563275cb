// A label that tells how to play with the device the player is using (touch, mouse, keys or a
// gamepad), switching when another device is used; a pointing hand beside it shows only for
// touch and mouse (the keys' and pad's text says which button to press).
#pragma once

#include <array>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/input/key_code.h"
#include "engine/ui/text.h"

namespace app {

class InputHint final : public engine::Behaviour {
public:
    engine::Ref<engine::Text> label;
    // Indexed by engine::InputDevice.
    std::array<std::string, 4> texts;
    // Optional: shown for touch and mouse only.
    engine::Ref<engine::GameObject> pointer;

    void update() override;
    void start() override { update(); }
};

}  // namespace app
