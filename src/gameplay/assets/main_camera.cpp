/*
 * Triggers the one-time screen measurement from the camera's awake.
 */
#include "gameplay/assets/main_camera.h"

#include "gameplay/assets/asset_loader.h"

void MainCamera::awake() {
    AssetLoader::initialize();
}
