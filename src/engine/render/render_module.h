// Draws the scene through the main camera into a render target: every enabled renderer's
// triangles, ordered by sorting order, then sprite masks first, then farthest first; then the
// overlays (the interface layer) subscribed to `overlays()`. The headless backend draws only
// when asked (screenshots); a window backend draws every frame, into an 8-bit target.
#pragma once

#include "engine/core/engine.h"
#include "engine/core/event.h"
#include "engine/render/rasterizer.h"
#include "engine/render/render_target.h"
#include "engine/render/renderer.h"

#include <filesystem>
#include <memory>

namespace engine {

class Camera;

class RenderModule final : public EngineModule {
public:
    void attach(Engine& engine) override { engine_ = &engine; }
    void draw() override;

    // Draws the whole frame (scene and overlays) into `target`.
    void renderFrame(RenderTarget& target);
    // Draws only the scene, as `camera` (the main camera when null) sees it.
    void renderScene(RenderTarget& target, const Camera* camera = nullptr);
    // Renders a frame at the screen size and writes it as PNG.
    bool saveScreenshot(const std::filesystem::path& path);

    // When set, every frame is drawn into this target (a window backend presents it).
    void setFrameTarget(std::shared_ptr<RenderTarget> target) { frameTarget_ = std::move(target); }
    const std::shared_ptr<RenderTarget>& frameTarget() const { return frameTarget_; }

    // A module that draws a window shares each frame among one thread more than the usable
    // cores (2 to 4); otherwise (tests, screenshots) it draws on the calling thread. The pixels
    // are the same either way.
    void setDrawsWindow(bool window);
    // The drawing threads of a window on `cores` usable cores, and the cores this process may use
    // (its affinity, so confinement by taskset or a container counts).
    static int windowDrawingThreads(int cores);
    static int usableCores();

    // While an overlay covers the whole frame with opaque pixels (a full-screen advertisement),
    // the scene behind it is not drawn: frames show the overlays on the cleared target.
    void setSceneCovered(bool covered) { sceneCovered_ = covered; }
    bool sceneCovered() const { return sceneCovered_; }

    Event<RenderTarget&>& overlays() { return overlays_; }
    Rasterizer& rasterizer() { return rasterizer_; }

private:
    std::vector<DrawItem> collect(const Camera& camera);

    Engine* engine_ = nullptr;
    Rasterizer rasterizer_;
    std::shared_ptr<RenderTarget> frameTarget_;
    Event<RenderTarget&> overlays_;
    bool sceneCovered_ = false;
};

}  // namespace engine
