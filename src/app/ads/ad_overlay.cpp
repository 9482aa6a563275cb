/*
 * Draws a full-screen advertisement over the game while either advertisement service reports one,
 * and passes close requests back to that service. Each update asks currentAdvertisement for a
 * common description of the show, switches the screen on or off, and lets refresh copy the Face
 * computed by faceFor into the controls. The overlay keeps no timing of its own: progress,
 * countdown and skipping follow from the service's figures on each update. addAdOverlay must fill
 * the references first, since update does nothing without a screen.
 */
#include "app/ads/ad_overlay.h"

#include "engine/render/render_module.h"

#include "app/scenes/picture.h"
#include "app/scenes/scene_kit.h"
#include "app/scenes/ui_art.h"
#include "engine/animation/animation_clip.h"
#include "engine/animation/animator.h"
#include "engine/input/input.h"
#include "engine/render/render_module.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

namespace app {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;

constexpr const char* kRewardedPlacement = "rewardedVideo";

// Rounds up, so 2.2 reads "3 s" and a countdown does not reach "0 s" while noticeable time is
// left. The small subtraction keeps a floating-point excess such as 3.0000001 from reading "4 s",
// and negative time is treated as zero.
std::string seconds(double s) {
    return std::to_string(static_cast<int>(std::ceil(std::max(0.0, s) - 1e-6))) + " s";
}

struct Theme {
    Color from;
    Color to;
    Color shapes[3];
};

const Theme kThemes[] = {
    {{0.99f, 0.45f, 0.45f, 1}, {1.0f, 0.78f, 0.30f, 1}, {art::kYellow, art::kTeal, art::kPurple}},
    {{0.25f, 0.45f, 0.95f, 1}, {0.30f, 0.85f, 0.80f, 1}, {art::kPink, art::kYellow, art::kGreen}},
    {{0.55f, 0.30f, 0.85f, 1}, {0.95f, 0.45f, 0.70f, 1}, {art::kTeal, art::kOrange, art::kYellow}},
    {{0.15f, 0.65f, 0.45f, 1}, {0.70f, 0.90f, 0.40f, 1}, {art::kCoral, art::kBlue, art::kYellow}},
};

// The advertisement's still picture: a diagonal gradient with large soft shapes.
std::shared_ptr<engine::Sprite> advertisementPicture(std::size_t variant) {
    // Pictures are drawn once per theme and kept for the rest of the program, since filling 360 by
    // 640 pixels during play is costly. The map has no lock, so calls must stay on one thread.
    static std::map<std::size_t, std::shared_ptr<engine::Sprite>> made;
    // Any show number is valid: with four themes, variant 5 uses theme 1, and the themes repeat
    // every four numbers.
    const std::size_t key = variant % std::size(kThemes);
    if (auto it = made.find(key); it != made.end()) return it->second;
    const Theme& theme = kThemes[key];
    Picture p(360, 640);
    p.fill([&](float u, float v) {
        // The weights add up to 1, so u and v running from 0 to 1 cover the whole blend, with v
        // counting for more than u.
        return Color::lerp(theme.from, theme.to, std::clamp(0.6f * v + 0.4f * u, 0.0f, 1.0f));
    });
    p.disc({300, 560}, 140, Color(1, 1, 1, 0.14f), 6);
    p.disc({40, 120}, 110, Color(1, 1, 1, 0.12f), 6);
    p.triangle({20, 420}, {140, 470}, {60, 560}, Color(1, 1, 1, 0.18f));
    p.roundedRect({210, 60}, {340, 190}, 30, Color(1, 1, 1, 0.16f));
    // Confetti around the card.
    for (int i = 0; i < 24; ++i) {
        // Multiplying and taking the remainder scatters the dots without a random generator, so a
        // theme looks the same on every run. x lies in 12..347 and y in 200..459.
        const float x = 12.0f + static_cast<float>((i * 97) % 336);
        const float y = 200.0f + static_cast<float>((i * 61) % 260);
        // Leaves out dots around the product card. For i = 1 the point is (109, 261), which is
        // skipped; for i = 0 it is (12, 200), which is drawn.
        if (x > 40 && x < 320 && y > 240 && y < 420) continue;
        p.disc({x, y}, 3.0f + static_cast<float>(i % 3), Color(1, 1, 1, 0.35f));
    }
    // The product card in the middle, where the headline sits.
    p.roundedRect({40, 250}, {320, 410}, 28, Color(1, 1, 1, 0.92f), 2);
    auto texture = p.toTexture();
    auto sprite = engine::Sprite::create(texture, {0, 0, 360, 640}, {0.5f, 0.5f});
    made.emplace(key, sprite);
    return sprite;
}

// A shape that drifts up and down and turns, so the advertisement looks like a video.
void addFloatingShape(GameObject& parent, Vec2 position, float size, const Color& color, float period,
                      float turn) {
    auto& shape = ui::image("Shape", parent, ui::at({0.5f, 0.5f}, position, {size, size}),
                            art::sprite(art::kPaintDrop), color);
    auto clip = std::make_shared<engine::AnimationClip>("Drift", period, engine::WrapMode::Loop);
    // The first and last keys have the same height, so the loop restarts without a vertical jump.
    // The first shape on the stage goes from 330 up to 370 at 1.2 seconds and is back at 330 at
    // 2.4.
    clip->addFloatTrack({"", engine::AnimatedProperty::LocalPositionY},
                        {{0, position.y}, {period * 0.5f, position.y + 40}, {period, position.y}},
                        engine::Interpolation::EaseInOut);
    clip->addFloatTrack({"", engine::AnimatedProperty::LocalEulerAnglesZ}, {{0, 0}, {period, turn}});
    shape.gameObject().addComponent<engine::Animator>().addState("Drift", clip);
}

// Returns the label and not the backing picture, because the caller may need to change the text
// later, as the countdown does.
engine::Text& pill(const std::string& name, GameObject& parent, const ui::Place& place,
                   const std::string& text, int fontSize) {
    auto& back =
        ui::image(name, parent, place, art::sprite(art::kBarTrack), Color(0.05f, 0.05f, 0.1f, 0.55f));
    return ui::label(name + "Text", back.gameObject(), ui::stretched(), text, fontSize, Color::white(),
                     engine::TextAnchor::MiddleCenter, engine::FontStyle::Bold);
}

}  // namespace

