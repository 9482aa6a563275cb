#include "engine/backend/sdl/sdl_backend.h"

#include "engine/audio/audio_module.h"
#include "engine/backend/sdl/sdl_text.h"
#include "engine/core/letterbox.h"
#include "engine/core/log.h"
#include "engine/input/input_module.h"
#include "engine/render/render_module.h"
#include "engine/ui/ui_module.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <thread>
#include <utility>

namespace engine::sdl {
namespace {

struct KeyPair {
    SDL_Keycode sdl;
    KeyCode key;
};

// The named keys; the first pair of a key is the one scripted input sends.
constexpr KeyPair kNamedKeys[] = {
    {SDLK_LEFT, KeyCode::LeftArrow},     {SDLK_RIGHT, KeyCode::RightArrow},
    {SDLK_UP, KeyCode::UpArrow},         {SDLK_DOWN, KeyCode::DownArrow},
    {SDLK_SPACE, KeyCode::Space},        {SDLK_RETURN, KeyCode::Return},
    {SDLK_ESCAPE, KeyCode::Escape},      {SDLK_AC_BACK, KeyCode::Escape},
    {SDLK_BACKSPACE, KeyCode::Backspace}, {SDLK_TAB, KeyCode::Tab},
    {SDLK_BACKQUOTE, KeyCode::BackQuote}, {SDLK_DELETE, KeyCode::Delete},
    {SDLK_HOME, KeyCode::Home},          {SDLK_END, KeyCode::End},
    {SDLK_PAGEUP, KeyCode::PageUp},      {SDLK_PAGEDOWN, KeyCode::PageDown},
    {SDLK_LSHIFT, KeyCode::LeftShift},   {SDLK_RSHIFT, KeyCode::RightShift},
    {SDLK_LCTRL, KeyCode::LeftControl},  {SDLK_RCTRL, KeyCode::RightControl},
    {SDLK_LALT, KeyCode::LeftAlt},       {SDLK_RALT, KeyCode::RightAlt},
};

// Letters, digits and F1..F12 lie in runs on both sides.
struct KeyRun {
    SDL_Keycode firstSdl;
    SDL_Keycode lastSdl;
    KeyCode first;
};
constexpr KeyRun kKeyRuns[] = {
    {SDLK_a, SDLK_z, KeyCode::A},
    {SDLK_0, SDLK_9, KeyCode::Alpha0},
    {SDLK_F1, SDLK_F12, KeyCode::F1},
};

KeyCode keyFrom(SDL_Keycode k) {
    for (const KeyRun& run : kKeyRuns) {
        if (k >= run.firstSdl && k <= run.lastSdl) {
            return static_cast<KeyCode>(static_cast<int>(run.first) + (k - run.firstSdl));
        }
    }
    for (const KeyPair& pair : kNamedKeys) {
        if (pair.sdl == k) return pair.key;
    }
    return KeyCode::None;
}

SDL_Keycode sdlKeyFor(KeyCode key) {
    const int code = static_cast<int>(key);
    for (const KeyRun& run : kKeyRuns) {
        const int first = static_cast<int>(run.first);
        if (code >= first && code <= first + (run.lastSdl - run.firstSdl)) return run.firstSdl + (code - first);
    }
    for (const KeyPair& pair : kNamedKeys) {
        if (pair.key == key) return pair.sdl;
    }
    return SDLK_UNKNOWN;
}

KeyCode padButtonFrom(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A: return KeyCode::GamepadA;
        case SDL_CONTROLLER_BUTTON_B: return KeyCode::GamepadB;
        case SDL_CONTROLLER_BUTTON_START: return KeyCode::GamepadStart;
        case SDL_CONTROLLER_BUTTON_BACK: return KeyCode::GamepadBack;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return KeyCode::GamepadDpadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return KeyCode::GamepadDpadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return KeyCode::GamepadDpadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return KeyCode::GamepadDpadRight;
        default: return KeyCode::None;
    }
}

// The frame's 8-bit pixels (r | g << 8 | b << 16 | a << 24, bottom row first) into a streaming
// texture's rows (top row first). Textures in the window's own format (X11: XRGB8888) copy to
// the screen without another conversion, so the red and blue bytes are swapped here when the
// texture wants them that way, four pixels at a time.
typedef std::uint32_t U32x4 __attribute__((vector_size(16)));

// Copies `width` pixels; the two rows must not overlap.
void copyRow(const std::uint32_t* from, std::uint32_t* to, int width, bool swapRedBlue) {
    if (!swapRedBlue) {
        std::memcpy(to, from, static_cast<std::size_t>(width) * sizeof *to);
        return;
    }
    int x = 0;
    for (; x + 4 <= width; x += 4) {
        U32x4 v;
        // Loaded and stored with memcpy because rows need not be aligned to 16 bytes.
        std::memcpy(&v, from + x, sizeof v);
        // Keeps alpha and green in place and exchanges the other two bytes: 0x11223344 becomes
        // 0x11443322.
        v = (v & 0xFF00FF00u) | ((v >> 16) & 0xFFu) | ((v & 0xFFu) << 16);
        std::memcpy(to + x, &v, sizeof v);
    }
    // The remainder: for a width of 10 the vector loop handles pixels 0 to 7 and this one 8 and 9.
    for (; x < width; ++x) {
        const std::uint32_t v = from[x];
        to[x] = (v & 0xFF00FF00u) | ((v >> 16) & 0xFFu) | ((v & 0xFFu) << 16);
    }
}

// Rows of `area` (row 0 at the bottom) into pixels whose top row is at `to`.
void copyArea(const std::uint32_t* frame, int frameWidth, const RectInt& area, std::uint8_t* to, int pitch,
              bool swapRedBlue) {
    for (int row = 0; row < area.height; ++row) {
        // The highest row comes first: an area with y 4 and height 3 reads frame rows 6, 5 and 4.
        const int y = area.yMax() - 1 - row;
        const std::uint32_t* from = frame + static_cast<std::size_t>(y) * static_cast<std::size_t>(frameWidth) +
                                    static_cast<std::size_t>(area.x);
        // The pitch is in bytes and may be larger than the row's pixels, so the offset is applied
        // before the cast.
        copyRow(from, reinterpret_cast<std::uint32_t*>(to + static_cast<std::ptrdiff_t>(row) * pitch), area.width,
                swapRedBlue);
    }
}

// The texture format to present in: the window's when it is a 32-bit RGB order the frame maps to
// by at most a red-blue swap, else the frame's own byte order.
Uint32 presentFormat(SDL_Window* window, SDL_Renderer* renderer) {
    // The two formats without alpha qualify as well, since their colour bytes sit in the same
    // places and the fourth byte is ignored.
    const Uint32 native = SDL_GetWindowPixelFormat(window);
    const bool usable = native == SDL_PIXELFORMAT_RGB888 || native == SDL_PIXELFORMAT_ARGB8888 ||
                        native == SDL_PIXELFORMAT_BGR888 || native == SDL_PIXELFORMAT_ABGR8888;
    SDL_RendererInfo info{};
    if (usable && SDL_GetRendererInfo(renderer, &info) == 0) {
        // The renderer must list the format too, otherwise SDL would convert on each upload.
        for (Uint32 i = 0; i < info.num_texture_formats; ++i) {
            if (info.texture_formats[i] == native) return native;
        }
    }
    return SDL_PIXELFORMAT_ABGR8888;
}

// Whether an OpenGL renderer runs on a software rasterizer (Mesa's llvmpipe or softpipe).
bool rendersInSoftware(SDL_Renderer* renderer) {
    // Renderers other than OpenGL count as not software here; the prefix comparison also accepts
    // the OpenGL ES drivers. glGetString answers for the current context, so open() asks right
    // after creating the renderer.
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name ||
        std::strncmp(info.name, "opengl", 6) != 0) {
        return false;
    }
    using GetString = const unsigned char* (*)(unsigned int);
    constexpr unsigned int kGlRenderer = 0x1F01;
    // Looked up at run time, so the program needs no link to an OpenGL library. A failed lookup
    // counts as hardware.
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const auto* name = getString ? reinterpret_cast<const char*>(getString(kGlRenderer)) : nullptr;
    return name && (std::strstr(name, "llvmpipe") || std::strstr(name, "softpipe") ||
                    std::strstr(name, "Software Rasterizer"));
}

