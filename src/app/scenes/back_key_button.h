// Presses the button on its object when Back (Escape, a gamepad's B or Back button) goes down,
// the way a phone's back key works; not while an advertisement covers the screen, and not when
// something earlier in the frame used the press.
#pragma once

#include "engine/core/behaviour.h"

namespace app {

class BackKeyButton final : public engine::Behaviour {
public:
    void update() override;
};

}  // namespace app
