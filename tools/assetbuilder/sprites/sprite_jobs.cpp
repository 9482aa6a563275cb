// The "sprites" part of the asset builder: the game scene's sprites (Resources/Game/<name>.png)
// and the interface sprites of every size class (Resources/Sprites/<class>/<name>.png), drawn
// from content/sprites/sprites.json.
#include "assetbuilder/asset_job.h"
#include "assetbuilder/drawing/job_support.h"
#include "assetbuilder/drawing/source_fingerprint.h"
#include "assetbuilder/sprites/sprite_drawers.h"
#include "assetbuilder/sprites/sprite_recipes.h"

#include <exception>

namespace {

// Bump when the output changes for a reason the fingerprinted files do not show.
constexpr const char* kVersion = "sprites-1";

std::vector<assets::AssetJob> spriteJobs(const assets::BuildContext& ctx) {
    namespace fs = std::filesystem;
    using assets::sprites::SpriteLook;
    const fs::path source = ctx.contentDir / "sprites" / "sprites.json";
    assets::sprites::SpriteContent content;
    try {
        content = assets::sprites::loadSpriteContent(source);
    } catch (const std::exception& e) {
        return {assets::draw::failingJob("sprites", "sprites.json", e.what())};
    }
    // The logo borrows the splash outline, so the shapes' code counts too.
    const std::string fingerprint =
        assets::fingerprintOf(assets::draw::sourceFingerprint({assets::draw::builderSourceFolder("drawing"),
                                                               assets::draw::builderSourceFolder("shapes"),
                                                               assets::draw::builderSourceFolder("sprites")},
                                                              kVersion) +
                              assets::fingerprintOfFile(source));

    // Every job carries the same fingerprint, so editing a single entry in sprites.json changes it
    // for all the sprites, not just the edited one.
    std::vector<assets::AssetJob> jobs;
    for (const SpriteLook& look : content.gameSprites) {
        assets::AssetJob job;
        job.name = "Game-" + look.name;
        job.group = "sprites";
        job.fingerprint = fingerprint;
        job.outputs = {fs::path("Resources/Game") / (look.name + ".png")};
        // The lambda outlives this call, so it captures copies of the look and palette. The
        // outputs must be filled in before this line because the path is taken from them here.
        job.build = [look, palette = content.palette, out = job.outputs[0]](const assets::BuildContext& c) {
            return assets::writeOutput(c.outputDir / out,
                                       assets::sprites::renderSprite(look, palette).encodePng());
        };
        jobs.push_back(std::move(job));
    }
    for (const SpriteLook& look : content.interfaceSprites) {
        assets::AssetJob job;
        job.name = "Sprite-" + look.name;
        job.group = "sprites";
        job.fingerprint = fingerprint;
        // Outputs follow the order of sizeClasses. The build step below pairs outs[i] with
        // sizeClasses[i], so both must keep that order.
        for (const auto& sizeClass : content.sizeClasses) {
            job.outputs.push_back(fs::path("Resources/Sprites") / sizeClass.folder / (look.name + ".png"));
        }
        job.build = [look, content, outs = job.outputs](const assets::BuildContext& c) {
            for (std::size_t i = 0; i < content.sizeClasses.size(); ++i) {
                // Each class is rendered afresh at its own scale instead of resizing one finished
                // image.
                const auto canvas =
                    assets::sprites::renderSprite(look, content.palette, content.sizeClasses[i].scale);
                // The first failed write ends the job, and files already written for earlier
                // classes stay on disk.
                if (!assets::writeOutput(c.outputDir / outs[i], canvas.encodePng())) {
                    return false;
                }
            }
            return true;
        };
        jobs.push_back(std::move(job));
    }
    return jobs;
}

const assets::JobProviderRegistration registration{"sprites", spriteJobs};

}  // namespace
