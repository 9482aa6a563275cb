// The window's size and fullscreen state, remembered in the stored settings from one start of
// the game to the next ("WINDOW_WIDTH", "WINDOW_HEIGHT", "WINDOW_FULLSCREEN").
#pragma once

#include "engine/backend/sdl/sdl_backend.h"

namespace app {

// Applies what was remembered, unless the command line gave a size.
void recallWindow(engine::sdl::WindowOptions& window, bool sizeGiven);
void rememberWindow(const engine::sdl::Backend& backend);

}  // namespace app
