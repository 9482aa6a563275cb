// The engine's immediate-mode interface, on Dear ImGui: tools register panels that are built
// once per frame from the frame's input, and their draw lists are drawn over everything else by
// the engine's own rasterizer, so a panel shows in a window and in headless screenshots alike.
// Pairs with InputModule (mouse, keys, typed text) and RenderModule (the overlay pass).
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/render_target.h"

struct ImGuiContext;
struct ImDrawData;

namespace engine {

class Texture2D;

class ImmediateUiModule final : public EngineModule {
public:
    using Panel = std::function<void()>;

    // `fontFile` empty or unreadable: ImGui's own font.
    explicit ImmediateUiModule(std::filesystem::path fontFile = {}, float fontPixels = 16.0f);
    ~ImmediateUiModule() override;
    ImmediateUiModule(const ImmediateUiModule&) = delete;
    ImmediateUiModule& operator=(const ImmediateUiModule&) = delete;

    void attach(Engine& engine) override;
    // Builds this frame's panels (after the behaviours' updates, so they see this frame's state).
    void afterUpdate() override;

    // Panels are built in the order they were added; the id removes one.
    int addPanel(Panel panel);
    void removePanel(int id);
    bool hasPanels() const { return !panels_.empty(); }

    // While set, the game sees no input: the panels take all of it (an open console).
    void setCapturesInput(bool captures) { capturesInput_ = captures; }

    // Frames built so far (none while no panel is shown), and triangles in the last one (for tests).
    long framesBuilt() const { return framesBuilt_; }
    int lastTriangleCount() const;

    // Runs `work` with this module's interface context current (tests query ImGui state).
    void withContext(const std::function<void()>& work);

private:
    void feedInput();
    void setInputCaptured(bool byPanels);
    void drawInto(RenderTarget& target);
    void buildFontAtlas();

    Engine* engine_ = nullptr;
    ImGuiContext* context_ = nullptr;
    std::filesystem::path fontFile_;
    float fontPixels_;
    std::unique_ptr<Texture2D> fontAtlas_;
    struct Entry {
        int id;
        Panel panel;
    };
    std::vector<Entry> panels_;
    int nextId_ = 1;
    bool capturesInput_ = false;
    bool frameReady_ = false;
    long framesBuilt_ = 0;
    // The last frame built had no panel and left ImGui holding no input.
    bool idle_ = false;
    std::shared_ptr<bool> alive_;
};

}  // namespace engine
