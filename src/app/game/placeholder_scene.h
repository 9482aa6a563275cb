// A title scene shown until the game's own scenes are assembled: a camera, a backdrop and the
// game's name, so the window shows that the engine, drawing and text work.
#pragma once

#include "engine/core/engine.h"

namespace app {

inline constexpr const char* kPlaceholderScene = "TitleScene";
void addPlaceholderScene(engine::Engine& engine);

}  // namespace app
