// The game scene's interface: the darkening light, the cross-hair, the joystick, the instructions,
// the covered percentage and the result screen with its buttons.
#include "app/scenes/exit_button.h"
#include "app/scenes/back_key_button.h"
#include "app/scenes/input_hint.h"
#include "app/scenes/panel_kit.h"
#include "app/scenes/sound_panel.h"

#include <functional>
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
// Reference units from the screen's centre (the interface is laid out for 720 x 1280).
constexpr float kJoystickY = 135.0f;  // from the bottom edge
// Shared by the ribbon, the verdict on it and, less 160, the percentage's final place, so the
// three move together. At the reference height the top edge is at 640, so this is 140 below it.
constexpr float kRibbonY = 500.0f;
// The result card sits over the cannon, below the canvas, so the finished painting stays in view.
const Vec2 kCardCentre{0.0f, -415.0f};

// Fills the screen with black that the trigger "dim" fades in over the scene.
GameObject& buildLightSource(GameObject& root) {
    // Made first of the root's children, so it lies under the rest of the interface and darkens
    // only the scene behind. It starts fully transparent; the clip takes its alpha to 0.4 in 0.6
    // seconds.
    GameObject& light = build::uiObject("LightSource", root, build::stretched());
    build::image(light, nullptr, Color(0.02f, 0.03f, 0.08f, 0.0f));
    auto dim = build::clip("Dim", 0.6f, engine::WrapMode::Once);
    dim->addFloatTrack({"", AnimatedProperty::FloatChannel, "Graphic.alpha"}, {{0.0f, 0.0f}, {0.6f, 0.4f}});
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
    build::UiRect rect = centered({0, kJoystickY}, {220, 220});
    // Both anchors on the bottom edge keep the size fixed and measure y from that edge: at 135 and
    // 220 high the stick covers 25 to 245, whatever the screen's height.
    rect.anchorMin = rect.anchorMax = {0.5f, 0.0f};
    GameObject& stick = build::uiObject("Joystick", root, rect);
    build::image(stick, art::interfaceSpriteOr("joystick_background", [] { return art::disc(256); }),
                 Color(1, 1, 1, 0.85f), true);
    GameObject& knob = build::uiObject("Knob", stick, centered({0, 0}, {104, 104}));
    build::image(knob, art::interfaceSpriteOr("joystick_handle", [] { return art::disc(128); }),
                 Color::white());
    auto& joystick = stick.addComponent<engine::FixedJoystick>();
    joystick.handle = knob.getComponent<engine::RectTransform>();
    joystick.handleRange = 0.7f;
    // Keys and a gamepad's stick steer the aim and leave it where they let go; a press on the
    // canvas aims there (the aiming gives the joystick the canvas's place on the screen).
    joystick.steering = engine::FixedJoystick::Steering::Hold;
    joystick.holdSpeed = 3.0f;  // across the canvas in about half a second
    ui.joystickObject = &stick;
    ui.joystick = &joystick;
}

