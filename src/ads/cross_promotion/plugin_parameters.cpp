/*
 * Builds the plugin's activation string and a masked twin for the log, both through joined so that
 * their layout cannot drift apart.
 */
#include "ads/cross_promotion/plugin_parameters.h"

#include "engine/core/log.h"

#include <algorithm>
#include <initializer_list>

namespace Vekora::CrossPromotion {
namespace {

std::string joined(std::initializer_list<std::string> fields) {
    std::string out;
    for (const std::string& f : fields) out += f + ";";
    // The loop has already closed the last field, so these two separators add exactly the two
    // empty fields.
    return out + ";;";
}

}  // namespace

std::string maskedForLog(const std::string& value) {
    if (value.empty()) return {};
    // Five characters keep one (5 / 3), two keep none, and six or more keep two.
    const std::size_t kept = std::min<std::size_t>(2, value.size() / 3);
    return value.substr(0, kept) + "***";
}

std::string PluginParameters::text() const {
    return joined({advertisingId, bundleIdentifier, version, productName, secretKey, engine::toText(isShowLog),
                   deviceModel, deviceName, deviceType, operatingSystem, systemLanguage, localAddress});
}

std::string PluginParameters::loggedText() const {
    // The empty string holds the secret key's place, so later fields keep their positions.
    return joined({maskedForLog(advertisingId), bundleIdentifier, version, productName, std::string(),
                   engine::toText(isShowLog), deviceModel, maskedForLog(deviceName), deviceType, operatingSystem,
                   systemLanguage, maskedForLog(localAddress)});
}

}  // namespace Vekora::CrossPromotion
