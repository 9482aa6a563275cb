// An interface text label: the text, its font size in interface units, colour, alignment and
// style. The backend rasterises it with its font; layout measures through a pluggable function,
// so sizes are known without a font.
#pragma once

#include "engine/ui/graphic.h"
#include "engine/ui/text_style.h"

#include <string>

namespace engine {

class Text final : public Graphic {
public:
    Text() { raycastTarget = false; }  // labels do not swallow touches meant for controls

    std::string text;
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    FontStyle fontStyle = FontStyle::Normal;
    // This label's own measure; otherwise the interface module's, otherwise an estimate.
    TextMeasure measure;

    // Size of the text block in interface units at fontSize.
    Vec2 preferredSize() const;
    // Size in pixels of `text` at `pixelSize` through the measure this label uses.
    Vec2 measureText(std::string_view text, float pixelSize) const;

    // Average proportions of a sans-serif font: about 0.55 em per character, 1.2 em per line.
    static Vec2 estimateSize(std::string_view text, float fontSize);
    // Where a block of `size` lies inside `area` for the anchor.
    static Rect alignedRect(const Rect& area, Vec2 size, TextAnchor anchor);

    void collectDraws(std::vector<UiDrawItem>& out, const Rect& screenRect,
                      const std::optional<Rect>& clip) const override;
};

}  // namespace engine