// Without a render node (nor NVIDIA's own device) Linux can only emulate OpenGL on the
// processor. Asking SDL for an accelerated renderer there would load that emulation (some 55 MB
// of Mesa and LLVM, kept mapped after the renderer is gone) only for rendersInSoftware to turn it
// down, so the window's own surface is taken at once.
bool openGlCanOnlyBeEmulated() {
#ifdef __linux__
    std::error_code ec;
    if (std::filesystem::exists("/dev/nvidiactl", ec)) return false;
    for (std::filesystem::directory_iterator it("/dev/dri", ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().filename().string().starts_with("renderD")) return false;
    }
    return true;
#else
    return false;
#endif
}

// What the audio thread needs in order to fill a buffer. It is handed to SDL by address, so it
// must stay in place until the device is closed.
struct AudioTarget {
    Mixer* mixer = nullptr;
    int frequency = 48000;
    int channels = 2;
};

// Runs on SDL's audio thread. `len` is in bytes: 4096 bytes of stereo float are 4096 / 4 / 2 = 512
// frames.
void audioCallback(void* user, Uint8* stream, int len) {
    const auto* t = static_cast<const AudioTarget*>(user);
    const int frames = len / static_cast<int>(sizeof(float)) / t->channels;
    t->mixer->mix(reinterpret_cast<float*>(stream), frames, t->channels, t->frequency);
}

}  // namespace

