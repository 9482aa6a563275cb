// Sits beside the animator of a scene's fade: when the fade-out animation reaches its end
// event ("onFadeOutComplete"), it loads the scene named in the scene editor.
#pragma once

#include "engine/core/behaviour.h"

#include <string>

class FadeTransition final : public engine::Behaviour {
public:
    // The end event that the fade-out clip names.
    static constexpr const char* kEndEvent = "onFadeOutComplete";

    std::string transitionToSceneName;

    void onFadeOutComplete();
    void onAnimationEvent(const std::string& eventName) override;
};
