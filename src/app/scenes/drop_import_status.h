// Shows in the menu's header what the drop-folder import is doing ("Importing x: rendering audio
// 40%"), and nothing when it is idle.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/ui/text.h"

namespace app {

class DropImportStatus final : public engine::Behaviour {
public:
    engine::Ref<engine::Text> label;

    void update() override;
};

}  // namespace app
