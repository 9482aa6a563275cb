#include "app/scenes/input_hint.h"

#include "engine/input/input.h"
#include "engine/input/input_module.h"

namespace app {

void InputHint::update() {
    const engine::InputModule* input = engine::Input::module();
    const auto device = static_cast<std::size_t>(input ? input->lastDevice() : engine::InputDevice::Touch);
    engine::Text* text = label.get();
    if (text && device < texts.size() && text->text != texts[device]) text->text = texts[device];
}

}  // namespace app
