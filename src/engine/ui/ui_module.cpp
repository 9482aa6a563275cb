/*
 * Keeps a flat list of the active interface objects, rebuilt each frame, and uses it for layout,
 * hit tests, input and drawing. A depth-first walk lays out a parent before its children, so the
 * list read forwards is the drawing order and read backwards meets the topmost object first. Each
 * finger remembers the controls it took at its press until it is released or cancelled. Controls
 * are stepped after touches and wheel are routed, so they see this frame's input. The list holds
 * plain pointers, so drawing and the public hit test rebuild it before use.
 */
#include "engine/ui/ui_module.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/input/input_module.h"
#include "engine/render/render_module.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_root.h"
#include "engine/ui/fixed_joystick.h"
#include "engine/ui/graphic.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/rect_mask_2d.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// The first active and enabled T on the object (asked for every interface object every frame,
// so without building a list).
template <typename T>
T* enabledOn(const GameObject& object) {
    for (const auto& component : object.components()) {
        // A component that is being destroyed or is disabled does not end the search; a later
        // enabled T on the same object still counts.
        if (component->isBeingDestroyed()) continue;
        auto* c = cachedDynamicCast<T>(component.get());
        if (c && c->isActiveAndEnabled()) return c;
    }
    return nullptr;
}

// No clip means unlimited, so the result is then `r` itself. Rectangles that do not meet give a
// size of zero, not a negative one: x ranges 0..100 and 150..200 give x0 = 150 and x1 = 100, so
// the width is 0.
std::optional<Rect> intersect(const std::optional<Rect>& clip, const Rect& r) {
    if (!clip) return r;
    const float x0 = std::max(clip->x, r.x);
    const float y0 = std::max(clip->y, r.y);
    const float x1 = std::min(clip->xMax(), r.xMax());
    const float y1 = std::min(clip->yMax(), r.yMax());
    return Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Strict comparisons: rectangles that only share an edge do not overlap, as ranges 0..100 and
// 100..200 fail on 100 < 100.
bool overlaps(const Rect& a, const Rect& b) {
    return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}

bool isRaycastTarget(const GameObject& object) {
    for (const Graphic* g : object.getComponents<Graphic>()) {
        if (g->raycastTarget && g->isActiveAndEnabled()) return true;
    }
    // A joystick takes touches even when none of its graphics is a raycast target.
    return enabledOn<FixedJoystick>(object) != nullptr;
}

// The control that takes the press of a touch on `hit`: the nearest button or joystick at or
// above it.
void findPressHandler(GameObject* hit, Button*& button, FixedJoystick*& joystick) {
    // Both results are cleared first, so at most one is set on return, and both stay null when
    // nothing is hit. On an object with both controls the button wins.
    button = nullptr;
    joystick = nullptr;
    for (Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent()) {
        if ((button = enabledOn<Button>(t->gameObject()))) return;
        if ((joystick = enabledOn<FixedJoystick>(t->gameObject()))) return;
    }
}

// The scrolling list that a drag starting on `hit` moves, unless a joystick nearer takes drags.
ScrollRect* findScrollHandler(GameObject* hit) {
    for (Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent()) {
        // Tested before the list, so a joystick on the same object as a scrolling list still keeps
        // the drag.
        if (enabledOn<FixedJoystick>(t->gameObject())) return nullptr;
        if (ScrollRect* s = enabledOn<ScrollRect>(t->gameObject())) return s;
    }
    return nullptr;
}

// Rounds the edges, not the size, so rectangles that share an edge also meet on the same pixel.
// With x = 10.4 and width 10.4 the edges 10.4 and 20.8 become 10 and 21, a width of 11, where
// rounding the width alone would give 10.
RectInt toPixels(const Rect& r) {
    const int x0 = static_cast<int>(std::lround(r.x));
    const int y0 = static_cast<int>(std::lround(r.y));
    const int x1 = static_cast<int>(std::lround(r.xMax()));
    const int y1 = static_cast<int>(std::lround(r.yMax()));
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

}  // namespace

UiModule::UiModule() : alive_(std::make_shared<bool>(true)) {}

UiModule::~UiModule() = default;

void UiModule::attach(Engine& engine) {
    engine_ = &engine;
    subscribeToDrawing();
}

// Runs at attach and again at each frame start, because the render module may not be there yet at
// attach. subscribed_ keeps it to one subscription; a second would draw the layer twice.
void UiModule::subscribeToDrawing() {
    if (subscribed_ || !engine_) return;
    RenderModule* render = engine_->findModule<RenderModule>();
    if (!render) return;
    // The callback holds a weak reference, so it does not keep the token alive. Once the module is
    // gone lock() gives null and `this` is not touched.
    std::weak_ptr<bool> alive = alive_;
    render->overlays().subscribe([this, alive](RenderTarget& target) {
        if (alive.lock()) drawInto(target);
    });
    subscribed_ = true;
}

float UiModule::dragThresholdPixels() const {
    const float dpi = engine_ ? engine_->config().screenDpi : 160.0f;
    // At 160 dpi the threshold is 0.04 * 160 = 6.4 pixels; at 96 dpi it would be 3.84, so the
    // minimum of 5 applies.
    return std::max(kMinimumDragThresholdPixels, kDragThresholdInches * dpi);
}

// The order matters: input advances first, then layout runs, so that the touches are tested
// against this frame's rectangles. Needs attach() to have set engine_.
void UiModule::beginFrame() {
    subscribeToDrawing();
    if (InputModule* input = engine_->findModule<InputModule>()) input->advanceFrame();
    buildTree();
    routeTouches();
    routeWheel();
    stepControls();
}

void UiModule::layoutNow() {
    buildTree();
}

const std::vector<GameObject*>& UiModule::canvasObjects() {
    const World& world = engine_->world();
    const std::uint64_t version = world.structureVersion();
    // The world's address is compared along with the version, since two worlds may have the same
    // version number. Whether a canvas is enabled is not part of the cache; buildTree() asks that
    // every time.
    if (canvasWorld_ == &world && canvasObjectsVersion_ == version) return canvasObjects_;
    canvasObjects_.clear();
    for (GameObject* object : engine_->world().allObjects()) {
        if (!object->getComponent<CanvasRoot>()) continue;
        // A canvas inside another canvas is part of that one's layout.
        const Transform* parent = object->transform().parent();
        if (parent && parent->gameObject().getComponentInParent<CanvasRoot>()) continue;
        canvasObjects_.push_back(object);
    }
    canvasWorld_ = &world;
    canvasObjectsVersion_ = version;
    return canvasObjects_;
}

void UiModule::buildTree() {
    nodes_.clear();
    if (!engine_) return;
    std::vector<CanvasRoot*> canvases;
    for (GameObject* object : canvasObjects()) {
        if (CanvasRoot* canvas = enabledOn<CanvasRoot>(*object)) canvases.push_back(canvas);
    }
    // A higher sortingOrder comes later and so lies on top. The sort is stable, so canvases of
    // equal order keep the order in which the world lists them.
    std::stable_sort(canvases.begin(), canvases.end(), [](const CanvasRoot* a, const CanvasRoot* b) {
        return a->sortingOrder < b->sortingOrder;
    });
    for (CanvasRoot* canvas : canvases) {
        canvas->fitToScreen(engine_->screenWidth(), engine_->screenHeight());
        visit(canvas->gameObject(), std::nullopt, true);
    }
}

// Lists one object and then its subtree, so children are drawn over their parent. An object
// without a rectangle is listed too: it is neither hit nor drawn, but its controls are still
// stepped and its clip passes on to its children.
void UiModule::visit(GameObject& object, const std::optional<Rect>& clip, bool isRoot) {
    // Leaving here drops the whole subtree, so children of an inactive object are not laid out,
    // hit or drawn.
    if (!object.activeSelf()) return;
    Node node;
    node.object = &object;
    node.rect = object.getComponent<RectTransform>();
    node.clip = clip;
    if (node.rect) {
        // A root canvas has already been sized by fitToScreen(). The grid runs once its own
        // rectangle is laid out and before the children are visited, and the screen rectangle is
        // read last.
        if (!isRoot) node.rect->applyLayout();
        if (GridLayoutGroup* grid = enabledOn<GridLayoutGroup>(object)) grid->arrange();
        node.screen = node.rect->screenRect();
    }
    nodes_.push_back(node);
    std::optional<Rect> childClip = clip;
    // A mask clips its children, not itself: the node above keeps the clip it was given. Nested
    // masks narrow the clip step by step.
    if (node.rect && enabledOn<RectMask2D>(object)) childClip = intersect(clip, node.screen);
    for (Transform* child : object.transform().children()) visit(child->gameObject(), childClip, false);
}

GameObject* UiModule::raycastNodes(Vec2 p) const {
    for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it) {
        if (!it->rect || !isRaycastTarget(*it->object)) continue;
        // A point outside the clip misses, even when it lies within the object's own rectangle, so
        // scrolled-out parts of a list cannot be pressed.
        if (it->clip && !RectTransform::rectContains(*it->clip, p)) continue;
        if (it->rect->containsScreenPoint(p)) return it->object;
    }
    return nullptr;
}

