// The window's face of the in-house ads plugin stand-in: while sdk::InHouseAdsPlugin shows a
// promotion, a full-window promotion of one of our songs covers the game (its painting, title and
// artist, a "Play now" control, a countdown and a close control that appears when the plugin lets
// the player close it); a shown banner is a strip along the bottom edge with its own close
// control. The overlay lives on a survivor object, so it is there in every scene.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "sdk/inhouse_ads/inhouse_ads_plugin.h"

#include <cstddef>
#include <string>

namespace app {

class PromotionOverlay final : public engine::Behaviour {
public:
    // What the overlay shows for the promotion on screen.
    struct Face {
        std::string tag;        // "Promotion" or "Rewarded promotion"
        std::string countdown;  // "Reward in 3 s", "Ends in 2 s", then "" once it has ended
        bool closable = false;
        int song = 0;  // the catalog index of the promoted song
    };
    static Face faceFor(const sdk::InHouseAdsPlugin::Showing& showing, int songCount);
    // The catalog index a promotion number stands for.
    static int songFor(std::size_t promotion, int songCount);

    // Set when the overlay is built.
    engine::Ref<engine::GameObject> screen;
    engine::Ref<engine::Text> tag;
    engine::Ref<engine::Image> painting;
    engine::Ref<engine::Text> title;
    engine::Ref<engine::Text> artist;
    engine::Ref<engine::Text> countdown;
    engine::Ref<engine::Button> closeButton;
    engine::Ref<engine::GameObject> banner;
    engine::Ref<engine::Image> bannerPainting;
    engine::Ref<engine::Text> bannerTitle;

    void update() override;

private:
    void refreshScreen(const sdk::InHouseAdsPlugin::Showing& showing);
    void refreshBanner(sdk::InHouseAdsPlugin& plugin);
    void showSong(int song, engine::Image* picture, engine::Text* titleLabel, engine::Text* artistLabel);

    int shownSong_ = -1;
    int bannerSong_ = -1;
};

// Adds the overlay on a survivor object of `engine` and returns that object.
engine::GameObject& addPromotionOverlay(engine::Engine& engine);

}  // namespace app
