#include "engine/render/render_module.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/core/usable_cores.h"
#include "engine/render/camera.h"

#include <algorithm>

namespace engine {

void RenderModule::draw() {
    if (frameTarget_) renderFrame(*frameTarget_);
}

void RenderModule::renderFrame(RenderTarget& target) {
    if (sceneCovered_) {
        target.clear(Color::black());
    } else {
        renderScene(target);
    }
    overlays_.raise(target);
    // An 8-bit target has recorded the frame (overlays drawn by other rasterizers included);
    // it is drawn now, in bands shared among this module's threads.
    rasterizer_.finish(target);
}

int RenderModule::usableCores() {
    return engine::usableCores();
}

int RenderModule::windowDrawingThreads(int cores) {
    // An unknown count (0) is taken as the two cores a player's machine has at least. One
    // thread more than the cores, so that a thread the window server or the system preempts
    // does not hold the frame up while the others wait.
    return std::clamp((cores <= 0 ? 2 : cores) + 1, 2, 4);
}

void RenderModule::setDrawsWindow(bool window) {
    rasterizer_.setThreadCount(window ? windowDrawingThreads(usableCores()) : 1);
}

std::vector<DrawItem> RenderModule::collect(const Camera& camera) {
    std::vector<DrawItem> items;
    const Vec3 eye = camera.transform().position();
    const Vec3 forward = camera.transform().forward();
    int sequence = 0;
    for (GameObject* object : engine_->world().allObjects()) {
        if (!object->activeInHierarchy()) continue;
        for (Renderer* r : object->getComponents<Renderer>()) {
            if (!r->enabled()) continue;
            const std::size_t first = items.size();
            r->collectDraws(items);
            const float key = glm::dot(r->bounds().center - eye, forward) + r->sortingDistanceBias();
            for (std::size_t i = first; i < items.size(); ++i) {
                items[i].depthKey = key;
                if (items[i].sequence == 0) items[i].sequence = ++sequence;
            }
        }
    }
    std::stable_sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        const bool aMask = a.sequence < 0;
        const bool bMask = b.sequence < 0;
        if (aMask != bMask) return aMask;
        if (a.depthKey != b.depthKey) return a.depthKey > b.depthKey;
        return a.sequence < b.sequence;
    });
    return items;
}

void RenderModule::renderScene(RenderTarget& target, const Camera* camera) {
    if (!camera) camera = Camera::main();
    if (!camera) {
        target.clear(Color::black());
        return;
    }
    target.clear(camera->backgroundColor);
    const Mat4 viewProjection = camera->viewProjectionMatrix();
    for (const DrawItem& item : collect(*camera)) {
        rasterizer_.drawTriangles(target, viewProjection, item.vertices, item.indices, item.state);
    }
}

bool RenderModule::saveScreenshot(const std::filesystem::path& path) {
    RenderTarget target(Screen::width(), Screen::height());
    renderFrame(target);
    if (!target.savePng(path)) {
        Log::error(concat("Screenshot could not be written: ", path.string()));
        return false;
    }
    return true;
}

}  // namespace engine
