// The interface layer's engine module. At each frame start it lays out every canvas (anchors,
// layout groups), then routes the frame's touches to the controls under them (buttons, scrolling
// lists, joysticks) and lets keys and a gamepad drive joysticks that no touch holds. It also
// produces the layer's draw list, in hierarchy order, and draws it over the scene.
#pragma once

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/render/render_target.h"
#include "engine/ui/text_style.h"
#include "engine/ui/ui_draw_item.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace engine {

class Button;
class FixedJoystick;
class GameObject;
class RectTransform;
class ScrollRect;

class UiModule final : public EngineModule {
public:
    // Text runs are drawn by the backend that owns the font.
    using TextDrawer = std::function<void(RenderTarget&, const UiDrawItem&)>;

    // A touch that moves further than this from where it began becomes a drag (and stops
    // being a tap), measured on the screen.
    static constexpr float kDragThresholdInches = 0.04f;
    static constexpr float kMinimumDragThresholdPixels = 5.0f;

    UiModule();
    ~UiModule() override;

    void attach(Engine& engine) override;
    void beginFrame() override;
    void sceneChanged() override { pointers_.clear(); }

    // Runs the layout pass now (the frame start does it anyway).
    void layoutNow();
    // The layer as it stands, laid out first: every visible graphic in drawing order.
    std::vector<UiDrawItem> drawList();
    // Draws the list into `target`: rectangles with the render module's rasterizer, text
    // through the text drawer when one is set.
    void drawInto(RenderTarget& target);

    // The topmost object under a screen point whose graphic takes touches (or a joystick),
    // or null.
    GameObject* raycast(Vec2 screenPoint);

    void setTextMeasure(TextMeasure measure) { textMeasure_ = std::move(measure); }
    const TextMeasure& textMeasure() const { return textMeasure_; }
    void setTextDrawer(TextDrawer drawer) { textDrawer_ = std::move(drawer); }
    float dragThresholdPixels() const;

private:
    struct Node {
        GameObject* object = nullptr;
        RectTransform* rect = nullptr;
        Rect screen;
        std::optional<Rect> clip;
    };
    struct Pointer {
        Ref<Button> press;
        Ref<FixedJoystick> joystick;
        Ref<FixedJoystick> aim;  // a press on a joystick's aim area
        Ref<ScrollRect> scroll;
        Vec2 start{0.0f, 0.0f};
        bool dragging = false;
    };

    // Lays out every canvas and lists the active interface objects in drawing order.
    void buildTree();
    // The objects holding a canvas that is not inside another canvas, found again only when
    // the world's objects or components changed.
    const std::vector<GameObject*>& canvasObjects();
    void visit(GameObject& object, const std::optional<Rect>& clip, bool isRoot);
    GameObject* raycastNodes(Vec2 screenPoint) const;
    void routeTouches();
    void beginPointer(int fingerId, Vec2 position);
    void movePointer(Pointer& pointer, int fingerId, Vec2 position);
    void endPointer(Pointer& pointer, int fingerId, Vec2 position, bool canceled);
    void routeWheel();
    void stepControls();
    FixedJoystick* aimAreaUnder(Vec2 screenPoint) const;
    void subscribeToDrawing();

    Engine* engine_ = nullptr;
    std::vector<Node> nodes_;
    std::vector<GameObject*> canvasObjects_;
    const World* canvasWorld_ = nullptr;
    std::optional<std::uint64_t> canvasObjectsVersion_;
    std::map<int, Pointer> pointers_;
    TextMeasure textMeasure_;
    TextDrawer textDrawer_;
    bool subscribed_ = false;
    // Lets the drawing subscription outlive this module safely (modules go in any order).
    std::shared_ptr<bool> alive_;
};

}  // namespace engine
