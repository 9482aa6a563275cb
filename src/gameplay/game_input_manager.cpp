/*
 * Turns the joystick's reading into an aim on the canvas, shown by the cross-hair, the cannon
 * barrel and the character. setup measures the canvas in the world and on screen, the cross-hair's
 * size and the resting angles; the later steps build on these numbers. On each fixed update the
 * reading is scaled to -1..1 on both axes, places the cross-hair, turns barrel and character, and
 * is kept for the getters. The getters then give the aim as a direction, a canvas fraction or a
 * world position.
 */
#include "gameplay/game_input_manager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/ui/rect_transform.h"
#include "gameplay/assets/asset_loader.h"

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kDegreesToRadians = 0.017453292f;
// The cross-hair stops short of the canvas edge, and the barrel turns a little less than the
// angle under which it would see the aimed point.
constexpr float kCrossHairReach = 0.9f;
constexpr float kBarrelTurn = 0.95f;

// atan(offset / distance) in degrees, scaled by the barrel's turn. No offset gives no angle even
// when the distance is still unmeasured (0), instead of the NaN that 0 / 0 would spread into the
// barrel's rotation.
float turnDegrees(float offset, float distance) {
    if (offset == 0.0f) return 0.0f;
    // For an offset of 1 at distance 10 the angle is 5.71 degrees, which the barrel's turn reduces
    // to about 5.42.
    return std::atan(offset / distance) * kBarrelTurn * 180.0f / kPi;
}

// A ball's direction from the barrel's pitch (x) and the negated yaw (y), in degrees.
engine::Vec3 directionForAngles(float xAngle, float yAngle) {
    // The yaw arrives negated, so the minus sign makes a turn to the right a positive x; a raised
    // barrel has a negative pitch angle and gives a positive y. The z part uses the yaw alone, so
    // the length is 1 only at level pitch: yaw 0 with the barrel raised 30 degrees gives (0, 0.5,
    // 1).
    return {-std::sin(yAngle * kDegreesToRadians), -std::sin(xAngle * kDegreesToRadians),
            std::cos(yAngle * kDegreesToRadians)};
}

engine::Renderer* rendererOf(const engine::Ref<engine::GameObject>& object) {
    engine::GameObject* o = object.get();
    return o ? o->getComponent<engine::Renderer>() : nullptr;
}

void appendIfMissing(std::string& names, bool present, const char* name) {
    if (present) return;
    if (!names.empty()) names += ", ";
    names += name;
}

}  // namespace

void GameInputManager::setup() {
    std::string missing;
    appendIfMissing(missing, camera && camera->getComponent<engine::Camera>(), "camera");
    appendIfMissing(missing, static_cast<bool>(joystick), "joystick");
    appendIfMissing(missing, rendererOf(drawingSurface) != nullptr, "drawingSurface");
    appendIfMissing(missing, static_cast<bool>(cannonBarrel), "cannonBarrel");
    appendIfMissing(missing, crossHair && crossHair->getComponent<engine::RectTransform>(), "crossHair");
    appendIfMissing(missing, static_cast<bool>(canvas), "canvas");
    appendIfMissing(missing, static_cast<bool>(chibiman), "chibiman");
    // Missing references are gathered into one log entry and setup carries on, because the
    // measuring steps check the references they use and skip what they cannot measure.
    if (!missing.empty()) {
        engine::Log::error(engine::concat("GameInputManager: missing scene references: ", missing));
    }

    // Measures the screen unless the menu already has; the level is laid out in portrait.
    AssetLoader::initialize();
    screenH = static_cast<float>(AssetLoader::longScreenDimension);
    screenW = static_cast<float>(AssetLoader::shortScreenDimension);

    // The order matters: the on-screen measurement projects the centre and size found by
    // measureCanvas, and the joystick's aim area is computed from that projection.
    measureCanvas();
    measureOnScreen();
    measureCrossHair();
    measureBarrel();
    measuredScreenWidth_ = gameObject().engine().screenWidth();
    measuredScreenHeight_ = gameObject().engine().screenHeight();
    updateJoystickAimArea();
}

void GameInputManager::remeasureIfScreenChanged() {
    const engine::Engine& e = gameObject().engine();
    const int w = e.screenWidth();
    const int h = e.screenHeight();
    // A measured width of 0 means there is no earlier measurement to compare with. A new size
    // without a positive width and height is ignored, so the last usable measurements stay in
    // force.
    if (measuredScreenWidth_ == 0 || (w == measuredScreenWidth_ && h == measuredScreenHeight_) || w <= 0 || h <= 0)
        return;
    measuredScreenWidth_ = w;
    measuredScreenHeight_ = h;
    screenH = static_cast<float>(std::max(w, h));
    screenW = static_cast<float>(std::min(w, h));
    engine::Log::info(engine::concat("Screen changed to ", w, " x ", h, "; measuring the canvas again"));
    // Only values that depend on the screen are taken again. The barrel must not be measured here:
    // it may be turned by now, and its aimed pose would become the new resting pose.
    measureOnScreen();
    measureCrossHair();
    updateJoystickAimArea();
}

