// The game scene's interface: the darkening light, the cross-hair, the joystick, the instructions,
// the covered percentage and the result screen with its buttons.
#include <string>

#include "app/scenes/game_scene_parts.h"
#include "app/scenes/scene_building.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_root.h"
#include "frontend/catalog/song_button.h"

namespace app {
namespace {

using build::centered;
using engine::AnimatedProperty;
using engine::Color;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

const Color kInk{0.14f, 0.17f, 0.3f};
const Color kSoftInk{0.42f, 0.45f, 0.55f};

// Fills the screen with black that the trigger "dim" fades in over the scene.
GameObject& buildLightSource(GameObject& root) {
    GameObject& light = build::uiObject("LightSource", root, build::stretched());
    build::image(light, nullptr, Color(0.02f, 0.03f, 0.08f, 0.0f));
    auto dim = build::clip("Dim", 0.6f, engine::WrapMode::Once);
    dim->addFloatTrack({"", AnimatedProperty::FloatChannel, "Graphic.alpha"}, {{0.0f, 0.0f}, {0.6f, 0.55f}});
    build::triggeredAnimator(light, "dim", "Dim", dim);
    return light;
}

GameObject& buildCrosshair(GameObject& root) {
    build::UiRect rect = centered({0, 0}, {84, 84});
    rect.pivot = {0.0f, 0.0f};  // the aiming places its lower-left corner
    GameObject& cross = build::uiObject("CrossHair", root, rect);
    build::image(cross, art::interfaceSpriteOr("crosshair", [] { return art::crosshair(128); }),
                 Color::white());
    return cross;
}

void buildJoystick(InterfaceParts& ui, GameObject& root) {
    build::UiRect rect = centered({0, 150}, {220, 220});
    rect.anchorMin = rect.anchorMax = {0.5f, 0.0f};
    GameObject& stick = build::uiObject("Joystick", root, rect);
    build::image(stick, art::interfaceSpriteOr("joystick_base", [] { return art::disc(256); }),
                 Color(0.08f, 0.12f, 0.28f, 0.35f), true);
    GameObject& rim = build::uiObject("Rim", stick, build::stretched());
    build::image(rim, art::wholeSprite(art::ring(256, 10.0f)), Color(1, 1, 1, 0.8f));
    GameObject& knob = build::uiObject("Knob", stick, centered({0, 0}, {96, 96}));
    build::image(knob, art::interfaceSpriteOr("joystick_knob", [] { return art::disc(128); }),
                 Color(1, 1, 1, 0.95f));
    auto& joystick = stick.addComponent<engine::FixedJoystick>();
    joystick.handle = knob.getComponent<engine::RectTransform>();
    joystick.handleRange = 0.7f;
    ui.joystickObject = &stick;
    ui.joystick = &joystick;
}

// The panel is invisible while the level runs; its children are the instructions. At the end of
// the game it fades in as the result card.
void buildInstructions(InterfaceParts& ui, GameObject& root) {
    GameObject& panel = build::uiObject("InstructionsPanel", root, centered({0, 40}, {620, 780}));
    build::image(panel, art::interfaceSpriteOr("panel", [] { return art::roundedRect(124, 156, 28.0f); }),
                 Color(1, 1, 1, 0.0f));
    auto card = build::clip("EndOfGame", 0.4f, engine::WrapMode::Once);
    card->addFloatTrack({"", AnimatedProperty::FloatChannel, "Graphic.alpha"}, {{0.0f, 0.0f}, {0.4f, 0.96f}});
    card->addVectorTrack({"", AnimatedProperty::LocalScale},
                         {{0.0f, Vec3(0.85f, 0.85f, 1.0f)}, {0.4f, Vec3(1.0f, 1.0f, 1.0f)}},
                         engine::Interpolation::EaseInOut);
    build::triggeredAnimator(panel, "endOfGame", "EndOfGame", card);
    ui.instructionsPanel = &panel;

    GameObject& banner = build::uiObject("InstructionsImage", panel, centered({0, -300}, {640, 130}));
    build::image(banner, art::wholeSprite(art::roundedRect(128, 26, 12.0f)),
                 Color(0.12f, 0.14f, 0.26f, 0.8f));
    GameObject& words = build::uiObject("Words", banner, build::stretched());
    build::label(words, "Touch the joystick and drag to aim\nPaint the whole canvas!", 30, Color::white());
    ui.instructionsImage = &banner;

    GameObject& hand = build::uiObject("InstructionsHand", panel, centered({40, -600}, {120, 120}));
    build::image(hand, art::wholeSprite(art::textureOr("Game/hand", [] { return art::hand(128); })),
                 Color::white());
    auto tap = build::clip("Tap", 1.0f, engine::WrapMode::Loop);
    tap->addVectorTrack({"", AnimatedProperty::LocalPosition},
                        {{0.0f, Vec3(40, -600, 0)}, {0.5f, Vec3(40, -570, 0)}, {1.0f, Vec3(40, -600, 0)}},
                        engine::Interpolation::EaseInOut);
    build::playingAnimator(hand, "Tap", tap);
    ui.instructionsHand = &hand;
}

// A round button with an icon and a caption below it.
GameObject& roundButton(const std::string& name, GameObject& root, Vec2 at, const Color& color,
                        const art::TexturePtr& icon, const std::string& caption) {
    GameObject& button = build::uiObject(name, root, centered(at, {150, 150}));
    build::image(button, art::wholeSprite(art::disc(160)), color, true);
    button.addComponent<engine::Button>();
    GameObject& glyph = build::uiObject("Icon", button, centered({0, 0}, {84, 84}));
    build::image(glyph, art::wholeSprite(icon), Color::white());
    GameObject& text = build::uiObject("Caption", button, centered({0, -100}, {200, 40}));
    build::label(text, caption, 26, kSoftInk);
    button.setActive(false);
    return button;
}

GameObject& buildNextSongButton(GameObject& root) {
    GameObject& card = build::uiObject("NextSongButton", root, centered({0, 20}, {540, 170}));
    build::image(card, art::wholeSprite(art::roundedRect(108, 34, 14.0f)), Color(0.93f, 0.94f, 0.98f));
    auto& song = card.addComponent<SongButton>();
    auto punch = build::clip("Click", 0.2f, engine::WrapMode::Once);
    punch->addVectorTrack({"", AnimatedProperty::LocalScale},
                          {{0.0f, Vec3(1, 1, 1)}, {0.08f, Vec3(0.92f, 0.92f, 1)}, {0.2f, Vec3(1, 1, 1)}});
    build::triggeredAnimator(card, "click", "Click", punch);

    GameObject& thumb = build::uiObject("Thumbnail", card, centered({-185, 0}, {140, 140}));
    song.image = &build::image(thumb, nullptr, Color::white());
    GameObject& cover = build::uiObject("ThumbnailOverlay", card, centered({-185, 0}, {140, 140}));
    song.overlay = &build::image(cover, nullptr, Color(1, 1, 1, 0.5f));
    GameObject& title = build::uiObject("Title", card, centered({35, 26}, {300, 46}));
    song.songNameLabel =
        &build::label(title, "", 30, kInk, engine::FontStyle::Bold, engine::TextAnchor::MiddleLeft);
    GameObject& artist = build::uiObject("Artist", card, centered({35, -22}, {300, 38}));
    song.artistLabel =
        &build::label(artist, "", 24, kSoftInk, engine::FontStyle::Normal, engine::TextAnchor::MiddleLeft);
    GameObject& play = build::uiObject("PlayButton", card, centered({205, 0}, {100, 100}));
    build::image(play, art::interfaceSpriteOr("play", [] { return art::playIcon(128); }),
                 Color(0.25f, 0.72f, 0.42f), true);
    song.playButton = &play.addComponent<engine::Button>();
    song.adButtonSprite = art::interfaceSpriteOr("ad_video", [] { return art::videoIcon(128); });
    card.setActive(false);
    return card;
}

void buildResultScreen(InterfaceParts& ui, GameObject& root) {
    GameObject& ribbon = build::uiObject("ScoreOverlay", root, centered({0, 430}, {680, 140}));
    build::image(ribbon, art::wholeSprite(art::roundedRect(136, 28, 12.0f)), Color(0.98f, 0.47f, 0.36f));
    ribbon.setActive(false);
    ui.scoreOverlay = &ribbon;

    GameObject& result = build::uiObject("ResultButton", root, centered({0, 430}, {600, 120}));
    build::image(result, nullptr, Color(1, 1, 1, 0.0f));
    GameObject& verdict = build::uiObject("Verdict", result, build::stretched());
    build::label(verdict, "Good Job!", 68, Color::white());
    result.setActive(false);
    ui.resultButton = &result;

    GameObject& next = build::uiObject("NextSongLabel", root, centered({0, 135}, {400, 40}));
    build::label(next, "NEXT SONG", 28, kSoftInk);
    next.setActive(false);
    ui.nextSongLabel = &next;
    ui.nextSongButton = &buildNextSongButton(root);

    ui.homeButton = &roundButton("HomeButton", root, {-140, -220}, Color(0.36f, 0.55f, 0.95f),
                                 art::homeIcon(128), "Menu");
    ui.retryButton = &roundButton("RetryButton", root, {140, -220}, Color(0.98f, 0.62f, 0.25f),
                                  art::retryIcon(128), "Retry");
}

// The covered percentage at the top; at the end it moves onto the result card (and pulses when
// the painting is finished).
engine::Text& buildPercentage(GameObject& root) {
    build::UiRect rect = centered({0, -95}, {240, 110});
    rect.anchorMin = rect.anchorMax = {0.5f, 1.0f};
    GameObject& badge = build::uiObject("PercentCovered", root, rect);
    build::image(badge, art::wholeSprite(art::roundedRect(96, 44, 20.0f)), Color(1, 1, 1, 0.85f));
    engine::Text& text = build::label(badge, "0%", 64, kInk);

    const Vec3 top{0, 545, 0};
    const Vec3 onCard{0, 265, 0};
    auto center = build::clip("AnimateCenter", 0.5f, engine::WrapMode::Once);
    center->addVectorTrack({"", AnimatedProperty::LocalPosition}, {{0.0f, top}, {0.5f, onCard}},
                           engine::Interpolation::EaseInOut);
    center->addVectorTrack({"", AnimatedProperty::LocalScale},
                           {{0.0f, Vec3(1, 1, 1)}, {0.5f, Vec3(1.5f, 1.5f, 1)}},
                           engine::Interpolation::EaseInOut);
    auto pulse = build::clip("Pulse", 0.9f, engine::WrapMode::Loop);
    pulse->addVectorTrack({"", AnimatedProperty::LocalPosition}, {{0.0f, onCard}},
                          engine::Interpolation::Step);
    pulse->addVectorTrack(
        {"", AnimatedProperty::LocalScale},
        {{0.0f, Vec3(1.5f, 1.5f, 1)}, {0.45f, Vec3(1.7f, 1.7f, 1)}, {0.9f, Vec3(1.5f, 1.5f, 1)}},
        engine::Interpolation::EaseInOut);

    auto& animator = badge.addComponent<engine::Animator>();
    animator.addState("Idle", nullptr);
    animator.addState("Center", center);
    animator.addState("CenterForPulse", center);
    animator.addState("Pulse", pulse);
    animator.addAnyStateTransition("animateCenter", "Center");
    animator.addAnyStateTransition("animateCenterAndPulse", "CenterForPulse");
    animator.addExitTransition("CenterForPulse", "Pulse", 1.0f);
    return text;
}

}  // namespace

InterfaceParts buildInterface() {
    InterfaceParts ui;
    GameObject& root = engine::GameObject::create("Interface");
    root.addComponent<engine::RectTransform>();
    auto& scaler = root.addComponent<engine::CanvasRoot>();
    scaler.referenceResolution = {720.0f, 1280.0f};
    scaler.matchWidthOrHeight = 0.5f;
    ui.root = &root;

    ui.lightSource = &buildLightSource(root);
    ui.crosshair = &buildCrosshair(root);
    buildJoystick(ui, root);
    buildInstructions(ui, root);
    buildResultScreen(ui, root);
    ui.percentCovered = &buildPercentage(root);
    return ui;
}

}  // namespace app
