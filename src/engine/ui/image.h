// An interface image: a sprite (or flat colour without one) stretched over the rectangle,
// tinted by its colour and alpha; with preserveAspect the sprite keeps its proportions, centred.
#pragma once

#include "engine/render/sprite.h"
#include "engine/ui/graphic.h"

#include <memory>

namespace engine {

class Image final : public Graphic {
public:
    std::shared_ptr<Sprite> sprite;
    bool preserveAspect = false;

    void collectDraws(std::vector<UiDrawItem>& out, const Rect& screenRect,
                      const std::optional<Rect>& clip) const override;
};

}  // namespace engine