void GameInputManager::updateJoystickAimArea() {
    engine::FixedJoystick* stick = joystick.get();
    if (!stick) return;
    const float width = screenW * canvasWidthOnScreen;
    const float height = screenH * canvasHeightOnScreen;
    // The viewport fractions become pixels, and the rectangle starts at the canvas's lower-left
    // corner. With a screen width of 1000, a centre of 0.5 and a canvas width of 0.8, it is 800
    // wide and starts at 500 - 400 = 100.
    const engine::Rect area{screenW * canvasCenterOnScreen.x - width * 0.5f,
                            screenH * canvasCenterOnScreen.y - height * 0.5f, width, height};
    stick->setAimArea(area, maxJoystickValue);
}

void GameInputManager::measureCanvas() {
    if (engine::GameObject* surface = drawingSurface.get()) {
        engine::Log::info(
            engine::concat("Canvas position = ", engine::toText(surface->transform().position())));
    }
    const engine::Renderer* renderer = rendererOf(drawingSurface);
    // Without a renderer the canvas centre and size keep their previous values.
    if (!renderer) return;
    const engine::Bounds bounds = renderer->bounds();
    canvasCenter = bounds.center;
    engine::Log::info(engine::concat("Canvas center = ", engine::toText(canvasCenter)));
    engine::Log::info(engine::concat("Canvas width = ", bounds.size.x));
    engine::Log::info(engine::concat("Canvas height = ", bounds.size.y));
    canvasWidth = bounds.size.x;
    canvasHeight = bounds.size.y;
}

void GameInputManager::measureOnScreen() {
    engine::GameObject* cameraObject = camera.get();
    const engine::Camera* cam = cameraObject ? cameraObject->getComponent<engine::Camera>() : nullptr;
    if (!cam) return;
    canvasCenterOnScreen = cam->worldToViewportPoint(canvasCenter);
    engine::Log::info(engine::concat("Canvas Center on screen = ", engine::toText(canvasCenterOnScreen)));
    const engine::Vec3 corner =
        cam->worldToViewportPoint(canvasCenter + engine::Vec3(canvasWidth * 0.5f, canvasHeight * 0.5f, 0.0f));
    // Only the upper-right corner is projected, and its distance from the centre is doubled. A
    // centre at 0.5 and a corner at 0.9 give a width of 0.8 of the screen.
    canvasWidthOnScreen = (corner.x - canvasCenterOnScreen.x) * 2.0f;
    canvasHeightOnScreen = (corner.y - canvasCenterOnScreen.y) * 2.0f;
    engine::Log::info(engine::concat("Canvas width on screen [0-1] = ", canvasWidthOnScreen));
    engine::Log::info(engine::concat("Canvas height on screen [0-1] = ", canvasHeightOnScreen));
}

void GameInputManager::measureCrossHair() {
    engine::GameObject* mark = crossHair.get();
    const engine::RectTransform* rect = mark ? mark->getComponent<engine::RectTransform>() : nullptr;
    engine::GameObject* root = canvas.get();
    if (!rect || !root) return;
    const engine::Rect area = rect->rect();
    const engine::Vec3& scale = root->transform().localScale();
    // The rectangle's own size is multiplied by the canvas root's scale to match the pixel
    // position set in placeCrossHair: 40 units at scale 1.5 are 60 pixels.
    crossHairW = area.width * scale.x;
    crossHairH = area.height * scale.y;
    engine::Log::info(engine::concat("Crosshair size = ", crossHairW, " x ", crossHairH));
}

void GameInputManager::measureBarrel() {
    engine::GameObject* barrel = cannonBarrel.get();
    if (barrel) {
        engine::Log::info(
            engine::concat("Barrel position = ", engine::toText(barrel->transform().position())));
        if (engine::GameObject* surface = drawingSurface.get()) {
            // Only the depth along z counts, as the side of the triangle that turnDegrees sets
            // against the sideways or upward offset.
            barrelToCanvasDistance = surface->transform().position().z - barrel->transform().position().z;
            engine::Log::info(engine::concat("Barrel to Canvas distance = ", barrelToCanvasDistance));
        }
        // Must be read before the first turn, since turnBarrelAndCharacter adds each aim to these
        // angles.
        restingBarrelEulerAngles = barrel->transform().eulerAngles();
    }
    if (engine::GameObject* character = chibiman.get()) {
        restingChibimanEulerAngles = character->transform().eulerAngles();
    }
}

void GameInputManager::fixedUpdate() {
    remeasureIfScreenChanged();
    const float m = maxJoystickValue;
    const engine::FixedJoystick* stick = joystick.get();
    const float horizontal = stick ? stick->Horizontal() : 0.0f;
    const float vertical = stick ? stick->Vertical() : 0.0f;
    // Readings beyond the limit count as full deflection. With a limit of 0.5, a reading of 0.3
    // gives 0.6 and one of 0.9 gives 1. The limit has to be above 0, as it is also the divisor;
    // without a joystick the aim rests at the centre.
    const float nx = std::clamp(horizontal, -m, m) / m;
    const float ny = std::clamp(vertical, -m, m) / m;

    placeCrossHair(nx, ny);
    turnBarrelAndCharacter(nx, ny);
    lastCrossHairX = nx;
    lastCrossHairY = ny;
}

