// The window backend on SDL2: a resizable, high-density window (F11 or Alt+Enter for fullscreen)
// that keeps the game in portrait, letter-boxed or pillar-boxed inside any window shape, and
// shows the engine's frame (the software-drawn scene plus the interface layer, text through
// SDL_ttf) in that box; an audio device that mixes every playing source (playback positions follow the samples played, less the
// device latency), and input: mouse and touch screens become touches; arrow keys, WASD and a
// gamepad's left stick move the joystick axes; a gamepad's buttons (A, B, Start, Back, d-pad)
// become keys of their own, which the input's actions read with the keyboard's.
//
// Pair with engine::headless::addStandardModules for the rest of the engine. SDL stays inside
// this folder: callers see only this header.
#pragma once

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/input/key_code.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine::sdl {

struct WindowOptions {
    std::string title = "Splash Canvas";
    int width = 540;  // window size in screen points; the drawable may be larger on dense screens
    int height = 960;
    bool vsync = true;
    bool fullscreen = false;  // fullscreen on the desktop's display (F11 and Alt+Enter switch)
    std::filesystem::path fontFile;  // TrueType font for interface text
};

// Whether a display can be opened (an X11 or Wayland session is present).
bool displayAvailable();

class Backend final {
public:
    Backend(Engine& engine, const WindowOptions& options);
    ~Backend();
    Backend(const Backend&) = delete;
    Backend& operator=(const Backend&) = delete;

    bool ok() const;
    const std::string& error() const;

    // Reads window and input events; false once the window was closed.
    bool pumpEvents();
    // Shows the frame drawn this frame.
    void present();
    // Runs frames with the real clock until the window closes or `keepRunning` says no.
    // `afterFrame` (optional) runs after each presented frame.
    void run(const std::function<bool()>& keepRunning = {}, const std::function<void()>& afterFrame = {});
    // The window's size in screen points when not fullscreen, and whether it is fullscreen now,
    // so a caller can remember them for the next start.
    struct WindowState {
        int width = 0;
        int height = 0;
        bool fullscreen = false;
    };
    WindowState windowState() const;

    // Scripted input (a scripted player, a probe): events pushed into the window's own event
    // queue, read at the next pumpEvents exactly as a real keyboard's and mouse's are. Points are
    // the engine's screen points (pixels from the play area's bottom-left corner).
    void pushKey(KeyCode key, bool down);
    void pushMouseButton(Vec2 screenPoint, bool down);
    void pushMouseMotion(Vec2 screenPoint);

    // Writes what the window shows now as PNG.
    bool saveWindowScreenshot(const std::filesystem::path& path);

    // Where each frame of the last run went, in milliseconds (for measuring): the engine's
    // frame (behaviours, physics, the scene and interface handed to the rasterizer), the rest of
    // the drawing, and the copy into the window with its presentation.
    struct FrameTime {
        double total = 0.0;
        double engine = 0.0;
        double drawing = 0.0;
        double presenting = 0.0;
        double redrawn = 0.0;  // share of the window's pixels drawn again (0..1)
    };
    const std::vector<FrameTime>& frameTimes() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine::sdl