AdOverlay::Face AdOverlay::faceFor(const sdk::VideoAdsModule::Showing& showing, float skippableAfterSeconds) {
    Face face;
    const double remaining = showing.durationSeconds - showing.shownSeconds;
    // A show without a positive duration counts as complete, which avoids dividing by zero. The
    // clamp keeps the bar within its track if the shown time runs past the duration.
    face.progress =
        showing.durationSeconds > 0
            ? static_cast<float>(std::clamp(showing.shownSeconds / showing.durationSeconds, 0.0, 1.0))
            : 1.0f;
    // Rewarded videos return here, so their skip fields keep the defaults and no skip control
    // appears, whatever skippableAfterSeconds holds.
    if (showing.placement == kRewardedPlacement) {
        face.countdown = "Reward in " + seconds(remaining);
        face.closable = true;
        return face;
    }
    face.countdown = "Ends in " + seconds(remaining);
    // A negative limit leaves only the countdown: neither the close nor the skip control is
    // offered.
    if (skippableAfterSeconds < 0) return face;
    face.skipShown = true;
    face.skipEnabled = showing.skippable;
    // With a limit of 5 and 2.5 seconds shown this reads "Skip in 3 s". Whether skipping is
    // allowed comes from showing.skippable and not from the text's arithmetic.
    face.skipText =
        showing.skippable ? "Skip" : "Skip in " + seconds(skippableAfterSeconds - showing.shownSeconds);
    return face;
}