// The panel is invisible while the level runs; its children are the instructions. At the end of
// the game it fades in as the card under the result's buttons.
void buildInstructions(InterfaceParts& ui, GameObject& root) {
    GameObject& panel = build::uiObject("InstructionsPanel", root, centered(kCardCentre, {660, 420}));
    // Only the panel's own graphic has alpha 0; the banner and the hand under it have their own
    // colours and stay visible.
    build::image(panel, art::wholeSprite(art::roundedRect(132, 84, 18.0f)), Color(0.11f, 0.13f, 0.25f, 0.0f));
    auto card = build::clip("EndOfGame", 0.4f, engine::WrapMode::Once);
    card->addFloatTrack({"", AnimatedProperty::FloatChannel, "Graphic.alpha"}, {{0.0f, 0.0f}, {0.4f, 0.9f}});
    card->addVectorTrack({"", AnimatedProperty::LocalScale},
                         {{0.0f, Vec3(0.85f, 0.85f, 1.0f)}, {0.4f, Vec3(1.0f, 1.0f, 1.0f)}},
                         engine::Interpolation::EaseInOut);
    build::triggeredAnimator(panel, "endOfGame", "EndOfGame", card);
    ui.instructionsPanel = &panel;

    // Over the lower part of the canvas, above the joystick.
    GameObject& banner =
        build::uiObject("InstructionsImage", panel, centered(Vec2(0, -130) - kCardCentre, {640, 130}));
    build::image(banner, art::wholeSprite(art::roundedRect(128, 26, 12.0f)),
                 Color(0.11f, 0.13f, 0.25f, 0.82f));
    GameObject& words = build::uiObject("Words", banner, build::stretched());
    auto& hint = words.addComponent<InputHint>();
    hint.label = &build::label(words, "Touch the joystick and drag to aim\nPaint the whole canvas!", 30, Color::white());
    // In order for touch, mouse, keyboard and gamepad. The first repeats the text the label starts
    // with, so change both together.
    hint.texts = {"Touch the joystick and drag to aim\nPaint the whole canvas!",
                  "Click the canvas to start, drag to aim\nPaint the whole canvas!",
                  "Press Space to start, arrow keys to aim\nPaint the whole canvas!",
                  "Press A to start, left stick to aim\nPaint the whole canvas!"};
    ui.instructionsImage = &banner;

    // The hand's fingertip (near the top middle of its picture) rests on the joystick's centre.
    const Vec2 joystickCentre{0.0f, kJoystickY - 640.0f};
    // Positions under the panel count from its centre, so kCardCentre is taken off a place given
    // from the screen's centre. The 640 is half the reference height and turns the distance from
    // the bottom edge into one from the centre: 135 - 640 = -505, with the offset -557, and less
    // -415 the hand rests at (4, -142).
    const Vec2 rest = joystickCentre + Vec2(4.0f, -52.0f) - kCardCentre;
    GameObject& hand = build::uiObject("InstructionsHand", panel, centered(rest, {120, 120}));
    build::image(hand, art::wholeSprite(art::textureOr("Game/hand_pointer", [] { return art::hand(128); })),
                 Color::white());
    auto tap = build::clip("Tap", 1.0f, engine::WrapMode::Loop);
    // The keys are whole positions, not offsets, so both contain rest: down is (4, -142) and up is
    // (10, -168), a little lower and to the right. Starting and ending at up lets the loop repeat
    // without a jump.
    const Vec3 down{rest.x, rest.y, 0};
    const Vec3 up{rest.x + 6.0f, rest.y - 26.0f, 0};
    tap->addVectorTrack({"", AnimatedProperty::LocalPosition}, {{0.0f, up}, {0.5f, down}, {1.0f, up}},
                        engine::Interpolation::EaseInOut);
    build::playingAnimator(hand, "Tap", tap);
    ui.instructionsHand = &hand;
    hint.pointer = &hand;
}

// A key-shaped button: the picture carries its icon.
GameObject& keyButton(const std::string& name, GameObject& root, Vec2 at, const char* sprite,
                      const std::function<art::TexturePtr()>& standIn) {
    // Comes back inactive, with a Button but no action attached; that is left to whoever gets the
    // object.
    GameObject& button = build::uiObject(name, root, centered(at, {124, 124}));
    build::image(button, art::interfaceSpriteOr(sprite, standIn), Color::white(), true);
    button.addComponent<engine::Button>();
    button.setActive(false);
    return button;
}

