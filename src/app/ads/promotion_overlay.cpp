/*
 * Shows the in-house plugin's promotions, either as a full-window screen or as a strip along the
 * bottom, with a song from the catalog as the content. On each update the overlay reads the
 * plugin's state, shows or hides the two parts and refreshes them; a song's picture and texts are
 * reloaded only when the chosen song changes. Button handlers go straight to the plugin, and the
 * overlay picks up the outcome on a later update. The two build functions fill the references that
 * the refresh methods use.
 */
#include "app/ads/promotion_overlay.h"

#include "app/scenes/scene_kit.h"
#include "app/scenes/ui_art.h"
#include "engine/input/input.h"
#include "engine/render/render_module.h"
#include "engine/render/texture_resources.h"
#include "frontend/catalog/image_list.h"
#include "frontend/catalog/songs_list.h"

#include <algorithm>
#include <cmath>

namespace app {
namespace {

using engine::Color;
using engine::GameObject;

constexpr Color kBackdrop{0.10f, 0.09f, 0.20f, 1};

sdk::InHouseAdsPlugin* pluginOf(const GameObject& object) {
    return object.engine().findModule<sdk::InHouseAdsPlugin>();
}

// Rounds up, so 0.4 reads "1 s". Subtracting a millionth keeps tiny floating-point excess from
// adding a second.
std::string seconds(double s) {
    return std::to_string(static_cast<int>(std::ceil(std::max(0.0, s) - 1e-6))) + " s";
}

// The picture is made a raycast target because the button placed on it depends on it for touches.
engine::Button& control(const std::string& name, GameObject& parent, const ui::Place& place, const char* sprite,
                        Color color = Color::white()) {
    auto& picture = ui::image(name, parent, place, art::sprite(sprite), color);
    picture.raycastTarget = true;
    return picture.gameObject().addComponent<engine::Button>();
}

// Keeps a Ref to the owner and looks the plugin up at each click, so a click after either has gone
// does nothing. The action is copied into the handler, so it must not capture references to the
// builder's locals.
template <typename Fn>
void onClick(engine::Button& button, const GameObject& owner, Fn action) {
    const engine::Ref<const GameObject> self(&owner);
    button.onClick.subscribe([self, action] {
        if (const GameObject* o = self.get()) {
            if (auto* plugin = pluginOf(*o)) action(*plugin);
        }
    });
}

}  // namespace

// Wraps the promotion number around the catalog: promotion 7 with 5 songs gives song 2. An empty
// catalog gives 0 instead of a remainder by zero.
int PromotionOverlay::songFor(std::size_t promotion, int songCount) {
    return songCount > 0 ? static_cast<int>(promotion % static_cast<std::size_t>(songCount)) : 0;
}

PromotionOverlay::Face PromotionOverlay::faceFor(const sdk::InHouseAdsPlugin::Showing& showing, int songCount) {
    Face face;
    const bool rewarded = showing.kind == sdk::PromotionKind::Rewarded;
    face.tag = rewarded ? "Rewarded promotion" : "Promotion";
    const double remaining = showing.durationSeconds - showing.shownSeconds;
    // The limit matches the tolerance in seconds(), so "0 s" is never shown. At the end the text
    // stays empty, and refreshScreen takes that as the sign to hide the countdown.
    if (remaining > 1e-6) face.countdown = (rewarded ? "Reward in " : "Ends in ") + seconds(remaining);
    face.closable = showing.closable;
    face.song = songFor(showing.promotion, songCount);
    return face;
}

void PromotionOverlay::update() {
    auto* plugin = pluginOf(gameObject());
    const sdk::InHouseAdsPlugin::Showing* showing = plugin ? plugin->showing() : nullptr;
    // The screen follows the plugin alone: no plugin or no current promotion hides it, and
    // setActive runs only on a change.
    if (GameObject* s = screen.get(); s && s->activeSelf() != (showing != nullptr)) s->setActive(showing != nullptr);
    if (showing) refreshScreen(*showing);
    if (plugin) refreshBanner(*plugin);
}

// Any target may be null and is then passed over; the banner uses this because it has no artist
// line.
void PromotionOverlay::showSong(int song, engine::Image* picture, engine::Text* titleLabel, engine::Text* artistLabel) {
    if (picture) picture->sprite = engine::TextureResources::loadSprite("Paintings_Menu/" + ImageList::getImageAt(song));
    if (titleLabel) titleLabel->text = SongsList::getTitleAt(song);
    if (artistLabel) artistLabel->text = SongsList::getArtistAt(song);
}

void PromotionOverlay::refreshScreen(const sdk::InHouseAdsPlugin::Showing& showing) {
    const Face f = faceFor(showing, SongsList::getSongsCount());
    // The sprite is looked up only when the song differs from the last one shown, not on every
    // update. A later promotion of the same song keeps the picture and texts already in place.
    if (f.song != shownSong_) {
        shownSong_ = f.song;
        showSong(f.song, painting.get(), title.get(), artist.get());
    }
    if (engine::Text* t = tag.get()) t->text = f.tag;
    if (engine::Text* t = countdown.get()) {
        t->text = f.countdown;
        // The label's parent is the dark backing made in buildScreen, so text and backing
        // disappear together. If the label were moved under another object, this line would switch
        // that object instead.
        t->gameObject().transform().parent()->gameObject().setActive(!f.countdown.empty());
    }
    // The plugin decides when a promotion may be closed, so the control can appear partway through
    // a show.
    if (engine::Button* b = closeButton.get()) b->gameObject().setActive(f.closable);
    // Escape (a phone's back key) closes what the player could close by hand.
    if (f.closable && engine::Input::getKeyDown(engine::KeyCode::Escape)) {
        // The plugin is looked up again here because this method receives only the showing. As
        // with the close button, the screen itself is hidden by a later update.
        if (auto* plugin = pluginOf(gameObject())) plugin->closeShowing();
    }
}

void PromotionOverlay::refreshBanner(sdk::InHouseAdsPlugin& plugin) {
    GameObject* strip = banner.get();
    if (!strip) return;
    if (strip->activeSelf() != plugin.bannerShown()) strip->setActive(plugin.bannerShown());
    // A hidden banner leaves bannerSong_ alone, so its return with the same song needs no reload.
    if (!plugin.bannerShown()) return;
    const int song = songFor(plugin.bannerPromotion(), SongsList::getSongsCount());
    // Kept apart from shownSong_, because the strip and the full window can present different
    // songs.
    if (song == bannerSong_) return;
    bannerSong_ = song;
    showSong(song, bannerPainting.get(), bannerTitle.get(), nullptr);
}

namespace {

// The full-window promotion; fills the overlay's references to it.
GameObject& buildScreen(GameObject& root, PromotionOverlay& overlay) {
    GameObject& screen = ui::object("PromotionScreen", root, ui::stretched());
    auto& backdrop = ui::image("Backdrop", screen, ui::stretched(), nullptr, kBackdrop);
    backdrop.raycastTarget = true;  // the game below takes no touches while the promotion shows
    ui::image("Glow", screen, ui::stretched(), art::sprite(art::kMenuBackground), Color(1, 1, 1, 0.35f));

    auto& tagBack = ui::image("Tag", screen, ui::at({0, 1}, {150, -56}, {250, 48}), art::sprite(art::kBarTrack),
                              Color(0.05f, 0.05f, 0.1f, 0.55f));
    // The overlay keeps the label and not its backing, since the text changes with the kind of
    // promotion.
    overlay.tag = &ui::label("TagText", tagBack.gameObject(), ui::stretched(), "Promotion", 22, Color::white(),
                             engine::TextAnchor::MiddleCenter, engine::FontStyle::Bold);
    auto& countBack = ui::image("Countdown", screen, ui::at({1, 1}, {-250, -56}, {230, 48}),
                                art::sprite(art::kBarTrack), Color(0.05f, 0.05f, 0.1f, 0.55f));
    overlay.countdown = &ui::label("CountdownText", countBack.gameObject(), ui::stretched(), "", 22, Color::white(),
                                   engine::TextAnchor::MiddleCenter, engine::FontStyle::Bold);
    engine::Button& close = control("Close", screen, ui::at({1, 1}, {-70, -56}, {80, 80}), art::kCloseButton);
    // The root is passed as the owner because it carries the overlay and stays active while the
    // screen is hidden.
    onClick(close, root, [](sdk::InHouseAdsPlugin& p) { p.closeShowing(); });
    overlay.closeButton = &close;

    ui::shadowedLabel("Presents", screen, ui::at({0.5f, 1}, {0, -170}, {680, 70}), "New on Splash Canvas", 44,
                      Color::white());
    auto& card = ui::image("Card", screen, ui::at({0.5f, 0.5f}, {0, 40}, {600, 760}), art::sprite(art::kPanel));
    GameObject& cardObject = card.gameObject();
    // No sprite is given here; showSong supplies it before the first promotion is seen.
    overlay.painting = &ui::image("Painting", cardObject, ui::at({0.5f, 1}, {0, -290}, {520, 520}), nullptr);
    overlay.painting->preserveAspect = true;
    // Added after the painting so that it lies on top. At 560 against 520 units, it reaches 20
    // units past the painting on each side.
    ui::image("Frame", cardObject, ui::at({0.5f, 1}, {0, -290}, {560, 560}), art::sprite(art::kThumbnailFrame));
    overlay.title = &ui::label("Title", cardObject, ui::at({0.5f, 0}, {0, 165}, {560, 56}), "", 38, Color::white(),
                               engine::TextAnchor::MiddleCenter, engine::FontStyle::Bold);
    overlay.artist =
        &ui::label("Artist", cardObject, ui::at({0.5f, 0}, {0, 115}, {560, 40}), "", 28, Color(1, 1, 1, 0.75f));
    ui::label("Pitch", screen, ui::at({0.5f, 0}, {0, 330}, {660, 44}), "Paint the picture while the song plays", 28,
              Color::white());
    engine::Button& play = control("PlayNow", screen, ui::at({0.5f, 0}, {0, 220}, {380, 110}), art::kBarTrack, art::kYellow);
    ui::label("PlayNowText", play.gameObject(), ui::stretched(), "Play now", 40, art::kInk,
              engine::TextAnchor::MiddleCenter, engine::FontStyle::Bold);
    // The click is only reported; what it leads to is up to the plugin.
    onClick(play, root, [](sdk::InHouseAdsPlugin& p) { p.clickShowing(); });
    return screen;
}

// The banner strip along the bottom edge; fills the overlay's references to it.
GameObject& buildBanner(GameObject& root, PromotionOverlay& overlay) {
    // Anchored to both bottom corners, so the strip takes the full canvas width and a fixed height
    // of 130.
    auto& strip = ui::image("Banner", root, {{0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 130}}, nullptr,
                            Color(0.12f, 0.10f, 0.24f, 0.96f));
    strip.raycastTarget = true;
    GameObject& bannerObject = strip.gameObject();
    auto& tap = bannerObject.addComponent<engine::Button>();
    onClick(tap, root, [](sdk::InHouseAdsPlugin& p) { p.clickBanner(); });
    overlay.bannerPainting = &ui::image("BannerPainting", bannerObject, ui::at({0, 0.5f}, {75, 0}, {106, 106}), nullptr);
    // The text starts 150 units from the left, past the painting, and its width is the strip's
    // less 260, so it ends 110 short of the right edge. The close control begins 92 from that
    // edge, which leaves a gap of 18.
    overlay.bannerTitle = &ui::label("BannerTitle", bannerObject, {{0, 0.5f}, {1, 0.5f}, {0, 0.5f}, {150, 18}, {-260, 44}},
                                     "", 30, Color::white(), engine::TextAnchor::MiddleLeft, engine::FontStyle::Bold);
    ui::label("BannerPitch", bannerObject, {{0, 0.5f}, {1, 0.5f}, {0, 0.5f}, {150, -24}, {-260, 36}},
              "Paint it now on Splash Canvas", 22, art::kYellow, engine::TextAnchor::MiddleLeft);
    engine::Button& close = control("BannerClose", bannerObject, ui::at({1, 0.5f}, {-60, 0}, {64, 64}), art::kCloseButton);
    // Closing goes through the plugin and does not hide the strip directly, because refreshBanner
    // would show it again while bannerShown() is true.
    onClick(close, root, [](sdk::InHouseAdsPlugin& p) { p.closeBanner(); });
    return bannerObject;
}

}  // namespace

GameObject& addPromotionOverlay(engine::Engine& engine) {
    (void)engine;  // objects join the engine's current scene
    GameObject& root = ui::canvas("PromotionOverlay", 1001);
    root.dontDestroyOnLoad();
    auto& overlay = root.addComponent<PromotionOverlay>();
    // The banner first, so that a full-window promotion covers it.
    overlay.banner = &buildBanner(root, overlay);
    overlay.screen = &buildScreen(root, overlay);
    // Both parts start hidden, once every reference has been filled; update shows them when the
    // plugin has something to present.
    overlay.screen->setActive(false);
    overlay.banner->setActive(false);
    return root;
}

}  // namespace app