// Video ads are asked first, so if both services had a show at once, that one would be drawn and
// closed. The result is a snapshot: update and closeAdvertisement each take a new one and do not
// store it, which matters because close holds a plain pointer to the module.
std::optional<AdOverlay::Current> AdOverlay::currentAdvertisement(engine::Engine& engine) {
    if (auto* ads = engine.findModule<sdk::VideoAdsModule>(); ads && ads->showing()) {
        Current current;
        current.showing = *ads->showing();
        auto& placements = ads->settings().placements;
        // A placement missing from the settings keeps the default of -1 and so cannot be skipped.
        if (auto it = placements.find(current.showing.placement); it != placements.end()) {
            current.skippableAfterSeconds = it->second.skippableAfterSeconds;
        }
        current.picture = ads->showCount();
        current.close = [ads] { ads->closeShowing(); };
        return current;
    }
    if (auto* network = engine.findModule<sdk::MediationModule>(); network && network->showing()) {
        const sdk::MediationModule::Showing& shown = *network->showing();
        Current current;
        const bool rewarded = shown.unit == sdk::MediationAdUnit::RewardedVideo;
        current.skippableAfterSeconds = rewarded ? -1.0f : shown.skippableAfterSeconds;
        // Recasts the network's show in the other service's form, so faceFor needs only one set of
        // rules. The skippable flag is worked out here from the times; for a rewarded video the
        // limit is -1, which makes it false.
        current.showing = {rewarded ? kRewardedPlacement : "video", shown.shownSeconds, shown.durationSeconds,
                           current.skippableAfterSeconds >= 0 && shown.shownSeconds >= current.skippableAfterSeconds};
        // Its own run of pictures, so two services' shows do not look alike.
        current.picture = static_cast<std::size_t>(shown.serial) + 1;
        current.close = [network] { network->closeShowing(); };
        return current;
    }
    return std::nullopt;
}

void AdOverlay::update() {
    const std::optional<Current> current = currentAdvertisement(gameObject().engine());
    GameObject* face = screen.get();
    if (!face) return;
    // setActive is called only when the state changes, not on every update.
    if (face->activeSelf() != current.has_value()) face->setActive(current.has_value());
    // The opaque backdrop hides the game: drawing it below would be work nobody sees.
    if (auto* render = gameObject().engine().findModule<engine::RenderModule>()) {
        render->setSceneCovered(current.has_value());
    }
    if (current) refresh(*current);
}

void AdOverlay::refresh(const Current& current) {
    // Changing the sprite only for a new show number avoids needless work. The initial 0 agrees
    // with the picture that addAdOverlay puts in place.
    if (pictureForShow_ != current.picture) {
        pictureForShow_ = current.picture;
        if (engine::Image* img = picture.get()) img->sprite = advertisementPicture(pictureForShow_);
    }
    const Face f = faceFor(current.showing, current.skippableAfterSeconds);
    if (engine::Text* t = countdown.get()) t->text = f.countdown;
    if (engine::Button* b = closeButton.get()) b->gameObject().setActive(f.closable);
    if (engine::Button* b = skipButton.get()) {
        b->gameObject().setActive(f.skipShown);
        // The skip control is visible while it counts down but takes no presses until the limit
        // has passed.
        b->interactable = f.skipEnabled;
    }
    if (engine::Text* t = skipLabel.get()) t->text = f.skipText;
    if (engine::RectTransform* fill = progressFill.get()) {
        // The scale stays slightly above zero so the transform never collapses at the start of a
        // show. The fill's pivot is on its left edge, so scaling it makes the bar grow to the
        // right.
        fill->transform().setLocalScale({std::max(0.001f, f.progress), 1, 1});
    }
    // Escape (a phone's back key) closes what the player could close by hand.
    // The press is used up, so the same key does not also press a button of the scene below.
    if ((f.closable || f.skipEnabled) && engine::Input::useActionDown(engine::InputAction::Back))
        closeAdvertisement();
}

void AdOverlay::closeAdvertisement() {
    // Asks again which advertisement is showing, so a press that arrives after the show has ended
    // does nothing.
    if (const auto current = currentAdvertisement(gameObject().engine())) current->close();
}

