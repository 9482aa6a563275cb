// Clips the drawing and the touches of everything below this object to its rectangle, as the
// viewport of a scrolling list needs. The object's own graphic is not clipped.
#pragma once

#include "engine/core/behaviour.h"

namespace engine {

class RectMask2D final : public Behaviour {
protected:
    void onAttached() override;
};

}  // namespace engine
