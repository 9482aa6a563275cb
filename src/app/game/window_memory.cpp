/*
 * Carries the window's size and fullscreen state between runs through the stored settings. Both
 * directions pass sizes through the same bounds check.
 */
#include "app/game/window_memory.h"

#include "engine/io/stored_settings.h"

namespace app {
namespace {

const char* const kWidthKey = "WINDOW_WIDTH";
const char* const kHeightKey = "WINDOW_HEIGHT";
const char* const kFullscreenKey = "WINDOW_FULLSCREEN";
// A remembered size outside these bounds (a store from another screen) is not used.
constexpr int kMinimumSide = 200;
constexpr int kMaximumSide = 8192;

bool usable(int side) { return side >= kMinimumSide && side <= kMaximumSide; }

}  // namespace

void recallWindow(engine::sdl::WindowOptions& window, bool sizeGiven) {
    window.fullscreen = engine::StoredSettings::getInt(kFullscreenKey, 0) == 1;
    if (sizeGiven) return;
    // A missing setting reads as 0, which fails the bounds, so the caller's defaults stand.
    const int width = engine::StoredSettings::getInt(kWidthKey, 0);
    const int height = engine::StoredSettings::getInt(kHeightKey, 0);
    // Both sides must pass: 1280 by 100 changes neither.
    if (usable(width) && usable(height)) {
        window.width = width;
        window.height = height;
    }
}

void rememberWindow(const engine::sdl::Backend& backend) {
    const engine::sdl::Backend::WindowState state = backend.windowState();
    // An unusable size leaves the previously stored one in place, while the fullscreen flag is
    // stored regardless.
    if (usable(state.width) && usable(state.height)) {
        engine::StoredSettings::setInt(kWidthKey, state.width);
        engine::StoredSettings::setInt(kHeightKey, state.height);
    }
    engine::StoredSettings::setInt(kFullscreenKey, state.fullscreen ? 1 : 0);
}

}  // namespace app
