/*
 * Builds the exit button and its fade curtain and ties them together: a tap, or the back key
 * through BackKeyButton, ends in the same Button click, which calls the ExitButton action.
 */
#include "app/scenes/exit_button.h"

#include "app/scenes/back_key_button.h"
#include "app/scenes/scene_kit.h"
#include "app/scenes/ui_art.h"
#include "engine/ui/button.h"
#include "frontend/exit_button.h"

namespace app {

engine::GameObject& addExitButton(engine::GameObject& parentCanvas) {
    // No FadeTransition: the exit button itself leaves 0.7 seconds after the tap.
    engine::Animator& fade = ui::sceneFade("", engine::Color(0.08f, 0.06f, 0.14f, 1.0f), false);
    // The fade's parent is the canvas that holds it; both get names of their own to tell them from
    // other fades.
    fade.gameObject().transform().parent()->gameObject().setName("ExitFadeCanvas");
    fade.gameObject().setName("ExitFade");

    ui::Place corner{{0, 1}, {0, 1}, {0, 1}, {24, -24}, {88, 88}};
    auto& picture = ui::image("ExitButton", parentCanvas, corner, art::sprite(art::kBackButton));
    picture.raycastTarget = true;
    engine::GameObject& button = picture.gameObject();
    auto& control = button.addComponent<engine::Button>();
    auto& exit = button.addComponent<ExitButton>();
    exit.animator = &fade;
    exit.button = &picture;
    button.addComponent<BackKeyButton>();
    // The handler holds a Ref, not a pointer, so a click arriving after the component is gone does
    // nothing.
    const engine::Ref<ExitButton> target(&exit);
    control.onClick.subscribe([target] {
        if (ExitButton* e = target.get()) e->exitButtonAction();
    });
    return button;
}

}  // namespace app
