// The "cross_promotion" part of the asset builder: checks content/cross_promotion/CrossPromotion.json
// (a JSON object with exactly the configuration's members, of the right kinds) and ships it, byte
// for byte, as Resources/CrossPromotion/CrossPromotion.json.
#include "assetbuilder/checked_document_job.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {

constexpr const char* kVersion = "cross-promotion-1";

struct Member {
    const char* name;
    bool flag;  // true/false, else a text
};
const Member kMembers[] = {{"isShowLog", true}, {"iosSecretKey", false}, {"androidSecretKey", false}};

// The document's faults; member names only, never values (they are keys).
std::vector<std::string> faultsOf(const std::string& text) {
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return {"not a JSON object"};
    std::vector<std::string> faults;
    for (const Member& m : kMembers) {
        if (!doc.contains(m.name)) {
            faults.push_back(std::string("member '") + m.name + "' is missing");
        } else if (m.flag ? !doc.at(m.name).is_boolean() : !doc.at(m.name).is_string()) {
            faults.push_back(std::string("member '") + m.name + (m.flag ? "' is not true or false" : "' is not a text"));
        }
    }
    for (const auto& item : doc.items()) {
        bool known = false;
        for (const Member& m : kMembers) known = known || item.key() == m.name;
        if (!known) faults.push_back("member '" + item.key() + "' is not a member of the configuration");
    }
    return faults;
}

std::vector<assets::AssetJob> crossPromotionJobs(const assets::BuildContext& ctx) {
    return {assets::checkedDocumentJob(ctx, {.name = "CrossPromotion",
                                             .group = "cross_promotion",
                                             .version = kVersion,
                                             .source = "cross_promotion/CrossPromotion.json",
                                             .output = "Resources/CrossPromotion/CrossPromotion.json",
                                             .faultsOf = faultsOf})};
}

const assets::JobProviderRegistration registration{"cross_promotion", crossPromotionJobs};

}  // namespace
