// The advertising layer's demo screen "AdsManagerDemo", as a scene editor would assemble it: the
// orchestrator and the user-properties tracker (used only when the scene the game started with
// has none), a column of request buttons, the status line and the callback lines.
#pragma once

#include "engine/core/engine.h"

namespace app {

void addAdsManagerDemoScene(engine::Engine& engine);

}  // namespace app
