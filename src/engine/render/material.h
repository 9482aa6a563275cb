// A material: a main texture and named colour properties ("_Color", "_EmissionColor",
// "_TintColor", ...) that renderers tint with. Renderers own a copy each, so setting a
// property on one ball's material does not colour the others.
#pragma once

#include "engine/core/color.h"
#include "engine/render/draw_state.h"

#include <map>
#include <memory>
#include <string>

namespace engine {

class Texture2D;

class Material final {
public:
    explicit Material(std::string name = "Default") : name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    void setColor(const std::string& property, const Color& color) { colors_[property] = color; }
    // Opaque white for a property that was never set.
    Color getColor(const std::string& property) const;
    bool hasProperty(const std::string& property) const { return colors_.count(property) != 0; }

    const std::shared_ptr<Texture2D>& mainTexture() const { return mainTexture_; }
    void setMainTexture(std::shared_ptr<Texture2D> texture) { mainTexture_ = std::move(texture); }

    BlendMode blend = BlendMode::Alpha;
    // The property that tints what is drawn ("_Color" for most, "_TintColor" for particles).
    std::string tintProperty = "_Color";
    // Added to the tint (glowing balls).
    std::string emissionProperty = "_EmissionColor";

    Color tint() const;

private:
    std::string name_;
    std::map<std::string, Color> colors_;
    std::shared_ptr<Texture2D> mainTexture_;
};

}  // namespace engine
