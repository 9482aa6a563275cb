// The menu's way out, a desktop addition: Back (Escape, a gamepad's B) on the menu asks whether
// to quit; Quit (or Submit) ends the game, Stay (or Back again) returns to the list; with keys,
// Left/Right walk the two and Enter presses the focused one. While it
// asks, the song list takes no keys; while an advertisement shows, the key is the
// advertisement's.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "engine/ui/focus_list.h"

class MenuQuitPrompt final : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> panel;
    engine::Ref<engine::Button> quitButton;
    engine::Ref<engine::Button> stayButton;
    engine::Ref<engine::FocusList> list;
    // The question's own focus walk over Quit and Stay (optional).
    engine::Ref<engine::FocusList> walk;

    bool isAsking() const;
    void ask();
    void dismiss();
    void quit();

    void start() override;
    void update() override;
};
