// Draws the particles of the ParticleSystem on its object, one quad each (facing the camera,
// or flat in the world's XY plane), coloured by the particle's colour times its material's
// "_TintColor", with the material's texture and blending. All particles go in one batch.
#pragma once

#include "engine/render/renderer.h"

#include <cstdint>

namespace engine {

class ParticleSystem;

enum class ParticleRenderMode : std::uint8_t {
    Billboard,  // faces the main camera (the world's XY plane when there is none)
    FlatXY,     // lies in the world's XY plane, facing -z like the game's sprites
};

class ParticleSystemRenderer final : public Renderer {
public:
    static constexpr const char* kTintProperty = "_TintColor";

    ParticleRenderMode renderMode = ParticleRenderMode::Billboard;
    // Moves the system in the drawing order among other transparent objects: negative values
    // draw it later (in front). The centre of a spread-out system's bounds says little about
    // where its particles are.
    float sortingFudge = 0.0f;

    // The material's "_TintColor" (opaque white when it was never set).
    Color tint();
    Bounds bounds() const override;
    void collectDraws(std::vector<DrawItem>& out) override;
    float sortingDistanceBias() const override { return sortingFudge; }

private:
    ParticleSystem* system() const;
};

}  // namespace engine
