/*
 * Makes a default material when none is set, including after setMaterial(nullptr).
 */
#include "engine/render/renderer.h"

namespace engine {

Material& Renderer::material() {
    if (!material_) material_ = std::make_shared<Material>();
    return *material_;
}

}  // namespace engine
