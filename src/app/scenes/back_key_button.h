// Presses the button on its object when Escape (or a gamepad's back button, which the window
// reports as Escape) goes down, the way a phone's back key works; not while an advertisement
// covers the screen.
#pragma once

#include "engine/core/behaviour.h"

namespace app {

class BackKeyButton final : public engine::Behaviour {
public:
    void update() override;
};

}  // namespace app