// Looks only at the X11 and Wayland variables and doesn't try to connect. A variable that is set
// but empty counts as absent.
bool displayAvailable() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

struct Backend::Impl {
    Engine& engine;
    SDL_Window* window = nullptr;
    // With a graphics processor the frame goes through a streaming texture; without one (or
    // with OpenGL emulated on the processor) it is written straight into the window's surface,
    // and only the parts drawn again are copied and sent.
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    SDL_Surface* surface = nullptr;
    bool wholeFrameDue = true;  // the window shows nothing of the frame yet (new, resized, exposed)
    SDL_AudioDeviceID audio = 0;
    AudioTarget audioTarget;
    SDL_GameController* pad = nullptr;
    // The frame's size: the portrait box inside the window's drawable pixels.
    int width = 0;
    int height = 0;
    int drawableWidth = 0;
    int drawableHeight = 0;
    Letterbox box;
    // Windowed size in screen points, kept while fullscreen so it can be remembered.
    int windowedWidth = 0;
    int windowedHeight = 0;
    bool fullscreen = false;
    std::shared_ptr<RenderTarget> target;
    bool swapRedBlue = false;  // the texture stores blue in the low byte
    std::unique_ptr<TextRenderer> text;
    std::map<SDL_FingerID, int> fingers;
    int nextFinger = 1;
    bool mouseDown = false;
    bool ok = false;
    // Vsync was asked for but the renderer copies in software, which cannot wait for it: run()
    // waits out the rest of each display refresh itself.
    double pacedFrameSeconds = 0.0;
    std::string error;
    std::vector<Backend::FrameTime> frameTimes;

    explicit Impl(Engine& e) : engine(e) {}

    bool open(const WindowOptions& options);
    void resize();
    void close();
    void toggleFullscreen();
    void fillBars();
    Vec2 windowToScreen(int x, int y) const;
    SDL_Point screenToWindow(Vec2 screenPoint) const;
    void push(SDL_Event& event);
    bool ready() const { return target && (texture || surface); }
    // The window's surface takes the frame's rows as they are (at most a red-blue swap), so the
    // drawing threads copy each area into it as soon as it is drawn.
    bool surfaceTakesRows() const;
    // 32-bit pixels in the frame's byte order or with red and blue swapped.
    bool surfaceHasFrameLayout() const;
    std::atomic<bool> copiedWhileDrawing{false};
    double lastRedrawn = 0.0;
    void show();
    void showInTexture(const std::vector<std::uint32_t>& frame, const std::vector<RectInt>& areas);
    void showInSurface(const std::vector<std::uint32_t>& frame, const std::vector<RectInt>& areas, bool copied);
    void copyInPieces(const std::vector<std::uint32_t>& frame, const std::vector<RectInt>& areas);
    std::uint8_t* surfaceAt(int x, int top) const;
    void handle(const SDL_Event& ev, bool& running);
};

