// One catalog entry shown as a tappable button: title and artist labels, the painting thumbnail
// under an overlay (dimmed until the song is completed) and, for songs behind a rewarded video,
// the advertisement mark on the button. Used by the menu and by the level's next-song offer.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/render/sprite.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

#include <memory>
#include <string_view>

class SongButton final : public engine::Behaviour {
public:
    // Set in the scene editor (scene assembly). A missing one is skipped by the operations.
    engine::Ref<engine::Text> songNameLabel;
    engine::Ref<engine::Text> artistLabel;
    engine::Ref<engine::Button> playButton;
    engine::Ref<engine::Image> image;
    engine::Ref<engine::Image> overlay;
    std::shared_ptr<engine::Sprite> adButtonSprite;

    void setSongNameAndArtist(std::string_view songName, std::string_view artist);
    // Shows the thumbnail: at full opacity with a clear overlay when completed, both at half
    // opacity otherwise. Only the alphas change; red, green and blue stay as set.
    void setImage(std::shared_ptr<engine::Sprite> sprite, bool completed);
    // The button's own image shows the advertisement mark.
    void setIsAdButton();
};