GameObject* UiModule::raycast(Vec2 screenPoint) {
    // Lays out again so that the answer includes changes made since the frame start; the touch
    // routing uses raycastNodes() on the list it already has.
    buildTree();
    return raycastNodes(screenPoint);
}

void UiModule::routeTouches() {
    InputModule* input = engine_->findModule<InputModule>();
    static const std::vector<Touch> none;
    // Without an input module the list is empty, so the loop below cancels every finger still
    // held.
    const std::vector<Touch>& touches = input ? input->touches() : none;
    // Fingers that vanished without an end (a module swapped, a scene change): let go.
    for (auto it = pointers_.begin(); it != pointers_.end();) {
        const bool present = std::any_of(touches.begin(), touches.end(),
                                         [&](const Touch& t) { return t.fingerId == it->first; });
        if (present) {
            ++it;
            continue;
        }
        // A cancelled end makes no click and no last drag step, so the start serves as the
        // position.
        endPointer(it->second, it->first, it->second.start, true);
        it = pointers_.erase(it);
    }
    for (const Touch& t : touches) {
        switch (t.phase) {
            case TouchPhase::Began:
                beginPointer(t.fingerId, t.position);
                break;
            case TouchPhase::Moved:
            case TouchPhase::Stationary:
                // A finger without an entry, such as one still down after sceneChanged() cleared
                // the map, is ignored until it begins again.
                if (auto it = pointers_.find(t.fingerId); it != pointers_.end()) {
                    movePointer(it->second, t.fingerId, t.position);
                }
                break;
            case TouchPhase::Ended:
            case TouchPhase::Canceled:
                if (auto it = pointers_.find(t.fingerId); it != pointers_.end()) {
                    endPointer(it->second, t.fingerId, t.position, t.phase == TouchPhase::Canceled);
                    pointers_.erase(it);
                }
                break;
        }
    }
}