GameObject& buildNextSongButton(GameObject& root) {
    // The card picture has the thumbnail's square inset on its left (5 % to 95 % of its height).
    const Vec2 size{560, 150};
    // Sits over the result card but under the root, not under the panel, so the panel's scaling
    // does not touch it and its place is given from the screen's centre: (0, -385).
    GameObject& card = build::uiObject("NextSongButton", root, centered(kCardCentre + Vec2(0, 30), size));
    build::image(card, art::interfaceSpriteOr("song_button", [] { return art::roundedRect(112, 30, 12.0f); }),
                 Color::white());
    auto& song = card.addComponent<SongButton>();
    auto punch = build::clip("Click", 0.2f, engine::WrapMode::Once);
    punch->addVectorTrack({"", AnimatedProperty::LocalScale},
                          {{0.0f, Vec3(1, 1, 1)}, {0.08f, Vec3(0.92f, 0.92f, 1)}, {0.2f, Vec3(1, 1, 1)}});
    build::triggeredAnimator(card, "click", "Click", punch);

    // With a height of 150 the side is 135 and the inset 7.5, so the square is centred at x = -205
    // and covers -272.5 to -137.5.
    const float side = size.y * 0.9f;
    const Vec2 thumbAt{-size.x * 0.5f + size.y * 0.05f + side * 0.5f, 0};
    GameObject& thumb = build::uiObject("Thumbnail", card, centered(thumbAt, {side, side}));
    song.image = &build::image(thumb, nullptr, Color::white());
    // Thumbnail, overlay and frame share one square and are stacked in the order they are made:
    // the half-transparent overlay lies over the picture and the frame stays on top of both.
    GameObject& cover = build::uiObject("ThumbnailOverlay", card, centered(thumbAt, {side, side}));
    song.overlay =
        &build::image(cover, art::interfaceSpriteOr("overlay", [] { return art::roundedRect(64, 64, 8.0f); }),
                      Color(1, 1, 1, 0.5f));
    GameObject& frame = build::uiObject("ThumbnailFrame", card, centered(thumbAt, {side, side}));
    build::image(
        frame, art::interfaceSpriteOr("thumbnail_frame", [] { return art::roundedOutline(72, 8.0f, 4.0f); }),
        Color::white());
    // The text fills what the thumbnail and the play button leave: from -123.5, 14 past the
    // square, to 156, which stops 6 short of the button's left edge at 162. If the button moves or
    // grows, the 124 has to follow.
    const float textLeft = thumbAt.x + side * 0.5f + 14.0f;
    const float textWidth = size.x * 0.5f - 124.0f - textLeft;
    GameObject& title =
        build::uiObject("Title", card, centered({textLeft + textWidth * 0.5f, 24}, {textWidth, 46}));
    song.songNameLabel =
        &build::label(title, "", 26, kInk, engine::FontStyle::Bold, engine::TextAnchor::MiddleLeft);
    GameObject& artist =
        build::uiObject("Artist", card, centered({textLeft + textWidth * 0.5f, -22}, {textWidth, 38}));
    song.artistLabel =
        &build::label(artist, "", 24, kSoftInk, engine::FontStyle::Normal, engine::TextAnchor::MiddleLeft);
    GameObject& play = build::uiObject("PlayButton", card, centered({size.x * 0.5f - 70.0f, 0}, {96, 96}));
    build::image(play,
                 art::interfaceSpriteOr("button_play",
                                        [] {
                                            return art::onBackground(art::roundedRect(128, 128, 26.0f),
                                                                     Color(0.25f, 0.72f, 0.42f),
                                                                     art::playIcon(128));
                                        }),
                 Color::white(), true);
    song.playButton = &play.addComponent<engine::Button>();
    song.adButtonSprite = art::interfaceSpriteOr("ad_marker", [] {
        return art::onBackground(art::roundedRect(128, 128, 26.0f), Color(0.97f, 0.6f, 0.25f),
                                 art::videoIcon(128));
    });
    card.setActive(false);
    return card;
}

