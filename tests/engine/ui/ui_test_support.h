// A headless engine with the input and interface modules, a screen-space canvas, and helpers
// that build interface objects and inject touches frame by frame.
#pragma once

#include "engine/core/game_object.h"
#include "engine/input/input_module.h"
#include "engine/ui/canvas_root.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_module.h"
#include "support/engine_fixture.h"

#include <string>

namespace uitest {

using engine::GameObject;
using engine::RectTransform;
using engine::Vec2;

struct Placement {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0.0f, 0.0f};
    Vec2 sizeDelta{100.0f, 100.0f};
};

class UiTest : public sctest::EngineTest {
protected:
    UiTest() {
        // The standard modules may come with them one day; add them only when missing.
        if (!engine().findModule<engine::InputModule>())
            engine().addModule(std::make_unique<engine::InputModule>());
        if (!engine().findModule<engine::UiModule>())
            engine().addModule(std::make_unique<engine::UiModule>());
    }

    engine::InputModule& input() { return engine().module<engine::InputModule>(); }
    engine::UiModule& ui() { return engine().module<engine::UiModule>(); }

    // A canvas over a screen of the given size with the 720 x 1280 reference.
    GameObject& makeCanvas(int width = 720, int height = 1280, float match = 0.0f) {
        engine().setScreenSize(width, height);
        GameObject& canvas = GameObject::create("Canvas");
        auto& root = canvas.addComponent<engine::CanvasRoot>();
        root.matchWidthOrHeight = match;
        ui().layoutNow();
        return canvas;
    }

    // An interface object under `parent`, with an image that takes touches when asked.
    GameObject& makeElement(const std::string& name, GameObject& parent, const Placement& p,
                            bool withImage = true) {
        GameObject& object = GameObject::create(name);
        object.transform().setParent(&parent.transform(), false);
        auto& r = object.addComponent<RectTransform>();
        r.setAnchors(p.anchorMin, p.anchorMax);
        r.setPivot(p.pivot);
        r.setSizeDelta(p.sizeDelta);
        r.setAnchoredPosition(p.anchoredPosition);
        if (withImage) object.addComponent<engine::Image>();
        return object;
    }

    void press(int finger, Vec2 p) {
        input().pressTouch(finger, p);
        frames(1);
    }
    void move(int finger, Vec2 p) {
        input().moveTouch(finger, p);
        frames(1);
    }
    void release(int finger, Vec2 p) {
        input().releaseTouch(finger, p);
        frames(1);
    }
    // Moves in `steps` frames from `from` to `to`, as a finger drags.
    void dragSteps(int finger, Vec2 from, Vec2 to, int steps) {
        for (int i = 1; i <= steps; ++i) move(finger, from + (to - from) * (static_cast<float>(i) / steps));
    }
};

}  // namespace uitest
