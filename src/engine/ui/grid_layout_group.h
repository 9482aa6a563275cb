// Places the active children of an interface object in a grid of equal cells, row by row from
// the top-left, and can make the object as tall as its rows (the content of a scrolling list).
// One column gives a vertical list.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/math.h"

namespace engine {

class RectTransform;

struct RectPadding {
    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;
};

class GridLayoutGroup final : public Behaviour {
public:
    Vec2 cellSize{100.0f, 100.0f};
    Vec2 spacing{0.0f, 0.0f};
    RectPadding padding;
    int columns = 1;
    // Centre the columns in the width left by the padding (otherwise they start at the left).
    bool centerColumns = true;
    // Set the height to padding plus rows.
    bool fitHeight = true;

    // Places the children now; the layout pass calls it every frame.
    void arrange();

protected:
    void onAttached() override;
};

}  // namespace engine
