// Keeps where a scrolling list stood (its content's position) from one visit of the scene to
// the next, so the menu shows the same songs when the player comes back from a level.
#pragma once

#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"

namespace app {

class ListPositionMemory final : public engine::Behaviour {
public:
    engine::Ref<engine::RectTransform> content;
    // The stored-settings key that keeps the position.
    std::string key = "MENU_LIST_POSITION";

    void start() override;
    void onDestroy() override;
};

}  // namespace app
