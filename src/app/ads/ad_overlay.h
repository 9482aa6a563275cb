// The window's face of the advertisement stand-ins: while sdk::VideoAdsModule shows a placement,
// or the mediation network (sdk::MediationModule) shows an interstitial or a rewarded video, a
// full-screen advertisement covers the game (a generated picture with moving shapes, an
// "Advertisement" tag, a countdown and a progress bar). Interstitials ("video") get a skip control
// that becomes active after their skippable time; rewarded videos have a close control at all
// times, and closing one before the end earns nothing (the service decides the result).
// The overlay lives on a survivor object, so it is there in every scene.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "sdk/mediation/mediation_module.h"
#include "sdk/video_ads/video_ad_service.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace app {

class AdOverlay final : public engine::Behaviour {
public:
    // What the overlay shows for the advertisement on screen.
    struct Face {
        std::string countdown;  // "Reward in 3 s" for a rewarded video, else "Ends in 4 s"
        bool closable = false;  // the close control of a rewarded video
        bool skipShown = false;
        bool skipEnabled = false;
        std::string skipText;  // "Skip in 2 s", then "Skip"
        float progress = 0;    // share of the advertisement shown, 0..1
    };
    // `skippableAfterSeconds` is negative for a placement that can never be skipped.
    static Face faceFor(const sdk::VideoAdsModule::Showing& showing, float skippableAfterSeconds);

    // Set when the overlay is built.
    engine::Ref<engine::GameObject> screen;
    engine::Ref<engine::Image> picture;
    engine::Ref<engine::Text> countdown;
    engine::Ref<engine::Button> closeButton;
    engine::Ref<engine::Button> skipButton;
    engine::Ref<engine::Text> skipLabel;
    engine::Ref<engine::RectTransform> progressFill;

    void update() override;
    // The controls' action: ends the advertisement on screen early (or at its end).
    void closeAdvertisement();

    // The advertisement on screen, whichever service shows it.
    struct Current {
        sdk::VideoAdsModule::Showing showing;
        float skippableAfterSeconds = -1.0f;
        std::size_t picture = 0;  // changes with every show
        std::function<void()> close;
    };
    static std::optional<Current> currentAdvertisement(engine::Engine& engine);

private:
    void refresh(const Current& current);

    std::size_t pictureForShow_ = 0;
};

// Adds the overlay on a survivor object of `engine` and returns that object.
engine::GameObject& addAdOverlay(engine::Engine& engine);

}  // namespace app