void UiModule::beginPointer(int fingerId, Vec2 position) {
    // A second start of the same finger without an end between them cancels the first press, so
    // its controls are not left held.
    if (auto old = pointers_.find(fingerId); old != pointers_.end()) {
        endPointer(old->second, fingerId, position, true);
        pointers_.erase(old);
    }
    GameObject* hit = raycastNodes(position);
    Pointer pointer;
    pointer.start = position;
    Button* button = nullptr;
    FixedJoystick* joystick = nullptr;
    findPressHandler(hit, button, joystick);
    if (button) {
        button->pointerDown(fingerId);
        pointer.press = button;
    }
    if (joystick) {
        joystick->pointerDown(fingerId, position);
        pointer.joystick = joystick;
    }
    // Only a press on nothing that takes touches (a panel over the canvas keeps its own).
    if (!hit) {
        if (FixedJoystick* aim = aimAreaUnder(position)) {
            aim->aimPointerDown(fingerId, position);
            pointer.aim = aim;
        }
    }
    // A finger can hold a button and the list around it at once; movePointer() settles which of
    // the two gets the touch.
    if (ScrollRect* scroll = findScrollHandler(hit)) {
        scroll->stopMovement();  // a finger on a gliding list holds it
        pointer.scroll = scroll;
    }
    pointers_[fingerId] = pointer;
}