void buildResultScreen(InterfaceParts& ui, GameObject& root) {
    // Made before the result button at the same place, so the verdict's text is drawn over the
    // ribbon. The two are separate objects under the root, so each has to be shown on its own.
    GameObject& ribbon = build::uiObject("ScoreOverlay", root, centered({0, kRibbonY}, {640, 132}));
    build::image(ribbon, art::wholeSprite(art::roundedRect(128, 26, 12.0f)), Color(0.98f, 0.47f, 0.36f));
    ribbon.setActive(false);
    ui.scoreOverlay = &ribbon;

    GameObject& result = build::uiObject("ResultButton", root, centered({0, kRibbonY}, {600, 120}));
    build::image(result, nullptr, Color(1, 1, 1, 0.0f));
    GameObject& verdict = build::uiObject("Verdict", result, build::stretched());
    build::label(verdict, "Good Job!", 66, Color::white());
    result.setActive(false);
    ui.resultButton = &result;

    // Spans y = -290 to -250, which leaves 20 units above the next-song card, whose top is at
    // -310.
    GameObject& next =
        build::uiObject("NextSongLabel", root, centered(kCardCentre + Vec2(0, 145), {400, 40}));
    build::label(next, "NEXT SONG", 26, Color(0.85f, 0.88f, 0.96f));
    next.setActive(false);
    ui.nextSongLabel = &next;
    ui.nextSongButton = &buildNextSongButton(root);

    // Home and Retry, centred at y = -540, cover -602 to -478: 18 below the next-song card and 23
    // above the panel's lower edge at -625.
    ui.homeButton = &keyButton("HomeButton", root, kCardCentre + Vec2(-150, -125), "button_home", [] {
        return art::onBackground(art::roundedRect(128, 128, 26.0f), Color(0.3f, 0.55f, 0.95f),
                                 art::homeIcon(128));
    });
    ui.retryButton = &keyButton("RetryButton", root, kCardCentre + Vec2(150, -125), "button_retry", [] {
        return art::onBackground(art::roundedRect(128, 128, 26.0f), Color(0.97f, 0.6f, 0.25f),
                                 art::retryIcon(128));
    });
}

// The covered percentage at the top; at the end it moves onto the result card (and pulses when
// the painting is finished).
engine::Text& buildPercentage(GameObject& root) {
    build::UiRect rect = centered({0, -95}, {240, 110});
    rect.anchorMin = rect.anchorMax = {0.5f, 1.0f};
    GameObject& badge = build::uiObject("PercentCovered", root, rect);
    build::image(badge, art::wholeSprite(art::roundedRect(96, 44, 20.0f)), Color(1, 1, 1, 0.85f));
    engine::Text& text = build::label(badge, "0%", 64, kInk);

    // A local position counts from the root's centre while the badge hangs from the top edge, so
    // its resting place of -95 becomes 640 - 95 = 545 here; change both together or the badge
    // jumps as the clip starts. It ends at 340, just under the ribbon: grown to 1.35 it reaches up
    // to about 414, and the ribbon's lower edge is at 434.
    const Vec3 top{0, 545, 0};
    const Vec3 onCard{0, kRibbonY - 160.0f, 0};
    auto center = build::clip("AnimateCenter", 0.5f, engine::WrapMode::Once);
    center->addVectorTrack({"", AnimatedProperty::LocalPosition}, {{0.0f, top}, {0.5f, onCard}},
                           engine::Interpolation::EaseInOut);
    center->addVectorTrack({"", AnimatedProperty::LocalScale},
                           {{0.0f, Vec3(1, 1, 1)}, {0.5f, Vec3(1.35f, 1.35f, 1)}},
                           engine::Interpolation::EaseInOut);
    auto pulse = build::clip("Pulse", 0.9f, engine::WrapMode::Loop);
    // One key is enough: it pins the badge where the centring left it while the scale swings. The
    // first scale equals the last one of that clip, so the change of clip doesn't show.
    pulse->addVectorTrack({"", AnimatedProperty::LocalPosition}, {{0.0f, onCard}},
                          engine::Interpolation::Step);
    pulse->addVectorTrack(
        {"", AnimatedProperty::LocalScale},
        {{0.0f, Vec3(1.35f, 1.35f, 1)}, {0.45f, Vec3(1.5f, 1.5f, 1)}, {0.9f, Vec3(1.35f, 1.35f, 1)}},
        engine::Interpolation::EaseInOut);

    auto& animator = badge.addComponent<engine::Animator>();
    animator.addState("Idle", nullptr);
    animator.addState("Center", center);
    // The same clip in a second state, because only this one may go on to Pulse; with a single
    // state the plain animateCenter would end up pulsing too.
    animator.addState("CenterForPulse", center);
    animator.addState("Pulse", pulse);
    animator.addAnyStateTransition("animateCenter", "Center");
    animator.addAnyStateTransition("animateCenterAndPulse", "CenterForPulse");
    // 1.0 is the clip's full length, so the pulse waits the 0.5 seconds until the badge has
    // arrived.
    animator.addExitTransition("CenterForPulse", "Pulse", 1.0f);
    return text;
}

