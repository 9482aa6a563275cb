// The "songs" part of the asset builder: one job per content/songs/<id>.song, writing
// StreamingAssets/<id>.bin and Resources/Songs/<id>.ogg.
#include "assetbuilder/asset_job.h"
#include "assetbuilder/songs/song_builder.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

namespace {

using assets::songs::SongBuilder;

// Binary mode keeps the bytes as they are on disk. The job calls this when it runs, so an
// unreadable source fails that job's build.
std::string readText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The soundfont is large; its size and time stamp stand in for its bytes.
std::string soundFontStamp(const std::filesystem::path& path) {
    // With an error code these calls do not throw. A missing file yields their fixed error values,
    // so the stamp changes once the file appears.
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    const auto time = std::filesystem::last_write_time(path, ec);
    return path.string() + ":" + std::to_string(size) + ":" + std::to_string(time.time_since_epoch().count());
}

std::vector<assets::AssetJob> songJobs(const assets::BuildContext& ctx) {
    std::vector<assets::AssetJob> jobs;
    const auto dir = ctx.contentDir / "songs";
    std::error_code ec;
    // No songs folder means no jobs, not an error.
    if (!std::filesystem::is_directory(dir, ec)) return jobs;
    std::vector<std::filesystem::path> sources;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        if (entry.is_regular_file() && entry.path().extension() == ".song") sources.push_back(entry.path());
    }
    // Directory order is unspecified; sorting gives the same job order on each run.
    std::sort(sources.begin(), sources.end());
    const assets::songs::SongBuildSettings settings;
    // A change in any of these changes the fingerprint of every song. Of the settings only the
    // soundfont is included, so a new default elsewhere needs a higher kRecipeVersion.
    const std::string shared = "songs-recipe-" + std::to_string(SongBuilder::kRecipeVersion) +
                               "|fluidsynth-" + assets::songs::SongRenderer::libraryVersion() + "|" +
                               soundFontStamp(settings.render.soundFont);
    for (const auto& source : sources) {
        const std::string id = source.stem().string();
        assets::AssetJob job;
        job.name = id;
        job.group = "songs";
        job.fingerprint = assets::fingerprintOf(shared + "|" + assets::fingerprintOfFile(source));
        const std::filesystem::path bin = std::filesystem::path("StreamingAssets") / (id + ".bin");
        const std::filesystem::path ogg = std::filesystem::path("Resources") / "Songs" / (id + ".ogg");
        job.outputs = {bin, ogg};
        // Captured by value, since the job outlives this loop and function. The output paths stay
        // relative until the context passed at build time supplies the folder. If the first write
        // fails, the second is not tried.
        job.build = [source, id, bin, ogg, settings](const assets::BuildContext& c) {
            const auto song = SongBuilder(settings).build(readText(source), source.filename().string());
            return assets::writeOutput(c.outputDir / bin, song.midi) &&
                   assets::writeOutput(c.outputDir / ogg, song.ogg);
        };
        jobs.push_back(std::move(job));
    }
    return jobs;
}

// At namespace scope, so its constructor runs during program start-up; nothing in this file calls
// songJobs directly.
const assets::JobProviderRegistration registration{"songs", songJobs};

}  // namespace
