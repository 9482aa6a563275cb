#include "app/scenes/back_key_button.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "sdk/video_ads/video_ad_service.h"

namespace app {

void BackKeyButton::update() {
    if (!engine::Input::getActionDown(engine::InputAction::Back)) return;
    // While an advertisement covers the screen, the key belongs to it.
    auto* ads = gameObject().engine().findModule<sdk::VideoAdsModule>();
    if (ads && ads->showing()) return;
    if (!engine::Input::useActionDown(engine::InputAction::Back)) return;
    if (auto* button = gameObject().getComponent<engine::Button>()) button->click();
}

}  // namespace app