// Resume, Sound, Retry and Home over the frozen level.
void buildPausePanel(InterfaceParts& ui, GameObject& root) {
    // The buttons' centres are 115 apart and each is 96 high, so 19 units stay between them; the
    // topmost ends at 178, leaving 162 below the card's upper edge for the title.
    const panel::Modal pause = panel::modal("PausePanel", root, "Paused", {520, 680});
    GameObject& card = *pause.card;
    ui.resumeButton = &panel::textButton("ResumeButton", card, {0, 130}, {380, 96}, "Resume", Color(0.25f, 0.72f, 0.42f));
    // Kept out of the returned parts: it is connected to the sound panel below, while the pause
    // component gets the other three.
    engine::Button& sound =
        panel::textButton("SoundButton", card, {0, 15}, {380, 96}, "Sound", Color(0.55f, 0.42f, 0.85f));
    ui.pauseRetryButton =
        &panel::textButton("RetryButton", card, {0, -100}, {380, 96}, "Retry", Color(0.97f, 0.6f, 0.25f));
    ui.pauseHomeButton = &panel::textButton("HomeButton", card, {0, -215}, {380, 96}, "Home", Color(0.3f, 0.55f, 0.95f));
    ui.pausePanel = pause.root;
    // The list follows the buttons from top to bottom as they stand on the card; a new button has
    // to be added at its place in both.
    engine::FocusList& walk = panel::focusWalk(pause, {&ui.resumeButton->gameObject(), &sound.gameObject(),
                                                       &ui.pauseRetryButton->gameObject(),
                                                       &ui.pauseHomeButton->gameObject()});
    // Over the pause panel; Escape closes it before it resumes the level.
    addSoundPanel(root, &sound, &walk);
}

}  // namespace

// The order of the calls is the drawing order, later children over earlier ones. The returned
// pointers own nothing; they point at objects under the root and their components.
InterfaceParts buildInterface() {
    InterfaceParts ui;
    GameObject& root = engine::GameObject::create("Interface");
    root.addComponent<engine::RectTransform>();
    auto& scaler = root.addComponent<engine::CanvasRoot>();
    scaler.referenceResolution = {720.0f, 1280.0f};
    // Weighs width and height equally. At 1440 x 2560 both are twice the reference, so one unit
    // becomes two pixels.
    scaler.matchWidthOrHeight = 0.5f;
    ui.root = &root;

    ui.lightSource = &buildLightSource(root);
    ui.crosshair = &buildCrosshair(root);
    buildJoystick(ui, root);
    buildInstructions(ui, root);
    buildResultScreen(ui, root);
    ui.percentCovered = &buildPercentage(root);
    // The way back to the menu, in the top-left corner.
    GameObject& exit = addExitButton(root);
    ui.exitBackKey = exit.getComponent<BackKeyButton>();
    // Last, so it covers everything else of the level.
    buildPausePanel(ui, root);
    return ui;
}

}  // namespace app
