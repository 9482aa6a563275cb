// The cross promotion's sample screen "CProSample" as a scene editor would assemble it: a ruby
// count, three buttons that ask for a rewarded promotion, an interstitial and a banner, and the
// loading screen over them for the first five seconds.
#pragma once

#include "engine/core/engine.h"

namespace app {

inline constexpr const char* kCProSampleScene = "CProSample";
void addCProSampleScene(engine::Engine& engine);

}  // namespace app
