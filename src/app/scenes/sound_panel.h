// The sound settings panel (a desktop addition), reached from the menu and from the level's
// pause: the music's and the effects' volume in steps of 10 %, and mute. Back (Escape) or Done
// closes it; what it sets is stored at once (SoundSettings).
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

namespace app {

class SoundPanel final : public engine::Behaviour {
public:
    static constexpr float kStep = 0.1f;

    engine::Ref<engine::GameObject> panel;
    engine::Ref<engine::Text> musicValue;
    engine::Ref<engine::Text> effectsValue;
    engine::Ref<engine::Text> muteLabel;

    bool isOpen() const;
    void open();
    void close();
    void changeMusic(float by);
    void changeEffects(float by);
    void toggleMute();

    void update() override;

private:
    void refresh();
};

// Builds the panel over `canvas` (switched off) and the behaviour that runs it, on an object
// of its own that stays on. `opener` (optional) opens it when clicked.
SoundPanel& addSoundPanel(engine::GameObject& canvas, engine::Button* opener);

}  // namespace app
