// The screen (or window) size in pixels and its density; the backend keeps it current.
#pragma once

namespace engine {

class Screen final {
public:
    static int width();
    static int height();
    static float dpi();
    // Set by the backend when the window or the headless screen changes size.
    static void setSize(int width, int height);
};

}  // namespace engine
