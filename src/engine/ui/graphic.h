// Base of the interface components that draw: a colour with alpha, whether touches stop on it,
// and the draw list entries it adds. A control (a button) multiplies a state tint on top of the
// colour without changing it, so code that sets the colour keeps what it set.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/color.h"
#include "engine/ui/ui_draw_item.h"

#include <vector>

namespace engine {

class RectTransform;

class Graphic : public Behaviour {
public:
    Color color = Color::white();
    // Whether a touch on this graphic reaches the controls it belongs to (and stops there).
    bool raycastTarget = true;

    RectTransform& rectTransform() const;
    Color stateTint() const { return stateTint_; }
    void setStateTint(const Color& tint) { stateTint_ = tint; }
    // colour x state tint, as drawn.
    Color drawColor() const { return color * stateTint_; }

    // Appends what this graphic draws, given its rectangle on the screen and the clip.
    virtual void collectDraws(std::vector<UiDrawItem>& out, const Rect& screenRect,
                              const std::optional<Rect>& clip) const = 0;

protected:
    Graphic() = default;
    void onAttached() override;

private:
    Color stateTint_ = Color::white();
};

}  // namespace engine
