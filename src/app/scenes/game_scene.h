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
// The canvas is centred on the barrel's line at rest, so the unturned barrel aims at its centre.
inline const engine::Vec3 kCanvasCenter{-0.1f, 2.9f, 18.5f};
// The painting (1024 px) and the mask (512 px, scaled by 2) at 100 pixels per unit.
inline constexpr float kCanvasSize = 10.24f;
inline constexpr float kMaskScale = 2.0f;
// The barrel turns about this point; its mouth ends near the muzzle.
inline const engine::Vec3 kBarrelPivot{-0.1f, 2.9f, -2.3f};
inline const engine::Vec3 kCameraPosition{-0.1f, 11.0f, -27.0f};
inline const engine::Vec3 kCameraEuler{11.0f, 0.0f, 0.0f};
inline constexpr float kCameraFieldOfView = 30.0f;
// Clouds fly here, a little in front of the canvas (their splash bursts appear at z = 17).
inline constexpr float kCloudZ = 17.3f;
inline constexpr float kCloudStartX = 12.0f;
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
