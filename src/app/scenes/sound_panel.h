// The sound settings panel (a desktop addition), reached from the menu and from the level's
// pause: the music's and the effects' volume in steps of 10 %, and mute. Back (Escape) or Done
// closes it; what it sets is stored at once (SoundSettings). Keys and a pad walk its rows
// (Up/Down), step a volume (Left/Right) and press Mute or Done (Enter, A); while it is open, the
// list behind it (the songs, the pause's buttons) takes no keys.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "engine/ui/focus_list.h"
#include "engine/ui/text.h"

namespace app {

class SoundPanel final : public engine::Behaviour {
public:
    static constexpr float kStep = 0.1f;
    // The rows of its focus walk that Left/Right step.
    static constexpr int kMusicRow = 0;
    static constexpr int kEffectsRow = 1;

    engine::Ref<engine::GameObject> panel;
    engine::Ref<engine::Text> musicValue;
    engine::Ref<engine::Text> effectsValue;
    engine::Ref<engine::Text> muteLabel;
    // The list behind the panel, kept from the keys while it is open (optional).
    engine::Ref<engine::FocusList> behind;

    bool isOpen() const;
    void open();
    void close();
    void changeMusic(float by);
    void changeEffects(float by);
    void toggleMute();
    // Left (-1) or Right (+1) on the focus walk's row `row`.
    void stepRow(int row, int step);

    void update() override;

private:
    void refresh();
};

// Builds the panel over `canvas` (switched off) and the behaviour that runs it, on an object
// of its own that stays on. `opener` (optional) opens it when clicked; `behind` (optional) is the
// list it keeps from the keys while open.
SoundPanel& addSoundPanel(engine::GameObject& canvas, engine::Button* opener, engine::FocusList* behind = nullptr);

}  // namespace app
