// Plays a level as a desktop player would, with the keyboard only or with the mouse on the
// canvas only (`splashcanvas --play-with keys|mouse`, and the scene tests). Its only output is
// input events through a PlayerInput; it decides from the level's state as a player decides from
// the screen. Like the autoplay pilot's, its runs leave the player's progress alone.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/pilot/keyboard_player.h"
#include "app/pilot/mouse_player.h"
#include "app/pilot/player_input.h"
#include "engine/core/behaviour.h"
#include "engine/core/object.h"

class GameViewController;

namespace app {

enum class PlayerDevice : std::uint8_t { Keys, Mouse };

// "keys" or "mouse".
std::optional<PlayerDevice> playerDeviceFrom(std::string_view name);

class ScriptedPlayer final : public engine::Behaviour {
public:
    engine::Ref<GameViewController> level;

    // Plays with `device` through `input` from the next frame on.
    void play(PlayerDevice device, std::shared_ptr<PlayerInput> input);

    void update() override;
    void onDisable() override { release(); }

private:
    void release();
    // Logs the result screen's verdict once ("Scripted player (keys): Good Job! at 100 % covered").
    void reportResult(const GameViewController& lvl);

    std::shared_ptr<PlayerInput> input_;
    std::unique_ptr<KeyboardPlayer> keys_;
    std::unique_ptr<MousePlayer> mouse_;
    bool reported_ = false;
};

}  // namespace app
