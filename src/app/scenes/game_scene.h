// The game scene "GameScene": one level, assembled the way a scene editor would lay it out: the
// camera, the sky and the meadow, the canvas on its easel with the hidden painting and its mask,
// the paint cannon with its character and ball tank, the clouds that fly across, the confetti, the
// sounds, and the interface (joystick, cross-hair, percentage, instructions, result screen).
#pragma once

#include "engine/core/engine.h"
#include "engine/core/math.h"

namespace app {

inline constexpr const char* kGameScene = "GameScene";

// Registers "GameScene" with the engine's scenes.
void addGameScene(engine::Engine& engine);

// Where things stand, in scene units. The canvas faces the camera across x and y; the cannon
// fires along +z from its muzzle; clouds cross just in front of the canvas.
namespace layout {
// Fixed by the level: balls leave from here.
inline const engine::Vec3 kMuzzle{-0.1f, 2.9f, -1.6f};
// The flying props cross at heights the level fixes (5 to 12 and 12 to 19 units). So that every
// one of them is in view and in reach of a ball, the canvas stands high and large: the barrel
// rests tilted up by kBarrelRestPitch degrees and the canvas is centred on that line, so the
// unturned barrel still aims at its centre, and the canvas is kCanvasScale times the painting's
// own size (1024 px at 100 pixels per unit).
inline constexpr float kBarrelRestPitch = 30.5f;
inline constexpr float kCanvasZ = 18.5f;
// sin(30.5 degrees) * (18.5 + 1.6): the level's aim rises by the sine of the barrel's angle.
inline const engine::Vec3 kCanvasCenter{-0.1f, 2.9f + 0.50754f * (kCanvasZ - kMuzzle.z), kCanvasZ};
inline constexpr float kCanvasScale = 1.7f;
inline constexpr float kCanvasSize = 10.24f * kCanvasScale;
// The mask (512 px) at twice the painting's pixel size.
inline constexpr float kMaskScale = 2.0f * kCanvasScale;
// The barrel turns about this point; its mouth ends near the muzzle.
inline const engine::Vec3 kBarrelPivot{-0.1f, 2.9f, -2.3f};
// Behind and below the canvas's centre, so the canvas fills the upper screen and the cannon
// stands above the joystick.
inline const engine::Vec3 kCameraPosition{-0.1f, 9.0f, -42.0f};
inline const engine::Vec3 kCameraEuler{-1.0f, 0.0f, 0.0f};
inline constexpr float kCameraFieldOfView = 35.5f;
// Clouds fly here, a little in front of the canvas (their splash bursts appear at z = 17),
// shown larger than their pictures so they read at the canvas's size.
inline constexpr float kCloudZ = 17.3f;
inline constexpr float kCloudScale = 2.2f;
inline constexpr float kCloudStartX = 14.5f;
inline constexpr float kCloudFlightSeconds = 9.0f;
// Locators float just in front of the canvas.
inline constexpr float kLocatorZ = 18.2f;
// Balls live this long unless they hit something first.
inline constexpr float kBallLifetime = 3.0f;
inline constexpr float kBallDiameter = 0.34f;
// Physics layer of the balls: balls pass through each other.
inline constexpr unsigned kBallLayer = 8;
}  // namespace layout

}  // namespace app