bool Backend::Impl::open(const WindowOptions& options) {
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) {
        error = SDL_GetError();
        return false;
    }
    windowedWidth = options.width;
    windowedHeight = options.height;
    fullscreen = options.fullscreen;
    window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                              options.height,
                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                                  (options.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
    if (!window) {
        error = SDL_GetError();
        return false;
    }
    const Uint32 flags = SDL_RENDERER_ACCELERATED | (options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    const bool chosenDriver = SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr;
    if (chosenDriver || !openGlCanOnlyBeEmulated()) renderer = SDL_CreateRenderer(window, -1, flags);
    if (renderer && rendersInSoftware(renderer) && !chosenDriver) {
        // OpenGL emulated on the processor (Xvfb, machines without a driver) would be a second
        // software rasterizer drawing the finished frame: a plain copy into the window is cheaper.
        SDL_DestroyRenderer(renderer);
        renderer = nullptr;
    }
    if (renderer) {
        SDL_RendererInfo info{};
        if (SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE)) {
            SDL_DestroyRenderer(renderer);  // the window's own surface needs no second copy
            renderer = nullptr;
        }
    }
    if (!renderer) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (!renderer && !SDL_GetWindowSurface(window)) {
        error = SDL_GetError();
        return false;
    }
    if (options.vsync && !renderer) {
        SDL_DisplayMode mode{};
        const int display = SDL_GetWindowDisplayIndex(window);
        const bool known =
            SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) == 0 && mode.refresh_rate > 0;
        pacedFrameSeconds = 1.0 / (known ? mode.refresh_rate : 60);
    }
    resize();
    if (auto* input = engine.findModule<InputModule>()) input->setFingerZeroIsMouse(true);
    text = std::make_unique<TextRenderer>(options.fontFile);
    if (auto* ui = engine.findModule<UiModule>()) {
        TextRenderer* t = text.get();
        ui->setTextMeasure([t](std::string_view s, float size, FontStyle style) { return t->measure(s, size, style); });
        ui->setTextDrawer([t](RenderTarget& target, const UiDrawItem& item) { t->draw(target, item); });
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        if (auto* am = engine.findModule<AudioModule>()) {
            SDL_AudioSpec want{};
            SDL_AudioSpec have{};
            want.freq = 48000;
            want.format = AUDIO_F32SYS;
            want.channels = 2;
            want.samples = 512;
            want.callback = audioCallback;
            audioTarget.mixer = &am->mixer();
            want.userdata = &audioTarget;
            audio = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
            if (audio != 0) {
                audioTarget.frequency = have.freq;
                audioTarget.channels = have.channels;
                am->setDeviceDriven(true);
                // What leaves the mixer is heard about two device buffers later.
                am->mixer().setOutputLatency(2.0 * have.samples / have.freq);
                SDL_PauseAudioDevice(audio, 0);
            } else {
                Log::warning(concat("No audio device: ", SDL_GetError()));
            }
        }
    } else {
        Log::warning(concat("No audio: ", SDL_GetError()));
    }
    return true;
}

void Backend::Impl::resize() {
    int w = 0;
    int h = 0;
    if (renderer) {
        SDL_GetRendererOutputSize(renderer, &w, &h);
    } else {
        surface = SDL_GetWindowSurface(window);  // a new one after every change of size
        if (surface) {
            w = surface->w;
            h = surface->h;
            swapRedBlue = surface->format->format == SDL_PIXELFORMAT_RGB888 ||
                          surface->format->format == SDL_PIXELFORMAT_ARGB8888;
        }
    }
    wholeFrameDue = true;
    if (!fullscreen && (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) == 0)
        SDL_GetWindowSize(window, &windowedWidth, &windowedHeight);
    if (w <= 0 || h <= 0 || (w == drawableWidth && h == drawableHeight && target)) return;
    drawableWidth = w;
    drawableHeight = h;
    // The game stays in portrait: the frame is the box, the rest of the window its bars.
    box = fitPortrait(w, h);
    width = box.width;
    height = box.height;
    w = box.width;
    h = box.height;
    if (renderer) {
        if (texture) SDL_DestroyTexture(texture);
        const Uint32 format = presentFormat(window, renderer);
        swapRedBlue = format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888;
        texture = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STREAMING, w, h);
        // The frame replaces the window's pixels; blending it would cost a pass for nothing.
        if (texture) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    }
    // The window shows 8 bits per channel, so the frame is drawn in 8 bits too; what did not
    // change since the last frame is not drawn again.
    target = std::make_shared<RenderTarget>(w, h, ColorFormat::Rgba8);
    target->setReuseUnchangedTiles(true);
    if (!renderer) {
        target->setDrawnAreaHandler([this](const std::uint32_t* colors, const RectInt& area) {
            if (!surfaceTakesRows()) return;
            copyArea(colors, width, area, surfaceAt(area.x, height - area.yMax()), surface->pitch, swapRedBlue);
            copiedWhileDrawing.store(true, std::memory_order_relaxed);
        });
    }
    engine.setScreenSize(w, h);
    if (auto* rm = engine.findModule<RenderModule>()) {
        rm->setFrameTarget(target);
        rm->setDrawsWindow(true);
    }
}

