/*
 * Registers the cross promotion sample and builds its screen: a ruby counter, three promotion
 * buttons and a loading curtain. The widgets are made first, then the CProSample component is
 * created and given the curtain, the two texts and the settings, and last the buttons are wired to
 * its methods. The component sits on its own object, apart from the canvas.
 */
#include "app/scenes/cpro_sample.h"

#include "ads/cross_promotion/cpro_sample.h"
#include "ads/cross_promotion/cross_promotion_settings.h"
#include "app/scenes/scene_kit.h"
#include "app/scenes/ui_art.h"
#include "engine/ui/button.h"

#include <string>

namespace app {
namespace {

using engine::Color;
using engine::GameObject;

// Builds one button with a caption and a smaller note under it, and returns the button unwired,
// because the component it will call does not exist yet. The name is also the prefix of the child
// names, so "BannerButton" gets "BannerButtonCaption" and "BannerButtonNote".
engine::Button& sampleButton(GameObject& parent, float y, const std::string& name, const std::string& caption,
                             const std::string& note, Color color) {
    auto& back = ui::image(name, parent, ui::at({0.5f, 0.5f}, {0, y}, {560, 150}), art::sprite(art::kBarTrack), color);
    back.raycastTarget = true;
    ui::label(name + "Caption", back.gameObject(), ui::at({0.5f, 0.5f}, {0, 18}, {520, 56}), caption, 36, art::kInk,
              engine::TextAnchor::MiddleCenter, engine::FontStyle::Bold);
    ui::label(name + "Note", back.gameObject(), ui::at({0.5f, 0.5f}, {0, -32}, {520, 36}), note, 22,
              Color(art::kInk.r, art::kInk.g, art::kInk.b, 0.8f));
    // The button shares its object with the image set as a raycast target above, so the whole 560
    // by 150 panel takes the press.
    return back.gameObject().addComponent<engine::Button>();
}

// Connects a click to a member function of the sample. Fn is deduced from the pointer passed in,
// so the methods need only be callable without arguments.
template <typename Fn>
void wire(engine::Button& button, CProSample& sample, Fn action) {
    // The reference is looked up again at each click; if the sample has been destroyed the click
    // is ignored.
    const engine::Ref<CProSample> self(&sample);
    button.onClick.subscribe([self, action] {
        if (CProSample* s = self.get()) (s->*action)();
    });
}

// Returns the curtain's object and hands its text back through the reference parameter, since the
// sample needs both: one to show or hide as a whole, the other to write to.
GameObject& loadingScreen(GameObject& canvas, engine::Text*& text) {
    auto& curtain = ui::image("LoadingScreen", canvas, ui::stretched(), nullptr, Color(0.16f, 0.14f, 0.32f, 0.97f));
    curtain.raycastTarget = true;  // the buttons wait until the loading is over
    GameObject& screen = curtain.gameObject();
    ui::image("LoadingDrop", screen, ui::at({0.5f, 0.5f}, {0, 90}, {110, 110}), art::sprite(art::kPaintDrop), art::kPink);
    text = &ui::label("LoadingText", screen, ui::at({0.5f, 0.5f}, {-0, -40}, {600, 70}), "Loading", 48, Color::white(),
                      engine::TextAnchor::MiddleCenter, engine::FontStyle::Bold);
    return screen;
}

void buildSample() {
    ui::camera(Color(0.5f, 0.6f, 0.95f, 1));
    GameObject& canvas = ui::canvas("CProSampleCanvas");
    ui::image("Background", canvas, ui::stretched(), art::sprite(art::kMenuBackground));
    ui::shadowedLabel("Title", canvas, ui::topStrip(60, 100), "Cross Promotion", 66, Color::white());
    ui::label("Subtitle", canvas, ui::topStrip(160, 44), "Our own songs, promoted in our own games", 26,
              Color(1, 1, 1, 0.95f));
    auto& chip = ui::image("Rubies", canvas, ui::at({0.5f, 1}, {0, -290}, {340, 84}), art::sprite(art::kBarTrack),
                           Color(1, 1, 1, 0.9f));
    ui::image("RubyGem", chip.gameObject(), ui::at({0, 0.5f}, {58, 0}, {56, 56}), art::sprite(art::kPaintDrop), art::kPink);
    // The left inset of 60 keeps the text's area clear of most of the gem, which is placed near
    // the chip's left end.
    auto& rubyText = ui::label("RubyText", chip.gameObject(), ui::stretched(60, 0, 0, 0), "Ruby:0", 38, art::kInk,
                               engine::TextAnchor::MiddleCenter, engine::FontStyle::Bold);

    // The three buttons are 150 high and 190 apart (130, -60, -250), which leaves 40 between
    // neighbours.
    engine::Button& rewarded = sampleButton(canvas, 130, "RewardedButton", "Rewarded promotion",
                                            "Watch it to the end for 10 rubies", art::kYellow);
    engine::Button& interstitial =
        sampleButton(canvas, -60, "InterstitialButton", "Interstitial promotion", "A full-screen promotion", art::kTeal);
    engine::Button& banner =
        sampleButton(canvas, -250, "BannerButton", "Banner promotion", "A strip along the bottom", art::kCoral);

    // Filled in by loadingScreen, so it must be read only after that call. The curtain is added to
    // the canvas after the buttons so that it lies over them.
    engine::Text* loadingText = nullptr;
    GameObject& loading = loadingScreen(canvas, loadingText);

    // Created after the widgets it points to, and its fields are set before any button can reach
    // it.
    auto& sample = GameObject::create("CProSample").addComponent<CProSample>();
    sample.loadingScreen = &loading;
    sample.loadingText = loadingText;
    sample.rubyText = &rubyText;
    sample.crossPromotion = Vekora::CrossPromotion::CrossPromotionSettings::Load();
    wire(rewarded, sample, &CProSample::ShowRewardVideo);
    wire(interstitial, sample, &CProSample::ShowInterstitial);
    wire(banner, sample, &CProSample::ShowBanner);
}

}  // namespace

void addCProSampleScene(engine::Engine& engine) {
    // The builder needs nothing from the engine it is given, so the parameter stays unnamed.
    engine.scenes().add(kCProSampleScene, [](engine::Engine&) { buildSample(); });
}

}  // namespace app
