// The "sounds" part of the asset builder: the sound effects (Resources/Audio/<name>.ogg),
// synthesised from content/sounds/sounds.json.
#include "assetbuilder/asset_job.h"
#include "assetbuilder/drawing/job_support.h"
#include "assetbuilder/drawing/source_fingerprint.h"
#include "assetbuilder/sounds/sound_effects.h"

#include <exception>

namespace {

// Bump when the output changes for a reason the fingerprinted files do not show.
constexpr const char* kVersion = "sounds-1";

std::vector<assets::AssetJob> soundJobs(const assets::BuildContext& ctx) {
    namespace fs = std::filesystem;
    const fs::path source = ctx.contentDir / "sounds" / "sounds.json";
    assets::sounds::SoundSet set;
    try {
        set = assets::sounds::loadSoundSet(source);
    } catch (const std::exception& e) {
        return {assets::draw::failingJob("sounds", "sounds.json", e.what())};
    }
    // The seeded random source lives with the drawing helper.
    const std::string fingerprint =
        assets::fingerprintOf(assets::draw::sourceFingerprint({assets::draw::builderSourceFolder("sounds"),
                                                               assets::draw::builderSourceFolder("drawing")},
                                                              kVersion) +
                              assets::fingerprintOfFile(source));
    std::vector<assets::AssetJob> jobs;
    for (const assets::sounds::SoundRecipe& recipe : set.sounds) {
        assets::AssetJob job;
        job.name = "Sound-" + recipe.name;
        job.group = "sounds";
        job.fingerprint = fingerprint;
        job.outputs = {fs::path("Resources/Audio") / (recipe.name + ".ogg")};
        job.build = [recipe, set, out = job.outputs[0]](const assets::BuildContext& c) {
            return assets::writeOutput(c.outputDir / out, assets::sounds::encodeSound(recipe, set));
        };
        jobs.push_back(std::move(job));
    }
    return jobs;
}

const assets::JobProviderRegistration registration{"sounds", soundJobs};

}  // namespace