// Also runs after a failed open(), hence the tests for null. The order matters: users of a
// resource are detached before it goes.
void Backend::Impl::close() {
    // Audio first: closing waits for a running callback, after which nothing reads the mixer or
    // audioTarget from SDL's thread.
    if (audio) {
        SDL_CloseAudioDevice(audio);
        if (auto* am = engine.findModule<AudioModule>()) am->setDeviceDriven(false);
    }
    if (auto* rm = engine.findModule<RenderModule>()) {
        rm->setFrameTarget(nullptr);
        rm->setDrawsWindow(false);
    }
    if (auto* ui = engine.findModule<UiModule>()) {
        // Both callbacks point to the text renderer released just below.
        ui->setTextDrawer({});
        ui->setTextMeasure({});
    }
    text.reset();
    if (pad) SDL_GameControllerClose(pad);
    // Texture, then renderer, then window, each depending on the next. The surface belongs to the
    // window and is not freed separately.
    if (texture) SDL_DestroyTexture(texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
}

Vec2 Backend::Impl::windowToScreen(int x, int y) const {
    int ww = 1;
    int wh = 1;
    SDL_GetWindowSize(window, &ww, &wh);
    const float sx = static_cast<float>(drawableWidth) / static_cast<float>(std::max(1, ww));
    const float sy = static_cast<float>(drawableHeight) / static_cast<float>(std::max(1, wh));
    return box.windowToScreen({static_cast<float>(x) * sx, static_cast<float>(y) * sy});
}

SDL_Point Backend::Impl::screenToWindow(Vec2 screenPoint) const {
    int ww = 1;
    int wh = 1;
    SDL_GetWindowSize(window, &ww, &wh);
    const float sx = static_cast<float>(drawableWidth) / static_cast<float>(std::max(1, ww));
    const float sy = static_cast<float>(drawableHeight) / static_cast<float>(std::max(1, wh));
    const Vec2 p = box.screenToWindow(screenPoint);
    return {static_cast<int>(std::lround(p.x / sx)), static_cast<int>(std::lround(p.y / sy))};
}

void Backend::Impl::push(SDL_Event& event) {
    if (SDL_PushEvent(&event) < 0) Log::warning(concat("An input event could not be queued: ", SDL_GetError()));
}

void Backend::Impl::toggleFullscreen() {
    if (!fullscreen) SDL_GetWindowSize(window, &windowedWidth, &windowedHeight);
    fullscreen = !fullscreen;
    if (SDL_SetWindowFullscreen(window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::warning(concat("Fullscreen could not be switched: ", SDL_GetError()));
        fullscreen = !fullscreen;
    }
    // Back in a window, the size it had before (not every window manager restores it).
    if (!fullscreen && windowedWidth > 0 && windowedHeight > 0) SDL_SetWindowSize(window, windowedWidth, windowedHeight);
    resize();
}

// The bars beside (or above and below) the play area, in the window's surface.
void Backend::Impl::fillBars() {
    if (!surface) return;
    const Uint32 colour = SDL_MapRGB(surface->format, 18, 16, 34);
    const SDL_Rect bars[] = {
        {0, 0, drawableWidth, box.y},
        {0, box.y + box.height, drawableWidth, drawableHeight - box.y - box.height},
        {0, box.y, box.x, box.height},
        {box.x + box.width, box.y, drawableWidth - box.x - box.width, box.height},
    };
    for (const SDL_Rect& bar : bars) {
        if (bar.w > 0 && bar.h > 0) SDL_FillRect(surface, &bar, colour);
    }
}

void Backend::Impl::handle(const SDL_Event& ev, bool& running) {
    auto* input = engine.findModule<InputModule>();
    switch (ev.type) {
        case SDL_QUIT: running = false; break;
        case SDL_WINDOWEVENT:
            if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) resize();
            if (ev.window.event == SDL_WINDOWEVENT_EXPOSED) wholeFrameDue = true;
            if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) engine.setApplicationPaused(true);
            if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) engine.setApplicationPaused(false);
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (input && ev.button.button == SDL_BUTTON_LEFT) {
                mouseDown = true;
                input->pressTouch(0, windowToScreen(ev.button.x, ev.button.y));
            }
            break;
        case SDL_MOUSEMOTION:
            if (input) {
                input->setMousePosition(windowToScreen(ev.motion.x, ev.motion.y));
                if (mouseDown) input->moveTouch(0, windowToScreen(ev.motion.x, ev.motion.y));
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (input && ev.button.button == SDL_BUTTON_LEFT && mouseDown) {
                mouseDown = false;
                input->releaseTouch(0, windowToScreen(ev.button.x, ev.button.y));
            }
            break;
        case SDL_TEXTINPUT:
            if (input) input->addTextInput(ev.text.text);
            break;
        case SDL_MOUSEWHEEL:
            if (input) input->addMouseScroll({static_cast<float>(ev.wheel.x), static_cast<float>(ev.wheel.y)});
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (!input) break;
            const Vec2 p = box.windowToScreen(
                {ev.tfinger.x * static_cast<float>(drawableWidth), ev.tfinger.y * static_cast<float>(drawableHeight)});
            if (ev.type == SDL_FINGERDOWN) {
                fingers[ev.tfinger.fingerId] = nextFinger++;
                input->pressTouch(fingers[ev.tfinger.fingerId], p);
            } else if (auto it = fingers.find(ev.tfinger.fingerId); it != fingers.end()) {
                if (ev.type == SDL_FINGERMOTION) {
                    input->moveTouch(it->second, p);
                } else {
                    input->releaseTouch(it->second, p);
                    fingers.erase(it);
                }
            }
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // F11 and Alt+Enter switch fullscreen; the key does nothing else.
            if (ev.key.keysym.sym == SDLK_F11 ||
                (ev.key.keysym.sym == SDLK_RETURN && (ev.key.keysym.mod & KMOD_ALT) != 0)) {
                if (ev.type == SDL_KEYDOWN && !ev.key.repeat) toggleFullscreen();
                break;
            }
            if (input && !ev.key.repeat) {
                const KeyCode k = keyFrom(ev.key.keysym.sym);
                if (k != KeyCode::None) {
                    if (ev.type == SDL_KEYDOWN) {
                        input->pressKey(k);
                    } else {
                        input->releaseKey(k);
                    }
                }
            }
            break;
        case SDL_CONTROLLERDEVICEADDED:
            if (!pad) pad = SDL_GameControllerOpen(ev.cdevice.which);
            break;
        case SDL_CONTROLLERAXISMOTION:
            if (input && pad) {
                const float x = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX) / 32767.0f;
                const float y = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY) / 32767.0f;
                input->setGamepadLeftStick({std::clamp(x, -1.0f, 1.0f), std::clamp(-y, -1.0f, 1.0f)});
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (const KeyCode k = padButtonFrom(ev.cbutton.button); input && k != KeyCode::None) {
                if (ev.type == SDL_CONTROLLERBUTTONDOWN) {
                    input->pressKey(k);
                } else {
                    input->releaseKey(k);
                }
            }
            break;
        default: break;
    }
}

