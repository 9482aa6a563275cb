/*
 * Runs the quit question as a panel whose active state is the only record of whether it is being
 * asked. start() wires the two buttons and hides the panel; update() then reads the keys and calls
 * the same ask(), dismiss() and quit() steps.
 */
#include "frontend/menu_quit_prompt.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "sdk/video_ads/video_ad_service.h"

void MenuQuitPrompt::start() {
    // The handlers look the prompt up again through this reference, so a click after it is gone
    // does nothing.
    const engine::Ref<MenuQuitPrompt> self = this;
    if (engine::Button* b = quitButton.get()) {
        b->onClick.subscribe([self] {
            if (MenuQuitPrompt* p = self.get()) p->quit();
        });
    }
    if (engine::Button* b = stayButton.get()) {
        b->onClick.subscribe([self] {
            if (MenuQuitPrompt* p = self.get()) p->dismiss();
        });
    }
    if (engine::GameObject* p = panel.get()) p->setActive(false);
}

bool MenuQuitPrompt::isAsking() const {
    const engine::GameObject* p = panel.get();
    return p && p->activeSelf();
}

void MenuQuitPrompt::ask() {
    if (engine::GameObject* p = panel.get()) p->setActive(true);
    if (engine::FocusList* l = list.get()) l->takesInput = false;
}

void MenuQuitPrompt::dismiss() {
    if (engine::GameObject* p = panel.get()) p->setActive(false);
    if (engine::FocusList* l = list.get()) l->takesInput = true;
}

void MenuQuitPrompt::quit() {
    engine::Log::info("Quit from the menu");
    gameObject().engine().requestQuit();
}

void MenuQuitPrompt::update() {
    const auto* ads = gameObject().engine().findModule<sdk::VideoAdsModule>();
    if (ads && ads->showing()) return;
    if (!isAsking()) {
        if (engine::Input::useActionDown(engine::InputAction::Back)) ask();
        // Returning here keeps the press that opened the question from reaching the check below
        // that closes it.
        return;
    }
    if (engine::Input::useActionDown(engine::InputAction::Back)) {
        dismiss();
        return;
    }
    // With a focus shown, Enter presses the focused button (the walk reads it).
    const engine::FocusList* w = walk.get();
    // Without this return, Enter on a focused Stay would also be read below as Submit and quit the
    // game.
    if (w && w->focusedIndex() >= 0) return;
    if (engine::Input::useActionDown(engine::InputAction::Submit)) quit();
}
