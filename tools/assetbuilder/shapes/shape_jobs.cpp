// The "shapes" part of the asset builder: the splash shapes (Resources/Game/Splashes/) and the
// initial mask (Resources/Game/initial_mask.png) of the game scene, from content/shapes/shapes.json.
#include "assetbuilder/asset_job.h"
#include "assetbuilder/drawing/job_support.h"
#include "assetbuilder/drawing/source_fingerprint.h"
#include "assetbuilder/shapes/initial_mask.h"
#include "assetbuilder/shapes/shape_recipes.h"
#include "assetbuilder/shapes/splash_shape.h"

#include <exception>

namespace {

// Bump when the output changes for a reason the fingerprinted files do not show.
constexpr const char* kVersion = "shapes-1";

// Returns one job for each splash recipe plus one for the initial mask. The recipes are loaded
// here, since their number and names decide the jobs; the drawing itself waits until a job is
// built.
std::vector<assets::AssetJob> shapeJobs(const assets::BuildContext& ctx) {
    namespace fs = std::filesystem;
    const fs::path source = ctx.contentDir / "shapes" / "shapes.json";
    assets::shapes::ShapesContent content;
    try {
        content = assets::shapes::loadShapesContent(source);
    } catch (const std::exception& e) {
        // A file that cannot be read or is not valid becomes a single failing job that carries the
        // message, so the exception does not leave this function.
        return {assets::draw::failingJob("shapes", "shapes.json", e.what())};
    }
    // All jobs share this fingerprint, so an edit to one recipe in shapes.json changes it for
    // every splash and for the mask too.
    const std::string fingerprint =
        assets::fingerprintOf(assets::draw::sourceFingerprint({assets::draw::builderSourceFolder("drawing"),
                                                               assets::draw::builderSourceFolder("shapes")},
                                                              kVersion) +
                              assets::fingerprintOfFile(source));

    std::vector<assets::AssetJob> jobs;
    for (const assets::shapes::SplashRecipe& recipe : content.splashes.recipes) {
        assets::AssetJob job;
        job.name = "Splash-" + recipe.name;
        job.group = "shapes";
        job.fingerprint = fingerprint;
        // The name goes straight into the file name; parseShapesContent has already refused empty
        // names and those with slashes or dots.
        job.outputs = {fs::path("Resources/Game/Splashes") / (recipe.name + ".png")};
        // Captures copies, because recipe refers into content, which is gone once this function
        // returns. The whole set goes along since splashImage takes the shared settings as well as
        // the recipe.
        job.build = [recipe, set = content.splashes, out = job.outputs[0]](const assets::BuildContext& c) {
            return assets::writeOutput(c.outputDir / out,
                                       assets::draw::encodePng(assets::shapes::splashImage(recipe, set)));
        };
        jobs.push_back(std::move(job));
    }
    assets::AssetJob mask;
    mask.name = "InitialMask";
    mask.group = "shapes";
    mask.fingerprint = fingerprint;
    mask.outputs = {fs::path("Resources/Game/initial_mask.png")};
    mask.build = [recipe = content.initialMask, out = mask.outputs[0]](const assets::BuildContext& c) {
        return assets::writeOutput(c.outputDir / out,
                                   assets::draw::encodePng(assets::shapes::initialMaskImage(recipe)));
    };
    jobs.push_back(std::move(mask));
    return jobs;
}

// Registers shapeJobs under the name "shapes" when the program starts.
const assets::JobProviderRegistration registration{"shapes", shapeJobs};

}  // namespace
