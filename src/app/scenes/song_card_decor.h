// Keeps a menu song card's captions in step with what its SongButton shows: "Watch a video to
// unlock" while the button carries the advertisement mark, and the "done" badge and caption once
// the painting shows at full opacity (the song is completed). It also shrinks a title that would
// not fit its label, and an artist's line (a player's own song may carry a long one).
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/ui/text.h"
#include "frontend/catalog/song_button.h"

#include <string>

namespace app {

class SongCardDecor final : public engine::Behaviour {
public:
    static constexpr int kSmallestTitleSize = 20;
    static constexpr int kSmallestArtistSize = 14;

    engine::Ref<SongButton> songButton;
    engine::Ref<engine::GameObject> lockCaption;
    engine::Ref<engine::GameObject> doneCaption;
    engine::Ref<engine::GameObject> doneBadge;
    int titleSize = 30;
    int artistSize = 24;

    void update() override;

private:
    // Shrinks `label` from `size` (down to `smallest`) until its text fits, once per text.
    static void fit(engine::Text& label, int size, int smallest, std::string& fitted);

    std::string fittedTitle_;
    std::string fittedArtist_;
};

}  // namespace app
