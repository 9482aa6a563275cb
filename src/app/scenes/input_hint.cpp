/*
 * Keeps the hint's text matched to the input device used last, and shows the pointing hand just
 * for touch and mouse.
 */
#include "app/scenes/input_hint.h"

#include "engine/input/input.h"
#include "engine/input/input_module.h"

namespace app {

void InputHint::update() {
    const engine::InputModule* input = engine::Input::module();
    // Without an input module, touch is assumed.
    const engine::InputDevice used = input ? input->lastDevice() : engine::InputDevice::Touch;
    const auto device = static_cast<std::size_t>(used);
    engine::Text* text = label.get();
    // A device beyond the list leaves the text unchanged.
    if (text && device < texts.size() && text->text != texts[device]) text->text = texts[device];
    const bool pointing = used == engine::InputDevice::Touch || used == engine::InputDevice::Mouse;
    if (engine::GameObject* hand = pointer.get(); hand && hand->activeSelf() != pointing) hand->setActive(pointing);
}

}  // namespace app
