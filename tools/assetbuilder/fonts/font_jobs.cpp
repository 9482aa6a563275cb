// The "fonts" part of the asset builder: copies the installed font files named in
// content/fonts/fonts.json (Debian's DejaVu Sans from fonts-dejavu-core) to Resources/Fonts/.
// The fingerprint covers each source file's bytes, so a font update is shipped.
#include "assetbuilder/asset_job.h"
#include "assetbuilder/drawing/job_support.h"
#include "assetbuilder/fonts/font_files.h"
#include "engine/io/file_access.h"

#include <exception>
#include <stdexcept>

namespace {

constexpr const char* kVersion = "fonts-1";

// Makes one job per listed file. Sources are only fingerprinted here; reading, checking and
// writing wait until the job's build runs.
std::vector<assets::AssetJob> fontJobs(const assets::BuildContext& ctx) {
    namespace fs = std::filesystem;
    const fs::path list = ctx.contentDir / "fonts" / "fonts.json";
    std::vector<assets::fonts::FontFile> files;
    try {
        files = assets::fonts::loadFontList(list);
    } catch (const std::exception& e) {
        // The list's error travels as a job because main calls the providers outside its try
        // blocks, where an exception would end the run before the other groups are built.
        return {assets::draw::failingJob("fonts", "fonts.json", e.what())};
    }
    std::vector<assets::AssetJob> jobs;
    for (const assets::fonts::FontFile& file : files) {
        assets::AssetJob job;
        job.name = "Font-" + file.output;
        job.group = "fonts";
        // The source path is included too, so pointing an output at another file changes the
        // fingerprint.
        job.fingerprint = assets::fingerprintOf(std::string(kVersion) + file.source.string() +
                                                assets::fingerprintOfFile(file.source));
        job.outputs = {fs::path("Resources/Fonts") / file.output};
        // Captured by value: the build runs on a worker thread after this loop's variables are
        // gone.
        job.build = [file, out = job.outputs[0]](const assets::BuildContext& c) {
            std::string error;
            const auto bytes = engine::FileAccess::readBytes(file.source, &error);
            if (!bytes) {
                throw std::runtime_error(
                    "cannot read " + file.source.string() + " (" + error +
                    "); the package fonts-dejavu-core of tools/install-deps.sh provides it");
            }
            // Only outputs ending in .ttf or .otf are checked, so a licence text can be listed and
            // is copied unchanged.
            const bool wantsFont =
                fs::path(file.output).extension() == ".ttf" || fs::path(file.output).extension() == ".otf";
            if (wantsFont && !assets::fonts::looksLikeFont(*bytes)) {
                throw std::runtime_error(file.source.string() + " is not a TrueType or OpenType font");
            }
            return assets::writeOutput(c.outputDir / out, *bytes);
        };
        jobs.push_back(std::move(job));
    }
    return jobs;
}

const assets::JobProviderRegistration registration{"fonts", fontJobs};

}  // namespace
