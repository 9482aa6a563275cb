/*
 * Plays a level through either a keyboard player or a mouse player, chosen by play, which also
 * keeps the shared input alive for them. Each frame update reads the level's state and either
 * steps the chosen player or lets go of whatever it holds.
 */
#include "app/pilot/scripted_player.h"

#include "app/pilot/level_run.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/text.h"
#include "gameplay/game_view_controller.h"

namespace app {

std::optional<PlayerDevice> playerDeviceFrom(std::string_view name) {
    if (name == "keys") return PlayerDevice::Keys;
    if (name == "mouse") return PlayerDevice::Mouse;
    return std::nullopt;
}

void ScriptedPlayer::play(PlayerDevice device, std::shared_ptr<PlayerInput> input) {
    // Has to come first: the old player refers to the old input, which the next line may destroy.
    release();
    input_ = std::move(input);
    keys_.reset();
    mouse_.reset();
    if (device == PlayerDevice::Keys) keys_ = std::make_unique<KeyboardPlayer>(*input_);
    if (device == PlayerDevice::Mouse) mouse_ = std::make_unique<MousePlayer>(*input_);
}

void ScriptedPlayer::update() {
    GameViewController* lvl = level.get();
    if (!lvl || !input_) return;
    const engine::GameObject* stick = lvl->joystick.get();
    // The end of the song is enough to stop playing, even before the result screen is up.
    const bool over = lvl->audioFinished || resultShown(lvl);
    if (resultShown(lvl) && !reported_) reportResult(*lvl);
    const bool playing = stick && stick->activeInHierarchy() && !over;
    // The keyboard player also steps in instructions mode, when the joystick may be missing or
    // inactive; the mouse player needs an active joystick.
    if (keys_ && (playing || (lvl->instructionsMode && !over))) {
        keys_->step(*lvl);
    } else if (mouse_ && playing) {
        mouse_->step(*lvl);
    } else {
        // Reached on each idle frame, so releasing must be harmless when nothing is held.
        release();
    }
}

void ScriptedPlayer::reportResult(const GameViewController& lvl) {
    reported_ = true;
    const engine::GameObject* result = lvl.resultButton.get();
    const auto* label = result ? result->getComponentInChildren<engine::Text>(true) : nullptr;
    engine::Log::info(engine::concat("Scripted player (", keys_ ? "keys" : "mouse", "): ",
                                     label ? label->text : std::string("no verdict"), " at ",
                                     engine::toText(lvl.percentCovered), " % covered"));
}

void ScriptedPlayer::release() {
    if (keys_) keys_->releaseAll();
    if (mouse_) mouse_->release();
}

}  // namespace app
