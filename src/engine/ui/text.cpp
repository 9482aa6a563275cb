/*
 * Measures a label and turns it into a text entry of the draw list. The label's own measure comes
 * first, then the interface module's, then the estimate; layout asks in interface units, drawing
 * in screen pixels.
 */
#include "engine/ui/text.h"

#include "engine/core/game_object.h"
#include "engine/ui/ui_module.h"

#include <algorithm>
#include <cmath>

namespace engine {

Vec2 Text::estimateSize(std::string_view s, float size) {
    if (s.empty()) return {0.0f, 0.0f};
    std::size_t lines = 1;
    std::size_t longest = 0;
    std::size_t current = 0;
    for (const char c : s) {
        if (c == '\n') {
            ++lines;
            longest = std::max(longest, current);
            current = 0;
        } else if ((static_cast<unsigned char>(c) & 0xC0u) != 0x80u) {
            ++current;  // counts code points, not the continuation bytes of UTF-8
        }
    }
    // The last line has no newline after it, so it is compared here.
    longest = std::max(longest, current);
    // "ab", a newline and "cde" at size 10 give 0.55 * 10 * 3 = 16.5 by 1.2 * 10 * 2 = 24.
    return {0.55f * size * static_cast<float>(longest), 1.2f * size * static_cast<float>(lines)};
}

Vec2 Text::measureText(std::string_view s, float pixelSize) const {
    if (measure) return measure(s, pixelSize, fontStyle);
    if (const UiModule* ui = gameObject().engine().findModule<UiModule>(); ui && ui->textMeasure()) {
        return ui->textMeasure()(s, pixelSize, fontStyle);
    }
    return estimateSize(s, pixelSize);
}

Vec2 Text::preferredSize() const {
    return measureText(text, static_cast<float>(fontSize));
}

Rect Text::alignedRect(const Rect& area, Vec2 size, TextAnchor anchor) {
    // Relies on the enum being three rows of three: LowerCenter is 7, so fx = 0.5 and fy = 0, the
    // bottom.
    const int index = static_cast<int>(anchor);
    const float fx = static_cast<float>(index % 3) * 0.5f;         // left, centre, right
    const float fy = 1.0f - static_cast<float>(index / 3) * 0.5f;  // upper, middle, lower
    return {area.x + (area.width - size.x) * fx, area.y + (area.height - size.y) * fy, size.x, size.y};
}

void Text::collectDraws(std::vector<UiDrawItem>& out, const Rect& screenRect,
                        const std::optional<Rect>& clip) const {
    if (text.empty()) return;
    UiDrawItem item;
    item.kind = UiDrawKind::Text;
    item.rect = screenRect;
    item.color = drawColor();
    item.clip = clip;
    item.text = text;
    // Only the vertical scale counts, and a flipped axis still gives a positive size: 14 at scale
    // -2 becomes 28.
    item.fontSize = static_cast<float>(fontSize) * std::fabs(transform().lossyScale().y);
    item.fontStyle = fontStyle;
    item.alignment = alignment;
    item.textRect = alignedRect(screenRect, measureText(text, item.fontSize), alignment);
    item.objectId = gameObject().instanceId();
    out.push_back(std::move(item));
}

}  // namespace engine
