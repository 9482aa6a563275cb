/*
 * Maps the screen's short side to one row of a fixed size table and loads sprites from that row's
 * folder. The choice is kept in the class-wide static fields, so the later calls of a run share
 * one measurement. Building a class-relative name triggers the measurement itself, so callers need
 * no set-up call first. A texture that fails to load travels up as a null sprite, and the setters
 * then leave the image as it was.
 */
#include "gameplay/assets/asset_loader.h"

#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/render/texture_resources.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

struct SizeClass {
    int shortSide;
    int longSide;
    const std::string* folder;
};

// Rows must stay in ascending order of short side, because chooseClass stops at the first one that
// is large enough. Each row points at its folder string instead of holding a copy.
const std::array<SizeClass, 4>& sizeClasses() {
    static const std::array<SizeClass, 4> classes = {{
        {720, 1280, &AssetLoader::SUBFOLDER_720},
        {1080, 1920, &AssetLoader::SUBFOLDER_1080},
        {1440, 2560, &AssetLoader::SUBFOLDER_1440},
        {2160, 3840, &AssetLoader::SUBFOLDER_2160},
    }};
    return classes;
}

// The first class whose design short side reaches the screen's; below it only when the class
// below is strictly nearer, so a tie takes the larger class.
std::size_t chooseClass(int shortSide) {
    const auto& classes = sizeClasses();
    std::size_t reached = 0;
    while (reached < classes.size() && classes[reached].shortSide < shortSide) ++reached;
    // A screen larger than every class takes the last one: 2400 gives index 3.
    if (reached == classes.size()) return classes.size() - 1;
    if (reached == 0 || classes[reached].shortSide == shortSide) return reached;
    // Here the screen lies strictly between two classes. 800 is 80 above 720 and 280 below 1080,
    // so it takes 720; 900 is 180 from both and takes 1080.
    const int distanceBelow = shortSide - classes[reached - 1].shortSide;
    const int distanceReached = classes[reached].shortSide - shortSide;
    return distanceBelow < distanceReached ? reached - 1 : reached;
}

std::shared_ptr<engine::Sprite> wholeTextureSprite(const std::string& path) {
    auto texture = engine::TextureResources::loadTexture(path);
    if (!texture) return nullptr;
    const engine::Rect whole{0.0f, 0.0f, static_cast<float>(texture->width()),
                             static_cast<float>(texture->height())};
    // The texture is moved away here, so its size has to be read into `whole` before this.
    return engine::Sprite::create(std::move(texture), whole, {0.5f, 0.5f});
}

}  // namespace

void AssetLoader::initialize() {
    if (initialized) return;
    const int width = engine::Screen::width();
    const int height = engine::Screen::height();
    longScreenDimension = std::max(width, height);
    shortScreenDimension = std::min(width, height);

    const SizeClass& chosen = sizeClasses()[chooseClass(shortScreenDimension)];
    newAssetChosenWidth = static_cast<float>(chosen.shortSide);
    newAssetChosenHeight = static_cast<float>(chosen.longSide);
    newAssetSubfolderName = *chosen.folder;
    engine::Log::info(engine::concat("AssetLoader.newAssetSubfolderName = ", newAssetSubfolderName));

    // A 1170 pixel short side picks class 1080 and gives a factor of about 1.083.
    if (newAssetChosenWidth != 0.0f) {
        newAssetScaleFactor = static_cast<float>(shortScreenDimension) / newAssetChosenWidth;
    }
    engine::Log::info(engine::concat("AssetLoader.newAssetScaleFactor = ", newAssetScaleFactor));
    initialized = true;
}

std::string AssetLoader::newAssetFilename(std::string_view filename) {
    initialize();
    std::string name = newAssetSubfolderName;
    name += '/';
    name += filename;
    return name;
}

std::shared_ptr<engine::Sprite> AssetLoader::createSpriteFromAssetName(std::string_view filename) {
    return wholeTextureSprite(baseFolder + newAssetFilename(filename));
}

void AssetLoader::setSprite(engine::Image& img, std::string_view str) {
    if (auto sprite = createSpriteFromAssetName(str)) img.sprite = std::move(sprite);
}

// The folder is fixed, so this path works without the screen having been measured.
void AssetLoader::setBiggestSprite(engine::Image& img, std::string_view str) {
    std::string path = baseFolder;
    path += SUBFOLDER_2160;
    path += '/';
    path += str;
    if (auto sprite = wholeTextureSprite(path)) img.sprite = std::move(sprite);
}

void AssetLoader::resetForTests() {
    baseFolder = "Sprites/";
    initialized = false;
    longScreenDimension = 0;
    shortScreenDimension = 0;
    newAssetChosenWidth = 720.0f;
    newAssetChosenHeight = 1280.0f;
    newAssetSubfolderName.clear();
    newAssetScaleFactor = 1.0f;
    worldScale = 1.0f;
    is30fps = false;
}