// Doesn't throw when opening fails: the caller asks ok() and reads the reason from error().
Backend::Backend(Engine& engine, const WindowOptions& options) : impl_(std::make_unique<Impl>(engine)) {
    impl_->ok = impl_->open(options);
    if (!impl_->ok) Log::error(concat("Window could not be opened: ", impl_->error));
}

Backend::~Backend() { impl_->close(); }

bool Backend::ok() const { return impl_->ok; }
const std::string& Backend::error() const { return impl_->error; }
const std::vector<Backend::FrameTime>& Backend::frameTimes() const { return impl_->frameTimes; }

Backend::WindowState Backend::windowState() const {
    return {impl_->windowedWidth, impl_->windowedHeight, impl_->fullscreen};
}

// Empties the whole queue, even after a quit event, so no input is left for the next frame. False
// means the window or the engine asked to stop.
bool Backend::pumpEvents() {
    bool running = true;
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) impl_->handle(ev, running);
    return running && !impl_->engine.quitRequested();
}

void Backend::present() {
    if (impl_->ready()) impl_->show();
}

// Collects what was drawn and sends it by the path in use.
void Backend::Impl::show() {
    const std::vector<std::uint32_t>& frame = std::as_const(*target).packedColorBuffer();  // finishes drawing
    // Taken after the buffer call above, once the list of areas is complete.
    std::vector<RectInt> areas = target->takeDrawnAreas();
    double drawn = 0.0;
    for (const RectInt& a : areas) drawn += static_cast<double>(a.width) * a.height;
    // Computed before the areas may be replaced by the whole frame, so it measures drawing and not
    // copying.
    lastRedrawn = drawn / (static_cast<double>(width) * height);
    // The drawing threads copied what they drew (a whole frame that is due is copied here).
    const bool copied = copiedWhileDrawing.exchange(false) && !wholeFrameDue;
    if (wholeFrameDue) {
        areas = {RectInt{0, 0, width, height}};
        wholeFrameDue = false;
    }
    if (renderer) {
        showInTexture(frame, areas);
    } else {
        showInSurface(frame, areas, copied);
    }
}

