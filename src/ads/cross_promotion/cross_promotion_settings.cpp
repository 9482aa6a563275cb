#include "ads/cross_promotion/cross_promotion_settings.h"

#include "engine/core/log.h"
#include "engine/io/json_reader.h"
#include "engine/io/resources.h"

namespace Vekora::CrossPromotion {

CrossPromotionSettings CrossPromotionSettings::Load() {
    CrossPromotionSettings settings;
    const auto file = engine::Resources::resolve(kResourcePath, {".json"});
    if (!file) {
        engine::Log::warning(engine::concat("[CrossPromotion: ] no configuration at ", kResourcePath));
        return settings;
    }
    const auto result = engine::JsonReader::fillFromFile(*file, settings);
    // Only member names reach the log: the values may be keys.
    if (!result.ok) engine::Log::warning("[CrossPromotion: ] the configuration could not be read");
    if (!result.mismatches.empty()) engine::Log::warning("[CrossPromotion: ] the configuration has members of the wrong kind");
    return settings;
}

}  // namespace Vekora::CrossPromotion
