// Modal panels of the desktop additions (the level's pause, the menu's quit question, the sound
// settings): a dimmed backdrop that takes every touch below it, a card with a title, and buttons
// with a text label, in the game's own look.
#pragma once

#include <string>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/ui/button.h"
#include "engine/ui/focus_list.h"
#include "engine/ui/text.h"

namespace app::panel {

struct Modal {
    engine::GameObject* root = nullptr;  // switched off until shown
    engine::GameObject* card = nullptr;
    engine::Text* title = nullptr;
};

// A modal over the whole of `canvas`, its card `cardSize` reference units large at the centre.
Modal modal(const std::string& name, engine::GameObject& canvas, const std::string& title, engine::Vec2 cardSize);

// A rounded button with a label, centred at `at` in its parent.
engine::Button& textButton(const std::string& name, engine::GameObject& parent, engine::Vec2 at,
                           engine::Vec2 size, const std::string& text, const engine::Color& color);

// Keyboard and pad navigation of a modal's `items` (each with a Button on it or below it), top
// to bottom or left to right: a yellow frame marks the focused one, which takes the focus as the
// modal opens with keys or a pad in use; Enter or A clicks it.
engine::FocusList& focusWalk(const Modal& modal, const std::vector<engine::GameObject*>& items,
                             engine::FocusList::Direction direction = engine::FocusList::Direction::Vertical);

}  // namespace app::panel