void Backend::Impl::showInTexture(const std::vector<std::uint32_t>& frame, const std::vector<RectInt>& areas) {
    for (const RectInt& area : areas) {
        const SDL_Rect rect{area.x, height - area.yMax(), area.width, area.height};
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(texture, &rect, &pixels, &pitch) != 0) return;
        copyArea(frame.data(), width, area, static_cast<std::uint8_t*>(pixels), pitch, swapRedBlue);
        SDL_UnlockTexture(texture);
    }
    SDL_SetRenderDrawColor(renderer, 18, 16, 34, 255);
    SDL_RenderClear(renderer);
    const SDL_Rect where{box.x, box.y, box.width, box.height};
    SDL_RenderCopy(renderer, texture, nullptr, &where);
    SDL_RenderPresent(renderer);
}

// A frame pixel's place in the window's surface (x from the left, `top` rows from the frame's top).
std::uint8_t* Backend::Impl::surfaceAt(int x, int top) const {
    return static_cast<std::uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(top + box.y) * surface->pitch +
           static_cast<std::ptrdiff_t>(x + box.x) * surface->format->BytesPerPixel;
}

bool Backend::Impl::surfaceHasFrameLayout() const {
    // On the surface path swapRedBlue is set just for the two swapped 32-bit layouts, so it stands
    // for them here.
    return surface->format->BytesPerPixel == 4 &&
           (swapRedBlue || surface->format->format == SDL_PIXELFORMAT_BGR888 ||
            surface->format->format == SDL_PIXELFORMAT_ABGR8888);
}

bool Backend::Impl::surfaceTakesRows() const {
    // A surface that needs locking is left to show(), which can lock it once around the whole
    // copy.
    return surface && !SDL_MUSTLOCK(surface) && surfaceHasFrameLayout();
}