// The reach shortens only the drawn mark's travel; the stored aim still runs to the full -1..1. At
// nx = 1, with a centre of 0.5, a canvas width of 0.8 and a screen width of 1000, the mark's
// centre is at 860, so a mark 60 wide is placed at 830.
void GameInputManager::placeCrossHair(float nx, float ny) const {
    engine::GameObject* mark = crossHair.get();
    if (!mark) return;
    // The cross-hair's reference point is its lower-left corner, so half its size centres it.
    const float x = screenW * (canvasCenterOnScreen.x + nx * kCrossHairReach * canvasWidthOnScreen * 0.5f) -
                    crossHairW * 0.5f;
    const float y = screenH * (canvasCenterOnScreen.y + ny * kCrossHairReach * canvasHeightOnScreen * 0.5f) -
                    crossHairH * 0.5f;
    mark->transform().setPosition({x, y, 0.0f});
}

// The turn is added to the resting angles, not to the current ones, so holding the stick still
// holds the pose instead of turning further each step.
void GameInputManager::turnBarrelAndCharacter(float nx, float ny) {
    const float yaw = turnDegrees(nx * canvasWidth * 0.5f, barrelToCanvasDistance);
    const float pitch = turnDegrees(ny * canvasHeight * 0.5f, barrelToCanvasDistance);
    engine::GameObject* barrel = cannonBarrel.get();
    if (barrel)
        barrel->transform().setEulerAngles(restingBarrelEulerAngles + engine::Vec3(-pitch, yaw, 0.0f));
    if (engine::GameObject* character = chibiman.get()) {
        // The character turns twice as far as the barrel.
        character->transform().setEulerAngles(restingChibimanEulerAngles +
                                              engine::Vec3(0.0f, 2.0f * yaw, 0.0f));
    }
    if (!barrel) return;
    // Read back as the engine normalises them (350 for -10); only their sines and cosines matter.
    const engine::Vec3 angles = barrel->transform().eulerAngles();
    // Kept in the form directionForAngles expects, with the yaw negated. Without a barrel the
    // previous angles stay.
    lastXAngle = angles.x;
    lastYAngle = -angles.y;
}

engine::Vec3 GameInputManager::getCurrentAimingDirection() const {
    return directionForAngles(lastXAngle, lastYAngle);
}

// Works out the direction for a given stick position without moving the barrel or touching the
// stored aim. It has to apply the same turn and signs as turnBarrelAndCharacter, or a predicted
// shot would differ from the real one.
engine::Vec3 GameInputManager::aimingDirectionFor(float nx, float ny) const {
    const float yaw = turnDegrees(nx * canvasWidth * 0.5f, barrelToCanvasDistance);
    const float pitch = turnDegrees(ny * canvasHeight * 0.5f, barrelToCanvasDistance);
    // As turnBarrelAndCharacter reads the barrel's angles back.
    return directionForAngles(restingBarrelEulerAngles.x - pitch, -(restingBarrelEulerAngles.y + yaw));
}

engine::Vec2 GameInputManager::getCrossHairPositionZeroOneInCanvas() const {
    // Maps -1..1 to 0..1, so the centred stick gives 0.5 on both axes.
    return {(lastCrossHairX + 1.0f) * 0.5f, (lastCrossHairY + 1.0f) * 0.5f};
}

float GameInputManager::getWorldSpaceXForZeroOne(float x) const {
    return canvasWidth * x + (canvasCenter.x + canvasWidth * -0.5f);
}

float GameInputManager::getWorldSpaceYForZeroOne(float y) const {
    return canvasHeight * y + (canvasCenter.y + canvasHeight * -0.5f);
}

// Asks the renderer afresh instead of using the centre stored by measureCanvas, and gives the
// origin when there is no renderer.
engine::Vec3 GameInputManager::getCanvasCenterPoint() const {
    const engine::Renderer* renderer = rendererOf(drawingSurface);
    return renderer ? renderer->bounds().center : engine::Vec3(0.0f, 0.0f, 0.0f);
}

engine::Vec3 GameInputManager::getCurrentBarrelPosition() const {
    engine::GameObject* barrel = cannonBarrel.get();
    return barrel ? barrel->transform().position() : engine::Vec3(0.0f, 0.0f, 0.0f);
}

// Agrees with passing the zero-to-one position through the two world-space conversions: an aim of
// 0.5 on a canvas 4 wide centred at 1 gives 2 either way.
engine::Vec2 GameInputManager::getCrossHairPositionInWorldSpace() const {
    return {canvasCenter.x + lastCrossHairX * canvasWidth * 0.5f,
            canvasCenter.y + lastCrossHairY * canvasHeight * 0.5f};
}