GameObject& addAdOverlay(engine::Engine& engine) {
    (void)engine;  // objects join the engine's current scene
    GameObject& root = ui::canvas("AdOverlay", 1000);
    root.dontDestroyOnLoad();
    // The component sits on the root and not on the screen it hides, so its own object stays
    // active between advertisements.
    auto& overlay = root.addComponent<AdOverlay>();

    GameObject& screen = ui::object("Screen", root, ui::stretched());
    auto& backdrop = ui::image("Backdrop", screen, ui::stretched(), nullptr, Color(0.04f, 0.04f, 0.08f, 1));
    backdrop.raycastTarget = true;  // the game below takes no touches while the advertisement shows
    auto& picture = ui::image("Picture", screen, ui::stretched(), advertisementPicture(0));
    picture.preserveAspect = true;

    // The stage is twice the size of the 360 by 640 picture. At that scale the drawn card is 560
    // units wide, which leaves room for the 520-unit labels.
    GameObject& stage = ui::object("Stage", screen, ui::at({0.5f, 0.5f}, {0, 0}, {720, 1280}));
    addFloatingShape(stage, {-220, 330}, 120, Color(1, 1, 1, 0.85f), 2.4f, 40);
    addFloatingShape(stage, {230, -330}, 150, Color(1, 1, 1, 0.7f), 3.1f, -30);
    addFloatingShape(stage, {200, 380}, 80, Color(1, 1, 1, 0.8f), 1.9f, 25);
    ui::label("Headline", stage, ui::at({0.5f, 0.5f}, {0, 60}, {520, 70}), "Bright Ideas Paint Co.", 38,
              art::kInk, engine::TextAnchor::MiddleCenter, engine::FontStyle::Bold);
    ui::label("Tagline", stage, ui::at({0.5f, 0.5f}, {0, 0}, {520, 40}), "Colours that sing", 28,
              art::kSoftInk);
    ui::label("Note", stage, ui::at({0.5f, 0.5f}, {0, -50}, {520, 34}), "A sample video advertisement", 20,
              art::kSoftInk);

    pill("Tag", screen, ui::at({0, 1}, {140, -56}, {230, 48}), "Advertisement", 22);
    auto& count = pill("Countdown", screen, ui::at({1, 1}, {-250, -56}, {230, 48}), "", 22);

    auto& close =
        ui::image("Close", screen, ui::at({1, 1}, {-70, -56}, {80, 80}), art::sprite(art::kCloseButton));
    close.raycastTarget = true;
    auto& closeControl = close.gameObject().addComponent<engine::Button>();

    auto& skipBack = ui::image("Skip", screen, ui::at({1, 0}, {-150, 140}, {240, 76}),
                               art::sprite(art::kBarTrack), Color(0.05f, 0.05f, 0.1f, 0.7f));
    skipBack.raycastTarget = true;
    auto& skipControl = skipBack.gameObject().addComponent<engine::Button>();
    auto& skipText = ui::label("SkipText", skipBack.gameObject(), ui::stretched(), "", 26, Color::white(),
                               engine::TextAnchor::MiddleCenter, engine::FontStyle::Bold);

    auto& track = ui::image("Progress", screen, {{0, 0}, {1, 0}, {0.5f, 0}, {0, 48}, {-80, 12}},
                            art::sprite(art::kBarTrack), Color(1, 1, 1, 0.3f));
    auto& fill = ui::image("Fill", track.gameObject(), {{0, 0}, {1, 1}, {0, 0.5f}, {0, 0}, {0, 0}},
                           art::sprite(art::kBarTrack), art::kYellow);

    overlay.screen = &screen;
    overlay.picture = &picture;
    overlay.countdown = &count;
    overlay.closeButton = &closeControl;
    overlay.skipButton = &skipControl;
    overlay.skipLabel = &skipText;
    overlay.progressFill = fill.gameObject().getComponent<engine::RectTransform>();
    // The handlers hold a Ref and check it at each press, so a press after the overlay is gone has
    // no effect.
    const engine::Ref<AdOverlay> self(&overlay);
    auto closeIt = [self] {
        if (AdOverlay* o = self.get()) o->closeAdvertisement();
    };
    // Both controls share one action, because faceFor has already decided which of them the player
    // can use.
    closeControl.onClick.subscribe(closeIt);
    skipControl.onClick.subscribe(closeIt);
    screen.setActive(false);
    return root;
}

}  // namespace app
