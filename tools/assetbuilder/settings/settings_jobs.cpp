// The "settings" part of the asset builder: checks content/settings/BuildSetting.json against the
// settings record and ships it, byte for byte, as Resources/BuildGame/BuildSetting.json.
#include "assetbuilder/checked_document_job.h"
#include "assetbuilder/settings/build_settings.h"

namespace {

constexpr const char* kVersion = "settings-1";

std::vector<assets::AssetJob> settingsJobs(const assets::BuildContext& ctx) {
    return {assets::checkedDocumentJob(ctx, {.name = "BuildSetting",
                                             .group = "settings",
                                             .version = kVersion,
                                             .source = "settings/BuildSetting.json",
                                             .output = "Resources/BuildGame/BuildSetting.json",
                                             .faultsOf = assets::settings::checkBuildSettings})};
}

// Constructing this object at program start registers settingsJobs under the name "settings".
const assets::JobProviderRegistration registration{"settings", settingsJobs};

}  // namespace
