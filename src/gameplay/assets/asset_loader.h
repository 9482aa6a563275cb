// Names the packaged sprite variants by screen-size class: measures the screen once per run,
// picks the class whose design short side is nearest ("720", "1080", "1440", "2160"; a tie
// goes to the larger) and makes sprites from "Sprites/<class>/<name>".
#pragma once

#include "engine/render/sprite.h"
#include "engine/ui/image.h"

#include <memory>
#include <string>
#include <string_view>

class AssetLoader final {
public:
    AssetLoader() = delete;

    static inline std::string baseFolder = "Sprites/";
    static inline const std::string SUBFOLDER_720 = "720";
    static inline const std::string SUBFOLDER_1080 = "1080";
    static inline const std::string SUBFOLDER_1440 = "1440";
    static inline const std::string SUBFOLDER_2160 = "2160";
    static inline bool initialized = false;
    // The screen's longer and shorter side in pixels, whatever its orientation.
    static inline int longScreenDimension = 0;
    static inline int shortScreenDimension = 0;
    // Design size and folder of the chosen class, and the screen's short side over its design's.
    static inline float newAssetChosenWidth = 720.0f;
    static inline float newAssetChosenHeight = 1280.0f;
    static inline std::string newAssetSubfolderName{};
    static inline float newAssetScaleFactor = 1.0f;
    // Kept for the assets' authors; the game reads neither.
    static inline float worldScale = 1.0f;
    static inline bool is30fps = false;

    // Measures the screen and chooses the class; only the first call of a run does anything.
    static void initialize();
    // newAssetSubfolderName + "/" + filename, initialising first if needed.
    static std::string newAssetFilename(std::string_view filename);
    // A sprite over the whole texture at baseFolder + newAssetFilename(filename), pivot at its
    // centre; absent when there is no such texture.
    static std::shared_ptr<engine::Sprite> createSpriteFromAssetName(std::string_view filename);
    // Shows the class's sprite in `img`; leaves it unchanged when there is none.
    static void setSprite(engine::Image& img, std::string_view str);
    // Shows the largest class's sprite ("2160") in `img`; leaves it unchanged when there is none.
    static void setBiggestSprite(engine::Image& img, std::string_view str);

    // Restores every class-wide field to its value before the first initialize.
    static void resetForTests();
};
