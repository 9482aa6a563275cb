// The "paintings" part of the asset builder: one job per recipe of content/paintings/, each
// writing the full painting, its small copy and its menu thumbnail.
#include "assetbuilder/asset_job.h"
#include "assetbuilder/paintings/painting_generator.h"
#include "assetbuilder/paintings/png_writer.h"
#include "assetbuilder/paintings/recipe.h"

#include <algorithm>
#include <stdexcept>

namespace {

// Bump when the output changes for a reason the fingerprinted files do not show.
constexpr const char* kGeneratorVersion = "paintings-1";

// The generator's own sources, so that changing the code rebuilds the paintings.
std::string generatorFingerprint() {
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(__FILE__).parent_path();
    std::vector<fs::path> files;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const auto ext = it->path().extension();
        if (ext == ".cpp" || ext == ".h") files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    std::string all = kGeneratorVersion;
    for (const fs::path& f : files)
        all += fs::relative(f, folder).generic_string() + assets::fingerprintOfFile(f);
    return assets::fingerprintOf(all);
}

assets::AssetJob jobFor(const paintings::Recipe& recipe, const std::string& code) {
    assets::AssetJob job;
    job.name = recipe.id;
    job.group = "paintings";
    job.fingerprint = assets::fingerprintOf(code + recipe.source);
    const std::filesystem::path file = recipe.id + ".png";
    job.outputs = {std::filesystem::path("Resources/Paintings") / file,
                   std::filesystem::path("Resources/Paintings_Small") / file,
                   std::filesystem::path("Resources/Paintings_Menu") / file};
    job.build = [recipe, outputs = job.outputs](const assets::BuildContext& ctx) {
        const paintings::PaintingImages images = paintings::makePaintingImages(recipe);
        return assets::writeOutput(ctx.outputDir / outputs[0], paintings::encodeOpaquePng(images.full)) &&
               assets::writeOutput(ctx.outputDir / outputs[1], paintings::encodeOpaquePng(images.small)) &&
               assets::writeOutput(ctx.outputDir / outputs[2], paintings::encodeOpaquePng(images.menu));
    };
    return job;
}

std::vector<assets::AssetJob> paintingJobs(const assets::BuildContext& ctx) {
    const std::filesystem::path source = ctx.contentDir / "paintings" / "recipes.json";
    std::vector<paintings::Recipe> recipes;
    try {
        recipes = paintings::loadRecipes(source);
    } catch (const std::exception& e) {
        // Reported as a failed job, so the build stops with the reason.
        assets::AssetJob broken;
        broken.name = "recipes";
        broken.group = "paintings";
        broken.fingerprint = "broken";
        broken.build = [why = std::string(e.what())](const assets::BuildContext&) -> bool {
            throw std::runtime_error(why);
        };
        return {broken};
    }
    const std::string code = generatorFingerprint();
    std::vector<assets::AssetJob> jobs;
    for (const paintings::Recipe& r : recipes) jobs.push_back(jobFor(r, code));
    return jobs;
}

const assets::JobProviderRegistration registration{"paintings", paintingJobs};

}  // namespace
