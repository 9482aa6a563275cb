// The "settings" part of the asset builder: checks content/settings/BuildSetting.json against the
// settings record and ships it, byte for byte, as Resources/BuildGame/BuildSetting.json.
#include "assetbuilder/asset_job.h"
#include "assetbuilder/drawing/source_fingerprint.h"
#include "assetbuilder/settings/build_settings.h"
#include "engine/io/file_access.h"

#include <stdexcept>

namespace {

constexpr const char* kVersion = "settings-1";

// Only describes the job; the settings file is checked and written later, when build runs.
std::vector<assets::AssetJob> settingsJobs(const assets::BuildContext& ctx) {
    namespace fs = std::filesystem;
    const fs::path source = ctx.contentDir / "settings" / "BuildSetting.json";
    assets::AssetJob job;
    job.name = "BuildSetting";
    job.group = "settings";
    // Combines the builder's own sources, the version text and the settings file, so a change to
    // any of them changes the fingerprint.
    job.fingerprint = assets::fingerprintOf(
        assets::draw::sourceFingerprint({assets::draw::builderSourceFolder("settings")}, kVersion) +
        assets::fingerprintOfFile(source));
    job.outputs = {fs::path("Resources/BuildGame/BuildSetting.json")};
    // Source and output path are captured by value because the job outlives this function. The
    // outputs must be set before this line, which reads the first one.
    job.build = [source, out = job.outputs[0]](const assets::BuildContext& c) {
        std::string error;
        const auto text = engine::FileAccess::readText(source, &error);
        if (!text) {
            throw std::runtime_error("cannot read " + source.string() + ": " + error);
        }
        const std::vector<std::string> faults = assets::settings::checkBuildSettings(*text);
        if (!faults.empty()) {
            // Joins all faults into one message, so that they can be mended in one go.
            std::string all = source.string() + ":";
            for (const std::string& f : faults) {
                all += " " + f + ";";
            }
            throw std::runtime_error(all);
        }
        // Writes the text as it was read and not the parsed document, which would lose its layout.
        return assets::writeOutputText(c.outputDir / out, *text);
    };
    return {job};
}

// Constructing this object at program start registers settingsJobs under the name "settings".
const assets::JobProviderRegistration registration{"settings", settingsJobs};

}  // namespace
