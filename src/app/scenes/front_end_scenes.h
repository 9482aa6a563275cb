// The scenes of the front end, as a scene editor would assemble them: the logo scene (with the ad
// orchestrator; the start-up and the other services are added at launch, whatever the first scene),
// the loading scene and the menu. Logo -> loading -> menu -> "GameScene", each through its fade.
#pragma once

#include "engine/core/engine.h"

namespace app {

inline constexpr const char* kLogoScene = "LogoScene";
inline constexpr const char* kLoadingScene = "LoadingScene";
inline constexpr const char* kMenuScene = "MenuScene";
inline constexpr const char* kGameSceneName = "GameScene";

void addLogoScene(engine::Engine& engine);
void addLoadingScene(engine::Engine& engine);
void addMenuScene(engine::Engine& engine);
// All three.
void addMenuScenes(engine::Engine& engine);

}  // namespace app
