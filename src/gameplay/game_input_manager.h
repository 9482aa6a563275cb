// The level's aiming: once per physics step it turns the on-screen joystick's deflection into the
// cross-hair's place over the canvas, the cannon barrel's angles and the character's turn, and it
// answers where a ball goes and which point of the canvas is aimed at.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/fixed_joystick.h"

class GameInputManager final : public engine::Behaviour {
public:
    // Scene references, set when the scene is assembled.
    engine::Ref<engine::GameObject> camera;
    engine::Ref<engine::FixedJoystick> joystick;
    engine::Ref<engine::GameObject> drawingSurface;
    engine::Ref<engine::GameObject> cannonBarrel;
    // An interface object with a RectTransform; placed in screen pixels by its lower-left corner.
    engine::Ref<engine::GameObject> crossHair;
    // The interface layer's root; its local scale turns interface units into screen pixels.
    engine::Ref<engine::GameObject> canvas;
    engine::Ref<engine::GameObject> chibiman;

    // Measurements of setup, all 0 until it has run.
    engine::Vec3 canvasCenter{0.0f, 0.0f, 0.0f};
    // Viewport units: 0 at the bottom-left of the screen, 1 at the top-right.
    engine::Vec3 canvasCenterOnScreen{0.0f, 0.0f, 0.0f};
    float canvasWidth = 0.0f;
    float canvasHeight = 0.0f;
    // Fractions of the screen's width and height.
    float canvasWidthOnScreen = 0.0f;
    float canvasHeightOnScreen = 0.0f;
    float screenW = 0.0f;
    float screenH = 0.0f;
    float crossHairW = 0.0f;
    float crossHairH = 0.0f;
    // Close to 1/sqrt(2): clamping both axes to it keeps the square inside the joystick's circle,
    // so the canvas corners can be reached.
    float maxJoystickValue = 0.707f;
    float barrelToCanvasDistance = 0.0f;
    engine::Vec3 restingBarrelEulerAngles{0.0f, 0.0f, 0.0f};
    engine::Vec3 restingChibimanEulerAngles{0.0f, 0.0f, 0.0f};

    // The last step's normalised deflection, -1..1; also the aimed point, -1 the left (bottom)
    // edge of the canvas and 1 the right (top) edge.
    float lastCrossHairX = 0.0f;
    float lastCrossHairY = 0.0f;
    // Degrees: the barrel's x Euler angle read back after the last step, and its negated y angle.
    float lastXAngle = 0.0f;
    float lastYAngle = 0.0f;

    // Measures the canvas, the cross-hair and the resting rotations; the level calls it once at
    // its start, before the first physics step.
    void setup();

    // Aims from the joystick, every physics step.
    void fixedUpdate() override;

    // Where a ball is fired; not normalised (between 1 and sqrt(2) long), +z towards the canvas.
    engine::Vec3 getCurrentAimingDirection() const;
    // The direction a ball would take with the joystick at `nx`, `ny` (fractions of its reach,
    // -1..1), as the barrel would turn for it; lets a player plan a shot without moving the barrel.
    engine::Vec3 aimingDirectionFor(float nx, float ny) const;
    // The aimed point as fractions of the canvas, 0 at the left (bottom) edge, 1 at the right (top).
    engine::Vec2 getCrossHairPositionZeroOneInCanvas() const;
    // The scene x (y) of a fraction of the canvas width (height): the inverse of the fractions.
    float getWorldSpaceXForZeroOne(float x) const;
    float getWorldSpaceYForZeroOne(float y) const;
    // Measures the canvas renderer's bounds anew; zero when there is no renderer.
    engine::Vec3 getCanvasCenterPoint() const;
    float getCanvasWidth() const { return canvasWidth; }
    float getCanvasHeight() const { return canvasHeight; }
    float getCanvasTileWidth() const { return canvasWidth / 3.0f; }
    float getCanvasTileHeight() const { return canvasHeight / 3.0f; }
    // Zero when there is no barrel.
    engine::Vec3 getCurrentBarrelPosition() const;
    engine::Vec2 getCrossHairPositionInWorldSpace() const;

private:
    // A window that changed size since the last measurement (a resize, fullscreen) moves the
    // canvas on the screen: measured again, so the cross-hair stays over the aimed point.
    void remeasureIfScreenChanged();
    // Tells the joystick where the canvas lies on the screen, so a press there aims at it.
    void updateJoystickAimArea();
    void measureCanvas();
    void measureOnScreen();
    void measureCrossHair();
    void measureBarrel();
    void placeCrossHair(float nx, float ny) const;
    void turnBarrelAndCharacter(float nx, float ny);

    int measuredScreenWidth_ = 0;
    int measuredScreenHeight_ = 0;
};