FixedJoystick* UiModule::aimAreaUnder(Vec2 screenPoint) const {
    for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it) {
        FixedJoystick* joystick = enabledOn<FixedJoystick>(*it->object);
        if (joystick && joystick->aimAreaContains(screenPoint)) return joystick;
    }
    return nullptr;
}

void UiModule::movePointer(Pointer& pointer, int fingerId, Vec2 position) {
    if (FixedJoystick* joystick = pointer.joystick.get()) joystick->pointerDrag(fingerId, position);
    if (FixedJoystick* aim = pointer.aim.get()) aim->aimPointerDrag(fingerId, position);
    ScrollRect* scroll = pointer.scroll.get();
    if (!scroll) return;
    // Measured from the press, not from the last position, so slow movement adds up. Once set,
    // dragging stays on even if the finger comes back.
    if (!pointer.dragging && glm::length(position - pointer.start) > dragThresholdPixels()) {
        pointer.dragging = true;
        // From here on the touch scrolls the list; the button under it lets go without a click.
        if (Button* button = pointer.press.get()) button->cancelPress();
        pointer.press = nullptr;
        // Begins at the press point, so the distance spent reaching the threshold is not lost:
        // with a threshold of 6.4 and the finger 8 pixels away, the drag below covers all 8.
        scroll->beginDrag(pointer.start);
    }
    if (pointer.dragging) scroll->drag(position);
}

void UiModule::endPointer(Pointer& pointer, int fingerId, Vec2 position, bool canceled) {
    // A press that became a drag was cleared in movePointer(), so a scroll does not end in a
    // click.
    if (Button* button = pointer.press.get()) {
        if (canceled) {
            button->cancelPress();
        } else {
            // Clicks only when let go over the same button (or something on it).
            Button* over = nullptr;
            FixedJoystick* ignored = nullptr;
            findPressHandler(raycastNodes(position), over, ignored);
            button->pointerUp(fingerId, over == button);
        }
    }
    if (FixedJoystick* joystick = pointer.joystick.get()) joystick->pointerUp(fingerId);
    if (FixedJoystick* aim = pointer.aim.get()) aim->aimPointerUp(fingerId);
    if (ScrollRect* scroll = pointer.scroll.get(); scroll && pointer.dragging) {
        // Passes on the last position before the drag ends. A cancelled touch skips this, but the
        // list is still told that the drag is over.
        if (!canceled) scroll->drag(position);
        scroll->endDrag();
    }
}

void UiModule::routeWheel() {
    const InputModule* input = engine_->findModule<InputModule>();
    if (!input || input->mouseScrollDelta() == Vec2(0.0f, 0.0f)) return;
    // Uses the same search as a drag, so the wheel does nothing over a joystick that lies nearer
    // than the list.
    if (ScrollRect* scroll = findScrollHandler(raycastNodes(input->mousePosition()))) {
        scroll->scrollWheel(input->mouseScrollDelta());
    }
}

