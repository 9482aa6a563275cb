/*
 * Builds modal panels that start hidden and gives their buttons keyboard and pad navigation. A
 * caller makes the modal first, places text buttons on its card, then passes those buttons'
 * objects to focusWalk, which puts the focus list on the modal's root. Buttons and focus marker
 * draw from the same shape constants, so changing a constant changes both.
 */
#include "app/scenes/panel_kit.h"

#include "app/scenes/scene_art.h"
#include "app/scenes/scene_building.h"
#include "app/scenes/ui_art.h"

namespace app::panel {

using engine::Color;
using engine::GameObject;

namespace {

// The buttons' picture, stretched over each button.
constexpr int kButtonWidth = 128;
constexpr int kButtonHeight = 48;
constexpr float kButtonRadius = 20.0f;

}  // namespace

Modal modal(const std::string& name, GameObject& canvas, const std::string& title, engine::Vec2 cardSize) {
    Modal m;
    GameObject& root = build::uiObject(name, canvas, build::stretched());
    build::image(root, nullptr, Color(0.02f, 0.03f, 0.08f, 0.6f), true);
    GameObject& card = build::uiObject("Card", root, build::centered({0, 0}, cardSize));
    build::image(card, art::wholeSprite(art::roundedRect(132, 132, 22.0f)), Color(0.11f, 0.13f, 0.25f, 0.96f));
    // The title's centre lies 70 below the card's top edge, with 20 free on each side. A card of
    // 560 by 380 puts it 190 - 70 = 120 above the middle, 520 wide.
    GameObject& heading =
        build::uiObject("Title", card, build::centered({0, cardSize.y * 0.5f - 70.0f}, {cardSize.x - 40.0f, 80}));
    m.title = &build::label(heading, title, 52, Color::white());
    root.setActive(false);
    m.root = &root;
    m.card = &card;
    return m;
}

engine::FocusList& focusWalk(const Modal& modal, const std::vector<GameObject*>& items,
                             engine::FocusList::Direction direction) {
    auto& walk = modal.root->addComponent<engine::FocusList>();
    walk.direction = direction;
    // Items keep the caller's order, which decides the index each one has in callbacks such as
    // onCrossStep.
    for (GameObject* item : items) walk.items.emplace_back(item);
    walk.focusFirstWithKeys = true;
    GameObject& marker = build::uiObject("FocusMarker", *modal.card, build::stretched());
    // The buttons' own shape (textButton's), so the frame follows their rounded ends.
    build::image(marker, art::wholeSprite(art::roundedOutline(kButtonWidth, kButtonHeight, kButtonRadius, 3.0f)),
                 art::kYellow);
    // The marker starts off so that no frame shows before an item has the focus.
    marker.setActive(false);
    walk.marker = &marker;
    return walk;
}

engine::Button& textButton(const std::string& name, GameObject& parent, engine::Vec2 at, engine::Vec2 size,
                           const std::string& text, const Color& color) {
    GameObject& button = build::uiObject(name, parent, build::centered(at, size));
    build::image(button, art::wholeSprite(art::roundedRect(kButtonWidth, kButtonHeight, kButtonRadius)), color, true);
    GameObject& words = build::uiObject("Label", button, build::stretched());
    build::label(words, text, 34, Color::white());
    return button.addComponent<engine::Button>();
}

}  // namespace app::panel
