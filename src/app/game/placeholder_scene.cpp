/*
 * Registers a builder for the title scene under the name kPlaceholderScene. The objects are made
 * inside the lambda, so calling addPlaceholderScene creates none of them by itself; they appear
 * when the scene system runs the builder. World objects come first, then a separate UI root with
 * the title text below it.
 */
#include "app/game/placeholder_scene.h"

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/canvas_root.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace app {

void addPlaceholderScene(engine::Engine& engine) {
    engine.scenes().add(kPlaceholderScene, [](engine::Engine&) {
        using engine::GameObject;
        GameObject& cam = GameObject::create("Main Camera");
        cam.transform().setPosition({0, 0, -10});
        cam.addComponent<engine::Camera>().backgroundColor = engine::Color(0.95f, 0.93f, 0.88f, 1);

        GameObject& canvas = GameObject::create("Canvas");
        canvas.transform().setLocalScale({5.4f, 5.4f, 1});
        canvas.addComponent<engine::MeshRenderer>(engine::PrimitiveShape::Quad)
            .material()
            .setColor("_Color", engine::Color(1, 1, 1, 1));
        // The ball stands at z = -1, between the camera at z = -10 and the backdrop, so it is
        // drawn in front of it.
        GameObject& ball = GameObject::create("Ball");
        ball.transform().setPosition({0, -0.5f, -1});
        ball.transform().setLocalScale({1.2f, 1.2f, 1.2f});
        ball.addComponent<engine::MeshRenderer>(engine::PrimitiveShape::Sphere)
            .material()
            .setColor("_Color", engine::Color(0.9f, 0.35f, 0.3f, 1));

        GameObject& ui = GameObject::create("UI");
        ui.addComponent<engine::RectTransform>();
        ui.addComponent<engine::CanvasRoot>();
        GameObject& title = GameObject::create("Title");
        title.transform().setParent(&ui.transform(), false);
        auto& rect = title.addComponent<engine::RectTransform>();
        // Both anchors lie on the parent's top edge, so a width delta of 0 means full parent
        // width; the box is 160 high and its top sits 120 below that edge.
        rect.setAnchors({0, 1}, {1, 1});
        rect.setPivot({0.5f, 1});
        rect.setSizeDelta({0, 160});
        rect.setAnchoredPosition({0, -120});
        auto& text = title.addComponent<engine::Text>();
        text.text = "Splash Canvas";
        text.fontSize = 72;
        text.alignment = engine::TextAnchor::MiddleCenter;
        text.color = engine::Color(0.2f, 0.2f, 0.3f, 1);
    });
}

}  // namespace app