void UiModule::stepControls() {
    const InputModule* input = engine_->findModule<InputModule>();
    const Vec2 axes =
        input ? Vec2(input->axis(Axis::Horizontal), input->axis(Axis::Vertical)) : Vec2(0.0f, 0.0f);
    // A held aim stops where the key is let go (the unsmoothed keys say whether to move), and a
    // key speeds up as it is held (the smoothed value says how fast): a tap moves it a little.
    const Vec2 rawAxes =
        input ? Vec2(input->axisRaw(Axis::Horizontal), input->axisRaw(Axis::Vertical)) : Vec2(0.0f, 0.0f);
    // The raw value gives the direction and the upper limit, the smoothed one the speed, with 0.25
    // as the least. Raw 1 with smoothed 0.1 gives 0.25, raw -1 with 0.6 gives -0.6, raw 0.1 with
    // 0.5 gives 0.1, and raw 0 gives 0 even while the smoothed value is still falling.
    const auto holdSpeed = [](float raw, float smoothed) {
        constexpr float kSlowest = 0.25f;
        if (raw == 0.0f) return 0.0f;
        const float speed = std::max(std::fabs(smoothed), kSlowest);
        return raw > 0.0f ? std::min(speed, raw) : -std::min(speed, -raw);
    };
    const Vec2 holdAxes{holdSpeed(rawAxes.x, axes.x), holdSpeed(rawAxes.y, axes.y)};
    // Lists glide on unscaled time, so slowing or stopping the game clock does not affect them;
    // joysticks follow the game clock.
    const float dt = engine_->clock().unscaledDeltaTime();
    const float gameDt = engine_->clock().deltaTime();
    // With a mouse in use, the button under the pointer shows it.
    Button* hovered = nullptr;
    if (input && input->lastDevice() == InputDevice::Mouse) {
        FixedJoystick* ignored = nullptr;
        // Without a mouse `hovered` stays null, and the loop below then clears the hover state of
        // each enabled button.
        findPressHandler(raycastNodes(input->mousePosition()), hovered, ignored);
    }
    const bool submit = input && input->actionDown(InputAction::Submit);
    for (const Node& node : nodes_) {
        if (ScrollRect* scroll = enabledOn<ScrollRect>(*node.object)) scroll->step(dt);
        if (FixedJoystick* joystick = enabledOn<FixedJoystick>(*node.object)) {
            const bool held = joystick->steering == FixedJoystick::Steering::Hold;
            joystick->applyAxes(held ? holdAxes : axes, gameDt);
            if (submit) joystick->press();
        }
        if (Button* button = enabledOn<Button>(*node.object)) {
            button->setHovered(button == hovered);
            button->refreshTint();
        }
    }
}

std::vector<UiDrawItem> UiModule::drawList() {
    buildTree();
    std::vector<UiDrawItem> out;
    for (const Node& node : nodes_) {
        if (!node.rect) continue;
        if (node.clip && !overlaps(*node.clip, node.screen)) continue;
        for (const Graphic* g : node.object->getComponents<Graphic>()) {
            if (!g->isActiveAndEnabled()) continue;
            // Marks where this graphic's entries start, so the removal below leaves those of
            // earlier graphics alone.
            const std::size_t before = out.size();
            g->collectDraws(out, node.screen, node.clip);
            // Fully transparent entries would draw nothing.
            out.erase(std::remove_if(out.begin() + static_cast<std::ptrdiff_t>(before), out.end(),
                                     [](const UiDrawItem& i) { return i.color.a <= 0.0f; }),
                      out.end());
        }
    }
    return out;
}

void UiModule::drawInto(RenderTarget& target) {
    RenderModule* render = engine_ ? engine_->findModule<RenderModule>() : nullptr;
    Rasterizer local;
    // Without a render module a local rasterizer does the work, so the layer can still be drawn.
    Rasterizer& rasterizer = render ? render->rasterizer() : local;
    for (const UiDrawItem& item : drawList()) {
        if (item.kind == UiDrawKind::Text) {
            // Without a text drawer the runs are left out and the rectangles are still drawn.
            if (textDrawer_) textDrawer_(target, item);
            continue;
        }
        DrawState state;
        state.texture = item.texture.get();
        state.tint = item.color;
        state.blend = BlendMode::Alpha;
        // Depth plays no part in the layer: what lies on top follows from the list order alone.
        state.depthTest = false;
        state.depthWrite = false;
        if (item.clip) state.clip = toPixels(*item.clip);
        rasterizer.drawScreenRect(target, item.rect, item.uv, state);
    }
}

}  // namespace engine