void Backend::Impl::showInSurface(const std::vector<std::uint32_t>& frame, const std::vector<RectInt>& areas,
                                  bool copied) {
    if (areas.empty()) return;
    const bool whole = areas.size() == 1 && areas[0].width == width && areas[0].height == height;
    if (whole) fillBars();
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    if (copied) {
        // The drawing threads put the areas into the surface already.
    } else if (surfaceHasFrameLayout()) {
        copyInPieces(frame, areas);
    } else {
        // Any other pixel layout: converted by SDL, row by row from the bottom-first frame.
        for (const RectInt& area : areas) {
            for (int row = 0; row < area.height; ++row) {
                const std::uint32_t* from = frame.data() +
                                            static_cast<std::size_t>(area.yMax() - 1 - row) * static_cast<std::size_t>(width) +
                                            static_cast<std::size_t>(area.x);
                SDL_ConvertPixels(area.width, 1, SDL_PIXELFORMAT_ABGR8888, from, area.width * 4, surface->format->format,
                                  surfaceAt(area.x, height - area.yMax() + row), surface->pitch);
            }
        }
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    std::vector<SDL_Rect> rects;
    rects.reserve(areas.size());
    if (whole) {
        rects.push_back({0, 0, drawableWidth, drawableHeight});
    } else {
        for (const RectInt& area : areas)
            rects.push_back({area.x + box.x, height - area.yMax() + box.y, area.width, area.height});
    }
    SDL_UpdateWindowSurfaceRects(window, rects.data(), static_cast<int>(rects.size()));
}

// The drawing threads copy the frame out too, up to 32 rows of an area each.
void Backend::Impl::copyInPieces(const std::vector<std::uint32_t>& frame, const std::vector<RectInt>& areas) {
    constexpr int kRows = 32;
    std::vector<RectInt> pieces;
    for (const RectInt& area : areas) {
        // An area 70 rows high is cut into pieces of 32, 32 and 6 rows.
        for (int y = area.y; y < area.yMax(); y += kRows) {
            pieces.push_back({area.x, y, area.width, std::min(kRows, area.yMax() - y)});
        }
    }
    // Pieces of one area cover separate rows, so they can be copied at the same time. The function
    // refers to local variables, so all the work must end before this method returns.
    auto copyPiece = [&](int p) {
        const RectInt& piece = pieces[static_cast<std::size_t>(p)];
        copyArea(frame.data(), width, piece, surfaceAt(piece.x, height - piece.yMax()), surface->pitch, swapRedBlue);
    };
    if (auto* render = engine.findModule<RenderModule>()) {
        render->rasterizer().shareWork(static_cast<int>(pieces.size()), copyPiece);
    } else {
        for (std::size_t p = 0; p < pieces.size(); ++p) copyPiece(static_cast<int>(p));
    }
}

// Runs frames until the window closes, the engine quits or keepRunning returns false; both
// callbacks may be empty. keepRunning is asked after the events and before the frame, afterFrame
// once the frame is shown and its timing stored.
void Backend::run(const std::function<bool()>& keepRunning, const std::function<void()>& afterFrame) {
    using Clock = std::chrono::steady_clock;
    auto milliseconds = [](Clock::time_point from, Clock::time_point to) {
        return std::chrono::duration<double, std::milli>(to - from).count();
    };
    auto last = Clock::now();
    impl_->frameTimes.clear();
    while (pumpEvents()) {
        if (keepRunning && !keepRunning()) break;
        const auto now = Clock::now();
        // The time between frame starts, so it includes the previous frame's afterFrame and pacing
        // wait. The first one is close to 0.
        const float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        impl_->engine.runFrame(dt);
        const auto ran = Clock::now();
        FrameTime time;
        time.engine = milliseconds(now, ran);
        if (impl_->ready()) {
            // Finishes the drawing here so that it is timed apart from presenting; show() asks for
            // the same buffer again.
            std::as_const(*impl_->target).packedColorBuffer();
            const auto drawn = Clock::now();
            impl_->show();
            const auto shown = Clock::now();
            time.drawing = milliseconds(ran, drawn);
            time.presenting = milliseconds(drawn, shown);
            time.redrawn = impl_->lastRedrawn;
        }
        // Excludes afterFrame and the pacing wait below.
        time.total = milliseconds(now, Clock::now());
        impl_->frameTimes.push_back(time);
        if (afterFrame) afterFrame();
        if (impl_->pacedFrameSeconds > 0.0) {
            const auto period = std::chrono::duration<double>(impl_->pacedFrameSeconds);
            // The deadline counts from the start of the frame: at 60 Hz a frame that took 5 ms
            // waits about 11.7 ms more, and one that took 20 ms doesn't wait.
            std::this_thread::sleep_until(now + std::chrono::duration_cast<Clock::duration>(period));
        }
    }
}

void Backend::pushKey(KeyCode key, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.windowID = SDL_GetWindowID(impl_->window);
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = sdlKeyFor(key);
    event.key.keysym.scancode = SDL_GetScancodeFromKey(event.key.keysym.sym);
    if (event.key.keysym.sym != SDLK_UNKNOWN) impl_->push(event);
}

void Backend::pushMouseButton(Vec2 screenPoint, bool down) {
    const SDL_Point p = impl_->screenToWindow(screenPoint);
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.windowID = SDL_GetWindowID(impl_->window);
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = p.x;
    event.button.y = p.y;
    impl_->push(event);
}

void Backend::pushMouseMotion(Vec2 screenPoint) {
    const SDL_Point p = impl_->screenToWindow(screenPoint);
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = SDL_GetWindowID(impl_->window);
    event.motion.state = impl_->mouseDown ? SDL_BUTTON_LMASK : 0;
    event.motion.x = p.x;
    event.motion.y = p.y;
    impl_->push(event);
}

// Saves the frame target and not the window's own pixels. False when no target exists or saving
// fails.
bool Backend::saveWindowScreenshot(const std::filesystem::path& path) {
    return impl_->target && impl_->target->savePng(path);
}

}  // namespace engine::sdl
