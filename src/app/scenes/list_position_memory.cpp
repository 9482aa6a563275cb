#include "app/scenes/list_position_memory.h"

#include <cmath>

#include "engine/io/stored_settings.h"

namespace app {

void ListPositionMemory::start() {
    engine::RectTransform* c = content.get();
    if (!c || !engine::StoredSettings::hasKey(key)) return;
    const float y = engine::StoredSettings::getFloat(key, 0.0f);
    // The list clamps the content into its view on its next step.
    if (std::isfinite(y)) c->setAnchoredPosition({c->anchoredPosition().x, y});
}

void ListPositionMemory::onDestroy() {
    if (const engine::RectTransform* c = content.get()) {
        engine::StoredSettings::setFloat(key, c->anchoredPosition().y);
    }
}

}  // namespace app
