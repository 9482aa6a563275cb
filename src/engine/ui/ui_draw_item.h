// One entry of the interface layer's draw list, in screen pixels from the bottom-left: a
// rectangle (a sprite's part of its texture, or flat colour) or a run of text that the backend
// rasterises with its font. Entries come in drawing order.
#pragma once

#include "engine/core/color.h"
#include "engine/render/rect.h"
#include "engine/render/texture_2d.h"
#include "engine/ui/text_style.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace engine {

enum class UiDrawKind : std::uint8_t { Quad, Text };

struct UiDrawItem {
    UiDrawKind kind = UiDrawKind::Quad;
    // The element's rectangle on the screen.
    Rect rect;
    // Colour with alpha, tint of the texture for quads; already multiplied by control states.
    Color color = Color::white();
    // Quads: the texture and the part of it to show; no texture means flat colour.
    std::shared_ptr<Texture2D> texture;
    Rect uv{0.0f, 0.0f, 1.0f, 1.0f};
    // Only this part of the screen may be touched (scroll viewports), when set.
    std::optional<Rect> clip;
    // Text runs: the text, its size in screen pixels, and where the measured block lies inside
    // `rect` after alignment (backends may align each line of a multi-line run themselves).
    std::string text;
    float fontSize = 0.0f;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    Rect textRect;
    // Instance id of the object that draws it.
    int objectId = 0;
};

}  // namespace engine
