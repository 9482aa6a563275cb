// The level's coverage mask: a texture whose alpha lets the hidden painting show through. Every
// paint ball that lands stamps a splash shape into it; the mask counts the covered share and
// finds the largest areas still uncovered so the level can point at them.
#pragma once

#include <memory>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/behaviour.h"
#include "engine/core/color.h"
#include "engine/render/rect.h"
#include "engine/render/texture_2d.h"

class MaskTexture final : public engine::Behaviour {
public:
    // A mask pixel counts as covered at or above this alpha and as empty at or below it.
    static constexpr float kCoveredAlpha = 0.2f;
    // The empty-spot search cuts the mask into this many blocks on each side.
    static constexpr int kGridBlocks = 16;

    // Mask size in pixels; not changed once the level runs.
    int width = 512;
    int height = 512;
    // Set by the scene: its alpha marks the pixels revealed from the first stamp on. Read with
    // the mask's row length; pixels it lacks count as empty.
    std::shared_ptr<engine::Texture2D> initial_mask;
    // The texture the level shows as the painting's mask (made by setup). A stamp writes the
    // texels it changed into the texture as it goes; the texture is applied (its revision moves
    // on) once per frame, before drawing (lateUpdate), and whenever getTexture is called, so
    // whoever looks at the texture sees every stamp. Whole-mask changes are applied at once.
    std::shared_ptr<engine::Texture2D> mask;
    // The working copy, element row * width + column, row 0 at the bottom.
    std::vector<engine::Color> mask_pixels;
    int nextSplashIndex = 0;
    // Set by the scene: the splash shapes, whose alpha is the paint coverage.
    std::vector<std::shared_ptr<engine::Texture2D>> splashes;
    // Pixels of each present entry of `splashes`, cached once per level.
    std::vector<std::vector<engine::Color>> splashes_pixels;
    int pixelsCovered = 0;
    bool firstSplash = true;
    int totalPixelsToCover = 0;
    // Results of the last empty-spot search.
    std::vector<glm::vec2> emptySpotsLocations;
    std::vector<glm::vec2> emptyBlocks;
    std::vector<std::vector<glm::vec2>> coalescedBlocks;

    // Creates the transparent mask; does nothing without an initial mask.
    void setup();
    // Resizes the splash shapes so their longer side is `textureWidth` pixels and caches their
    // pixels. Appends to the cache, so it is meant to run once per level.
    void setSplashTextureSize(int textureWidth);
    // A random splash index, also stored in nextSplashIndex.
    int computeNextSplashIndex();
    // Every pixel covered; the counts stay as they are.
    void setFullMask();
    // Stamps splash nextSplashIndex centred at (xPosition, yPosition), fractions of the mask from
    // the bottom-left corner. The first stamp copies the initial mask in first.
    void addSplash(float xPosition, float yPosition);
    // pixelsCovered / totalPixelsToCover as a percentage, always within 0..100.
    float getPercentCovered() const;
    // The mask texture, with every change so far written into it.
    std::shared_ptr<engine::Texture2D> getTexture();
    // Centres of the groups of empty blocks, largest group first, as fractions of the mask.
    // Returns emptySpotsLocations itself, which the next search refills.
    const std::vector<glm::vec2>& getListOfCurrentEmptySpots();

    // Writes the stamps made since the last upload into the mask texture.
    void lateUpdate() override { uploadChanges(); }

private:
    void copyInitialMask();
    bool hasMask() const;
    // Writes the whole working copy into `mask` and applies it.
    void uploadWholeMask();
    // Applies `mask` when stamps have written texels into it since it was last applied.
    void uploadChanges();
    void findEmptyBlocks();
    void coalesceEmptyBlocks();

    // Texels written into `mask` by stamps but not yet applied.
    bool unapplied_ = false;
};
