#include "engine/render/material.h"

namespace engine {

Color Material::getColor(const std::string& property) const {
    auto it = colors_.find(property);
    return it == colors_.end() ? Color::white() : it->second;
}

Color Material::tint() const {
    Color c = getColor(tintProperty);
    auto em = colors_.find(emissionProperty);
    if (em != colors_.end()) {
        // Emission brightens the surface a little; it never changes alpha.
        c.r = std::min(1.0f, c.r + em->second.r * 0.25f);
        c.g = std::min(1.0f, c.g + em->second.g * 0.25f);
        c.b = std::min(1.0f, c.b + em->second.b * 0.25f);
    }
    return c;
}

}  // namespace engine
